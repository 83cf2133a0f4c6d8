// The gear screen's frame: what it gathers from the session, the order of its
// panels, the E key's proximity queries and the drawing helpers its panels
// share.
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <deque>

#include "audio/audio.h"
#include "hud/gear_ui_internal.h"
#include "platform/sys.h"

namespace gearui {
namespace {

constexpr zor::f32 kTerminalReach2 = 12100;  // 110 units
constexpr zor::f32 kClosetReach2 = 3844;     // 62 units
constexpr int kClosetBits = 32;              // the opened-closets mask

// The call's texts, kept with their capacity from call to call.
struct Texts {
  // A deque keeps references to earlier elements valid when it grows at the end, so texts already
  // handed out this frame survive later calls.
  std::deque<std::string> kept;  // stable addresses while it grows
  // The count handed out since beginTexts; strings past it are reused with their capacity.
  std::size_t used = 0;

  // A returned string is handed out again after the next beginTexts, so it is valid only within
  // one draw.
  std::string& next() {
    if (used == kept.size()) kept.emplace_back();
    return kept[used++];
  }
};
Texts texts;

// Names made by the game, by a key of what they name. Full, it stops keeping
// and hands out call texts instead: a reference it gave must stay valid.
struct Names {
  // Entries are reserved to this size before the first push, so push_back never reallocates and
  // references into entries stay valid.
  static constexpr std::size_t kKept = 96;
  struct Entry {
    // Callers keep kinds apart by OR-ing in separate high bits: gear uses its bare pack, bags add
    // 0x10000 and skill effects add 0x1000000.
    std::uint32_t key;
    std::string text;
  };
  std::vector<Entry> entries;

