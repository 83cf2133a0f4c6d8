// The Warship: a naval march, 16 bars at 124 BPM. Bass on the beats,
// stabs between, a snare line with flams and rolls, crashes, swells,
// bosun's whistles and gunfire; bells double the tune in its second half.
#include <array>
#include <cstdint>

#include "audio/songs.h"

namespace synth {
namespace {

// Renders a 16-bar loop of about 30.97 s. A Warship value holds the mix, part and send buses and
// one seeded generator, and its helpers write thump, hiss, glide and kickClick sounds to those
// buses. Stabs, pad, melody and bells go to the part bus, which is summed fully into the mix and
// at 0.3 into the send. Bass, drums, crashes, swells, whistles and booms write straight to the mix
// or the send. The last stage adds the reverb and then scales the whole mix by 1.45, so that gain
// only applies when that stage runs.
constexpr double kBeat = 0.4838709677419355;
// Four beats of 0.4839 s at 124 BPM.
constexpr double kBar = 1.935483870967742;
constexpr int kBars = 16;

constexpr Band LP = Band::LowPass, BP = Band::BandPass, HP = Band::HighPass;

// Two bass notes, then three chord notes.
using Row = std::array<std::int32_t, 5>;
// Columns 0 and 1 give the bass on beats 0 and 2. Columns 2 to 4 give the stabs, and columns 3 to
// 4 give the pad.
constexpr Row A{46, 41, 58, 62, 65}, B{39, 46, 58, 63, 67}, C{41, 36, 57, 60, 65}, D{43, 38, 58, 62, 67},
    E{36, 43, 55, 60, 64}, F{41, 36, 57, 60, 63}, G{38, 45, 57, 62, 66}, H{41, 46, 58, 62, 65};
// The row letter used by each of the 16 bars.
constexpr std::array<Row, kBars> kRows{A, B, A, C, D, B, E, F, A, G, D, B, H, E, C, F};

// Steps 1, 5, 7 and 9 are silent; their accent is 0.
constexpr std::uint32_t kSilentSteps = 0x2a2;
// The main hit's velocity is 0.15 x accent, so an accent of 0.5 gives 0.075.
constexpr float kAccents[16] = {1, 0, 0.5f, 0.5f, 0.9f, 0, 0.5f, 0, 1, 0, 0.5f, 0.5f, 0.9f, 0.5f, 0.5f, 0.5f};

// Positions and lengths in beats.
constexpr NoteRecord kMelody[53] = {
    {0, 0, 1, 65},       {0, 1, 1, 70},    {0, 2, 1.5f, 74},  {0, 3.5f, 0.5f, 70}, {1, 0, 2, 75},
    {1, 2, 1, 74},       {1, 3, 1, 72},    {2, 0, 1.5f, 74},  {2, 1.5f, 0.5f, 70}, {2, 2, 2, 77},
    {3, 0, 2, 72},       {3, 2, 1, 69},    {3, 3, 1, 72},     {4, 0, 1, 74},       {4, 1, 1, 79},
    {4, 2, 1.5f, 77},    {4, 3.5f, 0.5f, 74}, {5, 0, 1, 75},  {5, 1, 1, 79},       {5, 2, 2, 82},
    {6, 0, 1.5f, 79},    {6, 1.5f, 0.5f, 76}, {6, 2, 2, 72},  {7, 0, 1, 77},       {7, 1, 1, 75},
    {7, 2, 1, 72},       {7, 3, 1, 69},    {8, 0, 1, 70},     {8, 1, 1, 74},       {8, 2, 1.5f, 77},
    {8, 3.5f, 0.5f, 74}, {9, 0, 2, 78},    {9, 2, 1, 81},     {9, 3, 1, 78},       {10, 0, 2, 79},
    {10, 2, 1, 74},      {10, 3, 1, 70},   {11, 0, 1.5f, 75}, {11, 1.5f, 0.5f, 79}, {11, 2, 2, 82},
    {12, 0, 2, 82},      {12, 2, 1, 81},   {12, 3, 1, 77},    {13, 0, 2, 79},      {13, 2, 1, 76},
    {13, 3, 1, 79},      {14, 0, 2, 81},   {14, 2, 1, 79},    {14, 3, 1, 77},      {15, 0, 1, 75},
    {15, 1, 1, 72},      {15, 2, 1, 69},   {15, 3, 1, 65},
};

// One swell every two bars (3.871 s), starting at 0.4 s. Each lasts 4.6 s, overlapping the next by
// about 0.73 s.
constexpr double kSwells[8] = {0.4,
                               4.270967741935484,
                               8.141935483870968,
                               12.012903225806452,
                               15.883870967741936,
                               19.75483870967742,
                               23.625806451612902,
                               27.496774193548386};
// Whistle start times in seconds: a group of three, then a pair, then a single one.
constexpr double kWhistles[6] = {3.3, 3.62, 3.9, 17.1, 17.45, 27.2};
constexpr double kBooms[3] = {6.8, 7.25, 21.3};

const Patch kBass{.shape = Shape::Saw, .gain = 0.15f, .attack = 0.02f, .decay = 0.2f, .sustain = 0.6f,
                  .release = 0.06f, .cutoff = 420, .filterEnv = 500, .filterDecay = 0.15f};
const Patch kStab{.shape = Shape::Saw, .gain = 0.04f, .attack = 0.01f, .decay = 0.12f, .sustain = 0.4f,
                  .release = 0.05f, .cutoff = 900, .filterEnv = 1800, .filterDecay = 0.08f, .detune = 0.004f};
const Patch kPad{.shape = Shape::Saw, .gain = 0.028f, .attack = 0.25f, .sustain = 1, .release = 0.4f, .cutoff = 700,
                 .detune = 0.005f};
const Patch kLine{.shape = Shape::Saw, .gain = 0.08f, .attack = 0.03f, .sustain = 1, .release = 0.08f, .cutoff = 1500,
                  .filterEnv = 2400, .filterDecay = 0.12f, .detune = 0.003f, .vibrato = 0.005f, .vibratoRate = 5.5f,
                  .vibratoDelay = 0.2f};

struct Warship {
  Bus mix, part, send;
  Lcg rng{1805};

