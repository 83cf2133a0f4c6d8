// Noise and tone layers, and effects 0-47 as tables of those layers.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "audio/synth_detail.h"

namespace synth {
namespace {

// Renders effects 0-47 from a table of layers, each either a noise burst through a swept one-pole
// low-pass or a tone sweeping exponentially between two frequencies, and holds noteFreq and the
// finishing steps the other renderers share. buildSfx seeds one Lcg per effect, adds each layer in
// table order into a zeroed buffer of the listed length, then finishEffect soft-clips, scales to
// the listed level and fades the tail. Both layer kinds share layerEnvelope and stop at the buffer
// end while keeping the timing of their full length.
constexpr float kTwoPiF = 2.0f * std::numbers::pi_v<float>;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Seconds to a sample count in single precision, truncated; nothing for
// negative or non-finite input.
std::uint32_t toSamples(float seconds) {
  const float x = seconds * static_cast<float>(kRate);
  // E.g. 0.12 s gives 5292 samples. !(x > 0) also turns NaN and zero into 0, and the 4e9 cap keeps
  // the cast inside uint32 and catches +inf.
  if (!(x > 0.0f)) return 0;
  if (x >= 4.0e9f) return 4000000000u;
  return static_cast<std::uint32_t>(x);
}

// The shared layer envelope: linear attack, then (1 - t)^power to zero.
float layerEnvelope(std::uint32_t i, std::uint32_t n, float attack, float power) {
  // t runs from 0 at the first sample toward 1 at n, so the tail reaches 0 just past the layer's
  // end.
  const float t = static_cast<float>(i) / static_cast<float>(n);
  const float rise = attack * static_cast<float>(kRate);
  // attack 0 means full level from the first sample, not 0/0 there.
  const float a = rise > 0.0f ? std::min(static_cast<float>(i) / rise, 1.0f) : 1.0f;
  // With n = 5292 and attack 0.002 the rise spans 88.2 samples, so i = 44 gives about 0.5; power 2
  // at t = 0.5 then multiplies by 0.25.
  return a * std::pow(1.0f - t, power);
}

// isNoise picks noise() or tone(); from and to are cut-offs in Hz for noise and frequencies for
// tones, and shape is read only for tones.
struct Layer {
  bool isNoise;
  float start, length, gain, from, to;
  Shape shape;
  float attack, power;
};

// A noise layer; its shape is filled in but not read.
Layer N(float start, float length, float gain, float from, float to, float attack, float power) {
  return {true, start, length, gain, from, to, Shape::Sine, attack, power};
}
// A tone sweeping from one frequency to another.
Layer T(float start, float length, float from, float to, Shape shape, float gain, float attack, float power) {
  return {false, start, length, gain, from, to, shape, attack, power};
}
// A tone held at one pitch.
Layer T(float start, float length, float freq, Shape shape, float gain, float attack, float power) {
  return T(start, length, freq, freq, shape, gain, attack, power);
}

// Output length in samples, peak level for finishEffect, and layers added in order.
struct Effect {
  std::uint32_t length;
  float level;
  std::vector<Layer> layers;
};

constexpr Shape Sin = Shape::Sine, Sq = Shape::Square, Saw = Shape::Saw, Tri = Shape::Triangle;

// Note number to Hz, e.g. n(72) is about 523.3.
float n(int note) { return noteFreq(note); }

// Layers in the order they are added: the noise layers share one generator,
// so reordering them changes the sound. Repeated layers are written out with
// their index k visible; their start times are float products.
const std::vector<Effect>& effects() {
  // Built once on first call as a static local. buildSfx indexes it by the Sfx value, so entry i
  // is effect i and these 48 entries are 0-47; inserting or moving one shifts each later effect
  // onto another sound and another seed.
  static const std::vector<Effect> table = {
      {7056, 0.55f, {N(0, 0.12f, 0.7f, 6000, 700, 0.002f, 2), T(0, 0.1f, 320, 90, Sq, 0.35f, 0.004f, 2.5f)}},  // Rifle
      {16758, 0.85f,
       {N(0, 0.32f, 1, 4500, 250, 0.002f, 2), T(0, 0.22f, 150, 38, Sin, 0.9f, 0.004f, 2.5f),
        T(0, 0.06f, 420, 120, Sq, 0.3f, 0.004f, 2.5f)}},  // Shotgun
      {4410, 0.42f, {N(0, 0.07f, 0.6f, 7000, 1200, 0.002f, 2), T(0, 0.06f, 420, 160, Sq, 0.3f, 0.004f, 2.5f)}},  // Smg
      {24255, 0.8f,
       {T(0, 0.45f, 2400, 140, Saw, 0.5f, 0.002f, 1.6f), T(0, 0.5f, 1203, 70, Sin, 0.6f, 0.002f, 1.8f),
        N(0, 0.3f, 0.4f, 9000, 1500, 0.002f, 2)}},  // Rail
      {22050, 0.7f, {N(0, 0.45f, 0.9f, 500, 3500, 0.03f, 1.2f), T(0, 0.3f, 120, 60, Sin, 0.7f, 0.004f, 2.5f)}},  // Rocket
      {8820, 0.5f,
       {T(0, 0.17f, 900, 260, Sin, 0.6f, 0.004f, 2.5f), T(0, 0.17f, 1350, 400, Tri, 0.3f, 0.004f, 2.5f)}},  // Plasma
      {6174, 0.4f,
       {T(0, 0.12f, 620, 240, Sq, 0.4f, 0.004f, 2.5f), N(0, 0.05f, 0.25f, 3000, 1000, 0.002f, 2)}},  // EnemyShot
      {13230, 0.6f,
       {T(0, 0.26f, 1400, 220, Saw, 0.5f, 0.002f, 1.8f), N(0, 0.1f, 0.3f, 6000, 2000, 0.002f, 2)}},  // EnemyBolt
      {9702, 0.5f,
       {T(0, 0.2f, 260, 90, Sq, 0.5f, 0.004f, 2.5f), T(0, 0.2f, 131, 45, Saw, 0.4f, 0.004f, 2.5f)}},  // BossShot
      {2646, 0.3f, {N(0, 0.045f, 0.8f, 9000, 3000, 0.002f, 2), T(0, 0.04f, 900, 500, Tri, 0.3f, 0.004f, 2.5f)}},  // Hit
      {6174, 0.35f,
       {T(0, 0.12f, 1500, 900, Sin, 0.6f, 0.004f, 2.5f), T(0, 0.12f, 2260, 1400, Sin, 0.25f, 0.004f, 2.5f)}},  // ShieldHit
      {2205, 0.16f, {N(0, 0.04f, 0.8f, 5000, 1500, 0.002f, 2)}},  // WallHit
      {41895, 0.95f,
       {N(0, 0.9f, 1, 3500, 120, 0.002f, 1.6f), T(0, 0.6f, 95, 28, Sin, 1.2f, 0.002f, 1.5f),
        N(0, 0.08f, 0.8f, 9000, 4000, 0.002f, 2)}},  // Explosion
      {13230, 0.5f,
       {N(0, 0.22f, 0.7f, 5000, 400, 0.002f, 2), T(0, 0.26f, 520, 60, Sq, 0.4f, 0.004f, 2.5f)}},  // EnemyDeath
      {97020, 0.95f,
       {N(0.2f * 0, 0.7f, 0.9f, 3000, 100, 0.002f, 1.5f), T(0.2f * 0, 0.5f, 110 - 8 * 0, 26, Sin, 1, 0.004f, 2.5f),
        N(0.2f * 1, 0.7f, 0.9f, 3000, 100, 0.002f, 1.5f), T(0.2f * 1, 0.5f, 110 - 8 * 1, 26, Sin, 1, 0.004f, 2.5f),
        N(0.2f * 2, 0.7f, 0.9f, 3000, 100, 0.002f, 1.5f), T(0.2f * 2, 0.5f, 110 - 8 * 2, 26, Sin, 1, 0.004f, 2.5f),
        N(0.2f * 3, 0.7f, 0.9f, 3000, 100, 0.002f, 1.5f), T(0.2f * 3, 0.5f, 110 - 8 * 3, 26, Sin, 1, 0.004f, 2.5f),
        N(0.2f * 4, 0.7f, 0.9f, 3000, 100, 0.002f, 1.5f), T(0.2f * 4, 0.5f, 110 - 8 * 4, 26, Sin, 1, 0.004f, 2.5f),
        N(0.2f * 5, 0.7f, 0.9f, 3000, 100, 0.002f, 1.5f), T(0.2f * 5, 0.5f, 110 - 8 * 5, 26, Sin, 1, 0.004f, 2.5f),
        N(0.2f * 6, 0.7f, 0.9f, 3000, 100, 0.002f, 1.5f), T(0.2f * 6, 0.5f, 110 - 8 * 6, 26, Sin, 1, 0.004f, 2.5f),
        T(0, 2, 880, 40, Saw, 0.25f, 0.01f, 1.2f)}},  // BossDeath
      {8820, 0.35f, {T(0, 0.09f, 880, Sq, 0.3f, 0.004f, 2.5f), T(0.07f, 0.12f, n(88), Sq, 0.3f, 0.004f, 2.5f)}},  // Pickup
      {17640, 0.45f,
       {T(0, 0.2f, n(72), Sin, 0.5f, 0.01f, 1.5f), T(0.09f, 0.2f, n(76), Sin, 0.5f, 0.01f, 1.5f),
        T(0.18f, 0.2f, n(80), Sin, 0.5f, 0.01f, 1.5f)}},  // Heal
      {26460, 0.5f,
       {T(0.07f * 0, 0.2f, n(69), Sq, 0.3f, 0.004f, 1.6f), T(0.07f * 0, 0.2f, n(69 + 12), Sin, 0.2f, 0.004f, 1.6f),
        T(0.07f * 1, 0.2f, n(73), Sq, 0.3f, 0.004f, 1.6f), T(0.07f * 1, 0.2f, n(73 + 12), Sin, 0.2f, 0.004f, 1.6f),
        T(0.07f * 2, 0.2f, n(76), Sq, 0.3f, 0.004f, 1.6f), T(0.07f * 2, 0.2f, n(76 + 12), Sin, 0.2f, 0.004f, 1.6f),
        T(0.07f * 3, 0.2f, n(81), Sq, 0.3f, 0.004f, 1.6f), T(0.07f * 3, 0.2f, n(81 + 12), Sin, 0.2f, 0.004f, 1.6f),
        T(0.07f * 4, 0.2f, n(85), Sq, 0.3f, 0.004f, 1.6f), T(0.07f * 4, 0.2f, n(85 + 12), Sin, 0.2f, 0.004f, 1.6f),
        T(0.07f * 5, 0.2f, n(88), Sq, 0.3f, 0.004f, 1.6f),
        T(0.07f * 5, 0.2f, n(88 + 12), Sin, 0.2f, 0.004f, 1.6f)}},  // Powerup
      {17640, 0.6f,
       {N(0, 0.04f, 0.9f, 8000, 2000, 0.002f, 2), T(0, 0.1f, 180, 120, Sq, 0.5f, 0.004f, 2.5f),
        N(0.14f, 0.05f, 0.9f, 6000, 1500, 0.002f, 2), T(0.14f, 0.2f, 260, 180, Sq, 0.5f, 0.004f, 2.5f),
        T(0.14f, 0.24f, n(76), Tri, 0.4f, 0.004f, 2.5f)}},  // WeaponGet
      {11025, 0.6f, {T(0, 0.2f, 260, 80, Saw, 0.6f, 0.004f, 2.5f), N(0, 0.12f, 0.6f, 2500, 500, 0.002f, 2)}},  // Hurt
      {8820, 0.5f,
       {T(0, 0.16f, 1100, 500, Sin, 0.6f, 0.004f, 2.5f), T(0, 0.16f, 733, 333, Tri, 0.4f, 0.004f, 2.5f),
        N(0, 0.05f, 0.3f, 6000, 2000, 0.002f, 2)}},  // ShieldHurt
      {48510, 0.75f,
       {T(0, 1, 440, 36, Saw, 0.6f, 0.005f, 1.3f), T(0, 1, 220, 30, Sq, 0.3f, 0.005f, 1.3f),
        N(0, 0.5f, 0.6f, 3000, 200, 0.002f, 2)}},  // Death
      {9702, 0.35f, {N(0, 0.2f, 0.8f, 800, 5000, 0.02f, 1.4f)}},  // Dash
      {52920, 0.55f,
       {T(0, 1, n(60), Sin, 0.3f, 0.01f, 1.8f), T(0.05f, 1, n(64), Sin, 0.3f, 0.01f, 1.8f),
        T(0.0875f, 1, n(67), Sin, 0.3f, 0.01f, 1.8f), T(0.15f, 1, n(72), Sin, 0.3f, 0.01f, 1.8f),
        T(0.2f, 0.9f, n(84), Tri, 0.2f, 0.01f, 2)}},  // Checkpoint
      {17640, 0.3f,
       {T(0, 0.35f, 180, 1500, Sin, 0.5f, 0.02f, 0.8f), T(0, 0.35f, 277, 2200, Tri, 0.25f, 0.02f, 0.8f)}},  // Teleport
      {70560, 0.9f,
       {T(0, 1.5f, 95, 42, Saw, 0.9f, 0.08f, 1), T(0, 1.5f, 143, 60, Sq, 0.4f, 0.08f, 1),
        T(0, 1.2f, 48, 30, Sin, 0.9f, 0.05f, 1), N(0, 1.3f, 0.5f, 700, 200, 0.1f, 1)}},  // BossRoar
      {79380, 0.6f,
       {T(0, 0.22f, n(72), Sq, 0.3f, 0.005f, 1.4f), T(0, 0.22f, n(72 - 12), Tri, 0.3f, 0.005f, 1.4f),
        T(0.14f, 0.22f, n(76), Sq, 0.3f, 0.005f, 1.4f), T(0.14f, 0.22f, n(76 - 12), Tri, 0.3f, 0.005f, 1.4f),
        T(0.28f, 0.22f, n(79), Sq, 0.3f, 0.005f, 1.4f), T(0.28f, 0.22f, n(79 - 12), Tri, 0.3f, 0.005f, 1.4f),
        T(0.42f, 0.22f, n(84), Sq, 0.3f, 0.005f, 1.4f), T(0.42f, 0.22f, n(84 - 12), Tri, 0.3f, 0.005f, 1.4f),
        T(0.7f, 0.22f, n(79), Sq, 0.3f, 0.005f, 1.4f), T(0.7f, 0.22f, n(79 - 12), Tri, 0.3f, 0.005f, 1.4f),
        T(0.84f, 0.9f, n(84), Sq, 0.3f, 0.005f, 1.4f),
        T(0.84f, 0.9f, n(84 - 12), Tri, 0.3f, 0.005f, 1.4f)}},  // Victory
      {39690, 0.5f,
       {N(0, 0.6f, 0.5f, 300, 6000, 0.2f, 1), T(0.25f, 0.6f, n(57), Tri, 0.3f, 0.02f, 1.6f),
        T(0.25f, 0.6f, n(64), Tri, 0.3f, 0.02f, 1.6f), T(0.25f, 0.6f, n(69), Tri, 0.3f, 0.02f, 1.6f)}},  // LevelStart
      {3528, 0.3f, {T(0, 0.06f, 880, 660, Sq, 0.4f, 0.004f, 2.5f)}},    // UiClick
      {1764, 0.14f, {T(0, 0.03f, 1320, Tri, 0.4f, 0.004f, 2.5f)}},      // UiHover
      {13230, 0.55f,
       {N(0, 0.2f, 0.9f, 3500, 500, 0.002f, 2), T(0, 0.14f, 180, 70, Tri, 0.6f, 0.004f, 2.5f),
        N(0.05f, 0.1f, 0.4f, 7000, 2500, 0.002f, 2)}},  // PropBreak
      {3528, 0.2f, {T(0, 0.07f, 1700, 1300, Sin, 0.5f, 0.004f, 2.5f)}},  // Bounce
      {5292, 0.22f, {T(0, 0.1f, 500, 1000, Tri, 0.5f, 0.01f, 1)}},       // Charge
      {30870, 0.45f,
       {T(0, 0.6f, 200, 800, Sin, 0.5f, 0.05f, 1), T(0.3f, 0.4f, n(69), Tri, 0.3f, 0.01f, 1.5f),
        T(0.3f, 0.4f, n(76), Tri, 0.3f, 0.01f, 1.5f)}},  // Respawn
      {35280, 0.55f,
       {T(0, 0.6f, 220, 880, Tri, 0.5f, 0.03f, 1), T(0, 0.6f, 331, 1320, Sin, 0.35f, 0.03f, 1),
        T(0.25f, 0.5f, n(76), Sin, 0.3f, 0.01f, 1.6f), T(0.25f, 0.5f, n(83), Sin, 0.3f, 0.01f, 1.6f),
        T(0.25f, 0.5f, n(88), Sin, 0.3f, 0.01f, 1.6f), N(0, 0.5f, 0.25f, 800, 7000, 0.1f, 1.2f)}},  // Ability
      {44100, 0.7f,
       {T(0, 0.9f, 900, 70, Saw, 0.45f, 0.01f, 1.1f), T(0, 0.9f, 1350, 52, Sin, 0.5f, 0.01f, 1.2f),
        N(0, 0.7f, 0.35f, 6000, 300, 0.02f, 1.3f)}},  // Drain
      {61740, 0.85f,
       {N(0, 0.9f, 1, 300, 4500, 0.05f, 0.9f), T(0, 0.5f, 110, 55, Sin, 0.7f, 0.02f, 1.2f),
        N(0.25f + 0.08f * 0, 0.04f, 0.5f, 7000, 2500, 0.002f, 2), N(0.25f + 0.08f * 1, 0.04f, 0.5f, 7000, 2500, 0.002f, 2),
        N(0.25f + 0.08f * 2, 0.04f, 0.5f, 7000, 2500, 0.002f, 2), N(0.25f + 0.08f * 3, 0.04f, 0.5f, 7000, 2500, 0.002f, 2),
        N(0.25f + 0.08f * 4, 0.04f, 0.5f, 7000, 2500, 0.002f, 2), N(0.25f + 0.08f * 5, 0.04f, 0.5f, 7000, 2500, 0.002f, 2),
        N(0.25f + 0.08f * 6, 0.04f, 0.5f, 7000, 2500, 0.002f, 2), N(0.25f + 0.08f * 7, 0.04f, 0.5f, 7000, 2500, 0.002f, 2),
        N(0.25f + 0.08f * 8, 0.04f, 0.5f, 7000, 2500, 0.002f, 2), N(0.25f + 0.08f * 9, 0.04f, 0.5f, 7000, 2500, 0.002f, 2),
        N(0.25f + 0.08f * 10, 0.04f, 0.5f, 7000, 2500, 0.002f, 2), N(0.25f + 0.08f * 11, 0.04f, 0.5f, 7000, 2500, 0.002f, 2),
        N(0.25f + 0.08f * 12, 0.04f, 0.5f, 7000, 2500, 0.002f, 2),
        N(0.25f + 0.08f * 13, 0.04f, 0.5f, 7000, 2500, 0.002f, 2)}},  // Fire
      {57329, 0.6f,
       {N(0, 1.2f, 0.9f, 9000, 2500, 0.03f, 0.7f), T(0, 0.25f, 500, 180, Tri, 0.4f, 0.004f, 2.5f)}},  // Gas
      {22050, 0.6f,
       {T(0.095f * 0, 0.05f, 2100, Sq, 0.3f, 0.004f, 2.5f), T(0.095f * 1, 0.05f, 2100, Sq, 0.3f, 0.004f, 2.5f),
        T(0.095f * 2, 0.05f, 2100, Sq, 0.3f, 0.004f, 2.5f), T(0.095f * 3, 0.05f, 2100, Sq, 0.3f, 0.004f, 2.5f),
        T(0.095f * 4, 0.05f, 2100, Sq, 0.3f, 0.004f, 2.5f), T(0, 0.06f, 300, 120, Tri, 0.5f, 0.004f, 2.5f)}},  // Mine
      {30870, 0.5f,
       {T(0, 0.12f, n(72), Tri, 0.4f, 0.005f, 1.2f), T(0.1f, 0.12f, n(76), Tri, 0.4f, 0.005f, 1.2f),
        T(0.2f, 0.4f, n(84), Tri, 0.45f, 0.005f, 1.6f), T(0.2f, 0.4f, n(79), Sin, 0.3f, 0.005f, 1.6f)}},  // Lead
      {13230, 0.4f, {T(0, 0.08f, 1760, Tri, 0.4f, 0.002f, 1.5f), T(0.06f, 0.2f, 2637, Sin, 0.4f, 0.002f, 2)}},  // Coin
      {26460, 0.5f,
       {T(0, 0.3f, n(76), Tri, 0.35f, 0.004f, 1.6f), T(0.07f, 0.3f, n(80), Tri, 0.35f, 0.004f, 1.6f),
        T(0.14f, 0.3f, n(84), Tri, 0.35f, 0.004f, 1.6f)}},  // Loot
      {57329, 0.6f,
       {T(0, 0.6f, n(72), Tri, 0.35f, 0.004f, 1.4f), T(0.08f, 0.6f, n(76), Tri, 0.35f, 0.004f, 1.4f),
        T(0.16f, 0.6f, n(80), Tri, 0.35f, 0.004f, 1.4f), T(0.24f, 0.6f, n(84), Tri, 0.35f, 0.004f, 1.4f),
        T(0.32f, 0.6f, n(88), Tri, 0.35f, 0.004f, 1.4f), T(0.4f, 0.8f, n(96), Sin, 0.3f, 0.02f, 1.6f),
        N(0.3f, 0.8f, 0.15f, 6000, 11000, 0.1f, 1.5f)}},  // EpicLoot
      {22050, 0.5f,
       {T(0, 0.04f, 900, 300, Sq, 0.3f, 0.004f, 2.5f), N(0.05f, 0.35f, 0.4f, 500, 1600, 0.02f, 1.2f),
        T(0.08f, 0.3f, 140, 90, Saw, 0.2f, 0.02f, 1.2f)}},  // Closet
      {11025, 0.4f,
       {N(0, 0.12f, 0.5f, 1800, 600, 0.005f, 1.2f), T(0.09f, 0.08f, 700, 1100, Tri, 0.3f, 0.004f, 2.5f)}},  // Equip
      {22050, 0.45f,
       {T(0, 0.06f, 1318, Tri, 0.35f, 0.004f, 2.5f), T(0.07f, 0.06f, 1568, Tri, 0.35f, 0.004f, 2.5f),
        T(0.14f, 0.3f, 2093, Sin, 0.4f, 0.003f, 1.8f)}},  // Buy
      {39690, 0.5f,
       {T(0, 0.8f, 330, 196, Saw, 0.3f, 0.02f, 1.2f), T(0, 0.8f, 349, 208, Saw, 0.3f, 0.02f, 1.2f),
        N(0, 0.5f, 0.3f, 2500, 400, 0.02f, 1.2f)}},  // Curse
      {11025, 0.35f,
       {T(0, 0.09f, 220, 200, Sq, 0.3f, 0.004f, 2.5f), T(0.11f, 0.12f, 165, 150, Sq, 0.3f, 0.004f, 2.5f)}},  // Denied
  };
  return table;
}

}  // namespace

// Note 69 gives 440 Hz and each 12 steps doubles it: 81 gives 880, 60 about 261.6.
float noteFreq(int note) {
  return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f);
}

