// The Carnival: a fairground waltz, 24 bars of three at 168 BPM. Oom-pah-pah
// on a bright wavetable with a lazy swing, a round lead doubled by bells in
// its middle part, chinks, hats and snare rolls.
#include <array>
#include <cstdint>

#include "audio/songs.h"

namespace synth {
namespace {

// A beat is 60 / 168 s; a bar is three beats, and an eighth is half a beat.
constexpr double kBeat = 0.35714285714285715;
constexpr double kBar = 1.0714285714285714;
constexpr double kEighth = 0.17857142857142858;
// 24 bars of kBar last 25.714 s, which is six periods of the four-bar drift, so the drift ends
// where it began.
constexpr int kBars = 24;
// Four bars: the pitch drift of the whole band.
constexpr double kDriftPeriod = 4.285714285714286;

constexpr Band BP = Band::BandPass, HP = Band::HighPass;

// Two bass notes, then three chord notes.
using Row = std::array<std::int32_t, 5>;
constexpr Row A{47, 42, 54, 59, 62}, B{42, 37, 58, 61, 64}, C{47, 42, 57, 59, 63}, D{40, 47, 55, 59, 64},
    E{37, 43, 55, 61, 64}, F{43, 38, 55, 59, 62}, G{38, 45, 54, 57, 62};
// One row per bar. Even bars take row[0] as their bass and odd bars take row[1].
constexpr std::array<Row, kBars> kRows{A, A, B, B, B, B, A, A, A, C, D, D, E, B, A, A, F, F, G, G, D, B, A, B};

// The beat is a whole number; it picks the push.
constexpr NoteRecord kLead[53] = {
    {0, 0, 2, 78},  {0, 2, 1, 76},  {1, 0, 1, 74},  {1, 1, 1, 73},  {1, 2, 1, 74},  {2, 0, 2, 76},  {2, 2, 1, 73},
    {3, 0, 3, 70},  {4, 0, 1, 73},  {4, 1, 1, 74},  {4, 2, 1, 76},  {5, 0, 2, 78},  {5, 2, 1, 76},  {6, 0, 1, 74},
    {6, 1, 1, 73},  {6, 2, 1, 71},  {7, 0, 3, 66},  {8, 0, 2, 78},  {8, 2, 1, 79},  {9, 0, 1, 78},  {9, 1, 1, 75},
    {9, 2, 1, 71},  {10, 0, 2, 79}, {10, 2, 1, 76}, {11, 0, 2, 71}, {11, 2, 1, 72}, {12, 0, 1, 79}, {12, 1, 1, 76},
    {12, 2, 1, 73}, {13, 0, 2, 70}, {13, 2, 1, 73}, {14, 0, 2, 74}, {14, 2, 1, 73}, {15, 0, 3, 71}, {16, 0, 2, 83},
    {16, 2, 1, 81}, {17, 0, 1, 79}, {17, 1, 1, 78}, {17, 2, 1, 79}, {18, 0, 2, 81}, {18, 2, 1, 78}, {19, 0, 3, 74},
    {20, 0, 1, 76}, {20, 1, 1, 79}, {20, 2, 1, 83}, {21, 0, 2, 82}, {21, 2, 1, 78}, {22, 0, 1, 83}, {22, 1, 1, 78},
    {22, 2, 1, 74}, {23, 0, 1, 73}, {23, 1, 1, 76}, {23, 2, 1, 70},
};

// The waltz lilt: the second beat comes early, the third late.
constexpr double kPush[3] = {0, -0.035, 0.012};

}  // namespace

std::vector<float> carnivalSong(unsigned parts) {
  const std::size_t n = songLength(kBars, kBar);
  Bus mix = songBus(n), send = songBus(n);
  Lcg rng{1313};
  // The patches below keep pointers to these tables, so the tables must stay alive while those
  // patches are played.
  const std::vector<float>& bright = brightWave();
  const std::vector<float>& round = roundWave();
  const Patch oom{.shape = Shape::Saw, .table = &bright, .gain = 0.11f, .attack = 0.01f, .sustain = 1,
                  .release = 0.05f, .cutoff = 1400, .lfoDepth = 0.006f, .lfoPeriod = kDriftPeriod};
  const Patch pah{.shape = Shape::Saw, .table = &bright, .gain = 0.034f, .attack = 0.01f, .sustain = 1,
                  .release = 0.04f, .cutoff = 2600, .lfoDepth = 0.006f, .lfoPeriod = kDriftPeriod};
  const Patch lead{.shape = Shape::Saw, .table = &round, .gain = 0.075f, .attack = 0.03f, .sustain = 1,
                   .release = 0.07f, .cutoff = 3000, .detune = 0.011f, .vibrato = 0.011f, .vibratoRate = 6.5f,
                   .vibratoDelay = 0.05f, .lfoDepth = 0.008f, .lfoPeriod = kDriftPeriod};

  if (hasPart(parts, 1))
    for (int b = 0; b < kBars; ++b) {
      const double t0 = b * kBar;
      const Row& row = kRows[b];
      const int bass = b % 2 == 0 ? row[0] : row[1];
      // 0.2857 s is 0.8 of a beat; the pah chords below last 0.55 of a beat.
      play(mix, t0, 0.28571428571428575, noteFreq(bass), oom, 1);
      // The same bass an octave lower, at 0.6 gain.
      play(mix, t0, 0.28571428571428575, noteFreq(bass - 12), oom, 0.6f);
      // Beats 2 and 3 use the same shifts as kPush: 35 ms early and 12 ms late.
      for (double t : {t0 + kBeat - 0.035, t0 + 2 * kBeat + 0.012})
        for (int c = 2; c <= 4; ++c) play(mix, t, 0.19642857142857145, noteFreq(row[c]), pah, 1);
    }
  if (hasPart(parts, 2))
    for (const NoteRecord& r : kLead) {
      // For {1, 1, 1, 73}: 1.0714 + 0.3571 − 0.035 = 1.3936 s.
      const double start = r.bar * kBar + r.beat * kBeat + kPush[static_cast<int>(r.beat) % 3];
      // Playing 0.92 of the written length leaves a short gap before the next note.
      const double length = r.beats * kBeat * 0.92;
      // The whole lead is pitched 0.9 % sharp of the band.
      const float f = noteFreq(r.note) * 1.009f;
      play(mix, start, length, f, lead, 1);
      // The same note at half gain feeds the reverb send.
      play(send, start, length, f, lead, 0.5f);
      // In bars 8 to 15, a bell sounds an octave above each lead note, starting 10 ms ahead of it.
      // The send copy drops the top partial.
      if (r.bar >= 8 && r.bar <= 15) {
        ring(mix, start - 0.01, 2 * f, 0.03f, 0.3f, {{1, 1, 1}, {2.76f, 0.3f, 0.4f}, {5.4f, 0.12f, 0.2f}});
        ring(send, start - 0.01, 2 * f, 0.03f, 0.3f, {{1, 1, 1}, {2.76f, 0.3f, 0.4f}});
      }
    }
  if (hasPart(parts, 3))
    for (int b = 0; b < kBars; ++b) {
      const double t0 = b * kBar;
      thump(mix, t0, 100, 55, 0.03f, 0.16f, 0.38f);
      kickClick(mix, rng, t0, 0.0684f);
      // Chinks fall at the same pushed times as the pah chords.
      for (double t : {t0 + kBeat - 0.035, t0 + 2 * kBeat + 0.012})
        ring(mix, t, 2600, 0.022f, 0.12f, {{1, 1, 1}, {2.76f, 0.5f, 0.6f}, {5.4f, 0.25f, 0.3f}});
      // In bars 7, 15 and 23, six strokes spread across the last beat, with gain rising from 0.05
      // to 0.05 + 0.025 × 5 = 0.175.
      if (b % 8 == 7)
        for (int k = 0; k < 6; ++k) {
          const double t = t0 + 2 * kBeat + k * kBeat / 6;
          const float g = 0.05f + 0.025f * static_cast<float>(k);
          thump(mix, t, 352, 220, 0.012f, 0.045f, 0.7f * g);
          hiss(mix, rng, t, 0.2, g, BP, 3000, 2400, 0.0006f, 0.05f, 0.01f, 1.1f);
        }
      // Six hats a bar, one per eighth, none of them pushed.
      for (int k = 0; k < 6; ++k)
        hiss(mix, rng, t0 + k * kEighth, 0.008, 0.025f, HP, 3000, 3000, 0.0003f, 0.002f, 0.002f, 1.4f);
    }
  // Two seconds longer than the song, so it wraps over its own start.
  if (hasPart(parts, 4)) hiss(mix, rng, 0, 27.714285714285715, 0.012f, BP, 700, 700, 2, 0, 2, 0.8f);
  // A rising sweep over bar 15.
  if (hasPart(parts, 5))
    hiss(send, rng, 16.07142857142857, 1.0714285714285714, 0.15f, BP, 300, 3000, 0.96428567f, 0, 0.05f, 0.8f);
  // By this point send holds the lead, the bells and the sweep.
  if (hasPart(parts, 6)) addReverb(mix, send, 0.8f, 0.45f);
  return std::move(mix.samples);
}

}  // namespace synth
