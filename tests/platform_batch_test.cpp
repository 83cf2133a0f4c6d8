// The back end's CPU batches, recorded without a device.
#include <gtest/gtest.h>

#include "platform/gpu.h"
#include "platform/sys.h"
#include "png_fixture.h"

namespace {

// SetUp starts recording an 800 by 480 screen at scale 2 with no device, then opens a frame.
// TearDown calls shutdown so the next test starts from nothing.
class Batches : public ::testing::Test {
 protected:
  void SetUp() override {
    gpu::record(800, 480, 2.0f);
    gpu::beginFrame();
  }
  void TearDown() override { gpu::shutdown(); }

  // Vertex i gets x = i so positions can be traced back to the call that added them. The other
  // fields are fixed.
  static void addQuad(int n = 6) {
    gpu::Vertex* v = gpu::add(n);
    for (int i = 0; i < n; ++i) v[i] = {float(i), 0, 0, 0, 1, 2, 3, 4};
  }
};

// Each blend or texture change starts a new draw run, while adds under unchanged state extend the
// current one.
TEST_F(Batches, RunsMergeUntilBlendOrTextureChanges) {
  addQuad();
  addQuad();
  gpu::setBlend(gpu::Blend::Additive);
  addQuad(3);
  gpu::setTexture(0);
  addQuad(3);
  gpu::setTexture(gpu::kAtlas);
  // Setting Additive again adds no run of its own. The fourth run comes only from the texture
  // going back to the atlas.
  gpu::setBlend(gpu::Blend::Additive);
  addQuad();

  const gpu::Pass& p = gpu::screenPass();
  ASSERT_EQ(p.draws.size(), 4u);
  struct Run {
    int blend, texture;
    unsigned first, count;
  };
  // A first value of -1 marks the atlas runs. The offsets accumulate: 0, then 12, then 12 + 3 =
  // 15, then 15 + 3 = 18, for 24 vertices in all.
  const Run want[] = {{0, -1, 0, 12}, {1, -1, 12, 3}, {1, 0, 15, 3}, {1, -1, 18, 6}};
  for (size_t i = 0; i < p.draws.size(); ++i) {
    EXPECT_EQ(p.draws[i].blend, want[i].blend) << i;
    EXPECT_EQ(p.draws[i].texture, want[i].texture) << i;
    EXPECT_EQ(p.draws[i].first, want[i].first) << i;
    EXPECT_EQ(p.draws[i].count, want[i].count) << i;
  }
  EXPECT_EQ(p.count, 24u);
  EXPECT_TRUE(p.touched);
  // Vertex 13 is the second vertex of the 3-vertex add, so its x is 1.
  EXPECT_EQ(p.vertices[13].x, 1.0f);
}

// The first add allocates 16384. Adding 16384 more gives a count of 16385, so capacity doubles to
// 32768. Adding 100000 then needs 116385, which is more than the doubled 65536, so capacity
// becomes exactly 116385.
TEST_F(Batches, VertexArrayStartsAt16384AndDoubles) {
  addQuad(1);
  EXPECT_EQ(gpu::screenPass().capacity, 16384u);
  gpu::add(16384);
  EXPECT_EQ(gpu::screenPass().capacity, 32768u);
  gpu::add(100000);
  EXPECT_EQ(gpu::screenPass().capacity, 116385u);  // count + n beats doubling
  EXPECT_EQ(gpu::screenPass().count, 116385u);
  // A new frame keeps the storage.
  gpu::beginFrame();
  EXPECT_EQ(gpu::screenPass().count, 0u);
  EXPECT_EQ(gpu::screenPass().capacity, 116385u);
}

// The first target takes slot 0. setTarget routes adds and clears to that target's pass until it
// is set back to -1.
TEST_F(Batches, TargetsCollectTheirOwnPasses) {
  int t = gpu::createTarget(100, 50);
  ASSERT_EQ(t, 0);
  addQuad();
  gpu::setTarget(t);
  gpu::clear(255, 0, 0, 128);
  addQuad(3);
  gpu::setTarget(-1);
  addQuad();

  // The screen holds the two 6-vertex quads (12); the 3-vertex add between them went to the
  // target.
  EXPECT_EQ(gpu::screenPass().count, 12u);
  const gpu::Pass* tp = gpu::targetPass(t);
  ASSERT_NE(tp, nullptr);
  EXPECT_EQ(tp->count, 3u);
  EXPECT_FLOAT_EQ(tp->clear[0], 1.0f);
  EXPECT_FLOAT_EQ(tp->clear[3], 128 / 255.0f);

  // Next frame: emptied and untouched, but the target keeps its clear colour
  // while the screen's goes back to opaque black.
  gpu::setTarget(-1);
  // This screen clear is later dropped by beginFrame.
  gpu::clear(9, 9, 9, 9);
  gpu::beginFrame();
  // A new frame empties every pass and resets touched. Only targets keep their clear colour; the
  // screen returns to (0, 0, 0, 1).
  EXPECT_FALSE(gpu::targetPass(t)->touched);
  EXPECT_EQ(gpu::targetPass(t)->count, 0u);
  EXPECT_FLOAT_EQ(gpu::targetPass(t)->clear[0], 1.0f);
  EXPECT_FLOAT_EQ(gpu::screenPass().clear[0], 0.0f);
  EXPECT_FLOAT_EQ(gpu::screenPass().clear[3], 1.0f);
}

// clear drops the pass's vertices and runs but still marks it touched, so the clear itself is
// performed.
TEST_F(Batches, ClearDiscardsWhatThePassHeld) {
  addQuad();
  gpu::clear(1, 2, 3, 255);
  EXPECT_EQ(gpu::screenPass().count, 0u);
  EXPECT_TRUE(gpu::screenPass().draws.empty());
  EXPECT_TRUE(gpu::screenPass().touched);
}

// A zero or negative size returns -1 without reserving a slot.
TEST_F(Batches, BadTargetIdsDrawToTheScreen) {
  EXPECT_EQ(gpu::createTarget(0, 10), -1);
  EXPECT_EQ(gpu::createTarget(10, -1), -1);
  EXPECT_EQ(gpu::targetPass(0), nullptr);  // no slot was taken

  int t = gpu::createTarget(10, 10);
  // Each case first selects a real target, so the test sees the fall back from a target to the
  // screen. Negative ids, an id one past the last, and a far id all count as bad.
  for (int bad : {-1, -7, t + 1, 99}) {
    gpu::setTarget(t);
    gpu::setTarget(bad);
    EXPECT_EQ(&gpu::currentPass(), &gpu::screenPass()) << bad;
  }
  // Destroying the current target sends drawing back to the screen.
  gpu::setTarget(t);
  gpu::destroyTarget(t);
  EXPECT_EQ(&gpu::currentPass(), &gpu::screenPass());
  EXPECT_EQ(gpu::targetPass(t), nullptr);
  gpu::setTarget(t);  // a free slot
  EXPECT_EQ(&gpu::currentPass(), &gpu::screenPass());
  gpu::destroyTarget(t);  // twice is harmless
  gpu::destroyTarget(-1);
}

// The freed slot is handed out again. It carries the old target's green clear colour but starts
// untouched.
TEST_F(Batches, FreedSlotsAreReusedWithTheirClearColour) {
  int a = gpu::createTarget(10, 10);
  int b = gpu::createTarget(10, 10);
  EXPECT_EQ(b, a + 1);
  gpu::setTarget(a);
  gpu::clear(0, 255, 0, 255);
  gpu::destroyTarget(a);
  int c = gpu::createTarget(20, 20);
  EXPECT_EQ(c, a);
  EXPECT_FLOAT_EQ(gpu::targetPass(c)->clear[1], 1.0f);
  EXPECT_FALSE(gpu::targetPass(c)->touched);
}

// Without a window the recording size is the screen's, and targets can be
// refused to stand for a device out of memory.
TEST_F(Batches, RecordingStandsInForTheWindow) {
  // With no window, the screen size reported is the one given to record; after shutdown it is 0 by
  // 0.
  EXPECT_EQ(sys::screenWidth(), 800);
  EXPECT_EQ(sys::screenHeight(), 480);
  // While targets are refused, createTarget fails just as it does with no device.
  gpu::refuseTargets(true);
  EXPECT_EQ(gpu::createTarget(64, 64), -1);
  gpu::refuseTargets(false);
  EXPECT_GE(gpu::createTarget(64, 64), 0);
  gpu::shutdown();
  EXPECT_EQ(sys::screenWidth(), 0);
  EXPECT_EQ(sys::screenHeight(), 0);
}

// With no recording and no device, the back end reports "none" and zero samples, and refuses
// targets. It still collects vertices, but endFrame returns false.
TEST(BackEndWithoutDevice, RecordsButNeitherMakesTargetsNorSubmits) {
  gpu::shutdown();
  gpu::beginFrame();
  EXPECT_STREQ(gpu::driverName(), "none");
  EXPECT_EQ(gpu::sampleCount(), 0);
  EXPECT_EQ(gpu::createTarget(64, 64), -1);
  gpu::add(6);
  EXPECT_EQ(gpu::screenPass().count, 6u);
  EXPECT_FALSE(gpu::endFrame(nullptr));
  gpu::shutdown();
}

// Both swapchain byte orders come out as RGB.
TEST(Screenshots, EitherByteOrderIsWrittenAsRgb) {
  // Each array is one column of two pixels. In the BGRA array the first pixel's bytes 0x30, 0x20,
  // 0x10 swap to RGB 0x10, 0x20, 0x30. The fourth byte of each pixel is dropped, even when it is
  // 0.
  const unsigned char bgra[8] = {0x30, 0x20, 0x10, 0xff, 0xcc, 0xbb, 0xaa, 0x00};
  const unsigned char rgba[8] = {0x10, 0x20, 0x30, 0xff, 0xaa, 0xbb, 0xcc, 0x00};
  for (bool isBgra : {true, false}) {
    std::string path = zor::test::picturePath(isBgra ? "png_bgra.png" : "png_rgba.png");
    ASSERT_TRUE(gpu::writePng(path.c_str(), isBgra ? bgra : rgba, 1, 2, isBgra));
    zor::test::Picture pic = zor::test::readPng(path);
    ASSERT_EQ(pic.w, 1);
    ASSERT_EQ(pic.h, 2);
    EXPECT_EQ(pic.at(0, 0), (zor::test::Picture::Rgb{0x10, 0x20, 0x30})) << isBgra;
    EXPECT_EQ(pic.at(0, 1), (zor::test::Picture::Rgb{0xaa, 0xbb, 0xcc})) << isBgra;
  }
  // Writing fails both when the directory does not exist and when the width is zero.
  EXPECT_FALSE(gpu::writePng("/nonexistent-dir/x.png", rgba, 1, 2, false));
  EXPECT_FALSE(gpu::writePng(zor::test::picturePath("empty.png").c_str(), rgba, 0, 2, false));
}

}  // namespace
