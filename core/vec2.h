// Plain 2D vector and the few numeric constants every part of the core shares.
#pragma once

#include <cmath>
#include <cstdint>

namespace zor {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i8 = std::int8_t;
using i16 = std::int16_t;
using i32 = std::int32_t;
using i64 = std::int64_t;
using f32 = float;
using f64 = double;

// One world tick. Every timer of the world falls by exactly this value.
inline constexpr f32 kDt = 1.0f / 60.0f;
// Radians per unit of a 16-bit aim angle (a full turn is 65536).
inline constexpr f32 kAimToRad = 9.58738e-5f;
inline constexpr f32 kTile = 40.0f;
inline constexpr f32 kPi = 3.14159265358979323846f;

struct Vec2 {
  f32 x = 0;
  f32 y = 0;
};

inline constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline constexpr Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
inline constexpr Vec2 operator*(Vec2 a, f32 s) { return {a.x * s, a.y * s}; }
inline constexpr Vec2 operator*(f32 s, Vec2 a) { return {a.x * s, a.y * s}; }
inline constexpr Vec2 operator/(Vec2 a, f32 s) { return {a.x / s, a.y / s}; }
inline constexpr Vec2& operator+=(Vec2& a, Vec2 b) { a.x += b.x; a.y += b.y; return a; }
inline constexpr Vec2& operator-=(Vec2& a, Vec2 b) { a.x -= b.x; a.y -= b.y; return a; }
inline constexpr Vec2& operator*=(Vec2& a, f32 s) { a.x *= s; a.y *= s; return a; }
inline constexpr bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }

inline constexpr f32 dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline constexpr f32 lengthSq(Vec2 a) { return a.x * a.x + a.y * a.y; }
inline f32 length(Vec2 a) { return std::sqrt(lengthSq(a)); }
inline constexpr f32 distSq(Vec2 a, Vec2 b) { return lengthSq(a - b); }

}  // namespace zor
