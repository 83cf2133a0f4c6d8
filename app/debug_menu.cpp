// The single-player debug menu: a panel over the paused game that switches
// immortality and infinite ammunition, drops an orb, hands out supplies,
// starts the level's events, loads any level and makes gear to wear.
#include "app/debug_menu.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "app/app.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "render/icons.h"
#include "render/theme.h"

namespace {

constexpr gfx::Color kPanel = 0xf6170f0b;
constexpr gfx::Color kFrame = 0xff44332a;
constexpr gfx::Color kCell = 0xff281b14;
constexpr gfx::Color kSingleOnly = 0xff47b3ff;
constexpr int kRarities = 3;
// The extra-stat row steps affix values 1 to 7, never 0.
constexpr int kAffixes = 7;

// Wraps value into lo..hi inclusive, negatives too: wrap(0, 1, 10) = 1 + ((-1 % 10) + 10) % 10 =
// 10, and wrap(11, 1, 10) = 1.
int wrap(int value, int lo, int hi) {
  const int n = hi - lo + 1;
  return lo + ((value - lo) % n + n) % n;
}

// Null when the world has no player under ownId; callers skip the edit then.
zor::Player* ownPlayer(zor::LocalSession& session) { return session.world.player(session.ownId); }

const char* eventLabel(zor::EnvKind kind) {
  switch (kind) {
    case zor::EnvKind::Raid: return "RAID";
    case zor::EnvKind::Meteor: return "METEOR";
    case zor::EnvKind::Portal: return "PORTAL";
    case zor::EnvKind::Flare: return "FLARE";
    case zor::EnvKind::Breach: return "BREACH";
    case zor::EnvKind::Wheel: return "WHEEL";
    default: return "-";
  }
}

const char* className(zor::PlayerClass cls) { return zor::classInfo(cls).name; }

// The piece's non-zero stats on one line.
std::string statsLine(const zor::GearItem& g) {
  const zor::GearStats st = zor::gearStats(g);
  struct Stat {
    float value;
    const char* format;
    float factor;
  };
  const Stat stats[] = {
      {st.health, "+%.0f health", 1},         {st.shield, "+%.0f shield", 1},    {st.armour, "+%.0f armour", 1},
      {st.power, "+%.1f%% power", 100},       {st.crit, "+%.1f%% crit", 100},    {st.energyRegen, "+%.0f%% energy", 100},
      {st.speed, "+%.1f%% speed", 100},
  };
  std::string line;
  char buffer[48];
  for (const Stat& s : stats) {
    if (s.value == 0) continue;
    std::snprintf(buffer, sizeof buffer, s.format, s.value * s.factor);
    if (!line.empty()) line += "   ";
    line += buffer;
  }
  return line;
}

// After every change to the worn gear: new totals, full health and shield.
void refitted(zor::LocalSession& session, zor::Player& p) {
  session.world.refreshGear(p);
  p.hp = p.maxHp();
  p.shield = p.maxShield();
  session.rebuildViews();
}

}  // namespace

// Only the level's place in ten counts: level 14 gets the raid of level 4, and level 0 wraps to
// 10.
LevelEvents levelEvents(int level) {
  using zor::EnvKind;
  switch (wrap(level, 1, 10)) {
    case 4: return {EnvKind::Raid, EnvKind::None};
    case 6: return {EnvKind::Meteor, EnvKind::None};
    case 7: return {EnvKind::Portal, EnvKind::None};
    case 9: return {EnvKind::Wheel, EnvKind::None};
    case 10: return {EnvKind::Flare, EnvKind::Breach};
    default: return {};
  }
}

zor::GearItem fitAffix(zor::GearItem g) {
  if (g.rarity != zor::Rarity::Epic) {
    g.affix = zor::Affix::None;
  } else if (g.affix == zor::Affix::None) {
    g.affix = zor::Affix::Might;
  }
  return g;
}

