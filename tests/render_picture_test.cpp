// Reads back the frames render_frame saved under Xvfb: each of the ten
// levels, the dark, figures and icons scenes and a played level at the
// window's size, none blank, the ten levels all different, the figures
// moving with the clock. Skipped when no frame was saved (no display or GPU).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/png_fixture.h"

namespace zor::test {
namespace {

// Distinct colours in a sparse grid of samples; a blank frame has one.
std::size_t colours(const Picture& p) {
  std::set<int> seen;
  for (int y = 0; y < p.h; y += 7)
    for (int x = 0; x < p.w; x += 7) {
      const Picture::Rgb c = p.at(x, y);
      seen.insert(c.r << 16 | c.g << 8 | c.b);
    }
  return seen.size();
}

TEST(RenderPictures, LevelsAndTheDarkSceneAreSavedDistinctAndNotBlank) {
  std::vector<std::string> names;
  for (int level = 1; level <= 10; ++level) names.push_back("render_level" + std::to_string(level) + ".png");
  names.push_back("render_dark.png");

  std::vector<Picture> pictures;
  for (const std::string& n : names) pictures.push_back(readPng(picturePath(n)));
  int saved = 0;
  for (const Picture& p : pictures) saved += p.w > 0;
  if (saved == 0) GTEST_SKIP() << "render_frame saved nothing here (no display or GPU)";

  std::set<std::vector<std::uint8_t>> levels;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const Picture& p = pictures[i];
    EXPECT_EQ(p.w, 1280) << names[i];
    EXPECT_EQ(p.h, 720) << names[i];
    EXPECT_GT(colours(p), 20u) << names[i] << " looks blank";
    if (i < 10) levels.insert(p.rgb);
  }
  EXPECT_EQ(levels.size(), 10u) << "the ten levels differ";
}

// The figures scene at two clock times must differ: buff orbs turn, the
// bubble spins, the blinking figure fades.
TEST(RenderPictures, FiguresIconsAndAPlayedLevelAreSavedAndTheFiguresMove) {
  const std::vector<std::string> names = {"render_figures.png", "render_figures_later.png", "render_icons.png",
                                          "render_play.png"};
  std::vector<Picture> pictures;
  for (const std::string& n : names) pictures.push_back(readPng(picturePath(n)));
  int saved = 0;
  for (const Picture& p : pictures) saved += p.w > 0;
  if (saved == 0) GTEST_SKIP() << "render_frame saved nothing here (no display or GPU)";
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_EQ(pictures[i].w, 1280) << names[i];
    EXPECT_EQ(pictures[i].h, 720) << names[i];
    EXPECT_GT(colours(pictures[i]), 20u) << names[i] << " looks blank";
  }
  EXPECT_NE(pictures[0].rgb, pictures[1].rgb) << "the figures at two clock times";
}

}  // namespace
}  // namespace zor::test
