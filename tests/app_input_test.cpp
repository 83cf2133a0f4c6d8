// The game screen's input through the platform layer's real event queue:
// keys, mouse (pinned where a position matters) and a virtual gamepad, read
// by App::gatherInput and App::quickBar in real frames over a FakeSession.
#include <gtest/gtest.h>

#include <cmath>

#include "hud/hud.h"
#include "tests/app_fixture.h"
#include "tests/virtual_pad.h"

namespace zor::test {
namespace {

// Tests for the game screen's input. Each test queues key, tap and mouse events or pins the mouse
// to a window point, runs a real frame over a FakeSession with step(), and checks the newest
// InputSample, action or HUD field. screenOf maps a world offset from the own player to a window
// point through the renderer's current camera. Because the camera moves with the player and the
// aim, it is called after a frame has settled the camera, just before the step it feeds.
// lastSample reads the newest recorded update, so at least one step must have run.
class Input : public AppTest {
 protected:
  // The screen point of a world offset from the own player, through the
  // camera the next frame's input will use.
  static Vec2 screenOf(const App& app, Vec2 offset) {
    const gfx::Camera& cam = app.renderer.camera;
    // World to window: subtract the camera focus, scale by zoom and add the anchor.
    return (app.game->view().self.move.pos + offset - cam.focus) * cam.zoom + cam.anchor;
  }
  static const InputSample& lastSample(const FakeSession& fake) { return fake.updates.back().sample; }
};

TEST_F(Input, CursorWalkingHeadsForTheCursorAndStops14UnitsShort) {
  settings.cursor_move = true;
  App app(playOptions(), settings);
  FakeSession& fake = fakeGame(app);
  step(app);
  struct Row {
    sys::Key key;
    float distance;
    Vec2 move;
  };
  // Walking is measured along the cursor at +x. W holds still up to 14 units and ramps to full
  // over the next 40, so 34 gives (34-14)/40 = 0.5. S backs away fully even at 10, D and A circle
  // as moveY ±1, and the Return row holds no key.
  const Row rows[] = {
      {sys::Key::W, 10, {0, 0}},       {sys::Key::W, 14, {0, 0}},  {sys::Key::W, 34, {0.5f, 0}},
      {sys::Key::W, 54, {1, 0}},       {sys::Key::W, 300, {1, 0}}, {sys::Key::S, 10, {-1, 0}},
      {sys::Key::D, 300, {0, 1}},      {sys::Key::A, 300, {0, -1}}, {sys::Key::Return, 300, {0, 0}},
  };
  for (const Row& r : rows) {
    sys::pinMouse(screenOf(app, {r.distance, 0}));
    if (r.key != sys::Key::Return) key(r.key, true);
    step(app);
    const InputSample& in = lastSample(fake);
    EXPECT_NEAR(in.moveX, r.move.x, 2e-3f) << static_cast<int>(r.key) << " " << r.distance;
    EXPECT_NEAR(in.moveY, r.move.y, 2e-3f) << static_cast<int>(r.key) << " " << r.distance;
    releaseAll();
  }
  key(sys::Key::W, true);
  key(sys::Key::D, true);
  sys::pinMouse(screenOf(app, {300, 0}));
  step(app);
  // W and D together would be longer than 1, so the sum is scaled back to unit length.
  EXPECT_NEAR(std::hypot(lastSample(fake).moveX, lastSample(fake).moveY), 1, 1e-5f) << "a diagonal is cut to 1";
  releaseAll();
}

TEST_F(Input, TheGamepadMovesAimsFiresAndCyclesAndTheMouseTakesOverAgain) {
  App app(playOptions(), settings);
  FakeSession& fake = fakeGame(app);
  fake.snap.self.weaponMask = 0b100101;
  fake.snap.self.weapon = 5;
  VirtualPad pad;
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  sys::pinMouse(screenOf(app, {100, 0}));
  step(app);
  ASSERT_TRUE(sys::padAvailable());
  ASSERT_FALSE(app.padAiming);

  // A full left stick adds 1 to the D key's 1; the App passes 2 and leaves limiting to the
  // session.
  pad.axis(SDL_GAMEPAD_AXIS_LEFTX, 32767);
  key(sys::Key::D, true);
  step(app);
  EXPECT_TRUE(app.padAiming) << "the left stick";
  EXPECT_NEAR(lastSample(fake).moveX, 2, 1e-3f) << "stick and key add up; the session limits them";
  EXPECT_TRUE(app.hud.padMode);
  pad.axis(SDL_GAMEPAD_AXIS_LEFTX, 0);
  releaseAll();

  // A full right stick downward aims at π/2 with the fixed stick distance of 300.
  pad.axis(SDL_GAMEPAD_AXIS_RIGHTY, 32767);
  step(app);
  EXPECT_NEAR(lastSample(fake).aim, 1.5707964f, 1e-3f);
  EXPECT_EQ(lastSample(fake).aimDistance, 300.0f);
  pad.axis(SDL_GAMEPAD_AXIS_RIGHTY, 5000);  // at rest: below 0.3
  step(app);
  EXPECT_NEAR(lastSample(fake).aim, 1.5707964f, 1e-3f) << "the last stick aim is kept";

  // 21000 of 32767 is about 0.64, enough to count as fire.
  ASSERT_TRUE(pad.trigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 21000));  // 0.64
  pad.button(SDL_GAMEPAD_BUTTON_SOUTH, true);
  pad.button(SDL_GAMEPAD_BUTTON_WEST, true);
  pad.button(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, true);
  step(app);
  EXPECT_EQ(lastSample(fake).fire, 1);
  EXPECT_EQ(lastSample(fake).dash, 1);
  EXPECT_EQ(lastSample(fake).ability, 1);
  EXPECT_EQ(lastSample(fake).weaponSlot, 0) << "the right shoulder steps forward";
  pad.button(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, false);
  pad.button(SDL_GAMEPAD_BUTTON_SOUTH, false);
  pad.button(SDL_GAMEPAD_BUTTON_WEST, false);
  ASSERT_TRUE(pad.trigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0));
  // Everything is let go for one frame so the next shoulder presses arrive as fresh presses.
  step(app);
  pad.button(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, true);
  pad.button(SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, true);
  step(app);
  EXPECT_EQ(lastSample(fake).weaponSlot, 2) << "the left shoulder wins";
  pad.button(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, false);
  pad.button(SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, false);
  step(app);
  pad.button(SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, true);
  tap(sys::Key::R);
  step(app);
  EXPECT_EQ(lastSample(fake).weaponSlot, 0) << "R beats the pad's step";
  pad.button(SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, false);

