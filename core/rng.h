// The PCG32 generator and the seed mixing that derives every generator of a
// run from the world seed. The order and count of draws is part of the
// contract between client and server, so nothing here may draw twice.
#pragma once

#include "core/vec2.h"

namespace zor {

struct Rng {
  u64 state = 0;
  u64 inc = 1;

  static constexpr u64 kMul = 0x5851F42D4C957F2DULL;

  constexpr void seed(u64 initstate, u64 initseq) {
    inc = (initseq << 1) | 1u;
    state = 0;
    advance();
    state += initstate;
    advance();
  }
  constexpr void advance() { state = state * kMul + inc; }

  constexpr u32 next() {
    const u64 old = state;
    advance();
    const u32 xorshifted = static_cast<u32>(((old >> 18) ^ old) >> 27);
    const u32 rot = static_cast<u32>(old >> 59);
    return (xorshifted >> rot) | (xorshifted << ((0u - rot) & 31u));
  }
  // Plain modulo: the bias is part of the contract, never reject.
  constexpr u32 below(u32 n) { return next() % n; }
  constexpr f32 unit() { return static_cast<f32>(next() >> 8) * (1.0f / 16777216.0f); }
};

constexpr u64 splitmix64(u64 x) {
  u64 z = x + 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

constexpr u32 fold32(u64 z) { return static_cast<u32>(z ^ (z >> 32)); }

// fold32(splitmix64((seed << 32) | low)), the shape of every derived seed.
constexpr u32 mixSeed(u32 seed, u32 low) {
  return fold32(splitmix64((static_cast<u64>(seed) << 32) | low));
}

constexpr u32 mapSeed(u32 worldSeed, i32 level) {
  return mixSeed(worldSeed, static_cast<u32>(level));
}

// The world's generator at a level start; a restarted level gets fresh draws
// through levelSerial while its map stays the same.
constexpr Rng levelRng(u32 worldSeed, i32 level, u32 levelSerial) {
  Rng r;
  r.seed(mixSeed(worldSeed, static_cast<u32>(level) + 0xA5A50000u), levelSerial);
  return r;
}

}  // namespace zor
