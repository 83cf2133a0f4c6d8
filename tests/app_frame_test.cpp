// The App in a real window under Xvfb (dummy audio): its frame, start-up and
// transitions, with input as SDL events in the platform layer's queue and
// games that are real local sessions or a FakeSession the test steers.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app.h"
#include "net/names.h"
#include "tests/app_fixture.h"
#include "tests/config_home.h"
#include "tests/fake_session.h"
#include "tests/png_fixture.h"
#include "tests/scripted_input.h"

namespace zor::test {
namespace {

// Tests that build a real App with quiet or play options and run it one frame at a time through
// step(), after filling the platform layer's event queue with key, tap, motion and wheel events.
// Where a test must control the game, fakeGame swaps app.game for a FakeSession. Its recorded
// updates, pauses and settable snapshot show what the App sent, and let the test force a failure.
// Settings come from the fixture with persist off. Tests that check saving turn persist on and
// read the written file through their own ConfigHome.
class AppFrame : public AppTest {};

TEST(FrameStep, KeepsTheFrameTimeWithinItsLimits) {
  struct Row {
    float frameTime, step;
  };
  for (const Row& r : {Row{0, 0.0005f}, Row{0.0004f, 0.0005f}, Row{0.016f, 0.016f}, Row{0.1f, 0.1f},
                       Row{2, 0.1f}}) {
    EXPECT_EQ(frameStep(r.frameTime), r.step) << r.frameTime;
  }
}

// Its own suite, so the window is fresh and the first frame takes no time.
class AppFirstFrame : public GpuTest {};

TEST_F(AppFirstFrame, TheFirstFrameStepsByTheFloorAndAStalledOneByTheCeiling) {
  Settings settings;
  settings.persist = false;
  App app(quietOptions(), settings);
  sys::nextFrame();
  // The check below only means something if this really is the window's first frame, which is why
  // this suite has no other tests.
  ASSERT_EQ(sys::frameTime(), 0.0f);
  app.frame();
  EXPECT_FLOAT_EQ(app.clock, 0.0005f);
  EXPECT_FLOAT_EQ(app.renderer.time, 0.0005f);
  SDL_Delay(250);
  step(app);
  EXPECT_FLOAT_EQ(app.clock, 0.1005f);
}

// The rows fit one rule: the option's role wins unless it is -1, and the result is clamped into
// 0..2. So -1/-5 gives 0, -1/7 gives 2, 1/2 gives 1 and 9/0 gives 2. An empty api falls back to
// kSiteUrl; otherwise trailing slashes are cut, and "/" leaves an empty site.
TEST_F(AppFrame, StartsOnTheMenuWithAnAttractGameAndTakesItsValuesFromOptionsAndSettings) {
  struct Row {
    int optionRole, settingsRole, role;
    const char* api;
    const char* site;
  };
  const Row rows[] = {
      {-1, -5, 0, "", kSiteUrl},
      {-1, 7, 2, "http://127.0.0.1:8080//", "http://127.0.0.1:8080"},
      {1, 2, 1, "https://other.example/", "https://other.example"},
      {9, 0, 2, "/", ""},
  };
  for (const Row& r : rows) {
    Options o = quietOptions();
    o.role = r.optionRole;
    o.api = r.api;
    o.address = "10.0.0.1:27000";
    settings.role = r.settingsRole;
    settings.name = "Keeper";
    App app(o, settings);
    EXPECT_EQ(app.role, r.role) << r.optionRole << " " << r.settingsRole;
    EXPECT_EQ(app.site, r.site) << r.api;
    EXPECT_EQ(app.name, "Keeper");
    EXPECT_EQ(app.address, "10.0.0.1:27000");
    EXPECT_EQ(app.screen, App::Screen::Menu);
    EXPECT_TRUE(app.attract);
    EXPECT_FALSE(app.game);
    EXPECT_FALSE(app.releaseCall) << "a --frames run asks the website nothing";
    EXPECT_TRUE(app.audio.open);
    EXPECT_EQ(app.audio.music, MusicTrack::Level);
    EXPECT_EQ(app.debugGear.level, 10);
  }
}

TEST_F(AppFrame, SinglePlayerStartsFromTheCommandLineAndReplacesAnEarlierGame) {
  Options o = playOptions();
  o.level = 0;
  // The padded name is trimmed to "Bo", god makes the own player immortal, and level 0 still
  // starts the world on level 1.
  o.name = "  Bo  ";
  o.god = true;
  App app(o, settings);
  ASSERT_TRUE(app.game);
  EXPECT_EQ(app.screen, App::Screen::Game);
  EXPECT_FALSE(app.attract) << "entering the game drops the attract game";
  // The cast shows that a command-line start makes a real LocalSession, not a fake.
  auto* first = dynamic_cast<LocalSession*>(app.game.get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->world.config.seed, 5u);
  EXPECT_EQ(first->level(), 1);
  EXPECT_EQ(first->world.player(first->ownId)->name, "Bo");
  EXPECT_EQ(first->world.player(first->ownId)->immortal, 1);

  app.perform(App::Action::SinglePlayer);
  auto* second = dynamic_cast<LocalSession*>(app.game.get());
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->world.config.seed, 5u) << "--seed starts the same world again";

