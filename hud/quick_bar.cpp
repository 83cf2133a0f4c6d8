// The quick bar at the bottom centre (class ability, class skill, two bar
// skills, rations and shield cells), the passive-skill chips above it, the
// waiting-powerup button beside it and the powerup cards; one layout serves
// their drawing and the application's clicks.
#include <algorithm>
#include <cmath>

#include "hud/hud.h"
#include "hud/hud_internal.h"
#include "hud/rarity.h"
#include "platform/sys.h"
#include "render/icons.h"

namespace hud {

// The bar is 6 × 52 + 5 × 12 = 372 units wide; the pitch of 64 is one tile plus one gap.
constexpr float kTile = 52;
constexpr float kPitch = 64;  // tile and gap
constexpr float kBarWidth = 6 * kTile + 5 * 12;
constexpr float kCardW = 250;
constexpr float kCardH = 190;
// Cards repeat every 272 units, one card plus a 22-unit gap.
constexpr float kCardPitch = kCardW + 22;

// Indexed by tile, 0 to 5, in the same order as tileOf.
const char* const keys[6] = {"F", "1", "2", "3", "4", "5"};
const char* const padKeys[6] = {"X", "B", "UP", "RT", "DN", "LT"};

// The bar is centred but never closer than 24s to the left edge. Its top is 64s above the bottom,
// or 80s with the energy bar. At 1280 × 720 and s 1, left is (1280 − 372) / 2 = 454 and top is
// 656, or 640.
Bar barLayout(bool energyBar) {
  const float s = uiScale();
  const float w = static_cast<float>(sys::screenWidth()), h = static_cast<float>(sys::screenHeight());
  const float width = kBarWidth * s;
  return {s, std::max((w - width) / 2, 24 * s), h - (energyBar ? 80 : 64) * s, width};
}

// A skill index below kSkills fills an option; any index of kSkills or above marks it empty.
bool offerPending(const zor::SnapSelf& self) { return self.offer[0].skill < zor::kSkills; }

// Counts filled options wherever they sit in the offer; the cards then draw options 0 to n − 1.
int offerCount(const zor::SnapSelf& self) {
  int n = 0;
  for (const zor::SkillOption& o : self.offer) n += o.skill < zor::kSkills ? 1 : 0;
  return n;
}

Cards cardsLayout(const zor::SnapSelf& self) {
  const float s = uiScale();
  const int n = offerCount(self);
  const float w = static_cast<float>(sys::screenWidth()), h = static_cast<float>(sys::screenHeight());
  // The row is n × 250s + (n − 1) × 22s wide and centred. For n 3, s 1 and a width of 1280, that
  // is 794 wide, so left is 243; top is at 30 % of the height, 216 on a 720 window.
  return {s, n, (w - (n * kCardW * s + (n - 1) * 22 * s)) / 2, 0.3f * h};
}

}  // namespace hud