void noise(std::vector<float>& out, Lcg& rng, float start, float length, float gain, float cutoffFrom,
           float cutoffTo, float attack, float power) {
  // n is the layer's full length, count only the part that fits from s0. The generator is stepped
  // count times, so a layer cut short by the buffer also draws fewer values, which shifts the
  // noise of later layers.
  const std::uint32_t n = toSamples(length), s0 = toSamples(start);
  if (n == 0 || s0 >= out.size()) return;
  const std::uint32_t count = static_cast<std::uint32_t>(std::min<std::size_t>(n, out.size() - s0));
  // The cut-off sweeps exponentially, fc = from * (to/from)^t: 6000 to 700 Hz is about 2049 Hz
  // halfway.
  const float ratio = cutoffTo / cutoffFrom;
  // Filter state starts at 0 for each layer, so layers do not share filter memory.
  float y = 0.0f;
  for (std::uint32_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    const float fc = cutoffFrom * std::pow(ratio, t);
    // y moves toward each new noise value by the fraction 1 - a, which grows with fc; the
    // coefficient is recomputed per sample as the cut-off sweeps.
    const float a = std::exp(-kTwoPiF * fc / static_cast<float>(kRate));
    const float w = rng.next();
    y += (1.0f - a) * (w - y);
    // The last factor lifts low cut-offs, where the low-pass leaves less energy: 1 + 2500/(fc +
    // 400) is 6 at 100 Hz and about 1.27 at 9000 Hz.
    out[s0 + i] += gain * layerEnvelope(i, n, attack, power) * y * (1.0f + 2500.0f / (fc + 400.0f));
  }
}

