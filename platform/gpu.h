// The GPU back end under gfx: CPU batches of triangles per pass (the screen
// and each off-screen target), sent to SDL's GPU API once per frame.
//
// Recording and submission are separate: everything up to endFrame only fills
// the CPU batches, which screenPass()/targetPass() expose. Without a device
// the batches still fill (record() adds off-screen targets without textures),
// so drawing code is tested by reading them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;  // opaque here; only the platform layer looks inside

namespace gpu {

// The vertex format of the one shader pair: 20 bytes, no padding.
struct Vertex {
  float x, y;  // window points
  float u, v;  // atlas or target texture coordinates
  std::uint8_t r, g, b, a;
};
static_assert(sizeof(Vertex) == 20);

enum class Blend : std::uint8_t { Alpha = 0, Additive = 1, Multiply = 2 };

// The font atlas as a texture id; any other texture id is a target id.
inline constexpr int kAtlas = -1;

// One run of consecutive vertices drawn with one pipeline and one texture.
struct Draw {
  std::uint8_t blend;
  std::int32_t texture;
  std::uint32_t first;  // within the pass
  std::uint32_t count;
};

// The CPU batch of one render pass. The vertex array only grows.
struct Pass {
  Vertex* vertices = nullptr;
  std::uint32_t count = 0;
  std::uint32_t capacity = 0;
  std::vector<Draw> draws;
  float clear[4] = {0, 0, 0, 1};
  bool touched = false;
  std::uint32_t base = 0;  // first vertex in the frame's GPU buffer
};

bool init(SDL_Window* window, const unsigned char* pixels, int w, int h);
// A back end without a device, for tests: passes and targets work on the CPU
// only, as if the window were w x h points at the given pixel density.
void record(int w, int h, float density);
// The size record() was given, 0 x 0 when not recording.
void recordedSize(int& w, int& h);
// While on, a recording back end refuses new targets, as a device out of
// memory would; off again at record() and shutdown().
void refuseTargets(bool on);
// While on, a recording back end also keeps every text drawn this frame, so
// tests can read what a screen says; off again at record() and shutdown().
struct TextRun {
  std::string text;
  float x, y, size;  // as given to gfx::text, in the caller's units
  std::uint32_t color;
};
void logTexts(bool on);
void noteText(const std::string& text, float x, float y, float size, std::uint32_t color);
const std::vector<TextRun>& textLog();  // this frame's, in drawing order
void shutdown();
const char* driverName();

void beginFrame();
int createTarget(int w, int h);
void destroyTarget(int id);
void setTarget(int id);
void clear(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
void setBlend(Blend b);
void setTexture(int texture);
// Reserves n vertices at the end of the current pass; the pointer stays
// valid until the next add on that pass.
Vertex* add(std::size_t n);
bool endFrame(const char* screenshotPath);

// This frame's batches as recorded so far.
const Pass& screenPass();
const Pass* targetPass(int id);  // null for an unknown or free slot
const Pass& currentPass();
float density();
int sampleCount();  // of the screen: 4 or 1, 0 without a device

// A 24-bit RGB PNG of w x h pixels given as 4 bytes each, in the byte order
// B, G, R, A (bgra) or R, G, B, A. Rows are w * 4 bytes, the top row first.
bool writePng(const char* path, const unsigned char* pixels, int w, int h, bool bgra);

}  // namespace gpu
