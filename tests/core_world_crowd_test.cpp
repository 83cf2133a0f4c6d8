// Crowded games replayed against pinned hashes: 64 scripted players on
// several levels, environment events on, some levels with every wave placed
// at once. Every tick folds the enemies' and players' positions into a trace;
// the event stream and the final state are hashed too. The pins were taken
// from the plain pairwise loops of enemy movement, so any rework of the tick
// that changes one push, one order or one float shows here.
#include <gtest/gtest.h>

#include <string>

#include "core/world.h"
#include "tests/alloc_counter.h"
#include "tests/digest.h"

namespace zor {
namespace {

using test::Digest;

struct CrowdCase {
  u32 seed;
  int level;
  bool everyWave;  // all waves placed and awake at the start
  int ticks;
  u64 events;
  u64 trace;
  u64 state;
};

struct CrowdHashes {
  u64 events = 0;
  u64 trace = 0;
  u64 state = 0;
};

void placeEveryWave(World& w) {
  for (int r = 0; r < static_cast<int>(w.map.rooms.size()); ++r)
    while (w.roomStates[r].wavesLeft > 0) w.spawnWave(r, true);
  w.sweep();
  for (Enemy& e : w.enemies) {
    e.warpIn = 0;
    e.awake = 1;
  }
}

void digestEnemy(Digest& d, const Enemy& e) {
  d.value(e.id);
  d.value(e.kind);
  d.value(e.awake);
  d.value(e.dead);
  d.value(e.telegraph);
  d.value(e.pos);
  d.value(e.vel);
  d.value(e.dashDir);
  d.value(e.facing);
  d.value(e.hp);
  d.value(e.shield);
  d.value(e.warpIn);
  d.value(e.stun);
  d.value(e.buffs);
  d.value(e.fireCooldown);
  d.value(e.contactCooldown);
  d.value(e.actionTimer);
  d.value(e.strafeTimer);
  d.value(e.strafeSign);
  d.value(e.idleTime);
  d.value(e.state);
  d.value(e.counter);
  d.value(e.pattern);
  d.value(e.healTarget);
}

void digestPlayer(Digest& d, const Player& p) {
  d.value(p.id);
  d.value(p.alive);
  d.value(p.move.pos);
  d.value(p.move.slide);
  d.value(p.move.dashTime);
  d.value(p.hp);
  d.value(p.shield);
  d.value(p.energy);
  d.value(p.score);
  d.value(p.scoreFrac);
  d.value(p.kills);
  d.value(p.deaths);
  d.value(p.coins);
  d.value(p.room);
  d.value(p.buffs);
}

CrowdHashes crowdRun(const CrowdCase& c) {
  WorldConfig cfg;
  cfg.seed = c.seed;
  cfg.startLevel = c.level;
  cfg.envEnabled = 1;
  World w(cfg);
  if (c.everyWave) placeEveryWave(w);

  // Every other player is immortal so the fight goes on; the rest die and
  // come back, which changes who the enemies see and push.
  for (int i = 0; i < 64; ++i) {
    Player& p = *w.player(w.addPlayer("crowd" + std::to_string(i), static_cast<PlayerClass>(i % 3)));
    p.immortal = static_cast<u8>(i % 2);
    p.infiniteAmmo = 1;
    p.weaponMask = 0xff;
    const Room& room = w.map.rooms[(i * 5) % w.map.rooms.size()];
    Vec2 at;
    if (w.randomFreeCell(room, at, 0)) p.move.pos = at;
  }
  // A few pairs stand on one spot, so enemies meet twin players.
  for (int i = 1; i < 8; i += 2) w.players[i].move.pos = w.players[i - 1].move.pos;

  Rng script;
  script.seed(c.seed, 11);
  PlayerInput held[64];
  Digest events, trace;
  static constexpr EnvKind kKinds[4] = {EnvKind::Meteor, EnvKind::Raid, EnvKind::Flare, EnvKind::Breach};
  for (int t = 1; t <= c.ticks; ++t) {
    if (t % 300 == 1) w.startEnv(kKinds[(t / 300) % 4]);
    for (int i = 0; i < 64; ++i) {
      PlayerInput& in = held[i];
      if (script.below(20) == 0) {
        in.moveX = static_cast<i8>(static_cast<int>(script.below(255)) - 127);
        in.moveY = static_cast<i8>(static_cast<int>(script.below(255)) - 127);
      }
      in.seq = static_cast<u32>(t);
      in.aim = static_cast<u16>(script.next());
      in.buttons = static_cast<u8>(script.below(8));
      in.weaponSlot = script.below(40) == 0 ? static_cast<u8>(script.below(8)) : kNoWeaponSlot;
      w.pushInput(w.players[i].id, in);
    }
    w.step();
    for (const Event& e : w.takeEvents()) events.event(e);
    for (const Enemy& e : w.enemies) trace.value(e.pos);
    for (const Player& p : w.players) trace.value(p.move.pos);
  }

  Digest state;
  state.value(w.tick);
  state.value(w.level);
  state.value(w.rng.state);
  state.value(w.enemies.size());
  for (const Enemy& e : w.enemies) digestEnemy(state, e);
  for (const Player& p : w.players) digestPlayer(state, p);
  state.value(w.bullets.size());
  for (const Bullet& b : w.bullets) {
    state.value(b.pos);
    state.value(b.vel);
  }
  return {events.h, trace.h, state.h};
}

// Pinned on the plain loops. A rework of the tick must leave them unchanged.
const CrowdCase kCrowdCases[] = {
    {31, 1, false, 1500, 0x73d78f910294789dULL, 0x3701ea695101176fULL, 0x356b76d350c37fb6ULL},
    {32, 3, true, 1200, 0xf7557314dde55043ULL, 0x3170bf76274713afULL, 0xfed05047ddd29339ULL},
    {33, 6, true, 1200, 0x1a68bf591464017dULL, 0x9daebc74b5428a8bULL, 0x16b9efe12ffea147ULL},
    {34, 8, false, 1500, 0x30f2424757306d73ULL, 0x4de6e2e4970af0afULL, 0x508e81a736093cf5ULL},
    {35, 10, true, 1200, 0xaf8ece39ad8a2a33ULL, 0x69c52a976d44dfdaULL, 0x311cbd3a55debb40ULL},
};

TEST(CrowdReplay, SixtyFourPlayersOnSeveralLevelsMatchPinnedHashes) {
  for (const CrowdCase& c : kCrowdCases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " seed " + std::to_string(c.seed));
    const CrowdHashes h = crowdRun(c);
    EXPECT_EQ(h.events, c.events) << std::hex << "0x" << h.events;
    EXPECT_EQ(h.trace, c.trace) << std::hex << "0x" << h.trace;
    EXPECT_EQ(h.state, c.state) << std::hex << "0x" << h.state;
  }
}

// The player index, the distance field and the enemies' movement queries
// keep their storage from tick to tick. (The grid's cells grow while the
// crowd spreads into them, so it is rebuilt outside the count.)
TEST(CrowdReplay, MovementQueriesAllocateNothingOnceWarm) {
  WorldConfig cfg;
  cfg.seed = 33;
  cfg.startLevel = 6;
  World w(cfg);
  placeEveryWave(w);
  for (int i = 0; i < 64; ++i) {
    Player& p = *w.player(w.addPlayer("crowd" + std::to_string(i), static_cast<PlayerClass>(i % 3)));
    p.immortal = 1;
    const Room& room = w.map.rooms[i % w.map.rooms.size()];
    Vec2 at;
    if (w.randomFreeCell(room, at, 0)) p.move.pos = at;
  }
  for (int t = 0; t < 5; ++t) w.step();
  int counted = 0;
  for (int t = 0; t < 20; ++t) {
    w.rebuildGrid();
    test::countAllocations(true);
    w.rebuildFlow();
    w.indexPlayers();
    for (Enemy& e : w.enemies) {
      if (const Player* p = w.nearestPlayer(e.pos, 1200, -1)) w.moveEnemy(e, w.chaseDir(e, *p) * 100.0f, 10);
    }
    w.separateCharacters();
    w.playersIndexed = false;
    test::countAllocations(false);
    counted += test::allocationsCounted();
  }
  EXPECT_EQ(counted, 0);
}

}  // namespace
}  // namespace zor
