// The HUD's hit tests and positions, shared by its drawing and the input:
// the quick bar's tiles and waiting button, the powerup cards and the party
// frames, at a screen size the recording back end gives.
#include <gtest/gtest.h>

#include "hud/hud.h"
#include "tests/fake_session.h"
#include "tests/recording_gfx.h"

namespace zor::test {
namespace {

SnapSelf offering(int options) {
  SnapSelf self;
  self.alive = true;
  for (int k = 0; k < options; ++k) self.offer[k] = {static_cast<u8>(k + 1), 1, 1};
  return self;
}

TEST(HudGeometry, QuickBarTilesAndTheWaitingButtonFollowTheEnergyBar) {
  // At s = 1 the bar's left edge L is 454 and its top T is 656, so tile 0's centre is 454 + 26 =
  // 480 across and 656 + 26 = 682 down; each further tile steps 64 to the right.
  RecordingGfx gfx(1280, 720);  // s = 1: B 372, L 454, T 656 (640 with the energy bar)
  struct Row {
    int tile;
    bool energy;
    Vec2 centre;
  };
  // Tile 5 is 480 + 5 × 64 = 800; -3 lands on tile 0; 6 and 9 both land on the waiting button's
  // centre 878, the middle of [852, 904); the energy bar lifts every position by 16, 682 to 666.
  const Row rows[] = {
      {0, false, {480, 682}}, {5, false, {800, 682}}, {-3, false, {480, 682}},
      {6, false, {878, 682}}, {9, true, {878, 666}},  {2, true, {608, 666}},
  };
  for (const Row& r : rows) {
    const Vec2 c = quickBarTile(r.tile, r.energy);
    EXPECT_FLOAT_EQ(c.x, r.centre.x) << r.tile << " " << r.energy;
    EXPECT_FLOAT_EQ(c.y, r.centre.y) << r.tile << " " << r.energy;
  }
  gfx.resize(800, 480);  // s = 0.7: B 260.4, L 269.8, T 435.2
  // Every length scales with s = 0.7: the 64 step becomes 44.8 and half a tile becomes 18.2, so
  // tile 1 is at 269.8 + 44.8 + 18.2.
  EXPECT_NEAR(quickBarTile(1, false).x, 269.8f + 44.8f + 18.2f, 1e-3f);
  EXPECT_NEAR(quickBarTile(1, false).y, 435.2f + 18.2f, 1e-3f);
  gfx.resize(280, 480);  // too narrow to centre: the left edge stays 24s in
  // 24 × 0.7 = 16.8 from the left, plus the half tile.
  EXPECT_NEAR(quickBarTile(0, false).x, 16.8f + 18.2f, 1e-3f);
}

TEST(HudGeometry, TheWaitingButtonIsHitOnlyWhileTheChoiceIsPutOffHalfOpen) {
  RecordingGfx gfx(1280, 720);  // button [852, 904) x [656, 708), 16 higher with the energy bar
  HudState hud;
  hud.offerDeferred = true;
  const SnapSelf self = offering(2);
  struct Row {
    Vec2 p;
    bool energy;
    bool hit;
  };
  // The top and left edges hit while x = 904 and y = 708 miss; with the energy bar the button is
  // [640, 692) high, so y = 645 hits and y = 692 misses.
  const Row rows[] = {
      {{852, 656}, false, true},  {{903.9f, 707.9f}, false, true}, {{904, 680}, false, false},
      {{880, 708}, false, false}, {{851.9f, 680}, false, false},  {{880, 645}, false, false},
      {{880, 645}, true, true},   {{880, 692}, true, false},
  };
  for (const Row& r : rows) EXPECT_EQ(hud.pendingOrbAt(r.p, self, r.energy), r.hit) << r.p.x << "," << r.p.y;
  // The button needs both an offer and a deferred choice; either one alone is not enough.
  EXPECT_FALSE(hud.pendingOrbAt({880, 680}, offering(0), false)) << "no offer";
  hud.offerDeferred = false;
  EXPECT_FALSE(hud.pendingOrbAt({880, 680}, self, false)) << "the cards are up instead";
}

TEST(HudGeometry, CardsAreHitByTheirUnliftedRectangles) {
  RecordingGfx gfx(1280, 720);  // top 0.3 x 720 (216 in floats), 190 high
  HudState hud;
  struct Row {
    int options;
    Vec2 p;
    int card;
  };
  // Cards are 250 wide with 22 between them, centred on 1280: three start at (1280 - 794) / 2 =
  // 243, so card 1 starts at 515 and card 2 ends at 1037; two start at 379, one at 515. 215.99 and
  // 216.01 bracket the top because 0.3 × 720 need not be exactly 216 in floats.
  const Row rows[] = {
      {3, {243, 216.01f}, 0},    {3, {492.9f, 300}, 0}, {3, {493, 300}, -1},   {3, {515, 300}, 1},
      {3, {1036.9f, 405.9f}, 2}, {3, {1037, 300}, -1}, {3, {300, 215.99f}, -1}, {3, {300, 210}, -1},
      {3, {300, 406}, -1},   {2, {379, 216.01f}, 0},    {2, {378.9f, 300}, -1}, {2, {651, 300}, 1},
      {1, {515, 300}, 0},    {1, {514.9f, 300}, -1}, {0, {640, 300}, -1},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(hud.offerCardAt(r.p, offering(r.options)), r.card) << r.options << " at " << r.p.x << "," << r.p.y;
  }
  hud.offerDeferred = true;
  EXPECT_EQ(hud.offerCardAt({300, 300}, offering(3)), -1) << "put off: no cards";
}

// The own HEALER comes first; every other player stands 50 to its right in the start room, taking
// the ids from 2 up in the given order.
FakeSession party(std::initializer_list<PlayerClass> others) {
  FakeSession s(7, 1);
  s.local = false;
  s.addPlayer(s.roomCentre(0), 0, PlayerClass::Healer);
  for (PlayerClass c : others) s.addPlayer(s.roomCentre(0) + Vec2{50, 0}, 0, c);
  return s;
}

TEST(HudGeometry, PartyFramesPutSupportFirstKeepViewOrderAndStopAtNine) {
  RecordingGfx gfx(1280, 720);
  const FakeSession alone = party({});
  EXPECT_TRUE(partyFrames(alone, 1).empty());
  // partyFrameAt gives 0 where no frame is hit, including when there are no frames.
  EXPECT_EQ(partyFrameAt(alone, {100, 140}), 0);

  // Ids 2-5: DPS a, HEALER, DPS b, TANK.
  const FakeSession four = party({PlayerClass::Dps, PlayerClass::Healer, PlayerClass::Dps, PlayerClass::Tank});
  const std::vector<PartyFrame> frames = partyFrames(four, 1);
  ASSERT_EQ(frames.size(), 4u);
  // The TANK (5) comes before the HEALER (3), then the DPS keep their ids' order, 2 then 4; each
  // frame is 40 high with 6 between, so rows step 46.
  const u16 order[] = {5, 3, 2, 4};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(frames[k].id, order[k]);
    EXPECT_FLOAT_EQ(frames[k].rect.y, 124.0f + 46 * k);
  }
  EXPECT_FLOAT_EQ(frames[0].rect.x, 22);
  EXPECT_FLOAT_EQ(frames[0].rect.w, 214);
  EXPECT_FLOAT_EQ(frames[0].rect.h, 40);

