// One frame of the App: time, global keys, the sessions the screen on show
// needs, website and installer polls, a lost connection, the cursor, the
// drawing, and last the action the screen returned.
#include <algorithm>
#include <string>

#include "app/app.h"
#include "hud/hud.h"
#include "net/remote_session.h"
#include "platform/gfx.h"
#include "platform/sys.h"

namespace {

// Runs one frame of the App: clamps the frame time, advances the clock and audio, reads the global
// keys, steps the sessions the current screen needs, polls, drops to the menu on a failed session,
// sets the cursor, draws, and last performs the action the drawn screen returned. advance() picks
// between stepGame, stepHeld and stepMenus by screen; drawScreen() renders and counts frames, and
// frame() uses that count to end a run after options.frames frames, with an optional screenshot of
// the last one.
constexpr gfx::Color kGearMessage = 0xff7a8aff;

bool showsGame(App::Screen s) { return s == App::Screen::Game || s == App::Screen::Pause || s == App::Screen::Debug; }

}  // namespace

// Clamps a frame time to 0.0005 to 0.1 seconds: a 0.5 second stall steps only 0.1, a zero time
// still moves, and 0.016 passes unchanged.
float frameStep(float frameTime) { return std::max(std::min(frameTime, 0.1f), 0.0005f); }

void App::frame() {
  const int frames = options.frames;
  const float dt = frameStep(sys::frameTime());
  clock += dt;
  renderer.time = clock;
  audio.update(dt);

  // Recomputed every frame, so a press counts only in the frame it happens.
  back = sys::keyPressed(sys::Key::Escape) || (sys::padAvailable() && sys::padPressed(sys::Pad::Start));
  const bool alt = sys::keyDown(sys::Key::LeftAlt) || sys::keyDown(sys::Key::RightAlt);
  if (sys::keyPressed(sys::Key::F11) || (sys::keyPressed(sys::Key::Return) && alt)) {
    settings.fullscreen = !settings.fullscreen;
    applySettings();
  }
  // Only while ui.textFocus is negative; otherwise the M key does not toggle mute.
  if (sys::keyPressed(sys::Key::M) && ui.textFocus < 0) {
    options.mute = !options.mute;
    audio.setMuted(options.mute);
  }

  // Stepping comes before the failure check below, so a session that fails this frame is caught in
  // the same frame.
  advance(dt);
  pollCall();
  pollUpdate();

  const bool inGame = screen == Screen::Settings || showsGame(screen);
  // Settings counts too, since it can sit over a running game. The online flag and error text are
  // read before toMenu() so showError gets them whatever toMenu changes.
  if (game && inGame && game->state() == zor::SessionState::Failed) {
    const bool wasOnline = onlineGame;
    const std::string text = game->error();
    toMenu();
    showError("CONNECTION LOST", text, wasOnline);
  }

  // The cursor hides only on the played game screen with nothing to click: no demo, panel, pending
  // choice or hovered ally. showCursor is called only on a change.
  const bool hidden = screen == Screen::Game && !options.demo && !panelOpen() && !choiceWaiting() && hud.hoverAlly == 0;
  if (hidden != cursorHidden) {
    sys::showCursor(!hidden);
    cursorHidden = hidden;
  }

  gfx::beginFrame();
  const Action action = drawScreen();
  // frameCount rises inside drawScreen before this test, so with options.frames of 1 the first
  // frame saves the screenshot when a path is set, performs its action and quits.
  if (frames >= 1 && frameCount >= frames) {
    gfx::endFrame(options.screenshot.empty() ? nullptr : options.screenshot.c_str());
    perform(action);
    quit = true;
  } else {
    gfx::endFrame(nullptr);
    perform(action);
  }
}

