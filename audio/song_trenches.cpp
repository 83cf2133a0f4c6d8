// The Trenches: a slow minor march, 12 bars at 96 BPM, with snare rolls,
// distant booms and bursts of rifle fire over a low rumble.
#include <array>
#include <cstdint>

#include "audio/songs.h"

namespace synth {
namespace {

constexpr double kBeat = 0.625;
// Four beats of 0.625 s at 96 BPM; 12 bars give 30 s.
constexpr double kBar = 2.5;
constexpr double kStep = 0.15625;  // a sixteenth
constexpr int kBars = 12;

constexpr Band LP = Band::LowPass, BP = Band::BandPass, HP = Band::HighPass;

// Bass note, then three chord notes.
using Row = std::array<std::int32_t, 4>;
// Roots 36, 44, 41 and 43. Bars 0 to 7 play each row twice, and bars 8 to 11 play each once.
constexpr Row A{36, 48, 55, 63}, B{44, 51, 56, 60}, C{41, 53, 56, 60}, D{43, 50, 55, 59};
constexpr std::array<Row, kBars> kRows{A, A, B, B, C, C, D, D, A, B, C, D};

constexpr NoteRecord kMelody[21] = {
    {4, 0, 2, 72},  {4, 2, 1, 68},   {4, 3, 1, 72},     {5, 0, 3, 77},  {5, 3, 1, 75},  {6, 0, 2, 74},
    {6, 2, 1, 71},  {6, 3, 1, 74},   {7, 0, 3.5f, 67},  {8, 0, 1, 67},  {8, 1, 1, 72},  {8, 2, 2, 75},
    {9, 0, 1.5f, 72}, {9, 1.5f, 0.5f, 75}, {9, 2, 2, 80}, {10, 0, 1, 79}, {10, 1, 1, 77}, {10, 2, 1, 75},
    {10, 3, 1, 72}, {11, 0, 3, 74},  {11, 3, 1, 71},
};

// Steps whose accent is not 0.
constexpr std::uint32_t kSnareSteps = 0x5d59;
// Velocity per sixteenth step, passed to snare when the step's bit is set.
constexpr float kAccents[16] = {1, 0, 0, 0.45f, 0.7f, 0, 0.45f, 0, 0.9f, 0, 0.45f, 0.45f, 0.7f, 0, 0.45f, 0};
constexpr double kBooms[7] = {1.15, 5.9, 9.4, 13.7, 17.2, 21.85, 26.3};
// Each burst is nine shots 0.085 s apart, so it spans 0.68 s.
constexpr double kShotBursts[3] = {13.3125, 24.125, 25.25};

// Bass notes on sixteenths 0, 2 and 3 of each beat.
struct BassNote {
  double offset;
  double length;
  float velocity;
};
// Offsets are sixteenths 0, 2 and 3 of each beat, for example 0.3125 = 2 x 0.15625. Notes on
// sixteenth 0 last 0.28125 s and the others 0.1375 s.
constexpr BassNote kBass[12] = {
    {0, 0.28125, 1},      {0.3125, 0.1375, 0.7f},  {0.46875, 0.1375, 0.8f}, {0.625, 0.28125, 1},
    {0.9375, 0.1375, 0.7f}, {1.09375, 0.1375, 0.8f}, {1.25, 0.28125, 1},    {1.5625, 0.1375, 0.7f},
    {1.71875, 0.1375, 0.8f}, {1.875, 0.28125, 1},    {2.1875, 0.1375, 0.7f}, {2.34375, 0.1375, 0.8f},
};

const Patch kChord{.shape = Shape::Saw, .gain = 0.056f, .attack = 0.14f, .decay = 0.8f, .sustain = 0.55f,
                   .release = 0.45f, .cutoff = 380, .filterEnv = 1000, .filterDecay = 0.45f, .detune = 0.006f,
                   .vibrato = 0.003f, .vibratoRate = 4.5f, .vibratoDelay = 0.7f};
const Patch kLine{.shape = Shape::Saw, .gain = 0.07f, .attack = 0.05f, .sustain = 1, .release = 0.16f, .cutoff = 900,
                  .filterEnv = 1500, .filterDecay = 0.25f, .detune = 0.004f, .vibrato = 0.006f, .vibratoRate = 5.2f,
                  .vibratoDelay = 0.3f};
const Patch kBassPatch{.shape = Shape::Saw, .gain = 0.11f, .attack = 0.004f, .decay = 0.09f, .sustain = 0.25f,
                       .release = 0.03f, .cutoff = 240, .filterEnv = 900, .filterDecay = 0.05f};

// One render's shared state; every method appends a sound at time t.
struct Trenches {
  Bus mix, part, send;
  Lcg rng{1916};

  explicit Trenches(std::size_t n) : mix(songBus(n)), part(songBus(n)), send(songBus(n)) {}

  void snare(double t, float v) {
    // The level scales with velocity: an accent of 1 gives a noise gain of 0.2 and a thump gain of
    // 0.14.
    const float g = 0.2f * v;
    thump(mix, t, 352, 220, 0.012f, 0.045f, 0.7f * g);
    hiss(mix, rng, t, 0.24, g, BP, 3200, 2560, 0.0006f, 0.06f, 0.01f, 1.1f);
    hiss(mix, rng, t, 0.2, 0.05f * v, HP, 5000, 5000, 0.0006f, 0.05f, 0.005f, 1.4f);
  }

