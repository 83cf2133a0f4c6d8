// Every item and skill icon on a grid in screen points, over a plain panel
// that hides the world behind: the 17 skill icons, each gear slot in each
// rarity at two levels, every bag size, the four bag rarities and both
// consumables.
#include "render/icons.h"

#include "tests/render_scenes.h"
#include "tests/render_test_maps.h"

namespace zor::test {
namespace {

constexpr f32 kStep = 74;
constexpr f32 kSize = 56;

Vec2 slot(int col, int row) { return {92 + col * kStep, 84 + row * kStep * 1.1f}; }

void backing(Vec2 c, gfx::Color rim) {
  gfx::roundRect({c.x - 33, c.y - 33, 66, 66}, 0.25f, 4, 0xff2a211c);
  gfx::rectLines({c.x - 33, c.y - 33, 66, 66}, 1.5f, gfx::alpha(rim, 0.8f));
}

void skills() {
  for (int i = 0; i < 17; ++i) {
    const gfx::Color c = gfx::roleColor(i % 3);
    backing(slot(i % 15, i / 15), c);
    drawSkillIcon(static_cast<SkillIcon>(i), slot(i % 15, i / 15), kSize, c);
  }
}

// Rows 2-4: the five slots of each rarity, at level 2 and at level 9, with
// the role of the piece cycling.
void gear() {
  for (int rarity = 0; rarity < 3; ++rarity)
    for (int slotNo = 0; slotNo < 5; ++slotNo)
      for (int high = 0; high < 2; ++high) {
        GearItem g;
        g.slot = static_cast<GearSlot>(slotNo);
        g.rarity = static_cast<Rarity>(rarity);
        g.role = static_cast<PlayerClass>((slotNo + rarity + high) % 3);
        g.level = high ? 9 : 2;
        const Vec2 c = slot(slotNo * 2 + high, 2 + rarity);
        backing(c, rarityColor(rarity));
        drawItemIcon(c, kSize, Item::of(g));
      }
}

// Row 5: bags of every size (rarity by size), then the four rarities at 10
// slots, then a ration stack and a shield cell stack.
void bagsAndConsumables() {
  int col = 0;
  for (int slots = 4; slots <= 16; slots += 2) {
    const BagItem bag{static_cast<u8>(slots), static_cast<BagRarity>((slots / 2 - 2) % 4)};
    backing(slot(col, 5), bagColor(bag.rarity));
    drawItemIcon(slot(col++, 5), kSize, Item::of(bag));
  }
  for (int rarity = 0; rarity < 4; ++rarity) {
    const BagItem bag{10, static_cast<BagRarity>(rarity)};
    backing(slot(col, 5), bagColor(bag.rarity));
    drawItemIcon(slot(col++, 5), kSize, Item::of(bag));
  }
  for (Consumable type : {Consumable::FieldRation, Consumable::ShieldCell}) {
    const Item item = Item::of(type, 3);
    backing(slot(col, 5), itemColor(item));
    drawItemIcon(slot(col++, 5), kSize, item);
  }
}

void iconGrid() {
  gfx::clear(0xff17120f);
  skills();
  gear();
  bagsAndConsumables();
}

}  // namespace
}  // namespace zor::test

ZOR_SCENE(icons, 0xf39005e83f66b2adull) {
  frame.session = zor::test::FakeSession(zor::test::litAndDarkRooms());
  frame.session.addPlayer({400, 300});
  frame.focus = {400, 300};
  frame.overlay = zor::test::iconGrid;
}
