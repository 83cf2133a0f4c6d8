// Snapshots for the wire and interpolation tests: a hand-built one with a
// distinct value in every field and one row in every list, and busy worlds on
// several levels to build real ones from.
#pragma once

#include <string>
#include <vector>

#include "core/world.h"
#include "net/snapshot.h"

namespace zor::test {

// Most fields take a value that differs from its neighbours, such as 0x01020304 with four distinct
// bytes, so a swapped, dropped or reordered byte changes the result. The fractions (.25, .5, .75)
// are exact in binary, so they can be compared exactly.
inline Snapshot handBuiltSnapshot() {
  Snapshot s;
  s.tick = 0x01020304;
  s.levelSerial = 0x05060708;
  s.level = 7;
  s.levelDone = true;
  s.levelCountdown = 3.5f;
  s.checkpoint = 9;
  s.selfId = 0x0A0B;

  SnapSelf& m = s.self;
  m.alive = true;
  m.move.pos = {100.25f, 200.5f};
  m.move.dashDir = {0.6f, -0.8f};
  m.move.dashTime = 0.125f;
  m.move.dashCooldown = 0.5f;
  m.move.lastButtons = 3;
  m.move.slide = {1.5f, -2.5f};
  // The angle is built from a wire value, so the angle itself comes from a 16-bit wire value.
  m.aim = angleFromWire(16384);
  m.hp = 80;
  m.maxHp = 120;
  m.shield = 30;
  m.maxShield = 75;
  m.weapon = 4;
  m.weaponMask = 0x93;
  // Each slot gets a distinct value with a nonzero high byte: slot 0 is 0x100 and slot 1 is 0x101.
  for (int i = 0; i < kWeapons; ++i) m.ammo[i] = static_cast<u16>(0x100 + i);
  for (int i = 0; i < kBuffs; ++i) m.buffs[i] = 0.5f + i;
  for (int i = 0; i < kUpgrades; ++i) m.upgrades[i] = static_cast<u8>(i + 1);
  m.respawnTimer = 1.25f;
  m.spawnGuard = 2.25f;
  m.score = 123456;
  m.kills = 77;
  m.deaths = 5;
  m.lastSeq = 999;
  m.playerClass = 2;
  m.abilityCooldown = 4.5f;
  m.abilityTime = 1.5f;
  m.energy = 66;
  m.drainLock = 0.75f;
  m.speed = 1.25f;
  m.coins = 4321;
  m.boughtOnce = 0x0105;
  for (int i = 0; i < kGearSlots; ++i) m.worn[i] = static_cast<u16>(0x200 + i);
  m.wornBag = 0x21;
  // rations and shieldCells repeat the stack sizes packed into the bag, which are 3 and 2.
  m.bag = {Item::of(Consumable::FieldRation, 3).pack(), Item::of(Consumable::ShieldCell, 2).pack()};
  m.rations = 3;
  m.shieldCells = 2;
  m.debuffs[0] = 0.25f;
  m.debuffs[1] = 0.5f;
  m.debuffs[2] = 0.75f;
  m.classSkillCooldown = 6;
  m.activeSkills[0] = 3;
  m.activeSkills[1] = 7;
  m.activeCooldowns[0] = 1;
  m.activeCooldowns[1] = 2;
  m.eating = 0.375f;
  m.shieldCharge = 0.625f;
  // The first byte cycles 0, 1, 2 and the second counts up from 1, so skill 4 is {1, 5}.
  for (int i = 0; i < kSkills; ++i) m.skills[i] = {static_cast<u8>(i % 3), static_cast<u8>(i + 1)};
  // offer[0] is {4, 1, 2} and offer[2] is {6, 1, 4}.
  for (int i = 0; i < 3; ++i) m.offer[i] = {static_cast<u8>(i + 4), 1, static_cast<u8>(i + 2)};
  m.pendingOffers = 4;

  // The top bit is set, so a sign slip or a narrowed width shows up.
  s.closetsSpent = 0x80000005;
  s.hasBoss = true;
  s.bossId = 0x0C0D;
  s.bossIndex = 2;
  s.bossSecret = false;
  s.bossEnraged = true;
  s.bossHp = 0.5f;
  s.bossShield = 0.25f;

  SnapPlayer p;
  p.id = 0x1112;
  p.pos = {10.5f, 20.5f};
  p.aim = angleFromWire(0x4000);
  p.hp = 200;
  p.shield = 100;
  p.weapon = 3;
  p.flags = 0x0119;
  p.buffs = 0x21;
  p.colour = 6;
  p.playerClass = 1;
  p.beamTarget = 0x1314;
  p.energy = 128;
  for (int i = 0; i < kGearSlots; ++i) p.worn[i] = static_cast<u16>(0x300 + i);
  p.wornBag = 0x42;
  s.players = {p};

  SnapEnemy e;
  e.id = 0x2122;
  e.kind = 7;
  e.variant = 2;
  e.pos = {30.5f, 40.5f};
  e.facing = angleFromWire(0x8000);
  e.hp = 90;
  e.shield = 45;
  e.buffs = 0x03;
  e.flags = 0x29;
  e.healTarget = 0x2324;
  s.enemies = {e};

  // One row in every list, each with its own id and position. The bullet's second vector holds a
  // negative value.
  s.bullets = {{0x3132, 9, {50.5f, 60.5f}, {-1234, 567}}};
  s.pickups = {{0x4142, 3, 5, 0x4344, {70.5f, 80.5f}}};
  s.hazards = {{0x5152, 2, {90.5f, 100.5f}, 55, 1.5f, 2.5f}};
  s.roomHazards = {{2, 17, {110.5f, 120.5f}, 3.25f, 8}};
  s.leadId = 0x6162;
  s.mines = {{0x7172, {130.5f, 140.5f}, true}};

  EnvEvent env;
  env.id = 0x8182;
  env.kind = EnvKind::Breach;
  env.stage = 1;
  env.prize = 0;
  // A negative room value.
  env.room = -1;
  env.pos = {150.5f, 160.5f};
  env.angle = angleFromWire(0x2000);
  env.timer = 4.5f;
  env.duration = 9;
  s.envEvents = {env};

  s.events = {{EventKind::BossAwoke, {170.5f, 180.5f}, 0.75f, 0x9192, 0x9394}};
  return s;
}

// Every wave of every room placed, arrived and awake.
inline void placeEveryWave(World& w) {
  for (int r = 0; r < static_cast<int>(w.map.rooms.size()); ++r)
    while (w.roomStates[r].wavesLeft > 0) w.spawnWave(r, true);
  // Runs after all the waves are placed, so only enemies that remain after sweep are woken below.
  w.sweep();
  for (Enemy& e : w.enemies) {
    e.warpIn = 0;
    e.awake = 1;
  }
}

// A level full of awake enemies and `players` immortal players spread over
// its rooms, each carrying a bag of stacks and gear.
inline World busyLevel(u32 seed, int level, int players) {
  WorldConfig cfg;
  cfg.seed = seed;
  cfg.startLevel = level;
  World w(cfg);
  placeEveryWave(w);
  for (int i = 0; i < players; ++i) {
    // Classes cycle with the player index: players 0 to 3 get classes 0, 1, 2, 0.
    Player& p = *w.player(w.addPlayer("p" + std::to_string(i), static_cast<PlayerClass>(i % 3)));
    p.immortal = 1;
    p.infiniteAmmo = 1;
    p.weaponMask = 0xff;
    // Stack sizes vary by player: player 6 gets 1 + 6 % 5 = 2 rations and 1 + 6 % 3 = 1 shield
    // cell.
    w.giveItem(p, Item::of(Consumable::FieldRation, 1 + i % 5), LootSource::Ground, p.move.pos);
    w.giveItem(p, Item::of(Consumable::ShieldCell, 1 + i % 3), LootSource::Ground, p.move.pos);
    // With 10 rooms, players 0 to 3 go to rooms 1, 4, 7 and 0.
    const Room& room = w.map.rooms[(i * 3 + 1) % w.map.rooms.size()];
    Vec2 at;
    // If no free cell is found, the player keeps the position it had after addPlayer.
    if (w.randomFreeCell(room, at, 0)) p.move.pos = at;
  }
  // Runs after the direct writes to the players' positions above.
  w.rebuildGrid();
  return w;
}

// Steps the world with every player walking, turning and firing.
inline void playBusy(World& w, int ticks, u32 script) {
  Rng rng;
  // A fixed stream for each script, so the same script replays the same inputs.
  rng.seed(script, 7);
  for (int t = 0; t < ticks; ++t) {
    for (const Player& p : w.players) {
      PlayerInput in;
      in.seq = w.tick + 1;
      // Subtracting 127 centres the draw on zero, so a draw of 0 becomes -127.
      in.moveX = static_cast<i8>(static_cast<int>(rng.below(255)) - 127);
      in.moveY = static_cast<i8>(static_cast<int>(rng.below(255)) - 127);
      in.aim = static_cast<u16>(rng.next());
      // Fire is held on every tick; the ability is added only when below(8) returns 0.
      in.buttons = static_cast<u8>(button::kFire | (rng.below(8) == 0 ? button::kAbility : 0));
      in.weaponSlot = static_cast<u8>(rng.below(8));
      w.pushInput(p.id, in);
    }
    w.step();
  }
}

}  // namespace zor::test