// Chooses how sessions step for the screen: the game steps with player input, screens over a game
// hold it with blank input, and menus step the attract game and a pending join.
void App::advance(float dt) {
  switch (screen) {
    case Screen::Pause:
      stepHeld(dt);
      break;
    case Screen::Debug:
      // Back closes the debug screen and the gear panels; the debug keys close only the debug
      // screen.
      if (takeBack()) {
        closeDebug();
        gear.characterOpen = gear.bagOpen = gear.tradeOpen = false;
      } else if (sys::keyPressed(sys::Key::Grave) || sys::keyPressed(sys::Key::F1)) {
        closeDebug();
      } else {
        stepHeld(dt);
      }
      break;
    case Screen::Settings:
      // Settings holds the game only when opened from pause over a playing session; otherwise it
      // steps the menus.
      if (game && game->state() == zor::SessionState::Playing && settingsReturn == Screen::Pause) {
        stepHeld(dt);
      } else {
        stepMenus(dt);
      }
      break;
    case Screen::Game:
      stepGame(dt);
      break;
    default:
      stepMenus(dt);
      break;
  }
}

// Pause, debug and settings over a game: a local game stays paused, an
// online one goes on without the player.
void App::stepHeld(float dt) {
  if (game) stepSession(*game, dt, blankInput(*game), true);
}

// The attract game steps with a bot's input and false as the last argument, where played games
// pass true.
void App::stepMenus(float dt) {
  if (attract) {
    stepSession(*attract, dt, botInput(attractBot, *attract), false);
    // The attract game never goes past level 2.
    if (attract && attract->level() >= 3) startAttract();
  }
  if (screen == Screen::Connecting && game) {
    // While connecting, the session gets blank input until it reports Playing or Failed.
    game->update(dt, blankInput(*game));
    if (game->state() == zor::SessionState::Playing) {
      enterGame();
      if (options.show == "pause") screen = Screen::Pause;
    } else if (game->state() == zor::SessionState::Failed) {
      // Sessions other than RemoteSession count as reached with an empty version. The error is
      // copied before reset() destroys the session it came from.
      bool reached = true;
      std::string version;
      if (const auto* remote = dynamic_cast<const zor::RemoteSession*>(game.get())) {
        reached = remote->reached;
        version = remote->serverVersion;
      }
      const std::string error = game->error();
      game.reset();
      joinFailed(error, reached, version);
    }
  }
  // The server-down screen counts downTimer to zero, then tries join() again; options.show of
  // "down" keeps the screen in place.
  if (screen == Screen::ServerDown && options.show != "down") {
    downTimer -= dt;
    if (downTimer <= 0) join();
  }
}

// options.fast runs that many passes per frame, at least one, each with the same dt; the loop
// stops once the game is gone or the screen has changed.
void App::stepGame(float dt) {
  const int passes = std::max(1, options.fast);
  for (int pass = 0; pass < passes && game && screen == Screen::Game; ++pass) {
    zor::InputSample input;
    // Input priority: the demo bot, then blank input while a panel or choice is open, then the
    // player.
    if (options.demo) {
      input = botInput(demoBot, *game);
    } else if (panelOpen() || choiceWaiting()) {
      input = blankInput(*game);
    } else {
      input = gatherInput(*game);
    }
    stepSession(*game, dt, input, true);
  }
  if (game) {
    if (!options.demo) gameKeys();
    envWarning(*game);
  }
  framePresets();

  // Tested before the pause check below, so with a panel open a back press is offered to the
  // panels first.
  if (panelOpen() && takeBack()) gear.characterOpen = gear.bagOpen = gear.tradeOpen = false;
  hud.panelOpen = panelOpen();

  // A local game pauses while held, or while a panel or choice waits.
  if (game && game->isLocal() && screen == Screen::Game) game->setPaused(holdPaused || panelOpen() || choiceWaiting());

  hud.standings = options.show == "standings";
  hud.scoreboard = options.show == "scores" || sys::keyDown(sys::Key::Tab) ||
                   (sys::padAvailable() && sys::padDown(sys::Pad::Back));

  if (takeBack()) {
    screen = Screen::Pause;
    if (game) game->setPaused(true);
    resetFocus();
  } else if (game && !options.demo && (sys::keyPressed(sys::Key::Grave) || sys::keyPressed(sys::Key::F1))) {
    openDebug();
  }
}

