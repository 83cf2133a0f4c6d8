// Where a frame's texts and boxes lie, read off the recording back end: the
// text log gives each text's box, the vertex batch each filled rectangle of
// a colour (a button, a panel, a banner), so layout tests can check that no
// text runs behind a box or out of its panel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx.h"
#include "platform/gpu.h"

namespace zor::test {

// The box a logged text covers: its widest line by its lines of cells.
inline gfx::RectF textBox(const gpu::TextRun& t) {
  int lines = 1;
  for (char c : t.text) lines += c == '\n';
  return {t.x, t.y, gfx::textWidth(t.text, t.size), lines * t.size + (lines - 1) * 2.0f};
}

// Every rectangle drawn in one flat colour this frame, as gfx::rect writes
// them: six vertices of that colour, two triangles.
inline std::vector<gfx::RectF> filledRects(gfx::Color c) {
  const gpu::Pass& p = gpu::screenPass();
  auto colourOf = [](const gpu::Vertex& v) {
    return static_cast<gfx::Color>(v.r) | static_cast<gfx::Color>(v.g) << 8 | static_cast<gfx::Color>(v.b) << 16 |
           static_cast<gfx::Color>(v.a) << 24;
  };
  std::vector<gfx::RectF> out;
  for (std::uint32_t i = 0; i + 6 <= p.count; ++i) {
    const gpu::Vertex* v = p.vertices + i;
    bool all = true;
    for (int k = 0; k < 6 && all; ++k) all = colourOf(v[k]) == c;
    // gfx::rect: corners 0 = 3 top-left, 2 = 4 bottom-right.
    if (!all || v[0].x != v[3].x || v[0].y != v[3].y || v[2].x != v[4].x || v[2].y != v[4].y) continue;
    out.push_back({v[0].x, v[0].y, v[2].x - v[0].x, v[2].y - v[0].y});
    i += 5;
  }
  return out;
}

inline bool overlaps(const gfx::RectF& a, const gfx::RectF& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Within, to a hundredth of a point.
inline bool inside(const gfx::RectF& in, const gfx::RectF& out) {
  constexpr float e = 0.01f;
  return in.x >= out.x - e && in.y >= out.y - e && in.x + in.w <= out.x + out.w + e &&
         in.y + in.h <= out.y + out.h + e;
}

inline std::string describe(const gfx::RectF& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + " x " +
         std::to_string(r.h) + ")";
}

}  // namespace zor::test