namespace {

using namespace hud;

constexpr gfx::Color kBacking = 0xdc0c0705;
constexpr gfx::Color kFace = 0xeb261812;
constexpr gfx::Color kShield = 0xffffe15c;
constexpr gfx::Color kDrainColour = 0xffff6cb5;
constexpr gfx::Color kRation = 0xff47b5ff;
constexpr gfx::Color kEmptySlot = 0xff58443a;
// Kept clear of the chip numbers, which are 6 plus a skill id.
constexpr int kButton = 100;  // the waiting button's number among hovered elements

bool inside(zor::Vec2 p, float x, float y, float w, float h) { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }

// The own player's flags come from the view's player list; 0 when self is not listed.
int ownFlags(const zor::Session& session) {
  for (const zor::SnapPlayer& p : session.view().players)
    if (p.id == session.selfId()) return p.flags;
  return 0;
}

// One tile of the bar, as the table of tiles gives it.
struct Tile {
  SkillIcon icon = SkillIcon::Overdrive;
  gfx::Color colour = 0;
  float cooldown = 0;  // fraction 0..1
  float secondsLeft = 0;
  bool usable = false;
  bool active = false;
  bool empty = false;     // an empty bar-skill slot
  bool barSkill = false;  // tiles 2 and 3
  int count = -1;         // tiles 4 and 5
};

// The total is raised to at least 0.1 before dividing, and the result is clamped to 0..1. 3
// seconds left of 12 gives 0.25.
float fraction(float left, float total) { return std::clamp(left / std::max(total, 0.1f), 0.0f, 1.0f); }

Tile tileOf(int i, const zor::SnapSelf& self) {
  const int cls = self.playerClass % 3;
  const zor::ClassInfo& info = zor::classInfo(static_cast<zor::PlayerClass>(cls));
  const bool drained = self.drainLock > 0;
  Tile tile;
  switch (i) {
    case 0:
      // Icon order: class abilities 0 to 2, class skills 3 to 5, and skill id + 6 from there on.
      tile.icon = static_cast<SkillIcon>(cls);
      tile.colour = gfx::roleColor(cls);
      tile.active = self.abilityTime > 0;
      // While the ability runs, no cooldown sweep is shown over it.
      tile.cooldown = tile.active ? 0 : fraction(self.abilityCooldown, info.abilityCooldown);
      tile.secondsLeft = self.abilityCooldown;
      // Class 0 can always use it; the other classes need 15 energy and no drain lock, against 25
      // or 30 for the class skill below.
      tile.usable = cls == 0 || (self.energy >= 15 && !drained);
      break;
    case 1:
      tile.icon = static_cast<SkillIcon>(3 + cls);
      tile.colour = gfx::roleColor(cls);
      tile.cooldown = fraction(self.classSkillCooldown, info.skillCooldown);
      tile.secondsLeft = self.classSkillCooldown;
      tile.usable = cls == 0 || (self.energy >= (cls == 1 ? 25 : 30) && !drained);
      break;
    case 2:
    case 3: {
      const int id = self.activeSkills[i - 2];
      tile.barSkill = true;
      // An empty slot keeps only the dim colour: no icon, cooldown or usability.
      tile.empty = id >= zor::kSkills;
      if (tile.empty) {
        tile.colour = kEmptySlot;
        break;
      }
      const zor::Skill& skill = self.skills[id];
      // The full cooldown depends on the skill and its power, so the sweep compares the time left
      // with that total.
      const float total = zor::skillCooldown(static_cast<zor::SkillId>(id), zor::skillPower(skill));
      tile.icon = static_cast<SkillIcon>(id + 6);
      tile.colour = rarityColor(skill.rarity);
      tile.cooldown = fraction(self.activeCooldowns[i - 2], total);
      tile.secondsLeft = self.activeCooldowns[i - 2];
      tile.usable = true;
      break;
    }
    case 4:
      tile.icon = SkillIcon::FieldRation;
      tile.colour = kRation;
      tile.count = self.rations;
      tile.usable = self.rations > 0;
      // Eating or shield charging marks the tile active, which makes its border pulse.
      tile.active = self.eating > 0;
      break;
    default:
      tile.icon = SkillIcon::ShieldCell;
      tile.colour = kShield;
      tile.count = self.shieldCells;
      tile.usable = self.shieldCells > 0;
      tile.active = self.shieldCharge > 0;
      break;
  }
  return tile;
}

void energyBar(const zor::Session& session, const Bar& bar, float t) {
  const zor::SnapSelf& self = session.view().self;
  const float s = bar.s, L = bar.left, B = bar.width;
  const bool exhausted = ownFlags(session) & zor::PlayerFlag::Exhausted;
  // Energy is read against a full scale of 100 and clamped to 0..1.
  const float e = std::clamp(self.energy / 100, 0.0f, 1.0f);
  // Class 1 uses the shield colour and the others role colour 2. Exhaustion turns it red, and a
  // drain lock overrides both with a pulsing pink.
  gfx::Color colour = self.playerClass % 3 == 1 ? kShield : gfx::roleColor(2);
  if (exhausted) colour = kRed;
  if (self.drainLock > 0) colour = gfx::mix(kDrainColour, gfx::kWhite, 0.25f + 0.25f * std::sin(14 * t));
  // 63s below the bar's top, which is 11s below the 52s tiles.
  const float y = bar.top + 63 * s;
  gfx::roundRect({L - 2 * s, y - 2 * s, B + 4 * s, 11 * s}, 0.5f, 4, kBacking);
  gfx::roundRect({L, y, B, 7 * s}, 0.5f, 4, gfx::scale(colour, 0.2f));
  // Below 0.2 % neither the fill nor its highlight strip is drawn.
  if (e > 0.002f) {
    gfx::roundRect({L, y, B * e, 7 * s}, 0.5f, 4, colour);
    gfx::rect(L + 2 * s, y + s, std::max(B * e - 4 * s, 0.0f), 1.5f * s, gfx::alpha(gfx::kWhite, 0.35f));
  }
  // While exhausted, a white tick marks a quarter of the bar's width.
  if (exhausted) gfx::rect(L + 0.25f * B - 0.75f * s, y - 3 * s, 1.5f * s, 13 * s, gfx::alpha(gfx::kWhite, 0.8f));
}

void drawTile(int i, const Tile& tile, const Bar& bar, const HudState& hud, float t) {
  const float s = bar.s, T = bar.top;
  const float x = bar.left + kPitch * s * i;
  const gfx::Color c = tile.colour;
  gfx::roundRect({x - 2 * s, T - 2 * s, 56 * s, 56 * s}, 0.18f, 4, kBacking);
  // The face is tinted 12 % toward the tile colour, plus up to 25 % more as the tile's flash runs
  // down.
  gfx::roundRect({x, T, kTile * s, kTile * s}, 0.16f, 4, gfx::mix(kFace, c, 0.12f + 0.25f * hud.tileFlash[i]));
  if (!tile.empty) {
    drawSkillIcon(tile.icon, {x + 26 * s, T + 27 * s}, 0.56f * kTile * s,
                  tile.usable ? c : gfx::mix(c, 0xff40302a, 0.65f));
  }
  if (tile.cooldown > 0.001f) {
    // The dark sector starts at −90 degrees and spans 360 × cooldown degrees, so 0.25 covers −90
    // to 0; the seconds left are shown rounded up.
    gfx::sector({x + 26 * s, T + 26 * s}, 26 * s, -90, -90 + 360 * tile.cooldown, 32, gfx::alpha(kBlack, 0.62f));
    gfx::textCenteredShadow(std::to_string(ceilSeconds(tile.secondsLeft)), x + 26 * s, T + 19 * s, 14 * s, kLight);
  }
  // Border alpha is 0.25 for an empty slot, 0.85 for a ready and usable tile, and 0.35 otherwise.
  const float a = tile.empty ? 0.25f : tile.cooldown <= 0 && tile.usable ? 0.85f : 0.35f;
  gfx::Color border = gfx::alpha(c, a);
  if (tile.active) border = gfx::mix(border, gfx::kWhite, 0.5f + 0.5f * std::sin(10 * t));
  gfx::rectLines({x, T, kTile * s, kTile * s}, std::max(2 * s, 1.5f), border);
  if (tile.barSkill && !tile.empty) gfx::rect(x + 3 * s, T + 47 * s, 46 * s, 2 * s, c);
  gfx::textShadow(hud.padMode ? padKeys[i] : keys[i], x + 4 * s, T + 3 * s, 10 * s, kLight);
  // A count of −1 (tiles 0 to 3) shows no number; a count of zero shows in red.
  if (tile.count >= 0) {
    const std::string n = std::to_string(tile.count);
    gfx::textShadow(n, x + kTile * s - gfx::textWidth(n, 12 * s) - 4 * s, T + 37 * s, 12 * s,
                    tile.count == 0 ? kRed : kLight);
  }
}

// The learned passive skills in a row over the bar; returns the hovered
// chip's skill id (-1 none) and its rectangle.
int passiveChips(const zor::SnapSelf& self, const Bar& bar, const HudState& hud, gfx::RectF& hovered) {
  const float s = bar.s;
  // Chips are 34s × 18s, 28s above the bar and 38s apart; only the passive ids up to LongDash with
  // level above 0 get one, so unlearned ones leave no gap.
  const float y = bar.top - 28 * s;
  const zor::Vec2 mouse = sys::mousePosition();
  float x = bar.left;
  int found = -1;
  for (int id = 0; id <= static_cast<int>(zor::SkillId::LongDash); ++id) {
    const zor::Skill& skill = self.skills[id];
    if (skill.level == 0) continue;
    const gfx::Color c = rarityColor(skill.rarity);
    // In pad mode no chip is hovered.
    const bool over = !hud.padMode && inside(mouse, x, y, 34 * s, 18 * s);
    gfx::roundRect({x, y, 34 * s, 18 * s}, 0.3f, 3, over ? gfx::mix(0xe6170f0b, c, 0.25f) : 0xd2170f0b);
    gfx::rectLines(x, y, 34 * s, 18 * s, gfx::alpha(c, over ? 1.0f : 0.7f));
    drawSkillIcon(static_cast<SkillIcon>(id + 6), {x + 10 * s, y + 9 * s}, 13 * s, c);
    gfx::text(std::to_string(skill.level), x + 20 * s, y + 4 * s, 10 * s, kLight);
    if (over) {
      found = id;
      hovered = {x, y, 34 * s, 18 * s};
    }
    x += 38 * s;
  }
  return found;
}

// The best rarity among the options on offer.
int bestRarity(const zor::SnapSelf& self) {
  // Starts at 0, so an offer with no filled option gives rarity 0.
  int best = 0;
  for (const zor::SkillOption& o : self.offer)
    if (o.skill < zor::kSkills) best = std::max(best, static_cast<int>(o.rarity));
  return best;
}

// The put-off powerup choice beside the bar; true when the mouse is on it.
bool waitingButton(const zor::SnapSelf& self, const Bar& bar, const HudState& hud, float t) {
  const float s = bar.s, T = bar.top, side = kTile * s;
  // Sits 26s right of the bar's end, the same size as a tile; quickBarTile and pendingOrbAt use
  // this same position.
  const float bx = bar.left + bar.width + 26 * s;
  const zor::Vec2 centre{bx + 26 * s, T + 26 * s};
  const bool over = !hud.padMode && inside(sys::mousePosition(), bx, T, side, side);
  const gfx::Color c = rarityColor(bestRarity(self));
  const float p = 0.5f + 0.5f * std::sin(4 * t);
  gfx::beginBlend(gfx::Blend::Additive);
  gfx::glow(centre, side * (0.85f + 0.25f * p), gfx::alpha(c, over ? 0.5f : 0.3f));
  gfx::endBlend();
  gfx::roundRect({bx - 2 * s, T - 2 * s, 56 * s, 56 * s}, 0.18f, 4, kBacking);
  gfx::roundRect({bx, T, side, side}, 0.16f, 4, gfx::mix(kFace, c, 0.12f + 0.12f * p + (over ? 0.15f : 0.0f)));
  gfx::circle(centre, 0.25f * side, gfx::scale(c, 0.7f));
  gfx::circle(centre, 0.19f * side, c);
  gfx::circle(centre - zor::Vec2{0.06f * side, 0.07f * side}, 0.07f * side, gfx::mix(c, gfx::kWhite, 0.7f));
  for (int k = 0; k < 3; ++k) {
    const float a = 2.2f * t + k * 2 * 3.1415927f / 3;
    gfx::circle(centre + zor::Vec2{std::cos(a), std::sin(a)} * (0.36f * side), 2.2f * s,
                gfx::mix(c, gfx::kWhite, 0.5f));
  }
  gfx::rectLines({bx, T, side, side}, std::max(2 * s, 1.5f), gfx::alpha(c, 0.55f + 0.45f * p));
  gfx::textShadow(hud.padMode ? "R3" : "P", bx + 4 * s, T + 3 * s, 10 * s, kLight);
  // The current offer plus those queued behind it; the number shows only when there are at least
  // two.
  if (self.pendingOffers > 0) {
    const std::string n = std::to_string(self.pendingOffers + 1);
    gfx::textShadow(n, bx + side - gfx::textWidth(n, 12 * s) - 4 * s, T + 37 * s, 12 * s, kLight);
  }
  return over;
}

// Two doubles are always passed, b defaulting to 0, so a format must read only doubles, at most
// two. Results longer than 95 characters are cut.
std::string tipText(const char* format, double a, double b = 0) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

Tip classTip(int tile, const zor::SnapSelf& self) {
  const int cls = self.playerClass % 3;
  const zor::ClassInfo& info = zor::classInfo(static_cast<zor::PlayerClass>(cls));
  // Cooldowns and durations come from the class info; every other number in these texts is written
  // here.
  const double cd = info.abilityCooldown, dur = info.abilityTime, scd = info.skillCooldown;
  Tip tip;
  tip.accent = gfx::roleColor(cls);
  if (tile == 0) {
    tip.title = info.abilityName;
    tip.tag = "CLASS ABILITY";
    switch (cls) {
      case 0:
        tip.lines = {tipText("+%.0f%% damage and +%.0f%% fire rate", 25, 35), tipText("for %.0f seconds.", dur)};
        tip.footer = tipText("Recharges in %.0fs.", cd);
        break;
      case 1:
        tip.lines = {"Charges the shields of everyone in range",
                     tipText("ten times faster for %.1fs. You can't shoot meanwhile.", dur)};
        tip.footer = tipText("Needs %.0f energy. Recharges in %.0fs.", 15, cd);
        break;
      default:
        tip.lines = {"Pours health into the ally you aim at,", tipText("or into you if you aim at nobody, for %.0fs.", dur)};
        tip.footer = tipText("Needs %.0f energy. Recharges in %.0fs.", 15, cd);
        break;
    }
    return tip;
  }
  tip.title = info.skillName;
  tip.tag = "CLASS SKILL";
  switch (cls) {
    case 0:
      tip.lines = {"Thrown at the cursor. It goes off after a moment,",
                   tipText("hitting everything around it for up to %.0f damage.", 75)};
      tip.footer = tipText("Recharges in %.0fs.", scd);
      break;
    case 1:
      tip.lines = {tipText("Tops up the shields of everyone close by %.0f%%", 45),
                   tipText("of their maximum, and gives armour for %.0fs.", 4)};
      tip.footer = tipText("Costs %.0f energy. Recharges in %.0fs.", 25, scd);
      break;
    default:
      tip.lines = {"Heals everyone close (you too) by", tipText("%.0f%% of their maximum health, at once.", 35)};
      tip.footer = tipText("Costs %.0f energy. Recharges in %.0fs.", 30, scd);
      break;
  }
  return tip;
}

Tip tipOf(int element, const zor::SnapSelf& self) {
  if (element == 0 || element == 1) return classTip(element, self);
  if (element == 2 || element == 3) {
    // The modulo keeps the index inside skills; drawQuickBar shows no tip for an empty slot.
    const int id = self.activeSkills[element - 2] % zor::kSkills;
    return skillTip(id, self.skills[id]);
  }
  Tip tip;
  if (element == 4 || element == 5) {
    const bool ration = element == 4;
    tip.title = ration ? "FIELD RATION" : "SHIELD CELL";
    tip.tag = "CONSUMABLE  " + std::to_string(ration ? self.rations : self.shieldCells) + " IN THE BAG";
    tip.accent = ration ? kRation : kShield;
    if (ration) {
      tip.lines = {tipText("Heals %.0f%% of your health over %.1fs.", 50, 2.5)};
    } else {
      tip.lines = {tipText("Fills your shield within %.0fs", 1), tipText("and gives armour for %.0fs.", 6)};
    }
    tip.footer = "Buy more at a supply terminal.";
    return tip;
  }
  if (element == kButton) {
    tip.title = "POWERUP WAITING";
    tip.tag = self.pendingOffers == 0 ? "1 CHOICE" : std::to_string(self.pendingOffers + 1) + " CHOICES";
    tip.accent = rarityColor(bestRarity(self));
    tip.lines = {"Pick one of up to three powerups.", "It waits until you are ready."};
    tip.footer = "Press P or click to choose.";
    return tip;
  }
  // Every other element is a chip: 6 plus its skill id.
  const int id = element - 6;
  return skillTip(id, self.skills[id]);
}

}  // namespace

