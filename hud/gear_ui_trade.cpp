// The supply terminal's trade: the level's stock as rows with icon, name,
// detail line and price, bought with a left click.
#include <cmath>
#include <cstdint>

#include "core/tables.h"
#include "hud/gear_ui_internal.h"

namespace gearui {
namespace {

// Draws the row's icon centred on c. The ammo bars use fixed x values of 57, 64 and 71 times s,
// which centres them on the icon column at 64s where drawTrade places c.
void icon(const zor::ShopEntry& e, zor::Vec2 c, float s) {
  switch (e.kind) {
    case zor::StockKind::Gear: drawGearIcon(c, 30 * s, e.gear); break;
    case zor::StockKind::Medic:
      gfx::box(c, 22 * s, 7 * s, 0, kGain);
      gfx::box(c, 7 * s, 22 * s, 0, kGain);
      break;
    case zor::StockKind::Ammo:
      for (float x : {57.0f, 64.0f, 71.0f}) gfx::box({x * s, c.y}, 5 * s, 20 * s, 0, 0xff6ad3d9);
      break;
    case zor::StockKind::Upgrade:
      gfx::poly(c, 6, 13 * s, zor::kPi / 6, kGold);
      gfx::box(c, 12 * s, 3.5f * s, 0, 0xff1f5a7a);
      gfx::box(c, 3.5f * s, 12 * s, 0, 0xff1f5a7a);
      break;
    case zor::StockKind::Ration: drawSkillIcon(SkillIcon::FieldRation, c, 30 * s, kRation); break;
    case zor::StockKind::ShieldCell: drawSkillIcon(SkillIcon::ShieldCell, c, 30 * s, kShieldCell); break;
    case zor::StockKind::Bag: drawBagIcon(c, 30 * s, e.bag); break;
  }
}

// Holds references, not copies. Each one is either a cached name or one of the call's texts, so it
// is valid until the next draw call begins.
struct Words {
  const std::string& name;
  gfx::Color color;
  const std::string& detail;
};

// Picks the row's name, colour and detail line by entry kind. The ration, shield cell and bag rows
// also report what the player already has, read from the frame.
Words words(const Frame& f, const zor::ShopEntry& e) {
  switch (e.kind) {
    case zor::StockKind::Gear:
      return {gearNameOf(e.gear), rarityColor(static_cast<int>(e.gear.rarity)),
              format("Level %d %s", e.gear.level, zor::slotName(e.gear.slot))};
    case zor::StockKind::Medic: return {textOf("Field medic"), kBright, textOf("Restores all health")};
    case zor::StockKind::Ammo: return {textOf("Ammunition"), kBright, textOf("Fills every weapon you carry")};
    case zor::StockKind::Upgrade:
      return {textOf(zor::upgradeName(e.upgrade)), kBright, textOf("Permanent for this run")};
    case zor::StockKind::Ration:
      return {textOf("Field ration  (key 4)"), kBright,
              format("Heals %d%% over a few seconds   carrying %d", 50, f.rations)};
    case zor::StockKind::ShieldCell:
      return {textOf("Shield cell  (key 5)"), kBright,
              format("Refills your shield, +armour   carrying %d", f.shieldCells)};
    case zor::StockKind::Bag:
      return {bagNameOf(e.bag), bagColor(e.bag.rarity), format("%d slots   yours has %d", e.bag.slots, f.bag.slots)};
  }
  // Reached only for a kind that has no case above; that row then shows empty text.
  return {textOf(""), kBright, textOf("")};
}

// Coins and price are compared as 64-bit integers, so neither the unsigned coin count nor the
// price wraps when converted. An unaffordable click only plays Denied. Otherwise the Buy action
// names the entry by its row index in the stock order. The coin count shown does not change within
// this draw, because the frame was gathered before any action.
void buy(Frame& f, int i, const zor::ShopEntry& e) {
  if (static_cast<std::int64_t>(f.coins) < e.price) {
    f.play(Sfx::Denied);
    return;
  }
  f.session->action(zor::ActionKind::Buy, static_cast<zor::u8>(i), 0);
  f.play(Sfx::Buy);
}

}  // namespace

void drawTrade(Frame& f) {
  const float s = f.s;
  const std::vector<zor::ShopEntry>& stock =
      stockOf(f.session->map().seed, f.session->level(), f.cls, f.session->online());
  const int n = static_cast<int>(stock.size());
  // Rows are 50s tall, or 45s once there are more than 10 entries. With 12 entries the rows take
  // 540s and the panel is 636s tall.
  const float h = (n > 10 ? 45 : 50) * s;
  panel({30 * s, 108 * s, 350 * s, 96 * s + n * h}, "SUPPLY TERMINAL", s);
  coinMark({302 * s, 129 * s}, 7 * s);
  gfx::text(format("%u", f.coins), 316 * s, 122 * s, 14 * s, kGold);
  gfx::text(format("Level %d stock. Click to buy.", f.session->level()), 46 * s, 146 * s, 10 * s, kDim);

  for (int i = 0; i < n; ++i) {
    const zor::ShopEntry& e = stock[i];
    const gfx::RectF row{40 * s, 168 * s + i * h, 330 * s, h - 6 * s};
    const float cy = row.y + row.h / 2;
    // Bit i of boughtOnce marks row i as bought. It counts only for entries flagged once, which
    // then show "Sold", and such rows ignore hover and clicks.
    const bool sold = e.once && ((f.boughtOnce >> i) & 1u);
    // The left and top edges count as inside, and the right and bottom edges do not.
    const bool over = !sold && f.mouse.x >= row.x && f.mouse.x < row.x + row.w && f.mouse.y >= row.y &&
                      f.mouse.y < row.y + row.h;
    gfx::rect(row, over ? gfx::scale(kCellFill, 1.6f) : kCellFill);
    icon(e, {64 * s, cy}, s);
    const Words w = words(f, e);
    gfx::text(w.name, 88 * s, cy - 15 * s, 12 * s, sold ? kDim : w.color);
    gfx::text(sold ? textOf("Sold") : w.detail, 88 * s, cy + 3 * s, 10 * s, kDim);
    if (!sold) {
      const std::string& price = format("%d", e.price);
      const float pw = gfx::textWidth(price, 13 * s);
      // The price turns red when the player cannot afford it. The row can still be clicked, and
      // buy then answers with Denied.
      const bool cannotAfford = static_cast<std::int64_t>(f.coins) < e.price;
      gfx::text(price, 358 * s - pw, cy - 7 * s, 13 * s, cannotAfford ? kLoss : kGold);
      // The price's right edge is at 358s, so its left edge is at 358s - pw. The coin's centre
      // lies 12s left of that.
      coinMark({370 * s - pw - 24 * s, cy}, 6 * s);
    }
    if (!over) continue;
    // Gear is compared against whatever the player wears in its slot. A bag gets a note and no
    // comparison, and other kinds set no tooltip. Because the last panel to call chooseTip wins, a
    // later panel can replace this choice.
    if (e.kind == zor::StockKind::Gear)
      f.chooseTip(zor::Item::of(e.gear), nullptr, &f.worn[static_cast<int>(e.gear.slot)]);
    else if (e.kind == zor::StockKind::Bag)
      f.chooseTip(zor::Item::of(e.bag), &textOf("Goes in your inventory: wear it from there"), nullptr);
    // A purchase needs both the hover, which already excludes sold rows, and a left press this
    // frame.
    if (f.left) buy(f, i, e);
  }

  // The footer sits 6s below the top of the slot after the last row.
  gfx::text(textOf("Right-click an item in your bag to sell it."), 46 * s, 174 * s + n * h, 10 * s, kDim);
}

}  // namespace gearui