  // Real motion events are what hand aiming back to the mouse. The pin at (0, -100) then gives aim
  // -π/2 at distance 100.
  motion(300, 200);
  motion(310, 205);
  sys::pinMouse(screenOf(app, {0, -100}));
  step(app);
  EXPECT_FALSE(app.padAiming) << "the mouse moved";
  EXPECT_NEAR(lastSample(fake).aim, -1.5707964f, 1e-2f);
  EXPECT_NEAR(lastSample(fake).aimDistance, 100, 0.5f);
  pad.unplug();
  step(app);
}

TEST_F(Input, AimAssistBendsTowardAVisibleEnemyAndMarksIt) {
  settings.aim_assist = false;
  App app(playOptions(), settings);
  FakeSession& fake = fakeGame(app);
  const Vec2 own = fake.snap.self.move.pos;
  fake.addEnemy(EnemyKind::Gunner, own + Vec2{200, 12});
  // Flag 0x02 keeps the nearer Scout out of the targets, so only the Gunner is listed as enemy 1.
  fake.addEnemy(EnemyKind::Scout, own + Vec2{150, 0}).flags |= 0x02;  // warping in: no target
  sys::pinMouse(screenOf(app, {200, 0}));
  step(app);
  // The mouse is pinned again after the first frame has moved the camera, so the window point
  // still means 200 units ahead.
  sys::pinMouse(screenOf(app, {200, 0}));
  step(app);
  EXPECT_NEAR(lastSample(fake).aim, 0, 1e-3f) << "the setting is off";
  EXPECT_EQ(app.renderer.aimedEnemy, 1) << "the lock still marks the target";
  ASSERT_EQ(app.aimTargets.size(), 1u);
  app.settings.aim_assist = true;
  sys::pinMouse(screenOf(app, {200, 0}));
  step(app);
  // With assist on, the aim is bent only part of the way toward the Gunner's 12-unit offset: above
  // 0.01 but below atan2(12, 200), about 0.06.
  EXPECT_GT(lastSample(fake).aim, 0.01f) << "bent toward the Gunner";
  EXPECT_LT(lastSample(fake).aim, std::atan2(12.0f, 200.0f));
  // A dead own player clears the lock: aimedEnemy returns to 0xffff and the target list empties.
  fake.snap.self.alive = false;
  step(app);
  EXPECT_EQ(app.renderer.aimedEnemy, 0xffff);
  EXPECT_TRUE(app.aimTargets.empty());
}

