// The menu screens: main menu, settings, help, pause and error, the backdrop
// behind them and the veil over a game under a panel. Each drawer declares
// its widgets in focus order and returns what was chosen this frame.
#include <algorithm>
#include <string>

#include "app/app.h"
#include "app/screens.h"
#include "hud/hud_state.h"
#include "platform/gfx.h"
#include "platform/sys.h"

namespace {

// Base colour of the backdrop veil (alpha 0.68), the help panel (0.72) and the pause cover (0.82).
constexpr gfx::Color kVeil = 0xff0c0705;
// Used for the help bullets and the KEYS heading.
constexpr gfx::Color kYellow = 0xffffe34d;

// Screen size as float for the layout arithmetic.
float screenW() { return static_cast<float>(sys::screenWidth()); }
float screenH() { return static_cast<float>(sys::screenHeight()); }

// The k-th button of a centred column.
gfx::RectF columnButton(float width, float height, float y) { return {(screenW() - width) / 2, y, width, height}; }

// One help-table row: the action on the left and its keys at a fixed offset on the right.
struct KeyRow {
  const char* action;
  const char* keys;
};

// drawHelp draws exactly eight of these, one unwrapped line each 19 units apart, so adding a line
// needs the loop count and panel height changed too.
const char* const kBasics[] = {
    "Fight room by room to the boss. Beat it to reach the next level.",
    "Ten places, each with its own trouble: bombers, meteors, portals, the sea, the sun.",
    "Rest the mouse on a quick-bar key to see what it does.",
    "Glowing orbs give powerups: pick one of up to three. Green, blue, then epic purple.",
    "Powerups stay with you; after level 10 they start again from level 1.",
    "Buy food and shield cells at the terminal for keys 4 and 5.",
    "Closets hold gear and coins, but some are trapped.",
    "Online: pick DPS, tank or healer. One tank and one healer per 4 players.",
};

// The first row's keys depend on the cursor-move setting.
const KeyRow kKeys[] = {
    {"Move", ""},
    {"Aim / fire", "mouse / left click"},
    {"Dash", "Space or right click"},
    {"Class ability", "F  (Overdrive, Bulwark, Mending Beam)"},
    {"Class skill", "1  (grenade at the cursor, Fortify, Renewal)"},
    {"Powerup skills", "2, 3"},
    {"Eat / shield cell", "4 / 5"},
    {"Pick a powerup", "1-3 or click a card"},
    {"Powerup choice: later / back", "P"},
    {"Change weapon", "mouse wheel, or Q / R"},
    {"Use (closet, terminal)", "E"},
    {"Character / bag", "C / I"},
    {"Scoreboard", "hold Tab"},
    {"Pause, or close every panel", "Esc"},
};

}  // namespace

namespace {

// Cuts text into lines no wider than width at single blanks, a word wider
// than width alone on its line, and hands each line on in order.
template <typename OnLine>
void wrapLines(const std::string& text, float width, float size, OnLine onLine) {
  // find returns npos when no blank is left, so min clamps end to the text length and the last
  // word is still taken. Doubled blanks give end == at and are skipped.
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) {
      const std::string word = text.substr(at, end - at);
      const std::string candidate = line.empty() ? word : line + " " + word;
      // Only a non-empty line is broken. The first word of a line is always kept, however wide, so
      // a long word stands alone rather than looping.
      if (!line.empty() && gfx::textWidth(candidate, size) > width) {
        onLine(line);
        line = word;
      } else {
        line = candidate;
      }
    }
    // After the last word, at passes the text size and the loop ends.
    at = end + 1;
  }
  // The last line is never followed by a blank, so it is handed on here.
  if (!line.empty()) onLine(line);
}

// Counts lines with the same breaking rule paragraph draws with.
int lineCount(const std::string& text, float width, float size) {
  int n = 0;
  wrapLines(text, width, size, [&](const std::string&) { ++n; });
  return n;
}

}  // namespace

// Draws each line centred at centreX, 1.45 × size apart, and returns the height used. For example,
// three lines at size 10 return 43.5.
float paragraph(const std::string& text, float centreX, float y, float width, float size, gfx::Color colour) {
  const float top = y;
  wrapLines(text, width, size, [&](const std::string& line) {
    gfx::textCentered(line, centreX, y, size, colour);
    y += 1.45f * size;
  });
  return y - top;
}