  // Without seedGiven each SinglePlayer draws a new seed, so two starts are compared. The drawn
  // seed must also fit in 31 bits.
  app.options.seedGiven = false;
  app.perform(App::Action::SinglePlayer);
  const u32 drawn = dynamic_cast<LocalSession&>(*app.game).world.config.seed;
  app.perform(App::Action::SinglePlayer);
  EXPECT_NE(dynamic_cast<LocalSession&>(*app.game).world.config.seed, drawn) << "without --seed each start draws";
  EXPECT_LE(drawn, 0x7fffffffu);
}

// With fast 4 one App frame runs four session updates of equal dt. Each update's sample shows the
// held D as moveX 1, and after the release the next frame's first update already has 0.
TEST_F(AppFrame, FastRunsSeveralStepsOfOneLengthEachWithFreshlyGatheredInput) {
  Options o = playOptions();
  o.fast = 4;
  App app(o, settings);
  FakeSession& fake = fakeGame(app);
  key(sys::Key::D, true);
  step(app);
  ASSERT_EQ(fake.updates.size(), 4u);
  for (const FakeSession::Update& u : fake.updates) {
    EXPECT_EQ(u.dt, fake.updates[0].dt);
    EXPECT_EQ(u.sample.moveX, 1.0f);
  }
  key(sys::Key::D, false);
  fake.updates.clear();
  step(app);
  ASSERT_EQ(fake.updates.size(), 4u);
  EXPECT_EQ(fake.updates[0].sample.moveX, 0.0f) << "the key was let go";
}

TEST_F(AppFrame, EscapeWithAGearPanelOpenClosesThePanelsAndTheNextOnePauses) {
  App app(playOptions(), settings);
  FakeSession& fake = fakeGame(app);
  app.gear.bagOpen = true;
  app.gear.characterOpen = true;
  // The first frame sees the open panels, so it pauses the local game and shows the cursor.
  step(app);
  ASSERT_FALSE(fake.pauses.empty());
  EXPECT_TRUE(fake.pauses.back()) << "a local game pauses while a panel is open";
  EXPECT_TRUE(app.hud.panelOpen);
  EXPECT_FALSE(app.cursorHidden) << "the cursor shows over a panel";

  // The first Escape is used up closing the panels and resuming; only the second one reaches the
  // pause screen.
  tap(sys::Key::Escape);
  step(app);
  EXPECT_FALSE(app.gear.bagOpen || app.gear.characterOpen || app.gear.tradeOpen);
  EXPECT_EQ(app.screen, App::Screen::Game);
  EXPECT_FALSE(fake.pauses.back());
  EXPECT_FALSE(app.hud.panelOpen);
  EXPECT_TRUE(app.cursorHidden);

  tap(sys::Key::Escape);
  step(app);
  EXPECT_EQ(app.screen, App::Screen::Pause);
  EXPECT_TRUE(fake.pauses.back());
  EXPECT_FALSE(app.cursorHidden);
}

// While paused the game still gets one update per frame. Its sample is blank even with D held: no
// movement, weaponSlot -1 and no buttons. Only the aim is kept, taken from the snapshot's own aim
// of 1.25.
TEST_F(AppFrame, PauseKeepsSteppingTheGameWithBlankInputAndResumeGoesBack) {
  App app(playOptions(), settings);
  FakeSession& fake = fakeGame(app);
  fake.snap.self.aim = 1.25f;
  tap(sys::Key::Escape);
  step(app);
  ASSERT_EQ(app.screen, App::Screen::Pause);
  fake.updates.clear();
  key(sys::Key::D, true);
  step(app);
  ASSERT_EQ(fake.updates.size(), 1u);
  const InputSample& blank = fake.updates[0].sample;
  EXPECT_EQ(blank.moveX, 0.0f);
  EXPECT_EQ(blank.aim, 1.25f) << "the own aim is kept";
  EXPECT_EQ(blank.weaponSlot, -1);
  EXPECT_EQ(blank.fire + blank.dash + blank.ability, 0);
  app.perform(App::Action::Resume);
  EXPECT_EQ(app.screen, App::Screen::Game);
  EXPECT_FALSE(fake.pauses.back());
}

// A hold of Return means no modifier, so the last row is Return alone and must not flip. Each row
// starts from a fresh ConfigHome and default Settings. The file is read after the App's scope
// ends, so the fullscreen line must already be written by then.
TEST_F(AppFrame, FullscreenKeysFlipTheSettingOnAnyScreenAndItIsSavedAtExit) {
  struct Row {
    const char* name;
    sys::Key hold;  // Return for none
    sys::Key press;
    App::Screen screen;
    bool flips;
  };
  const Row rows[] = {
      {"F11", sys::Key::Return, sys::Key::F11, App::Screen::Pause, true},
      {"left Alt and Return", sys::Key::LeftAlt, sys::Key::Return, App::Screen::Game, true},
      {"right Alt and Return", sys::Key::RightAlt, sys::Key::Return, App::Screen::Menu, true},
      {"Return alone", sys::Key::Return, sys::Key::Return, App::Screen::Game, false},
  };
  for (const Row& r : rows) {
    ConfigHome saved;
    settings = Settings{};
    {
      App app(playOptions(), settings);
      app.screen = r.screen;
      if (r.hold != sys::Key::Return) key(r.hold, true);
      tap(r.press);
      step(app);
      EXPECT_EQ(settings.fullscreen, r.flips) << r.name;
      // Held modifiers are let go inside the scope so they do not leak into the next row's App.
      releaseAll();
    }
    EXPECT_NE(saved.read().find(r.flips ? "fullscreen=1\n" : "fullscreen=0\n"), std::string::npos) << r.name;
  }
  // A last App with fullscreen off and persist off puts the window back without writing a file.
  settings = Settings{};
  settings.persist = false;
  App windowed(playOptions(), settings);  // back to a window for the tests that follow
}

TEST_F(AppFrame, AFailedGameSessionEndsInConnectionLostWithItsOwnText) {
  struct Row {
    App::Screen screen;
    bool online;
  };
  // Each row puts a different screen over a running game; Settings needs settingsReturn set so its
  // way back is defined.
  for (const Row& r : {Row{App::Screen::Game, false}, Row{App::Screen::Pause, true}, Row{App::Screen::Debug, false},
                       Row{App::Screen::Settings, true}}) {
    App app(playOptions(), settings);
    FakeSession& fake = fakeGame(app);
    fake.local = !r.online;
    app.onlineGame = r.online;
    app.settingsReturn = App::Screen::Pause;
    app.screen = r.screen;
    // The first step shows that every one of these screens still updates the game once per frame.
    step(app);
    ASSERT_TRUE(app.game) << "still playing";
    EXPECT_EQ(fake.updates.size(), 1u) << "the game goes on under every screen over it";
    // Once the session reports Failed, the next frame moves to Error with the session's text,
    // drops the game and restores the attract game. Back then goes to Online for an online game
    // and to Menu otherwise.
    fake.sessionState = SessionState::Failed;
    fake.errorText = "The server stopped answering.";
    step(app);
    EXPECT_EQ(app.screen, App::Screen::Error) << static_cast<int>(r.screen);
    EXPECT_EQ(app.errorTitle, "CONNECTION LOST");
    EXPECT_EQ(app.errorText, "The server stopped answering.");
    EXPECT_EQ(app.errorOnline, r.online);
    EXPECT_FALSE(app.game);
    EXPECT_FALSE(app.onlineGame);
    EXPECT_TRUE(app.attract) << "the menu has its attract game again";
    app.perform(App::Action::Back);
    EXPECT_EQ(app.screen, r.online ? App::Screen::Online : App::Screen::Menu);
  }
}

TEST_F(AppFrame, TheAttractGameIsReplacedOnceItsWorldReachesLevelThree) {
  App app(quietOptions(), settings);
  ASSERT_TRUE(app.attract);
  // At level 2 the same attract session is kept. The frame copies its levelSerial and sizes
  // visited to its map's room count.
  app.attract->world.loadLevel(2);
  const LocalSession* second = app.attract.get();
  step(app);
  EXPECT_EQ(app.attract.get(), second) << "level 2 is still shown";
  EXPECT_EQ(app.levelSerial, app.attract->levelSerial());
  EXPECT_EQ(app.visited.size(), app.attract->map().rooms.size());

  // Level 3 replaces it with a new session on level 1 with a different seed and an immortal
  // player. Its serial is 0 because it has not stepped.
  app.attract->world.loadLevel(3);
  const u32 oldSeed = app.attract->world.config.seed;
  step(app);
  ASSERT_TRUE(app.attract);
  EXPECT_EQ(app.attract->level(), 1);
  EXPECT_NE(app.attract->world.config.seed, oldSeed);
  EXPECT_EQ(app.attract->world.player(app.attract->ownId)->immortal, 1);
  EXPECT_EQ(app.levelSerial, 0u) << "the fresh attract game has not stepped yet";
}

TEST_F(AppFrame, TheLastFrameOfAFramesRunIsSavedItsActionRunsAndTheRunEnds) {
  const std::string shot = picturePath("app_frames5.png");
  std::filesystem::remove(shot);
  Options o;
  o.frames = 5;
  o.screenshot = shot;
  App app(o, settings);
  int frames = 0;
  // The loop mirrors the main loop: it stops when nextFrame fails or the App sets quit. The tap is
  // queued before the fifth nextFrame so that frame reads it.
  for (;;) {
    if (frames == 4) tap(sys::Key::Return);  // read by the fifth frame
    if (!sys::nextFrame() || app.quit) break;
    app.frame();
    ++frames;
    // The screenshot must not exist until the frame count reaches o.frames, and quit must stay
    // false until then.
    if (frames < 5) {
      EXPECT_FALSE(app.quit);
      EXPECT_FALSE(std::filesystem::exists(shot)) << "only the last frame is saved";
    }
  }
  EXPECT_EQ(frames, 5);
  EXPECT_EQ(app.frameCount, 5);
  EXPECT_TRUE(app.quit);
  // Return in the fifth frame activates the menu's focused item, which the check expects to start
  // a game before the run ends.
  EXPECT_EQ(app.screen, App::Screen::Game) << "the fifth frame's action ran";
  const Picture pic = readPng(shot);
  EXPECT_EQ(pic.w, 800);
  EXPECT_EQ(pic.h, 480);
}

TEST_F(AppFrame, MuteFlipsWithMButNotWhileATextFieldHasTheTypingFocus) {
  App app(quietOptions(), settings);
  tap(sys::Key::M);
  step(app);
  EXPECT_TRUE(app.options.mute);
  EXPECT_TRUE(app.audio.muted);
  // A textFocus of 0 means a text field has typing focus, so M is typed rather than muting; -1
  // clears the focus.
  app.ui.textFocus = 0;
  tap(sys::Key::M);
  step(app);
  EXPECT_TRUE(app.audio.muted);
  app.ui.textFocus = -1;
  tap(sys::Key::M);
  step(app);
  EXPECT_FALSE(app.options.mute);
  EXPECT_FALSE(app.audio.muted);
}

TEST_F(AppFrame, KeysAndMouseMoveAimAndCycleWeapons) {
  App app(playOptions(), settings);
  FakeSession& fake = fakeGame(app);
  // Mask bits 0, 2 and 5 are carried and 5 is held. So a forward step wraps to 0 and a back step
  // gives 2. The first two rows show that two taps in one frame still step by only one slot.
  fake.snap.self.weaponMask = 0b100101;
  fake.snap.self.weapon = 5;
  step(app);  // the camera settles on the player
  const Vec2 target = fake.snap.self.move.pos + Vec2{90, 120};

  struct Row {
    const char* name;
    sys::Key press[2];
    float wheel;
    int slot;
  };
  const Row rows[] = {
      {"R steps forward and wraps", {sys::Key::R, sys::Key::R}, 0, 0},
      {"Q steps back", {sys::Key::Q, sys::Key::Q}, 0, 2},
      {"Q beats R", {sys::Key::R, sys::Key::Q}, 0, 2},
      {"wheel down steps forward", {}, -1, 0},
      {"wheel up steps back", {}, 1, 2},
  };
  for (const Row& r : rows) {
    fake.updates.clear();
    // The camera leads the aim, so the target's window point moves.
    const gfx::Camera cam = app.renderer.camera;
    const Vec2 screenPoint = (target - cam.focus) * cam.zoom + cam.anchor;
    key(sys::Key::W, true);
    key(sys::Key::D, true);
    motion(screenPoint.x, screenPoint.y);
    // Rows without keys leave press value-initialised to Key(0), which is skipped.
    for (sys::Key k : r.press)
      if (k != sys::Key(0)) tap(k);
    if (r.wheel != 0) wheel(r.wheel);
    step(app);
    ASSERT_EQ(fake.updates.size(), 1u);
    const InputSample& in = fake.updates[0].sample;
    EXPECT_EQ(in.weaponSlot, r.slot) << r.name;
    EXPECT_EQ(in.moveX, 1.0f);
    // W and D are held in every row, so moveY is -1 and moveX is 1. The offset (90, 120) gives aim
    // atan2(120, 90) and distance 150.
    EXPECT_EQ(in.moveY, -1.0f);
    EXPECT_NEAR(in.aim, std::atan2(120.0f, 90.0f), 0.01f);
    EXPECT_NEAR(in.aimDistance, 150.0f, 1.0f);
    releaseAll();
  }
  // With only bit 5 carried there is no other weapon, so R yields -1.
  fake.snap.self.weaponMask = 0b100000;
  fake.updates.clear();
  tap(sys::Key::R);
  step(app);
  EXPECT_EQ(fake.updates.at(0).sample.weaponSlot, -1) << "one weapon carried: nothing to change to";
}

TEST_F(AppFrame, TheDemoBotPlaysTheGameAndItsInputIsTheBotsDecision) {
  Options o = playOptions();
  o.play = false;
  o.demo = true;
  App app(o, settings);
  ASSERT_TRUE(app.game);
  auto& session = dynamic_cast<LocalSession&>(*app.game);
  const Vec2 start = session.view().self.move.pos;
  for (int i = 0; i < 90; ++i) {
    // The bot is copied so that thinking for the check does not advance app.demoBot. botInput then
    // decides from the real bot in the same state.
    Bot copy = app.demoBot;
    const PlayerInput decided = copy.think(session.map(), session.view());
    const InputSample in = app.botInput(app.demoBot, session);
    // The expected conversion is as follows. Move axes are /127 and cut to length 1. Aim is in
    // 65536ths of a turn, so 16384 is π/2. Fire is bit 0 of buttons, and slot 0xff becomes -1.
    const float length = std::hypot(decided.moveX / 127.0f, decided.moveY / 127.0f);
    EXPECT_NEAR(std::hypot(in.moveX, in.moveY), std::min(length, 1.0f), 1e-5f);
    EXPECT_NEAR(in.aim, decided.aim * 6.2831853f / 65536, 1e-5f);
    EXPECT_EQ(in.fire, decided.buttons & 1);
    EXPECT_EQ(in.weaponSlot, decided.weaponSlot == 0xff ? -1 : decided.weaponSlot);
    EXPECT_EQ(in.target, 0);
    // The delay gives each frame real time, so the bot's 90 frames can cover more than 10 units.
    SDL_Delay(16);
    step(app);
  }
  EXPECT_GT(length(session.view().self.move.pos - start), 10.0f) << "the bot walked";
  EXPECT_FALSE(app.cursorHidden) << "the demo leaves the cursor alone";
}

TEST_F(AppFrame, GoingToTheMenuEndsTheGameAndTheCursorShowsAgainWhenTheAppEnds) {
  {
    App app(playOptions(), settings);
    fakeGame(app);
    step(app);
    EXPECT_TRUE(app.cursorHidden);
    EXPECT_FALSE(SDL_CursorVisible());
    app.perform(App::Action::QuitToMenu);
    EXPECT_FALSE(app.game);
    EXPECT_TRUE(app.attract);
    EXPECT_EQ(app.screen, App::Screen::Menu);
    // The cursor is hidden again just before the App is destroyed, so the check after the scope
    // shows that destruction itself shows it.
    app.cursorHidden = true;
    sys::showCursor(false);
  }
  EXPECT_TRUE(SDL_CursorVisible());
}

TEST_F(AppFrame, ActionsMoveBetweenScreensAndStoreTheCleanedName) {
  ConfigHome saved;
  // With persist on and a ConfigHome of its own, leaving Settings writes the cleaned name to the
  // file read below.
  settings.persist = true;
  App app(playOptions(), settings);
  FakeSession& fake = fakeGame(app);

  app.screen = App::Screen::Pause;
  // Opening Settings resets focus from 2 to 0 and remembers Pause as the screen to return to.
  app.ui.focus = 2;
  app.perform(App::Action::Settings);
  EXPECT_EQ(app.screen, App::Screen::Settings);
  EXPECT_EQ(app.settingsReturn, App::Screen::Pause);
  EXPECT_EQ(app.ui.focus, 0);
  app.name = "  Zed\tthe Bold  ";
  app.perform(App::Action::Back);
  EXPECT_EQ(app.screen, App::Screen::Pause) << "Back returns to the screen that opened Settings";
  EXPECT_EQ(settings.name, zor::sanitizeName(app.name));
  EXPECT_NE(saved.read().find("name=" + settings.name + "\n"), std::string::npos);

  // Resume from Settings goes straight to the game, not back through Pause.
  app.perform(App::Action::Settings);
  app.perform(App::Action::Resume);
  EXPECT_EQ(app.screen, App::Screen::Game);
  EXPECT_FALSE(fake.pauses.back());

  // onlineGame is false here, so Disconnect ends on the menu rather than the online screen.
  app.perform(App::Action::Disconnect);
  EXPECT_EQ(app.screen, App::Screen::Menu) << "a game not joined through the website ends on the menu";
  EXPECT_FALSE(app.game);

  // Back on the menu still resets both the focus and the typing focus.
  app.ui.focus = 3;
  app.ui.textFocus = 1;
  app.perform(App::Action::Back);
  EXPECT_EQ(app.screen, App::Screen::Menu);
  EXPECT_EQ(app.ui.focus, 0);
  EXPECT_EQ(app.ui.textFocus, -1);

  app.perform(App::Action::Help);
  EXPECT_EQ(app.screen, App::Screen::Help);
  app.perform(App::Action::Back);
  EXPECT_EQ(app.screen, App::Screen::Menu);

  // StartAgain clears the pending state and the code, and focuses the edit field for a new entry.
  app.pending = "p";
  app.code = "123";
  app.perform(App::Action::StartAgain);
  EXPECT_TRUE(app.pending.empty() && app.code.empty());
  EXPECT_TRUE(app.ui.editFocused);

  EXPECT_FALSE(app.quit);
  app.perform(App::Action::Quit);
  EXPECT_TRUE(app.quit);
  settings.persist = false;
}

}  // namespace
}  // namespace zor::test
