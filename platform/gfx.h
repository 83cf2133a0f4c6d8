// The client's immediate-mode 2D drawing API. Each frame is drawn anew
// between beginFrame and endFrame; primitives append triangles through the
// current transform to the back end's batches. Without a camera the units
// are window points, under a camera world units. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/vec2.h"

struct SDL_Window;  // opaque here; only the platform layer looks inside

namespace gfx {

// Bytes from the lowest: red, green, blue, alpha (a number reads 0xAABBGGRR).
using Color = std::uint32_t;
inline constexpr Color kWhite = 0xffffffff;

struct RectF {
  float x, y, w, h;
};

// World point p is drawn at anchor + (p - focus) * zoom.
struct Camera {
  zor::Vec2 anchor;
  zor::Vec2 focus;
  float zoom;
};

// An off-screen picture; id -1 is none. Size in window points.
struct Target {
  int id = -1;
  int w = 0;
  int h = 0;
};

enum class Blend : int { Alpha = 0, Additive = 1, Multiply = 2 };

// Frame and set-up.
bool init(SDL_Window* window);
void shutdown();
const char* backend();
void beginFrame();
bool endFrame(const char* screenshotPath);
void clear(Color c);

void beginBlend(Blend b);
void endBlend();

// Camera and transform stack (eight levels are saved; deeper pushes count).
void beginCamera(const Camera& cam);
void endCamera();
void pushTransform(zor::Vec2 offset, float factor);
void popTransform();

// Off-screen targets.
Target createTarget(int w, int h);
void destroyTarget(Target& t);
void beginTarget(const Target& t);
void endTarget();
void drawTarget(const Target& t);

// Colour arithmetic: the only ways to derive a shade.
Color mix(Color a, Color b, float t);
Color alpha(Color c, float f);
Color scale(Color c, float f);

Color playerColor(int slot);
Color enemyColor(int kind, int variant);
Color buffColor(int id);
Color roleColor(int role);

// Deterministic decoration: an integer hash of a cell, and smooth value noise
// in 0..1 over square cells of the given size built on it.
unsigned hash2(int x, int y, unsigned seed);
float patchNoise(float x, float y, float size, unsigned salt);

// Rectangles: (x, y) is the top-left corner.
void rect(RectF r, Color c);
void rect(float x, float y, float w, float h, Color c);
void gradientV(float x, float y, float w, float h, Color top, Color bottom);
void gradientH(float x, float y, float w, float h, Color left, Color right);
void rectLines(RectF r, float thickness, Color c);  // inside the rectangle
void rectLines(float x, float y, float w, float h, Color c);  // one screen point
void roundRect(RectF r, float roundness, int segments, Color c);

// Curves. sector and ringArc take degrees; poly, polyLines and box radians.
void ellipse(float cx, float cy, float rx, float ry, Color c);
void ellipseLines(float cx, float cy, float rx, float ry, Color c);
void sector(zor::Vec2 c, float r, float startDeg, float endDeg, int segments, Color col);
void circle(zor::Vec2 c, float r, Color col);
void circleLines(zor::Vec2 c, float r, Color col);
void glow(zor::Vec2 c, float r, Color col);
void ring(zor::Vec2 c, float radius, float width, Color col);
void ringArc(zor::Vec2 c, float r0, float r1, float startDeg, float endDeg, Color col);

// Polygons and lines.
void poly(zor::Vec2 c, int sides, float radius, float rotation, Color col);
void polyLines(zor::Vec2 c, int sides, float radius, float rotation, float thickness, Color col);
void box(zor::Vec2 c, float w, float h, float angle, Color col);
void tri(zor::Vec2 a, zor::Vec2 b, zor::Vec2 c, Color col);
void tri(zor::Vec2 a, Color ca, zor::Vec2 b, Color cb, zor::Vec2 c, Color cc);
void quad(zor::Vec2 a, zor::Vec2 b, zor::Vec2 c, zor::Vec2 d, Color col);
void line(zor::Vec2 a, zor::Vec2 b, float width, Color col);

// Text in the built-in font, UTF-8, anchored at its top-left corner; size is
// the glyph cell height.
void text(const std::string& s, float x, float y, float size, Color c);
float textWidth(const std::string& s, float size);
void textCentered(const std::string& s, float cx, float y, float size, Color c);
void textShadow(const std::string& s, float x, float y, float size, Color c);
void textCenteredShadow(const std::string& s, float cx, float y, float size, Color c);

}  // namespace gfx
