// Session stepping with real local sessions (and a FakeSession where a
// session must be connecting or its view set by hand): the level change and
// its order against the step's events, the once-only notices, the camera's
// look-ahead and the outlet's charging bursts.
#include <gtest/gtest.h>

#include <cmath>

#include "core/tables.h"
#include "render/theme.h"
#include "tests/app_fixture.h"

namespace zor::test {
namespace {

class Stepping : public AppTest {
 protected:
  // dynamic_cast on a reference throws when app.game is not a LocalSession, so these helpers only
  // suit tests that run a real local game.
  static LocalSession& local(App& app) { return dynamic_cast<LocalSession&>(*app.game); }
  static Player& own(App& app) { return *local(app).world.player(local(app).ownId); }
  void stepOnce(App& app) { app.stepSession(*app.game, kDt, app.blankInput(*app.game), true); }
};

// The fake's level serial 1 differs from the app's 0, so a session that counted would set up a
// level. Here the session is updated once, but its event stays queued and nothing in the camera,
// particles, serial or HUD changes.
TEST_F(Stepping, ASessionNotPlayingIsUpdatedButShowsNothing) {
  for (SessionState state : {SessionState::Connecting, SessionState::Failed}) {
    App app(playOptions(), settings);
    FakeSession& fake = fakeGame(app);
    fake.sessionState = state;
    fake.snap.levelSerial = 1;
    fake.events = {Event{EventKind::Explosion, fake.snap.self.move.pos, 80, 0, 0}};
    app.renderer.camera.focus = {12, 34};
    app.levelSerial = 0;
    app.stepSession(fake, 0.016f, app.blankInput(fake), true);
    EXPECT_EQ(fake.updates.size(), 1u);
    EXPECT_EQ(fake.events.size(), 1u) << "the events stay queued";
    EXPECT_TRUE(app.fx.particles.empty());
    EXPECT_EQ(app.renderer.camera.focus, (Vec2{12, 34})) << "the camera stays";
    EXPECT_EQ(app.levelSerial, 0u);
    EXPECT_EQ(app.hud.duration, 0.0f);
  }
}

// The starting HUD scores, toast, open trade and audio clock give the level change something
// visible to clear or replace.
TEST_F(Stepping, TheFirstStepOfALevelSetsItUpBeforeItsEvents) {
  App app(playOptions(), settings);
  app.hud.levelStartScores = {{9, 99}};
  app.hud.toast("old", 0xffffffff, 5);
  app.gear.tradeOpen = true;
  app.audio.clock += 1;
  stepOnce(app);
  LocalSession& session = local(app);
  EXPECT_EQ(app.levelSerial, session.levelSerial());
  EXPECT_EQ(app.visited.size(), session.map().rooms.size());
  EXPECT_EQ(app.hud.title, "LEVEL 1");
  EXPECT_EQ(app.hud.subtitle, std::string(themeForLevel(1)->title) + " - fight your way to the boss");
  EXPECT_TRUE(heard(app.audio, Sfx::LevelStart));
  EXPECT_NEAR(plainVolume(app.audio, Sfx::LevelStart), 0.8f, 1e-4f);
  ASSERT_EQ(app.hud.levelStartScores.size(), 1u) << "emptied by the level change, refilled from the roster";
  EXPECT_EQ(app.hud.levelStartScores[0].first, session.ownId);
  EXPECT_TRUE(app.hud.toasts.empty());
  EXPECT_FALSE(app.gear.tradeOpen);
  EXPECT_EQ(app.audio.music, MusicTrack::Level);
  EXPECT_EQ(app.audio.levelMusic, static_cast<int>(themeForLevel(1)->id));

  // The next level: a boss that wakes on its first step speaks after it.
  session.world.loadLevel(2);
  // The boss event is queued before the step that also sees level 2. Because the level is set up
  // before events play out, the boss title replaces the level title rather than the reverse.
  session.world.emit(EventKind::BossAwoke, own(app).move.pos, 0, 1, 0);
  stepOnce(app);
  EXPECT_EQ(app.levelSerial, session.levelSerial());
  EXPECT_EQ(app.hud.title, "HIVE MOTHER") << "the boss's announcement replaced the level's";
  EXPECT_EQ(app.visited.size(), session.map().rooms.size());
}

TEST_F(Stepping, TheAttractGameChangesNoHudListsAndLearnsItsOffersItself) {
  App app(quietOptions(), settings);
  app.hud.levelStartScores = {{9, 99}};
  app.hud.toast("kept", 0xffffffff, 5);
  Player& bot = *app.attract->world.player(app.attract->ownId);
  app.attract->world.offerSkills(bot, 2);
  ASSERT_LT(bot.offer[0].skill, kSkills);
  // false is passed for the attract game. The level serial is still tracked, but the HUD lists
  // stay as they were and no title appears.
  app.stepSession(*app.attract, kDt, app.blankInput(*app.attract), false);
  EXPECT_EQ(app.levelSerial, app.attract->levelSerial());
  EXPECT_EQ(app.hud.levelStartScores.size(), 1u);
  EXPECT_EQ(app.hud.levelStartScores[0].first, 9);
  EXPECT_EQ(app.hud.toasts.size(), 1u);
  EXPECT_EQ(app.hud.duration, 0.0f) << "no level announcement";
  int learned = 0;
  for (const Skill& k : bot.skills) learned += k.level;
  EXPECT_EQ(learned, 1) << "the first option was learned";
  // A skill index at or above kSkills means the offer is gone, because the bot took its first
  // option during the step.
  EXPECT_GE(bot.offer[0].skill, kSkills);
  EXPECT_EQ(app.renderer.aimedEnemy, 0xffff);
}

// The answer is reliable: once a frame, a slow link would pile them up
// behind a lost one.
TEST_F(Stepping, TheDemoAnswersAnOfferOnceAndAgainOnlyWhileItStaysOpen) {
  Options demo = playOptions();
  demo.demo = true;
  App app(demo, settings);
  FakeSession& fake = fakeGame(app);
  fake.snap.self.offer[0] = {3, 1, 1};
  auto run = [&](float seconds) {
    for (float t = 0; t < seconds; t += kDt) app.stepSession(fake, kDt, app.blankInput(fake), true);
  };
  // 1.2 seconds of steps answer at 0, 0.5 and 1.0 seconds, giving three actions.
  run(1.2f);
  EXPECT_EQ(fake.actions.size(), 3u) << "at once, then every half second while the offer stays";
  for (const auto& a : fake.actions) EXPECT_EQ(a.kind, ActionKind::LearnSkill);

  // Closing the offer for a moment and opening a new one restarts the timer, so the next step
  // answers at once.
  fake.snap.self.offer[0].skill = kNoSkill;
  run(0.1f);
  fake.snap.self.offer[0].skill = 4;
  fake.actions.clear();
  run(kDt);
  EXPECT_EQ(fake.actions.size(), 1u) << "a new offer is answered at once";
}

TEST_F(Stepping, TheDrainIsAnnouncedOncePerDrain) {
  App app(playOptions(), settings);
  stepOnce(app);
  const auto announced = [&] { return app.hud.duration > 0 && app.hud.title == "ENERGY DRAINED"; };
  // The announcement follows the lock's start, not its length. It appears within two steps, does
  // not return during the same drain, and returns after the lock falls to 0 and rises again.
  own(app).drainLock = 3;
  stepOnce(app);
  stepOnce(app);
  EXPECT_TRUE(announced());
  EXPECT_EQ(app.hud.subtitle, "You cannot heal or shield until it wears off");
  app.hud.duration = 0;
  for (int i = 0; i < 30; ++i) stepOnce(app);
  EXPECT_FALSE(announced()) << "half a second into the same drain";
  own(app).drainLock = 0;
  stepOnce(app);
  stepOnce(app);
  own(app).drainLock = 2;
  stepOnce(app);
  stepOnce(app);
  EXPECT_TRUE(announced()) << "a second drain";
}

TEST_F(Stepping, TheDarkRoomToastComesOncePerLevel) {
  App app(playOptions(), settings);
  stepOnce(app);
  LocalSession& session = local(app);
  const auto centre = [&](int i) {
    const Room& r = session.world.map.rooms[i];
    return Vec2{(r.x + r.w * 0.5f) * kTile, (r.y + r.h * 0.5f) * kTile};
  };
  const auto lightsOut = [&] {
    int n = 0;
    for (const Toast& t : app.hud.toasts) n += t.text == "LIGHTS OUT - your headlamp only shows where you are facing";
    return n;
  };
  // Two dark rooms are visited in turn, and immortal keeps the walk from ending in death. The
  // toast appears for the first room only and darkToastShown records that.
  session.world.map.rooms[1].dark = true;
  session.world.map.rooms[2].dark = true;
  own(app).immortal = 1;
  for (int room : {1, 2}) {
    own(app).move.pos = centre(room);
    stepOnce(app);
    stepOnce(app);
    EXPECT_EQ(app.visited[room], 1);
  }
  EXPECT_EQ(lightsOut(), 1);
  EXPECT_TRUE(app.darkToastShown);
}

TEST_F(Stepping, TheLookAheadLeadsToTheMouseUpTo500AndHoldsWhileTheBagIsOpen) {
  App app(playOptions(), settings);
  // Two steps first, so the camera has a focus, zoom and anchor to map the mouse through.
  step(app);
  step(app);
  // The mouse 900 units right of the player, through the camera of the last frame.
  const auto pinAt = [&](Vec2 offset) {
    const gfx::Camera& cam = app.renderer.camera;
    // Turns a world offset from the player into screen coordinates with the previous frame's
    // camera: (world - focus) * zoom + anchor.
    sys::pinMouse((app.game->view().self.move.pos + offset - cam.focus) * cam.zoom + cam.anchor);
  };
  pinAt({900, 0});
  step(app);
  // 900 units to the right clamps to 500 on x, with y left at 0.
  EXPECT_NEAR(app.lookAhead.x, 500, 0.05f);
  EXPECT_NEAR(app.lookAhead.y, 0, 0.05f);

  app.gear.bagOpen = true;
  pinAt({0, -200});
  step(app);
  step(app);
  EXPECT_NEAR(app.lookAhead.x, 500, 0.05f) << "held while the bag is open";

  app.gear.bagOpen = false;
  // After the bag closes, one step lets the camera move before the mouse is pinned again against
  // the new camera. The 200 units up are then within reach and are followed exactly.
  step(app);
  pinAt({0, -200});
  step(app);
  EXPECT_NEAR(app.lookAhead.x, 0, 0.05f) << "resumed";
  EXPECT_NEAR(app.lookAhead.y, -200, 0.05f);
  // Puts the mouse back at a fixed spot so later tests do not start with this one's pin.
  sys::pinMouse({400, 240});
}

TEST_F(Stepping, OutletsChargeInBurstsEvery014SecondsUntilTheShieldIsFull) {
  App app(playOptions(), settings);
  FakeSession& fake = fakeGame(app);
  const Vec2 at = fake.snap.self.move.pos;
  // The outlets at 30, 30 and 61 units are all in reach, and together they make one burst with one
  // particle each.
  fake.mapData.outlets = {{at + Vec2{30, 0}, 0}, {at - Vec2{30, 0}, 0}, {at + Vec2{61, 0}, 0}};
  fake.snap.self.maxShield = 50;
  fake.snap.self.shield = 10;
  app.chargeTimer = 0;
  int bursts = 0;
  std::vector<int> when;
  // Steps of 1/16 s: a burst, then 0.14 s is 0.0775, 0.015, -0.0475: every third step.
  for (int i = 0; i < 24; ++i) {
    app.audio.clock += 0.0625;
    app.fx.clear();
    app.stepSession(fake, 0.0625f, app.blankInput(fake), true);
    EXPECT_EQ(app.fx.particles.size(), heard(app.audio, Sfx::Charge) ? 3u : 0u) << "one burst for three outlets";
    if (heard(app.audio, Sfx::Charge)) {
      ++bursts;
      when.push_back(i);
      // The charge pitch rises with the shield: 0.8 + 0.6 * 10 / 50 = 0.92.
      EXPECT_NEAR(lastVoice(app.audio, Sfx::Charge).step, 0.8f + 0.6f * 10 / 50, 1e-5f);
    }
  }
  // Over 24 steps, bursts fall on steps 0, 3, 6 and so on up to 21, which makes eight.
  EXPECT_EQ(bursts, 8);
  EXPECT_EQ(when.front(), 0);
  EXPECT_EQ(when[1], 3);
  // A shield within 0.01 of full stops the charging. An outlet 62 units away is beyond the 61 that
  // worked above.
  fake.snap.self.shield = 50 - 0.009f;
  app.audio.clock += 1;
  for (int i = 0; i < 6; ++i) app.stepSession(fake, 0.0625f, app.blankInput(fake), true);
  EXPECT_FALSE(heard(app.audio, Sfx::Charge)) << "within 0.01 of full";
  fake.snap.self.shield = 10;
  fake.mapData.outlets = {{at + Vec2{62, 0}, 0}};
  for (int i = 0; i < 6; ++i) app.stepSession(fake, 0.0625f, app.blankInput(fake), true);
  EXPECT_FALSE(heard(app.audio, Sfx::Charge)) << "62 units is out of reach";
}

}  // namespace
}  // namespace zor::test
