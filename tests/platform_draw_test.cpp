// The drawing API read through the back end's CPU batches, without a device.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/gfx.h"
#include "platform/gpu.h"

namespace zor::test {
namespace {

// The atlas is 128 by 132 texels, so this v value is row 130 of 132.
constexpr float kWhiteV = 130.0f / 132.0f;

class Draw : public ::testing::Test {
 protected:
  // SetUp records a 1280 by 720 screen at scale 1 and opens a gfx frame, which resets the
  // transform and camera.
  void SetUp() override {
    gpu::record(1280, 720, 1.0f);
    gfx::beginFrame();
  }
  void TearDown() override { gpu::shutdown(); }

  static const gpu::Pass& screen() { return gpu::screenPass(); }
  static const gpu::Vertex& vertex(std::size_t i) { return screen().vertices[i]; }
  static Vec2 pos(std::size_t i) { return {vertex(i).x, vertex(i).y}; }

  // Vertices appended by one call.
  static std::size_t count(const std::function<void()>& draw) {
    // Only valid while nothing empties the pass during draw.
    std::size_t before = screen().count;
    draw();
    return screen().count - before;
  }

  // Where the current transform puts a point.
  static Vec2 where(Vec2 p) {
    // A triangle with all three points at p puts the transformed p in its first vertex. Each call
    // adds 3 vertices to the pass.
    std::size_t first = screen().count;
    gfx::tri(p, p, p, gfx::kWhite);
    return pos(first);
  }
};

// A tolerance of 1e-3 absorbs float error from the transforms and trigonometry.
void expectNear(Vec2 got, Vec2 want, const char* what = "") {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

// The stack saves at most eight levels but counts all nine pushes. The pop that matches the
// unsaved ninth push leaves the transform as it is, and each later pop restores one saved level.
// Each push applies inside the previous transform, so after the second push (1, 1) goes to (3, 2)
// and then to (1 + 3 * 2, 2 * 2) = (7, 4).
TEST_F(Draw, NinePushesAndNinePopsRestoreOnlyTheSavedLevels) {
  // Each push moves by (1, 0) and doubles; record where (1, 1) lands after it.
  std::vector<Vec2> afterPush;
  Vec2 before = where({1, 1});
  for (int i = 0; i < 9; ++i) {
    gfx::pushTransform({1, 0}, 2);
    afterPush.push_back(where({1, 1}));
  }
  expectNear(afterPush[0], {3, 2});  // (1, 0) + (1, 1) * 2
  expectNear(afterPush[1], {7, 4});

  gfx::popTransform();  // the ninth level was never saved
  expectNear(where({1, 1}), afterPush[8], "first pop");
  gfx::popTransform();  // back to before the eighth push
  expectNear(where({1, 1}), afterPush[6], "second pop");
  for (int i = 0; i < 7; ++i) gfx::popTransform();
  expectNear(where({1, 1}), before, "all popped");
  gfx::popTransform();  // at depth 0: nothing
  expectNear(where({1, 1}), before, "extra pop");
}

TEST_F(Draw, CameraMapsWorldPointsAroundTheAnchor) {
  // The camera maps a world point w to anchor + (w - target) * zoom. So (110, 50) goes to 640 + 10
  // * 2 = 660.
  gfx::beginCamera({{640, 360}, {100, 50}, 2});
  expectNear(where({100, 50}), {640, 360});
  expectNear(where({110, 50}), {660, 360});
  // A push under the camera works in world units.
  gfx::pushTransform({10, 0}, 0.5f);
  // Under the push, (20, 0) becomes world (10 + 20 * 0.5, 0) = (20, 0), which the camera then
  // places at screen (480, 260).
  expectNear(where({20, 0}), {640 + (10 + 10 - 100) * 2, 360 - 50 * 2});
  gfx::popTransform();
  gfx::endCamera();
  expectNear(where({110, 50}), {110, 50});

  // A new frame starts at the identity with nothing pushed.
  gfx::beginCamera({{0, 0}, {0, 0}, 3});
  gfx::pushTransform({5, 5}, 2);
  // beginFrame drops the camera and the pushed level, so the pop that follows has nothing to undo.
  gfx::beginFrame();
  expectNear(where({4, 4}), {4, 4});
  gfx::popTransform();
  expectNear(where({4, 4}), {4, 4});
}

// mix interpolates all four channels, alpha included, with t clamped to [0, 1] and halves rounded
// up. mix of a colour with itself returns it unchanged.
TEST_F(Draw, ColourArithmetic) {
  EXPECT_EQ(gfx::mix(0xff000000, 0xffffffff, 0.5f), 0xff808080u);  // 127.5 rounds up
  EXPECT_EQ(gfx::mix(0xffffffff, 0xff000000, 0.5f), 0xff808080u);  // 255 - 127.5 = 127.5
  EXPECT_EQ(gfx::mix(0xff000000, 0x00ffffff, 2.0f), 0x00ffffffu);
  EXPECT_EQ(gfx::mix(0xff000000, 0x00ffffff, -1.0f), 0xff000000u);
  EXPECT_EQ(gfx::mix(0x10203040, 0x10203040, 0.3f), 0x10203040u);

  // The alpha factor is clamped to at most 1, so 1.5 leaves 0x80 as it is.
  EXPECT_EQ(gfx::alpha(0x80112233, 1.5f), 0x80112233u);
  EXPECT_EQ(gfx::alpha(0x80112233, 0.0f), 0x00112233u);
  EXPECT_EQ(gfx::alpha(0xff112233, 0.5f), 0x80112233u);  // 127.5 rounds to 128

  // Colours are laid out 0xAABBGGRR. scale multiplies red, green and blue, clamps at 255 and
  // truncates. Alpha is kept, as 0x7f shows, and a negative factor gives black.
  EXPECT_EQ(gfx::scale(0xff204080, 2.0f), 0xff4080ffu);  // red 0x80 doubles past 255
  EXPECT_EQ(gfx::scale(0x7f204080, 0.5f), 0x7f102040u);
  EXPECT_EQ(gfx::scale(0xff030303, 0.5f), 0xff010101u);  // 1.5 truncates
  EXPECT_EQ(gfx::scale(0xff204080, -1.0f), 0xff000000u);
}

// Indices outside each palette's range, negatives included, still give a fixed entry. These
// expected values pin that mapping.
TEST_F(Draw, PalettesMaskOrWrapTheirIndex) {
  EXPECT_EQ(gfx::playerColor(0), 0xffffe34du);
  EXPECT_EQ(gfx::playerColor(9), 0xff4da1ffu);
  EXPECT_EQ(gfx::enemyColor(6, 0), 0xff7a3dffu);
  EXPECT_EQ(gfx::enemyColor(7, 1), 0xff3dcca9u);
  EXPECT_EQ(gfx::enemyColor(-1, 6), 0xffd9c93du);  // negative kinds are bosses
  EXPECT_EQ(gfx::buffColor(-1), 0xffe0ff57u);
  EXPECT_EQ(gfx::buffColor(6), 0xff4d4dffu);
  EXPECT_EQ(gfx::roleColor(-2), 0xffff8b4du);
  EXPECT_EQ(gfx::roleColor(2), 0xff84dc3du);
}

// The pinned hashes catch any change to hash2; note that (0, 0, 0) hashes to 0.
TEST_F(Draw, HashAndPatchNoise) {
  EXPECT_EQ(gfx::hash2(0, 0, 0), 0u);
  EXPECT_EQ(gfx::hash2(1, 0, 0), 0x821471d6u);
  EXPECT_EQ(gfx::hash2(0, 1, 0), 0xc4ada425u);
  EXPECT_EQ(gfx::hash2(-1, -1, 7), 0xeb0f5e57u);
  EXPECT_EQ(gfx::hash2(12, 34, 0xdeadbeef), 0x0f3466bcu);

  // Exact corner values at cell corners; continuous across a cell border.
  for (int i = -2; i <= 2; ++i) {
    // With cell size 50, x = i * 50 lies on corner column i and y = 150 on row 3. There the noise
    // equals the low 16 bits of that corner's hash scaled into [0, 1].
    float want = (gfx::hash2(i, 3, 99) & 0xffff) / 65535.0f;
    EXPECT_FLOAT_EQ(gfx::patchNoise(i * 50.0f, 150.0f, 50, 99), want) << i;
  }
  // Points on either side of the x = 100 cell border must give nearly the same value.
  EXPECT_NEAR(gfx::patchNoise(99.999f, 70, 50, 5), gfx::patchNoise(100.001f, 70, 50, 5), 1e-3f);
  for (float x = -300; x < 300; x += 7.3f) {
    float n = gfx::patchNoise(x, x * 0.7f, 40, 1);
    EXPECT_GE(n, 0.0f);
    EXPECT_LE(n, 1.0f);
  }
}

// The counts give triangles times 3 or quads times 6. Circles step from 10 triangles up to r 3, to
// 14 just above it, and up to 36 at r 46. roundRect draws 12 * (segments + 1) vertices with at
// most 16 segments, so 100 segments gives 204. A solid ring is 32 triangles. poly with 2 sides
// still draws 3. Blank text characters add no quads.
TEST_F(Draw, PrimitiveVertexCounts) {
  using gfx::RectF;
  const Vec2 c{100, 100};
  struct Case {
    const char* what;
    std::function<void()> draw;
    std::size_t vertices;
  };
  const Case cases[] = {
      {"rect", [] { gfx::rect(1, 2, 3, 4, gfx::kWhite); }, 6},
      {"rect negative", [] { gfx::rect({1, 2, -3, -4}, gfx::kWhite); }, 6},
      {"gradientH", [] { gfx::gradientH(1, 2, 3, 4, 0, gfx::kWhite); }, 6},
      {"rectLines", [] { gfx::rectLines(RectF{0, 0, 6, 40}, 10, gfx::kWhite); }, 24},
      {"rectLines thin", [] { gfx::rectLines(0, 0, 6, 40, gfx::kWhite); }, 24},
      {"rectLines 0", [] { gfx::rectLines(RectF{0, 0, 6, 40}, 0, gfx::kWhite); }, 0},
      {"roundRect 100 segments", [] { gfx::roundRect({0, 0, 40, 20}, 1, 100, gfx::kWhite); }, 204},
      {"roundRect 4 segments", [] { gfx::roundRect({0, 0, 40, 20}, 0.5f, 4, gfx::kWhite); }, 60},
      {"roundRect roundness 0", [] { gfx::roundRect({0, 0, 40, 20}, 0, 8, gfx::kWhite); }, 6},
      {"roundRect segments 0", [] { gfx::roundRect({0, 0, 40, 20}, 1, 0, gfx::kWhite); }, 6},
      {"ellipse", [] { gfx::ellipse(5, 5, 10, 4, gfx::kWhite); }, 108},
      {"ellipseLines", [] { gfx::ellipseLines(5, 5, 10, 4, gfx::kWhite); }, 216},
      {"ellipseLines point", [] { gfx::ellipseLines(5, 5, 0, 0, gfx::kWhite); }, 0},
      {"sector", [c] { gfx::sector(c, 10, 0, 90, 5, gfx::kWhite); }, 15},
      {"sector r 0", [c] { gfx::sector(c, 0, 0, 90, 5, gfx::kWhite); }, 0},
      {"sector 0 segments", [c] { gfx::sector(c, 10, 0, 90, 0, gfx::kWhite); }, 0},
      {"circle r 3", [c] { gfx::circle(c, 3, gfx::kWhite); }, 30},
      {"circle r 3.01", [c] { gfx::circle(c, 3.01f, gfx::kWhite); }, 42},
      {"circle r 20", [c] { gfx::circle(c, 20, gfx::kWhite); }, 60},
      {"circle r 45", [c] { gfx::circle(c, 45, gfx::kWhite); }, 84},
      {"circle r 46", [c] { gfx::circle(c, 46, gfx::kWhite); }, 108},
      {"circle r 0", [c] { gfx::circle(c, 0, gfx::kWhite); }, 0},
      {"circleLines", [c] { gfx::circleLines(c, 10, gfx::kWhite); }, 216},
      {"glow", [c] { gfx::glow(c, 10, gfx::kWhite); }, 108},
      {"ring", [c] { gfx::ring(c, 50, 10, gfx::kWhite); }, 192},
      {"ring large", [c] { gfx::ring(c, 81, 10, gfx::kWhite); }, 384},
      {"ring solid", [c] { gfx::ring(c, 10, 30, gfx::kWhite); }, 96},
      {"ringArc 40 degrees", [c] { gfx::ringArc(c, 10, 20, 0, 40, gfx::kWhite); }, 48},
      {"ringArc 100 degrees", [c] { gfx::ringArc(c, 20, 10, 0, 100, gfx::kWhite); }, 72},
      {"ringArc backwards", [c] { gfx::ringArc(c, 10, 20, 100, 0, gfx::kWhite); }, 72},
      {"ringArc sector", [c] { gfx::ringArc(c, 0, 20, 0, 40, gfx::kWhite); }, 24},
      {"ringArc no angle", [c] { gfx::ringArc(c, 10, 20, 30, 30, gfx::kWhite); }, 0},
      {"poly 2 sides", [c] { gfx::poly(c, 2, 10, 0, gfx::kWhite); }, 9},
      {"poly 6 sides", [c] { gfx::poly(c, 6, 10, 0, gfx::kWhite); }, 18},
      {"polyLines", [c] { gfx::polyLines(c, 5, 10, 0, 2, gfx::kWhite); }, 30},
      {"box", [c] { gfx::box(c, 4, 2, 1, gfx::kWhite); }, 6},
      {"tri", [c] { gfx::tri(c, c, c, gfx::kWhite); }, 3},
      {"quad", [c] { gfx::quad(c, c, c, c, gfx::kWhite); }, 6},
      {"line", [] { gfx::line({0, 0}, {1, 1}, 2, gfx::kWhite); }, 6},
      {"line no length", [] { gfx::line({1, 1}, {1, 1}, 2, gfx::kWhite); }, 0},
      {"line no width", [] { gfx::line({0, 0}, {1, 1}, 0, gfx::kWhite); }, 0},
      {"text", [] { gfx::text("Hi there", 0, 0, 10, gfx::kWhite); }, 42},
      {"text spaces", [] { gfx::text(" \t\n", 0, 0, 10, gfx::kWhite); }, 0},
      {"textShadow", [] { gfx::textShadow("ok", 0, 0, 10, gfx::kWhite); }, 24},
  };
  for (const Case& k : cases) EXPECT_EQ(count(k.draw), k.vertices) << k.what;
}

// Untextured shapes all point at the middle of the atlas's white rows. 0x80402010 unpacks to red
// 0x10, green 0x20, blue 0x40 and alpha 0x80.
TEST_F(Draw, UntexturedPrimitivesSampleTheWhiteRows) {
  gfx::rect(0, 0, 1, 1, 0x80402010);
  gfx::circle({5, 5}, 5, gfx::kWhite);
  for (std::size_t i = 0; i < screen().count; ++i) {
    EXPECT_EQ(vertex(i).u, 0.5f);
    EXPECT_EQ(vertex(i).v, kWhiteV);
  }
  EXPECT_EQ(vertex(0).r, 0x10);
  EXPECT_EQ(vertex(0).g, 0x20);
  EXPECT_EQ(vertex(0).b, 0x40);
  EXPECT_EQ(vertex(0).a, 0x80);
}

TEST_F(Draw, RectanglesAndOutlines) {
  // Vertices run top left, top right, bottom right, then top left, bottom right, bottom left. The
  // top colour's red byte is 255 and the bottom's is 0.
  gfx::gradientV(10, 20, 30, 40, 0xff0000ff, 0xffff0000);
  const Vec2 corners[6] = {{10, 20}, {40, 20}, {40, 60}, {10, 20}, {40, 60}, {10, 60}};
  const bool top[6] = {true, true, false, true, false, false};
  for (int i = 0; i < 6; ++i) {
    expectNear(pos(i), corners[i]);
    EXPECT_EQ(vertex(i).r, top[i] ? 255 : 0) << i;
  }

  // Thickness 10 on a 6 x 40 rectangle is 3: the sides fill the width.
  gpu::beginFrame();
  gfx::rectLines(gfx::RectF{100, 100, 6, 40}, 10, gfx::kWhite);
  // The top and bottom bands span the full width. The side bands fill the 34 units between them,
  // at x 100 and x 103.
  const gfx::RectF parts[4] = {{100, 100, 6, 3}, {100, 137, 6, 3}, {100, 103, 3, 34}, {103, 103, 3, 34}};
  for (int k = 0; k < 4; ++k) {
    expectNear(pos(6 * k), {parts[k].x, parts[k].y});
    expectNear(pos(6 * k + 2), {parts[k].x + parts[k].w, parts[k].y + parts[k].h});
  }

  // One screen point under a zoomed camera is a fraction of a world unit.
  gpu::beginFrame();
  // With no thickness given, the outline is one screen point thick. At zoom 4 that is 0.25 world
  // units, so the top band's far corner (10, 0.25) lands on screen at (40, 1).
  gfx::beginCamera({{0, 0}, {0, 0}, 4});
  gfx::rectLines(0, 0, 10, 10, gfx::kWhite);
  expectNear(pos(2), {40, 1});
}

TEST_F(Draw, RoundRectFansFromTheCentreOverFourArcs) {
  // Radius is roundness times half the shorter side: 1 * 20 / 2 = 10. With a height of exactly two
  // radii, the right and left sides have no straight part, so their rim points repeat and give
  // degenerate triangles.
  gfx::roundRect({0, 0, 40, 20}, 1, 2, gfx::kWhite);  // radius 10, 3 points per corner
  ASSERT_EQ(screen().count, 36u);
  const Vec2 rim[12] = {{0, 10}, {10 - 7.0711f, 10 - 7.0711f}, {10, 0},  {30, 0}, {37.0711f, 2.9289f},
                        {40, 10}, {40, 10},  {37.0711f, 17.0711f}, {30, 20}, {10, 20}, {2.9289f, 17.0711f},
                        {0, 10}};
  for (int k = 0; k < 12; ++k) {
    expectNear(pos(3 * k), {20, 10});
    expectNear(pos(3 * k + 1), rim[k]);
    expectNear(pos(3 * k + 2), rim[(k + 1) % 12]);
  }
}

TEST_F(Draw, AnglesAreDegreesForSectorsAndRadiansForPolygons) {
  // With one segment, the vertices are centre, rim at the start angle, then rim at the end angle.
  gfx::sector({0, 0}, 10, 0, 90, 1, gfx::kWhite);  // angles grow towards +y
  expectNear(pos(1), {10, 0});
  expectNear(pos(2), {0, 10});
  gfx::sector({0, 0}, 10, 90, 0, 1, gfx::kWhite);  // and may run backwards
  expectNear(pos(4), {0, 10});
  expectNear(pos(5), {10, 0});

  // Two 3-vertex sectors come first, so this square starts at vertex 6. Its first rim point is at
  // angle pi/2, and the next one lies a quarter turn further.
  gfx::poly({0, 0}, 4, 10, zor::kPi / 2, gfx::kWhite);
  expectNear(pos(7), {0, 10});
  expectNear(pos(8), {-10, 0});

  // The square adds 12 vertices, so the box starts at vertex 18. A 4 by 2 box turned a quarter
  // turn has corners at x = ±1 and y = ±2.
  gfx::box({0, 0}, 4, 2, zor::kPi / 2, gfx::kWhite);  // width along +y now
  expectNear(pos(18), {1, -2});
  expectNear(pos(19), {1, 2});
  expectNear(pos(20), {-1, 2});
  expectNear(pos(23), {-1, -2});
}

TEST_F(Draw, RingsBandsAndGlows) {
  // Wider than twice the radius: a full disc of radius + width / 2.
  gfx::ring({0, 0}, 10, 30, gfx::kWhite);
  for (std::size_t i = 0; i < screen().count; i += 3) {
    expectNear(pos(i), {0, 0});
    EXPECT_NEAR(length(pos(i + 1)), 25, 1e-3f);
  }

  // An outline thicker than its radius is a band from the centre.
  gpu::beginFrame();
  // The band starts at the centre and reaches the 10-unit rim.
  gfx::polyLines({0, 0}, 3, 10, 0, 50, gfx::kWhite);
  expectNear(pos(0), {0, 0});
  expectNear(pos(1), {10, 0});

  gpu::beginFrame();
  // The radii may be given outer first. Quads run from the inner radius 10 at angle 0 to the inner
  // point at 90 degrees, which is (0, 10).
  gfx::ringArc({0, 0}, 20, 10, 0, 90, gfx::kWhite);  // 11 quads between 10 and 20
  ASSERT_EQ(screen().count, 66u);
  expectNear(pos(0), {10, 0});
  expectNear(pos(1), {20, 0});
  expectNear(pos(65), {0, 10});

  gpu::beginFrame();
  // 0xc0204080 has blue 0x20. The centre vertex keeps alpha 0xc0, while the rim keeps the colour
  // with alpha 0.
  gfx::glow({0, 0}, 10, 0xc0204080);
  EXPECT_EQ(vertex(0).a, 0xc0);
  EXPECT_EQ(vertex(1).a, 0);
  EXPECT_EQ(vertex(1).b, 0x20);
}

TEST_F(Draw, LinesHaveSquareUnextendedEnds) {
  // Half of the width of 4 goes each side of the segment, and the ends stop at the endpoints.
  gfx::line({0, 0}, {10, 0}, 4, gfx::kWhite);
  const Vec2 want[6] = {{0, -2}, {0, 2}, {10, 2}, {0, -2}, {10, 2}, {10, -2}};
  for (int i = 0; i < 6; ++i) expectNear(pos(i), want[i]);
}

// The atlas cell a text quad samples, as the code of its glyph.
int codeOfQuad(std::size_t first) {
  // Turns the quad's first texture coordinate back into atlas texels and finds the glyph whose
  // cell starts there. Returns -1 if no code from 32 to 255 matches.
  const gpu::Vertex& v = gpu::screenPass().vertices[first];
  int gx = static_cast<int>(std::lround(v.u * 128)), gy = static_cast<int>(std::lround(v.v * 132));
  for (int code = 32; code <= 255; ++code) {
    const unsigned char* g = font::glyph(code);
    if (g[0] == gx && g[1] == gy) return code;
  }
  return -1;
}

// Opens a new frame so only this string's quads are read, 6 vertices per glyph.
std::vector<int> drawnCodes(const std::string& s) {
  gpu::beginFrame();
  gfx::text(s, 0, 0, 10, gfx::kWhite);
  std::vector<int> codes;
  for (std::size_t i = 0; i < gpu::screenPass().count; i += 6) codes.push_back(codeOfQuad(i));
  return codes;
}

TEST_F(Draw, TextPlacesGlyphCellsFromARoundedPen) {
  // The pen (10.4, 20.6) rounds to (10, 21). At size 20 a 6 by 10 glyph cell is drawn twice as
  // large. A line feed returns to x = 10 and moves down size + 2 = 22, to y = 43.
  gfx::text("A\nB", 10.4f, 20.6f, 20, 0xff00ff00);
  ASSERT_EQ(screen().count, 12u);
  const unsigned char* a = font::glyph('A');
  expectNear(pos(0), {10, 21});
  expectNear(pos(2), {10 + 6 * 2, 21 + 20});
  EXPECT_FLOAT_EQ(vertex(0).u, a[0] / 128.0f);
  EXPECT_FLOAT_EQ(vertex(0).v, a[1] / 132.0f);
  EXPECT_FLOAT_EQ(vertex(2).u, (a[0] + 6) / 128.0f);
  EXPECT_FLOAT_EQ(vertex(2).v, (a[1] + 10) / 132.0f);
  EXPECT_EQ(vertex(0).g, 255);
  expectNear(pos(6), {10, 43});  // the next line: size + 2 lower

  // The pen is not rounded again: a tab advances like '?' and draws nothing.
  gpu::beginFrame();
  // Only the start x of 0.5 is rounded, to 1. At size 15 both the 'A' advance and the tab advance
  // are 7 * 1.5 = 10.5, so B lands at 22, not at a rounded value.
  gfx::text("A\tB", 0.5f, 0, 15, gfx::kWhite);
  ASSERT_EQ(screen().count, 12u);
  expectNear(pos(6), {1 + (7 + 7) * 1.5f, 0});
  gpu::beginFrame();
  gfx::text("A B", 0, 0, 10, gfx::kWhite);
  expectNear(pos(6), {7 + 4, 0});
}

TEST_F(Draw, TextWidths) {
  struct Case {
    const char* s;
    float size;
    float width;
  };
  // A width is the sum of advances less one trailing unit of spacing: "A" is 7 - 1 = 6, and "AB"
  // at size 10 is 13, doubled to 26 at size 20. With several lines, the widest one counts.
  const Case cases[] = {
      {"A", 10, 6},       {"AB", 20, 26}, {"", 10, 0},   {" ", 10, 3},
      {"\t", 10, 6},      {"A\nAB", 10, 13}, {"\n", 10, 0}, {"il", 10, 4},
      {"\xc3\xa9", 10, 5},  // one glyph, e with acute
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(gfx::textWidth(c.s, c.size), c.width) << c.s;

  // x = round(100 - 6.5) = round(93.5) = 94.
  gfx::textCentered("AB", 100, 0, 10, gfx::kWhite);
  expectNear(pos(0), {std::round(100 - 13 / 2.0f), 0});
}

TEST_F(Draw, Utf8DecodingFallsBackToTheLeadByte) {
  struct Case {
    std::string bytes;
    std::vector<int> codes;  // glyph cells drawn, '?' for codes past 255
  };
  // A lead byte without valid continuation bytes is drawn as its own Latin-1 code, and decoding
  // resumes at the next byte. Any code above 255 draws the '?' cell.
  const Case cases[] = {
      {"\xc3\xa9", {0xE9}},
      {"\xc3\x28", {0xC3, '('}},
      {"\xe2\x82\x41", {0xE2, 'A'}},
      {"\xe2\x82\xac", {'?'}},  // the euro sign is past Latin-1
      {"\xf0\x9f\x98\x80!", {'?', '!'}},
      {"\xc3", {0xC3}},  // cut short at the end
      {"\xe2\x82", {0xE2, 0x82}},
      {"\x80z", {0x80, 'z'}},  // a stray continuation byte
      {"\xf8\x80\x80\x80", {'?'}},  // taken as a 4-byte lead: code 0
      {"a\rb", {'a', '?', 'b'}},
      {"\xc2\xa0", {0xA0}},
  };
  for (const Case& c : cases) EXPECT_EQ(drawnCodes(c.bytes), c.codes) << c.bytes;
}

TEST_F(Draw, ShadowsAreOffsetAndDarker) {
  struct Case {
    float size;
    gfx::Color colour;
    float offset;
    int shadowAlpha;
  };
  // The offset grows with size: 1, 2, then 3. The shadow is black at three quarters of the text's
  // alpha: 255 gives 191 and 0x64 (100) gives 75. Its quad is drawn first, at vertices 0 to 5.
  const Case cases[] = {{6, 0xffffffff, 1, 191}, {24, 0xffffffff, 2, 191}, {36, 0x64ffffff, 3, 75}};
  for (const Case& c : cases) {
    gpu::beginFrame();
    gfx::textShadow("I", 10, 10, c.size, c.colour);
    ASSERT_EQ(screen().count, 12u);
    expectNear(pos(0), {10 + c.offset, 10 + c.offset});
    EXPECT_EQ(vertex(0).r, 0);
    EXPECT_EQ(vertex(0).a, c.shadowAlpha);
    expectNear(pos(6), {10, 10});
    EXPECT_EQ(vertex(6).a, c.colour >> 24);
  }
  gpu::beginFrame();
  // At size 24 the width is 13 * 2.4 = 31.2. The text starts at round(100 - 15.6) = 84 and the
  // shadow at round(86.4) = 86, 2 lower.
  gfx::textCenteredShadow("AB", 100, 0, 24, gfx::kWhite);  // width 31.2
  expectNear(pos(0), {std::round(100 - 15.6f + 2), 2});
  expectNear(pos(12), {std::round(100 - 15.6f), 0});
}

// The log is off unless asked for, keeps every call of the frame (spaces and
// all, centred and shadowed texts through their own calls), and empties at
// the next frame.
TEST_F(Draw, TextLogKeepsTheFramesTextsOnlyWhenAskedFor) {
  gfx::text("off", 1, 2, 10, gfx::kWhite);
  EXPECT_TRUE(gpu::textLog().empty());
  gpu::logTexts(true);
  // Each entry keeps the unrounded x, the size and the colour as passed in.
  gfx::text("a b", 1.5f, 2, 12, 0xff00ff00);
  gfx::textShadow("S", 5, 6, 12, 0x80ffffff);
  const std::vector<gpu::TextRun>& log = gpu::textLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].text, "a b");
  EXPECT_FLOAT_EQ(log[0].x, 1.5f);
  EXPECT_FLOAT_EQ(log[0].size, 12);
  EXPECT_EQ(log[0].color, 0xff00ff00u);
  // The shadow's alpha is 0x80 * 0.75 = 0x60, and its entry comes before the text's own.
  EXPECT_EQ(log[1].color >> 24, 0x60u);  // the shadow first
  EXPECT_EQ(log[2].color, 0x80ffffffu);
  gfx::beginFrame();
  EXPECT_TRUE(gpu::textLog().empty());
  // Calling record again turns the log off, so later texts are not kept.
  gpu::record(1280, 720, 1.0f);
  gfx::beginFrame();
  gfx::text("again", 0, 0, 10, gfx::kWhite);
  EXPECT_TRUE(gpu::textLog().empty());
}

TEST_F(Draw, TargetsAndBlendModesSplitTheRuns) {
  gfx::Target t = gfx::createTarget(64, 32);
  ASSERT_EQ(t.id, 0);
  EXPECT_EQ(t.w, 64);
  gfx::beginTarget(t);
  // The red byte 0x10 becomes 0x10 / 255 and the alpha byte 0x80 becomes 0x80 / 255.
  gfx::clear(0x80402010);
  gfx::rect(0, 0, 1, 1, gfx::kWhite);
  gfx::endTarget();
  const gpu::Pass* tp = gpu::targetPass(t.id);
  ASSERT_NE(tp, nullptr);
  EXPECT_EQ(tp->count, 6u);
  EXPECT_FLOAT_EQ(tp->clear[0], 0x10 / 255.0f);
  EXPECT_FLOAT_EQ(tp->clear[3], 0x80 / 255.0f);

  // Three runs: an alpha-blended atlas rect, the target drawn with Multiply from its own texture,
  // then the unknown blend drawn as alpha from the atlas.
  gfx::rect(0, 0, 1, 1, gfx::kWhite);
  gfx::beginBlend(gfx::Blend::Multiply);
  gfx::pushTransform({10, 20}, 2);
  gfx::drawTarget(t);
  gfx::popTransform();
  gfx::endBlend();
  gfx::beginBlend(gfx::Blend(7));  // anything else is alpha
  gfx::rect(0, 0, 1, 1, gfx::kWhite);
  gfx::endBlend();

  const gpu::Pass& p = screen();
  ASSERT_EQ(p.draws.size(), 3u);
  EXPECT_EQ(p.draws[1].blend, 2);
  EXPECT_EQ(p.draws[1].texture, t.id);
  EXPECT_EQ(p.draws[2].blend, 0);
  EXPECT_EQ(p.draws[2].texture, gpu::kAtlas);
  // The target's 64 by 32 quad, pushed to (10, 20) and doubled, spans from (10, 20) to (138, 84).
  // Its bottom corners have v = 1.
  expectNear(pos(6), {10, 20});
  expectNear(pos(8), {10 + 128, 20 + 64});
  EXPECT_EQ(vertex(8).u, 1.0f);
  EXPECT_EQ(vertex(8).v, 1.0f);
  EXPECT_EQ(vertex(11).u, 0.0f);
  EXPECT_EQ(vertex(11).v, 1.0f);

  // destroyTarget resets the handle it is given, not just the slot.
  gfx::destroyTarget(t);
  EXPECT_EQ(t.id, -1);
  EXPECT_EQ(t.w, 0);
  std::size_t before = p.count;
  // Drawing an empty handle adds nothing, and beginTarget leaves drawing on the screen, so only
  // the rect's 6 vertices are added.
  gfx::drawTarget(t);
  gfx::beginTarget(t);  // no target: drawing stays on the screen
  gfx::rect(0, 0, 1, 1, gfx::kWhite);
  EXPECT_EQ(p.count, before + 6);
  gfx::destroyTarget(t);
}

TEST(DrawWithoutDevice, TargetsCannotBeMade) {
  // With no device, createTarget returns an empty handle.
  gpu::shutdown();
  gfx::Target t = gfx::createTarget(10, 10);
  EXPECT_EQ(t.id, -1);
  EXPECT_EQ(t.w, 0);
  EXPECT_EQ(t.h, 0);
  EXPECT_STREQ(gfx::backend(), "none");
}

// Every primitive once, as the renderer's goldens will see them: a change of
// vertex order, angle steps or rounding shows up here.
TEST_F(Draw, RecordedSamplerHasAStableHash) {
  // Primitives inside the camera are drawn in world units; the two texts after endCamera use
  // screen coordinates.
  gfx::beginCamera({{640, 360}, {0, 0}, 1.5f});
  gfx::rect(-100, -80, 40, 30, 0xff3050a0);
  gfx::gradientV(-50, -80, 40, 30, 0xffffffff, 0x00000000);
  gfx::rectLines(gfx::RectF{0, -80, 40, 30}, 3, 0xff00ff00);
  gfx::roundRect({50, -80, 60, 30}, 0.6f, 5, 0xffa0a0a0);
  gfx::ellipse(-80, 0, 20, 10, 0xff0080ff);
  gfx::ellipseLines(-30, 0, 20, 10, 0xffffffff);
  gfx::sector({20, 0}, 20, -30, 210, 12, 0xff8040c0);
  gfx::circle({70, 0}, 17, 0xff40c080);
  gfx::circleLines({110, 0}, 15, 0xffc08040);
  gfx::glow({-80, 60}, 25, 0xff40ffff);
  gfx::ring({-20, 60}, 20, 6, 0xffff8000);
  gfx::ringArc({30, 60}, 10, 22, 200, 20, 0xff0000ff);
  gfx::poly({80, 60}, 5, 18, 0.3f, 0xff00ffff);
  gfx::polyLines({120, 60}, 6, 18, 0.1f, 3, 0xffff00ff);
  gfx::box({-80, 110}, 30, 10, 0.5f, 0xffffff00);
  gfx::tri({-40, 100}, 0xff0000ff, {-10, 100}, 0xff00ff00, {-25, 125}, 0xffff0000);
  gfx::quad({0, 100}, {30, 105}, {25, 125}, {5, 120}, 0xff808080);
  gfx::line({40, 100}, {90, 125}, 3, 0xffffffff);
  gfx::endCamera();
  gfx::textShadow("Sampler \xc3\x84\xc3\xb8 0123 {|}", 20.3f, 30.7f, 20, 0xffe0e0ff);
  gfx::textCentered("line two\nand three", 640, 600, 10, gfx::kWhite);

  const gpu::Pass& p = screen();
  // A 64-bit FNV-1a hash over the raw bytes of every vertex, so any change in position, texture
  // coordinate or colour changes it. The vertex count is checked separately.
  std::uint64_t h = 0xcbf29ce484222325ULL;
  const auto* bytes = reinterpret_cast<const unsigned char*>(p.vertices);
  for (std::size_t i = 0; i < p.count * sizeof(gpu::Vertex); ++i) h = (h ^ bytes[i]) * 0x100000001b3ULL;
  EXPECT_EQ(p.count, 1530u);
  EXPECT_EQ(h, 0xfcbf193e0e349cbbull) << std::hex << h;
}

}  // namespace
}  // namespace zor::test