namespace hud {

int lastHover = -1;
float hoverSince = 0;

void drawQuickBar(const zor::Session& session, const HudState& hud, float s, float t) {
  const zor::SnapSelf& self = session.view().self;
  // A dead player gets no bar, and lastHover keeps its last value.
  if (!self.alive) return;
  const bool withEnergy = showsEnergyBar(session);
  const Bar bar = barLayout(withEnergy);
  if (withEnergy) energyBar(session, bar, t);
  const zor::Vec2 mouse = sys::mousePosition();
  int element = -1;
  gfx::RectF anchor{};
  // Later matches win: a tile, then a chip, then the waiting button; pad mode clears the hover
  // after all are drawn.
  for (int i = 0; i < 6; ++i) {
    drawTile(i, tileOf(i, self), bar, hud, t);
    const float x = bar.left + kPitch * s * i;
    if (inside(mouse, x, bar.top, kTile * s, kTile * s)) {
      element = i;
      anchor = {x, bar.top, kTile * s, kTile * s};
    }
  }
  gfx::RectF chipRect{};
  const int chip = passiveChips(self, bar, hud, chipRect);
  if (chip >= 0) {
    element = 6 + chip;
    anchor = chipRect;
  }
  if (offerPending(self) && hud.offerDeferred && waitingButton(self, bar, hud, t)) {
    element = kButton;
    anchor = {bar.left + bar.width + 26 * s, bar.top, kTile * s, kTile * s};
  }
  if (hud.padMode) element = -1;

  // Any change of element, none included, restarts the 0.18 s delay before a tip shows.
  if (element != lastHover) {
    lastHover = element;
    hoverSince = t;
  }
  // A held left button hides the tip only while no panel is open.
  const bool held = !hud.panelOpen && sys::mouseDown(sys::Mouse::Left);
  const bool emptySlot = (element == 2 || element == 3) && self.activeSkills[element - 2] >= zor::kSkills;
  if (element < 0 || held || emptySlot || t - hoverSince < 0.18f) return;
  drawTip(tipOf(element, self), anchor, s);
}

void drawSkillOffer(const zor::Session& session, const HudState& hud, float s, float t) {
  const zor::SnapSelf& self = session.view().self;
  // The cards show only while an offer is pending, the choice is not put off, and the player is
  // alive.
  if (!offerPending(self) || hud.offerDeferred || !self.alive) return;
  const Cards cards = cardsLayout(self);
  const float W = static_cast<float>(sys::screenWidth()), H = static_cast<float>(sys::screenHeight());
  const float top = cards.top;
  const bool local = session.isLocal();
  // The backdrop is darker in a local session, 0.55 against 0.25.
  gfx::rect(0, 0, W, H, gfx::alpha(0xff0a0503, local ? 0.55f : 0.25f));
  gfx::textCenteredShadow("POWERUP", W / 2, top - 74 * s, 34 * s, 0xff4de1ff);
  gfx::textCenteredShadow(local ? "Choose one - the game waits for you" : "Choose one", W / 2, top - 34 * s, 13 * s,
                          kDim);
  const zor::Vec2 mouse = sys::mousePosition();
  static const char* const kPadBadges[3] = {"<", "^", ">"};
  for (int k = 0; k < cards.n; ++k) {
    const zor::SkillOption& o = self.offer[k];
    // Clamped so that an option filled past the count still indexes a real skill.
    const int id = std::min<int>(o.skill, zor::kSkills - 1);
    const gfx::Color c = rarityColor(o.rarity);
    const float x = cards.left + kCardPitch * s * k;
    const bool over = !hud.padMode && inside(mouse, x, top, kCardW * s, kCardH * s);
    // A hovered card is drawn 6s higher; offerCardAt tests the card's resting rectangle.
    const float y = over ? top - 6 * s : top;
    // Rarity 0 gets no glow; rarity 2 gets a wider one than rarity 1.
    if (o.rarity != 0) {
      gfx::beginBlend(gfx::Blend::Additive);
      gfx::glow({x + 125 * s, y + 0.45f * kCardH * s}, kCardW * s * (o.rarity == 2 ? 0.95f : 0.7f),
                gfx::alpha(c, 0.18f + 0.06f * std::sin(3 * t + k)));
      gfx::endBlend();
    }
    gfx::roundRect({x - 3 * s, y - 3 * s, 256 * s, 196 * s}, 0.08f, 4, 0xeb0c0705);
    const gfx::RectF card{x, y, kCardW * s, kCardH * s};
    gfx::roundRect(card, 0.07f, 4, gfx::mix(0xff251711, c, over ? 0.2f : 0.1f));
    gfx::rectLines(card, over ? 3 * s : 2 * s, gfx::alpha(c, over ? 1.0f : 0.8f));
    gfx::rect(x, y, kCardW * s, 22 * s, gfx::alpha(c, 0.85f));
    gfx::textCentered(rarityWord(std::min<int>(o.rarity, 2)), x + 125 * s, y + 5 * s, 12 * s, 0xff170f0b);
    gfx::roundRect({x + 8 * s, y + 30 * s, 22 * s, 22 * s}, 0.25f, 3, 0xe6170f0b);
    gfx::textCentered(hud.padMode ? kPadBadges[k] : std::to_string(k + 1), x + 19 * s, y + 35 * s, 12 * s, kLight);
    drawSkillIcon(static_cast<SkillIcon>(id + 6), {x + 125 * s, y + 62 * s}, 46 * s, c);
    const zor::SkillId skill = static_cast<zor::SkillId>(id);
    gfx::textCenteredShadow(zor::skillInfo(skill).name, x + 125 * s, y + 96 * s, 17 * s, kLight);
    const int current = self.skills[id].level;
    // A skill already learned shows the step from its level to the offered one; a new skill shows
    // only the offered level.
    if (current > 0) {
      gfx::textCentered(fmt("LEVEL %d  >  %d", current, o.level), x + 125 * s, y + 119 * s, 11 * s, kGold);
    } else {
      gfx::textCentered(fmt("NEW   LEVEL %d", o.level), x + 125 * s, y + 119 * s, 11 * s, 0xffb5ff7d);
    }
    gfx::textCentered(zor::skillEffect(skill, {o.rarity, o.level}), x + 125 * s, y + 140 * s, 10 * s,
                      gfx::mix(kLight, c, 0.25f));
    const char* kind = "PASSIVE  -  always on";
    // Skill ids from StunPulse on are actives; the lower ones are passives.
    if (id >= static_cast<int>(zor::SkillId::StunPulse)) {
      kind = current > 0 ? "ACTIVE  (already on your bar)" : "ACTIVE  -  goes on key 2 or 3";
    }
    gfx::textCentered(kind, x + 125 * s, y + 162 * s, 9 * s, kDim);
  }
  // Counts only the offers queued behind this one.
  if (self.pendingOffers > 0) {
    gfx::textCenteredShadow(fmt("%d more to choose after this", self.pendingOffers), W / 2, top + 208 * s, 12 * s,
                            kDim);
  }
}

}  // namespace hud

