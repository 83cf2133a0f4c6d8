// Reads back the frames render_frame saved under Xvfb: each of the ten
// levels, the dark scene and the Carnival's views at the window's size, none
// blank, the ten levels all different. Skipped when no frame was saved (no
// display or GPU).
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

// The Carnival's corner, start room and whole level: saved at the window's
// size, not blank, and none of them the Complex's picture of level 1.
TEST(RenderPictures, CarnivalPicturesAreSavedNotBlankAndTheirOwn) {
  const Picture other = readPng(picturePath("render_level1.png"));
  int saved = 0;
  for (const char* name : {"carnival_corner.png", "carnival_start.png", "carnival_whole.png"}) {
    const Picture p = readPng(picturePath(name));
    if (p.w == 0) continue;
    ++saved;
    EXPECT_EQ(p.w, 1280) << name;
    EXPECT_EQ(p.h, 720) << name;
    EXPECT_GT(colours(p), 200u) << name << " looks blank";
    EXPECT_NE(p.rgb, other.rgb) << name;
  }
  if (saved == 0) GTEST_SKIP() << "render_frame saved nothing here (no display or GPU)";
  EXPECT_EQ(saved, 3);
}

}  // namespace
}  // namespace zor::test
