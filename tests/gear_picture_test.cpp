// Reads back the gear screen's views that gear_frame saved under Xvfb: each
// at its window's size, none blank, all different. Skipped when none was
// saved (no display or GPU).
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

TEST(GearPictures, ViewsAreSavedDistinctAndNotBlank) {
  struct Shot {
    const char* file;
    int w, h;
  };
  const Shot shots[] = {
      {"gear_character.png", 1280, 720},
      {"gear_trade10.png", 1280, 720},
      {"gear_trade11.png", 1280, 720},
      {"gear_character_1920.png", 1920, 1080},
  };
  std::vector<Picture> pictures;
  for (const Shot& s : shots) pictures.push_back(readPng(picturePath(s.file)));
  int saved = 0;
  for (const Picture& p : pictures) saved += p.w > 0;
  if (saved == 0) GTEST_SKIP() << "gear_frame saved nothing here (no display or GPU)";
  std::set<std::vector<std::uint8_t>> distinct;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const Picture& p = pictures[i];
    EXPECT_EQ(p.w, shots[i].w) << shots[i].file;
    EXPECT_EQ(p.h, shots[i].h) << shots[i].file;
    EXPECT_GT(colours(p), 40u) << shots[i].file << " looks blank";
    distinct.insert(p.rgb);
  }
  EXPECT_EQ(distinct.size(), pictures.size());
}

}  // namespace
}  // namespace zor::test
