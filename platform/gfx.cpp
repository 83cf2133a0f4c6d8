// Frame bracket, transform stack, blend modes, off-screen targets, colour
// arithmetic, palettes and the decoration hash.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/font.h"
#include "platform/gfx_internal.h"

namespace gfx {

namespace detail {
// The transform that put applies to every vertex in all gfx sources. It is reset to identity by
// beginFrame and endCamera.
Transform current;
}  // namespace detail

namespace {

constexpr int kSaved = 8;

struct State {
  detail::Transform saved[kSaved];
  int depth = 0;  // pushes not yet popped; may exceed kSaved
};

// All transform-stack state lives at file scope; drawing happens on the main thread only.
State st;

// Byte i of the colour: 0 red, 1 green, 2 blue, 3 alpha. The cast drops the higher bytes.
std::uint8_t channel(Color c, int i) { return static_cast<std::uint8_t>(c >> (8 * i)); }

// Channels are shifted without a mask, so callers must keep each one in 0..255.
Color fromChannels(const int ch[4]) {
  return static_cast<Color>(ch[0]) | static_cast<Color>(ch[1]) << 8 | static_cast<Color>(ch[2]) << 16 |
         static_cast<Color>(ch[3]) << 24;
}

}  // namespace

bool init(SDL_Window* window) {
  // The zeroed buffer is filled by rasterize and uploaded once as the atlas.
  std::vector<unsigned char> pixels(font::kAtlasW * font::kAtlasH * 4, 0);
  font::rasterize(pixels.data());
  return gpu::init(window, pixels.data(), font::kAtlasW, font::kAtlasH);
}

void shutdown() { gpu::shutdown(); }

const char* backend() { return gpu::driverName(); }

void beginFrame() {
  gpu::beginFrame();
  // Resetting the transform and depth here means pushes left unpopped in one frame cannot shift
  // the next frame.
  detail::current = {};
  st.depth = 0;
}

bool endFrame(const char* screenshotPath) { return gpu::endFrame(screenshotPath); }

void clear(Color c) { gpu::clear(channel(c, 0), channel(c, 1), channel(c, 2), channel(c, 3)); }

void beginBlend(Blend b) {
  switch (b) {
    case Blend::Additive: gpu::setBlend(gpu::Blend::Additive); break;
    case Blend::Multiply: gpu::setBlend(gpu::Blend::Multiply); break;
    // Alpha and any value outside the enum select ordinary alpha blending.
    default: gpu::setBlend(gpu::Blend::Alpha); break;
  }
}

// Blends do not nest; ending one always returns to alpha.
void endBlend() { gpu::setBlend(gpu::Blend::Alpha); }

void beginCamera(const Camera& cam) {
  // For example, anchor (400,300), focus (10,20) and zoom 2 give scale 2, x 380, y 260, so the
  // focus lands at (10*2+380, 20*2+260) = (400,300).
  detail::current = {cam.zoom, cam.anchor.x - cam.focus.x * cam.zoom, cam.anchor.y - cam.focus.y * cam.zoom};
}

// This drops any pushed transforms too, but leaves the saved depth alone.
void endCamera() { detail::current = {}; }

void pushTransform(zor::Vec2 offset, float factor) {
  detail::Transform& t = detail::current;
  if (st.depth < kSaved) st.saved[st.depth] = t;
  ++st.depth;
  // The offset is in the current units and the factors multiply. For example, pushing offset (5,0)
  // with factor 3 onto scale 2, x 380 gives scale 6, x 390.
  t = {t.scale * factor, t.x + offset.x * t.scale, t.y + offset.y * t.scale};
}

void popTransform() {
  if (st.depth < 1) return;
  // With eight or fewer levels, old - 1 is the slot that the matching push filled.
  int old = st.depth--;
  // Levels past the eighth were never saved: they only count down.
  if (old <= kSaved) detail::current = st.saved[old - 1];
}

Target createTarget(int w, int h) {
  int id = gpu::createTarget(w, h);
  // A negative id from the back end means creation failed, so the result is the none target with
  // size 0.
  return id < 0 ? Target{} : Target{id, w, h};
}

void destroyTarget(Target& t) {
  // Resetting to none makes a second destroy do nothing.
  if (t.id >= 0) gpu::destroyTarget(t.id);
  t = Target{};
}

void beginTarget(const Target& t) { gpu::setTarget(t.id); }

void endTarget() { gpu::setTarget(-1); }

void drawTarget(const Target& t) {
  if (t.id < 0) return;
  gpu::setTexture(t.id);
  const float w = static_cast<float>(t.w), h = static_cast<float>(t.h);
  // Two triangles, (0,0)(w,0)(w,h) and (0,0)(w,h)(0,h), span the whole texture from uv 0 to 1.
  // They are drawn at the transform's origin with a white vertex colour.
  const float xs[6] = {0, w, w, 0, w, 0}, ys[6] = {0, 0, h, 0, h, h};
  const float us[6] = {0, 1, 1, 0, 1, 0}, vs[6] = {0, 0, 1, 0, 1, 1};
  gpu::Vertex* v = gpu::add(6);
  for (int i = 0; i < 6; ++i) detail::put(v + i, xs[i], ys[i], us[i], vs[i], kWhite);
  // Switching back to the atlas lets the primitives that follow sample their white rows again.
  gpu::setTexture(gpu::kAtlas);
}

Color mix(Color a, Color b, float t) {
  // t is clamped and each channel rounded. Halfway between 0 and 255 is 127.5, which becomes 128.
  t = std::clamp(t, 0.0f, 1.0f);
  int ch[4];
  for (int i = 0; i < 4; ++i) {
    float ca = channel(a, i), cb = channel(b, i);
    ch[i] = static_cast<int>(std::round(ca + (cb - ca) * t));
  }
  return fromChannels(ch);
}

Color alpha(Color c, float f) {
  // Only alpha changes. For example, f 0.5 on alpha 255 gives 128.
  int a = static_cast<int>(std::round(std::clamp(f, 0.0f, 1.0f) * channel(c, 3)));
  return (c & 0x00ffffffu) | static_cast<Color>(a) << 24;
}

Color scale(Color c, float f) {
  int ch[4];
  // Colour channels are truncated and capped at 255, so f 2 on 200 gives 255. Alpha is kept as it
  // is.
  for (int i = 0; i < 3; ++i) ch[i] = static_cast<int>(std::clamp(f * channel(c, i), 0.0f, 255.0f));
  ch[3] = channel(c, 3);
  return fromChannels(ch);
}

Color playerColor(int slot) {
  static constexpr Color kPalette[8] = {0xffffe34d, 0xff4da1ff, 0xff57ff9c, 0xffb56fff,
                                        0xff4de1ff, 0xffff8cb4, 0xfffff1e8, 0xffc9ff57};
  // Masking with 7 maps any int, negatives included, into the eight entries.
  return kPalette[slot & 7];
}

Color enemyColor(int kind, int variant) {
  static constexpr Color kDrones[7] = {0xff4d5aff, 0xff3d9aff, 0xff3dd2ff, 0xffff6cb5,
                                       0xff9aff4d, 0xffc4987c, 0xff7a3dff};
  static constexpr Color kBoss[4] = {0xff4b43e0, 0xff3dcca9, 0xffd9c93d, 0xffff9cc5};
  // The unsigned cast turns a negative kind into a large number, so any kind outside 0..6 takes a
  // boss colour chosen by variant & 3.
  return static_cast<unsigned>(kind) < 7 ? kDrones[kind] : kBoss[variant & 3];
}

Color buffColor(int id) {
  static constexpr Color kBuffs[6] = {0xff4d4dff, 0xff4de1ff, 0xffff9d5c, 0xffffffff, 0xff8aff57, 0xffe0ff57};
  // The double modulo keeps negative ids in range: id -1 gives (-1 + 6) % 6 = 5.
  return kBuffs[(id % 6 + 6) % 6];
}

Color roleColor(int role) {
  static constexpr Color kRoles[3] = {0xff3d8aff, 0xffff8b4d, 0xff84dc3d};  // DPS, TANK, HEALER
  return kRoles[(role % 3 + 3) % 3];
}

unsigned hash2(int x, int y, unsigned seed) {
  // Unsigned 32-bit arithmetic wraps instead of overflowing, so the same cell and seed always give
  // the same hash.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x165667B1u + static_cast<std::uint32_t>(y) * 0x27D4EB2Fu +
                    seed * 0x85EBCA77u;
  h ^= h >> 13;
  h *= 0x4BF19F61u;
  h ^= h >> 16;
  return h;
}

float patchNoise(float x, float y, float size, unsigned salt) {
  float gx = x / size, gy = y / size;
  // floor, not truncation, so negative coordinates fall into the cell below rather than toward
  // zero.
  float fx0 = std::floor(gx), fy0 = std::floor(gy);
  int ix = static_cast<int>(fx0), iy = static_cast<int>(fy0);
  float fx = gx - fx0, fy = gy - fy0;
  // Smoothstep weights 3f² − 2f³ make the blend flat at cell edges. For example, fx 0.5 gives sx
  // 0.5.
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  // The low 16 bits of each corner's hash map to 0..1.
  auto corner = [salt](int i, int j) { return static_cast<float>(hash2(i, j, salt) & 0xffff) / 65535.0f; };
  float a = corner(ix, iy), b = corner(ix + 1, iy), c = corner(ix, iy + 1), d = corner(ix + 1, iy + 1);
  // This is a bilinear blend of the four corners. For example, x 15 with size 10 gives gx 1.5, so
  // the result lies halfway between columns 1 and 2.
  return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

}  // namespace gfx
