// The inventory panel: the bag's contents as a grid of cells, and wearing,
// selling and dropping what is in it.
#include "hud/gear_ui_internal.h"
#include "platform/sys.h"

namespace gearui {
namespace {

// A piece must beat the worn score by more than 0.01 to earn the arrow, so equal pieces show none.
constexpr float kScoreMargin = 0.01f;

// The upgrade arrow: a better piece than the worn one, or a bigger bag.
bool better(const Frame& f, const zor::Item& item) {
  if (item.kind == zor::ItemKind::Bag) return item.bag.slots > f.bag.slots;
  if (item.kind != zor::ItemKind::Gear) return false;
  const zor::GearItem& worn = f.worn[static_cast<int>(item.gear.slot)];
  // Any piece is better than an empty slot.
  return worn.empty() || zor::gearScore(item.gear, f.cls) > zor::gearScore(worn, f.cls) + kScoreMargin;
}

const std::string& sellNote(const Frame& f, const zor::Item& item) {
  const int v = zor::sellValue(item);
  // A value of 0 marks issued kit, which sells for nothing.
  if (v == 0)
    return textOf(f.near ? "Issued kit: taken for nothing (right-click)" : "Issued kit: worth nothing at the terminal");
  return f.near ? format("Sells for %d coins (right-click)", v) : format("Worth %d coins at the terminal", v);
}

// At most one of wear, sell and drop; a left click on a stack falls through.
void act(Frame& f, int i, const zor::Item& item, std::string& message) {
  const zor::u8 slot = static_cast<zor::u8>(i);
  const zor::u16 code = item.pack();
  if (f.left && (item.kind == zor::ItemKind::Gear || item.kind == zor::ItemKind::Bag)) {
    if (item.kind == zor::ItemKind::Bag && item.bag.slots < f.n) {
      message = format("That bag is too small: it holds %d, and you carry %d", item.bag.slots, f.n);
      f.play(Sfx::Denied);
      return;
    }
    f.session->action(zor::ActionKind::Wear, slot, code);
    f.play(Sfx::Equip);
  } else if (f.right && f.near) {
    f.session->action(zor::ActionKind::Sell, slot, code);
    f.play(Sfx::Coin);
  } else if (sys::keyPressed(sys::Key::X)) {
    f.session->action(zor::ActionKind::Drop, slot, code);
    f.play(Sfx::Equip, 0.6f);
  }
}

}  // namespace

void drawInventory(Frame& f, std::string& message) {
  const float s = f.s;
  const int slots = f.bag.slots;
  // Four cells per row: 10 slots give 3 rows and a height of 292 × s.
  const int rows = (slots + 3) / 4;
  const float x0 = f.width - 326 * s;
  const float height = (90 + 70 * rows - 8) * s;
  panel({x0, 166 * s, 304 * s, height}, "INVENTORY", s);
  // Shown dim while there is room and in the loss colour once full.
  gfx::text(format("%d / %d", f.n, slots), x0 + 128 * s, 181 * s, 11 * s, f.n < slots ? kDim : kLoss);
  coinMark({x0 + 226 * s, 187 * s}, 7 * s);
  gfx::text(format("%u", f.coins), x0 + 240 * s, 180 * s, 14 * s, kGold);

  for (int i = 0; i < slots; ++i) {
    const gfx::RectF r{x0 + (16 + 70 * (i % 4)) * s, (208 + 70 * (i / 4)) * s, 62 * s, 62 * s};
    // Slots past the carried count or past kShown are drawn as empty cells.
    const zor::Item item = i < f.n && i < Frame::kShown ? f.items[i] : zor::Item{};
    const bool over = cell(r, item, s, better(f, item)) || (i == 0 && f.previewFirst);
    if (!over || item.empty()) continue;
    const zor::GearItem* worn =
        item.kind == zor::ItemKind::Gear ? &f.worn[static_cast<int>(item.gear.slot)] : nullptr;
    f.chooseTip(item, &sellNote(f, item), worn);
    // Only the hovered, non-empty cell acts, so each click does at most one thing.
    act(f, i, item, message);
  }

  gfx::text(textOf(f.near ? "CLICK wear   RIGHT-CLICK sell   X drop" : "CLICK wear   X drop   sell at the terminal"),
            x0 + 16 * s, 166 * s + height - 22 * s, 10 * s, gfx::alpha(kDim, 0.9f));
}

}  // namespace gearui
