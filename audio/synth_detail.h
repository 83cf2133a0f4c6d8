// The synthesis voices that the later effects and the songs are scored on,
// and the finishing steps every sound shares. Only the audio folder and its
// tests include this; the rest of the program sees audio.h and synth.h.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "audio/synth.h"

namespace synth {

// One voice track; a looped bus wraps start times and tails round its end.
struct Bus {
  std::vector<float> samples;
  bool loop = false;
};

struct Partial {
  float ratio;
  float amp;
  float decay;
};

struct Pt {
  float time;
  float freq;
};

enum class Band { LowPass = 0, BandPass = 1, HighPass = 2 };

// An instrument for play(); a plain record that owns nothing.
struct Patch {
  Shape shape = Shape::Sine;
  const std::vector<float>* table = nullptr;
  float gain = 0;
  float attack = 0;
  float decay = 0;
  float sustain = 0;
  float release = 0;
  float cutoff = 0;
  float filterEnv = 0;
  float filterDecay = 0.2f;
  float resonance = 0;
  float detune = 0;
  float vibrato = 0;
  float vibratoRate = 5;
  float vibratoDelay = 0;
  float glideFrom = 0;
  float glideTime = 0;
  float sub = 0;
  float lfoDepth = 0;
  double lfoPeriod = 1;
};

// A bell of up to six decaying sine partials.
void ring(Bus& bus, double start, float freq, float gain, float decayScale, std::initializer_list<Partial> partials);
// Filtered noise with attack, exponential decay and a release ramp.
void hiss(Bus& bus, Lcg& rng, double start, double length, float gain, Band band, float cutoffFrom, float cutoffTo,
          float attack, float decay, float release, float damping);
// A kick-drum sine falling from freqFrom toward freqTo.
void thump(Bus& bus, double start, float freqFrom, float freqTo, float pitchDecay, float decay, float gain);
// A note along a pitch path, exponential between its points.
void glide(Bus& bus, double start, std::initializer_list<Pt> path, Shape shape, float gain, float attack,
           float release, float vibrato, float vibratoRate, float cutoff);
// Two-operator FM; index is the starting modulation index in radians.
void fm(Bus& bus, double start, double length, float freq, float ratio, float index, float indexDecay, float decay,
        float gain, float attack);
// One note of an instrument.
void play(Bus& bus, double start, double length, float freq, const Patch& patch, float velocity);
// The reverberated (wet) signal of a bus, as long as the bus.
std::vector<float> reverb(const Bus& bus, float feedback, float damping);
// A 4097-point wavetable of the given harmonic amplitudes, peak 1.
std::vector<float> harmonics(std::initializer_list<float> amps);

// Trapezoidal state-variable filter, in double precision; both states
// start at 0.
struct Svf {
  double k = 1.4, a1 = 0, a2 = 0, a3 = 0;
  double z1 = 0, z2 = 0;
  double lp = 0, bp = 0;

  void tune(double fc, double damping) {
    fc = std::clamp(fc, 5.0, 19845.0);
    const double g = std::tan(std::numbers::pi * fc / kRate);
    k = damping;
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  }
  void run(double x) {
    const double d = x - z2;
    bp = a1 * z1 + a2 * d;
    lp = z2 + a2 * z1 + a3 * d;
    z1 = 2 * bp - z1;
    z2 = 2 * lp - z2;
  }
  double high(double x) const { return x - k * bp - lp; }
};

// Test seam: while set on a thread, every note that a voice places on a
// bus there records the sample it starts at.
inline thread_local std::vector<std::size_t>* noteStarts = nullptr;

// The loudness factor hiss applies at cut-off fc: low cut-offs of the
// band-limited bands are boosted so that they sound about as loud.
float hissLoudness(Band band, double fc);
// Sine by a folded polynomial; p in cycles.
float fastSin(double p);

// Effect sfx as the mixer and the dump take it: 0-47 from their layers,
// the rest from buildExtraSfx.
std::vector<float> buildSfx(Sfx sfx);
// Soft clip tanh(1.4x), peak to level, and a fade over the last 300 samples.
void finishEffect(std::vector<float>& samples, float level);
// Soft clip tanh(1.2x) and peak to the given value: how music loops are
// made ready for the mixer.
void shapeMusic(std::vector<float>& samples, float peak);

// The WAV file image of mono samples: 16-bit PCM at 44100 Hz, saturating
// outside [-1, 1], a NaN becoming 0.
std::vector<unsigned char> pcmWav(const std::vector<float>& samples);

// The parts of the boss loop, to render some of them alone.
enum BossPart : unsigned {
  kBossBass = 1,
  kBossChords = 2,
  kBossKick = 4,
  kBossSnare = 8,
  kBossHats = 16,
  kBossLead = 32,
  kBossAll = 63,
};
std::vector<float> buildBossParts(unsigned parts);

}  // namespace synth