void tone(std::vector<float>& out, float start, float length, float freqFrom, float freqTo, Shape shape, float gain,
          float attack, float power) {
  // Same start, length and clipping rules as noise, without a generator.
  const std::uint32_t n = toSamples(length), s0 = toSamples(start);
  if (n == 0 || s0 >= out.size()) return;
  const std::uint32_t count = static_cast<std::uint32_t>(std::min<std::size_t>(n, out.size() - s0));
  const float ratio = freqTo / freqFrom;
  double p = 0.0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    // Exponential sweep: 320 to 90 Hz is about 170 Hz halfway.
    const float f = freqFrom * std::pow(ratio, t);
    // Phase in cycles, held in double and advanced before the sample, so the first sample already
    // has phase f/44100.
    p += static_cast<double>(f) / kRate;
    const double q = p - std::floor(p);
    double wave;
    switch (shape) {
      case Shape::Sine: wave = std::sin(kTwoPi * q); break;
      case Shape::Square: wave = q < 0.5 ? 1.0 : -1.0; break;
      case Shape::Saw: wave = 2.0 * q - 1.0; break;
      // Triangle, also taken by any other Shape value: 1 at q = 0, -1 at q = 0.5.
      default: wave = 4.0 * std::abs(q - 0.5) - 1.0; break;
    }
    out[s0 + i] += layerEnvelope(i, n, attack, power) * static_cast<float>(wave) * gain;
  }
}

