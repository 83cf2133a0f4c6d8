// The Lab: nervous electro, 12 bars at 104 BPM. A walking square bass,
// ticking bells, a swung FM arpeggio with holes in it, a gliding sine lead
// from bar 4, and bursts of machine noise.
#include <array>
#include <cstdint>

#include "audio/songs.h"

namespace synth {
namespace {

// Renders a 12-bar loop as one vector of float samples. Each numbered part writes notes into a mix
// bus, and some parts also write into a send bus that the last part reverberates back into the
// mix. Parts run in a fixed order, and each is gated by one bit of the parts mask, so any subset
// can be rendered alone. Times come from the beat and bar lengths in seconds, and pitches come
// from the per-bar rows of note numbers passed to noteFreq. Every random call draws from one
// generator with a fixed seed.
constexpr double kBeat = 0.5769230769230769;
// Four beats: 4 x 0.5769 s, so the 12 bars last about 27.69 s.
constexpr double kBar = 2.3076923076923075;
constexpr int kBars = 12;

constexpr Band BP = Band::BandPass, HP = Band::HighPass;

// A root, then four chord notes.
using Row = std::array<std::int32_t, 5>;
// Row b serves bar b. Column 0 is the bass root, columns 1 to 4 feed the arpeggio, and columns 1
// to 3 feed the pad.
constexpr std::array<Row, kBars> kRows{{
    {43, 67, 70, 74, 79},
    {43, 67, 70, 74, 79},
    {39, 67, 70, 75, 79},
    {38, 66, 69, 72, 74},
    {43, 67, 70, 74, 79},
    {37, 67, 70, 73, 76},
    {36, 67, 72, 75, 79},
    {38, 66, 69, 72, 74},
    {39, 67, 70, 75, 79},
    {37, 67, 70, 73, 76},
    {43, 67, 70, 74, 79},
    {38, 66, 69, 72, 74},
}};

// Chord column for each of the bar's eight eighths; value v reads kRows[b][1 + v].
constexpr std::int32_t kArpColumns[8] = {0, 2, 1, 3, 2, 0, 3, 1};

// The entry at bar 11, beat 3 is the one part 5 treats as the last note.
constexpr NoteRecord kLead[18] = {
    {4, 0, 2, 74},  {4, 2, 2, 79},  {5, 0, 2, 76},  {5, 2, 2, 73},  {6, 0, 3, 75},  {6, 3, 1, 74},
    {7, 0, 2, 72},  {7, 2, 2, 66},  {8, 0, 1, 67},  {8, 1, 1, 70},  {8, 2, 2, 75},  {9, 0, 2, 76},
    {9, 2, 2, 79},  {10, 0, 3, 82}, {10, 3, 1, 81}, {11, 0, 2, 78}, {11, 2, 1, 75}, {11, 3, 1, 72},
};

// Start times in seconds; each burst is five hits of the kBurst patch at 100 Hz.
constexpr double kSquareBursts[3] = {3.1, 15.7, 22.4};
// Start times in seconds; each burst scatters 14 short ticks over the next 0.4 s.
constexpr double kNoiseBursts[3] = {8.4, 19.0, 26.0};

// The bass notes' lengths: 0.4 and 0.3 beat.
constexpr double kFourTenths = 0.23076923076923075;
constexpr double kThreeTenths = 0.17307692307692304;

const Patch kBass{.shape = Shape::Square, .gain = 0.12f, .attack = 0.003f, .decay = 0.09f, .sustain = 0.2f,
                  .release = 0.03f, .cutoff = 500, .filterEnv = 900, .filterDecay = 0.04f};
const Patch kPad{.shape = Shape::Triangle, .gain = 0.018f, .attack = 0.5f, .sustain = 1, .release = 0.5f,
                 .cutoff = 900, .detune = 0.008f};
const Patch kLeadPatch{.shape = Shape::Sine, .gain = 0.055f, .attack = 0.03f, .sustain = 1, .release = 0.05f,
                       .vibrato = 0.012f, .vibratoRate = 6.2f, .vibratoDelay = 0.1f, .glideTime = 0.16f};
const Patch kBurst{.shape = Shape::Square, .gain = 0.035f, .attack = 0.001f, .sustain = 1, .release = 0.004f,
                   .cutoff = 2400, .resonance = 0.6f};

// Draws u in [0, 1) from the song's generator.
double draw(Lcg& rng) { return (static_cast<double>(rng.next()) + 1.0) / 2.0; }

}  // namespace

std::vector<float> labSong(unsigned parts) {
  // Both buses get this sample count, so every part writes over the same span.
  const std::size_t n = songLength(kBars, kBar);
  // The mix is what is returned; the send only holds what the reverb should process.
  Bus mix = songBus(n), send = songBus(n);
  Lcg rng{1818};

  if (hasPart(parts, 1))
    for (int b = 0; b < kBars; ++b) {
      const double t0 = b * kBar;
      const int r = kRows[b][0];
      // The last two notes lead to the next bar's root.
      const int next = kRows[(b + 1) % kBars][0];
      play(mix, t0, kFourTenths, noteFreq(r), kBass, 1);
      // A fifth up for low roots, else a fourth down, so the note stays near the root: 37 gives
      // 44, and 43 gives 38.
      play(mix, t0 + 1 * kBeat, kThreeTenths, noteFreq(r <= 40 ? r + 7 : r - 5), kBass, 0.8f);
      play(mix, t0 + 2 * kBeat, kFourTenths, noteFreq(r + 12), kBass, 0.8f);
      // A swung off-beat 0.62 beat after beat 2. The note before it ends at 2.4 beats, so this one
      // enters 0.22 beat later.
      play(mix, t0 + 2.62 * kBeat, kThreeTenths, noteFreq(r + 10), kBass, 0.8f);
      // The modulo makes bar 11 lead back to bar 0's root, so the loop joins up.
      play(mix, t0 + 3 * kBeat, kFourTenths, noteFreq(next + 2), kBass, 0.8f);
      play(mix, t0 + 3.62 * kBeat, kThreeTenths, noteFreq(next + 1), kBass, 0.8f);
    }
  if (hasPart(parts, 2))
    for (int b = 0; b < kBars; ++b)
      for (int k = 0; k < 4; ++k) {
        const double t = b * kBar + k * kBeat;
        // Beats 0 and 2 ring at 2100 Hz and beats 1 and 3 at 1500 Hz. Each ring is paired with a
        // short high-passed hiss at the same time.
        ring(mix, t, k % 2 == 0 ? 2100 : 1500, 0.07f, 0.012f, {{1, 1, 1}, {2.3f, 0.5f, 0.5f}});
        hiss(mix, rng, t, 0.012, 0.04f, HP, 3000, 3000, 0.0005f, 0.003f, 0.003f, 1.4f);
      }
  if (hasPart(parts, 3))
    for (int b = 0; b < kBars; ++b)
      for (int k = 0; k < 8; ++k) {
        // One or two holes a bar, wandering from bar to bar.
        if ((b + 5 * k - 3) % 7 == 0) continue;
        // The % keeps the sign, so negative sums never skip. Bar 0 skips only k = 2 (sum 7), and
        // bar 3 skips k = 0 and k = 7 (sums 0 and 35). Odd k are swung 0.62 beat past their beat,
        // so k = 3 lands at 1.62 beats.
        const double t = b * kBar + (k / 2 + (k % 2 == 1 ? 0.62 : 0.0)) * kBeat;
        const float f = noteFreq(kRows[b][1 + kArpColumns[k]] + 12);
        // Halved from bar 4 on, where the lead enters.
        const float gain = b < 4 ? 0.03f : 0.0165f;
        fm(mix, t, 0.5, f, 4, 1.2f, 0.12f, 0.25f, gain, 0.002f);
        // The same note also goes to the send, so the reverb gets the arpeggio at full level.
        fm(send, t, 0.5, f, 4, 1.2f, 0.12f, 0.25f, gain, 0.002f);
      }
  // Three chord notes an octave down, each held 2.7077 s. That is a bar plus 0.4 s, so each chord
  // runs into the next bar.
  if (hasPart(parts, 4))
    for (int b = 0; b < kBars; ++b)
      for (int c = 1; c <= 3; ++c) play(mix, b * kBar, 2.7076923076923074, noteFreq(kRows[b][c] - 12), kPad, 1);
  if (hasPart(parts, 5)) {
    // A mutable copy, because attack, release and glideFrom change from note to note.
    Patch lead = kLeadPatch;
    lead.attack = 0.2f;  // the first note swells in
    for (const NoteRecord& r : kLead) {
      const bool last = r.bar == 11 && r.beat == 3;
      lead.release = last ? 0.4f : 0.05f;
      const double start = r.bar * kBar + r.beat * kBeat;
      // Each note runs 0.04 s past its written length, so back-to-back notes touch. The last note
      // gets 0.4 s more and a 0.4 s release so it can ring out.
      const double length = r.beats * kBeat + (last ? 0.4 : 0.04);
      const float f = noteFreq(r.note);
      play(mix, start, length, f, lead, 1);
      play(send, start, length, f, lead, 0.6f);
      lead.attack = 0.03f;
      // Each later note glides from the pitch of the note before it; the first note keeps the
      // patch's own glideFrom.
      lead.glideFrom = f;
    }
  }
  if (hasPart(parts, 6))
    for (int b = 0; b < kBars; ++b) {
      const double t0 = b * kBar;
      thump(mix, t0, 120, 50, 0.03f, 0.14f, 0.4f);
      kickClick(mix, rng, t0, 0.072f);
      // 1.1538 s is two beats, so the kicks fall on beats 0 and 2.
      thump(mix, t0 + 1.1538461538461537, 120, 50, 0.03f, 0.14f, 0.32f);
      kickClick(mix, rng, t0 + 1.1538461538461537, 0.0576f);
      // Beats 1 and 3 get an FM hit plus band-passed noise.
      for (double t : {t0 + kBeat, t0 + 3 * kBeat}) {
        fm(mix, t, 0.4, 330, 1.41f, 3, 0.05f, 0.07f, 0.12f, 0.002f);
        hiss(mix, rng, t, 0.2, 0.1f, BP, 2600, 2200, 0.0006f, 0.05f, 0.02f, 1);
      }
    }
  if (hasPart(parts, 7)) {
    constexpr double kOffsets[5] = {0, 0.07, 0.13, 0.27, 0.31};
    constexpr double kLengths[5] = {0.04, 0.03, 0.09, 0.025, 0.05};
    for (double base : kSquareBursts)
      for (int i = 0; i < 5; ++i) play(mix, base + kOffsets[i], kLengths[i], 100, kBurst, 1);
  }
  if (hasPart(parts, 8))
    for (double base : kNoiseBursts)
      for (int i = 0; i < 14; ++i) {
        // u places the tick within the 0.4 s after the burst start.
        const double u = draw(rng);
        hiss(mix, rng, base + 0.4 * u, 0.008, 0.05f, HP, 3500, 3500, 0.0003f, 0.002f, 0.002f, 1.4f);
      }
  // Starts at 20.77 s, which is 9 x 2.3077, the top of bar 9. The saw moves from 160 to 1300 Hz
  // over 2.2 s.
  if (hasPart(parts, 9))
    glide(mix, 20.769230769230766, {{0, 160}, {2.2f, 1300}}, Shape::Saw, 0.014f, 1.2f, 0.05f, 0.01f, 30, 2400);
  if (hasPart(parts, 10)) {
    // 20.77 + 2.2 = 22.97 s, the moment the glide reaches its last point.
    hiss(mix, rng, 22.969230769230766, 0.3, 0.12f, HP, 2500, 1500, 0.001f, 0.06f, 0.05f, 1.4f);
    hiss(send, rng, 22.969230769230766, 0.3, 0.2f, HP, 2500, 1500, 0.001f, 0.06f, 0.05f, 1.4f);
  }
  // Runs after every part that writes to the send.
  if (hasPart(parts, 11)) addReverb(mix, send, 0.8f, 0.4f);
  return std::move(mix.samples);
}

}  // namespace synth