// Bisects for the narrowest width that still gives the same line count, so wrapped lines come out
// more even. With fewer than two lines the width is returned as it is.
float evenWidth(const std::string& text, float width, float size) {
  const int n = lineCount(text, width, size);
  if (n < 2) return width;
  float lo = 0, hi = width;
  // hi is moved only to widths that keep n lines, so after 12 halvings it is within width/4096 of
  // the bound lo.
  for (int i = 0; i < 12; ++i) {
    const float mid = (lo + hi) / 2;
    (lineCount(text, mid, size) == n ? hi : lo) = mid;
  }
  return hi;
}

// A running attract session comes first. A game is drawn only while playing, and otherwise the
// screen is cleared. Every case gets the same veil on top.
void App::drawBackdrop() {
  if (attract) {
    renderer.draw(*attract, fx, visited);
  } else if (game && game->state() == zor::SessionState::Playing) {
    renderer.draw(*game, fx, visited);
  } else {
    gfx::clear(0xff0e0907);
  }
  gfx::rect(0, 0, screenW(), screenH(), gfx::alpha(kVeil, 0.68f));
}

void App::dimGame(bool paused) {
  const float s = uiScale();
  const float W = screenW();
  gfx::rect(0, 0, W, screenH(), 0x960b0604);
  const std::string text = paused ? "PAUSED      ESC  BACK TO THE GAME" : "ESC  BACK TO THE GAME";
  // The badge is the text width plus 28 units of padding. The text is centred in its 26-unit
  // height, so it sits 7.5 × s lower.
  const float b = gfx::textWidth(text, 11 * s) + 28 * s;
  const gfx::RectF badge{(W - b) / 2, 14 * s, b, 26 * s};
  gfx::roundRect(badge, 0.4f, 4, 0xe1170f0b);
  gfx::rectLines(badge, 1, 0xff58443a);
  gfx::textCentered(text, W / 2, 14 * s + (26 * s - 11 * s) / 2, 11 * s, 0xffe3d3c9);
}

App::Action App::drawMain() {
  const float s = uiScale();
  const float W = screenW(), H = screenH();
  const float ty = 0.14f * H;
  // The title is drawn three times: two tinted copies offset down-right and up-left, then white on
  // top.
  gfx::textCentered("TOL-VEK", W / 2 + 4 * s, ty + 4 * s, 110 * s, gfx::alpha(0xff7a3dff, 0.8f));
  gfx::textCentered("TOL-VEK", W / 2 - 3 * s, ty - 2 * s, 110 * s, gfx::alpha(0xffffe34d, 0.8f));
  gfx::textCentered("TOL-VEK", W / 2, ty, 110 * s, kTitleWhite);
  gfx::textCentered("A FAST TOP-DOWN ROGUELIKE SHOOTER", W / 2, ty + 118 * s, 15 * s, kDim);

  const char* const labels[] = {"SINGLE PLAYER", "ONLINE", "HELP", "SETTINGS", "QUIT"};
  bool chosen[5] = {};
  // Every button is declared each frame, in column order, 66 units apart from 0.42 of the height,
  // so focus order stays fixed.
  for (int k = 0; k < 5; ++k) chosen[k] = ui.button(columnButton(340 * s, 54 * s, 0.42f * H + k * 66 * s), labels[k]);
  gfx::text(std::string("v") + zor::kGameVersion, 16 * s, H - 24 * s, 10 * s, kFaint);

  // The back press is not read here: the main menu has nowhere to go back to.
  if (chosen[4]) return Action::Quit;
  // If several came back true, the later entry wins: QUIT is tested first.
  if (chosen[3]) return Action::Settings;
  if (chosen[2]) return Action::Help;
  if (chosen[1]) return Action::Online;
  if (chosen[0]) return Action::SinglePlayer;
  return Action::None;
}

