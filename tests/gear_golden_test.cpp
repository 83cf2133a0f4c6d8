// The gear screen's three views drawn through the recording back end must
// hash to their pinned values (Linux x86-64) at two window sizes. A view
// that differs leaves its frame as text in the picture folder; a deliberate
// change of a picture re-pins the hash printed here.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/alloc_counter.h"
#include "tests/gear_fixture.h"
#include "tests/gear_views.h"
#include "tests/png_fixture.h"

namespace zor::test {
namespace {

struct Golden {
  const char* view;
  int w, h;
  std::uint64_t hash;
};

const Golden kGoldens[] = {
    {"character", 1280, 720, 0x67c94e79ce3daaafull},  {"trade10", 1280, 720, 0x20a4717665eb628bull},
    {"trade11", 1280, 720, 0x23b2ca87fc5302faull},    {"character", 1920, 1080, 0xd0bcd2b47f88fb9eull},
    {"trade10", 1920, 1080, 0x1079f1e95e83645eull},   {"trade11", 1920, 1080, 0x4d22b47e1d9d9a57ull},
};

class GearGolden : public GearScreenTest {};

TEST_F(GearGolden, ViewsHashToTheirPinnedValues) {
  for (const Golden& g : kGoldens) {
    const GearView* view = nullptr;
    for (const GearView& v : kGearViews)
      if (std::string(v.name) == g.view) view = &v;
    ASSERT_NE(view, nullptr);
    gfx.resize(g.w, g.h);
    FakeSession s = terminalView(view->level);
    Loadout l = gearLoadout();
    l.boughtOnce = view->boughtOnce;
    applyLoadout(l, s.snap.self);
    openPanels(*view, gear);
    frameAt(s, view->mouse(uiScale(), g.w));
    EXPECT_EQ(boundsOf(0xfa0f0906).vertices, 6) << g.view << ": one tooltip";
    const std::uint64_t got = RecordingGfx::frameHash();
    if (got == g.hash) continue;
    const std::string name = std::string("gear_") + g.view + "_" + std::to_string(g.w) + ".txt";
    std::ofstream(picturePath(name)) << RecordingGfx::frameDump(true);
    char text[64];
    std::snprintf(text, sizeof text, "0x%016llxull", static_cast<unsigned long long>(got));
    ADD_FAILURE() << g.view << " at " << g.w << "x" << g.h << " hashes to " << text << "; its frame is in "
                  << picturePath(name);
  }
}

// Once a view has been drawn, drawing it again allocates nothing.
TEST_F(GearGolden, SteadyViewsAllocateNothing) {
  for (const GearView& view : kGearViews) {
    FakeSession s = terminalView(view.level);
    Loadout l = gearLoadout();
    l.boughtOnce = view.boughtOnce;
    applyLoadout(l, s.snap.self);
    openPanels(view, gear);
    for (int i = 0; i < 2; ++i) frameAt(s, view.mouse(1, 1280));
    gfx.logTexts(false);
    gfx.beginFrame();
    countAllocations(true);
    gear.draw(s, renderer, audio, 1);
    countAllocations(false);
    EXPECT_EQ(allocationsCounted(), 0) << view.name;
    EXPECT_EQ(boundsOf(0xfa0f0906).vertices, 6) << view.name;
    gfx.logTexts(true);
  }
}

}  // namespace
}  // namespace zor::test
