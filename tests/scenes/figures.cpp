// A line-up of player figures on open floor, names shown as online:
// - row 1: the three classes bare, from the front facing right, from behind,
//   and from the front facing left;
// - row 2: twelve geared figures, every vest, pants, boots, generator and
//   headgear pattern at every tier, bags of every size and rarity;
// - row 3: dead, blinking, dashing, in the Bastion bubble, shields of 1, 128
//   and 255, one, three and six buffs, drained, exhausted and eating;
// - row 4: the own figure in a party with two tags over its stack, a TANK's
//   Bulwark reaching allies, HEALER beams (to an ally, to itself, to a player
//   not in the snapshot), a DPS in Overdrive, a HEALER with Reach, and the
//   aim brackets on the beam's target.
#include <initializer_list>

#include "render/icons.h"
#include "tests/render_scenes.h"
#include "tests/render_test_maps.h"

namespace zor::test {
namespace {

constexpr f32 kUp = -1.9f;  // aims up the screen: seen from behind

// A piece of a slot whose look has the wanted pattern at the wanted tier:
// the preferred rarity and role first, any other if none of those fits.
u16 pieceWith(GearSlot slot, int pattern, int tier, Rarity rarity, PlayerClass role) {
  for (int pass = 0; pass < 2; ++pass)
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        if ((pass == 0) != (r == static_cast<int>(rarity) && c == static_cast<int>(role))) continue;
        for (int level = 1 + 4 * tier; level <= 4 + 4 * tier && level <= 10; ++level)
          for (int x = 0; x < 8; ++x) {
            GearItem g;
            g.slot = slot;
            g.rarity = static_cast<Rarity>(r);
            g.role = static_cast<PlayerClass>(c);
            g.level = static_cast<u8>(level);
            if (g.rarity == Rarity::Epic) g.affix = static_cast<Affix>(x);
            else if (x > 1) break;
            else g.issued = x == 1;
            if (gearLook(g).pattern == pattern) return g.pack();
          }
      }
  return 0;
}

void bareClasses(FakeSession& s, f32 y) {
  const f32 aims[3] = {0.3f, kUp + 0.6f, kPi - 0.3f};
  f32 x = 90;
  for (int cls = 0; cls < 3; ++cls)
    for (f32 aim : aims) {
      s.addPlayer({x, y}, aim, static_cast<PlayerClass>(cls)).weapon = static_cast<u8>(cls * 3 + (x > 400));
      x += 84;
    }
}

// Figure i wears pattern i % 4 at tier i / 4 in every slot; the headgear is
// made for a class that cycles, so every ornament shows.
void gearedFigures(FakeSession& s, f32 y) {
  for (int i = 0; i < 12; ++i) {
    const int pattern = i % 4, tier = i / 4;
    const auto cls = static_cast<PlayerClass>(i % 3);
    const auto rarity = static_cast<Rarity>((i + tier) % 3);
    const bool back = i % 3 == 2 || i == 4;
    SnapPlayer& p = s.addPlayer({70 + i * 80.0f, y}, back ? kUp : (i % 2 ? kPi - 0.4f : 0.4f), cls);
    for (int slot = 0; slot < kGearSlots; ++slot) {
      const auto role = slot == 0 ? static_cast<PlayerClass>((i + i / 3) % 3) : cls;
      p.worn[slot] = pieceWith(static_cast<GearSlot>(slot), pattern, tier, rarity, role);
    }
    p.wornBag = BagItem{static_cast<u8>(4 + 2 * (i % 7)), static_cast<BagRarity>(i % 4)}.pack();
    p.weapon = static_cast<u8>(i % 8);
  }
}

void states(FakeSession& s, f32 y) {
  struct Row {
    PlayerClass cls;
    u16 flags;  // Alive is added to every row but the first
    u8 shield;
    u8 buffs;
  };
  const Row rows[] = {
      {PlayerClass::Dps, 0, 0, 0},                          // dead
      {PlayerClass::Tank, PlayerFlag::Guarded, 0, 0},       // blinking
      {PlayerClass::Dps, PlayerFlag::Dashing, 0, 0},        // chest glow
      {PlayerClass::Healer, PlayerFlag::Bastion, 0, 0},     // bubble
      {PlayerClass::Dps, 0, 1, 0},                          // a sliver of shield
      {PlayerClass::Tank, 0, 128, 0},                       // half
      {PlayerClass::Healer, 0, 255, 0},                     // full ring
      {PlayerClass::Dps, 0, 0, 0x01},                       // one buff
      {PlayerClass::Dps, 0, 0, 0x15},                       // three
      {PlayerClass::Tank, PlayerFlag::Bastion, 200, 0x3f},  // six, bubble and shield
      {PlayerClass::Tank, PlayerFlag::DrainLocked, 0, 0},   // ban sign
      {PlayerClass::Healer, PlayerFlag::Exhausted, 0, 0},   // shaded badge
      {PlayerClass::Dps, PlayerFlag::Eating, 0, 0},         // rising crosses
  };
  f32 x = 60;
  for (const Row& r : rows) {
    SnapPlayer& p = s.addPlayer({x, y}, 0.5f, r.cls);
    p.flags = &r == rows ? 0 : static_cast<u16>(PlayerFlag::Alive | r.flags);
    p.shield = r.shield;
    p.buffs = r.buffs;
    p.hp = static_cast<u8>(255 - 18 * (x / 80));
    x += 76;
  }
}

// Supports at work, spread so their rings overlap only at the edges.
void auras(FakeSession& s, f32 y, u16 ally) {
  SnapPlayer& tank = s.addPlayer({80, y}, 0.2f, PlayerClass::Tank);
  tank.flags |= PlayerFlag::Ability;
  s.addPlayer({150, y - 40}, 0.0f, PlayerClass::Dps).hp = 90;

  SnapPlayer& beam = s.addPlayer({300, y}, 0.2f, PlayerClass::Healer);
  beam.flags |= PlayerFlag::Ability;
  beam.beamTarget = ally;
  SnapPlayer& self = s.addPlayer({820, y + 20}, -0.6f, PlayerClass::Healer);
  self.flags |= PlayerFlag::Ability;
  self.beamTarget = self.id;
  SnapPlayer& lost = s.addPlayer({940, y - 10}, 2.6f, PlayerClass::Healer);
  lost.flags |= PlayerFlag::Ability;
  lost.beamTarget = 999;
  s.addPlayer({1040, y}, 0.1f, PlayerClass::Dps).flags |= PlayerFlag::Ability;
  SnapPlayer& reach = s.addPlayer({700, y + 40}, 1.2f, PlayerClass::Healer);
  reach.buffs = 1 << 5;
}

}  // namespace
}  // namespace zor::test

ZOR_SCENE(figures, 0xee7bf7df4176973cull) {
  using namespace zor;
  frame.session = test::FakeSession(test::litAndDarkRooms());
  test::FakeSession& s = frame.session;
  s.local = false;  // names shown, as online
  // The own figure first (the viewer), with two players over its stack.
  SnapPlayer& own = s.addPlayer({520, 640}, -0.25f, PlayerClass::Dps);
  own.worn[1] = test::pieceWith(GearSlot::Vest, 2, 1, Rarity::Quality, PlayerClass::Dps);
  own.wornBag = BagItem{12, BagRarity::Rare}.pack();
  own.shield = 180;
  s.addPlayer({520, 600}, 0.3f, PlayerClass::Tank);
  const u16 ally = s.addPlayer({566, 618}, 2.8f, PlayerClass::Dps).id;
  s.snap.self.playerClass = s.snap.players[0].playerClass;

  test::bareClasses(s, 215);
  test::gearedFigures(s, 350);
  test::states(s, 485);
  test::auras(s, 640, ally);
  renderer.aimedPlayer = ally;
  frame.focus = {545, 420};
  frame.zoom = 1.1f;
  frame.time = 2.2f;
}
