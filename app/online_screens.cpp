// The screens of the online flows: the online screen (sign-in form, second
// factor, signed in with the role choice), connecting, server down with its
// countdown, and the update offer, download and installation. Every text
// they show is an App member the flows set; only the site's host is shown.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/screens.h"
#include "core/tables.h"
#include "hud/hud_state.h"
#include "net/messages.h"
#include "online/api.h"
#include "platform/gfx.h"
#include "platform/sys.h"

namespace {

// The progress bar's empty track; the filled part is drawn over it in kAccent, and kBarFrame is
// its one-pixel outline.
constexpr gfx::Color kBarTrack = 0xff30211a;
constexpr gfx::Color kBarFrame = 0xff58443a;

// How many players each tank or healer place stands for.
constexpr const char* kPlayersPerSupport = "4";

// The two lines of a role's description, drawn 17 scaled points apart.
struct Blurb {
  const char* first;
  const char* second;
};

// Indexed by role in the same order as the role buttons, which cast k to zor::PlayerClass: 0, 1
// and 2.
constexpr Blurb kBlurb[3] = {
    {"Hits the hardest. Cannot heal or shield itself:", "relies on food, power outlets and its team."},
    {"Tough, and enemies go for it first. Shields allies nearby;",
     "BULWARK charges them fast, but it cannot shoot meanwhile."},
    {"Light damage. Heals itself and allies nearby;", "MENDING BEAM pours health into the ally it is aimed at."},
};

// The UI scale and the screen size in pixels, as floats so that every screen can unpack them in
// one structured binding.
struct Layout {
  float s, w, h;
};

Layout layout() {
  return {uiScale(), static_cast<float>(sys::screenWidth()), static_cast<float>(sys::screenHeight())};
}

// Decimal megabytes with one digit after the point, rounded by printf: 2,345,678 bytes gives "2.3"
// and 12,000,000 gives "12.0".
std::string megabytes(std::int64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / 1000000.0);
  return text;
}

}  // namespace