// The gear panels' keys and the E key's closet and terminal.
void App::gameKeys() {
  if (sys::keyPressed(sys::Key::C)) {
    gear.characterOpen = !gear.characterOpen;
    audio.play(Sfx::UiClick, 0.6f, 0, 1);
  }
  if (sys::keyPressed(sys::Key::I)) {
    gear.bagOpen = !gear.bagOpen;
    audio.play(Sfx::UiClick, 0.6f, 0, 1);
  }
  const bool use = sys::keyPressed(sys::Key::E) || (sys::padAvailable() && sys::padPressed(sys::Pad::North));
  const int closet = closetInReach(*game);
  const bool terminal = atTerminal(*game);
  // A closet in reach takes E first and the terminal is ignored. At the terminal E toggles
  // trading, opening the bag when trade opens; the prompt is blank while trading.
  if (use && closet >= 0) {
    game->action(zor::ActionKind::OpenCloset, 0, 0);
    hud.prompt = "E    OPEN THE CLOSET";
  } else {
    if (use && terminal) {
      if (!gear.tradeOpen) gear.bagOpen = true;
      gear.tradeOpen = !gear.tradeOpen;
      audio.play(Sfx::UiClick, 0.6f, 0, 1);
    }
    if (closet >= 0) {
      hud.prompt = "E    OPEN THE CLOSET";
    } else if (terminal) {
      hud.prompt = gear.tradeOpen ? "" : "E    TRADE AT THE TERMINAL";
    } else {
      hud.prompt.clear();
    }
  }
  // The quick bar is read only with no panel open.
  if (!panelOpen()) quickBar(*game);
}

// Prepares the renderer with the attract game behind screens that do not show the game, else with
// the playing game. Game and debug leave the action at None.
App::Action App::drawScreen() {
  if (attract && !showsGame(screen)) {
    renderer.prepare(*attract, fx);
  } else if (game && game->state() == zor::SessionState::Playing) {
    renderer.prepare(*game, fx);
  }
  ui.scale = uiScale();
  ui.begin();

  Action action = Action::None;
  switch (screen) {
    case Screen::Menu:
      drawBackdrop();
      action = drawMain();
      break;
    case Screen::Online:
      drawBackdrop();
      action = drawOnline();
      break;
    case Screen::Settings:
      drawBackdrop();
      action = drawSettings();
      break;
    case Screen::Help:
      drawBackdrop();
      action = drawHelp();
      break;
    case Screen::Connecting:
      drawBackdrop();
      action = drawConnecting();
      break;
    case Screen::ServerDown:
      drawBackdrop();
      action = drawServerDown();
      break;
    case Screen::Update:
      drawBackdrop();
      action = drawUpdate();
      break;
    case Screen::Game:
      if (game) {
        renderer.draw(*game, fx, visited);
        drawHud(*game, hud, visited, renderer.camera, clock);
        if (panelOpen()) dimGame(game->isLocal());
        gear.draw(*game, renderer, audio, uiScale());
        // A gear message becomes one toast and is cleared, so it shows once.
        if (!gear.message.empty()) {
          hud.toast(gear.message, kGearMessage, 3);
          gear.message.clear();
        }
      }
      break;
    case Screen::Pause:
      if (game) {
        renderer.draw(*game, fx, visited);
        drawHud(*game, hud, visited, renderer.camera, clock);
      }
      action = drawPause();
      break;
    case Screen::Debug:
      if (game) {
        renderer.draw(*game, fx, visited);
        drawHud(*game, hud, visited, renderer.camera, clock);
        dimGame(true);
        // Debug draws the gear without powerups, then restores the flag for the game screen.
        gear.showPowerups = false;
        gear.draw(*game, renderer, audio, uiScale());
        gear.showPowerups = true;
      }
      drawDebug();
      break;
    case Screen::Error:
      drawBackdrop();
      action = drawError();
      break;
  }

  ui.end();
  frameCount += 1;
  return action;
}