  const FakeSession twelve = party({PlayerClass::Dps, PlayerClass::Dps, PlayerClass::Dps, PlayerClass::Dps,
                                    PlayerClass::Dps, PlayerClass::Tank, PlayerClass::Dps, PlayerClass::Dps,
                                    PlayerClass::Healer, PlayerClass::Dps, PlayerClass::Tank, PlayerClass::Dps});
  const std::vector<PartyFrame> nine = partyFrames(twelve, 0.7f);
  ASSERT_EQ(nine.size(), 9u);
  // Ids 2-13: TANKs 7 and 12, then the HEALER 10, then DPS 2, 3, 4, 5, 6, 8; DPS 9, 11 and 13 fall
  // past the ninth frame.
  EXPECT_EQ(nine[0].id, 7);
  EXPECT_EQ(nine[1].id, 12);
  EXPECT_EQ(nine[2].id, 10);
  EXPECT_EQ(nine[3].id, 2) << "then the DPS in view order";
  EXPECT_FLOAT_EQ(nine[8].rect.y, (124 + 46 * 8) * 0.7f);
}

TEST(HudGeometry, PartyFrameHitsAreHalfOpenAndTheGapsHitNothing) {
  RecordingGfx gfx(1280, 720);
  const FakeSession s = party({PlayerClass::Dps, PlayerClass::Tank});  // frames: 3 at y 124, 2 at y 170
  struct Row {
    Vec2 p;
    u16 id;
  };
  // Frames cover x [22, 236) and y [124, 164) and [170, 210); the 6 high gap between them hits no
  // frame.
  const Row rows[] = {
      {{22, 124}, 3},  {{235.9f, 163.9f}, 3}, {{236, 140}, 0}, {{21.9f, 140}, 0}, {{100, 164}, 0},
      {{100, 169.9f}, 0}, {{100, 170}, 2},   {{100, 210}, 0},  {{100, 123.9f}, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(partyFrameAt(s, r.p), r.id) << r.p.x << "," << r.p.y;
}

}  // namespace
}  // namespace zor::test
