// The quick bar's tooltip box: a title in the accent colour with a small tag
// on its right, a few lines of explanation and a dim footer, above the
// element the mouse rests on and kept inside the window.
#include <algorithm>

#include "hud/hud_internal.h"
#include "hud/rarity.h"
#include "platform/sys.h"
#include "render/icons.h"

namespace hud {

namespace {

constexpr gfx::Color kBox = 0xf51b110c;

}  // namespace

Tip skillTip(int id, const zor::Skill& skill) {
  const auto skillId = static_cast<zor::SkillId>(std::clamp(id, 0, zor::kSkills - 1));
  const zor::SkillInfo& info = zor::skillInfo(skillId);
  const bool active = skillId == zor::SkillId::StunPulse || skillId == zor::SkillId::ArcLightning;
  Tip tip;
  tip.title = info.name;
  tip.tag = std::string(rarityWord(std::min<int>(skill.rarity, 2))) + "  LEVEL " + std::to_string(skill.level) +
            (active ? "" : "  PASSIVE");
  tip.accent = rarityColor(skill.rarity);
  tip.lines = {std::string(info.description) + ".", zor::skillEffect(skillId, skill) + "."};
  if (skillId == zor::SkillId::LongDash) tip.footer = "Works on your dash: SPACE, SHIFT or right click.";
  return tip;
}

void drawTip(const Tip& tip, gfx::RectF anchor, float s) {
  const float W = static_cast<float>(sys::screenWidth());
  const float n = static_cast<float>(tip.lines.size());
  float cw = std::max(gfx::textWidth(tip.title, 13 * s) + gfx::textWidth(tip.tag, 9 * s) + 18 * s,
                      gfx::textWidth(tip.footer, 9 * s));
  for (const std::string& line : tip.lines) cw = std::max(cw, gfx::textWidth(line, 10 * s));
  const float bw = cw + 20 * s;
  const float bh = 13 * s + 20 * s + 8 * s + 15 * s * n + (tip.footer.empty() ? 0 : 15 * s);
  const float ax = anchor.x + anchor.w / 2;
  // The left limit wins in a window too narrow for the box.
  const float x = std::max(std::min(ax - bw / 2, W - bw - 8 * s), 8 * s);
  const float y = anchor.y - bh - 10 * s;

  gfx::roundRect({x - 2 * s, y - 2 * s, bw + 4 * s, bh + 4 * s}, 0.08f, 4, 0xc8060302);
  gfx::roundRect({x, y, bw, bh}, 0.07f, 4, kBox);
  gfx::rect(x, y, 3 * s, bh, tip.accent);
  gfx::rectLines(x, y, bw, bh, gfx::alpha(tip.accent, 0.55f));
  const float px = std::clamp(ax, x + 10 * s, x + bw - 10 * s);
  gfx::tri({px - 6 * s, y + bh}, {px + 6 * s, y + bh}, {px, y + bh + 6 * s}, kBox);

  gfx::text(tip.title, x + 10 * s, y + 10 * s, 13 * s, tip.accent);
  gfx::text(tip.tag, x + bw - 10 * s - gfx::textWidth(tip.tag, 9 * s), y + 12 * s, 9 * s, kDim);
  for (std::size_t j = 0; j < tip.lines.size(); ++j) {
    gfx::text(tip.lines[j], x + 10 * s, y + 31 * s + 15 * s * static_cast<float>(j), 10 * s, kLight);
  }
  if (!tip.footer.empty()) gfx::text(tip.footer, x + 10 * s, y + 31 * s + 15 * s * n + s, 9 * s, kDim);
}

}  // namespace hud
