// The 2D primitives. Each reserves its whole vertex count at once and writes
// the vertices in place; rim points come from rotating the previous one by
// the step angle rather than a sine and cosine per point.
#include <algorithm>
#include <cmath>

#include "platform/gfx_internal.h"

namespace gfx {
namespace {

using detail::put;
using zor::Vec2;

constexpr float kDegToRad = zor::kPi / 180.0f;
constexpr float kTau = 2 * zor::kPi;
constexpr int kRimSteps = 36;  // ellipses, glows and outlines of circles
// The cap on segments per roundRect corner also sizes its rim buffer.
constexpr int kMaxCorner = 16;

// Unit directions at start, start + step, ... by repeated rotation.
struct Rotor {
  // c and s are the current direction; dc and ds are the cosine and sine of the step.
  float c, s, dc, ds;
  Rotor(float start, float step) : c(std::cos(start)), s(std::sin(start)), dc(std::cos(step)), ds(std::sin(step)) {}
  // Angle addition: after k calls the direction is start + k·step, with no trigonometry per point.
  void next() {
    float nc = c * dc - s * ds;
    s = s * dc + c * ds;
    c = nc;
  }
};

// n triangles (centre, rim k, rim k + 1) over an elliptic rim.
void fan(Vec2 c, float rx, float ry, float start, float step, int n, Color centre, Color rim) {
  // The whole fan is reserved at once; n = 0 reserves nothing and draws nothing.
  gpu::Vertex* v = gpu::add(3 * static_cast<std::size_t>(n));
  Rotor rot(start, step);
  const gpu::Vertex mid = detail::vertex(c, centre);
  // Each triangle reuses the previous rim vertex, so n triangles need only n + 1 rim points.
  // detail::vertex applies the current transform as each one is made.
  gpu::Vertex p = detail::vertex({c.x + rx * rot.c, c.y + ry * rot.s}, rim);
  for (int k = 0; k < n; ++k, v += 3) {
    rot.next();
    gpu::Vertex q = detail::vertex({c.x + rx * rot.c, c.y + ry * rot.s}, rim);
    v[0] = mid;
    v[1] = p;
    v[2] = q;
    p = q;
  }
}

// n quads between two radii from start to end (radians).
void band(Vec2 c, float inner, float outer, float start, float end, int n, Color col) {
  gpu::Vertex* v = gpu::add(6 * static_cast<std::size_t>(n));
  // n must be positive; the angle span is split into n equal steps.
  Rotor rot(start, (end - start) / n);
  gpu::Vertex i0 = detail::vertex({c.x + inner * rot.c, c.y + inner * rot.s}, col);
  gpu::Vertex o0 = detail::vertex({c.x + outer * rot.c, c.y + outer * rot.s}, col);
  for (int k = 0; k < n; ++k, v += 6) {
    rot.next();
    gpu::Vertex i1 = detail::vertex({c.x + inner * rot.c, c.y + inner * rot.s}, col);
    gpu::Vertex o1 = detail::vertex({c.x + outer * rot.c, c.y + outer * rot.s}, col);
    // The quad between the old and new spokes is split along the inner-start to outer-end
    // diagonal.
    v[0] = i0;
    v[1] = o0;
    v[2] = o1;
    v[3] = i0;
    v[4] = o1;
    v[5] = i1;
    i0 = i1;
    o0 = o1;
  }
}

void segment(gpu::Vertex* v, Vec2 a, Vec2 b, float width, Color col) {
  Vec2 d = b - a;
  // The perpendicular of d is scaled to half the width. A zero-length segment would divide by
  // zero, so callers pass only distinct points.
  Vec2 n = Vec2{-d.y, d.x} * (width / 2 / zor::length(d));
  put(v, a - n, col);
  put(v + 1, a + n, col);
  put(v + 2, b + n, col);
  put(v + 3, a - n, col);
  put(v + 4, b + n, col);
  put(v + 5, b - n, col);
}

// The 36-segment outline of an ellipse, one screen point wide.
void rimLines(float cx, float cy, float rx, float ry, Color col) {
  Vec2 pts[kRimSteps + 1];
  // 36 steps of 10 degrees make a full turn, giving 37 points with the last back near the first.
  Rotor rot(0, 10 * kDegToRad);
  int drawn = 0;
  for (int k = 0; k <= kRimSteps; ++k, rot.next()) {
    pts[k] = {cx + rx * rot.c, cy + ry * rot.s};
    // Only distinct neighbours count, so a radius too small to separate points adds no zero-length
    // segment.
    if (k > 0 && !(pts[k] == pts[k - 1])) ++drawn;
  }
  // This is one screen point in drawing units: at scale 2 the width is 0.5.
  float width = 1 / detail::current.scale;
  // The negated test also rejects a NaN width.
  if (drawn == 0 || !(width > 0)) return;
  gpu::Vertex* v = gpu::add(6 * static_cast<std::size_t>(drawn));
  for (int k = 0; k < kRimSteps; ++k) {
    if (pts[k] == pts[k + 1]) continue;
    segment(v, pts[k], pts[k + 1], width, col);
    v += 6;
  }
}

void corners(gpu::Vertex* v, Vec2 a, Color ca, Vec2 b, Color cb, Vec2 c, Color cc) {
  put(v, a, ca);
  put(v + 1, b, cb);
  put(v + 2, c, cc);
}

// Two triangles over an axis-aligned rectangle, a colour per corner.
void rectCorners(float x, float y, float w, float h, Color tl, Color tr, Color br, Color bl) {
  gpu::Vertex* v = gpu::add(6);
  // Top-left and bottom-right are shared, so both triangles meet on that diagonal.
  v[0] = v[3] = detail::vertex({x, y}, tl);
  v[1] = detail::vertex({x + w, y}, tr);
  v[2] = v[4] = detail::vertex({x + w, y + h}, br);
  v[5] = detail::vertex({x, y + h}, bl);
}

// Segment counts rise with the radius in drawing units; for example, r 10 gives 20.
int circleSegments(float r) {
  if (r <= 3) return 10;
  if (r <= 8) return 14;
  if (r <= 20) return 20;
  if (r <= 45) return 28;
  return 36;
}

}  // namespace

void rect(RectF r, Color c) { rect(r.x, r.y, r.w, r.h, c); }

void rect(float x, float y, float w, float h, Color c) { rectCorners(x, y, w, h, c, c, c, c); }

void gradientV(float x, float y, float w, float h, Color top, Color bottom) {
  rectCorners(x, y, w, h, top, top, bottom, bottom);
}

void gradientH(float x, float y, float w, float h, Color left, Color right) {
  rectCorners(x, y, w, h, left, right, right, left);
}

void rectLines(RectF r, float thickness, Color c) {
  // Bars are capped at half the width or height so they cannot overlap; a 10×4 rectangle with
  // thickness 3 uses t = 2.
  float t = std::min({thickness, r.w / 2, r.h / 2});
  if (!(t > 0)) return;
  rect(r.x, r.y, r.w, t, c);
  rect(r.x, r.y + r.h - t, r.w, t, c);
  // The top and bottom bars span the full width, and the side bars fill only the height between
  // them.
  rect(r.x, r.y + t, t, r.h - 2 * t, c);
  rect(r.x + r.w - t, r.y + t, t, r.h - 2 * t, c);
}

void rectLines(float x, float y, float w, float h, Color c) {
  // The thickness is one screen point whatever the current scale.
  rectLines({x, y, w, h}, 1 / detail::current.scale, c);
}

void roundRect(RectF r, float roundness, int segments, Color c) {
  // Roundness 1 gives half the shorter side: a 100×40 rectangle gets radius 20.
  float radius = std::min(r.w, r.h) * std::clamp(roundness, 0.0f, 1.0f) / 2;
  if (segments < 1 || !(radius > 0)) {
    rect(r, c);
    return;
  }
  // Clamping to 16 keeps 4·(n+1) rim points inside the buffer.
  int n = std::min(segments, kMaxCorner);
  const Vec2 centres[4] = {{r.x + radius, r.y + radius},
                           {r.x + r.w - radius, r.y + radius},
                           {r.x + r.w - radius, r.y + r.h - radius},
                           {r.x + radius, r.y + r.h - radius}};
  // Top-left from 180 degrees, then clockwise round the corners.
  const float starts[4] = {180, 270, 0, 90};
  gpu::Vertex rim[4 * (kMaxCorner + 1)];
  int count = 0;
  for (int corner = 0; corner < 4; ++corner) {
    // Each corner turns a quarter in n steps. With y pointing down, 270 degrees points up, so the
    // top-left arc runs from left to top.
    Rotor rot(starts[corner] * kDegToRad, 90.0f / n * kDegToRad);
    for (int k = 0; k <= n; ++k, rot.next()) {
      rim[count++] = detail::vertex({centres[corner].x + radius * rot.c, centres[corner].y + radius * rot.s}, c);
    }
  }
  const gpu::Vertex mid = detail::vertex({r.x + r.w / 2, r.y + r.h / 2}, c);
  // The fan wraps from the last rim point to the first. The triangles between one corner's end and
  // the next corner's start fill the straight edges. For example, n 4 gives 20 rim points and 60
  // vertices.
  gpu::Vertex* v = gpu::add(3 * static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k, v += 3) {
    v[0] = mid;
    v[1] = rim[k];
    v[2] = rim[(k + 1) % count];
  }
}

void ellipse(float cx, float cy, float rx, float ry, Color c) {
  fan({cx, cy}, rx, ry, 0, 10 * kDegToRad, kRimSteps, c, c);
}

void ellipseLines(float cx, float cy, float rx, float ry, Color c) { rimLines(cx, cy, rx, ry, c); }

void sector(Vec2 c, float r, float startDeg, float endDeg, int segments, Color col) {
  // A zero, negative or NaN radius, or no segments, draws nothing.
  if (!(r > 0) || segments < 1) return;
  // endDeg below startDeg gives a negative step, which sweeps the other way.
  fan(c, r, r, startDeg * kDegToRad, (endDeg - startDeg) / segments * kDegToRad, segments, col, col);
}

void circle(Vec2 c, float r, Color col) { sector(c, r, 0, 360, circleSegments(r), col); }

void circleLines(Vec2 c, float r, Color col) { rimLines(c.x, c.y, r, r, col); }

void glow(Vec2 c, float r, Color col) {
  // The rim keeps the colour but has alpha 0, so under alpha blending the disc fades outward.
  fan(c, r, r, 0, 10 * kDegToRad, kRimSteps, col, col & 0x00ffffffu);
}

void ring(Vec2 c, float radius, float width, Color col) {
  float inner = std::max(radius - width / 2, 0.0f), outer = radius + width / 2;
  int n = radius > 80 ? 64 : 32;
  // When the width reaches the full radius, the inner edge clamps to 0 and a solid disc is drawn
  // instead.
  if (inner == 0) {
    sector(c, outer, 0, 360, n, col);
  } else {
    band(c, inner, outer, 0, kTau, n, col);
  }
}

void ringArc(Vec2 c, float r0, float r1, float startDeg, float endDeg, Color col) {
  if (startDeg == endDeg) return;
  float inner = std::min(r0, r1), outer = std::max(r0, r1);
  // One segment per 8 degrees, at least 8: a 90-degree arc gets 11 and a 30-degree arc gets 8.
  int n = std::max(static_cast<int>(std::fabs(endDeg - startDeg) / 8), 8);
  if (inner <= 0) {
    sector(c, outer, startDeg, endDeg, n, col);
  } else {
    band(c, inner, outer, startDeg * kDegToRad, endDeg * kDegToRad, n, col);
  }
}

void poly(Vec2 c, int sides, float radius, float rotation, Color col) {
  // Fewer than three sides is drawn as a triangle.
  int n = std::max(sides, 3);
  fan(c, radius, radius, rotation, kTau / n, n, col, col);
}

void polyLines(Vec2 c, int sides, float radius, float rotation, float thickness, Color col) {
  int n = std::max(sides, 3);
  // The outline grows inward from radius, with its inner edge clamped at the centre.
  band(c, std::max(radius - thickness, 0.0f), radius, rotation, rotation + kTau, n, col);
}

void box(Vec2 c, float w, float h, float angle, Color col) {
  float cs = std::cos(angle), sn = std::sin(angle);
  // u is half the width along the angle; v is half the height, perpendicular to it.
  Vec2 u{w / 2 * cs, w / 2 * sn}, v{-h / 2 * sn, h / 2 * cs};
  gpu::Vertex* out = gpu::add(6);
  corners(out, c - u - v, col, c + u - v, col, c + u + v, col);
  corners(out + 3, c - u - v, col, c + u + v, col, c - u + v, col);
}

void tri(Vec2 a, Vec2 b, Vec2 c, Color col) { corners(gpu::add(3), a, col, b, col, c, col); }

void tri(Vec2 a, Color ca, Vec2 b, Color cb, Vec2 c, Color cc) { corners(gpu::add(3), a, ca, b, cb, c, cc); }

void quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color col) {
  gpu::Vertex* v = gpu::add(6);
  corners(v, a, col, b, col, c, col);
  // The quad is split along a–c, so a, b, c, d must go round its edge in order.
  corners(v + 3, a, col, c, col, d, col);
}

void line(Vec2 a, Vec2 b, float width, Color col) {
  // A zero, negative or NaN width, or equal end points, draws nothing, which keeps segment from
  // dividing by zero.
  if (!(width > 0) || a == b) return;
  segment(gpu::add(6), a, b, width, col);
}

}  // namespace gfx