  template <class Make>
  const std::string& of(std::uint32_t key, Make make) {
    for (const Entry& e : entries)
      if (e.key == key) return e.text;
    if (entries.capacity() < kKept) entries.reserve(kKept);
    // Once full, a new name is built again on every call and lives only until the next beginTexts.
    if (entries.size() == kKept) return texts.next() = make();
    entries.push_back({key, make()});
    return entries.back().text;
  }
};
// Never cleared, so the first 96 keys stay for the life of the program.
Names names;

// The shop list, with the four inputs it was made from.
struct Stock {
  bool made = false;
  zor::u32 seed = 0;
  int level = 0;
  zor::PlayerClass cls = zor::PlayerClass::Dps;
  bool online = false;
  std::vector<zor::ShopEntry> entries;
};
Stock stock;

bool nearTerminal(const zor::Session& session) {
  const zor::Map& map = session.map();
  const zor::SnapSelf& self = session.view().self;
  // Reach is strict: a player exactly 110 units away is not at the terminal.
  return map.hasTerminal && self.alive && zor::distSq(self.move.pos, map.terminal) < kTerminalReach2;
}

}  // namespace

const char* const slotShort[zor::kGearSlots] = {"HEAD", "VEST", "SHIELD", "PANTS", "BOOTS"};

// Takes everything one draw needs from the snapshot and the input once. totals sums the stats of
// each worn piece, and n keeps the full bag count even though only kShown items are unpacked.
Frame gather(zor::Session& session, Audio& audio, float s) {
  Frame f;
  f.session = &session;
  f.audio = &audio;
  f.s = s;
  const zor::SnapSelf& self = session.view().self;
  // The modulo keeps an out-of-range class value within the three classes.
  f.cls = static_cast<zor::PlayerClass>(self.playerClass % 3);
  for (int i = 0; i < zor::kGearSlots; ++i) {
    f.worn[i] = zor::GearItem::unpack(self.worn[i]);
    const zor::GearStats g = zor::gearStats(f.worn[i]);
    f.totals.health += g.health;
    f.totals.shield += g.shield;
    f.totals.armour += g.armour;
    f.totals.power += g.power;
    f.totals.crit += g.crit;
    f.totals.energyRegen += g.energyRegen;
    f.totals.speed += g.speed;
  }
  const zor::BagItem bag = zor::BagItem::unpack(self.wornBag);
  // An invalid worn bag is shown as the starter bag.
  f.bag = bag.valid() ? bag : zor::kStarterBag;
  f.n = static_cast<int>(self.bag.size());
  for (int i = 0; i < std::min(f.n, Frame::kShown); ++i) f.items[i] = zor::Item::unpack(self.bag[i]);
  f.near = nearTerminal(session);
  f.coins = self.coins;
  f.boughtOnce = self.boughtOnce;
  f.rations = self.rations;
  f.shieldCells = self.shieldCells;
  f.maxHp = self.maxHp;
  f.maxShield = self.maxShield;
  std::copy(std::begin(self.skills), std::end(self.skills), f.skills);
  f.mouse = sys::mousePosition();
  f.left = sys::mousePressed(sys::Mouse::Left);
  f.right = sys::mousePressed(sys::Mouse::Right);
  f.width = sys::screenWidth();
  return f;
}

void Frame::play(Sfx sfx, float volume) const { audio->play(sfx, volume, 0, 1); }

// The last cell to call this in a frame wins. note must point at a text that lasts until the
// tooltip is drawn, and compared is reset to an empty piece when there is nothing to compare.
void Frame::chooseTip(const zor::Item& item, const std::string* tipNote, const zor::GearItem* against) {
  tipItem = item;
  note = tipNote;
  compares = against != nullptr;
  compared = against ? *against : zor::GearItem{};
}

void panel(gfx::RectF r, const char* title, float s) {
  gfx::rect(r, 0xf0170f0b);
  gfx::rectLines(r, 2, kFrame);
  gfx::text(title, r.x + 16 * s, r.y + 12 * s, 16 * s, kBright);
}

void coinMark(zor::Vec2 c, float r) {
  gfx::circle(c, r, 0xff146a8a);
  gfx::circle(c, 0.8f * r, kGold);
  gfx::circle(c + zor::Vec2{-0.25f * r, -0.25f * r}, 0.25f * r, 0xffc2f4ff);
}

// Must run before any format or textOf in a draw, as GearUi::draw does first.
void beginTexts() { texts.used = 0; }

// Output longer than 159 characters is cut off by vsnprintf.
const std::string& format(const char* pattern, ...) {
  char buf[160];
  va_list args;
  va_start(args, pattern);
  std::vsnprintf(buf, sizeof buf, pattern, args);
  va_end(args);
  return texts.next().assign(buf);
}

const std::string& textOf(const char* words) { return texts.next().assign(words); }

const std::string& gearNameOf(const zor::GearItem& g) {
  return names.of(g.pack(), [&] { return zor::gearName(g); });
}

const std::string& bagNameOf(const zor::BagItem& b) {
  return names.of(0x10000u | b.pack(), [&] { return zor::bagName(b); });
}

const std::string& skillEffectOf(zor::SkillId id, const zor::Skill& k) {
  // Rarity and level share the key, so each distinct level of a skill keeps its own effect text.
  const std::uint32_t key = 0x1000000u | static_cast<std::uint32_t>(id) << 16 | k.rarity << 8 | k.level;
  return names.of(key, [&] { return zor::skillEffect(id, k); });
}

// Rebuilt only when one of the inputs changes; the reference stays valid until then.
const std::vector<zor::ShopEntry>& stockOf(zor::u32 mapSeed, int level, zor::PlayerClass cls, bool online) {
  if (!stock.made || stock.seed != mapSeed || stock.level != level || stock.cls != cls || stock.online != online) {
    stock.made = true;
    stock.seed = mapSeed;
    stock.level = level;
    stock.cls = cls;
    stock.online = online;
    stock.entries = zor::shopStock(mapSeed, level, cls, online);
  }
  return stock.entries;
}

void textRight(const std::string& text, float x, float y, float size, gfx::Color c) {
  gfx::text(text, x - gfx::textWidth(text, size), y, size, c);
}

// Reads the mouse itself rather than from Frame. The corner number shows the stack count, the gear
// level or the bag's slot count.
bool cell(gfx::RectF r, const zor::Item& item, float s, bool better) {
  const zor::Vec2 m = sys::mousePosition();
  const bool over = m.x >= r.x && m.x < r.x + r.w && m.y >= r.y && m.y < r.y + r.h;
  gfx::rect(r, over ? gfx::scale(kCellFill, 1.6f) : kCellFill);
  if (item.empty()) {
    gfx::rectLines(r, 1, kFrame);
    return over;
  }
  gfx::Color frame = kDim;
  int corner = item.count;
  switch (item.kind) {
    case zor::ItemKind::Gear:
      frame = rarityColor(static_cast<int>(item.gear.rarity));
      corner = item.gear.level;
      break;
    case zor::ItemKind::Bag:
      frame = bagColor(item.bag.rarity);
      corner = item.bag.slots;
      break;
    case zor::ItemKind::Consumables:
      frame = item.consumable == zor::Consumable::FieldRation ? kRation : kShieldCell;
      break;
    case zor::ItemKind::None: break;
  }
  gfx::rectLines(r, 2, gfx::alpha(frame, over ? 1.0f : 0.75f));
  const zor::Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
  const float size = 0.72f * r.w;
  if (item.kind == zor::ItemKind::Gear) drawGearIcon(centre, size, item.gear);
  else if (item.kind == zor::ItemKind::Bag) drawBagIcon(centre, size, item.bag);
  else if (item.consumable == zor::Consumable::FieldRation) drawSkillIcon(SkillIcon::FieldRation, centre, size, kRation);
  else drawSkillIcon(SkillIcon::ShieldCell, centre, size, kShieldCell);
  const std::string& number = format("%d", corner);
  gfx::textShadow(number, r.x + r.w - 5 * s - gfx::textWidth(number, 11 * s), r.y + r.h - 16 * s, 11 * s,
                  gfx::kWhite);
  if (better) {
    gfx::tri({r.x + 6 * s, r.y + 15 * s}, {r.x + 16 * s, r.y + 15 * s}, {r.x + 11 * s, r.y + 6 * s}, kGain);
  }
  return over;
}

}  // namespace gearui

