// The Jungle: marimba and log drums in twelve steps a bar, a wooden flute
// from bar 4, and the forest around them: birds, cicadas, insects, frogs.
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include "audio/songs.h"

namespace synth {
namespace {

// Twelve steps of 0.2 s make one bar.
constexpr double kBar = 2.4;
// 2.4 / 12 in double is a hair under 0.2, so step 5 of bar 0 falls on
// sample 44099.
constexpr double kStep = 2.4 / 12;
constexpr int kBars = 12;

constexpr Band BP = Band::BandPass;

// Bass note, then the five marimba notes.
using Row = std::array<std::int32_t, 6>;
constexpr Row A{38, 62, 65, 69, 72, 74}, B{36, 60, 64, 67, 72, 76}, C{43, 62, 67, 71, 74, 79},
    D{41, 60, 65, 69, 72, 77}, E{45, 64, 69, 72, 76, 81};
// One row per bar, read only by part 1.
constexpr std::array<Row, kBars> kRows{A, A, B, B, A, A, C, C, D, B, C, E};

// The values 0 to 4 index the five marimba notes starting from row[1].
constexpr std::int32_t kMarimbaOrder[12] = {0, 2, 4, 2, 1, 3, 0, 3, 2, 4, 1, 3};
// A non-zero entry marks a step that gets a log drum; the drum on step 0 is louder.
constexpr std::uint8_t kBell[12] = {1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1};
// Strong, weak, middle, repeated every three steps.
constexpr float kShakerAccents[12] = {0.8f, 0.4f, 0.55f, 0.8f, 0.4f, 0.55f, 0.8f, 0.4f, 0.55f, 0.8f, 0.4f, 0.55f};

// Positions and lengths in steps.
constexpr NoteRecord kFlute[27] = {
    {4, 0, 3, 69},  {4, 3, 3, 72},  {4, 6, 6, 74},  {5, 0, 3, 77},  {5, 3, 1, 76},  {5, 4, 2, 74},  {5, 6, 3, 72},
    {5, 9, 3, 69},  {6, 0, 3, 71},  {6, 3, 3, 74},  {6, 6, 6, 79},  {7, 0, 3, 77},  {7, 3, 3, 74},  {7, 6, 6, 74},
    {8, 0, 3, 72},  {8, 3, 3, 77},  {8, 6, 6, 81},  {9, 0, 4, 79},  {9, 4, 2, 76},  {9, 6, 6, 72},  {10, 0, 3, 74},
    {10, 3, 3, 79}, {10, 6, 3, 71}, {10, 9, 3, 74}, {11, 0, 6, 76}, {11, 6, 3, 72}, {11, 9, 3, 69},
};

const Patch kBass{.shape = Shape::Triangle, .gain = 0.17f, .attack = 0.004f, .decay = 0.25f, .sustain = 0.2f,
                  .release = 0.08f, .cutoff = 500};
const Patch kFlutePatch{.shape = Shape::Triangle, .gain = 0.06f, .attack = 0.06f, .sustain = 1, .release = 0.12f,
                        .cutoff = 2600, .vibrato = 0.008f, .vibratoDelay = 0.15f};
const Patch kClick{.shape = Shape::Sine, .gain = 0.012f, .attack = 0.003f, .sustain = 1, .release = 0.006f};
const Patch kFrog{.shape = Shape::Square, .gain = 0.05f, .attack = 0.005f, .sustain = 1, .release = 0.02f,
                  .cutoff = 900, .resonance = 0.5f};

// Bundles the two buses and one generator so the instrument methods can write to them without
// passing them around. Every method adds into mix, and trill also adds into send.
struct Jungle {
  Bus mix, send;
  Lcg rng{1871};

  explicit Jungle(std::size_t n) : mix(songBus(n)), send(songBus(n)) {}

