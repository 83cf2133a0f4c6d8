// What the gear screen's files share: the frame state that one call of
// GearUi::draw gathers from the session, the panel and cell helpers, the coin
// mark and the item tooltip. Positions are window points, sizes multiples of
// the scale s; colours read 0xAABBGGRR.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "audio/sfx.h"
#include "core/items.h"
#include "hud/gear_ui.h"
#include "platform/gfx.h"

namespace gearui {

inline constexpr gfx::Color kBright = 0xfff7ede6;
inline constexpr gfx::Color kDim = 0xffad978a;
inline constexpr gfx::Color kGold = 0xff6ad7ff;
inline constexpr gfx::Color kCellFill = 0xff281b14;
inline constexpr gfx::Color kFrame = 0xff44332a;
inline constexpr gfx::Color kGain = 0xff8aff6b;
inline constexpr gfx::Color kLoss = 0xff6b7aff;
inline constexpr gfx::Color kRation = 0xff47b5ff;
inline constexpr gfx::Color kShieldCell = 0xffffe15c;

// The short slot labels, by zor::GearSlot.
extern const char* const slotShort[zor::kGearSlots];

// Everything one call of GearUi::draw reads, taken before it sends anything:
// an action may change the view under a later panel.
struct Frame {
  // Carried items beyond this are never shown (the largest bag).
  static constexpr int kShown = 16;

  zor::Session* session = nullptr;
  Audio* audio = nullptr;
  float s = 1;
  zor::PlayerClass cls = zor::PlayerClass::Dps;
  zor::GearItem worn[zor::kGearSlots];
  zor::BagItem bag = zor::kStarterBag;  // the worn one
  std::array<zor::Item, kShown> items{};
  int n = 0;  // items carried, all of them
  zor::GearStats totals;
  bool near = false;  // at the supply terminal
  zor::u32 coins = 0;
  zor::u16 boughtOnce = 0;
  zor::u16 rations = 0;
  zor::u16 shieldCells = 0;
  zor::f32 maxHp = 0;
  zor::f32 maxShield = 0;
  zor::Skill skills[zor::kSkills];
  zor::Vec2 mouse;
  bool left = false;   // pressed this frame
  bool right = false;
  int width = 0;  // of the window
  bool previewFirst = false;

  // The tooltip choice: the last panel to set it wins. The note is one of
  // the call's texts, or none.
  zor::Item tipItem;
  const std::string* note = nullptr;
  bool compares = false;
  zor::GearItem compared;

  void play(Sfx sfx, float volume = 1) const;
  void chooseTip(const zor::Item& item, const std::string* tipNote, const zor::GearItem* against);
};

Frame gather(zor::Session& session, Audio& audio, float s);

// A panel's box and title.
void panel(gfx::RectF r, const char* title, float s);
// One item cell; true while the mouse is over it (left and top edges in).
bool cell(gfx::RectF r, const zor::Item& item, float s, bool better);
void coinMark(zor::Vec2 centre, float r);
// The texts of one call of GearUi::draw. Each takes the next of a set of
// strings kept from call to call, so a screen that stays the same allocates
// nothing; a text stays valid until the next call begins.
void beginTexts();
// printf into the next text (at most 159 bytes).
const std::string& format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
// A constant text as the next text (gfx takes strings; a long one allocates).
const std::string& textOf(const char* words);
// The game's names, made once per item and kept.
const std::string& gearNameOf(const zor::GearItem& g);
const std::string& bagNameOf(const zor::BagItem& b);
const std::string& skillEffectOf(zor::SkillId id, const zor::Skill& k);
// The terminal's stock, made again only when one of its inputs changes.
const std::vector<zor::ShopEntry>& stockOf(zor::u32 mapSeed, int level, zor::PlayerClass cls, bool online);
// Text ending at x.
void textRight(const std::string& text, float x, float y, float size, gfx::Color c);

// One line of a tooltip, with the difference to the worn piece; its text
// is one of the call's texts or a constant one.
struct Line {
  const std::string* text = nullptr;
  float diff = 0;
  bool showDiff = false;
};
void statLine(std::vector<Line>& lines, const char* label, float value, float compared, bool percent, bool compare);
// The tooltip box beside the mouse, kept inside the window.
void tip(const std::string& title, gfx::Color color, const std::string& subtitle, const std::vector<Line>& lines,
         const std::string& note, float s);
// The tooltip of the frame's chosen item.
void itemTooltip(const Frame& f);

// The panels, in the order GearUi::draw runs them.
void drawTrade(Frame& f);
void drawCharacter(Frame& f, Renderer& renderer);
void drawPowerups(const Frame& f);
void drawInventory(Frame& f, std::string& message);

}  // namespace gearui