// The view follows the state: a session token shows the signed-in view, otherwise a pending second
// factor shows the code view, otherwise the sign-in form. The method only draws the view and
// reports the Action the frame asked for; the caller acts on it.
App::Action App::drawOnline() {
  const auto [s, W, H] = layout();
  const std::string host = online::host(site);
  // Read before any text field runs this frame; the Escape check at the end treats Escape as Back
  // only when this is negative.
  const int t0 = ui.textFocus;
  gfx::textCentered("ONLINE", W / 2, 0.09f * H, 48 * s, kTitleWhite);
  const float x0 = (W - 480 * s) / 2;
  const float info = 0.09f * H + 58 * s;
  // While a call is in flight, the send buttons are disabled and show progress, and a progress
  // line replaces onlineMessage.
  const bool busy = call != Call::None;
  Action action = Action::None;

  if (!account.token.empty()) {
    gfx::textCentered("You drop in at the latest save point of the level in progress.", W / 2, info, 13 * s,
                      kDim);
    gfx::text("SIGNED IN AS", x0, 0.24f * H, 10 * s, kDim);
    gfx::text(account.name.empty() ? "..." : account.name, x0, 0.24f * H + 16 * s, 24 * s, kTitleWhite);
    gfx::text("ROLE", x0, 0.24f * H + 58 * s, 10 * s, kDim);
    // Three role buttons share the 480-point row with two 8-point gaps, so each is (480 - 16) / 3
    // ≈ 154.7 scaled points wide.
    const float bw = (480 * s - 16 * s) / 3;
    const float yr = 0.24f * H + 74 * s;
    for (int k = 0; k < 3; ++k) {
      const gfx::RectF box{x0 + k * (bw + 8 * s), yr, bw, 48 * s};
      // Under each button, a 5-point strip in the role's colour is full strength for the chosen
      // role and at 25% alpha for the others.
      if (ui.button(box, zor::classInfo(static_cast<zor::PlayerClass>(k)).name, true)) role = k;
      gfx::rect(box.x, yr + 43 * s, bw, 5 * s, gfx::alpha(gfx::roleColor(k), k == role ? 1.0f : 0.25f));
      if (k == role) gfx::rectLines(box, 3, gfx::roleColor(k));
    }
    // role can hold values outside 0..2 as far as this code shows. Clamping keeps kBlurb indexed
    // in range, so -1 shows the first entry while no button is outlined.
    const int shown = std::clamp(role, 0, 2);
    gfx::text(kBlurb[shown].first, x0, yr + 58 * s, 12 * s, kBodyText);
    gfx::text(kBlurb[shown].second, x0, yr + 75 * s, 12 * s, kBodyText);
    // The cap on places and the fallback to DPS apply only to tank (1) and healer (2).
    if (shown != 0) {
      const gfx::Color c = gfx::roleColor(shown);
      gfx::text(std::string("At most one ") + (shown == 1 ? "tank" : "healer") + " for every " +
                    kPlayersPerSupport + " players in the party.",
                x0, yr + 98 * s, 11 * s, c);
      gfx::text("If the role is full you play as DPS and switch when there is room.", x0, yr + 113 * s, 11 * s, c);
    }
    // A message of more than one line moves the buttons down.
    float message = 16 * s;
    // evenWidth narrows the wrap so lines come out balanced. Only the exact text "Signed out." is
    // drawn dim; any other message uses the alert colour.
    if (!onlineMessage.empty()) {
      message = paragraph(onlineMessage, W / 2, yr + 128 * s, evenWidth(onlineMessage, 480 * s, 11 * s), 11 * s,
                          onlineMessage == "Signed out." ? kDim : kStatusAlert);
    }
    // The space below the role text already leaves room for about 22 points of message. With no
    // message (16s) there is no drop; a message 40s tall drops the buttons by 40 + 6 - 22 = 24s.
    const float drop = std::max(message + 6 * s - 22 * s, 0.0f);
    const float half = (480 * s - 10 * s) / 2;
    const bool play = ui.button({x0, yr + 150 * s + drop, 480 * s, 54 * s}, "PLAY", true);
    const bool signOut = ui.button({x0, yr + 214 * s + drop, half, 54 * s}, "SIGN OUT", true);
    const bool backButton = ui.button({x0 + half + 10 * s, yr + 214 * s + drop, half, 54 * s}, "BACK", true);
    // This view returns early and has no text field, so this is the frame's only takeBack, and
    // Escape here always means Back.
    const bool pressed = takeBack();
    // When several buttons register in one frame, Back wins over SIGN OUT, which wins over PLAY.
    if (backButton || pressed) {
      action = Action::Back;
    } else if (signOut) {
      action = Action::SignOut;
    } else if (play) {
      action = Action::Play;
    }
    return action;
  }

  if (!pending.empty()) {
    gfx::textCentered("Two-factor sign-in: the code from your authenticator app, or a recovery code.", W / 2, info,
                      13 * s, kDim);
    const bool entered = ui.textField({x0, 0.26f * H, 480 * s, 56 * s}, "CODE", code, 32, false);
    float y = 0.26f * H + 70 * s;
    // The height of the message or progress line, plus 6 points, pushes the buttons down.
    y += paragraph(busy ? "Checking the code..." : onlineMessage, W / 2, y, 480 * s, 12 * s,
                   busy ? kDim : kStatusAlert) +
         6 * s;
    // The buttons stay at least 90 points below the field's top however short the message is, and
    // move lower when it runs long.
    const float yb = std::max(y, 0.26f * H + 90 * s);
    const bool send = ui.button({x0, yb, 480 * s, 54 * s}, busy ? "CHECKING..." : "SIGN IN", !busy && !code.empty());
    const bool again = ui.button({x0, yb + 64 * s, 480 * s, 54 * s}, "START AGAIN", !busy);
    const bool backButton = ui.button({x0, yb + 128 * s, 480 * s, 54 * s}, "BACK", true);
    if (backButton) {
      action = Action::Back;
    } else if (again) {
      action = Action::StartAgain;
    } else if (entered || send) {
      action = Action::SendCode;
    }
  } else {
    gfx::textCentered("Sign in with your " + host + " account.", W / 2, info, 13 * s, kDim);
    // A name or email of at most 254 characters and a password of at most 512, the second field
    // masked.
    if (ui.textField({x0, 0.26f * H, 480 * s, 56 * s}, "NAME OR EMAIL", login, 254, false)) {
      // Enter moves on to the password, already in editing.
      ui.focus = ui.count;
      ui.editFocused = true;
    }
    const bool entered = ui.textField({x0, 0.26f * H + 64 * s, 480 * s, 56 * s}, "PASSWORD", password, 512, true);
    float y = 0.26f * H + 134 * s;
    y += paragraph(busy ? "Signing in..." : onlineMessage, W / 2, y, 480 * s, 12 * s, busy ? kDim : kStatusAlert) +
         6 * s;
    // Works the same as the code view, with a 154-point floor because two fields sit above.
    const float yb = std::max(y, 0.26f * H + 154 * s);
    const bool send = ui.button({x0, yb, 480 * s, 54 * s}, busy ? "SIGNING IN..." : "SIGN IN",
                                !busy && !login.empty() && !password.empty());
    const bool backButton = ui.button({x0, yb + 64 * s, 480 * s, 54 * s}, "BACK", true);
    // The registration hint sits below BACK, so it moves down with the buttons.
    gfx::textCentered("No account yet? Make one at " + host + "/register", W / 2, yb + 136 * s, 12 * s, kFaint);
    if (backButton) {
      action = Action::Back;
    } else if (entered || send) {
      action = Action::SignIn;
    }
  }
  // Escape while a field was being edited only ended the editing.
  if (takeBack() && t0 < 0) action = Action::Back;
  return action;
}

