// Every fixture scene drawn through the recording back end at 1280 x 720
// must hash to the value pinned in its row (Linux x86-64). A scene that
// differs leaves its frame as text in the picture folder to diff against a
// dump of the previous commit; a deliberate change of a picture re-pins the
// hash printed here.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "art/art.h"
#include "tests/png_fixture.h"
#include "tests/recording_gfx.h"
#include "tests/render_scenes.h"

namespace zor::test {
namespace {

}  // namespace

// Names a scene in test output instead of its bytes.
void PrintTo(const Scene& s, std::ostream* os) { *os << s.name; }

namespace {

class GoldenFrame : public ::testing::TestWithParam<Scene> {};

TEST_P(GoldenFrame, HashesToItsPinnedValue) {
  const Scene& scene = GetParam();
  RecordingGfx gfx(1280, 720);
  SceneFrame frame;
  Renderer renderer(art::makeArt);
  scene.build(frame, renderer);
  gfx.beginFrame();
  drawScene(renderer, frame);
  const std::uint64_t got = RecordingGfx::frameHash();
  if (got == scene.golden) return;
  const std::string path = picturePath(std::string("golden_") + scene.name + ".txt");
  std::ofstream(path) << RecordingGfx::frameDump(true);
  char text[64];
  std::snprintf(text, sizeof text, "0x%016llxull", static_cast<unsigned long long>(got));
  ADD_FAILURE() << "scene " << scene.name << " hashes to " << text << "; its frame is in " << path;
}

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenFrame, ::testing::ValuesIn(allScenes()),
                         [](const ::testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });

TEST(Scenes, NamesAreUniqueAndIncludeTheDarkRoom) {
  std::set<std::string> names;
  for (const Scene& s : allScenes()) EXPECT_TRUE(names.insert(s.name).second) << s.name;
  EXPECT_NE(findScene("dark"), nullptr);
  EXPECT_EQ(findScene("no such scene"), nullptr);
}

// The same scene drawn twice by fresh renderers gives the same frame.
TEST(Scenes, DrawingIsRepeatable) {
  std::uint64_t hashes[2];
  for (std::uint64_t& h : hashes) {
    RecordingGfx gfx(1280, 720);
    SceneFrame frame;
    Renderer renderer(art::makeArt);
    findScene("dark")->build(frame, renderer);
    gfx.beginFrame();
    drawScene(renderer, frame);
    h = RecordingGfx::frameHash();
  }
  EXPECT_EQ(hashes[0], hashes[1]);
}

}  // namespace
}  // namespace zor::test