// The powerup choice: o are three option skills, 0xff for an empty option.
void offer(FakeSession& fake, u8 a, u8 b, u8 c) {
  fake.snap.self.offer[0] = {a, 1, 1};
  fake.snap.self.offer[1] = {b, 2, 1};
  fake.snap.self.offer[2] = {c, 0, 1};
}

TEST_F(Input, TheQuickBarChoosesDefersAndUsesSlots) {
  App app(playOptions(), settings);
  FakeSession& fake = fakeGame(app);
  step(app);

  // With option 1 empty, Digit2 is neither a choice nor a slot use while the offer is shown.
  offer(fake, 1, kNoSkill, kNoSkill);
  tap(sys::Key::Digit2);
  step(app);
  EXPECT_TRUE(fake.actions.empty()) << "2 with option 1 empty: no choice and no slot";

  offer(fake, 1, 5, kNoSkill);
  tap(sys::Key::Digit2);
  step(app);
  ASSERT_EQ(fake.actions.size(), 1u);
  EXPECT_EQ(fake.actions[0].kind, ActionKind::LearnSkill);
  EXPECT_EQ(fake.actions[0].arg, 1);
  fake.actions.clear();

  // A click on the first card.
  const Vec2 card{quickBarTile(0, false).x, 0};  // only its x matters below
  (void)card;
  // The point lies 10·s in from the left edge of the left card and 50·s below 0.3 of the screen
  // height. The cards are two 250·s wide with a 22·s gap, centred.
  const float s = uiScale();
  sys::pinMouse({(sys::screenWidth() - (2 * 250 * s + 22 * s)) / 2 + 10 * s, 0.3f * sys::screenHeight() + 50 * s});
  mouseButton(SDL_BUTTON_LEFT, true, 0, 0);
  mouseButton(SDL_BUTTON_LEFT, false, 0, 0);
  step(app);
  ASSERT_EQ(fake.actions.size(), 1u);
  EXPECT_EQ(fake.actions[0].arg, 0);
  fake.actions.clear();

  // Escape puts the choice off and is used up: no pause.
  app.audio.clock += 1;
  tap(sys::Key::Escape);
  step(app);
  EXPECT_TRUE(app.hud.offerDeferred);
  EXPECT_EQ(app.screen, App::Screen::Game);
  EXPECT_FALSE(app.back);
  EXPECT_TRUE(fake.actions.empty());

  // Put off, the keys use the bar; the tile flashes.
  tap(sys::Key::Digit4);
  step(app);
  ASSERT_EQ(fake.actions.size(), 1u);
  EXPECT_EQ(fake.actions[0].kind, ActionKind::UseSlot);
  EXPECT_EQ(fake.actions[0].arg, 3);
  // The flashed tile index is the slot plus one: Digit4 uses slot 3 and flashes tile 4.
  EXPECT_EQ(app.hud.tileFlash[4], 1.0f);
  fake.actions.clear();

  // A click on the waiting button brings the cards back.
  sys::pinMouse(quickBarTile(6, false));
  mouseButton(SDL_BUTTON_LEFT, true, 0, 0);
  mouseButton(SDL_BUTTON_LEFT, false, 0, 0);
  step(app);
  EXPECT_FALSE(app.hud.offerDeferred);
  EXPECT_TRUE(heard(app.audio, Sfx::SkillOffer));
  EXPECT_TRUE(fake.actions.empty());

  tap(sys::Key::P);
  step(app);
  EXPECT_TRUE(app.hud.offerDeferred) << "P puts it off";
  tap(sys::Key::P);
  step(app);
  EXPECT_FALSE(app.hud.offerDeferred) << "and brings it back";

  // Without an offer the deferral is dropped. Of Digit1 and Digit5 in one frame, the later tap
  // picks slot 4, flashing tile 5.
  offer(fake, kNoSkill, kNoSkill, kNoSkill);
  app.hud.offerDeferred = true;
  tap(sys::Key::Digit1);
  tap(sys::Key::Digit5);
  step(app);
  EXPECT_FALSE(app.hud.offerDeferred) << "no offer: nothing is put off";
  ASSERT_EQ(fake.actions.size(), 1u);
  EXPECT_EQ(fake.actions[0].arg, 4) << "the later key wins";
  EXPECT_EQ(app.hud.tileFlash[5], 1.0f);
  fake.actions.clear();

  VirtualPad pad;
  ASSERT_TRUE(pad.ok());
  step(app);
  // East and Digit2 are pressed too, yet the d-pad's left still decides the slot.
  pad.button(SDL_GAMEPAD_BUTTON_EAST, true);
  pad.button(SDL_GAMEPAD_BUTTON_DPAD_LEFT, true);
  tap(sys::Key::Digit2);
  step(app);
  ASSERT_EQ(fake.actions.size(), 1u);
  EXPECT_EQ(fake.actions[0].arg, 4) << "the d-pad's left wins over every other";
  pad.unplug();
  step(app);
}

