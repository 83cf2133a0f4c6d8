/*
 * Tests how raw input samples are packed into tick inputs, and how the local session turns frame
 * times into fixed ticks. packInput is checked on its own for stick, aim and distance quantisation
 * and for buttons and weapon slot. The LocalSession tests drive update with frame durations and
 * samples, then read back either the inputs queued on the world's own player (through Recorder) or
 * the session's view, roster and events. They rely on update running whole ticks from a capped
 * accumulator, on presses being latched until the next tick, and on the view being refreshed only
 * inside update.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "net/local_session.h"
#include "net/session.h"

namespace zor {
namespace {

// 2π as an f32, used to test that aim wraps around.
constexpr f32 kTwoPi = 6.2831855f;

InputSample moving(f32 x, f32 y) {
  InputSample s;
  s.moveX = x;
  s.moveY = y;
  return s;
}

TEST(PackInput, PackingTable) {
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  const f32 inf = std::numeric_limits<f32>::infinity();
  struct Case {
    const char* name;
    InputSample sample;
    i8 moveX, moveY;
    u16 aim;
    u8 aimDistance;
  };
  auto sample = [](f32 x, f32 y, f32 aim, f32 dist) {
    InputSample s = moving(x, y);
    s.aim = aim;
    s.aimDistance = dist;
    return s;
  };
  // Stick axes round to the nearest 1/127 after the vector is shortened to length 1. (1,1) has
  // length √2, so each axis is 0.707 × 127 ≈ 89.8, giving 90; 0.5 × 127 = 63.5 gives 64; (2,1)
  // becomes (0.894, 0.447), giving 114 and 57. Aim maps one turn onto 65536 steps, so −π/2 lands
  // at 49152 and just under 2π wraps to 0. The distance cases fit steps of 4 units, truncated and
  // capped at 255. A non-finite axis becomes 0 without disturbing the other axis.
  const Case cases[] = {
      {"diagonal shortened", sample(1, 1, 0, 0), 90, 90, 0, 0},
      {"half stick", sample(0.5f, 0, 0, 0), 64, 0, 0, 0},
      {"beyond -1", sample(-2, 0, 0, 0), -127, 0, 0, 0},
      {"long off-axis keeps direction", sample(2, 1, 0, 0), 114, 57, 0, 0},
      {"aim -pi/2", sample(0, 0, -kPi / 2, 0), 0, 0, 49152, 0},
      {"aim a hair below a turn wraps", sample(0, 0, kTwoPi - 0.00001f, 0), 0, 0, 0, 0},
      {"distance 1100", sample(0, 0, 0, 1100), 0, 0, 0, 255},
      {"distance 3.9", sample(0, 0, 0, 3.9f), 0, 0, 0, 0},
      {"distance 7.9", sample(0, 0, 0, 7.9f), 0, 0, 0, 1},
      {"distance -5", sample(0, 0, 0, -5), 0, 0, 0, 0},
      {"NaN everywhere", sample(nan, nan, nan, nan), 0, 0, 0, 0},
      {"infinite stick and aim", sample(inf, -inf, inf, inf), 0, 0, 0, 0},
      {"huge stick", sample(1e30f, 0, 0, 1e30f), 127, 0, 0, 255},
      {"NaN beside a good axis", sample(nan, -1, 0, -1e30f), 0, -127, 0, 0},
  };
  for (const Case& c : cases) {
    // With the three flags off and no slot, only the sample decides the packed fields; seq stays 0
    // because the session numbers inputs later.
    const PlayerInput in = packInput(c.sample, false, false, false, -1);
    EXPECT_EQ(in.moveX, c.moveX) << c.name;
    EXPECT_EQ(in.moveY, c.moveY) << c.name;
    EXPECT_EQ(in.aim, c.aim) << c.name;
    EXPECT_EQ(in.aimDistance, c.aimDistance) << c.name;
    EXPECT_EQ(in.seq, 0u) << c.name;
  }
}

TEST(PackInput, ButtonsSlotAndTarget) {
  InputSample s;
  s.fire = 1;
  s.target = 42;
  // The second argument is a fire press latched since the last tick, the next two are further
  // presses, and the last is the weapon slot; held fire plus both presses gives kAll.
  PlayerInput in = packInput(s, false, true, true, 3);
  EXPECT_EQ(in.buttons, button::kAll);
  EXPECT_EQ(in.weaponSlot, 3);
  EXPECT_EQ(in.target, 42);
  s.fire = 0;
  in = packInput(s, true, false, false, 9);
  EXPECT_EQ(in.buttons, button::kFire) << "a fire press latched since the last tick";
  EXPECT_EQ(in.weaponSlot, kNoWeaponSlot);
  EXPECT_EQ(packInput(s, false, false, false, -1).buttons, 0);
}

// A local session whose world holds back its player's inputs, so a test can
// read every input the session pushed.
struct Recorder {
  // The padded name lets a test check that the roster trims it.
  LocalSession s{config(), "  Ann  "};

  // With a hugely negative credit the world never consumes the queue, and each pushed() call
  // drains it, so a call returns only the inputs pushed since the previous call.
  Recorder() { s.world.player(s.ownId)->inputCredit = -1e9f; }

  static WorldConfig config() {
    WorldConfig c;
    c.seed = 11;
    c.envEnabled = 0;
    return c;
  }

  std::vector<PlayerInput> pushed() {
    InputQueue& q = s.world.player(s.ownId)->inputs;
    std::vector<PlayerInput> out;
    while (!q.empty()) out.push_back(q.pop());
    return out;
  }
};

TEST(LocalSession, TicksFollowTheCappedAccumulator) {
  Recorder r;
  // 0.25 s yields 15 ticks, so each tick is 1/60 s. The 0.05 s above the cap is dropped rather
  // than carried over, which is why the next kDt yields exactly one tick and not four.
  r.s.update(0.3f, {});
  const std::vector<PlayerInput> in = r.pushed();
  ASSERT_EQ(in.size(), 15u) << "0.3 s is capped at 0.25 s";
  // Sequence numbers start at 1 and rise by one per tick.
  for (std::size_t i = 0; i < in.size(); ++i) EXPECT_EQ(in[i].seq, i + 1);
  EXPECT_EQ(r.s.world.tick, 15u);

  r.s.update(kDt, {});
  EXPECT_EQ(r.pushed().size(), 1u);
}

TEST(LocalSession, PressesGoIntoTheFirstTickAfterThem) {
  Recorder r;
  InputSample press;
  press.dash = 1;
  press.fire = 1;
  press.weaponSlot = 3;
  // 1/120 s is half a tick, so the press is latched but not yet sent. The second half completes
  // the tick, and the press rides in it even though that sample is empty.
  r.s.update(1.0f / 120, press);
  EXPECT_TRUE(r.pushed().empty()) << "too short for a tick";
  r.s.update(1.0f / 120, {});
  std::vector<PlayerInput> in = r.pushed();
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0].buttons, button::kFire | button::kDash) << "released before the tick, still sent once";
  EXPECT_EQ(in[0].weaponSlot, 3);

  InputSample held;
  held.fire = 1;
  held.dash = 1;
  held.ability = 1;
  held.weaponSlot = 5;
  // Two ticks in one update: presses and the slot go only into the first, while held fire repeats
  // in each tick.
  r.s.update(2 * kDt, held);
  in = r.pushed();
  ASSERT_EQ(in.size(), 2u);
  EXPECT_EQ(in[0].buttons, button::kAll);
  EXPECT_EQ(in[1].buttons, button::kFire) << "fire is held in every tick, presses only in the first";
  EXPECT_EQ(in[0].weaponSlot, 5);
  EXPECT_EQ(in[1].weaponSlot, kNoWeaponSlot);

  InputSample bad;
  bad.weaponSlot = 9;
  // Slot 9 is out of range and is sent as kNoWeaponSlot.
  r.s.update(kDt, bad);
  EXPECT_EQ(r.pushed()[0].weaponSlot, kNoWeaponSlot);
}

TEST(LocalSession, PauseDropsPressesAndStopsTime) {
  Recorder r;
  // 0.01 s is less than a tick, so it stays in the accumulator across the pause.
  r.s.update(0.01f, {});
  r.s.setPaused(true);
  InputSample press;
  press.dash = 1;
  // While paused, frame time is not accumulated and the dash press is discarded rather than
  // latched.
  r.s.update(0.1f, press);
  EXPECT_TRUE(r.pushed().empty());
  EXPECT_EQ(r.s.world.tick, 0u);
  r.s.setPaused(false);
  // 0.01 + 0.007 = 0.017 s just passes one tick of about 0.0167 s. The tick carries no buttons
  // because the press made while paused was dropped.
  r.s.update(0.007f, {});
  const std::vector<PlayerInput> in = r.pushed();
  ASSERT_EQ(in.size(), 1u) << "the paused frame added no time";
  EXPECT_EQ(in[0].buttons, 0);
}

TEST(LocalSession, ViewBlendsTheLastTwoTicks) {
  // Without a Recorder the world consumes the inputs, so the player actually moves right.
  LocalSession s(Recorder::config(), "Ann");
  const InputSample right = moving(1, 0);
  for (int i = 0; i < 5; ++i) s.update(kDt, right);
  const f32 x0 = s.view().self.move.pos.x;
  // After half a tick the view lies halfway between the last two tick positions, blended by the
  // accumulator's fraction.
  s.update(kDt / 2, right);
  const f32 x1 = s.view().self.move.pos.x;
  s.update(kDt / 2, right);
  const f32 x2 = s.view().self.move.pos.x;
  EXPECT_LT(x0, x1);
  EXPECT_LT(x1, x2);
  EXPECT_NEAR(x1, (x0 + x2) / 2, 1e-3f);
  EXPECT_EQ(s.view().self.move.pos.x, x2);
  // Five whole ticks plus the one completed by the two halves give sequence 6.
  EXPECT_EQ(s.view().self.lastSeq, 6u) << "only the position and aim are blended";
}

TEST(LocalSession, EventsRosterAndState) {
  // A fresh local session already reports one roster entry and neutral network values before any
  // update.
  LocalSession s(Recorder::config(), "  Ann  ");
  EXPECT_EQ(s.state(), SessionState::Playing);
  EXPECT_TRUE(s.isLocal());
  EXPECT_TRUE(s.error().empty());
  EXPECT_EQ(s.notice(), "");
  EXPECT_EQ(s.shutdownIn(), -1);
  EXPECT_EQ(s.pingMs(), 0);
  EXPECT_EQ(s.wantedClass(), PlayerClass::Dps);
  EXPECT_FALSE(s.online());
  EXPECT_EQ(s.level(), 1);
  ASSERT_EQ(s.roster().entries.size(), 1u);

  s.update(0.1f, {});
  const RosterEntry& e = s.roster().entries[0];
  EXPECT_EQ(e.id, s.selfId());
  EXPECT_EQ(e.name, "Ann");
  EXPECT_EQ(e.ping, 0);
  // takeEvents hands over the pending events and clears them, so a second call right after returns
  // nothing.
  const std::vector<Event> first = s.takeEvents();
  bool spawned = false;
  for (const Event& ev : first) spawned = spawned || (ev.kind == EventKind::PlayerSpawned && ev.b == s.selfId());
  EXPECT_TRUE(spawned);
  EXPECT_TRUE(s.takeEvents().empty());
}

TEST(LocalSession, ActionsShowFromTheNextUpdate) {
  LocalSession s(Recorder::config(), "Ann");
  s.update(0.1f, {});
  // p refers into the world directly, so changes made through it reach the view only when update
  // rebuilds the view.
  Player& p = *s.world.player(s.ownId);
  p.spawnGuard = 0;
  p.bag.push_back(Item::of(Consumable::FieldRation, 2));
  s.update(kDt, {});
  s.update(kDt, {});
  ASSERT_EQ(s.view().self.bag.size(), 1u);

  // The action changes the world at once, as the empty bag shows, but the view is rebuilt only by
  // update, even with zero elapsed time.
  s.action(ActionKind::Drop, 0, p.bag[0].pack());
  EXPECT_TRUE(p.bag.empty());
  EXPECT_EQ(s.view().self.bag.size(), 1u) << "not before the next update";
  s.update(0, {});
  EXPECT_TRUE(s.view().self.bag.empty());
}

}  // namespace
}  // namespace zor