void GearUi::draw(zor::Session& session, Renderer& renderer, Audio& audio, float s) {
  if (!characterOpen && !bagOpen && !tradeOpen) return;
  gearui::beginTexts();
  gearui::Frame f = gearui::gather(session, audio, s);
  f.previewFirst = previewFirst;
  // Moving away from the terminal closes the trade for good, not just for this frame.
  if (tradeOpen && !f.near) tradeOpen = false;
  if (tradeOpen) gearui::drawTrade(f);
  // The trade and character panels are never drawn together.
  if (characterOpen && !tradeOpen) {
    gearui::drawCharacter(f, renderer);
    if (showPowerups) gearui::drawPowerups(f);
  }
  if (bagOpen) gearui::drawInventory(f, message);
  // Drawn last so the tooltip sits over every panel.
  if (!f.tipItem.empty()) gearui::itemTooltip(f);
}

int closetInReach(const zor::Session& session) {
  const zor::Map& map = session.map();
  const zor::Snapshot& view = session.view();
  if (!view.self.alive || map.closets.empty()) return -1;
  // Closets past the 32 bits of closetsSpent are never offered.
  const int count = std::min(static_cast<int>(map.closets.size()), gearui::kClosetBits);
  int best = -1;
  zor::f32 bestD2 = gearui::kClosetReach2;
  for (int i = 0; i < count; ++i) {
    if ((view.closetsSpent >> i) & 1u) continue;
    const zor::f32 d2 = zor::distSq(map.closets[i].pos, view.self.move.pos);
    // A strict comparison keeps the lower index on a tie and excludes a closet exactly at reach.
    if (d2 < bestD2) {
      bestD2 = d2;
      best = i;
    }
  }
  return best;
}

bool atTerminal(const zor::Session& session) { return gearui::nearTerminal(session); }

SkillIcon skillIcon(zor::SkillId id) {
  const int i = static_cast<int>(id);
  // Ids 0 to 7 map to icons 6 to 13, so id 2 gives icon 8; any other id gives 14.
  return static_cast<SkillIcon>(i <= 7 ? 6 + i : 14);
}
