// Reads back the frames render_frame saved under Xvfb: each of the ten
// levels and the dark scene at the window's size, none blank, the ten levels
// all different; the scenery of themes 0-2; the figures, icons and a played
// level, the figures moving with the clock; each theme art's views and the
// Reef's boss and secret rooms. Skipped when no frame was saved (no display or
// GPU).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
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

// Share of sampled pixels in each of 8 x 8 x 8 colour bins.
std::vector<double> histogram(const Picture& p) {
  std::vector<double> bins(512, 0.0);
  int n = 0;
  for (int y = 0; y < p.h; y += 4)
    for (int x = 0; x < p.w; x += 4, ++n) {
      const Picture::Rgb c = p.at(x, y);
      bins[(c.r >> 5) << 6 | (c.g >> 5) << 3 | (c.b >> 5)] += 1;
    }
  for (double& b : bins) b /= std::max(n, 1);
  return bins;
}

// Levels 1-3 (the Complex, the Trenches, the City) of two seeds, each map
// whole, and the scenery's scenes: saved, not blank, and the three themes
// far apart in their mean colour.
TEST(RenderPictures, SceneryOfTheFirstThreeThemesIsSavedDistinctAndNotBlank) {
  std::vector<std::string> names;
  for (int level = 1; level <= 3; ++level) {
    for (int seed : {7, 2024})
      names.push_back("scenery_level" + std::to_string(level) + "_seed" + std::to_string(seed) + ".png");
    names.push_back("scenery_map" + std::to_string(level) + ".png");
  }
  for (const char* scene : {"props", "props_trenches", "props_city", "city"})
    names.push_back(std::string("scene_") + scene + ".png");

  std::vector<Picture> pictures;
  for (const std::string& n : names) pictures.push_back(readPng(picturePath(n)));
  int saved = 0;
  for (const Picture& p : pictures) saved += p.w > 0;
  if (saved == 0) GTEST_SKIP() << "render_frame saved nothing here (no display or GPU)";

  std::set<std::vector<std::uint8_t>> distinct;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_EQ(pictures[i].w, 1280) << names[i];
    EXPECT_EQ(pictures[i].h, 720) << names[i];
    EXPECT_GT(colours(pictures[i]), 40u) << names[i] << " looks blank";
    distinct.insert(pictures[i].rgb);
  }
  EXPECT_EQ(distinct.size(), pictures.size());
  // Per theme the colours of its three level pictures; the two dark themes
  // differ by the City's neon and the Complex's steel.
  std::vector<double> theme[3];
  for (int t = 0; t < 3; ++t) {
    theme[t].assign(512, 0.0);
    for (int k = 0; k < 3; ++k) {
      const std::vector<double> h = histogram(pictures[3 * t + k]);
      for (int i = 0; i < 512; ++i) theme[t][i] += h[i] / 3;
    }
  }
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b) {
      double d = 0;
      for (int i = 0; i < 512; ++i) d += std::fabs(theme[a][i] - theme[b][i]);
      EXPECT_GT(d, 0.25) << "themes " << a << " and " << b << " look alike";
    }
}

// Each theme art's three views (start room, the map's corner, the whole level
// zoomed out): saved at the window's size, not blank, and unlike the Complex's
// level 1 and every other theme's views.
const char* const kArtThemes[] = {"carnival", "station", "lab", "jungle", "warship", "reef", "asteroid"};

TEST(RenderPictures, ThemeArtPicturesAreSavedNotBlankAndTheirOwn) {
  const Picture complex = readPng(picturePath("render_level1.png"));
  std::vector<std::pair<std::string, Picture>> all;
  for (const char* theme : kArtThemes)
    for (const char* view : {"start", "corner", "whole"}) {
      const std::string name = std::string(theme) + "_" + view + ".png";
      all.emplace_back(name, readPng(picturePath(name)));
    }
  int saved = 0;
  for (const auto& [name, p] : all) {
    if (p.w == 0) continue;
    ++saved;
    EXPECT_EQ(p.w, 1280) << name;
    EXPECT_EQ(p.h, 720) << name;
    EXPECT_GT(colours(p), 100u) << name << " looks blank";
    EXPECT_NE(p.rgb, complex.rgb) << name;
    for (const auto& [other, q] : all) {
      const bool sameTheme = other.substr(0, other.find('_')) == name.substr(0, name.find('_'));
      if (!sameTheme && q.w > 0) {
        EXPECT_NE(p.rgb, q.rgb) << name << " and " << other;
      }
    }
  }
  if (saved == 0) GTEST_SKIP() << "render_frame saved nothing here (no display or GPU)";
  EXPECT_EQ(saved, static_cast<int>(all.size()));
}

