// The character panel (figure, worn gear, bag, stats, coins) and the
// POWERUPS panel beside it.
#include <algorithm>

#include "core/tables.h"
#include "hud/gear_ui_internal.h"
#include "hud/rarity.h"
#include "render/renderer.h"

namespace gearui {
namespace {

// Draws the own player found in view.players by selfId; if the player is not in the list, only the
// empty box is drawn.
void portrait(const Frame& f, Renderer& renderer) {
  const float s = f.s;
  const gfx::RectF box{44 * s, 144 * s, 132 * s, 216 * s};
  gfx::rect(box, kCellFill);
  gfx::rectLines(box, 1, kFrame);
  const zor::u16 own = f.session->selfId();
  for (const zor::SnapPlayer& p : f.session->view().players)
    if (p.id == own) renderer.drawPortrait(p, {110 * s, 277.92f * s}, 2.5f * s);
}

void gearRows(Frame& f) {
  const float s = f.s;
  for (int i = 0; i < zor::kGearSlots; ++i) {
    const float y = (144 + 44 * i) * s;
    const zor::GearItem& piece = f.worn[i];
    // Worn pieces never show the upgrade arrow.
    const bool over = cell({186 * s, y, 40 * s, 40 * s}, zor::Item::of(piece), s, false);
    gfx::text(slotShort[i], 234 * s, y + 3 * s, 10 * s, kDim);
    if (piece.empty()) {
      gfx::text("empty", 234 * s, y + 19 * s, 11 * s, gfx::alpha(kDim, 0.6f));
      continue;
    }
    const gfx::Color c = rarityColor(static_cast<int>(piece.rarity));
    gfx::text(format("%s L%d", zor::rarityName(piece.rarity), piece.level), 234 * s, y + 19 * s, 11 * s, c);
    if (!over) continue;
    f.chooseTip(zor::Item::of(piece), &textOf("Click to take off"), nullptr);
    if (f.left) {
      // TakeOff sends the slot index with a code of 0.
      f.session->action(zor::ActionKind::TakeOff, static_cast<zor::u8>(i), 0);
      f.play(Sfx::Equip);
    }
  }
}

void bagRow(Frame& f) {
  const float s = f.s;
  // The worn bag only has a tooltip; swapping happens from the inventory.
  if (cell({186 * s, 364 * s, 40 * s, 40 * s}, zor::Item::of(f.bag), s, false))
    f.chooseTip(zor::Item::of(f.bag), &textOf("Wear a bag from your inventory to swap it"), nullptr);
  gfx::text("BAG", 234 * s, 367 * s, 10 * s, kDim);
  gfx::text(format("%s %d slots", zor::bagRarityName(f.bag.rarity), f.bag.slots), 234 * s, 383 * s, 11 * s,
            bagColor(f.bag.rarity));
}

void statTable(const Frame& f) {
  // Row holds references to texts made this frame; they stay valid because texts keeps stable
  // addresses until the next beginTexts.
  struct Row {
    const char* label;
    const std::string& value;
    const std::string& bonus;
  };
  const float s = f.s;
  const zor::GearStats& t = f.totals;
  const bool dps = f.cls == zor::PlayerClass::Dps;
  // An empty bonus skips the third column.
  const std::string& none = textOf("");
  // The Armour bonus uses damagePlayer's formula: armour 50 gives 1 - 100/150, so 33%. Critical
  // chance is capped at 0.6, matching firePlayer.
  const Row rows[] = {
      {"Health", format("%.0f", f.maxHp), t.health > 0 ? format("+%.0f", t.health) : none},
      {"Shield", format("%.0f", f.maxShield), t.shield > 0 ? format("+%.0f", t.shield) : none},
      {"Armour", format("%.0f", t.armour),
       t.armour > 0 ? format("-%.0f%% damage taken", (1 - 100 / (100 + t.armour)) * 100) : none},
      {"Power", format("+%.1f%%", t.power * 100), textOf(dps ? "damage" : "damage, and what you give")},
      {"Critical chance", format("%.1f%%", std::min(t.crit, 0.6f) * 100), textOf("double damage")},
      {"Energy regen", format("+%.1f%%", t.energyRegen * 100), dps ? textOf("tanks and healers only") : none},
      {"Speed", format("+%.1f%%", t.speed * 100), none},
  };
  gfx::line({44 * s, 414 * s}, {346 * s, 414 * s}, 1, kFrame);
  // 7 is the number of rows above.
  for (int k = 0; k < 7; ++k) {
    const Row& r = rows[k];
    const float y = (422 + 20 * k) * s;
    gfx::text(r.label, 46 * s, y, 11 * s, kDim);
    gfx::text(r.value, 170 * s, y, 11 * s, kBright);
    if (!r.bonus.empty()) gfx::text(r.bonus, 226 * s, y + s, 10 * s, gfx::alpha(kGain, 0.85f));
  }
}

}  // namespace

void drawCharacter(Frame& f, Renderer& renderer) {
  const float s = f.s;
  panel({30 * s, 100 * s, 330 * s, 544 * s}, "CHARACTER", s);
  const int c = static_cast<int>(f.cls);
  textRight(zor::classInfo(f.cls).name, 344 * s, 114 * s, 13 * s, gfx::roleColor(c));
  portrait(f, renderer);
  gearRows(f);
  bagRow(f);
  statTable(f);
  gfx::line({44 * s, 564 * s}, {346 * s, 564 * s}, 1, kFrame);
  coinMark({54 * s, 584 * s}, 7 * s);
  gfx::text(format("%u coins", f.coins), 68 * s, 577 * s, 13 * s, kGold);
  gfx::text(textOf("C close    I inventory"), 46 * s, 622 * s, 10 * s, gfx::alpha(kDim, 0.9f));
}

void drawPowerups(const Frame& f) {
  const float s = f.s;
  int m = 0;
  for (const zor::Skill& k : f.skills) m += k.level != 0;
  // The height fits at least one row, so the empty-state line has room.
  panel({372 * s, 100 * s, 300 * s, (64 + 44 * std::max(m, 1)) * s}, "POWERUPS", s);
  if (m == 0) {
    gfx::text(textOf("None yet - pick up glowing orbs"), 388 * s, 146 * s, 11 * s, kDim);
    return;
  }
  int j = 0;
  for (int id = 0; id < zor::kSkills; ++id) {
    const zor::Skill& k = f.skills[id];
    if (k.level == 0) continue;
    const zor::SkillId skill = static_cast<zor::SkillId>(id);
    // j counts only the skills shown, so rows stay packed in skill id order.
    const float y = (146 + 44 * j++) * s;
    const gfx::Color c = rarityColor(k.rarity);
    gfx::rect({382 * s, y - 4 * s, 280 * s, 40 * s}, kCellFill);
    drawSkillIcon(skillIcon(skill), {402 * s, y + 16 * s}, 26 * s, c);
    gfx::text(format("%s  L%d", zor::skillInfo(skill).name, k.level), 424 * s, y + s, 12 * s, c);
    textRight(rarityWord(k.rarity), 654 * s, y + 3 * s, 9 * s, gfx::alpha(c, 0.8f));
    // Only these two skills are marked as active.
    const bool active = skill == zor::SkillId::StunPulse || skill == zor::SkillId::ArcLightning;
    gfx::text(format("%s%s", skillEffectOf(skill, k).c_str(), active ? "   (active)" : ""), 424 * s, y + 19 * s,
              10 * s, kDim);
  }
}

}  // namespace gearui
