// Reads back the screenshot sweep: every run saved a 1280x720 picture that
// is not blank, and a word that changes the scene differs clearly from the
// plain run on its seed and from its siblings. Frame times vary between runs,
// so pictures are compared by their share of clearly changed pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/png_fixture.h"

namespace zor::test {
namespace {

// A pixel has changed when a channel moved by more than this.
constexpr int kChannelStep = 40;
// A word's change must be at least this share of the picture, and more than
// twice the drift between two runs of its reference scene.
constexpr double kFloor = 0.002;
constexpr double kOverNoise = 2;

// The scenes that run twice.
const std::vector<std::string>& references() {
  static const std::vector<std::string> names = {"menu",        "play",        "play_level3", "play_level4",
                                                 "play_level6", "play_level7", "play_level9", "play_level10",
                                                 "warp_shop",   "warp_crowd"};
  return names;
}

const std::vector<std::string>& shotNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = {"menu",   "settings", "help",   "error", "play",      "pause",
                                  "debug",  "skills",   "offer",  "later", "outlet",    "scores",
                                  "standings", "notice"};
    for (int k = 0; k <= 6; ++k) n.push_back("tip" + std::to_string(k));
    for (const char* w : {"boss", "secret", "dark", "shop", "closet", "mines", "fire", "gas", "99", "bags", "wardrobe",
                          "crowd", "guns", "gallery"})
      n.push_back(std::string("warp_") + w);
    for (int k = 0; k <= 5; ++k) n.push_back("frame" + std::to_string(k));
    for (const char* p : {"character", "gear", "inventory", "shop"}) n.push_back(std::string("panel_") + p);
    for (const char* e : {"raid", "meteor", "portal", "wheel", "flare", "breach"}) n.push_back(std::string("event_") + e);
    for (int level : {3, 4, 6, 7, 9, 10}) n.push_back("play_level" + std::to_string(level));
    for (const std::string& reference : references()) n.push_back(reference + "_again");
    return n;
  }();
  return names;
}

class Screens : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const std::string& n : shotNames()) pictures()[n] = readPng(picturePath("screen_" + n + ".png"));
  }
  static std::map<std::string, Picture>& pictures() {
    static std::map<std::string, Picture> p;
    return p;
  }
  static const Picture& shot(const std::string& name) { return pictures().at(name); }

  static double changed(const Picture& a, const Picture& b) {
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 1;
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
      bool moved = false;
      for (int c = 0; c < 3; ++c) moved = moved || std::abs(a.rgb[i + c] - b.rgb[i + c]) > kChannelStep;
      n += moved;
    }
    return static_cast<double>(n) / static_cast<double>(a.rgb.size() / 3);
  }

  // What a change against the reference must exceed.
  static double clearly(const std::string& reference) {
    const double noise = changed(shot(reference), shot(reference + "_again"));
    return std::max(kFloor, kOverNoise * noise);
  }

  // Every word of the group differs clearly from the reference and from
  // each other.
  static void expectDistinct(const std::vector<std::string>& group, const std::string& reference) {
    const double limit = clearly(reference);
    for (std::size_t i = 0; i < group.size(); ++i) {
      EXPECT_GT(changed(shot(group[i]), shot(reference)), limit) << group[i] << " against " << reference;
      for (std::size_t j = i + 1; j < group.size(); ++j)
        EXPECT_GT(changed(shot(group[i]), shot(group[j])), limit) << group[i] << " against " << group[j];
    }
  }
};

std::set<std::size_t> colours(const Picture& p) {
  std::set<std::size_t> seen;
  for (std::size_t i = 0; i < p.rgb.size() && seen.size() < 64; i += 3 * 97)
    seen.insert((p.rgb[i] << 16) | (p.rgb[i + 1] << 8) | p.rgb[i + 2]);
  return seen;
}

TEST_F(Screens, EveryRunSavedAFullSizePictureThatIsNotBlank) {
  int saved = 0;
  for (const auto& [name, p] : pictures()) saved += p.w > 0;
  if (saved == 0) GTEST_SKIP() << "the sweep saved nothing here (no display or GPU)";
  for (const auto& [name, p] : pictures()) {
    EXPECT_EQ(p.w, 1280) << name;
    EXPECT_EQ(p.h, 720) << name;
    EXPECT_GT(colours(p).size(), 20u) << name << " looks blank";
  }
}

// Two runs of one scene stay close, so a clear difference means a change.
TEST_F(Screens, TwoRunsOfAReferenceSceneDriftLittle) {
  if (shot("play").w == 0) GTEST_SKIP() << "the sweep saved nothing here (no display or GPU)";
  for (const std::string& reference : references()) {
    const double drift = changed(shot(reference), shot(reference + "_again"));
    std::printf("%-14s drifts %.4f between runs\n", reference.c_str(), drift);
    EXPECT_LT(drift, 0.02) << reference;
  }
}

TEST_F(Screens, ScreensAndWordsThatChangeTheSceneDifferClearly) {
  if (shot("play").w == 0) GTEST_SKIP() << "the sweep saved nothing here (no display or GPU)";
  expectDistinct({"settings", "help", "error"}, "menu");
  expectDistinct({"pause", "debug", "outlet"}, "play");
  expectDistinct({"warp_boss", "warp_secret", "warp_shop", "warp_closet", "warp_mines", "warp_fire", "warp_gas",
                  "warp_99", "warp_bags", "warp_wardrobe", "warp_crowd", "warp_guns", "warp_gallery"},
                 "play");
  expectDistinct({"warp_dark"}, "play_level3");
  expectDistinct({"panel_character", "panel_gear", "panel_inventory", "panel_shop"}, "warp_shop");
}

}  // namespace
}  // namespace zor::test
