// The drawing API on the GPU: a sampler of every primitive, text against the
// font bitmap at full size and stroke by stroke when small, and the light-map
// pattern of a target drawn under multiply.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "platform/font.h"
#include "png_fixture.h"

namespace zor::test {
namespace {

using Rgb = Picture::Rgb;

class Drawing : public GpuTest {
 protected:
  Picture shoot(const std::string& name) {
    std::string path = picturePath(name);
    std::remove(path.c_str());
    EXPECT_TRUE(gfx::endFrame(path.c_str()));
    return readPng(path);
  }
  // Screenshot pixels are window pixels; the tests draw at density 1.
  void SetUp() override {
    GpuTest::SetUp();
    if (!IsSkipped() && gpu::density() != 1.0f) GTEST_SKIP() << "the display is not at density 1";
  }
};

TEST_F(Drawing, SamplerOfEveryPrimitiveAndText) {
  gfx::beginFrame();
  gfx::clear(0xff201810);
  // Row 1: rectangles.
  gfx::rect(20, 20, 80, 50, 0xff3050a0);
  gfx::gradientV(120, 20, 80, 50, 0xffffffff, 0xff000000);
  gfx::gradientH(220, 20, 80, 50, 0xff0000ff, 0xffff0000);
  gfx::rectLines(gfx::RectF{320, 20, 80, 50}, 4, 0xff00ff00);
  gfx::rectLines(420, 20, 80, 50, 0xffffffff);
  gfx::roundRect({520, 20, 120, 50}, 0.8f, 6, 0xffa0a0a0);
  gfx::roundRect({660, 20, 120, 50}, 0.3f, 2, 0xff6060ff);
  // Row 2: curves.
  gfx::ellipse(60, 130, 40, 22, 0xff0080ff);
  gfx::ellipseLines(160, 130, 40, 22, 0xffffffff);
  gfx::sector({260, 130}, 35, -30, 210, 12, 0xff8040c0);
  gfx::circle({360, 130}, 35, 0xff40c080);
  gfx::circleLines({460, 130}, 35, 0xffc08040);
  gfx::beginBlend(gfx::Blend::Additive);
  gfx::glow({560, 130}, 45, 0xff40ffff);
  gfx::endBlend();
  gfx::ring({660, 130}, 30, 8, 0xff0090ff);
  gfx::ringArc({750, 130}, 15, 35, 200, 20, 0xff0000ff);
  // Row 3: polygons and lines, a camera at 1.5 for some of them.
  gfx::poly({60, 230}, 5, 35, -zor::kPi / 2, 0xff00ffff);
  gfx::polyLines({160, 230}, 6, 35, 0, 5, 0xffff00ff);
  gfx::box({260, 230}, 70, 24, 0.5f, 0xffffff00);
  gfx::tri({310, 260}, 0xff0000ff, {380, 260}, 0xff00ff00, {345, 200}, 0xffff0000);
  gfx::quad({400, 200}, {480, 210}, {470, 260}, {410, 250}, 0xff808080);
  gfx::line({500, 200}, {580, 260}, 6, 0xffffffff);
  gfx::beginCamera({{700, 230}, {0, 0}, 1.5f});
  gfx::circle({0, 0}, 20, 0xff2020ff);
  gfx::line({-40, 20}, {40, 20}, 1, 0xffffffff);
  gfx::endCamera();
  // Text.
  gfx::textShadow("The quick brown fox jumps over the lazy dog. 0123456789", 20, 300, 20, 0xffffffff);
  gfx::text("SPHINX OF BLACK QUARTZ, JUDGE MY VOW! \xc3\x84rger \xc3\xbc" "ber \xc3\x96l, na\xc3\xafve se\xc3\xb1or",
            20, 330, 20, 0xff80e0ff);
  gfx::textCenteredShadow("CENTRED: {[(<HP 75/100>)]} @tolvek #4 $12 50% ~ | \\ ^ _", 400, 370, 20, 0xff40ffff);
  gfx::text("size 10: The quick brown fox.\nsecond line", 20, 410, 10, 0xffc0c0c0);
  Picture pic = shoot("gfx_sampler.png");
  ASSERT_EQ(pic.w, 800);

  EXPECT_EQ(pic.at(60, 45), (Rgb{0xa0, 0x50, 0x30}));       // rect
  EXPECT_EQ(pic.at(360, 45), (Rgb{0x10, 0x18, 0x20}));      // inside the outline: clear colour
  EXPECT_EQ(pic.at(322, 45), (Rgb{0, 255, 0}));             // the outline itself
  EXPECT_EQ(pic.at(360, 130), (Rgb{0x80, 0xc0, 0x40}));     // circle
  EXPECT_EQ(pic.at(660, 130), (Rgb{0x10, 0x18, 0x20}));     // the ring's hole
  EXPECT_EQ(pic.at(690, 130), (Rgb{255, 0x90, 0}));         // the ring
  Rgb glow = pic.at(560, 130), rim = pic.at(600, 130);
  EXPECT_GT(glow.g, 200);
  EXPECT_LT(rim.g, glow.g);
  EXPECT_EQ(pic.at(700, 230), (Rgb{255, 0x20, 0x20}));      // circle under the camera
}

// Each glyph pixel lands on one screen pixel at size 10 and on a 2 x 2 block
// at size 20, ink where the font has ink.
TEST_F(Drawing, TextMatchesTheFontBitmap) {
  const std::string s = "Ag{|}@\xc3\x89\xc3\xa6";
  const int codes[] = {'A', 'g', '{', '|', '}', '@', 0xC9, 0xE6};
  std::vector<unsigned char> atlas(font::kAtlasW * font::kAtlasH * 4);
  font::rasterize(atlas.data());

  for (int scale : {1, 2}) {
    gfx::beginFrame();
    gfx::text(s, 100, 100, 10.0f * scale, gfx::kWhite);
    Picture pic = shoot("gfx_text_" + std::to_string(scale) + ".png");
    ASSERT_EQ(pic.w, 800);
    int pen = 100, mismatches = 0;
    for (int code : codes) {
      const unsigned char* g = font::glyph(code);
      for (int y = 0; y < 10 * scale; ++y) {
        for (int x = 0; x < g[2] * scale; ++x) {
          bool ink = atlas[((g[1] + y / scale) * font::kAtlasW + g[0] + x / scale) * 4 + 3] != 0;
          Rgb got = pic.at(pen + x, 100 + y);
          mismatches += got != (ink ? Rgb{255, 255, 255} : Rgb{0, 0, 0});
        }
      }
      pen += (g[2] + 1) * scale;
    }
    EXPECT_EQ(mismatches, 0) << "size " << 10 * scale;
  }
}

// Small text, as the HUD, menus and cards draw it from 800 x 480 up: every
// glyph at sizes 7 to 12, its origin on whole pixels and between them (at its
// own size of 10 the pen only moves by whole pixels). Every stroke of the font
// (a run of ink along a row or a column) and every ink pixel must show where
// it lands: sampled at pixel centres, a stroke thinner than a pixel falls
// between two samples and shows nothing there. Nothing may show away from the
// glyph's own ink, as a neighbour in the atlas would when bleeding in.
TEST_F(Drawing, SmallTextKeepsEveryStrokeOfEveryGlyph) {
  std::vector<unsigned char> atlas(font::kAtlasW * font::kAtlasH * 4);
  font::rasterize(atlas.data());
  auto ink = [&](const unsigned char* g, int i, int j) {
    return i >= 0 && j >= 0 && i < g[2] && j < font::kGlyphH &&
           atlas[((g[1] + j) * font::kAtlasW + g[0] + i) * 4 + 3] != 0;
  };
  const zor::Vec2 phases[] = {{0, 0}, {0.3f, 0.6f}, {0.55f, 0.25f}, {0.8f, 0.85f}};
  constexpr int kPitch = 16, kPerRow = 48, kBlock = 5 * kPitch;
  // Mean brightness over the area a stroke, or a lone ink pixel, maps to. A
  // lone pixel split over four screen pixels at size 7 gets about 0.1; one
  // that falls between the samples gets nothing.
  constexpr float kStroke = 0.2f, kPixel = 0.06f;

  for (const float size : {7.0f, 8.0f, 9.0f, 10.0f, 12.0f}) {
    const float k = size / font::kGlyphH;
    const std::size_t phaseCount = size == 10 ? 1 : std::size(phases);
    gfx::beginFrame();
    gfx::clear(0xff000000);
    for (std::size_t p = 0; p < phaseCount; ++p) {
      gfx::pushTransform(phases[p], 1);
      for (int code = 33; code < 256; ++code) {
        const int n = code - 33;
        const std::string one = code < 128 ? std::string(1, static_cast<char>(code))
                                           : std::string{static_cast<char>(0xc0 | code >> 6),
                                                         static_cast<char>(0x80 | (code & 0x3f))};
        gfx::text(one, 8.0f + n % kPerRow * kPitch, 8.0f + p * kBlock + n / kPerRow * kPitch, size, gfx::kWhite);
      }
      gfx::popTransform();
    }
    const Picture pic = shoot("gfx_small_text_" + std::to_string(static_cast<int>(size)) + ".png");
    ASSERT_EQ(pic.w, 800);
    auto bright = [&](int x, int y) {
      return x < 0 || y < 0 || x >= pic.w || y >= pic.h ? 0.0f : pic.at(x, y).g / 255.0f;
    };
    // The mean brightness over a rectangle of screen points.
    auto mean = [&](float x0, float y0, float x1, float y1) {
      float sum = 0;
      for (int y = static_cast<int>(y0); y < y1; ++y) {
        for (int x = static_cast<int>(x0); x < x1; ++x) {
          sum += (std::min(x1, x + 1.0f) - std::max(x0, float(x))) * (std::min(y1, y + 1.0f) - std::max(y0, float(y))) *
                 bright(x, y);
        }
      }
      return sum / ((x1 - x0) * (y1 - y0));
    };

    int lost = 0, stray = 0;
    for (std::size_t p = 0; p < phaseCount; ++p) {
      for (int code = 33; code < 256; ++code) {
        const unsigned char* g = font::glyph(code);
        const int n = code - 33;
        const float ox = 8.0f + n % kPerRow * kPitch + phases[p].x;
        const float oy = 8.0f + p * kBlock + n / kPerRow * kPitch + phases[p].y;
        auto report = [&](const char* what, int i, int j, float m) {
          if (++lost <= 10) {
            ADD_FAILURE() << "size " << size << ", phase " << p << ": code " << code << " loses its " << what << " at ("
                          << i << ", " << j << "), mean " << m;
          }
        };
        // Strokes: runs of two or more ink pixels along a row, then a column.
        for (int across = 0; across < 2; ++across) {
          const int lines = across ? g[2] : font::kGlyphH, length = across ? font::kGlyphH : g[2];
          for (int l = 0; l < lines; ++l) {
            for (int a = 0; a < length;) {
              auto at = [&](int t) { return across ? ink(g, l, t) : ink(g, t, l); };
              if (!at(a)) {
                ++a;
                continue;
              }
              int b = a;
              while (b + 1 < length && at(b + 1)) ++b;
              if (b > a) {
                const float m = across ? mean(ox + l * k, oy + a * k, ox + (l + 1) * k, oy + (b + 1) * k)
                                       : mean(ox + a * k, oy + l * k, ox + (b + 1) * k, oy + (l + 1) * k);
                if (m < kStroke) report("stroke", across ? l : a, across ? a : l, m);
              }
              a = b + 1;
            }
          }
        }
        for (int j = 0; j < font::kGlyphH; ++j) {
          for (int i = 0; i < g[2]; ++i) {
            if (!ink(g, i, j)) continue;
            const float m = mean(ox + i * k, oy + j * k, ox + (i + 1) * k, oy + (j + 1) * k);
            if (m < kPixel) report("ink pixel", i, j, m);
          }
        }
        // Every lit pixel lies within one pixel of the glyph's own ink.
        for (int y = static_cast<int>(oy) - 2; y < oy + font::kGlyphH * k + 2; ++y) {
          for (int x = static_cast<int>(ox) - 2; x < ox + g[2] * k + 2; ++x) {
            if (bright(x, y) < 0.05f) continue;
            bool near = false;
            for (int j = 0; j < font::kGlyphH && !near; ++j) {
              for (int i = 0; i < g[2] && !near; ++i) {
                near = ink(g, i, j) && x + 1 > ox + i * k - 1 && x < ox + (i + 1) * k + 1 &&
                       y + 1 > oy + j * k - 1 && y < oy + (j + 1) * k + 1;
              }
            }
            stray += !near;
          }
        }
      }
    }
    EXPECT_EQ(lost, 0) << "size " << size;
    EXPECT_EQ(stray, 0) << "size " << size << ": light away from the glyph's ink";
  }
}

// The renderer's light map: a dark target with additive light in it, drawn
// over the scene under the multiply blend.
TEST_F(Drawing, LightMapDarkensAllButTheLight) {
  gfx::Target light = gfx::createTarget(800, 480);
  ASSERT_GE(light.id, 0);
  gfx::beginFrame();
  gfx::beginTarget(light);
  gfx::clear(0xff404040);
  gfx::beginBlend(gfx::Blend::Additive);
  gfx::circle({600, 240}, 100, 0xffffffff);
  gfx::endBlend();
  gfx::endTarget();
  gfx::clear(0xffc0c0c0);
  gfx::rect(0, 0, 800, 480, 0xff80c0ff);
  gfx::beginBlend(gfx::Blend::Multiply);
  gfx::drawTarget(light);
  gfx::endBlend();
  Picture pic = shoot("gfx_light_map.png");
  gfx::destroyTarget(light);
  ASSERT_EQ(pic.w, 800);
  Rgb dark = pic.at(100, 100), lit = pic.at(600, 240);
  EXPECT_NEAR(dark.r, 255 * 0x40 / 255, 2);
  EXPECT_NEAR(dark.g, 0xc0 * 0x40 / 255, 2);
  EXPECT_NEAR(dark.b, 0x80 * 0x40 / 255, 2);
  EXPECT_EQ(lit, (Rgb{255, 0xc0, 0x80}));
}

}  // namespace
}  // namespace zor::test