// Each step ends in fitAffix, so stepping Quality onto Epic adds Might and stepping off Epic
// clears the affix; the extra stat moves only on an Epic piece, after None is first turned into
// Might so the step starts from a real affix.
zor::GearItem stepGear(zor::GearItem g, GearRow row, int dir) {
  switch (row) {
    case GearRow::Slot:
      g.slot = static_cast<zor::GearSlot>(wrap(static_cast<int>(g.slot) + dir, 0, zor::kGearSlots - 1));
      break;
    case GearRow::Quality:
      g.rarity = static_cast<zor::Rarity>(wrap(static_cast<int>(g.rarity) + dir, 0, kRarities - 1));
      break;
    case GearRow::MadeFor:
      g.role = static_cast<zor::PlayerClass>(wrap(static_cast<int>(g.role) + dir, 0, zor::kClasses - 1));
      break;
    case GearRow::Level:
      // Level 10 stepped up becomes 1 and level 1 stepped down becomes 10.
      g.level = static_cast<zor::u8>(wrap(g.level + dir, 1, 10));
      break;
    case GearRow::ExtraStat:
      if (g.rarity == zor::Rarity::Epic) {
        g = fitAffix(g);
        g.affix = static_cast<zor::Affix>(wrap(static_cast<int>(g.affix) + dir, 1, kAffixes));
      }
      break;
  }
  return fitAffix(g);
}

void setImmortal(zor::LocalSession& session, bool on) {
  if (zor::Player* p = ownPlayer(session)) p->immortal = on ? 1 : 0;
  session.rebuildViews();
}

void setInfiniteAmmo(zor::LocalSession& session, bool on) {
  zor::Player* p = ownPlayer(session);
  if (!p) return;
  p->infiniteAmmo = on ? 1 : 0;
  if (on) {
    // Mask 255 sets eight weapon bits; ammunition is filled to each cap from index 1, leaving
    // index 0 unchanged.
    p->weaponMask = 255;
    for (int w = 1; w < zor::kWeapons; ++w)
      p->ammo[w] = static_cast<zor::u16>(zor::weaponInfo(static_cast<zor::WeaponId>(w)).ammoCap);
  }
  session.rebuildViews();
}

void dropDebugOrb(zor::LocalSession& session) {
  if (const zor::Player* p = ownPlayer(session)) {
    // The unit vector of the aim angle times 60 puts the orb straight ahead in the aim's
    // direction.
    session.world.dropSkillOrb(p->move.pos + zor::Vec2{std::cos(p->aim), std::sin(p->aim)} * 60, 2);
  }
}

void giveSupplies(zor::LocalSession& session) {
  zor::Player* p = ownPlayer(session);
  if (!p) return;
  session.world.addConsumables(*p, zor::Consumable::FieldRation, 20);
  session.world.addConsumables(*p, zor::Consumable::ShieldCell, 20);
  session.rebuildViews();
}

bool startDebugEvent(zor::LocalSession& session, zor::EnvKind kind) {
  if (!session.world.startEnv(kind)) return false;
  session.rebuildViews();
  return true;
}

void loadDebugLevel(zor::LocalSession& session, int level) {
  session.world.loadLevel(level);
  session.rebuildViews();
}

void wearPiece(zor::LocalSession& session, const zor::GearItem& g) {
  zor::Player* p = ownPlayer(session);
  if (!p) return;
  // The modulo keeps an out-of-range slot value inside worn.
  p->worn[static_cast<int>(g.slot) % zor::kGearSlots] = g;
  refitted(session, *p);
}

void wearAll(zor::LocalSession& session, const zor::GearItem& g) {
  zor::Player* p = ownPlayer(session);
  if (!p) return;
  for (int s = 0; s < zor::kGearSlots; ++s) {
    p->worn[s] = g;
    // Each copy takes the slot it sits in, so one piece fills all slots.
    p->worn[s].slot = static_cast<zor::GearSlot>(s);
  }
  refitted(session, *p);
}

void takeAll(zor::LocalSession& session) {
  zor::Player* p = ownPlayer(session);
  if (!p) return;
  for (zor::GearItem& worn : p->worn) worn = zor::GearItem{};
  refitted(session, *p);
}