TEST_F(Input, HoveringAPartyFrameChoosesTheBeamTargetOrSaysWhyNot) {
  App app(playOptions(), settings);
  FakeSession& fake = fakeGame(app);
  fake.local = false;
  fake.snap.players[0].playerClass = fake.snap.self.playerClass = 2;  // HEALER
  const Vec2 own = fake.snap.self.move.pos;
  // An ally behind a wall, within reach: the first point round the player
  // that the own one cannot see.
  Vec2 hidden = own;
  // 64 directions, 0.0982 rad apart (about a full turn), are scanned at radii 80 to 440 in steps
  // of 20. The first point where raycast reports a hit is taken as hidden behind a wall.
  for (int a = 0; a < 64 && hidden == own; ++a) {
    for (float r = 80; r < 460 && hidden == own; r += 20) {
      const Vec2 p = own + Vec2{std::cos(a * 0.0982f), std::sin(a * 0.0982f)} * r;
      if (fake.mapData.raycast(own, p, nullptr, false)) hidden = p;
    }
  }
  ASSERT_NE(hidden, own) << "a wall close by";
  SnapPlayer& ally = fake.addPlayer(hidden, 0, PlayerClass::Tank);
  const u16 allyId = ally.id;
  step(app);
  // The one ally gives one party frame, and its centre is where the mouse is pinned for every row.
  const std::vector<PartyFrame> frames = partyFrames(fake, uiScale());
  ASSERT_EQ(frames.size(), 1u);
  const gfx::RectF r = frames[0].rect;
  sys::pinMouse({r.x + r.w / 2, r.y + r.h / 2});

  struct Row {
    const char* name;
    Vec2 at;
    bool alive;
    const char* note;
    u16 target;
  };
  const Row rows[] = {
      {"behind a wall", hidden, true, "OUT OF SIGHT", 0},
      {"in sight", own + Vec2{60, 0}, true, nullptr, allyId},
      {"dead", own + Vec2{60, 0}, false, nullptr, 0},
  };
  for (const Row& row : rows) {
    fake.snap.players[1].pos = row.at;
    fake.snap.players[1].flags = row.alive ? PlayerFlag::Alive : 0;
    step(app);
    SCOPED_TRACE(row.name);
    // The sample's target is the hovered ally in every row. Only targetAlly and aimedPlayer drop
    // to 0 when the ally is hidden or dead.
    EXPECT_EQ(lastSample(fake).target, allyId) << "the hovered id is sent whatever the note";
    EXPECT_EQ(app.hud.hoverAlly, allyId);
    EXPECT_EQ(app.hud.hoverColor, gfx::roleColor(2));
    EXPECT_STREQ(app.hud.hoverNote ? app.hud.hoverNote : "", row.note ? row.note : "");
    EXPECT_EQ(app.hud.targetAlly, row.target);
    EXPECT_EQ(app.renderer.aimedPlayer, row.target);
    EXPECT_FALSE(app.cursorHidden) << "the cursor shows over a frame";
  }

  fake.snap.players[1].flags = PlayerFlag::Alive;
  // 600 units is out of reach, so the note becomes TOO FAR.
  fake.snap.players[1].pos = own + Vec2{600, 0};
  step(app);
  EXPECT_STREQ(app.hud.hoverNote, "TOO FAR");

  // A DPS class does not read party frames, so hover, the sample target and aimedPlayer all clear.
  fake.snap.players[0].playerClass = fake.snap.self.playerClass = 0;  // DPS: frames are not read
  step(app);
  EXPECT_EQ(app.hud.hoverAlly, 0);
  EXPECT_EQ(lastSample(fake).target, 0);
  EXPECT_EQ(app.renderer.aimedPlayer, 0);
}

