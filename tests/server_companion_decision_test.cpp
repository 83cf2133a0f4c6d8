/*
 * Checks single decisions of Companion::think: each test builds a small map (an open hall or two
 * rooms) and a View snapshot, calls think once or tick by tick, and inspects both the returned
 * PlayerInput and the companion's public fields such as targetId, candidateTime, plannedMove,
 * route and unstickTicks. The seed passed to Companion makes its random traits (reaction,
 * switchDelay) repeat from run to run, so bounds are written relative to c.reaction rather than as
 * fixed numbers. Tick counts convert seconds at 60 ticks per second.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "server/companion.h"
#include "tests/companion_fixture.h"

namespace zor {
namespace {

using test::View;

constexpr u16 kSelf = 1;
constexpr u16 kLeader = 2;

// Angle in radians from the +x axis, the same convention as the decoded wire aim it is compared
// with.
f32 angleTo(Vec2 from, Vec2 to) { return std::atan2(to.y - from.y, to.x - from.x); }

TEST(Decision, ADeadBotSendsNothingAndForgetsItsPlans) {
  const Map m = test::openHall(20, 10);
  Companion c(4);
  View v(kSelf, {200, 200});
  v.enemy(10, {300, 200});
  // Thirty live ticks let the bot pick a target and form plans, so the later reset has state to
  // clear.
  for (int i = 0; i < 30; ++i) c.think(m, v.s);
  v.s.self.alive = false;
  // A value that is neither the reset value nor zero, so the check below proves that death sets it
  // to -1.
  c.dashDelay = 0.2f;
  const PlayerInput in = c.think(m, v.s);
  EXPECT_EQ(in.moveX, 0);
  EXPECT_EQ(in.moveY, 0);
  EXPECT_EQ(in.aim, 0);
  EXPECT_EQ(in.buttons, 0);
  EXPECT_EQ(in.weaponSlot, kNoWeaponSlot);
  EXPECT_EQ(in.seq, 0u);
  EXPECT_EQ(c.targetId, -1);
  EXPECT_EQ(c.dashDelay, -1);
  EXPECT_EQ(c.steer, (Vec2{}));
}

TEST(Decision, ANewTargetMustStayBestForTheSwitchDelay) {
  const Map m = test::openHall(30, 12);
  Companion c(5);
  View v(kSelf, {200, 240});
  v.enemy(10, {500, 240});
  int ticks = 0;
  // Counts ticks until enemy 10 is adopted; every earlier tick must still have no target and a
  // candidate time below the delay.
  for (;;) {
    c.think(m, v.s);
    ++ticks;
    if (c.targetId == 10) break;
    ASSERT_EQ(c.targetId, -1);
    ASSERT_LT(c.candidateTime, c.switchDelay);
  }
  EXPECT_GE(c.candidateTime, c.switchDelay);
  EXPECT_GE(c.switchDelay, 0.8f * c.reaction);
  EXPECT_LE(c.switchDelay, 1.35f * c.reaction);
  // With reaction 0.25 s the delay is at least 0.2 s, which is 12 ticks; the tick that first sees
  // the candidate adds one, giving 13.
  EXPECT_GE(ticks, 1 + static_cast<int>(0.8f * c.reaction * 60));

  // A nearer enemy is the better candidate, but the bot keeps shooting the
  // old one until the new one has stayed best long enough.
  v.enemy(11, {300, 240});
  c.think(m, v.s);
  EXPECT_EQ(c.candidateId, 11);
  EXPECT_EQ(c.targetId, 10);
  // Taken once, so every tick of the loop is checked against the same bound.
  const f32 delay = c.switchDelay;
  while (c.targetId == 10) {
    ASSERT_LT(c.candidateTime, delay);
    c.think(m, v.s);
  }
  EXPECT_EQ(c.targetId, 11);

  v.s.enemies.clear();
  c.think(m, v.s);
  // With no enemy left there is no candidate to wait on, so the target goes on this same tick.
  EXPECT_EQ(c.targetId, -1) << "no candidate: dropped at once";
}

TEST(Decision, AnEnemyHealerIsWorthAlmostAHundredSeventyUnits) {
  struct Case {
    f32 fartherBy;
    bool healerChosen;
  };
  // A healer 165 farther away still wins and one 175 farther away loses, so the healer bonus lies
  // between 165 and 175 units; each case starts from a fresh companion.
  for (const Case k : {Case{150, true}, Case{165, true}, Case{175, false}}) {
    const Map m = test::openHall(30, 14);
    Companion c(6);
    View v(kSelf, {200, 240});
    const Vec2 scout{400, 240}, healer{400 + k.fartherBy, 240};
    // The leader stands as far from both, so only the distance to the bot
    // and the bonus tell them apart.
    const Vec2 leader{(scout.x + healer.x) / 2, 440};
    v.player(kLeader, leader);
    test::follow(c, kLeader, leader);
    v.enemy(10, scout);
    v.enemy(11, healer, EnemyKind::Healer);
    c.think(m, v.s);
    EXPECT_EQ(c.candidateId, k.healerChosen ? 11 : 10) << k.fartherBy;
  }
}

TEST(Decision, FleesABlastOnlyWhenItCanStillGetOut) {
  struct Case {
    HazardKind kind;
    PlayerClass cls;
    f32 fromCentre;
    f32 fuse;
    bool flees;
  };
  // The depths in the comments are 116 minus fromCentre, so a blast of radius 100 reaches 116 from
  // its centre; at 117 the bot is untouched.
  const Case cases[] = {
      {HazardKind::Bomb, PlayerClass::Dps, 36, 0.05f, false},  // 80 deep: too late
      {HazardKind::Bomb, PlayerClass::Dps, 96, 0.05f, true},   // 20 deep
      {HazardKind::Bomb, PlayerClass::Dps, 36, 0.3f, true},    // time enough for 80
      {HazardKind::Bomb, PlayerClass::Dps, 117, 0.05f, false}, // outside its reach
      {HazardKind::DrainPulse, PlayerClass::Dps, 96, 0.05f, false},
      {HazardKind::DrainPulse, PlayerClass::Tank, 96, 0.05f, true},
      {HazardKind::Grenade, PlayerClass::Healer, 96, 0.05f, true},
  };
  const Map m = test::openHall(30, 14);
  for (const Case& k : cases) {
    Companion c(8);
    c.facing = {0, 1};  // the formation point lies nowhere near the way out
    const Vec2 me{400, 240};
    View v(kSelf, me, k.cls);
    SnapHazard h;
    h.kind = static_cast<u8>(k.kind);
    // The hazard sits straight left of the bot, so fleeing shows as a planned move that points
    // almost exactly along +x.
    h.pos = {me.x - k.fromCentre, me.y};
    h.radius = 100;
    h.fuse = k.fuse;
    v.s.hazards.push_back(h);
    c.think(m, v.s);
    const bool away = c.plannedMove.x > 0.999f;
    EXPECT_EQ(away, k.flees) << idx(k.kind) << " " << idx(k.cls) << " " << k.fromCentre << " " << k.fuse;
    if (k.flees) {
      // A fleeing bot moves at full speed, not at a formation pace.
      EXPECT_EQ(c.speedScale, 1.0f);
    }
  }
}

// The constructor moves the bot, sets the leader, puts a five-second fire in room 1 and calls
// think once, so each case only reads the resulting state; members initialise in declaration
// order, so the map and companion exist before the constructor body uses them.
struct BurningRoom {
  Map map = test::twoRooms();
  Companion c{11};
  View v{kSelf, {500, 60}};

  BurningRoom(Vec2 me, Vec2 leader, f32 elapsed = 0) {
    v.moveTo(me);
    v.player(kLeader, leader);
    test::follow(c, kLeader, leader);
    SnapRoomHazard fire;
    fire.kind = 1;
    fire.room = 1;
    fire.elapsed = elapsed;
    fire.duration = 5;
    v.s.roomHazards.push_back(fire);
    c.think(map, v.s);
  }
};

TEST(Decision, LeavesABurningRoomAndKeepsOutOfIt) {
  // The tile index is taken from a fresh twoRooms map, since every case builds the same layout.
  const int corridorMiddle = test::twoRooms().index(7, 3);
  {
    // The leader is in the burning room too: out through the corridor.
    BurningRoom b({500, 60}, {440, 180});
    EXPECT_EQ(b.c.route.goal, corridorMiddle);
    EXPECT_NEAR(length(b.c.plannedMove), 1, 1e-5f);
    EXPECT_LT(b.c.plannedMove.x, 0);
    EXPECT_EQ(b.c.speedScale, 1.0f);
  }
  {
    // The leader is outside: to the leader.
    BurningRoom b({500, 60}, {100, 140});
    EXPECT_EQ(b.c.route.goal, b.map.index(2, 3));
  }
  {
    // A fire that is about to end changes nothing.
    BurningRoom b({500, 60}, {440, 180}, 4.7f);
    // With 4.7 of 5 seconds gone only 0.3 s of fire remains.
    EXPECT_NE(b.c.route.goal, corridorMiddle);
  }
  {
    // The bot waits outside rather than walk into its place by the leader.
    BurningRoom b({100, 140}, {460, 140});
    // Precondition: the bot's place in formation must lie inside the burning room, or a zero move
    // would prove nothing.
    ASSERT_EQ(b.map.roomAt(b.c.slotPos), 1);
    EXPECT_EQ(b.c.plannedMove, (Vec2{}));
  }
}

TEST(Decision, SidestepsAfterFiftyTicksWithoutGettingAnywhere) {
  // Creep 0 never moves; creep 0.5 per tick moves 25 units in 50 ticks, which must count as
  // progress.
  for (const f32 creep : {0.0f, 0.5f}) {
    const Map m = test::openHall(40, 12);
    Companion c(13);
    Vec2 me{200, 240};
    View v(kSelf, me);
    v.player(kLeader, {1000, 240});
    test::follow(c, kLeader, {1000, 240});
    int sidestepAt = 0, sidestepFor = 0, sidestepped = 0;
    Vec2 stuckDir;
    for (int tick = 1; tick <= 120; ++tick) {
      const Vec2 before = c.plannedMove;
      const PlayerInput in = c.think(m, v.s);
      if (c.unstickTicks > 0 && sidestepAt == 0) {
        sidestepAt = tick;
        sidestepFor = c.unstickTicks;
        // The move planned on the previous tick is the direction the bot was stuck on.
        stuckDir = before;
        EXPECT_TRUE(in.buttons & button::kDash) << "with the dash ready";
      } else if (sidestepAt != 0 && tick <= sidestepAt + sidestepFor) {
        // Counts the ticks inside the sidestep window that follow the sidestep direction exactly.
        sidestepped += c.plannedMove == c.unstickDir;
      }
      me.x += creep;
      v.moveTo(me);
    }
    if (creep > 0) {
      EXPECT_EQ(sidestepAt, 0) << "25 units in 50 ticks is progress";
      continue;
    }
    EXPECT_EQ(sidestepAt, 50);
    EXPECT_GE(sidestepFor, 14);
    EXPECT_LE(sidestepFor, 28);
    EXPECT_EQ(sidestepped, sidestepFor);
    // 0.3 / sqrt(1.09) is about 0.287, the cosine between a unit vector and the normalised sum of
    // a perpendicular and 0.3 of it.
    EXPECT_NEAR(std::fabs(dot(c.unstickDir, stuckDir)), 0.3f / std::sqrt(1.09f), 0.02f);
  }
}

TEST(Decision, AsksForAnotherWeaponOnlyOnTheTickBeforeAPlan) {
  const Map m = test::openHall(30, 12);
  Companion c(17);
  View v(kSelf, {200, 240});
  v.s.self.weaponMask = 1u << idx(WeaponId::Rifle) | 1u << idx(WeaponId::Smg) | 1u << idx(WeaponId::Shotgun);
  v.s.self.ammo[idx(WeaponId::Smg)] = 50;
  v.s.self.ammo[idx(WeaponId::Shotgun)] = 10;
  v.enemy(10, {500, 240});
  int asked = 0;
  for (int i = 0; i < 120; ++i) {
    const PlayerInput in = c.think(m, v.s);
    // Only ticks that request a weapon are checked, and each must be the tick before a replan.
    if (in.weaponSlot == kNoWeaponSlot) continue;
    ++asked;
    EXPECT_EQ(in.weaponSlot, idx(WeaponId::Smg)) << "300 away: no shotgun";
    EXPECT_EQ(c.replanTicks, 1);
    EXPECT_EQ(c.targetId, 10);
  }
  EXPECT_GE(asked, 5);

  // Close by the shotgun; a Tank takes the heaviest gun with ammunition.
  v.s.enemies[0].pos = {350, 240};
  // Setting 2 puts the next think on the tick before a plan, where a weapon request is allowed.
  c.replanTicks = 2;
  EXPECT_EQ(c.think(m, v.s).weaponSlot, idx(WeaponId::Shotgun));
  v.s.enemies[0].kind = static_cast<u8>(EnemyKind::Tank);
  c.replanTicks = 2;
  EXPECT_EQ(c.think(m, v.s).weaponSlot, idx(WeaponId::Smg));
  v.s.self.weapon = idx(WeaponId::Smg);
  c.replanTicks = 2;
  EXPECT_EQ(c.think(m, v.s).weaponSlot, kNoWeaponSlot) << "already in hand";
}

TEST(Decision, AHealerBeamsTheWeakestAllyTheLeaderFirstAmongNearEquals) {
  const Map m = test::openHall(30, 14);
  Companion c(19);
  View v(kSelf, {400, 240}, PlayerClass::Healer);
  const Vec2 ally{400, 440}, leader{600, 240};
  v.player(3, ally, PlayerClass::Dps, 140);     // 0.55
  v.player(kLeader, leader, PlayerClass::Dps, 150);  // 0.59, counts as 0.51
  test::follow(c, kLeader, leader);
  int ticks = 0;
  PlayerInput in;
  do {
    in = c.think(m, v.s);
    ++ticks;
  } while (!(in.buttons & button::kAbility) && ticks < 120);
  ASSERT_TRUE(in.buttons & button::kAbility);
  EXPECT_GE(ticks, static_cast<int>(0.9f * c.reaction * 60));
  // wrapAngle keeps a difference near plus or minus pi from failing; 0.34 rad is the tolerance on
  // the aim toward the leader.
  EXPECT_LE(std::fabs(wrapAngle(angleFromWire(in.aim) - angleTo({400, 240}, leader))), 0.34f);
  EXPECT_FALSE(in.buttons & button::kFire);

  // Everyone fine: the beam stays off.
  Companion calm(19);
  // Raises both other players to hp 200, so no ally is weak.
  v.s.players[1].hp = 200;
  v.s.players[2].hp = 200;
  for (int i = 0; i < 120; ++i) EXPECT_FALSE(calm.think(m, v.s).buttons & button::kAbility);
  // Itself hurt: it heals itself.
  v.s.self.hp = 40;
  bool beamed = false;
  for (int i = 0; i < 60 && !beamed; ++i) beamed = calm.think(m, v.s).buttons & button::kAbility;
  EXPECT_TRUE(beamed);
}

TEST(Decision, ATankGuardsInAFightWhenShieldsRunLow) {
  struct Case {
    bool threat;
    f32 ownShield;
    u8 allyShield;
    bool guards;
  };
  // Ally shield 89 triggers a guard and 90 does not, which places that threshold between them;
  // without a threat even low shields never trigger one.
  const Case cases[] = {
      {true, 20, 255, true},
      {true, 40, 89, true},
      {true, 40, 90, false},
      {false, 10, 10, false},
  };
  const Map m = test::openHall(30, 14);
  for (const Case& k : cases) {
    Companion c(23);
    View v(kSelf, {400, 240}, PlayerClass::Tank);
    v.s.self.shield = k.ownShield;
    // player() returns the snapshot entry by reference, so the shield is set on the view itself.
    v.player(3, {450, 240}).shield = k.allyShield;
    if (k.threat) v.enemy(10, {900, 240});
    bool guarded = false;
    for (int i = 0; i < 60 && !guarded; ++i) guarded = c.think(m, v.s).buttons & button::kAbility;
    EXPECT_EQ(guarded, k.guards) << k.threat << " " << k.ownShield << " " << int{k.allyShield};
  }
}

TEST(Decision, DodgesMostShotsSidewaysAfterItsReaction) {
  const Map m = test::openHall(30, 14);
  int dodged = 0;
  for (u32 seed = 0; seed < 200; ++seed) {
    Companion c(seed);
    const Vec2 me{600, 240};
    View v(kSelf, me);
    SnapBullet b;
    b.kind = static_cast<u8>(BulletKind::EnemyShot);
    // The shot starts 150 units left of the bot and 10 units off its line, moving at 400 per
    // second, so it arrives after about 0.375 s (22.5 ticks), inside the 25 ticks watched.
    b.pos = {450, 250};
    b.vel = {400, 0};
    v.s.bullets.push_back(b);
    for (int tick = 1; tick <= 25; ++tick) {
      const PlayerInput in = c.think(m, v.s);
      if (!(in.buttons & button::kDash)) continue;
      ++dodged;
      EXPECT_GE(tick, 1 + static_cast<int>(0.6f * c.reaction * 60)) << seed;
      EXPECT_EQ(std::fabs(c.steer.y), 1.0f) << "straight across the shot's line";
      EXPECT_EQ(in.moveX, 0);
      break;
    }
  }
  // Between 91 and 149 of the 200 seeds dodge, so a dodge is likely but not certain.
  EXPECT_GT(dodged, 90);
  EXPECT_LT(dodged, 150);
}

}  // namespace
}  // namespace zor