  void marimba(double t, float f, float g) {
    ring(mix, t, f, g, 0.26f, {{1, 1, 1}, {3.93f, 0.35f, 0.2f}, {9.2f, 0.08f, 0.07f}});
  }
  void logDrum(double t, float g) { ring(mix, t, 1180, g, 0.05f, {{1, 1, 1}, {2.21f, 0.5f, 0.6f}}); }
  void shaker(double t, float a) { hiss(mix, rng, t, 0.09, 0.07f * a, BP, 7000, 6500, 0.012f, 0.03f, 0.02f, 1); }
  // The click is 0.18 of the thump's gain.
  void kick(double t, float k) {
    thump(mix, t, 90, 50, 0.03f, 0.28f, k);
    kickClick(mix, rng, t, 0.18f * k);
  }
  void tom(double t, float from, float to, float g) {
    thump(mix, t, from, to, 0.018f, 0.16f, g);
    hiss(mix, rng, t, 0.03, 0.3f * g, BP, 1500, 1200, 0.0005f, 0.012f, 0.005f, 1.2f);
  }
  // Each tom falls to 0.625 of its starting value: 176 → 110, 256 → 160, 368 → 230.
  void lowTom(double t, float g) { tom(t, 176, 110, g); }
  void midTom(double t, float g) { tom(t, 256, 160, g); }
  void highTom(double t, float g) { tom(t, 368, 230, g); }