TEST_F(Input, TheSupportClassesPickTheAllyTheyAimAt) {
  App app(playOptions(), settings);
  FakeSession& fake = fakeGame(app);
  fake.snap.players[0].playerClass = fake.snap.self.playerClass = 1;  // TANK
  const Vec2 own = fake.snap.self.move.pos;
  // Players 2 and 3 are both alive and near the aim. Player 4 lies straight ahead but has no alive
  // flag, so it is never picked.
  fake.addPlayer(own + Vec2{100, 40}).hp = 255;   // 2: 0.38 rad off the aim
  fake.addPlayer(own + Vec2{100, -30}).hp = 40;   // 3: hurt, 0.29 rad off
  fake.addPlayer(own + Vec2{100, 0}).flags = 0;   // 4: dead, straight ahead
  // A first frame with the mouse in a corner settles the camera before the real aim is pinned.
  sys::pinMouse({1, 1});
  step(app);
  sys::pinMouse(screenOf(app, {200, 0}));
  step(app);
  EXPECT_EQ(app.renderer.aimedPlayer, 3) << "the hurt one wins";
  EXPECT_EQ(lastSample(fake).target, 0) << "no frame hovered";

  fake.snap.players[0].playerClass = fake.snap.self.playerClass = 2;  // HEALER
  // Player 2 already beams 3, so the healer picks 2; once the own beam holds 3, it keeps 3.
  fake.snap.players[1].beamTarget = 3;  // 2 already beams 3
  step(app);
  EXPECT_EQ(app.renderer.aimedPlayer, 2);
  fake.snap.players[0].beamTarget = 3;  // the own beam holds its target
  step(app);
  EXPECT_EQ(app.renderer.aimedPlayer, 3);
}

}  // namespace
}  // namespace zor::test
