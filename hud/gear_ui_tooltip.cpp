// Item tooltips: the box beside the mouse, and what it says for each kind of
// item, a gear piece's stats set against the piece worn in its slot.
#include <algorithm>
#include <cmath>

#include "hud/gear_ui_internal.h"
#include "platform/sys.h"

namespace gearui {
namespace {

// Kept in window points at every scale, unlike the box's other measures, which are multiples of s.
constexpr float kMargin = 6;  // points from the window's edges, unscaled
// A difference is printed only when at least this large. %.1f would show 0.04 as "(+0.0)", so
// smaller gaps leave the column blank.
constexpr float kShowDiff = 0.05f;

// With no worn piece, or an empty one, compare is false and w stays zero. Each line then shows
// only the item's own value, with no difference column. The seven stats keep this fixed order, and
// statLine drops the zero ones.
void gearLines(std::vector<Line>& lines, const zor::GearItem& g, const zor::GearItem* against) {
  const zor::GearStats v = zor::gearStats(g);
  const bool compare = against && !against->empty();
  const zor::GearStats w = compare ? zor::gearStats(*against) : zor::GearStats{};
  statLine(lines, "Health", v.health, w.health, false, compare);
  statLine(lines, "Shield", v.shield, w.shield, false, compare);
  statLine(lines, "Armour", v.armour, w.armour, false, compare);
  statLine(lines, "Power", v.power, w.power, true, compare);
  statLine(lines, "Critical chance", v.crit, w.crit, true, compare);
  statLine(lines, "Energy regen", v.energyRegen, w.energyRegen, true, compare);
  statLine(lines, "Speed", v.speed, w.speed, true, compare);
}

const std::string& stackLine(const zor::Item& item) {
  return format("Consumable, %d of %d in this stack", item.count, zor::kStackMax);
}

}  // namespace

// A stat is skipped only when the item lacks it and the worn piece has nothing to lose. Against a
// worn +20 Health, a new piece without health still gets "+0 Health" with a diff of -20. Percent
// stats are fractions: 0.125 prints "+12.5% Power", and its diff is in percentage points. The
// pushed pointer refers to one of the call's texts, so it stays valid until the next call.
void statLine(std::vector<Line>& lines, const char* label, float value, float compared, bool percent,
              bool compare) {
  if (value == 0 && (compared == 0 || !compare)) return;
  const float f = percent ? 100.0f : 1.0f;
  const std::string& text = percent ? format("+%.1f%% %s", value * f, label) : format("+%.0f %s", value * f, label);
  lines.push_back({&text, (value - compared) * f, compare});
}

// The width is the widest text plus 24s of padding, with 62s more for a line that carries a
// difference column. The height is 52s of header, plus 16s per line, plus 20s for a note. For
// example, s=1 with three lines and no note gives bh=100.
void tip(const std::string& title, gfx::Color color, const std::string& subtitle, const std::vector<Line>& lines,
         const std::string& note, float s) {
  float content = std::max(gfx::textWidth(title, 13 * s), gfx::textWidth(subtitle, 10 * s));
  for (const Line& l : lines)
    content = std::max(content, gfx::textWidth(*l.text, 11 * s) + (l.showDiff ? 62 * s : 0));
  if (!note.empty()) content = std::max(content, gfx::textWidth(note, 10 * s));
  const float bw = content + 24 * s;
  const int count = static_cast<int>(lines.size());
  const float bh = (52 + 16 * count + (note.empty() ? 0 : 20)) * s;

  const zor::Vec2 m = sys::mousePosition();
  const float width = static_cast<float>(sys::screenWidth()), height = static_cast<float>(sys::screenHeight());
  float x = m.x + 18 * s;
  // The box goes 18s right of the mouse. If that would pass the right margin, it flips to 12s left
  // of the mouse.
  if (x + bw > width - kMargin) x = m.x - bw - 12 * s;
  float y = m.y + 12 * s;
  // A box that would run past the bottom is pushed up until it sits kMargin above the window's
  // bottom edge.
  if (y + bh > height - kMargin) y = height - bh - kMargin;

  gfx::rect({x, y, bw, bh}, 0xfa0f0906);
  gfx::rectLines({x, y, bw, bh}, 2, color);
  gfx::text(title, x + 12 * s, y + 9 * s, 13 * s, color);
  gfx::text(subtitle, x + 12 * s, y + 28 * s, 10 * s, kDim);
  for (int k = 0; k < count; ++k) {
    const Line& l = lines[k];
    const float ly = y + 46 * s + 16 * s * k;
    gfx::text(*l.text, x + 12 * s, ly, 11 * s, kBright);
    if (!l.showDiff || std::fabs(l.diff) < kShowDiff) continue;
    // %.1f already prints the minus sign of a negative diff, so only a positive diff needs an
    // explicit '+'.
    const std::string& diff = l.diff > 0 ? format("(+%.1f)", l.diff) : format("(%.1f)", l.diff);
    textRight(diff, x + bw - 12 * s, ly + s, 10 * s, l.diff > 0 ? kGain : kLoss);
  }
  if (!note.empty()) gfx::text(note, x + 12 * s, y + 46 * s + 16 * s * count + 4 * s, 10 * s, kGold);
}

void itemTooltip(const Frame& f) {
  // The lines point into the call's texts. They are rebuilt on every call, and clear keeps the
  // capacity.
  static std::vector<Line> lines;  // kept for its capacity
  lines.clear();
  const zor::Item& item = f.tipItem;
  const std::string& note = f.note ? *f.note : textOf("");
  switch (item.kind) {
    case zor::ItemKind::Gear: {
      const zor::GearItem& g = item.gear;
      // Gear is compared only when the panel that chose the tip passed a worn piece.
      gearLines(lines, g, f.compares ? &f.compared : nullptr);
      const std::string& subtitle = format("Level %d %s %s%s", g.level, zor::rarityName(g.rarity),
                                           zor::slotName(g.slot), g.issued ? ", issued" : "");
      tip(gearNameOf(g), rarityColor(static_cast<int>(g.rarity)), subtitle, lines, note, f.s);
      return;
    }
    case zor::ItemKind::Bag: {
      const zor::BagItem& b = item.bag;
      // The diff is the slot count minus the worn bag's, shown only when the two bags' pack()
      // differ. A 12-slot bag against a worn 8-slot one shows "(+4.0)".
      lines.push_back({&format("%d inventory slots", b.slots), static_cast<float>(b.slots - f.bag.slots),
                       b.pack() != f.bag.pack()});
      lines.push_back({&textOf("Worn on the back; swapped, never taken off"), 0, false});
      tip(bagNameOf(b), bagColor(b.rarity), format("%s Bag", zor::bagRarityName(b.rarity)), lines, note, f.s);
      return;
    }
    case zor::ItemKind::Consumables:
      // Every consumable other than FieldRation takes the shield cell's text and colour.
      if (item.consumable == zor::Consumable::FieldRation) {
        lines.push_back({&format("Heals %.0f%% of your health over %.1fs", 50.0, 2.5), 0, false});
        lines.push_back({&textOf("Key 4 uses one"), 0, false});
        tip(textOf(zor::consumableName(item.consumable)), kRation, stackLine(item), lines, note, f.s);
      } else {
        lines.push_back({&format("Fills your shield, armour for %.0fs", 6.0), 0, false});
        lines.push_back({&textOf("Key 5 uses one"), 0, false});
        tip(textOf(zor::consumableName(item.consumable)), kShieldCell, stackLine(item), lines, note, f.s);
      }
      return;
    case zor::ItemKind::None: return;
  }
}

}  // namespace gearui
