// Shared by the gfx sources only: the current transform and the writing of
// vertices through it.
#pragma once

#include "platform/gfx.h"
#include "platform/gpu.h"

namespace gfx::detail {

// A point p in drawing units lands at p * scale + (x, y) in window points.
struct Transform {
  float scale = 1;
  float x = 0;
  float y = 0;
};

extern Transform current;

// Untextured primitives sample the atlas's opaque white rows.
inline constexpr float kWhiteU = 0.5f;
inline constexpr float kWhiteV = 130.0f / 132.0f;

inline void put(gpu::Vertex* v, float x, float y, float u, float tv, Color c) {
  v->x = x * current.scale + current.x;
  v->y = y * current.scale + current.y;
  v->u = u;
  v->v = tv;
  v->r = static_cast<std::uint8_t>(c);
  v->g = static_cast<std::uint8_t>(c >> 8);
  v->b = static_cast<std::uint8_t>(c >> 16);
  v->a = static_cast<std::uint8_t>(c >> 24);
}

inline void put(gpu::Vertex* v, zor::Vec2 p, Color c) { put(v, p.x, p.y, kWhiteU, kWhiteV, c); }

// An untextured vertex, for shapes that repeat a point in several triangles.
inline gpu::Vertex vertex(zor::Vec2 p, Color c) {
  gpu::Vertex v;
  put(&v, p, c);
  return v;
}

}  // namespace gfx::detail