void App::openDebug() {
  // Only a LocalSession exposes the world these edits need; an online game only gets a toast.
  if (!game || !dynamic_cast<zor::LocalSession*>(game.get())) {
    hud.toast("The debug menu is for single player only", kSingleOnly, 2.5f);
    return;
  }
  screen = Screen::Debug;
  game->setPaused(true);
  // The character panel's state is kept for closeDebug and the panel is opened, so the gear made
  // here shows on the character while the other panels are closed.
  debugCharacterOpen = gear.characterOpen;
  gear.tradeOpen = false;
  gear.characterOpen = true;
  gear.bagOpen = false;
  hud.panelOpen = true;
  resetFocus();
}

void App::closeDebug() {
  // Does nothing off the debug screen, so the several close paths in drawDebug cannot unpause or
  // restore the panel twice.
  if (screen != Screen::Debug) return;
  screen = Screen::Game;
  if (game) game->setPaused(false);
  gear.characterOpen = debugCharacterOpen;
  resetFocus();
}

void App::drawDebug() {
  auto* local = dynamic_cast<zor::LocalSession*>(game.get());
  zor::Player* own = local ? ownPlayer(*local) : nullptr;
  // Without a local own player the menu closes itself instead of drawing.
  if (!own) {
    closeDebug();
    return;
  }
  const float s = uiScale();
  const float W = static_cast<float>(sys::screenWidth()), H = static_cast<float>(sys::screenHeight());
  // A 520 by 634 panel in UI units, scaled by s and centred on the screen.
  const gfx::RectF panel{(W - 520 * s) / 2, (H - 634 * s) / 2, 520 * s, 634 * s};
  gfx::rect(panel, kPanel);
  gfx::rectLines(panel, 2, kFrame);
  gfx::text("DEBUG", panel.x + 20 * s, panel.y + 16 * s, 22 * s, kAccent);
  const std::string hint = "`  or  F1  to close  -  the game is paused";
  gfx::text(hint, panel.x + panel.w - 20 * s - gfx::textWidth(hint, 10 * s), panel.y + 24 * s, 10 * s, kDim);

  const float x = panel.x + 20 * s;
  const float cw = panel.w - 40 * s;
  float y = panel.y + 54 * s;

  // ui.toggle returns the state after this frame's click; the world is touched only when it
  // differs from the player's flag.
  const bool immortal = ui.toggle({x, y, cw, 40 * s}, "Immortal", own->immortal != 0);
  if (immortal != (own->immortal != 0)) setImmortal(*local, immortal);
  y += 46 * s;
  const bool infinite = ui.toggle({x, y, cw, 40 * s}, "Infinite ammo, every weapon", own->infiniteAmmo != 0);
  if (infinite != (own->infiniteAmmo != 0)) setInfiniteAmmo(*local, infinite);

  y += 56 * s;
  gfx::text("POWERUPS AND EVENTS", x, y, 11 * s, kDim);
  y += 18 * s;
  // Four buttons with three 6-unit gaps: (cw - 18 s) / 4 each.
  const float bw = (cw - 18 * s) / 4;
  auto quarter = [&](int k) { return gfx::RectF{x + k * (bw + 6 * s), y, bw, 40 * s}; };
  if (ui.button(quarter(0), "ORB")) dropDebugOrb(*local);
  if (ui.button(quarter(1), "SUPPLIES")) {
    giveSupplies(*local);
    audio.play(Sfx::Buy, 0.7f, 0, 1);
  }
  const LevelEvents events = levelEvents(local->level());
  const zor::EnvKind kinds[2] = {events.first, events.second};
  for (int k = 0; k < 2; ++k) {
    const bool has = kinds[k] != zor::EnvKind::None;
    // A slot whose event is None is drawn disabled; a started event closes the menu and returns at
    // once, unpausing the game, while a refused one only plays the denied sound.
    if (!ui.button(quarter(2 + k), eventLabel(kinds[k]), has)) continue;
    if (startDebugEvent(*local, kinds[k])) {
      closeDebug();
      return;
    }
    audio.play(Sfx::Denied, 0.6f, 0, 1);
  }

  y += 56 * s;
  gfx::text("LOAD LEVEL", x, y, 11 * s, kDim);
  const std::string now = "now on " + std::to_string(local->level()) + ": " + themeForLevel(local->level())->title;
  gfx::text(now, x + cw - gfx::textWidth(now, 11 * s), y, 11 * s, kDim);
  y += 18 * s;
  // Ten buttons with nine 6-unit gaps, hence 54.
  const float lw = (cw - 54 * s) / 10;
  // The chosen level is loaded only at the end, after the rest of the panel has been drawn this
  // frame.
  int load = 0;
  for (int n = 1; n <= 10; ++n) {
    const gfx::RectF r{x + (n - 1) * (lw + 6 * s), y, lw, 36 * s};
    if (ui.button(r, std::to_string(n))) load = n;
    if (n == local->level()) gfx::rectLines(r, 2, kAccent);
  }

  y += 56 * s;
  gfx::text("GEAR", x, y, 11 * s, kDim);
  y += 18 * s;
  // Normalised before drawing so the rows never show an affix that the rarity forbids.
  debugGear = fitAffix(debugGear);
  auto row = [&](const std::string& label, const std::string& value, gfx::Color colour, bool enabled) {
    gfx::text(label, x, y + 9 * s, 14 * s, enabled ? kText : kDim);
    const gfx::RectF less{x + 110 * s, y, 40 * s, 32 * s};
    const gfx::RectF more{x + cw - 40 * s, y, 40 * s, 32 * s};
    const gfx::RectF box{less.x + less.w + 6 * s, y, more.x - 6 * s - (less.x + less.w + 6 * s), 32 * s};
    // Each row returns -1, 0 or +1; with both arrows pressed in one frame the right one wins.
    const int step = ui.button(less, "<", enabled) ? -1 : 0;
    gfx::rect(box, kCell);
    gfx::textCentered(value, box.x + box.w / 2, y + 9 * s, 14 * s, enabled ? colour : kDim);
    const int result = ui.button(more, ">", enabled) ? 1 : step;
    y += 38 * s;
    return result;
  };
  // Rows draw from this copy, and the steps are applied only after all five rows are drawn, in row
  // order; index k is the GearRow of the same value.
  const zor::GearItem g = debugGear;
  const int rarity = static_cast<int>(g.rarity);
  const bool epic = g.rarity == zor::Rarity::Epic;
  const int steps[5] = {
      row("Slot", zor::slotName(g.slot), kText, true),
      row("Quality", zor::rarityName(g.rarity), rarityColor(rarity), true),
      row("Made for", className(g.role), gfx::roleColor(static_cast<int>(g.role)), true),
      row("Level", std::to_string(g.level), kText, true),
      row("Extra stat", epic ? zor::affixName(g.affix) : "epic items only", kText, epic),
  };
  for (int k = 0; k < 5; ++k)
    if (steps[k] != 0) debugGear = stepGear(debugGear, static_cast<GearRow>(k), steps[k]);

  y += 4 * s;
  const zor::GearItem& made = debugGear;
  const std::string title = std::string(zor::rarityName(made.rarity)) + " " + zor::gearName(made) + "   L" +
                            std::to_string(made.level);
  gfx::text(title, x, y, 15 * s, rarityColor(static_cast<int>(made.rarity)));
  gfx::text(statsLine(made), x, y + 22 * s, 11 * s, kDim);

  y += 46 * s;
  const float tw = (cw - 12 * s) / 3;
  auto third = [&](int k) { return gfx::RectF{x + k * (tw + 6 * s), y, tw, 42 * s}; };
  // All three buttons are drawn before any acts, so the panel is drawn whole even on the frame of
  // a click.
  const bool wear = ui.button(third(0), "WEAR");
  const bool wearEvery = ui.button(third(1), "WEAR ALL");
  const bool takeEvery = ui.button(third(2), "TAKE ALL");
  if (wear) wearPiece(*local, made);
  if (wearEvery) wearAll(*local, made);
  if (takeEvery) takeAll(*local);
  const bool worn = wear || wearEvery || takeEvery;
  if (worn) audio.play(Sfx::Equip, 0.7f, 0, 1);

  // Loading replaces the level and closes the menu, so it comes last.
  if (load != 0) {
    loadDebugLevel(*local, load);
    closeDebug();
  }
}
