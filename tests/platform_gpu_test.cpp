// Whole frames through SDL's GPU API, read back as PNG screenshots.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "png_fixture.h"

namespace zor::test {
namespace {

using Rgb = Picture::Rgb;

struct Rgba {
  std::uint8_t r, g, b, a;
};

// An untextured rectangle in window points, sampling the atlas's white rows.
void rect(float x, float y, float w, float h, Rgba c) {
  // Six vertices make two triangles: (x,y),(x+w,y),(x+w,y+h) and (x,y),(x+w,y+h),(x,y+h). The
  // coordinates u = 0.5 and v = 130/132 land in row 130 of a 132-high atlas, inside its opaque
  // rows, so the colour comes out as given.
  gpu::Vertex* v = gpu::add(6);
  const float xs[6] = {x, x + w, x + w, x, x + w, x};
  const float ys[6] = {y, y, y + h, y, y + h, y + h};
  for (int i = 0; i < 6; ++i) v[i] = {xs[i], ys[i], 0.5f, 130.0f / 132.0f, c.r, c.g, c.b, c.a};
}

// A rectangle showing a whole target texture.
void texturedRect(int target, float x, float y, float w, float h) {
  // The texture is set before the vertices are added and restored to the atlas afterwards, so a
  // later rect() in the same frame samples the atlas again.
  gpu::setTexture(target);
  gpu::Vertex* v = gpu::add(6);
  const float us[6] = {0, 1, 1, 0, 1, 0};
  const float vs[6] = {0, 0, 1, 0, 1, 1};
  for (int i = 0; i < 6; ++i) v[i] = {x + us[i] * w, y + vs[i] * h, us[i], vs[i], 255, 255, 255, 255};
  gpu::setTexture(gpu::kAtlas);
}

class Frames : public GpuTest {
 protected:
  // Ends the frame with a screenshot and reads it back.
  Picture shoot(const std::string& name) {
    std::string path = picturePath(name);
    // Deleting any earlier screenshot keeps a stale file from passing the checks if this frame
    // writes nothing.
    std::remove(path.c_str());
    EXPECT_TRUE(gpu::endFrame(path.c_str()));
    return readPng(path);
  }
  // Screenshot size in device pixels, rounded. For example, 800 points at density 1.5 gives 1200.
  int pixelW() const { return static_cast<int>(sys::screenWidth() * gpu::density() + 0.5f); }
  int pixelH() const { return static_cast<int>(sys::screenHeight() * gpu::density() + 0.5f); }
  // Truncates, so px(99) stays within the 100-point rectangle at any density.
  int px(float points) const { return static_cast<int>(points * gpu::density()); }
};

TEST_F(Frames, EmptyFrameClearsAndPresents) {
  gpu::beginFrame();
  // A null path presents the frame without writing a screenshot, and endFrame still reports
  // success.
  EXPECT_TRUE(gpu::endFrame(nullptr));

  gpu::beginFrame();
  Picture black = shoot("gpu_empty_frame.png");
  ASSERT_EQ(black.w, pixelW());
  ASSERT_EQ(black.h, pixelH());
  // With no clear, the frame reads back black.
  EXPECT_EQ(black.at(0, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(black.at(black.w - 1, black.h - 1), (Rgb{0, 0, 0}));

  gpu::beginFrame();
  gpu::clear(30, 60, 90, 255);
  Picture blue = shoot("gpu_clear_colour.png");
  ASSERT_EQ(blue.w, pixelW());
  // Checks a sparse grid, every 37th row and 41st column, rather than every pixel.
  for (int y = 0; y < blue.h; y += 37) {
    for (int x = 0; x < blue.w; x += 41) ASSERT_EQ(blue.at(x, y), (Rgb{30, 60, 90})) << x << "," << y;
  }
}

TEST_F(Frames, ScreenshotKeepsSizeAndChannelOrder) {
  gpu::beginFrame();
  gpu::clear(255, 255, 255, 255);
  rect(0, 0, 100, 100, {255, 0, 0, 255});
  rect(100, 0, 100, 100, {0, 255, 0, 255});
  rect(200, 0, 100, 100, {0, 0, 255, 255});
  rect(300, 0, 100, 100, {200, 100, 50, 255});
  // This band covers points 400 to 480, so reading it at y = 479 confirms the screenshot is not
  // flipped.
  rect(0, 400, 800, 80, {10, 20, 30, 255});  // bottom rows: row 0 is the top
  Picture pic = shoot("gpu_channels.png");
  ASSERT_EQ(pic.w, pixelW());
  ASSERT_EQ(pic.h, pixelH());
  EXPECT_EQ(pic.at(px(50), px(50)), (Rgb{255, 0, 0}));
  EXPECT_EQ(pic.at(px(150), px(50)), (Rgb{0, 255, 0}));
  EXPECT_EQ(pic.at(px(250), px(50)), (Rgb{0, 0, 255}));
  EXPECT_EQ(pic.at(px(350), px(50)), (Rgb{200, 100, 50}));
  EXPECT_EQ(pic.at(px(450), px(50)), (Rgb{255, 255, 255}));
  EXPECT_EQ(pic.at(px(400), px(479)), (Rgb{10, 20, 30}));
  // Rectangles end exactly on their edges.
  EXPECT_EQ(pic.at(px(99), px(99)), (Rgb{255, 0, 0}));
  // Point 100 is the first row past the red square, so it shows the white clear colour.
  EXPECT_EQ(pic.at(px(50), px(100)), (Rgb{255, 255, 255}));
}

TEST_F(Frames, BlendModesCombineWithWhatIsThere) {
  struct Case {
    gpu::Blend blend;
    Rgba colour;
    Rgb want;  // over a clear colour of (100, 100, 100)
  };
  // Additive at alpha 128 adds about 200 * 128 / 255 ≈ 100 to the background of 100, giving 200.
  // Multiply gives 100 * 255 / 255 = 100 and 100 * 128 / 255 ≈ 50 per channel.
  const Case cases[] = {
      {gpu::Blend::Alpha, {200, 0, 0, 255}, {200, 0, 0}},
      {gpu::Blend::Alpha, {200, 0, 0, 0}, {100, 100, 100}},
      {gpu::Blend::Additive, {100, 50, 0, 255}, {200, 150, 100}},
      {gpu::Blend::Additive, {200, 200, 200, 128}, {200, 200, 200}},
      {gpu::Blend::Multiply, {255, 128, 0, 255}, {100, 50, 0}},
  };
  int i = 0;
  for (const Case& c : cases) {
    gpu::beginFrame();
    gpu::clear(100, 100, 100, 255);
    gpu::setBlend(c.blend);
    rect(0, 0, 200, 200, c.colour);
    Picture pic = shoot("gpu_blend_" + std::to_string(i++) + ".png");
    ASSERT_GT(pic.w, 0);
    Rgb got = pic.at(px(100), px(100));
    EXPECT_NEAR(got.r, c.want.r, 1) << static_cast<int>(c.blend);
    EXPECT_NEAR(got.g, c.want.g, 1) << static_cast<int>(c.blend);
    EXPECT_NEAR(got.b, c.want.b, 1) << static_cast<int>(c.blend);
  }
}

TEST_F(Frames, TargetKeepsItsPictureInLaterFrames) {
  int t = gpu::createTarget(100, 100);
  ASSERT_GE(t, 0);
  gpu::beginFrame();
  gpu::setTarget(t);
  gpu::clear(255, 0, 0, 255);
  rect(25, 25, 50, 50, {0, 255, 0, 255});
  // Target -1 sends the following drawing back to the screen.
  gpu::setTarget(-1);
  texturedRect(t, 0, 0, 100, 100);
  Picture first = shoot("gpu_target_first.png");

  // Only sampled now: it still holds the red square with the green middle.
  gpu::beginFrame();
  texturedRect(t, 200, 100, 100, 100);
  Picture later = shoot("gpu_target_later.png");
  gpu::beginFrame();
  // The target is drawn over 200 x 200 points from (200,100), so its green middle covers the
  // centre at (300,200).
  texturedRect(t, 200, 100, 200, 200);  // scaled up by linear sampling
  Picture scaled = shoot("gpu_target_scaled.png");
  gpu::destroyTarget(t);

  ASSERT_GT(first.w, 0);
  EXPECT_EQ(first.at(px(10), px(10)), (Rgb{255, 0, 0}));
  EXPECT_EQ(first.at(px(50), px(50)), (Rgb{0, 255, 0}));
  ASSERT_GT(later.w, 0);
  // The area where the target was drawn in the first frame is empty here, since this frame draws
  // the target only at (200,100).
  EXPECT_EQ(later.at(px(50), px(50)), (Rgb{0, 0, 0}));
  EXPECT_EQ(later.at(px(210), px(110)), (Rgb{255, 0, 0}));
  EXPECT_EQ(later.at(px(250), px(150)), (Rgb{0, 255, 0}));
  ASSERT_GT(scaled.w, 0);
  EXPECT_EQ(scaled.at(px(300), px(200)), (Rgb{0, 255, 0}));
  EXPECT_EQ(scaled.at(px(205), px(105)), (Rgb{255, 0, 0}));
}

TEST_F(Frames, RunNamingADestroyedTargetIsSkipped) {
  int t = gpu::createTarget(64, 64);
  ASSERT_GE(t, 0);
  gpu::beginFrame();
  rect(0, 0, 100, 100, {0, 0, 255, 255});
  texturedRect(t, 0, 0, 100, 100);
  // Target t + 5 was never created, so this run draws nothing and the area below y = 100 stays
  // black.
  texturedRect(t + 5, 0, 100, 100, 100);  // never made
  rect(200, 0, 100, 100, {255, 255, 0, 255});
  gpu::destroyTarget(t);
  ::testing::internal::CaptureStderr();
  Picture pic = shoot("gpu_destroyed_target.png");
  // Skipping the runs that name missing targets must print nothing.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_GT(pic.w, 0);
  EXPECT_EQ(pic.at(px(50), px(50)), (Rgb{0, 0, 255}));
  EXPECT_EQ(pic.at(px(50), px(150)), (Rgb{0, 0, 0}));
  EXPECT_EQ(pic.at(px(250), px(50)), (Rgb{255, 255, 0}));
}

TEST_F(Frames, ScreenIsMultisampledWhenTheDeviceAllows) {
  gpu::beginFrame();
  // One slanted edge: with 4 samples its pixels take in-between values.
  gpu::Vertex* v = gpu::add(3);
  // A white triangle with the slanted edge from (10,10) to (310,60), again sampling the atlas's
  // opaque rows.
  v[0] = {10, 10, 0.5f, 130.0f / 132.0f, 255, 255, 255, 255};
  v[1] = {310, 60, 0.5f, 130.0f / 132.0f, 255, 255, 255, 255};
  v[2] = {10, 210, 0.5f, 130.0f / 132.0f, 255, 255, 255, 255};
  Picture pic = shoot("gpu_edge.png");
  ASSERT_GT(pic.w, 0);
  int between = 0;
  for (int y = 0; y < pic.h; ++y) {
    for (int x = 0; x < pic.w; ++x) {
      int r = pic.at(x, y).r;
      between += r > 0 && r < 255;
    }
  }
  // Only 4 or 1 samples are accepted. With a single sample, every pixel is fully on or off.
  if (gpu::sampleCount() == 4) {
    EXPECT_GT(between, 100);
  } else {
    EXPECT_EQ(gpu::sampleCount(), 1);
    EXPECT_EQ(between, 0);
  }
}

TEST_F(Frames, UnwritableScreenshotIsReportedButTheFrameIsShown) {
  gpu::beginFrame();
  ::testing::internal::CaptureStderr();
  // A failed screenshot write is printed to stderr with a fixed prefix, while endFrame still
  // returns true.
  EXPECT_TRUE(gpu::endFrame("/nonexistent-dir/shot.png"));
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("GPU: could not save the screenshot: ", 0), 0u) << err;
}

// Passes only where no Vulkan driver can be found (the test is also run with
// the driver list pointed at nothing); elsewhere it skips.
TEST(GpuWithoutDevice, InitReportsNoUsableDevice) {
  ::testing::internal::CaptureStderr();
  bool window = sys::init(800, 480, "tolvek test");
  std::string err = ::testing::internal::GetCapturedStderr();
  // Without a window the GPU check cannot run.
  if (!window) GTEST_SKIP() << trimmed(err);
  // An all-white 128 x 132 atlas, the size the other tests assume.
  std::vector<unsigned char> white(128 * 132 * 4, 255);
  ::testing::internal::CaptureStderr();
  bool ok = gpu::init(sys::window(), white.data(), 128, 132);
  err = ::testing::internal::GetCapturedStderr();
  gpu::shutdown();
  sys::shutdown();
  if (ok) GTEST_SKIP() << "a GPU device is available";
  EXPECT_EQ(err.rfind("GPU: no usable device: ", 0), 0u) << err;
  // The report ends in its only newline.
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;  // one line
  EXPECT_STREQ(gpu::driverName(), "none");
}

}  // namespace
}  // namespace zor::test