App::Action App::drawSettings() {
  const float s = uiScale();
  const float W = screenW(), H = screenH();
  gfx::textCentered("SETTINGS", W / 2, 0.11f * H, 48 * s, kTitleWhite);

  // The snapshot lets the end of the frame call applySettings only when something it covers
  // changed.
  const Settings before = settings;
  // Text focus is read before the name field runs, so t0 < 0 means nothing was being edited when
  // the frame began.
  const int t0 = ui.textFocus;
  const float B = 460 * s;
  const float x = (W - B) / 2;
  const float y0 = 0.2f * H;
  // This edits name, not settings.name.
  ui.textField({x, y0, B, 50 * s}, "NAME  (online play uses your account's)", name, 16, false);
  settings.master = ui.slider({x, y0 + 58 * s, B, 42 * s}, "MASTER VOLUME", settings.master);
  settings.music = ui.slider({x, y0 + 108 * s, B, 42 * s}, "MUSIC", settings.music);
  settings.sfx = ui.slider({x, y0 + 158 * s, B, 42 * s}, "EFFECTS", settings.sfx);
  settings.cursor_move = ui.toggle({x, y0 + 208 * s, B, 42 * s}, "MOVE TOWARD CURSOR  (W forward)", settings.cursor_move);
  settings.aim_assist = ui.toggle({x, y0 + 258 * s, B, 42 * s}, "AIM ASSIST  (soft target lock)", settings.aim_assist);
  settings.fullscreen = ui.toggle({x, y0 + 308 * s, B, 42 * s}, "FULLSCREEN", settings.fullscreen);
  settings.shake = ui.toggle({x, y0 + 358 * s, B, 42 * s}, "SCREEN SHAKE", settings.shake);
  settings.fps = ui.toggle({x, y0 + 408 * s, B, 42 * s}, "SHOW FPS", settings.fps);
  // The hint wraps within the column; BACK moves down below it.
  const std::string text = settings.cursor_move
                               ? "W walks to the cursor, S backs away, A / D circle it. Off: W A S D follow the screen."
                               : "W A S D move up, left, down and right on the screen. On: W walks to the cursor.";
  const float hint = paragraph(text, W / 2, y0 + 456 * s, B, 11 * s, kDim);
  // The hint starts 24 units above BACK. One line at 11 × s is about 15.95 units tall, plus 4 is
  // under 24, so the drop is 0. Two lines give 31.9 + 4 - 24 = 11.9 units of drop.
  const float drop = std::max(hint + 4 * s - 24 * s, 0.0f);
  Action result = ui.button({x, y0 + 480 * s + drop, B, 52 * s}, "BACK") ? Action::Back : Action::None;

  // The back key returns straight to a running game; while the name is
  // being edited it only ends the editing.
  if (takeBack() && t0 < 0) result = settingsReturn == Screen::Pause && game ? Action::Resume : Action::Back;

  // cursor_move and aim_assist are not compared, so toggling them alone does not call
  // applySettings.
  if (settings.master != before.master || settings.music != before.music || settings.sfx != before.sfx ||
      settings.fullscreen != before.fullscreen || settings.shake != before.shake || settings.fps != before.fps) {
    applySettings();
  }
  return result;
}

