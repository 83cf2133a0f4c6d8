// Markers and pickups on open floor, around the viewer.
// - top: three save points (reached, current, not yet), an open closet and
//   a closed one, an idle outlet, the supply terminal with its label;
// - middle: the viewer charging at an outlet amid six pickups close enough
//   to show their labels: food, a taken skill orb, coins, a meal, an orb
//   still to take and ammunition;
// - bottom, too far for labels: every weapon, buff and upgrade, energy,
//   coins of two and three, gear of three rarities, an Epic bag and other
//   bags, both consumables, skill orbs of three rarities and a kind the
//   client does not know.
#include "tests/render_scenes.h"
#include "tests/render_test_maps.h"

namespace zor::test {
namespace {

void pickup(FakeSession& s, PickupKind kind, u8 sub, Vec2 pos, u16 item = 0) {
  SnapPickup p;
  p.id = static_cast<u16>(s.snap.pickups.size() + 1);
  p.kind = static_cast<u8>(kind);
  p.sub = sub;
  p.item = item;
  p.pos = pos;
  s.snap.pickups.push_back(p);
}

u16 gear(GearSlot slot, Rarity rarity, int level) {
  GearItem g;
  g.slot = slot;
  g.rarity = rarity;
  g.role = PlayerClass::Dps;
  g.level = static_cast<u8>(level);
  if (rarity == Rarity::Epic) g.affix = Affix::Might;
  return Item::of(g).pack();
}

void markers(FakeSession& s) {
  Map& m = s.mapData;
  for (f32 x : {80.0f, 180.0f, 280.0f}) m.checkpoints.push_back({{x, 130}, 0});
  s.snap.checkpoint = 1;
  m.closets.push_back({{400, 150}, 0});
  m.closets.push_back({{480, 150}, 0});
  s.snap.closetsSpent = 1;  // the first is open
  m.outlets.push_back({{580, 130}, 0});
  m.outlets.push_back({{700, 400}, 0});  // beside the viewer
  m.hasTerminal = true;
  m.terminal = {1150, 170};
}

void nearby(FakeSession& s) {
  pickup(s, PickupKind::Food, 0, {570, 340});
  pickup(s, PickupKind::SkillOrb, 1, {640, 330}, 1);  // taken
  pickup(s, PickupKind::Coins, 14, {710, 340});
  pickup(s, PickupKind::Meal, 0, {570, 470});
  pickup(s, PickupKind::SkillOrb, 2, {640, 480});
  pickup(s, PickupKind::Ammo, 0, {710, 470});
}

void faraway(FakeSession& s) {
  f32 x = 60;
  const auto next = [&] { return Vec2{(x += 44) - 44, 640}; };
  for (u8 w = 0; w < 8; ++w) pickup(s, PickupKind::Weapon, w, next());
  for (u8 b = 0; b < 6; ++b) pickup(s, PickupKind::Buff, b, next());
  for (u8 u = 0; u < 5; ++u) pickup(s, PickupKind::Upgrade, u, next());
  pickup(s, PickupKind::Energy, 0, next());
  pickup(s, PickupKind::Coins, 2, next());
  pickup(s, PickupKind::Coins, 8, next());
  x = 60;
  const auto low = [&] { return Vec2{(x += 52) - 52, 715}; };
  pickup(s, PickupKind::Item, 0, low(), gear(GearSlot::Vest, Rarity::Basic, 2));
  pickup(s, PickupKind::Item, 0, low(), gear(GearSlot::Headgear, Rarity::Quality, 6));
  pickup(s, PickupKind::Item, 0, low(), gear(GearSlot::Boots, Rarity::Epic, 10));
  pickup(s, PickupKind::Item, 0, low(), Item::of(BagItem{16, BagRarity::Epic}).pack());
  pickup(s, PickupKind::Item, 0, low(), Item::of(BagItem{8, BagRarity::Uncommon}).pack());
  pickup(s, PickupKind::Item, 0, low(), Item::of(Consumable::FieldRation, 3).pack());
  pickup(s, PickupKind::Item, 0, low(), Item::of(Consumable::ShieldCell, 2).pack());
  for (u8 q = 0; q < 3; ++q) pickup(s, PickupKind::SkillOrb, q, low());
  pickup(s, static_cast<PickupKind>(12), 3, low());
}

}  // namespace
}  // namespace zor::test

ZOR_SCENE(pickups, 0xe16f64e1ca73b4ebull) {
  using namespace zor;
  frame.session = test::FakeSession(test::openFloor(40, 24));
  test::FakeSession& s = frame.session;
  s.addPlayer({640, 405}, 0.2f, PlayerClass::Tank);
  s.snap.self.shield = 20;
  s.snap.self.maxShield = 100;
  test::markers(s);
  test::nearby(s);
  test::faraway(s);
  frame.focus = {640, 400};
  frame.zoom = 1;
  frame.time = 1.9f;
}
