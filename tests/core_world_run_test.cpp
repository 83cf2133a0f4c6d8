// A whole run: four immortal players are walked room by room along each
// level's main path by the harness, shoot whatever is nearest, beat every
// boss, and play levels 1 to 10 and on into the next run, with environment
// events on. Two runs must agree on every event and on the final state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/world.h"
#include "tests/digest.h"

namespace zor {
namespace {

using test::Digest;

constexpr f32 kTwoPi = 6.2831855f;
constexpr WeaponId kArms[4] = {WeaponId::Rockets, WeaponId::Railgun, WeaponId::Plasma, WeaponId::Smg};

class RunHarness {
 public:
  explicit RunHarness(u32 seed) : w_(config(seed)) {
    const PlayerClass classes[4] = {PlayerClass::Dps, PlayerClass::Tank, PlayerClass::Healer, PlayerClass::Dps};
    for (int i = 0; i < 4; ++i) {
      ids_[i] = w_.addPlayer("runner" + std::to_string(i), classes[i]);
      Player& p = *w_.player(ids_[i]);
      p.immortal = 1;
      p.infiniteAmmo = 1;
      p.weaponMask = 0xff;
      for (int k = 0; k < 12; ++k) w_.grantUpgrade(p, idx(UpgradeId::Damage));
    }
  }

  // Steps until the world has started `runs` new runs, or the tick budget
  // runs out. Returns the number of ticks stepped.
  int play(u32 runs, int budget) {
    int ticks = 0;
    while (w_.runs < runs && ticks < budget) {
      if (w_.levelSerial != serial_) startLevel();
      advanceRoom();
      for (int i = 0; i < 4; ++i) drive(i);
      w_.step();
      ++ticks;
      for (const Event& e : w_.takeEvents()) {
        events_.event(e);
        if (e.kind == EventKind::BossDefeated) ++bossesBeaten;
      }
    }
    return ticks;
  }

  u64 eventHash() const { return events_.h; }
  u64 stateDigest() const {
    Digest d;
    d.value(w_.level);
    d.value(w_.levelSerial);
    d.value(w_.runs);
    d.value(w_.tick);
    d.value(w_.rng.state);
    for (const Player& p : w_.players) {
      d.value(p.move.pos);
      d.value(p.score);
      d.value(p.coins);
      d.value(p.kills);
      for (const GearItem& g : p.worn) d.value(g.pack());
      for (const Item& it : p.bag) d.value(it.pack());
    }
    d.value(w_.enemies.size());
    for (const Enemy& e : w_.enemies) {
      d.value(e.pos);
      d.value(e.hp);
    }
    return d.h;
  }
  const World& world() const { return w_; }
  int bossesBeaten = 0;

 private:
  static WorldConfig config(u32 seed) {
    WorldConfig c;
    c.seed = seed;
    c.envEnabled = 1;
    return c;
  }

  void startLevel() {
    serial_ = w_.levelSerial;
    step_ = 0;
    roomTicks_ = 0;
  }

  int targetRoom() const { return w_.map.path[std::min<std::size_t>(step_, w_.map.path.size() - 1)]; }

  bool roomCleared(int room) const {
    if (room < 0 || room >= static_cast<int>(w_.roomStates.size())) return true;
    if (w_.roomStates[room].wavesLeft > 0) return false;
    for (const Enemy& e : w_.enemies)
      if (!e.dead && e.room == room) return false;
    return true;
  }

  // Move on once the room is quiet, or after a minute in it.
  void advanceRoom() {
    ++roomTicks_;
    const bool last = step_ + 1 >= w_.map.path.size();
    if (last) return;
    if ((roomTicks_ > 120 && roomCleared(targetRoom())) || roomTicks_ > 3600) {
      ++step_;
      roomTicks_ = 0;
    }
  }

  const Enemy* nearestEnemy(Vec2 from) const {
    const Enemy* best = nullptr;
    f32 bestD = 1200.0f * 1200.0f;
    for (const Enemy& e : w_.enemies) {
      if (e.dead || e.warpIn > 0) continue;
      const f32 d = distSq(e.pos, from);
      if (d < bestD) {
        bestD = d;
        best = &e;
      }
    }
    return best;
  }

  void drive(int i) {
    Player& p = *w_.player(ids_[i]);
    const int room = targetRoom();
    const Room& r = w_.map.rooms[room];
    if (p.alive && w_.map.roomAt(p.move.pos) != room) {
      // Walk in through the harness: a post near the room's middle.
      const Vec2 centre{(r.x + r.w / 2.0f) * kTile, (r.y + r.h / 2.0f) * kTile};
      p.move.pos = w_.map.moveCircle(centre, {static_cast<f32>(i * 20 - 30), 0}, 13);
    }
    PlayerInput in;
    in.seq = ++seq_[i];
    in.weaponSlot = static_cast<u8>(kArms[i]);
    if (const Enemy* e = nearestEnemy(p.move.pos)) {
      const Vec2 d = e->pos - p.move.pos;
      f32 a = std::atan2(d.y, d.x);
      if (a < 0) a += kTwoPi;
      in.aim = static_cast<u16>(a / kTwoPi * 65536.0f);
      in.aimDistance = static_cast<u8>(std::min(length(d) / 4.0f, 255.0f));
      in.buttons = button::kFire;
    }
    w_.pushInput(ids_[i], in);
  }

  World w_;
  u16 ids_[4] = {};
  u32 seq_[4] = {};
  u32 serial_ = 0;
  std::size_t step_ = 0;
  int roomTicks_ = 0;
  Digest events_;
};

TEST(FullRun, TenLevelsAndBackToLevelOneReplayBitForBit) {
  const int budget = 60 * 60 * 60;  // an hour of play at most
  RunHarness first(2024);
  const int ticks = first.play(1, budget);
  ASSERT_LT(ticks, budget) << "stuck on level " << first.world().level;
  EXPECT_EQ(first.world().runs, 1u);
  EXPECT_EQ(first.world().level, 1);
  EXPECT_GE(first.bossesBeaten, 10);

  RunHarness second(2024);
  EXPECT_EQ(second.play(1, budget), ticks);
  EXPECT_EQ(first.eventHash(), second.eventHash());
  EXPECT_EQ(first.stateDigest(), second.stateDigest());
}

}  // namespace
}  // namespace zor