  // Rises to 1.45 f by 0.05 s and settles at 1.15 f; a slightly louder copy goes to send.
  void trill(double t, float f) {
    glide(mix, t, {{0, f}, {0.05f, 1.45f * f}, {0.09f, 1.15f * f}}, Shape::Sine, 0.025f, 0.005f, 0.03f, 0, 5, 0);
    glide(send, t, {{0, f}, {0.05f, 1.45f * f}, {0.09f, 1.15f * f}}, Shape::Sine, 0.03f, 0.005f, 0.03f, 0, 5, 0);
  }
  void cicada(double t, float g) { hiss(mix, rng, t, 0.014, g, BP, 4700, 4900, 0.003f, 0, 0.006f, 0.35f); }
};

// Each step is computed directly from t0, so rounding in kStep does not build up across a bar.
double stepTime(double t0, int i) { return t0 + kStep * i; }

}  // namespace

std::vector<float> jungleSong(unsigned parts) {
  // songLength gets 12 bars of 2.4 s.
  Jungle s(songLength(kBars, kBar));
  if (hasPart(parts, 1))
    for (int b = 0; b < kBars; ++b) {
      const double t0 = b * kBar;
      const Row& row = kRows[b];
      const bool odd = b % 2 == 1;
      // Odd bars leave steps 5 and 10 out of the run, and steps 0, 3, 6 and 9 are accented at
      // 0.075.
      for (int i = 0; i < 12; ++i) {
        if (odd && (i == 5 || i == 10)) continue;
        s.marimba(stepTime(t0, i), noteFreq(row[1 + kMarimbaOrder[i]]), i % 3 == 0 ? 0.075f : 0.055f);
      }
      // Octave-down doubles on steps 0, 3, 5 and 8, taken from the first and third marimba notes.
      s.marimba(stepTime(t0, 0), noteFreq(row[1] - 12), 0.08f);
      s.marimba(stepTime(t0, 3), noteFreq(row[3] - 12), 0.08f);
      s.marimba(stepTime(t0, 5), noteFreq(row[1] - 12), 0.08f);
      s.marimba(stepTime(t0, 8), noteFreq(row[3] - 12), 0.08f);
      // Two bass notes a bar: one on the downbeat and one 1.4 s later.
      play(s.mix, t0, 0.52, noteFreq(row[0]), kBass, 1);
      play(s.mix, t0 + 1.4, 0.32, noteFreq(row[0]), kBass, 0.8f);
    }
  if (hasPart(parts, 2))
    for (int b = 0; b < kBars; ++b) {
      const double t0 = b * kBar;
      for (int i = 0; i < 12; ++i) {
        if (kBell[i]) s.logDrum(stepTime(t0, i), i == 0 ? 0.06f : 0.04f);
        s.shaker(stepTime(t0, i), kShakerAccents[i]);
      }
      // Kicks fall on steps 0 and 6, half a bar apart. The toms that follow differ between odd and
      // even bars, and step 11 always gets a high tom.
      s.kick(stepTime(t0, 0), 0.45f);
      s.kick(stepTime(t0, 6), 0.3f);
      s.midTom(stepTime(t0, 3), 0.22f);
      if (b % 2 == 1) {
        s.midTom(stepTime(t0, 4), 0.14f);
        s.lowTom(stepTime(t0, 7), 0.24f);
        s.highTom(stepTime(t0, 9), 0.15f);
        s.highTom(stepTime(t0, 10), 0.13f);
      } else {
        s.midTom(stepTime(t0, 8), 0.18f);
        s.highTom(stepTime(t0, 9), 0.15f);
      }
      s.highTom(stepTime(t0, 11), 0.18f);
    }
  if (hasPart(parts, 3))
    for (const NoteRecord& r : kFlute) {
      // For {5, 3, 1, 76}: 5 × 2.4 + 3 × 0.2 = 12.6 s, lasting 0.2 × 0.95 = 0.19 s.
      const double t = r.bar * kBar + r.beat * kStep;
      const double length = r.beats * kStep * 0.95;
      const float f = noteFreq(r.note);
      play(s.mix, t, length, f, kFlutePatch, 1);
      play(s.send, t, length, f, kFlutePatch, 0.5f);
      // The breath around the note.
      hiss(s.mix, s.rng, t, length, 0.012f, BP, 2 * f, 2 * f, 0.05f, 0, 0.1f, 0.5f);
    }
  if (hasPart(parts, 4)) {
    // Chirps 0.11 s apart.
    for (double t : {1.3, 1.41, 1.52, 1.63}) s.trill(t, 2300);
    for (double t : {9.7, 9.81, 9.92}) s.trill(t, 2700);
    for (double t : {20.5, 20.61, 20.72, 20.83, 20.94}) s.trill(t, 2100);
    // Each call pair is a short, higher note, then 0.24 s later a lower note that falls further.
    for (auto [a, b] : {std::pair{5.2, 5.44}, std::pair{16.1, 16.34}, std::pair{25.3, 25.54}}) {
      glide(s.mix, a, {{0, 1900}, {0.18f, 1850}}, Shape::Sine, 0.03f, 0.02f, 0.05f, 0.004f, 8, 0);
      glide(s.mix, b, {{0, 1500}, {0.3f, 1380}}, Shape::Sine, 0.03f, 0.02f, 0.08f, 0.004f, 8, 0);
      glide(s.send, a, {{0, 1900}, {0.18f, 1850}}, Shape::Sine, 0.04f, 0.02f, 0.05f, 0, 5, 0);
      glide(s.send, b, {{0, 1500}, {0.3f, 1380}}, Shape::Sine, 0.04f, 0.02f, 0.08f, 0, 5, 0);
    }
    // Eight pulses 45 ms apart, each rising from 3100 to 3500 over 35 ms.
    for (double t : {12.6, 12.645, 12.69, 12.735, 12.78, 12.825, 12.87, 12.915})
      glide(s.mix, t, {{0, 3100}, {0.035f, 3500}}, Shape::Sine, 0.018f, 0.004f, 0.01f, 0, 5, 0);
  }
  // Two choruses that swell and fade over 4 s each.
  if (hasPart(parts, 5))
    for (double start : {2.0, 17.5})
      for (int g = 0; g < 160; ++g) {
        // Squaring the sine makes each chorus swell and fade over 160 chirps 25 ms apart, 4 s in
        // all. At g = 80, x is 1 and the gain peaks at 0.022.
        const float x = static_cast<float>(std::sin(std::numbers::pi * g / 160));
        s.cicada(start + 0.025 * g, 0.022f * x * x);
      }
  if (hasPart(parts, 6))
    for (int i = 0; i < 12; ++i) {
      // Twelve groups 0.42 s apart starting at 9 s, the last at 9 + 0.42 × 11 = 13.62 s. Each
      // group is three clicks 30 ms apart.
      const double t = 9 + 0.42 * i;
      for (double dt : {0.0, 0.03, 0.06}) play(s.mix, t + dt, 0.014, 4300, kClick, 1);
    }
  if (hasPart(parts, 7))
    for (double t : {7.4, 7.55, 23.0, 23.15}) play(s.mix, t, 0.07, 120, kFrog, 1);
  // Send holds only the flute and the bird calls.
  if (hasPart(parts, 8)) addReverb(s.mix, s.send, 0.82f, 0.5f);
  return std::move(s.mix.samples);
}

}  // namespace synth