App::Action App::drawConnecting() {
  const auto [s, W, H] = layout();
  // The frame's clock runs through 0 to 3 dots three steps a second: at clock 1.5, 4.5 gives 4 % 4
  // = 0. If clock is negative, % gives a negative result, which the max below treats as no dots.
  const int dots = static_cast<int>(clock * 3) % 4;
  gfx::textCentered(connectTitle + std::string(static_cast<size_t>(std::max(dots, 0)), '.'), W / 2, 0.36f * H,
                    40 * s, kTitleWhite);
  // The plain "CONNECTING" title shows the server address; any other title shows the website's
  // host.
  gfx::textCentered(connectTitle == "CONNECTING" ? address : online::host(site), W / 2, 0.36f * H + 54 * s, 16 * s,
                    kDim);
  const bool cancel = ui.button({(W - 300 * s) / 2, 0.58f * H, 300 * s, 54 * s}, "CANCEL", true);
  const bool pressed = takeBack();
  return cancel || pressed ? Action::Disconnect : Action::None;
}

App::Action App::drawServerDown() {
  const auto [s, W, H] = layout();
  gfx::textCentered(downTitle, W / 2, 0.28f * H, 40 * s, kAccent);
  float y = 0.28f * H + 64 * s;
  if (!downText.empty()) y += paragraph(downText, W / 2, y, 560 * s, 16 * s, kBodyText) + 6 * s;
  // Rounded up and never below 1: a timer of 2.3 shows "3 s", and 0.2 or a negative value shows "1
  // s", so the countdown never reads 0.
  const int seconds = std::max(1, static_cast<int>(std::ceil(downTimer)));
  gfx::textCentered("Trying again in " + std::to_string(seconds) + " s", W / 2, y + 4 * s, 13 * s, kDim);
  const float x = (W - 300 * s) / 2;
  const float yb = std::max(y + 40 * s, 0.58f * H);
  const bool tryAgain = ui.button({x, yb, 300 * s, 54 * s}, "TRY AGAIN NOW", true);
  const bool backButton = ui.button({x, yb + 64 * s, 300 * s, 54 * s}, "BACK", true);
  const bool pressed = takeBack();
  // Back, by button or Escape, wins over TRY AGAIN NOW in the same frame.
  if (backButton || pressed) return Action::Back;
  return tryAgain ? Action::TryAgain : Action::None;
}