  // Tuned to the bar's bass note, an octave up when that is very low.
  void kick(double t, float k, float p) {
    // k is the level and p the tuning; thump gets 1.12 p and p.
    thump(mix, t, 1.12f * p, p, 0.02f, 0.5f, k);
    hiss(mix, rng, t, 0.06, 0.25f * k, LP, 600, 300, 0.001f, 0.02f, 0.01f, 1.4f);
  }

  void boom(double t) {
    thump(mix, t, 62, 30, 0.12f, 0.4f, 0.3f);
    hiss(mix, rng, t, 1.6, 0.9f * 0.3f, LP, 260, 70, 0.006f, 0.45f, 0.3f, 1.4f);
    hiss(send, rng, t, 1.0, 0.12f, LP, 900, 200, 0.01f, 0.25f, 0.2f, 1.4f);
  }

  // The send gets a burst of its own noise, not a copy.
  void shot(double t) {
    // The send gets a louder burst than the mix.
    hiss(mix, rng, t, 0.04, 0.035f, BP, 800, 500, 0.001f, 0.012f, 0.01f, 1);
    hiss(send, rng, t, 0.04, 0.05f, BP, 800, 500, 0.001f, 0.012f, 0.01f, 1);
  }
};

// Row A's root 36 is below 40, so its kicks tune to 48; row B's 44 stays 44.
float kickTuning(const Row& row) { return noteFreq(row[0] < 40 ? row[0] + 12 : row[0]); }

}  // namespace

std::vector<float> trenchesSong(unsigned parts) {
  Trenches s(songLength(kBars, kBar));
  // Three chord notes per bar, each held 2.8 s, 0.3 s into the next bar.
  if (hasPart(parts, 1))
    for (int b = 0; b < kBars; ++b)
      for (int c = 1; c <= 3; ++c) play(s.part, b * kBar, 2.8, noteFreq(kRows[b][c]), kChord, 1);
  // Each length is cut to 96%, leaving a short gap before a note that follows directly.
  if (hasPart(parts, 2))
    for (const NoteRecord& r : kMelody)
      play(s.part, r.bar * kBar + r.beat * kBeat, r.beats * kBeat * 0.96, noteFreq(r.note), kLine, 1);
  if (hasPart(parts, 3)) {
    sumInto(s.mix, s.part, 1);
    sumInto(s.send, s.part, 0.4f);
  }
  // The twelve bass hits each bar all use that bar's root.
  if (hasPart(parts, 4))
    for (int b = 0; b < kBars; ++b)
      for (const BassNote& note : kBass)
        play(s.mix, b * kBar + note.offset, note.length, noteFreq(kRows[b][0]), kBassPatch, note.velocity);
  if (hasPart(parts, 5))
    for (int b = 0; b < kBars; ++b) {
      const double t0 = b * kBar;
      const bool odd = b % 2 == 1;
      // Odd bars play only steps 0 to 11 and hand the last beat to the roll below.
      for (int step = 0; step < (odd ? 12 : 16); ++step)
        if ((kSnareSteps >> step) & 1u) s.snare(t0 + step * kStep, kAccents[step]);
      if (odd)
        for (int k = 0; k < 8; ++k) s.snare(t0 + kBeat * (3 + k / 8.0), 0.25f + 0.07f * static_cast<float>(k));
    }
  if (hasPart(parts, 6)) {
    for (int b = 0; b < kBars; ++b) {
      const double t0 = b * kBar;
      const float p = kickTuning(kRows[b]);
      s.kick(t0, 0.3f, p);
      // The second kick, on beat 2 (1.25 s), is dropped in the last bar, where the closing roll
      // plays instead.
      if (b < kBars - 1) s.kick(t0 + 1.25, 0.18f, p);
    }
    // The closing roll from beat 2 of the last bar, every sixth of a beat.
    const double last = (kBars - 1) * kBar;
    // Twelve kicks from beat 2 to beat 3 5/6, with level rising from 0.08 to 0.30.
    for (int i = 0; i < 12; ++i)
      s.kick(last + kBeat * (2 + i / 6.0), 0.08f + 0.02f * static_cast<float>(i), kickTuning(kRows[kBars - 1]));
  }
  if (hasPart(parts, 7))
    for (double t : kBooms) s.boom(t);
  // Every shot draws fresh noise, so no two shots are copies of each other.
  if (hasPart(parts, 8))
    for (double start : kShotBursts)
      for (int k = 0; k < 9; ++k) s.shot(start + 0.085 * k);
  // 32 s on the 30 s loop: the release wraps over the attack, no seam.
  if (hasPart(parts, 9)) hiss(s.mix, s.rng, 0, 32, 0.02f, LP, 320, 320, 2, 0, 2, 1.4f);
  // Runs after every stage that writes to the send.
  if (hasPart(parts, 10)) addReverb(s.mix, s.send, 0.8f, 0.45f);
  return std::move(s.mix.samples);
}

}  // namespace synth
