// The Reef: an underwater lullaby, 8 bars at 72 BPM. Slow pads, a sine
// arpeggio in the echo, soft drums, whale-like glides and rising chirps,
// all under a master low-pass that puts it below the surface.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "audio/songs.h"

namespace synth {
namespace {

// Renders an 8-bar loop through three buses. The arpeggio is built alone in the part bus so the
// echo touches only it. The part bus is then summed fully into the mix and at 0.4 into the send.
// Bass, drums, glides and chirps write straight to the mix or the send. The reverb then adds the
// send back, and a final low-pass filters the whole mix in place. Order matters: the echo and the
// sums read what earlier parts wrote, and the filter comes after the reverb so it covers the
// reverb too.
constexpr double kBar = 3.3333333333333335;
// A quarter of the 0.8333 s beat at 72 BPM.
constexpr double kSixteenth = 0.20833333333333334;
constexpr double kEighth = 0.4166666666666667;
constexpr int kBars = 8;

constexpr Band BP = Band::BandPass;

// A root, then four chord notes.
using Row = std::array<std::int32_t, 5>;
// Column 0 is the bass root; columns 1 to 4 feed the pad and the arpeggio.
constexpr std::array<Row, kBars> kRows{{
    {39, 55, 58, 62, 67},
    {39, 57, 58, 62, 67},
    {36, 55, 58, 62, 63},
    {36, 55, 58, 62, 63},
    {44, 55, 60, 63, 67},
    {41, 56, 60, 63, 67},
    {46, 58, 63, 65, 70},
    {46, 58, 62, 65, 69},
}};

// Up two octaves of the chord and back down.
constexpr std::int32_t kArpSequence[16] = {0, 1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1, 2, 3};
// Start times in seconds; each group's chirps fall within the next 0.7 s.
constexpr double kChirpGroups[6] = {1.4, 7.9, 11.2, 14.6, 21.1, 24.4};

// The master low-pass starts from the state of the loop's last 0.3 s.
constexpr std::size_t kLowPassPreroll = 13230;

const Patch kPad{.shape = Shape::Triangle, .gain = 0.03f, .attack = 1.4f, .sustain = 1, .release = 1.8f,
                 .cutoff = 1200, .detune = 0.007f};
const Patch kArp{.shape = Shape::Sine, .gain = 0.05f, .attack = 0.005f, .decay = 0.3f, .sustain = 0,
                 .release = 0.15f, .vibrato = 0.006f, .vibratoRate = 3.5f};
const Patch kBass{.shape = Shape::Triangle, .gain = 0.2f, .attack = 0.01f, .decay = 0.5f, .sustain = 0.5f,
                  .release = 0.1f, .cutoff = 400};

// Maps the generator's output x to (x + 1) / 2.
double draw(Lcg& rng) { return (static_cast<double>(rng.next()) + 1.0) / 2.0; }

// Runs one state-variable filter at 1500 Hz over the bus in place. The first pass over the tail
// only warms the filter state and writes nothing, so sample 0 continues from the loop's end
// without a jump.
void masterLowPass(Bus& bus) {
  std::vector<float>& x = bus.samples;
  const std::size_t n = x.size();
  Svf f;
  f.tune(1500, 1.3);
  // min starts the warm-up at 0 when the bus is shorter than the preroll, so the unsigned start
  // index cannot wrap below zero.
  for (std::size_t i = n - std::min(kLowPassPreroll, n); i < n; ++i) f.run(x[i]);
  for (std::size_t i = 0; i < n; ++i) {
    f.run(x[i]);
    x[i] = static_cast<float>(f.lp);
  }
}

}  // namespace

std::vector<float> reefSong(unsigned parts) {
  const std::size_t n = songLength(kBars, kBar);
  // The part bus keeps the arpeggio apart so only the arpeggio is echoed.
  Bus mix = songBus(n), part = songBus(n), send = songBus(n);
  Lcg rng{1977};

  // Each chord note is held 4.93 s, a bar plus 1.6 s, so it overlaps the next chord's 1.4 s
  // attack.
  if (hasPart(parts, 1))
    for (int b = 0; b < kBars; ++b)
      for (int c = 1; c <= 4; ++c) play(mix, b * kBar, 4.933333333333334, noteFreq(kRows[b][c]), kPad, 1);
  if (hasPart(parts, 2))
    for (int b = 0; b < kBars; ++b)
      for (int k = 0; k < 16; ++k) {
        // Odd bars leave out the last sixteenth of each half-bar.
        if (b % 2 == 1 && (k == 7 || k == 15)) continue;
        const int idx = kArpSequence[k];
        // idx 0 to 3 picks chord notes 1 to 4 an octave up, and idx 4 to 7 picks the same notes
        // two octaves up. For bar 0 and idx 5: 58 + 12 + 12 = 82.
        const int note = kRows[b][1 + idx % 4] + 12 * (idx / 4) + 12;
        play(part, b * kBar + k * kSixteenth, 0.6, noteFreq(note), kArp, k % 4 == 0 ? 1.0f : 0.75f);
      }
  // 27562 samples is 0.625 s at 44100 Hz, which is three sixteenths.
  if (hasPart(parts, 3)) echo(part, 27562, 0.7f, 0.45f, 0.5f);
  if (hasPart(parts, 4)) {
    sumInto(mix, part, 1);
    // If this part is off, the echoed arpeggio is built but never reaches the output.
    sumInto(send, part, 0.4f);
  }
  if (hasPart(parts, 5))
    for (int b = 0; b < kBars; ++b) {
      const double t0 = b * kBar;
      const int r = kRows[b][0];
      // Bass on beat 0, an octave up at 1.5 beats (1.25 s), and the root again at 2.5 beats (2.083
      // s), where the second kick falls.
      play(mix, t0, 1.1666666666666667, noteFreq(r), kBass, 1);
      play(mix, t0 + 1.25, 0.75, noteFreq(r + 12), kBass, 0.6f);
      play(mix, t0 + 2.0833333333333335, 1.0833333333333335, noteFreq(r), kBass, 0.85f);
      thump(mix, t0, 85, 42, 0.03f, 0.24f, 0.4f);
      kickClick(mix, rng, t0, 0.072f);
      thump(mix, t0 + 2.0833333333333335, 85, 42, 0.03f, 0.2f, 0.26f);
      kickClick(mix, rng, t0 + 2.0833333333333335, 0.0468f);
      // 1.667 s is beat 2; a higher thump with band-passed noise makes the snare.
      thump(mix, t0 + 1.6666666666666667, 256, 160, 0.012f, 0.045f, 0.07f);
      hiss(mix, rng, t0 + 1.6666666666666667, 0.48, 0.1f, BP, 900, 720, 0.0006f, 0.12f, 0.01f, 1.1f);
      // Eighth-note noise ticks, louder on the off-beats.
      for (int k = 0; k < 8; ++k)
        hiss(mix, rng, t0 + k * kEighth, 0.1, k % 2 == 0 ? 0.03f : 0.05f, BP, 2600, 2400, 0.01f, 0.03f, 0.02f, 1);
    }
  if (hasPart(parts, 6)) {
    // Each whale glide is written twice along the same pitch path: at 0.08 to the send and at
    // 0.035 to the mix.
    glide(send, 3.0, {{0, 180}, {1.3f, 310}, {2.7f, 260}, {3.8f, 150}}, Shape::Triangle, 0.08f, 0.8f, 1.2f, 0.008f,
          0.8f, 900);
    glide(mix, 3.0, {{0, 180}, {1.3f, 310}, {2.7f, 260}, {3.8f, 150}}, Shape::Triangle, 0.035f, 0.8f, 1.2f, 0.008f,
          0.8f, 900);
    glide(send, 16.5, {{0, 240}, {1.0f, 200}, {2.4f, 370}, {3.6f, 220}}, Shape::Triangle, 0.08f, 0.8f, 1.2f, 0.008f,
          0.7f, 900);
    glide(mix, 16.5, {{0, 240}, {1.0f, 200}, {2.4f, 370}, {3.6f, 220}}, Shape::Triangle, 0.035f, 0.8f, 1.2f, 0.008f,
          0.7f, 900);
  }
  if (hasPart(parts, 7))
    for (double base : kChirpGroups) {
      // u = 0.5 gives 6 + floor(4) = 10 chirps in the group.
      const int count = 6 + static_cast<int>(std::floor(8 * draw(rng)));
      for (int c = 0; c < count; ++c) {
        const double u1 = draw(rng), u2 = draw(rng);
        // u2 sets f between 380 and 900 Hz, and thump gets f and 2.4 f, so u2 = 0.5 passes 640 and
        // 1536 Hz.
        const float f = static_cast<float>(380 + 520 * u2);
        thump(mix, base + 0.7 * u1, f, 2.4f * f, 0.03f, 0.03f, 0.08f);
      }
    }
  if (hasPart(parts, 8)) addReverb(mix, send, 0.87f, 0.55f);
  // Runs after the reverb, so the reverb tail is filtered as well.
  if (hasPart(parts, 9)) masterLowPass(mix);
  return std::move(mix.samples);
}

}  // namespace synth
