// The Asteroid: deep-space drift, 10 bars at 80 BPM. Low drones that
// change colour every 6 s, pads and a slow lead in the echo, a heartbeat
// kick, and from the middle on a pulse, ticks and a sequence.
#include <cmath>
#include <cstdint>

#include "audio/songs.h"

namespace synth {
namespace {

// At 80 BPM a beat is 0.75 s, so a bar of four beats is 3 s.
constexpr double kBar = 3.0;
constexpr double kEighth = 0.375;
constexpr double kSixteenth = 0.1875;

constexpr Band LP = Band::LowPass, HP = Band::HighPass;

constexpr std::int32_t kPulseNotes[8] = {41, 41, 41, 42, 41, 41, 39, 42};
constexpr std::int32_t kSequence[16] = {53, 53, 65, 53, 54, 53, 53, 65, 53, 53, 65, 53, 54, 53, 51, 53};
// One start per bar, from bar 5 (15 / 3) to bar 9. Sixteen sixteenths fill each 3 s bar, so the
// last run ends at 30 s, the song's end.
constexpr double kSequenceStarts[5] = {15, 18, 21, 24, 27};
constexpr double kSparkleGroups[6] = {1.5, 7.2, 11.6, 15.1, 20.4, 26.2};
// These are frequencies passed straight to play, not note numbers sent through noteFreq.
constexpr float kSparkleFreqs[4] = {1568, 2093, 1760, 2637};

// The drone's filter opens and closes from pair to pair.
constexpr double kDroneStarts[5] = {0, 6, 12, 18, 24};
// Read with the same index as kDroneStarts, so the pair starting at 12 s gets cutoff 200.
constexpr float kDroneCutoffs[5] = {170, 260, 200, 320, 230};

struct LeadNote {
  double start;
  double length;
  std::int32_t note;
};
// Starts and lengths are in seconds and join end to end: 6 + 4.5 = 10.5, 10.5 + 1.5 = 12, and so
// on up to 28.5 + 1.5 = 30.
constexpr LeadNote kLead[7] = {{6, 4.5, 53}, {10.5, 1.5, 54}, {12, 6, 51}, {18, 3, 49},
                               {21, 3, 48}, {24, 4.5, 53}, {28.5, 1.5, 52}};

const Patch kDrone{.shape = Shape::Saw, .gain = 0.06f, .attack = 2, .sustain = 1, .release = 2.5f,
                   .resonance = 0.3f, .detune = 0.004f};
const Patch kHighPad{.shape = Shape::Sine, .gain = 0.02f, .attack = 2.5f, .sustain = 1, .release = 2.5f};
const Patch kBrightPad{.shape = Shape::Triangle, .gain = 0.012f, .attack = 3, .sustain = 1, .release = 3,
                       .detune = 0.003f};
const Patch kLeadPatch{.shape = Shape::Saw, .gain = 0.065f, .attack = 0.6f, .sustain = 1, .release = 0.8f,
                       .cutoff = 500, .filterEnv = 300, .filterDecay = 1, .detune = 0.005f, .vibrato = 0.003f,
                       .vibratoRate = 4, .vibratoDelay = 0.8f};
const Patch kPulse{.shape = Shape::Saw, .gain = 0.11f, .attack = 0.003f, .decay = 0.12f, .sustain = 0.2f,
                   .release = 0.05f, .cutoff = 180, .filterEnv = 600, .filterDecay = 0.06f};
const Patch kSequencePatch{.shape = Shape::Square, .gain = 0.032f, .attack = 0.002f, .decay = 0.05f, .sustain = 0,
                           .release = 0.02f, .cutoff = 700, .filterEnv = 1100, .filterDecay = 0.03f};
const Patch kSparkle{.shape = Shape::Sine, .gain = 0.05f, .attack = 0.002f, .sustain = 1, .release = 0.02f};

// Adds one to rng.next() and halves it; part 10 turns the result into a note count and an index.
double draw(Lcg& rng) { return (static_cast<double>(rng.next()) + 1.0) / 2.0; }

}  // namespace

// Stages run in this order, each only if hasPart finds it in parts. With stage 5 off, the pads and
// lead stay on part and get echoed at stage 11 along with the sparkles.
std::vector<float> asteroidSong(unsigned parts) {
  const std::size_t n = songLength(10, kBar);
  Bus mix = songBus(n), part = songBus(n), send = songBus(n);
  Lcg rng{1969};

  // The last pair runs 2.5 s past the end, over the start of the first.
  if (hasPart(parts, 1))
    for (int i = 0; i < 5; ++i) {
      Patch drone = kDrone;
      drone.cutoff = kDroneCutoffs[i];
      // Both voices last 8.5 s and pairs start 6 s apart, so each pair overlaps the next by 2.5 s.
      play(mix, kDroneStarts[i], 8.5, noteFreq(29), drone, 1);
      play(mix, kDroneStarts[i], 8.5, noteFreq(36), drone, 0.7f);
    }
  if (hasPart(parts, 2)) {
    play(part, 9, 9, noteFreq(65), kHighPad, 1);
    play(part, 9, 9, noteFreq(66), kHighPad, 1);
  }
  if (hasPart(parts, 3))
    for (int note : {72, 73, 77}) play(part, 18, 12, noteFreq(note), kBrightPad, 1);
  if (hasPart(parts, 4))
    for (const LeadNote& l : kLead) play(part, l.start, l.length, noteFreq(l.note), kLeadPatch, 1);
  if (hasPart(parts, 5)) {
    sumInto(mix, part, 1);
    sumInto(send, part, 0.6f);
    // Cleared so that the sparkles written into part below are echoed on their own.
    clear(part);
  }
  if (hasPart(parts, 6))
    for (int k = 0; k < 40; ++k) {
      // One double hit per beat: 40 × 0.75 s covers the whole 30 s.
      const double t = 0.75 * k;
      thump(mix, t, 110, 46, 0.025f, 0.1f, 0.45f);
      hiss(mix, rng, t, 0.1, 0.09f, LP, 320, 160, 0.004f, 0.03f, 0.02f, 1.4f);
      thump(mix, t + 0.21, 120, 52, 0.02f, 0.08f, 0.28f);
      hiss(mix, rng, t + 0.21, 0.08, 0.05f, LP, 320, 160, 0.004f, 0.025f, 0.02f, 1.4f);
    }
  if (hasPart(parts, 7))
    for (int b = 5; b < 10; ++b)
      for (int k = 0; k < 8; ++k)
        play(mix, b * kBar + k * kEighth, 0.3, noteFreq(kPulseNotes[k]), kPulse, k % 2 == 0 ? 1.0f : 0.75f);
  if (hasPart(parts, 8))
    for (int b = 4; b < 10; ++b)
      for (int k = 0; k < 16; ++k) {
        // The middle sixteenth of each beat is twice as loud; in bar 4 the two gains become 0.018
        // and 0.009.
        float gain = k % 4 == 2 ? 0.03f : 0.015f;
        if (b == 4) gain *= 0.6f;  // the ticks fade in
        hiss(mix, rng, b * kBar + k * kSixteenth, 0.04, gain, HP, 9500, 9500, 0.0006f, 0.01f, 0.005f, 1.4f);
      }
  if (hasPart(parts, 9))
    for (double start : kSequenceStarts)
      for (int k = 0; k < 16; ++k)
        play(mix, start + k * kSixteenth, 0.12, noteFreq(kSequence[k]), kSequencePatch, k % 4 == 0 ? 1.0f : 0.7f);
  if (hasPart(parts, 10))
    for (double base : kSparkleGroups) {
      // A draw of 0.5 gives 3 + floor(1.5) = 4 notes in the group.
      const int count = 3 + static_cast<int>(std::floor(3 * draw(rng)));
      for (int j = 0; j < count; ++j) {
        // Scaling by 3.98 rather than 4 keeps a draw of exactly 1 at index 3, inside
        // kSparkleFreqs.
        const int pick = static_cast<int>(std::floor(3.98 * draw(rng)));
        play(part, base + j * kSixteenth, 0.05, kSparkleFreqs[pick], kSparkle, 1);
      }
    }
  if (hasPart(parts, 11)) echo(part, 24806, 0.7f, 0.5f, 0.6f);
  if (hasPart(parts, 12)) {
    sumInto(mix, part, 1);
    sumInto(send, part, 0.6f);
  }
  if (hasPart(parts, 13)) {
    hiss(mix, rng, 8.5, 7, 0.018f, HP, 4000, 6500, 3, 0, 3.5f, 1.4f);
    hiss(mix, rng, 22.5, 7, 0.018f, HP, 4000, 6500, 3, 0, 3.5f, 1.4f);
  }
  // Only send gets this, and only addReverb in stage 15 brings send into mix.
  if (hasPart(parts, 14)) fm(send, 14.2, 1.6, 95, 1.41f, 2, 0.8f, 0.6f, 0.06f, 0.2f);
  if (hasPart(parts, 15)) addReverb(mix, send, 0.88f, 0.4f);
  return std::move(mix.samples);
}

}  // namespace synth
