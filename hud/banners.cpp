// The banners at the top of the HUD and the wheel beside the minimap: the
// boss bar, the server's shutdown countdown and notice, and the panel of the
// wheel of fortune turning five times before it rests on its prize.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/environment.h"
#include "hud/hud_internal.h"
#include "platform/sys.h"

namespace {

using namespace hud;

constexpr float kPi = 3.1415927f;
constexpr gfx::Color kFrame = 0xdc170f0b;
constexpr gfx::Color kNotice = 0xff47b5ff;
constexpr gfx::Color kWheelGold = 0xff3dd2ff;
constexpr gfx::Color kSectors[zor::kWheelPrizes] = {0xff3dd2ff, 0xff3d5aff, 0xffc85aff,
                                                     0xffffc85a, 0xff8aff7d, 0xffff6cb5};

constexpr int kNoticeLines = 3;
// The notice's lines, kept from frame to frame so that a steady notice is
// laid out without allocating.
std::string noticeLines[kNoticeLines];

// Ends a line with "..." within the width, dropping letters and then the
// blanks before the dots.
void shorten(std::string& line, float width, float size) {
  line += "...";
  while (line.size() > 3 && gfx::textWidth(line, size) > width) line.erase(line.size() - 4, 1);
  while (line.size() > 3 && line[line.size() - 4] == ' ') line.erase(line.size() - 4, 1);
}

// Wraps the notice at blanks into lines no wider than the width; a word
// wider than a line, or text left over after the last line, is shortened
// with "..." (and `cut` set). The number of lines.
int wrapNotice(const std::string& text, float width, float size, bool& cut) {
  cut = false;
  int n = 0;
  std::size_t at = text.find_first_not_of(' ');
  while (at != std::string::npos && n < kNoticeLines) {
    std::string& line = noticeLines[n++];
    line.clear();
    while (at != std::string::npos) {
      const std::size_t end = std::min(text.find(' ', at), text.size());
      const std::size_t before = line.size();
      if (before > 0) line += ' ';
      line.append(text, at, end - at);
      if (before > 0 && gfx::textWidth(line, size) > width) {
        line.resize(before);  // the word starts the next line
        break;
      }
      at = text.find_first_not_of(' ', end);
      if (before == 0 && gfx::textWidth(line, size) > width) break;
    }
    if (gfx::textWidth(line, size) > width || (n == kNoticeLines && at != std::string::npos)) {
      shorten(line, width, size);
      cut = true;
    }
  }
  return n;
}

// What noticeLines were last laid out for: a steady notice is laid out once.
struct NoticeLayout {
  std::string text;
  float width = -1;
  float size = 0;
  int lines = 0;
};
NoticeLayout laidOut;

// Wraps the notice within the width, then as narrow as the same number of
// whole lines allows, so that a second line is not left with one word.
int wrapNoticeEvenly(const std::string& text, float width, float size) {
  if (text == laidOut.text && width == laidOut.width && size == laidOut.size) return laidOut.lines;
  bool cut = false;
  int n = wrapNotice(text, width, size, cut);
  if (n >= 2 && !cut) {
    float lo = 0, hi = width;
    for (int i = 0; i < 12; ++i) {
      const float mid = (lo + hi) / 2;
      const bool fits = wrapNotice(text, mid, size, cut) == n && !cut;
      (fits ? hi : lo) = mid;
    }
    n = wrapNotice(text, hi, size, cut);
  }
  laidOut.text = text;
  laidOut.width = width;
  laidOut.size = size;
  laidOut.lines = n;
  return n;
}

// A framed bar with a sheen on its fill; the frame's 2 points are unscaled.
void bossMeter(float x, float y, float bw, float h, float f, gfx::Color c) {
  gfx::rect(x - 2, y - 2, bw + 4, h + 4, kFrame);
  gfx::rect(x, y, bw, h, gfx::scale(c, 0.22f));
  gfx::rect(x, y, bw * f, h, c);
  gfx::rect(x, y, bw * f, std::max(0.3f * h, 1.0f), gfx::alpha(gfx::kWhite, 0.22f));
}

void wheel(const zor::EnvEvent& ev, float s, float t) {
  const float W = static_cast<float>(sys::screenWidth());
  const float r = 62 * s;
  const zor::Vec2 c{W - 110 * s, 260 * s};
  gfx::roundRect({c.x - r - 24 * s, c.y - r - 46 * s, 2 * (24 * s + r), 84 * s + 2 * r}, 0.12f, 4, 0xd712060b);
  gfx::textCenteredShadow("WHEEL OF FORTUNE", c.x, c.y - r - 38 * s, 11 * s, 0xffc85aff);
  gfx::circle(c, r + 8, 0xff30182a);

  const int prize = ev.prize % zor::kWheelPrizes;
  const bool stopped = ev.stage != 0;
  const float A = wheelAngle(ev) * 180 / kPi;
  for (int k = 0; k < zor::kWheelPrizes; ++k) {
    gfx::Color col = kSectors[k];
    if (stopped && k == prize) col = gfx::mix(col, gfx::kWhite, 0.35f + 0.35f * std::sin(14 * t));
    gfx::sector(c, r, A + 60 * k, A + 60 * k + 60, 10, col);
    const float dot = (A + 60 * k + 30) * kPi / 180;
    gfx::circle(c + zor::Vec2{std::cos(dot), std::sin(dot)} * (0.66f * r), 0.11f * r, gfx::alpha(gfx::kWhite, 0.85f));
  }
  const int step = static_cast<int>(std::trunc(8 * t));
  for (int i = 0; i < 24; ++i) {
    const float angle = i * 2 * kPi / 24;
    const bool lit = ((step + i) % 3 + 3) % 3 == 0;
    gfx::circle(c + zor::Vec2{std::cos(angle), std::sin(angle)} * (r + 4), 2.6f, lit ? 0xffc2f4ff : 0xff3a5a6a);
  }
  gfx::circle(c, 0.16f * r, kWheelGold);
  gfx::circle(c, 0.08f * r, 0xff30182a);
  gfx::tri({c.x, c.y - r + 10}, {c.x - 9, c.y - r - 14}, {c.x + 9, c.y - r - 14}, gfx::kWhite);
  if (stopped) {
    gfx::textCenteredShadow(zor::wheelPrizeName(static_cast<zor::WheelPrize>(prize)), c.x, c.y + r + 14 * s, 13 * s,
                            kWheelGold);
  } else {
    gfx::textCenteredShadow("SPINNING...", c.x, c.y + r + 14 * s, 13 * s, kLight);
  }
}

}  // namespace

