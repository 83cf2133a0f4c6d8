// The Station: slow ambient pulse, 12 bars at 90 BPM. Long pads over a
// low drone, a triangle arpeggio and an FM lead in the echo, blips of
// distant consoles, and one metallic hit.
#include <array>
#include <cstdint>

#include "audio/songs.h"

namespace synth {
namespace {

// Renders a 12-bar, 32 s loop using a mix bus, a send bus and a scratch part bus. The pads are
// built in the part bus, summed into the mix and the send, and then the part bus is cleared. The
// arpeggio and the FM lead then fill it, are echoed together and are summed in turn. Clearing the
// bus keeps the pads from being echoed and summed a second time. Bass, drums, drone, blips and the
// metal hit write straight to the mix or the send, and the reverb folds the send back in last.
constexpr double kBeat = 0.6666666666666666;
// Four beats of 0.6667 s at 90 BPM; 12 bars give exactly 32 s.
constexpr double kBar = 2.6666666666666665;
constexpr double kEighth = 0.3333333333333333;
constexpr double kSixteenth = 0.16666666666666666;
constexpr int kBars = 12;

constexpr Band LP = Band::LowPass, BP = Band::BandPass, HP = Band::HighPass;

// One row per two bars: a root, then four chord notes.
using Row = std::array<std::int32_t, 5>;
// Row c covers bars 2c and 2c + 1; the bar loops read it as kRows[b / 2].
constexpr std::array<Row, 6> kRows{{
    {37, 56, 59, 63, 64},
    {33, 56, 61, 63, 64},
    {40, 56, 59, 63, 66},
    {35, 54, 59, 61, 64},
    {33, 56, 61, 63, 64},
    {32, 56, 61, 63, 66},
}};

// The lead enters at bar 6, which starts 16 s into the loop.
constexpr NoteRecord kLead[10] = {
    {6, 0, 3, 80}, {6, 3, 1, 75},  {7, 0, 4, 73}, {8, 0, 2, 75},  {8, 2, 2, 80},
    {9, 0, 4, 78}, {10, 0, 3, 76}, {10, 3, 1, 75}, {11, 0, 2, 71}, {11, 2, 2, 73},
};

// Pairs of blips 0.1 s apart; even entries sound at 1200 Hz and odd ones at 1600 Hz.
constexpr double kBlips[8] = {4.1, 4.2, 11.7, 11.8, 22.3, 22.4, 28.9, 29.0};

const Patch kPadSaw{.shape = Shape::Saw, .gain = 0.022f, .attack = 1.2f, .sustain = 1, .release = 1.4f,
                    .cutoff = 1200, .detune = 0.011f};
const Patch kPadTriangle{.shape = Shape::Triangle, .gain = 0.018f, .attack = 1.6f, .sustain = 1, .release = 1.4f};
const Patch kArp{.shape = Shape::Triangle, .gain = 0.042f, .attack = 0.003f, .decay = 0.22f, .sustain = 0,
                 .release = 0.1f, .cutoff = 3200};
const Patch kBass{.shape = Shape::Triangle, .gain = 0.13f, .attack = 0.006f, .decay = 0.16f, .sustain = 0.2f,
                  .release = 0.06f, .cutoff = 260};
// Same tone as kBlipMix at three times the gain; part 9 writes it only to the send.
const Patch kBlipSend{.shape = Shape::Sine, .gain = 0.06f, .attack = 0.003f, .sustain = 1, .release = 0.015f};
const Patch kBlipMix{.shape = Shape::Sine, .gain = 0.02f, .attack = 0.003f, .sustain = 1, .release = 0.015f};

}  // namespace

std::vector<float> stationSong(unsigned parts) {
  const std::size_t n = songLength(kBars, kBar);
  Bus mix = songBus(n), part = songBus(n), send = songBus(n);
  Lcg rng{2001};
  // The drone's patch points its table at this wavetable.
  const std::vector<float>& soft = softWave();

  if (hasPart(parts, 1))
    for (int c = 0; c < 6; ++c) {
      // Each chord spans two bars (5.333 s) and is held 6.433 s, so it overlaps the next chord's
      // 1.2 s attack by 1.1 s.
      const double t = c * 5.333333333333333;
      const double length = 6.433333333333334;
      const Row& row = kRows[c];
      play(part, t, length, noteFreq(row[1]), kPadSaw, 1);
      play(part, t, length, noteFreq(row[2]), kPadSaw, 1);
      play(part, t, length, noteFreq(row[3]), kPadSaw, 1);
      // The two top chord notes are also doubled an octave up on the triangle patch.
      play(part, t, length, noteFreq(row[3] + 12), kPadTriangle, 1);
      play(part, t, length, noteFreq(row[4]), kPadSaw, 1);
      play(part, t, length, noteFreq(row[4] + 12), kPadTriangle, 1);
    }
  if (hasPart(parts, 2)) {
    sumInto(mix, part, 1);
    sumInto(send, part, 0.7f);
    clear(part);
  }
  if (hasPart(parts, 3))
    for (int b = 0; b < kBars; ++b) {
      const Row& row = kRows[b / 2];
      // The last two notes drop two octaves in odd bars.
      const int top = b % 2 == 0 ? 24 : 0;
      const int notes[8] = {row[1] + 12, row[2] + 12, row[3] + 12, row[4] + 12,
                            row[1] + 24, row[2] + 24, row[3] + top, row[4] + top};
      for (int k = 0; k < 8; ++k)
        play(part, b * kBar + k * kEighth, 0.6, noteFreq(notes[k]), kArp, k % 2 == 0 ? 1.0f : 0.8f);
    }
  if (hasPart(parts, 4))
    for (const NoteRecord& r : kLead)
      fm(part, r.bar * kBar + r.beat * kBeat, r.beats * kBeat + 0.8, noteFreq(r.note), 3.5f, 2.2f, 0.4f, 0.9f, 0.05f,
         0.002f);
  // 22050 samples is 0.5 s at 44100 Hz, three quarters of a beat. It echoes the arpeggio and the
  // lead together.
  if (hasPart(parts, 5)) echo(part, 22050, 0.65f, 0.5f, 0.55f);
  if (hasPart(parts, 6)) {
    sumInto(mix, part, 1);
    sumInto(send, part, 0.5f);
  }
  if (hasPart(parts, 7))
    for (int b = 0; b < kBars; ++b) {
      const double t0 = b * kBar;
      const Row& row = kRows[b / 2];
      for (int k = 0; k < 8; ++k)
        play(mix, t0 + k * kEighth, 0.3, noteFreq(row[0]), kBass, k % 2 == 0 ? 1.0f : 0.7f);
      thump(mix, t0, 100, 42, 0.03f, 0.22f, 0.42f);
      kickClick(mix, rng, t0, 0.0756f);
      // 1.667 s is 2.5 beats into the bar.
      const double second = t0 + 1.6666666666666665;
      thump(mix, second, 100, 42, 0.03f, 0.2f, 0.25f);
      kickClick(mix, rng, second, 0.045f);
      // 1.333 s is beat 2.
      const double snare = t0 + 1.3333333333333333;
      thump(mix, snare, 288, 180, 0.012f, 0.045f, 0.084f);
      hiss(mix, rng, snare, 0.28, 0.12f, BP, 1300, 1040, 0.0006f, 0.07f, 0.01f, 1.1f);
      // The snare is written again to the send at higher gains than in the mix.
      thump(send, snare, 288, 180, 0.012f, 0.045f, 0.21f);
      hiss(send, rng, snare, 0.28, 0.3f, BP, 1300, 1040, 0.0006f, 0.07f, 0.01f, 1.1f);
      // Sixteenth-note high hats, louder on the odd steps.
      for (int k = 0; k < 16; ++k)
        hiss(mix, rng, t0 + k * kSixteenth, 0.048, k % 2 == 0 ? 0.018f : 0.032f, HP, 10000, 10000, 0.0006f, 0.012f,
             0.005f, 1.4f);
    }
  // 34 s on the 32 s loop: drone and bed wrap over their own start.
  if (hasPart(parts, 8)) {
    const Patch drone{.shape = Shape::Saw, .table = &soft, .gain = 0.032f, .attack = 2, .sustain = 1,
                      .release = 2};
    play(mix, 0, 34, 55, drone, 1);
    // A low-passed noise bed over the same 34 s as the drone.
    hiss(mix, rng, 0, 34, 0.012f, LP, 1400, 1400, 2, 0, 2, 1.4f);
  }
  if (hasPart(parts, 9))
    for (int i = 0; i < 8; ++i) {
      const float f = i % 2 == 0 ? 1200.0f : 1600.0f;
      play(send, kBlips[i], 0.05, f, kBlipSend, 1);
      play(mix, kBlips[i], 0.05, f, kBlipMix, 1);
    }
  if (hasPart(parts, 10)) {
    thump(mix, 18.6, 90, 50, 0.04f, 0.15f, 0.2f);
    // The ring goes only to the send, so the mix hears it through the reverb.
    ring(send, 18.6, 170, 0.12f, 0.6f, {{1, 1, 1}, {2.41f, 0.7f, 0.7f}, {3.93f, 0.5f, 0.5f}, {5.3f, 0.3f, 0.4f}});
  }
  if (hasPart(parts, 11)) addReverb(mix, send, 0.9f, 0.3f);
  return std::move(mix.samples);
}

}  // namespace synth
