// Text in the built-in bitmap font: UTF-8 decoding, glyph quads and widths.
#include <algorithm>
#include <cmath>

#include "platform/font.h"
#include "platform/gfx_internal.h"

namespace gfx {
namespace {

constexpr float kCellU = 1.0f / font::kAtlasW;
constexpr float kCellV = 1.0f / font::kAtlasH;

// The code at byte i, moving i past it. Malformed sequences fall back to
// the lead byte as a Latin-1 code; nothing past the end is read.
int nextCode(const std::string& s, std::size_t& i) {
  unsigned b = static_cast<unsigned char>(s[i]);
  // Bytes below 0xC0, stray continuation bytes included, are returned as they are.
  if (b < 0xC0) {
    ++i;
    return static_cast<int>(b);
  }
  // Lead bytes up to 0xDF start two-byte sequences, up to 0xEF three, and all others four.
  std::size_t need = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  if (s.size() - i < need) {
    ++i;
    return static_cast<int>(b);
  }
  for (std::size_t j = 1; j < need; ++j) {
    if ((static_cast<unsigned char>(s[i + j]) & 0xC0) != 0x80) {
      i += j;  // resume at the byte that broke the sequence
      return static_cast<int>(b);
    }
  }
  // For the bytes C3 A9, 0xC3 & 0x1F is 3 and (3 << 6) | 0x29 gives 0xE9.
  unsigned code = b & (need == 2 ? 0x1Fu : need == 3 ? 0x0Fu : 0x07u);
  for (std::size_t j = 1; j < need; ++j) code = code << 6 | (static_cast<unsigned char>(s[i + j]) & 0x3Fu);
  i += need;
  return static_cast<int>(code);
}

// Tab and space draw no quad but still advance the pen; newline does neither.
bool drawsNothing(int code) { return code == 9 || code == 32 || code == 10; }

std::size_t glyphCount(const std::string& s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size();) n += !drawsNothing(nextCode(s, i));
  return n;
}

Color shadowOf(Color c) {
  // Keeps 75% of the top-byte alpha with all other bits zero, so 255 becomes 191.
  float a = std::min((c >> 24) * 0.75f / 255.0f, 1.0f) * 255.0f;
  return static_cast<Color>(std::lround(a)) << 24;
}

}  // namespace

void text(const std::string& s, float x, float y, float size, Color c) {
  gpu::noteText(s, x, y, size, c);
  std::size_t glyphs = glyphCount(s);
  // Six vertices per drawn glyph are reserved at once, so glyphCount must match the loop below;
  // whitespace alone reserves nothing.
  gpu::Vertex* v = glyphs ? gpu::add(6 * glyphs) : nullptr;
  const float k = size / font::kGlyphH;
  const float left = std::round(x);
  float pen = left, top = std::round(y);
  for (std::size_t i = 0; i < s.size();) {
    int code = nextCode(s, i);
    // A newline moves down by size plus 2 and back to the rounded left edge.
    if (code == 10) {
      top += size + 2;
      pen = left;
      continue;
    }
    const unsigned char* cell = font::glyph(code);
    if (!drawsNothing(code)) {
      // cell[0] and cell[1] locate the glyph in the atlas and cell[2] is its width; everything
      // scales by k.
      float x1 = pen + cell[2] * k, y1 = top + font::kGlyphH * k;
      float u0 = cell[0] * kCellU, v0 = cell[1] * kCellV;
      float u1 = (cell[0] + cell[2]) * kCellU, v1 = (cell[1] + font::kGlyphH) * kCellV;
      // Two triangles sharing the top-left to bottom-right diagonal.
      detail::put(v, pen, top, u0, v0, c);
      detail::put(v + 1, x1, top, u1, v0, c);
      detail::put(v + 2, x1, y1, u1, v1, c);
      detail::put(v + 3, pen, top, u0, v0, c);
      detail::put(v + 4, x1, y1, u1, v1, c);
      detail::put(v + 5, pen, y1, u0, v1, c);
      v += 6;
    }
    pen += (cell[2] + 1) * k;
  }
}

float textWidth(const std::string& s, float size) {
  const float k = size / font::kGlyphH;
  float widest = 0, line = 0;
  for (std::size_t i = 0; i < s.size();) {
    int code = nextCode(s, i);
    if (code == 10) {
      // Subtracting k drops the trailing gap: with k = 1, two glyphs 5 wide give 12, so the width
      // is 11.
      widest = std::max(widest, line - k);
      line = 0;
      continue;
    }
    line += (font::glyph(code)[2] + 1) * k;
  }
  return std::max({widest, line - k, 0.0f});
}

void textCentered(const std::string& s, float cx, float y, float size, Color c) {
  text(s, cx - textWidth(s, size) / 2, y, size, c);
}

void textShadow(const std::string& s, float x, float y, float size, Color c) {
  // The offset grows with size but is at least one point: 24 gives 2, 8 gives 1.
  float d = std::max(size / 12, 1.0f);
  text(s, x + d, y + d, size, shadowOf(c));
  text(s, x, y, size, c);
}

void textCenteredShadow(const std::string& s, float cx, float y, float size, Color c) {
  textShadow(s, cx - textWidth(s, size) / 2, y, size, c);
}

}  // namespace gfx