void finishEffect(std::vector<float>& samples, float level) {
  // The 0.0001 floor keeps the division finite; a silent buffer stays all zero.
  float peak = 0.0001f;
  for (float& x : samples) {
    // tanh keeps each sample inside (-1, 1) before scaling.
    x = std::tanh(1.4f * x);
    peak = std::max(peak, std::abs(x));
  }
  // E.g. peak 0.8 and level 0.55 give scale 0.6875, so the loudest sample ends at level.
  const float scale = level / peak;
  for (float& x : samples) x *= scale;
  // The last sample is multiplied by 0/m, the one m-1 back by (m-1)/m; a buffer under 300 samples
  // is faded over its whole length, and an empty one is left alone.
  const std::size_t m = std::min<std::size_t>(samples.size(), 300);
  for (std::size_t k = 0; k < m; ++k)
    samples[samples.size() - 1 - k] *= static_cast<float>(k) / static_cast<float>(m);
}

// Same clip and peak scaling as finishEffect with a gentler 1.2 drive and no fade, so the end of a
// loop is not pulled toward zero where it joins its start.
void shapeMusic(std::vector<float>& samples, float target) {
  float peak = 0.0001f;
  for (float& x : samples) {
    x = std::tanh(1.2f * x);
    peak = std::max(peak, std::abs(x));
  }
  const float scale = target / peak;
  for (float& x : samples) x *= scale;
}

std::vector<float> buildSfx(Sfx sfx) {
  const int index = static_cast<int>(sfx);
  const auto& table = effects();
  // Negative values and anything past the 48 table entries go to buildExtraSfx, which returns
  // silence outside 48-69.
  if (index < 0 || index >= static_cast<int>(table.size())) return buildExtraSfx(sfx);
  const Effect& e = table[index];
  // E.g. Rifle (0) is seeded 1000 and Shotgun (1) 8919.
  Lcg rng{static_cast<std::uint32_t>(index) * 7919u + 1000u};
  std::vector<float> out(e.length, 0.0f);
  // Layers run in table order; only noise layers step rng, so tone layers can sit anywhere among
  // them without changing the noise.
  for (const Layer& l : e.layers) {
    if (l.isNoise)
      noise(out, rng, l.start, l.length, l.gain, l.from, l.to, l.attack, l.power);
    else
      tone(out, l.start, l.length, l.from, l.to, l.shape, l.gain, l.attack, l.power);
  }
  finishEffect(out, e.level);
  return out;
}

}  // namespace synth