// The Reef's boss and secret rooms beside its three views: saved, not blank,
// and each unlike the start room.
TEST(RenderPictures, ReefRoomPicturesAreSavedNotBlankAndTheirOwn) {
  const Picture start = readPng(picturePath("reef_start.png"));
  int saved = 0;
  for (const char* name : {"reef_boss.png", "reef_secret.png"}) {
    const Picture p = readPng(picturePath(name));
    if (p.w == 0) continue;
    ++saved;
    EXPECT_EQ(p.w, 1280) << name;
    EXPECT_EQ(p.h, 720) << name;
    EXPECT_GT(colours(p), 100u) << name << " looks blank";
    EXPECT_NE(p.rgb, start.rgb) << name;
  }
  if (saved == 0) GTEST_SKIP() << "render_frame saved nothing here (no display or GPU)";
  EXPECT_EQ(saved, 2);
}

// Each theme's boss room, secret room or terminal in a real game, reached by
// a warp: saved, not blank, and unlike that theme's start room.
TEST(RenderPictures, ThemeWarpPicturesAreSavedNotBlankAndUnlikeTheStart) {
  const char* const shots[] = {"carnival_warp_boss", "carnival_warp_shop", "jungle_warp_boss", "jungle_warp_secret",
                               "lab_warp_boss",      "lab_warp_secret",    "station_warp_boss", "station_warp_secret",
                               "warship_warp_boss",  "reef_warp_boss",     "reef_warp_secret",  "asteroid_warp_boss"};
  int saved = 0;
  for (const std::string name : shots) {
    const Picture p = readPng(picturePath(name + ".png"));
    if (p.w == 0) continue;
    ++saved;
    const Picture start = readPng(picturePath(name.substr(0, name.find('_')) + "_start.png"));
    EXPECT_EQ(p.w, 1280) << name;
    EXPECT_EQ(p.h, 720) << name;
    EXPECT_GT(colours(p), 100u) << name << " looks blank";
    EXPECT_NE(p.rgb, start.rgb) << name;
  }
  if (saved == 0) GTEST_SKIP() << "tolvek saved nothing here (no display or GPU)";
  EXPECT_EQ(saved, 12);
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

// The world's objects: each scene saved, not blank, and the fight's effects
// showing against the same fight without them.
TEST(RenderPictures, WorldObjectScenesAreSavedAndTheEffectsShow) {
  const std::vector<std::string> names = {"render_enemies.png", "render_bosses.png", "render_pickups.png",
                                          "render_hazards.png", "render_events.png", "render_events_portal.png",
                                          "render_busy.png",    "render_busy_calm.png"};
  std::vector<Picture> pictures;
  for (const std::string& n : names) pictures.push_back(readPng(picturePath(n)));
  int saved = 0;
  for (const Picture& p : pictures) saved += p.w > 0;
  if (saved == 0) GTEST_SKIP() << "render_frame saved nothing here (no display or GPU)";
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_EQ(pictures[i].w, 1280) << names[i];
    EXPECT_EQ(pictures[i].h, 720) << names[i];
    EXPECT_GT(colours(pictures[i]), 40u) << names[i] << " looks blank";
  }
  const Picture& busy = pictures[6];
  const Picture& calm = pictures[7];
  ASSERT_EQ(busy.rgb.size(), calm.rgb.size());
  std::size_t differ = 0;
  for (std::size_t i = 0; i < busy.rgb.size(); i += 3)
    differ += busy.rgb[i] != calm.rgb[i] || busy.rgb[i + 1] != calm.rgb[i + 1] || busy.rgb[i + 2] != calm.rgb[i + 2];
  EXPECT_GT(differ, busy.rgb.size() / 3 / 50) << "explosions, bolts and numbers cover over 2 % of the fight";
}

// The HUD over a busy moment at two window sizes and with the choice put
// off: saved at their sizes, not blank, all different.
TEST(RenderPictures, HudScenesAreSavedAtTheirSizesAndDiffer) {
  struct Shot {
    const char* name;
    int w, h;
  };
  const Shot shots[] = {{"render_hud_busy.png", 1280, 720}, {"render_hud_busy_small.png", 800, 480},
                        {"render_hud_play.png", 1280, 720}};
  std::vector<Picture> pictures;
  for (const Shot& s : shots) pictures.push_back(readPng(picturePath(s.name)));
  int saved = 0;
  for (const Picture& p : pictures) saved += p.w > 0;
  if (saved == 0) GTEST_SKIP() << "render_frame saved nothing here (no display or GPU)";
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_EQ(pictures[i].w, shots[i].w) << shots[i].name;
    EXPECT_EQ(pictures[i].h, shots[i].h) << shots[i].name;
    EXPECT_GT(colours(pictures[i]), 40u) << shots[i].name << " looks blank";
  }
  EXPECT_NE(pictures[0].rgb, pictures[2].rgb) << "the cards and the scoreboard show";
}

}  // namespace
}  // namespace zor::test