App::Action App::drawUpdate() {
  const auto [s, W, H] = layout();
  // updateView 1 is downloading and 2 is installing, both with a progress bar. 3 is the failure
  // view, and any other value is the offer.
  const bool working = updateView == 1 || updateView == 2;
  if (updateView == 3) {
    gfx::textCentered("THE UPDATE FAILED", W / 2, 0.27f * H, 40 * s, kFailureRed);
  } else {
    gfx::textCentered(working ? "UPDATING TO " + release.version : "VERSION " + release.version + " IS OUT", W / 2,
                      0.27f * H, 40 * s, kAccent);
  }
  gfx::textCentered(std::string("You have version ") + zor::kGameVersion +
                        ". Online play needs the server's version; single player doesn't.",
                    W / 2, 0.27f * H + 62 * s, 13 * s, kDim);
  float y = 0.27f * H + 96 * s;
  const float x = (W - 300 * s) / 2;

  if (!working) {
    y += paragraph(updateText, W / 2, y, 600 * s, 16 * s, kBodyText);
    gfx::textCentered(updateView == 3 ? "Try again, or get it from the download page." : "Get it from the download page.",
                      W / 2, y + 4 * s, 13 * s, kDim);
    float yb = std::max(y + 40 * s, 0.58f * H);
    bool tryAgain = false;
    // Only the failure view adds TRY AGAIN, which pushes DOWNLOAD PAGE and BACK down by 64 points.
    if (updateView == 3) {
      tryAgain = ui.button({x, yb, 300 * s, 54 * s}, "TRY AGAIN", true);
      yb += 64 * s;
    }
    const bool page = ui.button({x, yb, 300 * s, 54 * s}, "DOWNLOAD PAGE", true);
    const bool backButton = ui.button({x, yb + 64 * s, 300 * s, 54 * s}, "BACK", true);
    const bool pressed = takeBack();
    if (backButton || pressed) return Action::Back;
    if (page) return Action::DownloadPage;
    // TRY AGAIN asks for the same Update action that starts a download.
    return tryAgain ? Action::Update : Action::None;
  }

  const bool installing = updateView == 2;
  float f = 1;
  if (!installing) {
    // The check against a total under one byte avoids a division by zero, and the clamp keeps the
    // bar inside its track. For example, 3,000,000 of 12,000,000 bytes fills a quarter of the bar
    // and reads "3.0 OF 12.0 MB".
    f = updateTotal >= 1 ? std::clamp(static_cast<float>(static_cast<double>(updateDone) / updateTotal), 0.0f, 1.0f)
                         : 0.0f;
  }
  const gfx::RectF bar{(W - 520 * s) / 2, y, 520 * s, 14 * s};
  gfx::rect(bar, kBarTrack);
  gfx::rect(bar.x, bar.y, bar.w * f, bar.h, kAccent);
  gfx::rectLines(bar, 1, kBarFrame);
  gfx::textCentered(installing ? std::string("INSTALLING")
                               : "DOWNLOADING   " + megabytes(updateDone) + " OF " + megabytes(updateTotal) + " MB",
                    W / 2, y + 28 * s, 13 * s, kBodyText);
  gfx::textCentered("The game starts again once the new version is in place.", W / 2, y + 54 * s, 13 * s, kDim);
  // CANCEL is disabled while installing, and the press test below ignores it then as well.
  const bool cancel = ui.button({x, 0.58f * H, 300 * s, 54 * s}, "CANCEL", !installing);
  // While installing the back press is swallowed: there is no way back.
  const bool pressed = takeBack();
  return (cancel || pressed) && !installing ? Action::Back : Action::None;
}
