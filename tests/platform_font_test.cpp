/*
 * Checks the font atlas: the cell layout that font::glyph reports, that font::rasterize puts ink
 * only inside those cells, how far letters reach up and down within a cell, and the pixel format
 * of the atlas. The tests read the first three bytes of a glyph record as the cell's left, top and
 * width. They read ink from the alpha channel of a zero-filled RGBA buffer. The last test also
 * saves a four-times enlarged picture of the atlas for inspection.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/font.h"
#include "platform/gpu.h"
#include "png_fixture.h"

namespace {

// A glyph's cell in the atlas: its top-left pixel and its width. The defaulted == compares all
// three.
struct Cell {
  int x, y, w;
  bool operator==(const Cell&) const = default;
};

Cell cellOf(int code) {
  const unsigned char* g = font::glyph(code);
  return {g[0], g[1], g[2]};
}

std::vector<unsigned char> atlas() {
  std::vector<unsigned char> px(font::kAtlasW * font::kAtlasH * 4, 0);
  font::rasterize(px.data());
  return px;
}

bool ink(const std::vector<unsigned char>& px, int x, int y) { return px[(y * font::kAtlasW + x) * 4 + 3] != 0; }

TEST(Font, LayoutPlacesCellsByTheFixedRule) {
  EXPECT_EQ(cellOf(32), (Cell{1, 1, 3}));
  EXPECT_EQ(cellOf(33), (Cell{5, 1, 1}));
  EXPECT_EQ(cellOf(255), (Cell{41, 100, 5}));
  EXPECT_EQ(cellOf('A').w, 6);
  EXPECT_EQ(cellOf('B').w, 6);
  // Codes outside 32..255 report the same cell as '?'.
  for (int bad : {31, 256, -5, 0, 1000}) EXPECT_EQ(cellOf(bad), cellOf('?')) << bad;

  // Rows 11 pixels apart, a one-pixel gap after every glyph, nothing past 127.
  for (int code = 33; code <= 255; ++code) {
    Cell prev = cellOf(code - 1), c = cellOf(code);
    EXPECT_LE(c.x + c.w, 127) << code;
    // Cell tops fall on 1, 12, 23 and so on; the last row, at 100, is 1 + 9 * 11.
    EXPECT_EQ((c.y - 1) % 11, 0) << code;
    if (c.y == prev.y) {
      // For example, the space cell starts at 1 and is 3 wide, so code 33 starts at 1 + 3 + 1 = 5.
      EXPECT_EQ(c.x, prev.x + prev.w + 1) << code;
    } else {
      EXPECT_EQ(c.y, prev.y + 11) << code;
      EXPECT_EQ(c.x, 1) << code;
    }
  }
}

TEST(Font, EveryInkPixelLiesInsideItsGlyphsCell) {
  std::vector<unsigned char> px = atlas();
  // Maps each atlas pixel of the top 128 x 128 to the code whose cell covers it, or -1 where no
  // cell does.
  std::vector<int> owner(128 * 128, -1);
  for (int code = 32; code <= 255; ++code) {
    Cell c = cellOf(code);
    for (int y = c.y; y < c.y + font::kGlyphH; ++y) {
      for (int x = c.x; x < c.x + c.w; ++x) owner[y * 128 + x] = code;
    }
  }
  std::vector<int> inked(256, 0);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      if (!ink(px, x, y)) continue;
      ASSERT_GE(owner[y * 128 + x], 0) << "stray ink at " << x << "," << y;
      ++inked[owner[y * 128 + x]];
    }
  }
  // The last cell row spans 100..109, so rows 110 to 127 must stay blank.
  for (int y = 110; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) EXPECT_FALSE(ink(px, x, y)) << x << "," << y;
  }
  for (int code = 32; code <= 255; ++code) {
    // Only the space, code 173 and codes 128 to 160 are expected to draw nothing.
    bool empty = code == 32 || code == 173 || (code >= 128 && code <= 160);
    EXPECT_EQ(inked[code] == 0, empty) << code;
  }
}

TEST(Font, GlyphsKeepToTheirRows) {
  std::vector<unsigned char> px = atlas();
  auto rows = [&](int code) {
    Cell c = cellOf(code);
    // These start values make a glyph with no ink return {10, -1}.
    int top = 10, bottom = -1;
    for (int y = 0; y < font::kGlyphH; ++y) {
      for (int x = c.x; x < c.x + c.w; ++x) {
        if (ink(px, x, c.y + y)) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    }
    return std::pair{top, bottom};
  };
  for (int code : {'A', 'H', 'Z', '0', '5', '9'}) EXPECT_EQ(rows(code), (std::pair{1, 7})) << char(code);
  for (int code : {'a', 'c', 'e', 'm', 'o', 'x'}) EXPECT_EQ(rows(code), (std::pair{3, 7})) << char(code);
  for (int code : {'g', 'p', 'q', 'y'}) EXPECT_EQ(rows(code), (std::pair{3, 9})) << char(code);
  for (int code : {int('['), int('{'), int('|'), int('$'), 0xC0, 0xC9, 0xDC}) EXPECT_EQ(rows(code).first, 0) << code;
}

TEST(Font, AtlasIsWhiteWithInkInAlphaAndOpaqueRowsBelow) {
  std::vector<unsigned char> px = atlas();
  // Paper is white with zero alpha, so tinting by vertex colour leaves only the ink showing.
  const unsigned char* t00 = &px[0];
  EXPECT_EQ(t00[0], 255);
  EXPECT_EQ(t00[1], 255);
  EXPECT_EQ(t00[2], 255);
  EXPECT_EQ(t00[3], 0);
  // Rows 128 to 131 are fully opaque white. Untextured drawing samples these rows.
  for (int y = 128; y < 132; ++y) {
    for (int x = 0; x < 128; ++x) EXPECT_TRUE(ink(px, x, y)) << x << "," << y;
  }
  const unsigned char* t = &px[(130 * 128 + 64) * 4];
  EXPECT_EQ(t[0] & t[1] & t[2] & t[3], 255);

  // Four times enlarged, ink white on dark blue, cells faintly outlined.
  const int s = 4;
  std::vector<unsigned char> big(128 * s * 132 * s * 4);
  for (int y = 0; y < 132 * s; ++y) {
    for (int x = 0; x < 128 * s; ++x) {
      unsigned char* p = &big[(y * 128 * s + x) * 4];
      bool on = ink(px, x / s, y / s);
      p[0] = on ? 255 : 40;
      p[1] = on ? 255 : 24;
      p[2] = on ? 255 : 16;
      p[3] = 255;
    }
  }
  for (int code = 32; code <= 255; ++code) {
    Cell c = cellOf(code);
    for (int y = c.y * s; y < (c.y + 10) * s; ++y) {
      for (int x = c.x * s; x < (c.x + c.w) * s; ++x) {
        unsigned char* p = &big[(y * 128 * s + x) * 4];
        // Leaves ink at 255 and turns the cell's background from red 40 to 80, so cell edges show
        // in the picture.
        if (p[0] != 255) p[0] = 80;  // the cell's paper
      }
    }
  }
  EXPECT_TRUE(gpu::writePng(zor::test::picturePath("font_atlas.png").c_str(), big.data(), 128 * s, 132 * s, true));
}

}  // namespace
