// What the HUD's files share: its colours, the formatter, number grouping,
// the leader crown, the layout of the quick bar and of the powerup cards
// (one source for their drawing and for the hit tests), and the steps of
// drawHud that live in files of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/environment.h"
#include "hud/hud.h"
#include "net/session.h"
#include "net/snapshot.h"

namespace hud {

inline constexpr gfx::Color kLight = 0xfff7ede6;
inline constexpr gfx::Color kDim = 0xffad978a;
inline constexpr gfx::Color kGold = 0xff6ad7ff;
inline constexpr gfx::Color kRed = 0xff4c55f2;
inline constexpr gfx::Color kAmber = 0xff4cc9f2;
inline constexpr gfx::Color kBlack = 0xff000000;

// printf into a 160-byte buffer: a longer result is cut to 159 bytes.
std::string fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
// 1234567 as "1,234,567".
std::string grouped(std::uint64_t n);
// Seconds from outside shown whole, rounded up; huge values saturate.
int ceilSeconds(float seconds);
// The gold crown of the leader, left edge x and top edge top.
void leaderCrown(float x, float top, float s);

// The quick bar: six 52s tiles 64s apart, left edge L, top T, width B.
struct Bar {
  float s;
  float left;
  float top;
  float width;
};
Bar barLayout(bool energyBar);

// An offer is pending while its first option holds a skill.
bool offerPending(const zor::SnapSelf& self);
// The non-empty options of the pending offer; the cards show 0 to n - 1.
int offerCount(const zor::SnapSelf& self);

// The powerup cards: n cards 250s x 190s, 272s apart from `left`, at `top`.
struct Cards {
  float s;
  int n;
  float left;
  float top;
};
Cards cardsLayout(const zor::SnapSelf& self);

// The key labels of the six tiles, keyboard and gamepad.
extern const char* const keys[6];
extern const char* const padKeys[6];

// The quick bar's tooltip: the element under the mouse at the previous
// frame (-1 none; tiles 0-5, chip 6 + skill, the waiting button 100) and
// the clock when the mouse came onto it. Process-wide.
extern int lastHover;
extern float hoverSince;

struct Tip {
  std::string title;
  std::string tag;
  gfx::Color accent = gfx::kWhite;
  std::vector<std::string> lines;
  std::string footer;
};
void drawTip(const Tip& tip, gfx::RectF anchor, float s);
Tip skillTip(int id, const zor::Skill& skill);

void drawQuickBar(const zor::Session& session, const HudState& hud, float s, float t);
void drawSkillOffer(const zor::Session& session, const HudState& hud, float s, float t);
void drawPartyFrames(const zor::Session& session, const HudState& hud, float s, float t);
void drawScores(const zor::Session& session, const HudState& hud, float s, bool standings);

// Room i has been stood in; known rooms are visited ones and their
// neighbours in the room tree.
bool roomVisited(const std::vector<std::uint8_t>& visited, int room);
bool roomKnown(const zor::Map& map, const std::vector<std::uint8_t>& visited, int room);
void drawPathPointer(const zor::Session& session, const std::vector<std::uint8_t>& visited, float s, float t);
void drawMinimap(const zor::Session& session, const std::vector<std::uint8_t>& visited, float s, float t);
// The left edge of the minimap's panel in the top-right corner.
float minimapLeft(float screenW, float s);

void drawBossBar(const zor::Snapshot& view, float s, float t);
// The server's shutdown countdown and notice; returns the bottom edge (y
// when nothing is drawn).
float drawServerNotice(const std::string& text, float secondsLeft, float y, float s, float t);
void drawEnvHud(const zor::Session& session, float s, float t);
// The wheel's turn in radians: the middle of the prize's sector straight up
// at rest, five turns short of it when the spin starts.
float wheelAngle(const zor::EnvEvent& ev);

}  // namespace hud