bool showsEnergyBar(const zor::Session& session) {
  // Tests the raw class value, not the class modulo 3.
  return !session.isLocal() && session.view().self.playerClass != 0;
}

zor::Vec2 quickBarTile(int i, bool energyBar) {
  const hud::Bar bar = hud::barLayout(energyBar);
  const float s = bar.s;
  // The waiting button's centre: its left edge at left + width + 26s, plus half a tile.
  if (i >= 6) return {bar.left + bar.width + 52 * s, bar.top + 26 * s};
  // A negative index counts as 0. For i 2 at s 1 with left 454: 454 + 128 + 26 = 608.
  return {bar.left + hud::kPitch * s * std::max(i, 0) + 26 * s, bar.top + 26 * s};
}

bool HudState::pendingOrbAt(zor::Vec2 p, const zor::SnapSelf& self, bool energyBar) const {
  // Only while an offer is pending and put off, over the same square waitingButton draws.
  if (!hud::offerPending(self) || !offerDeferred) return false;
  const hud::Bar bar = hud::barLayout(energyBar);
  const float x = bar.left + bar.width + 26 * bar.s;
  return p.x >= x && p.x < x + hud::kTile * bar.s && p.y >= bar.top && p.y < bar.top + hud::kTile * bar.s;
}

int HudState::offerCardAt(zor::Vec2 p, const zor::SnapSelf& self) const {
  if (!hud::offerPending(self) || offerDeferred) return -1;
  const hud::Cards cards = hud::cardsLayout(self);
  const float s = cards.s;
  // The row is tested first, then each card's columns; the 22s gaps between cards give −1.
  if (cards.n == 0 || p.y < cards.top || p.y >= cards.top + hud::kCardH * s) return -1;
  for (int k = 0; k < cards.n; ++k) {
    const float x = cards.left + hud::kCardPitch * s * k;
    if (p.x >= x && p.x < x + hud::kCardW * s) return k;
  }
  return -1;
}
