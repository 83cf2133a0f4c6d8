// The synthesiser's public face: its noise generator and oscillator shapes,
// the two layers of the early effects, and the renderers of the later
// effects, the boss loop and the level songs. Mono float at 44100 Hz.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/sfx.h"

namespace synth {

inline constexpr int kRate = 44100;

// A 32-bit LCG; its sequence is part of every sound, so each caller owns one
// seeded generator and draws from it in score order.
struct Lcg {
  std::uint32_t state = 0;

  // Steps once and returns the noise value of the new state, in [-1, 0.99997].
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>((state >> 8) & 0xFFFFu) / 32768.0f - 1.0f;
  }
};

enum class Shape : std::int32_t { Sine = 0, Square = 1, Saw = 2, Triangle = 3 };

// 440 * 2^((n - 69) / 12) in single precision.
float noteFreq(int n);

// Adds a noise burst swept through a one-pole low-pass; steps rng once per
// sample written. Times in seconds, cut-offs in Hz.
void noise(std::vector<float>& out, Lcg& rng, float start, float length, float gain, float cutoffFrom,
           float cutoffTo, float attack, float power);
// Adds a tone sweeping exponentially from freqFrom to freqTo.
void tone(std::vector<float>& out, float start, float length, float freqFrom, float freqTo, Shape shape,
          float gain, float attack, float power);

// Effects 48-69, finished; 2205 zero samples for any other value.
std::vector<float> buildExtraSfx(Sfx sfx);
// The 8-bar boss loop, 604800 samples, not yet shaped.
std::vector<float> buildBoss();
// The looping song of a level theme, not yet shaped.
std::vector<float> buildLevelMusic(int theme);

}  // namespace synth