  explicit Warship(std::size_t n) : mix(songBus(n)), part(songBus(n)), send(songBus(n)) {}

  // The three hit kinds below share this and differ only in noise length and decay.
  void snare(double t, float v, double length, float decay) {
    thump(mix, t, 368, 230, 0.012f, 0.045f, 0.7f * v);
    hiss(mix, rng, t, length, v, BP, 3400, 2720, 0.0006f, decay, 0.01f, 1.1f);
  }
  void mainHit(double t, float v) { snare(t, v, 0.28, 0.07f); }
  void flam(double t, float v) { snare(t, v, 0.16, 0.04f); }
  void rollHit(double t, float v) { snare(t, v, 0.2, 0.05f); }

  void kick(double t, float k) {
    thump(mix, t, 110, 52, 0.03f, 0.22f, k);
    // The click's gain follows the kick's level: 0.18 x k.
    kickClick(mix, rng, t, 0.18f * k);
  }

  void offBeat(double t) { hiss(mix, rng, t, 0.4, 0.05f, HP, 6000, 6000, 0.0006f, 0.1f, 0.005f, 1.4f); }

  void crash(double t) {
    hiss(mix, rng, t, 2.2, 0.06f, HP, 4500, 4000, 0.002f, 0.55f, 0.3f, 1.4f);
    hiss(send, rng, t, 2.2, 0.08f, HP, 4500, 4000, 0.002f, 0.55f, 0.3f, 1.4f);
  }

  void whistle(double t) {
    // Points at 0, 0.07 and 0.32 s with pitches of 1250, 1750 and 1050 Hz. The send copy is louder
    // than the mix copy.
    glide(mix, t, {{0, 1250}, {0.07f, 1750}, {0.32f, 1050}}, Shape::Triangle, 0.022f, 0.02f, 0.12f, 0.025f, 26,
          3000);
    glide(send, t, {{0, 1250}, {0.07f, 1750}, {0.32f, 1050}}, Shape::Triangle, 0.03f, 0.02f, 0.12f, 0.025f, 26,
          3000);
  }

