/*
 * Checks the combat rules of `World` through small scripted scenes: how `firePlayer` turns a
 * trigger pull into bullets, cooldown and events, how `conformWeapons` trades foreign class
 * weapons for the class's own, how bullets move and resolve against walls, props, mines, enemies
 * and players under `combatTick`, and how `damagePlayer` and `poisonPlayer` split harm between
 * shield and health. Each test builds an `Arena` (the stock `room()` or a map of tile strings),
 * places players, enemies or mines, calls one `World` method, then drains the event queue with
 * `takeEvents` and filters it with `only`. A final soak run drives four armed players from a
 * seeded script twice and compares digests of the event stream and the end state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "tests/digest.h"
#include "tests/world_arena.h"

namespace zor {
namespace {

using test::Arena;
using test::room;
using test::Digest;

// Grants weapon `w` by setting its bit in the 8-bit mask, loads `ammo` into its slot and puts it
// in hand, so a single `firePlayer` call uses it.
void give(Player& p, WeaponId w, int ammo) {
  p.weaponMask = static_cast<u8>(p.weaponMask | (1u << idx(w)));
  p.ammo[idx(w)] = static_cast<u16>(ammo);
  p.weapon = w;
}

// Keeps the events of one kind in their original order, so tests can index the first or second
// `Shot` or `Hit` directly.
std::vector<Event> only(const std::vector<Event>& events, EventKind kind) {
  std::vector<Event> out;
  for (const Event& e : events)
    if (e.kind == kind) out.push_back(e);
  return out;
}

// One trigger pull per row: the Rifle goes from 1 to 3 bullets and the Shotgun from 7 to 10 under
// Multishot, so the buff adds pellets. However many bullets appear, exactly one `Shot` event is
// queued, carrying the weapon index in `a` and the aim in `value`.
TEST(Weapons, MultishotAddsPelletsAndFansSingleShots) {
  const struct {
    WeaponId weapon;
    bool multishot;
    std::size_t bullets;
  } cases[] = {
      {WeaponId::Rifle, false, 1},   {WeaponId::Rifle, true, 3},   {WeaponId::Shotgun, false, 7},
      {WeaponId::Shotgun, true, 10}, {WeaponId::Plasma, true, 3},
  };
  for (const auto& c : cases) {
    Arena a = room();
    Player& p = a.player(a.add(PlayerClass::Dps, {300, 180}));
    give(p, c.weapon, 10);
    p.aim = 0.5f;
    if (c.multishot) p.buffs[idx(BuffId::Multishot)] = 5;
    a.w.firePlayer(p);
    ASSERT_EQ(a.w.bullets.size(), c.bullets) << idx(c.weapon);
    const auto shots = only(a.w.takeEvents(), EventKind::Shot);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].a, idx(c.weapon));
    EXPECT_FLOAT_EQ(shots[0].value, 0.5f);
    // With Multishot the Rifle's three bullets come out in the order centre, -0.16, +0.16 radians
    // around the aim. The 0.0301 tolerance leaves room for each bullet's own random spread.
    if (c.weapon == WeaponId::Rifle && c.multishot) {
      const f32 offsets[] = {0, -0.16f, 0.16f};
      for (int i = 0; i < 3; ++i) {
        const Vec2 v = a.w.bullets[i].vel;
        EXPECT_NEAR(std::atan2(v.y, v.x), 0.5f + offsets[i], 0.0301f) << i;
      }
    }
  }
}

// A copy of the world RNG taken before firing replays the draws. Each pellet takes exactly three,
// in order: spread, then a speed factor in [0.85, 1.10], then the crit roll. Per the comment on
// gear.crit, 0.5 is both the crit chance and the spread scale, so a draw r1 = 0 gives a direction
// of 1.0 + (-0.3 × 0.5) = 0.85 rad. A crit doubles the damage from 7 to 14.
TEST(Weapons, EachPelletDrawsSpreadThenSpeedThenCrit) {
  Arena a = room();
  Player& p = a.player(a.add(PlayerClass::Dps, {300, 180}));
  give(p, WeaponId::Shotgun, 10);
  p.aim = 1.0f;
  p.gear.crit = 0.5f;  // crit chance 0.5, spread scale 0.5
  Rng replay = a.w.rng;
  a.w.firePlayer(p);
  ASSERT_EQ(a.w.bullets.size(), 7u);
  // Bullets start 21 units out from the player's centre along the aim.
  const Vec2 muzzle = Vec2{300, 180} + Vec2{std::cos(1.0f), std::sin(1.0f)} * 21.0f;
  int crits = 0;
  for (const Bullet& b : a.w.bullets) {
    const f32 r1 = replay.unit();
    const f32 g = 0.85f + 0.25f * replay.unit();
    const bool crit = 0.5f > replay.unit();
    const f32 dir = 1.0f + (2 * 0.3f * r1 - 0.3f) * 0.5f;
    EXPECT_FLOAT_EQ(b.vel.x, std::cos(dir) * 840 * g);
    EXPECT_FLOAT_EQ(b.vel.y, std::sin(dir) * 840 * g);
    EXPECT_EQ(b.crit, crit ? 1 : 0);
    EXPECT_FLOAT_EQ(b.damage, crit ? 14.0f : 7.0f);
    EXPECT_FLOAT_EQ(b.life, 0.42f);
    EXPECT_NEAR(b.pos.x, muzzle.x, 1e-4);
    EXPECT_NEAR(b.pos.y, muzzle.y, 1e-4);
    crits += b.crit;
  }
  // Seven pellets times three draws leaves the two generators in the same state. Any extra or
  // skipped draw inside `firePlayer` breaks this.
  EXPECT_EQ(a.w.rng.state, replay.state);
  // The seed is fixed, so this only guarantees that the crit branch above was exercised.
  EXPECT_GT(crits, 0);

  // Remedy doses never roll a crit: one draw each.
  Player& h = a.player(a.add(PlayerClass::Healer, {300, 100}));
  give(h, WeaponId::Remedy, 10);
  h.gear.crit = 0.5f;
  // Advancing the copy by a single `next()` and matching states shows that a dose takes one draw
  // and no crit roll.
  Rng after = a.w.rng;
  after.next();
  a.w.firePlayer(h);
  EXPECT_EQ(a.w.rng.state, after.state);
  EXPECT_EQ(a.w.bullets.back().crit, 0);
}

TEST(Weapons, DamagePerBulletFollowsClassBuffsAndFrenzy) {
  const struct {
    PlayerClass cls;
    WeaponId weapon;
    int buff;  // -1 none
    bool weakened, frenzy;
    f32 power;
    f32 damage;
  } cases[] = {
      {PlayerClass::Dps, WeaponId::Rifle, -1, false, false, 0, 12},
      {PlayerClass::Tank, WeaponId::Rifle, -1, false, false, 0, 12 * 0.6f},
      {PlayerClass::Dps, WeaponId::Rifle, idx(BuffId::Fury), false, false, 0, 12 * 1.75f},
      {PlayerClass::Dps, WeaponId::Rifle, -1, true, false, 0, 12 * 0.6f},
      {PlayerClass::Dps, WeaponId::Rifle, -1, false, true, 0, 12 * 1.25f},
      {PlayerClass::Dps, WeaponId::Railgun, -1, false, false, 0.5f, 75 * 1.5f},
      // A dose heals by gear power alone, whatever the class factor.
      {PlayerClass::Healer, WeaponId::Remedy, idx(BuffId::Fury), true, false, 0.5f, 6},
  };
  for (const auto& c : cases) {
    Arena a = room();
    Player& p = a.player(a.add(c.cls, {300, 180}));
    give(p, c.weapon, 5);
    if (c.buff >= 0) p.buffs[c.buff] = 3;
    if (c.weakened) p.debuffs[idx(Debuff::Weakened)] = 3;
    // A positive `abilityTime` on a Dps counts as Frenzy in these cases.
    if (c.frenzy) p.abilityTime = 1;
    p.gear.power = c.power;
    a.w.firePlayer(p);
    ASSERT_EQ(a.w.bullets.size(), 1u);
    EXPECT_FLOAT_EQ(a.w.bullets[0].damage, c.damage) << idx(c.cls) << " " << idx(c.weapon);
  }
}

TEST(Weapons, FireCooldownCarriesTheOvershootOfAHeldTrigger) {
  const struct {
    f32 before;
    bool frenzy;
    f32 after;
  } cases[] = {
      {0, false, 0.14f},
      {-0.01f, false, -0.01f + 0.14f},
      {-kDt, false, -kDt + 0.14f},     // exactly one tick late still carries
      {-0.02f, false, 0.14f},          // a trigger released and pulled again starts afresh
      {-0.02f, true, 0.14f / 1.35f},
  };
  for (const auto& c : cases) {
    Arena a = room();
    Player& p = a.player(a.add(PlayerClass::Dps, {300, 180}));
    p.fireCooldown = c.before;
    if (c.frenzy) p.abilityTime = 1;
    a.w.firePlayer(p);
    EXPECT_FLOAT_EQ(p.fireCooldown, c.after) << c.before;
  }
}

// The last round fires a Slug and leaves the Railgun in hand at zero ammo. The next pull falls
// back to the Rifle within the same call, and each `Shot` event names the weapon that actually
// fired.
TEST(Weapons, LastRailgunRoundThenTheRifle) {
  Arena a = room();
  Player& p = a.player(a.add(PlayerClass::Dps, {300, 180}));
  give(p, WeaponId::Railgun, 1);
  a.w.firePlayer(p);
  EXPECT_EQ(a.w.bullets.back().kind, BulletKind::Slug);
  EXPECT_EQ(p.ammo[idx(WeaponId::Railgun)], 0);
  EXPECT_EQ(p.weapon, WeaponId::Railgun);
  a.w.firePlayer(p);
  EXPECT_EQ(a.w.bullets.back().kind, BulletKind::RifleRound);
  EXPECT_EQ(p.weapon, WeaponId::Rifle);
  const auto shots = only(a.w.takeEvents(), EventKind::Shot);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].a, idx(WeaponId::Railgun));
  EXPECT_EQ(shots[1].a, idx(WeaponId::Rifle));

  // Unlimited ammunition never empties the magazine.
  give(p, WeaponId::Railgun, 0);
  p.infiniteAmmo = 1;
  a.w.firePlayer(p);
  EXPECT_EQ(a.w.bullets.back().kind, BulletKind::Slug);
  EXPECT_EQ(p.ammo[idx(WeaponId::Railgun)], 0);
}

// The player stands 20 units from the wall, so the usual 21-unit muzzle offset would land inside
// it. Both the bullet and the `Shot` event fall back to the player's centre. Aiming right gives 60
// + 21 = 81.
TEST(Weapons, MuzzleInsideAWallFiresFromTheCentre) {
  Arena a = room();
  Player& p = a.player(a.add(PlayerClass::Dps, {60, 180}));
  p.aim = kPi;  // the wall is 20 units to the left
  a.w.firePlayer(p);
  EXPECT_EQ(a.w.bullets.back().pos, (Vec2{60, 180}));
  EXPECT_EQ(only(a.w.takeEvents(), EventKind::Shot).at(0).pos, (Vec2{60, 180}));
  p.aim = 0;
  a.w.firePlayer(p);
  EXPECT_EQ(a.w.bullets.back().pos, (Vec2{81, 180}));
}

// Firing Bastion spawns no bullet. It spends one charge, sets the cooldown to 2.0 without carrying
// the -0.01 overshoot, and gives a 2.5 guard to the tank and to every living player within 240
// units.
TEST(Weapons, BastionGuardsPlayersAroundWithoutABullet) {
  Arena a = room();
  const u16 tank = a.add(PlayerClass::Tank, {300, 180});
  // A distance of exactly 240 counts as inside. The player at 241 is outside, and the dead one at
  // 150 is skipped.
  const u16 near = a.add(PlayerClass::Dps, {540, 180});   // exactly 240
  const u16 far = a.add(PlayerClass::Dps, {300, 30});     // 150 away, but dead
  const u16 out = a.add(PlayerClass::Dps, {541, 180});
  a.player(far).alive = 0;
  Player& p = a.player(tank);
  give(p, WeaponId::Bastion, 2);
  p.fireCooldown = -0.01f;
  a.w.firePlayer(p);
  EXPECT_TRUE(a.w.bullets.empty());
  EXPECT_EQ(p.ammo[idx(WeaponId::Bastion)], 1);
  EXPECT_FLOAT_EQ(p.fireCooldown, 2.0f);  // set, not carried
  EXPECT_FLOAT_EQ(p.bastionGuard, 2.5f);
  EXPECT_FLOAT_EQ(a.player(near).bastionGuard, 2.5f);
  EXPECT_EQ(a.player(far).bastionGuard, 0);
  EXPECT_EQ(a.player(out).bastionGuard, 0);
  // The events come in a fixed order: a `SkillCue` whose value is the 240 radius, then the `Shot`
  // with index 7. That index is Bastion's slot, bit 0x80 in the masks below.
  const auto events = a.w.takeEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, EventKind::SkillCue);
  EXPECT_EQ(events[0].a, static_cast<u16>(SkillCue::Bastion));
  EXPECT_EQ(events[0].value, 240);
  EXPECT_EQ(events[1].kind, EventKind::Shot);
  EXPECT_EQ(events[1].a, 7);
}

// The class weapons sit at mask bits 0x10 (Rockets, Dps), 0x40 (Remedy, Healer) and 0x80 (Bastion,
// Tank). A foreign one is removed from the mask, and its fill fraction is rounded into the class
// weapon's capacity, capped at that capacity. The second row shows the cap: 100 doses plus 120
// more from Bastion clamp to 180. The fourth row works out as 90/180 of the 24 rockets gives 12,
// 1/15 gives round(1.6) = 2, total 14.
TEST(Weapons, ConformWeaponsConvertsAmmunitionOfForeignClassWeapons) {
  const struct {
    PlayerClass cls;
    WeaponId held;
    u8 mask;
    std::vector<std::pair<WeaponId, int>> ammo;
    WeaponId heldAfter;
    u8 maskAfter;
    WeaponId own;
    int ownAmmo;
  } cases[] = {
      // 10 of 15 Bastion charges become round(10 / 15 * 180) = 120 doses.
      {PlayerClass::Healer, WeaponId::Bastion, 0x81, {{WeaponId::Bastion, 10}}, WeaponId::Remedy, 0x41,
       WeaponId::Remedy, 120},
      {PlayerClass::Healer, WeaponId::Rifle, 0xC1, {{WeaponId::Bastion, 10}, {WeaponId::Remedy, 100}},
       WeaponId::Rifle, 0x41, WeaponId::Remedy, 180},
      // An empty foreign weapon still converts to one round.
      {PlayerClass::Dps, WeaponId::Remedy, 0x41, {}, WeaponId::Rockets, 0x11, WeaponId::Rockets, 1},
      {PlayerClass::Dps, WeaponId::Rifle, 0xC1, {{WeaponId::Remedy, 90}, {WeaponId::Bastion, 1}}, WeaponId::Rifle,
       0x11, WeaponId::Rockets, 12 + 2},
      {PlayerClass::Tank, WeaponId::Rockets, 0x13, {{WeaponId::Rockets, 24}, {WeaponId::Shotgun, 5}},
       WeaponId::Bastion, 0x83, WeaponId::Bastion, 15},
      // A weapon in hand that is not owned goes back to the Rifle.
      {PlayerClass::Dps, WeaponId::Plasma, 0x01, {}, WeaponId::Rifle, 0x01, WeaponId::Rockets, 0},
      {PlayerClass::Dps, static_cast<WeaponId>(9), 0xFF & ~0xC0, {}, WeaponId::Rifle, 0x3F, WeaponId::Rockets, 0},
  };
  // `row` labels failures by table position, because the weapon ids alone repeat.
  int row = 0;
  for (const auto& c : cases) {
    Arena a = room();
    Player& p = a.player(a.add(c.cls, {300, 180}));
    p.weaponMask = c.mask;
    for (const auto& [w, n] : c.ammo) p.ammo[idx(w)] = static_cast<u16>(n);
    p.weapon = c.held;
    a.w.conformWeapons(p);
    EXPECT_EQ(p.weapon, c.heldAfter) << row;
    EXPECT_EQ(p.weaponMask, c.maskAfter) << row;
    EXPECT_EQ(p.ammo[idx(c.own)], c.ownAmmo) << row;
    // Checks every slot from index 4 up: any weapon no longer in the mask must hold zero ammo, so
    // removed weapons keep no stale rounds.
    for (int w = 4; w < kWeapons; ++w)
      if (!((p.weaponMask >> w) & 1u)) {
        EXPECT_EQ(p.ammo[w], 0) << row << " weapon " << w;
      }
    ++row;
  }
}

// The interior runs from x = 40 to x = 200. A Plasma cell moving right from 120 bounces at 200,
// then 40, then 200, and its fourth wall contact at 40 ends it with a Wall hit. The path is 80 + 3
// × 160 = 560 units, about 0.9 s at 620 units per second, well inside its 2.2 s life.
TEST(Bullets, PlasmaBouncesThreeTimesAndDiesAtTheFourthWall) {
  Arena a({"######", "#....#", "######"});
  a.w.spawnBullet(BulletKind::PlasmaCell, {120, 60}, {620, 0}, 17, 2.2f, true, 1);
  std::vector<Event> all;
  for (int t = 0; t < 120 && !a.w.bullets.empty(); ++t) {
    a.combatTick();
    for (const Event& e : a.w.takeEvents()) all.push_back(e);
  }
  EXPECT_TRUE(a.w.bullets.empty());
  const auto bounces = only(all, EventKind::Bounce);
  ASSERT_EQ(bounces.size(), 3u);
  EXPECT_NEAR(bounces[0].pos.x, 200, 1e-3);
  EXPECT_NEAR(bounces[1].pos.x, 40, 1e-3);
  EXPECT_NEAR(bounces[2].pos.x, 200, 1e-3);
  const auto hits = only(all, EventKind::Hit);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].a, HitFlag::Wall);
  EXPECT_NEAR(hits[0].pos.x, 40, 1e-3);
}

// The prop 'c' occupies x 120 to 160. Both a player's Plasma cell and an enemy's shot stop at its
// face at x = 120, without bouncing, and cut its 30 hp by the bullet's 17.
TEST(Bullets, PropsStopEveryBulletAndTakeItsDamage) {
  // A Plasma cell never bounces off a prop; an enemy's bullet breaks props too.
  const struct {
    BulletKind kind;
    bool fromPlayer;
  } cases[] = {{BulletKind::PlasmaCell, true}, {BulletKind::EnemyShot, false}};
  for (const auto& c : cases) {
    Arena a({"######", "#..c.#", "######"});
    a.w.spawnBullet(c.kind, {60, 60}, {600, 0}, 17, 2, c.fromPlayer, 1);
    std::vector<Event> all;
    for (int t = 0; t < 20; ++t) {
      a.combatTick();
      for (const Event& e : a.w.takeEvents()) all.push_back(e);
    }
    EXPECT_TRUE(a.w.bullets.empty());
    EXPECT_FLOAT_EQ(a.w.propHp[0], 30 - 17.0f);
    EXPECT_TRUE(only(all, EventKind::Bounce).empty());
    ASSERT_EQ(only(all, EventKind::Hit).size(), 1u);
    EXPECT_NEAR(only(all, EventKind::Hit)[0].pos.x, 120, 1e-3);
  }
}

// The Slug sets off the mine at x = 100 on its way. It then takes 75 from each of the first eight
// enemies exactly once, even while it overlaps them for several ticks, and leaves the last two
// untouched. No Hit event carries the Wall flag.
TEST(Bullets, SlugPiercesEightDistinctEnemiesAndPassesAMine) {
  Arena a = room();
  a.mine({100, 180});
  std::vector<u16> ids;
  for (int i = 0; i < 10; ++i) ids.push_back(a.enemy({300.0f + 20 * i, 180}, 1000));
  a.w.spawnBullet(BulletKind::Slug, {60, 180}, {2400, 0}, 75, 0.6f, true, 1);
  std::vector<Event> all;
  for (int t = 0; t < 40 && !a.w.bullets.empty(); ++t) {
    a.combatTick();
    for (const Event& e : a.w.takeEvents()) all.push_back(e);
  }
  // The enemies stay at 925 after the blast, so it did not reach them at 200 or more units.
  EXPECT_TRUE(a.w.mines.empty());  // set off on the way and exploded
  for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(a.w.enemy(ids[i])->hp, i < 8 ? 925.0f : 1000.0f) << i;
  int enemyHits = 0, wallHits = 0;
  for (const Event& e : only(all, EventKind::Hit)) {
    enemyHits += (e.a & HitFlag::Enemy) != 0;
    wallHits += (e.a & HitFlag::Wall) != 0;
  }
  EXPECT_EQ(enemyHits, 8);
  EXPECT_EQ(wallHits, 0);
}

// A Rifle round reaching a mine stops there and detonates it. The explosion is at the mine's own
// position, and no Hit event is queued.
TEST(Bullets, RifleRoundStopsAtAMineWithoutAHit) {
  Arena a = room();
  a.mine({200, 180});
  a.w.spawnBullet(BulletKind::RifleRound, {100, 180}, {980, 0}, 12, 0.9f, true, 1);
  std::vector<Event> all;
  for (int t = 0; t < 10; ++t) {
    a.combatTick();
    for (const Event& e : a.w.takeEvents()) all.push_back(e);
  }
  EXPECT_TRUE(a.w.bullets.empty());
  EXPECT_TRUE(a.w.mines.empty());
  EXPECT_TRUE(only(all, EventKind::Hit).empty());
  ASSERT_EQ(only(all, EventKind::Explosion).size(), 1u);
  EXPECT_EQ(only(all, EventKind::Explosion)[0].pos, (Vec2{200, 180}));
}

// The rocket explodes in each case with the radius 96 carried in the event value. With 0.01 s of
// life the blast is still at the start point. Against the wall (at 760) it goes off 2 units short,
// and against the enemy it goes off at the contact point 382. The enemy then takes 55 directly
// plus 55 × (1 − 0.6 × 6 / 96) = 52.9375 of splash, leaving 892.0625.
TEST(Bullets, RocketsSplashWhereTheyEnd) {
  const struct {
    const char* name;
    Vec2 from;
    f32 life;
    bool enemy;
    Vec2 blast;
  } cases[] = {
      {"life out", {300, 180}, 0.01f, false, {300, 180}},
      {"wall", {700, 180}, 1.6f, false, {758, 180}},  // two units in front of the wall
      {"enemy", {300, 180}, 1.6f, true, {382, 180}},  // where it touched the enemy
  };
  for (const auto& c : cases) {
    Arena a = room();
    const u16 target = c.enemy ? a.enemy({400, 180}, 1000) : 0;
    a.w.spawnBullet(BulletKind::Rocket, c.from, {540, 0}, 55, c.life, true, 1);
    std::vector<Event> all;
    for (int t = 0; t < 30; ++t) {
      a.combatTick();
      for (const Event& e : a.w.takeEvents()) all.push_back(e);
    }
    const auto blasts = only(all, EventKind::Explosion);
    ASSERT_EQ(blasts.size(), 1u) << c.name;
    EXPECT_NEAR(blasts[0].pos.x, c.blast.x, 1e-3) << c.name;
    EXPECT_NEAR(blasts[0].pos.y, c.blast.y, 1e-3) << c.name;
    EXPECT_EQ(blasts[0].value, 96);
    // The direct hit, then the splash at 6 units beyond the enemy's body.
    if (c.enemy) {
      EXPECT_NEAR(a.w.enemy(target)->hp, 1000 - 55 - 55 * (1 - 0.6f * 6 / 96), 1e-3);
    }
  }
}

// The dose passes through both its own healer at x = 200 and the enemy at 300 with no effect, then
// heals the teammate at 400 by 4 at contact point 383. The healer scores 4 × 5.5 = 22.
TEST(Bullets, RemedyHealsTheFirstTeammateNeverItsOwner) {
  Arena a = room();
  const u16 healer = a.add(PlayerClass::Healer, {200, 180});
  const u16 mate = a.add(PlayerClass::Dps, {400, 180});
  const u16 enemy = a.enemy({300, 180}, 50);
  a.player(healer).hp = 10;
  a.player(mate).hp = 50;
  a.w.spawnBullet(BulletKind::HealDose, {150, 180}, {760, 0}, 4, 0.75f, true, healer);
  std::vector<Event> all;
  for (int t = 0; t < 30; ++t) {
    a.combatTick();
    for (const Event& e : a.w.takeEvents()) all.push_back(e);
  }
  EXPECT_FLOAT_EQ(a.player(mate).hp, 54);
  EXPECT_FLOAT_EQ(a.player(healer).hp, 10);
  EXPECT_EQ(a.w.enemy(enemy)->hp, 50);
  EXPECT_EQ(a.player(healer).score, 22u);  // 4 x 5.5
  auto hits = only(all, EventKind::Hit);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].a, HitFlag::Heal);
  EXPECT_EQ(hits[0].b, mate);
  EXPECT_EQ(hits[0].value, 4);
  EXPECT_NEAR(hits[0].pos.x, 383, 1e-3);

  // At full health the dose is spent for nothing.
  a.player(mate).hp = a.player(mate).maxHp();
  a.w.spawnBullet(BulletKind::HealDose, {150, 180}, {760, 0}, 4, 0.75f, true, healer);
  all.clear();
  for (int t = 0; t < 30; ++t) {
    a.combatTick();
    for (const Event& e : a.w.takeEvents()) all.push_back(e);
  }
  EXPECT_TRUE(a.w.bullets.empty());
  hits = only(all, EventKind::Hit);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_LE(hits[0].value, 0);
  EXPECT_EQ(a.player(healer).score, 22u);
}

// The enemy shot moving right meets the player at 200 first and spends its 10 damage there. That
// lowers the default 50 shield to 40 and leaves the player behind untouched.
TEST(Bullets, EnemyBulletsHitTheNearestPlayerOnTheirPath) {
  Arena a = room();
  const u16 first = a.add(PlayerClass::Dps, {200, 180});
  const u16 second = a.add(PlayerClass::Dps, {260, 180});
  a.w.spawnBullet(BulletKind::EnemyShot, {100, 180}, {600, 0}, 10, 2, false, 7);
  for (int t = 0; t < 30; ++t) a.combatTick();
  EXPECT_TRUE(a.w.bullets.empty());
  EXPECT_FLOAT_EQ(a.player(first).shield, 40);
  EXPECT_FLOAT_EQ(a.player(second).shield, 50);
}

// Damage goes to the shield first, and the rest to health from 100. The event reports the total
// taken from both, as Shield if health was untouched and as Health otherwise. Worked from the
// rows: Armor buff plus armour 100 cut 40 to 10; a Bastion guard halves 40 to 20; Exposed raises
// 40 to 60; zero damage queues no event.
TEST(Damage, ShieldFirstThenHealthThroughArmourAndGuards) {
  const struct {
    const char* name;
    f32 amount;
    f32 shield;
    f32 armour;
    bool armor, bastion, exposed;
    f32 shieldAfter, hpAfter;
    int kind;  // HurtKind, -1 for no event
  } cases[] = {
      {"shield first", 50, 20, 0, false, false, false, 0, 70, idx(HurtKind::Health)},
      {"shield takes all", 30, 50, 0, false, false, false, 20, 100, idx(HurtKind::Shield)},
      {"armor buff and armour", 40, 50, 100, true, false, false, 40, 100, idx(HurtKind::Shield)},
      {"bastion guard", 40, 0, 0, false, true, false, 0, 80, idx(HurtKind::Health)},
      {"exposed", 40, 0, 0, false, false, true, 0, 40, idx(HurtKind::Health)},
      {"nothing", 0, 50, 0, false, false, false, 50, 100, -1},
  };
  for (const auto& c : cases) {
    Arena a = room();
    Player& p = a.player(a.add(PlayerClass::Dps, {300, 180}));
    p.shield = c.shield;
    p.gear.armour = c.armour;
    if (c.armor) p.buffs[idx(BuffId::Armor)] = 1;
    if (c.bastion) p.bastionGuard = 1;
    if (c.exposed) p.debuffs[idx(Debuff::Exposed)] = 1;
    a.w.damagePlayer(p, c.amount);
    EXPECT_FLOAT_EQ(p.shield, c.shieldAfter) << c.name;
    EXPECT_FLOAT_EQ(p.hp, c.hpAfter) << c.name;
    const auto hurt = only(a.w.takeEvents(), EventKind::PlayerHurt);
    ASSERT_EQ(hurt.size(), c.kind < 0 ? 0u : 1u) << c.name;
    if (c.kind >= 0) {
      EXPECT_EQ(hurt[0].a, c.kind) << c.name;
      // The reported amount equals shield lost plus health lost, computed here from the row
      // itself.
      EXPECT_FLOAT_EQ(hurt[0].value, c.shield - c.shieldAfter + 100 - c.hpAfter) << c.name;
    }
  }
}

// Each guard is tried twice on a fresh arena: with a 30-point hit, then with 20 poison. Dash,
// spawn guard, a finished level and immortality all stop the hit, but only a dash lets poison
// through. A Bastion guard halves both (30 to 15, 20 to 10). The Armor buff halves the hit but not
// the poison.
TEST(Damage, DashSpawnGuardLevelEndAndImmortalBlockDamageButOnlyDashLetsPoisonThrough) {
  enum Guard { Dash, Spawn, LevelDone, Immortal, Bastion, Armoured };
  const struct {
    Guard guard;
    f32 hpAfterDamage;  // 100 hp, 0 shield, a 30-point hit
    f32 hpAfterPoison;  // then 20 poison on a fresh player
  } cases[] = {
      {Dash, 100, 80},        {Spawn, 100, 100},     {LevelDone, 100, 100},
      {Immortal, 100, 100},   {Bastion, 85, 90},     {Armoured, 85, 80},
  };
  for (const auto& c : cases) {
    for (int poison = 0; poison < 2; ++poison) {
      Arena a = room();
      Player& p = a.player(a.add(PlayerClass::Dps, {300, 180}));
      p.shield = 0;
      switch (c.guard) {
        case Dash: p.move.dashTime = 0.1f; break;
        case Spawn: p.spawnGuard = 0.1f; break;
        case LevelDone: a.w.levelDone = 1; break;
        case Immortal: p.immortal = 1; break;
        case Bastion: p.bastionGuard = 0.1f; break;
        case Armoured: p.buffs[idx(BuffId::Armor)] = 1; break;
      }
      if (poison) {
        a.w.poisonPlayer(p, 20);
        EXPECT_FLOAT_EQ(p.hp, c.hpAfterPoison) << c.guard;
      } else {
        a.w.damagePlayer(p, 30);
        EXPECT_FLOAT_EQ(p.hp, c.hpAfterDamage) << c.guard;
      }
      const auto hurt = only(a.w.takeEvents(), EventKind::PlayerHurt);
      // A PlayerHurt event is expected exactly when health dropped below 100, and poison marks it
      // with the Poison kind.
      const bool hurtExpected = (poison ? c.hpAfterPoison : c.hpAfterDamage) < 100;
      ASSERT_EQ(hurt.size(), hurtExpected ? 1u : 0u) << c.guard;
      if (hurtExpected && poison) {
        EXPECT_EQ(hurt[0].a, idx(HurtKind::Poison));
      }
    }
  }
}

// Poison skips the shield (which stays at 50) and armour 300, taking health from 100 to 70. A
// further 70 then brings it to 0 and marks the player down. The three events are two hurts, then
// PlayerDown last.
TEST(Damage, PoisonIgnoresShieldAndArmourAndCanKill) {
  Arena a = room();
  Player& p = a.player(a.add(PlayerClass::Dps, {300, 180}));
  p.gear.armour = 300;
  a.w.poisonPlayer(p, 30);
  EXPECT_FLOAT_EQ(p.shield, 50);
  EXPECT_FLOAT_EQ(p.hp, 70);
  a.w.poisonPlayer(p, 70);
  EXPECT_EQ(p.alive, 0);
  EXPECT_EQ(p.hp, 0);
  const auto events = a.w.takeEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2].kind, EventKind::PlayerDown);
}

// Four players with every weapon, held fire and weapon switches from a seeded
// script, on a real level with its props and mines, plus bombs, grenades and
// drain pulses dropped among them. The event stream must replay bit for bit.
struct SoakResult {
  // Hash of every event seen over the run.
  u64 events = 0;
  // Hash of the end state of players, enemies and the world RNG.
  u64 state = 0;
  // Shot weapon indices below 8 that appeared in the run.
  std::set<int> weaponsFired;
};

// The world and the input script use separate seeds (4321, and 99/7), so script draws never
// disturb the world RNG. Players get all eight weapon bits and full ammo from index 1 up, and the
// even-numbered ones have unlimited ammo. Inputs persist between ticks and change by chance. Every
// 240 ticks a hazard of one of three kinds lands on a random player, with a 0.5 s fuse, radius 120
// and 30 damage.
SoakResult armedRun(int ticks) {
  WorldConfig cfg;
  cfg.seed = 4321;
  World w(cfg);
  u16 ids[4];
  const PlayerClass classes[4] = {PlayerClass::Dps, PlayerClass::Tank, PlayerClass::Healer, PlayerClass::Dps};
  for (int i = 0; i < 4; ++i) {
    ids[i] = w.addPlayer("g" + std::to_string(i), classes[i]);
    Player& p = *w.player(ids[i]);
    p.weaponMask = 0xFF;
    for (int k = 1; k < kWeapons; ++k) p.ammo[k] = static_cast<u16>(weaponInfo(static_cast<WeaponId>(k)).ammoCap);
    p.infiniteAmmo = i % 2 == 0;
  }
  Rng script;
  script.seed(99, 7);
  SoakResult out;
  Digest events;
  PlayerInput held[4];
  for (int t = 1; t <= ticks; ++t) {
    for (int i = 0; i < 4; ++i) {
      PlayerInput& in = held[i];
      // The movement axes change on about 1 tick in 30; otherwise the held stick carries over.
      if (script.below(30) == 0) {
        // `below(255) - 127` spans -127 to 127, staying inside `i8`.
        in.moveX = static_cast<i8>(static_cast<int>(script.below(255)) - 127);
        in.moveY = static_cast<i8>(static_cast<int>(script.below(255)) - 127);
      }
      in.seq = static_cast<u32>(t);
      in.aim = static_cast<u16>(script.next());
      // Random low button bits, with fire added whenever `below(4)` is nonzero, so three draws in
      // four.
      in.buttons = static_cast<u8>(script.below(8) | (script.below(4) != 0 ? button::kFire : 0));
      // About 1 tick in 20 asks for slot 0 to 7; otherwise no weapon switch.
      in.weaponSlot = script.below(20) == 0 ? static_cast<u8>(script.below(8)) : kNoWeaponSlot;
      in.target = script.below(3) == 0 ? ids[script.below(4)] : 0;
      // One input in 50 is withheld, so the world also runs ticks without fresh input.
      if (script.below(50) != 0) w.pushInput(ids[i], in);
      // Now and then a fresh load of ammunition.
      if (script.below(600) == 0)
        for (int k = 1; k < kWeapons; ++k) w.players[i].ammo[k] = 3;
    }
    // The order of the script draws fixes which players and hazards are picked. Changing it
    // changes both runs alike, but may change which weapons get fired.
    if (t % 240 == 0) {
      const Player& target = w.players[script.below(4)];
      Hazard h;
      // `takeId` hands out the next hazard id from the world's counter, so ids do not collide with
      // ones the world issues itself.
      h.id = World::takeId(w.nextHazardId);
      h.kind = static_cast<HazardKind>(script.below(3));
      h.pos = target.move.pos;
      h.radius = 120;
      h.fuse = h.fuseTotal = 0.5f;
      h.damage = 30;
      h.owner = target.id;
      w.hazards.push_back(h);
    }
    w.step();
    for (const Event& e : w.takeEvents()) {
      if (e.kind == EventKind::Shot && e.a < 8) out.weaponsFired.insert(e.a);
      events.event(e);
    }
  }
  // The digest covers position, health, shield, energy, weapon state, ammo and score for each
  // player, plus enemy health and the world RNG state.
  Digest state;
  for (const Player& p : w.players) {
    state.value(p.move.pos);
    state.value(p.hp);
    state.value(p.shield);
    state.value(p.energy);
    state.value(p.weapon);
    state.value(p.weaponMask);
    state.value(p.ammo);
    state.value(p.score);
  }
  for (const Enemy& e : w.enemies) state.value(e.hp);
  state.value(w.rng.state);
  out.events = events.h;
  out.state = state.h;
  return out;
}

// Two runs of 36000 ticks from the same seeds must give identical event and state digests. All
// eight weapon indices must have fired at least once, so the soak really covered every weapon.
TEST(CombatDeterminism, ArmedPlayersReplayBitForBit) {
  const SoakResult first = armedRun(36000);
  const SoakResult second = armedRun(36000);
  EXPECT_EQ(first.events, second.events);
  EXPECT_EQ(first.state, second.state);
  EXPECT_EQ(first.weaponsFired.size(), 8u);
}

}  // namespace
}  // namespace zor
