// The City: night-drive synth pop, 16 bars at 116 BPM. A pumping pad, an
// off-beat bass, a square arpeggio that opens up, and a gliding lead from
// bar 8 with a dotted-eighth echo.
#include <algorithm>
#include <array>
#include <cstdint>

#include "audio/songs.h"

namespace synth {
namespace {

constexpr double kBeat = 0.5172413793103449;
constexpr double kBar = 2.0689655172413794;
constexpr double kSixteenth = 0.12931034482758622;
constexpr int kBars = 16;

constexpr Band LP = Band::LowPass, BP = Band::BandPass, HP = Band::HighPass;

// One row per two bars: bass note, then four chord notes.
using Row = std::array<std::int32_t, 5>;
constexpr std::array<Row, 8> kRows{{
    {42, 54, 57, 61, 64},
    {38, 54, 57, 61, 62},
    {45, 52, 57, 61, 64},
    {40, 52, 56, 59, 64},
    {42, 54, 57, 61, 64},
    {38, 54, 57, 61, 62},
    {35, 54, 59, 62, 66},
    {37, 56, 61, 65, 68},
}};

// Offsets into the chord notes; entry 4 is never read, that step plays
// the first chord note an octave up.
constexpr std::int32_t kArpOrder[8] = {0, 1, 2, 3, 4, 3, 2, 1};

constexpr NoteRecord kMelody[23] = {
    {8, 0, 2, 73},     {8, 2, 1, 76},  {8, 3, 1, 78},          {9, 0, 1.5f, 76},  {9, 1.5f, 0.5f, 73},
    {9, 2, 2, 69},     {10, 0, 2, 78}, {10, 2, 1, 76},         {10, 3, 1, 74},    {11, 0, 3, 73},
    {11, 3, 1, 69},    {12, 0, 1, 71}, {12, 1, 1, 74},         {12, 2, 2, 78},    {13, 0, 1.5f, 76},
    {13, 1.5f, 0.5f, 74}, {13, 2, 2, 71}, {14, 0, 2, 73},      {14, 2, 1, 77},    {14, 3, 1, 80},
    {15, 0, 1, 80},    {15, 1, 1, 77}, {15, 2, 2, 73},
};

constexpr float kHatAccents[4] = {0.5f, 0.25f, 0.8f, 0.3f};

const Patch kPad{.shape = Shape::Saw, .gain = 0.026f, .attack = 0.3f, .sustain = 1, .release = 0.8f, .cutoff = 1400,
                 .detune = 0.009f};
const Patch kBass{.shape = Shape::Saw, .gain = 0.15f, .attack = 0.002f, .decay = 0.08f, .sustain = 0.35f,
                  .release = 0.02f, .cutoff = 200, .filterEnv = 1600, .filterDecay = 0.05f, .sub = 0.5f};
const Patch kArp{.shape = Shape::Square, .gain = 0.03f, .attack = 0.002f, .decay = 0.1f, .release = 0.03f,
                 .filterEnv = 2400, .filterDecay = 0.06f};
const Patch kLead{.shape = Shape::Saw, .gain = 0.06f, .attack = 0.02f, .sustain = 1, .release = 0.12f, .cutoff = 2300,
                  .resonance = 0.25f, .detune = 0.005f, .vibrato = 0.006f, .vibratoRate = 5.5f, .vibratoDelay = 0.2f,
                  .glideTime = 0.05f};

// The pad falls to a quarter on every beat and swells back. The beat
// counter keeps its fraction and is never reset, so the pump stays on the
// beat over the whole loop.
void duck(Bus& bus) {
  constexpr double kBeatSamples = 22810.34482758621;
  constexpr double kRise = 264.6;
  constexpr double kFall = 19388.793103448275;
  double p = 0;
  for (float& x : bus.samples) {
    double e;
    if (p < kRise) {
      e = p / kRise;
    } else {
      const double f = std::max(1 - (p - kRise) / kFall, 0.0);
      e = f * f;
    }
    x = static_cast<float>(x * (1 - 0.75 * e));
    p += 1;
    if (p >= kBeatSamples) p -= kBeatSamples;
  }
}

}  // namespace

std::vector<float> citySong(unsigned parts) {
  const std::size_t n = songLength(kBars, kBar);
  Bus mix = songBus(n), pad = songBus(n), lead = songBus(n), send = songBus(n);
  Lcg rng{2049};

  if (hasPart(parts, 1))
    for (int b = 0; b < kBars; b += 2)
      for (int c = 1; c <= 4; ++c) play(pad, b * kBar, 4.637931034482759, noteFreq(kRows[b / 2][c]), kPad, 1);
  if (hasPart(parts, 2)) duck(pad);
  if (hasPart(parts, 3)) {
    sumInto(mix, pad, 1);
    sumInto(send, pad, 0.25f);
    clear(pad);
  }
  if (hasPart(parts, 4)) {
    constexpr float kVelocity[3] = {0.8f, 1, 0.8f};
    for (int b = 0; b < kBars; ++b) {
      const int root = kRows[b / 2][0];
      for (int j = 0; j < 4; ++j)
        for (int s = 1; s <= 3; ++s) {
          // The last beat of odd bars climbs to the fifth and the octave.
          int note = root;
          if (b % 2 == 1 && j == 3) note = s < 3 ? root + 7 : root + 12;
          play(mix, b * kBar + j * kBeat + s * kSixteenth, 0.1163793103448276, noteFreq(note), kBass,
               kVelocity[s - 1]);
        }
    }
  }
  if (hasPart(parts, 5))
    for (int b = 0; b < kBars; ++b) {
      Patch arp = kArp;
      arp.cutoff = b < 8 ? 900.0f + 160.0f * static_cast<float>(b) : 2200.0f;
      const Row& row = kRows[b / 2];
      for (int k = 0; k < 16; ++k) {
        const int m = k % 8 == 4 ? row[1] + 12 : row[1 + kArpOrder[k % 8]];
        play(lead, b * kBar + k * kSixteenth, 0.22, noteFreq(m + 12), arp, k % 4 == 0 ? 1.0f : 0.75f);
      }
    }
  if (hasPart(parts, 6)) {
    Patch line = kLead;
    for (const NoteRecord& r : kMelody) {
      const float f = noteFreq(r.note);
      play(lead, r.bar * kBar + r.beat * kBeat, r.beats * kBeat * 0.95, f, line, 1);
      line.glideFrom = f;
    }
  }
  if (hasPart(parts, 7)) echo(lead, 17107, 0.6f, 0.35f, 0.45f);
  if (hasPart(parts, 8)) {
    sumInto(mix, lead, 1);
    sumInto(send, lead, 0.2f);
  }
  // The pad bus is free again: it collects the snare.
  if (hasPart(parts, 9))
    for (int b = 0; b < kBars; ++b)
      for (int j = 0; j < 4; ++j) {
        const double t = b * kBar + j * kBeat;
        thump(mix, t, 160, 48, 0.03f, 0.17f, 0.6f);
        kickClick(mix, rng, t, 0.18f * 0.6f);
        if (j % 2 == 1) {
          thump(pad, t, 336, 210, 0.012f, 0.045f, 0.21f);
          hiss(pad, rng, t, 0.44, 0.3f, BP, 1900, 1520, 0.0006f, 0.11f, 0.01f, 1.1f);
        }
        for (int s = 0; s < 4; ++s)
          hiss(mix, rng, t + s * kSixteenth, 0.072, 0.05f * kHatAccents[s], HP, 9000, 9000, 0.0006f, 0.018f,
               0.005f, 1.4f);
        if (b >= 8) hiss(mix, rng, t + 2 * kSixteenth, 0.36, 0.045f, HP, 7000, 7000, 0.0006f, 0.09f, 0.005f, 1.4f);
      }
  if (hasPart(parts, 10)) {
    sumInto(mix, pad, 1);
    sumInto(send, pad, 1.15f);
  }
  if (hasPart(parts, 11)) {
    // The song's length plus 2 s, so the bed wraps over its own start.
    hiss(mix, rng, 0, 35.10344671201814, 0.013f, HP, 5000, 5000, 2, 0, 2, 1.4f);
    hiss(mix, rng, 3.3, 3.6, 0.05f, LP, 600, 260, 1.6f, 0, 1.9f, 1.4f);
    hiss(mix, rng, 19.8, 3.6, 0.05f, LP, 600, 260, 1.6f, 0, 1.9f, 1.4f);
  }
  if (hasPart(parts, 12)) {
    addReverb(mix, send, 0.84f, 0.35f);
    for (float& x : mix.samples) x *= 0.6f;
  }
  return std::move(mix.samples);
}

}  // namespace synth