namespace hud {

float wheelAngle(const zor::EnvEvent& ev) {
  const float a = -kPi / 2 - (ev.prize % zor::kWheelPrizes + 0.5f) * kPi / 3;
  if (ev.stage != 0) return a;
  const float f = std::clamp(ev.timer / std::max(ev.duration, 0.01f), 0.0f, 1.0f);
  return a - 10 * kPi * f * f * f;
}

void drawBossBar(const zor::Snapshot& view, float s, float t) {
  const float W = static_cast<float>(sys::screenWidth());
  const float bw = std::min(static_cast<float>(sys::screenWidth() / 2), 560 * s);
  const float x = (W - bw) / 2;
  const char* boss = zor::bossName(view.bossIndex);
  const std::string name = view.bossSecret ? std::string("SECRET BOSS: ") + boss : std::string(boss);
  const gfx::Color c = view.bossSecret ? 0xffff6cb5 : 0xff4b43e0;
  const gfx::Color nameColour = view.bossEnraged ? gfx::mix(c, gfx::kWhite, 0.5f + 0.5f * std::sin(12 * t)) : kLight;
  gfx::textCenteredShadow(name, W / 2, 18 * s, 18 * s, nameColour);
  bossMeter(x, 44 * s, bw, 16 * s, std::clamp(view.bossHp, 0.0f, 1.0f), c);
  if (view.bossShield > 0.001f) bossMeter(x, 35 * s, bw, 5 * s, std::min(view.bossShield, 1.0f), 0xffffe15c);
  if (view.bossEnraged) gfx::textCenteredShadow("ENRAGED", W / 2, 66 * s, 11 * s, 0xff5a5aff);
}

float drawServerNotice(const std::string& text, float secondsLeft, float y, float s, float t) {
  const bool counting = secondsLeft >= 0;
  if (!counting && text.empty()) return y;
  std::string head;
  if (counting) {
    const int n = ceilSeconds(secondsLeft);
    head = n < 1 ? std::string("SERVER SHUTTING DOWN") : fmt("SERVER SHUTDOWN IN %d:%02d", n / 60, n % 60);
  }
  // Centred, the banner keeps clear of the minimap on the right and so of
  // the score column on the left; the text wraps to fit.
  const float W = static_cast<float>(sys::screenWidth());
  const float room = std::max(2 * (minimapLeft(W, s) - 8 * s) - W, 120 * s);
  const int lines = text.empty() ? 0 : wrapNoticeEvenly(text, room - 36 * s, 12 * s);
  float widest = gfx::textWidth(head, 16 * s);
  for (int k = 0; k < lines; ++k) widest = std::max(widest, gfx::textWidth(noticeLines[k], 12 * s));
  const float hh = counting ? 16 * s : 0;
  const float gap = counting && lines > 0 ? 7 * s : 0;
  const float th = lines > 0 ? lines * 12 * s + (lines - 1) * 5 * s : 0;
  const float h = 18 * s + th + hh + gap;
  const float bw = widest + 36 * s;
  const float x = (W - bw) / 2;
  const float o = counting && secondsLeft < 10 ? 0.6f + 0.4f * std::sin(8 * t) : 1.0f;
  gfx::rect(x, y, bw, h, 0xe1170f0b);
  gfx::rectLines({x, y, bw, h}, 1.5f * s, gfx::alpha(kNotice, 0.55f + 0.45f * o));
  if (counting) gfx::textCentered(head, W / 2, y + 9 * s, 16 * s, gfx::alpha(kNotice, 0.4f + 0.6f * o));
  for (int k = 0; k < lines; ++k) {
    gfx::textCentered(noticeLines[k], W / 2, y + 9 * s + hh + gap + k * 17 * s, 12 * s, kLight);
  }
  return y + h;
}

void drawEnvHud(const zor::Session& session, float s, float t) {
  for (const zor::EnvEvent& ev : session.view().envEvents) {
    if (ev.kind == zor::EnvKind::Wheel) wheel(ev, s, t);
  }
}

}  // namespace hud