App::Action App::drawHelp() {
  const float s = uiScale();
  const float W = screenW(), H = screenH();
  const float P = 544 * s;
  // Centres the 680-unit block but keeps the heading at least 16 units down. With s = 1 and H =
  // 800 the heading sits at 60. With H = 600 the centred value is -40, so it becomes 16.
  const float ty = std::max(16 * s, (H - 680 * s) / 2);
  gfx::textCentered("HELP", W / 2, ty, 40 * s, kTitleWhite);

  const float py = ty + 64 * s;
  const float x = (W - 560 * s) / 2;
  gfx::rect(x - 20 * s, py, 600 * s, P, gfx::alpha(kVeil, 0.72f));
  for (int k = 0; k < 8; ++k) {
    const float yk = py + 18 * s + k * 19 * s;
    gfx::rect(x, yk + 4 * s, 4 * s, 4 * s, kYellow);
    gfx::text(kBasics[k], x + 14 * s, yk, 12 * s, kBodyText);
  }

  // The basics take 18 + 8 × 19 = 170 units, and the KEYS heading follows 16 units later.
  const float yK = py + 186 * s;
  gfx::text("KEYS", x, yK, 14 * s, kYellow);
  // The count matches the 14 rows of kKeys. Even rows get a faint band.
  for (int n = 0; n < 14; ++n) {
    const float yn = yK + 24 * s + n * 21 * s;
    if (n % 2 == 0) gfx::rect(x - 6 * s, yn - 4 * s, 572 * s, 21 * s, gfx::alpha(gfx::kWhite, 0.035f));
    const char* keys = kKeys[n].keys;
    // The first row's key text comes from the cursor-move setting rather than the table.
    if (n == 0) keys = settings.cursor_move ? "W to cursor, S back, A / D strafe" : "W A S D or arrows";
    gfx::text(kKeys[n].action, x, yn, 12 * s, kDim);
    gfx::text(keys, x + 230 * s, yn, 12 * s, kBodyText);
  }
  // The footer sits just below the fourteenth row.
  gfx::text("A gamepad works too.", x, yK + 24 * s + 14 * 21 * s + 10 * s, 11 * s, kDim);

  const bool back = ui.button({(W - 300 * s) / 2, py + P + 24 * s, 300 * s, 48 * s}, "BACK");
  return takeBack() || back ? Action::Back : Action::None;
}

App::Action App::drawPause() {
  const float s = uiScale();
  const float W = screenW(), H = screenH();
  gfx::rect(0, 0, W, H, gfx::alpha(kVeil, 0.82f));
  // Only a local game is called paused; an online one keeps running behind this menu.
  const bool local = game && game->isLocal();
  gfx::textCentered(local ? "PAUSED" : "MENU", W / 2, 0.2f * H, 56 * s, kTitleWhite);
  if (!local) gfx::textCentered("The game carries on while this menu is open.", W / 2, 0.2f * H + 66 * s, 13 * s, kDim);

  const float y = 0.42f * H;
  const bool resume = ui.button(columnButton(340 * s, 54 * s, y), "RESUME");
  const bool openSettings = ui.button(columnButton(340 * s, 54 * s, y + 66 * s), "SETTINGS");
  const bool leave = ui.button(columnButton(340 * s, 54 * s, y + 132 * s), local ? "QUIT TO MENU" : "DISCONNECT");
  bool signOut = false;
  // SIGN OUT shows only in an online game with a token held.
  if (!local && onlineGame && !account.token.empty()) {
    signOut = ui.button(columnButton(340 * s, 54 * s, y + 198 * s), "SIGN OUT");
    gfx::textCentered("Signed in as " + account.name, W / 2, y + 266 * s, 12 * s, kDim);
  }

  Action result = Action::None;
  // If several were pressed, sign-out beats leaving, leaving beats settings, and settings beats
  // resume.
  if (signOut) {
    result = Action::SignOut;
  } else if (leave) {
    result = Action::QuitToMenu;  // leaving an online game ends it too
  } else if (openSettings) {
    result = Action::Settings;
  } else if (resume) {
    result = Action::Resume;
  }
  // The back key overrides any button and resumes.
  if (takeBack()) result = Action::Resume;
  return result;
}

// Shows the title in red and the wrapped message. TRY AGAIN appears only for an online error with
// a token, and it pushes OK down by 64 units.
App::Action App::drawError() {
  const float s = uiScale();
  const float W = screenW(), H = screenH();
  gfx::textCentered(errorTitle, W / 2, 0.32f * H, 40 * s, kFailureRed);
  paragraph(errorText, W / 2, 0.32f * H + 60 * s, 600 * s, 16 * s, kBodyText);

  float yb = 0.58f * H;
  bool tryAgain = false;
  if (errorOnline && !account.token.empty()) {
    tryAgain = ui.button(columnButton(300 * s, 54 * s, yb), "TRY AGAIN");
    yb += 64 * s;
  }
  const bool ok = ui.button(columnButton(300 * s, 54 * s, yb), "OK");
  // The back key or OK wins over TRY AGAIN in the same frame.
  if (takeBack() || ok) return Action::Back;
  return tryAgain ? Action::TryAgain : Action::None;
}