  void boom(double t) {
    thump(mix, t, 62, 30, 0.12f, 0.4f, 0.2f);
    hiss(mix, rng, t, 1.6, 0.9f * 0.2f, LP, 260, 70, 0.006f, 0.45f, 0.3f, 1.4f);
  }
};

}  // namespace

std::vector<float> warshipSong(unsigned parts) {
  Warship s(songLength(kBars, kBar));
  if (hasPart(parts, 1))
    for (int b = 0; b < kBars; ++b) {
      const double t0 = b * kBar;
      const Row& row = kRows[b];
      // Bass on beat 0 for 0.85 beat (0.4113 s).
      play(s.mix, t0, 0.4112903225806452, noteFreq(row[0]), kBass, 1);
      // The second bass note, at beat 2 (0.9677 s), is a little softer.
      play(s.mix, t0 + 0.967741935483871, 0.4112903225806452, noteFreq(row[1]), kBass, 0.85f);
      // Stabs on beats 1 and 3 for 0.45 beat, written to the part bus.
      for (double t : {t0 + 0.4838709677419355, t0 + 1.4516129032258065})
        for (int c = 2; c <= 4; ++c) play(s.part, t, 0.21774193548387097, noteFreq(row[c]), kStab, 1);
    }
  // The top two chord notes an octave down, held 2.1355 s, a bar plus 0.2 s.
  if (hasPart(parts, 2))
    for (int b = 0; b < kBars; ++b)
      for (int c = 3; c <= 4; ++c) play(s.part, b * kBar, 2.135483870967742, noteFreq(kRows[b][c] - 12), kPad, 1);
  if (hasPart(parts, 3))
    for (const NoteRecord& r : kMelody) {
      const double start = r.bar * kBar + r.beat * kBeat;
      // Cut to 92% of the written length.
      play(s.part, start, r.beats * 0.4838709677419355 * 0.92, noteFreq(r.note), kLine, 1);
      // From bar 8 on, a bell an octave up doubles each melody note.
      if (r.bar >= 8)
        ring(s.part, start, noteFreq(r.note + 12), 0.035f, 0.35f,
             {{1, 1, 1}, {2.76f, 0.35f, 0.4f}, {5.4f, 0.15f, 0.2f}});
    }
  if (hasPart(parts, 4)) {
    sumInto(s.mix, s.part, 1);
    sumInto(s.send, s.part, 0.3f);
  }
  if (hasPart(parts, 5))
    for (int b = 0; b < kBars; ++b) {
      const double t0 = b * kBar;
      // Every fourth bar ends in a roll instead of its last four steps.
      const bool roll = b % 4 == 3;
      // Bars 3, 7, 11 and 15 stop after step 11.
      for (int step = 0; step < (roll ? 12 : 16); ++step) {
        if ((kSilentSteps >> step) & 1u) continue;
        // A quarter beat per step, so step 4 falls at 0.4839 s.
        const double t = t0 + step * 0.25 * 0.4838709677419355;
        // A soft hit 18 ms early on each beat's first step. Steps 0, 4, 8 and 12 are never in the
        // silent mask.
        if (step % 4 == 0) s.flam(t - 0.018, 0.08f);
        s.mainHit(t, 0.15f * kAccents[step]);
      }
      if (roll)
        for (int k = 0; k < 8; ++k)
          s.rollHit(t0 + 0.4838709677419355 * (3 + k / 8.0), 0.06f + 0.02f * static_cast<float>(k));
      // Kicks on beats 0 and 2, high noise on beats 1 and 3.
      s.kick(t0, 0.32f);
      s.kick(t0 + 0.967741935483871, 0.26f);
      s.offBeat(t0 + 0.4838709677419355);
      s.offBeat(t0 + 1.4516129032258065);
    }
  if (hasPart(parts, 6)) {
    s.crash(0);
    // 15.4839 s is 8 x 1.9355, the top of bar 8.
    s.crash(15.483870967741936);
  }
  // Band-passed noise between 450 and 1100 Hz, with a 1.9 s attack and a 2.5 s release.
  if (hasPart(parts, 7))
    for (double t : kSwells) hiss(s.mix, s.rng, t, 4.6, 0.05f, BP, 450, 1100, 1.9f, 0, 2.5f, 1);
  if (hasPart(parts, 8))
    for (double t : kWhistles) s.whistle(t);
  if (hasPart(parts, 9))
    for (double t : kBooms) s.boom(t);
  if (hasPart(parts, 10)) {
    addReverb(s.mix, s.send, 0.76f, 0.4f);
    for (float& x : s.mix.samples) x *= 1.45f;
  }
  return std::move(s.mix.samples);
}

}  // namespace synth
