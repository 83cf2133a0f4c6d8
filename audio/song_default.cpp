// The default song, heard in the Complex and wherever a theme has no song
// of its own: four chords of two bars at 100 BPM with pad, bass, an echoing
// arpeggio, a lead in the second half and drums. It uses none of the voices:
// plain oscillators, one-pole filters and linear envelopes into one buffer.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "audio/songs.h"

namespace synth {
namespace {

constexpr std::size_t kLength = 846720;  // 8 bars, 19.2 s
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Row = std::array<std::int32_t, 3>;
constexpr std::array<Row, 4> kChords{{{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}}};
constexpr std::int32_t kArpSelect[8] = {0, 1, 2, 1, 2, 0, 1, 2};
constexpr std::int32_t kLead[8] = {76, 79, 81, 79, 76, 72, 74, 76};

// One-pole low-pass coefficients 1 - exp(-2 pi fc / 44100), stored.
constexpr float kLp420 = 0.058084667f;
constexpr float kLp520 = 0.071409523f;
constexpr float kLp1800 = 0.22621137f;
constexpr float kLp2400 = 0.28961062f;
constexpr float kLp2600 = 0.30956763f;
constexpr float kLp9000 = 0.72259665f;

// Event lengths in samples.
constexpr std::size_t kPadSamples = 238139;
constexpr std::size_t kBassSamples = 11907;
constexpr std::size_t kBassPickSamples = 7938;
constexpr std::size_t kBassTurnSamples = 5292;
constexpr std::size_t kArpSamples = 12348;
constexpr std::size_t kLeadSamples = 42336;
constexpr std::size_t kKickSamples = 9702;
constexpr std::size_t kSnareSamples = 7056;
constexpr std::size_t kHatSamples = 1764;
constexpr std::size_t kOffHatSamples = 1323;

enum class Wave { Triangle, Saw, Square, Sine };

// A naive oscillator: the phase advances by f / 44100 before each sample.
struct Osc {
  double inc;
  double p = 0;
  explicit Osc(float f) : inc(static_cast<double>(f) / kRate) {}
  float next(Wave w) {
    p += inc;
    const double q = p - std::floor(p);
    switch (w) {
      case Wave::Triangle: return static_cast<float>(-1 + 4 * std::abs(q - 0.5));
      case Wave::Saw: return static_cast<float>(2 * q - 1);
      case Wave::Square: return q < 0.5 ? 1.0f : -1.0f;
      case Wave::Sine: return static_cast<float>(std::sin(kTwoPi * q));
    }
    return 0;
  }
};

struct OnePole {
  float a;
  float z = 0;
  float run(float x) { return z = z + a * (x - z); }
};

// Linear attack and release over a length, all in seconds.
float envelope(std::size_t i, double attack, double release, double length) {
  const double t = static_cast<double>(i) / kRate;
  return static_cast<float>(std::min(t / attack, 1.0) * std::min((length - t) / release, 1.0));
}

// Every event wraps round the loop.
class Buffer {
 public:
  Buffer() : out_(kLength, 0.0f) {}
  void add(std::size_t first, std::size_t i, float v) { out_[(first + i) % kLength] += v; }
  std::vector<float>& samples() { return out_; }

 private:
  std::vector<float> out_;
};

std::size_t at(double t) { return static_cast<std::size_t>(std::floor(t * kRate)); }

// A saw through a one-pole low-pass with a linear envelope.
void bassNote(Buffer& out, double start, float f, float a, double attack, double release, double length,
              std::size_t samples, float gain) {
  const std::size_t first = at(start);
  Osc o(f);
  OnePole lp{a};
  for (std::size_t i = 0; i < samples; ++i)
    out.add(first, i, gain * (lp.run(o.next(Wave::Saw)) * envelope(i, attack, release, length)));
}

// A square through a one-pole low-pass with a plucked shape.
void pluck(Buffer& out, double start, float f, float a, float gain) {
  const std::size_t first = at(start);
  Osc o(f);
  OnePole lp{a};
  for (std::size_t i = 0; i < kArpSamples; ++i) {
    const double fall = 1 - static_cast<double>(i) / kArpSamples;
    const float shape = static_cast<float>(fall * fall * std::min(static_cast<double>(i) / 120, 1.0));
    out.add(first, i, gain * (lp.run(o.next(Wave::Square)) * shape));
  }
}

// Two slightly detuned triangles, averaged and low-passed.
void pairNote(Buffer& out, double start, float f, float ratio, float a, double attack, double release,
              double length, std::size_t samples, float gain) {
  const std::size_t first = at(start);
  Osc o1(f), o2(ratio * f);
  OnePole lp{a};
  for (std::size_t i = 0; i < samples; ++i) {
    const double x1 = o1.next(Wave::Triangle), x2 = o2.next(Wave::Triangle);
    const float v = static_cast<float>((x1 + x2) * 0.5);
    out.add(first, i, gain * (lp.run(v) * envelope(i, attack, release, length)));
  }
}

void chord(Buffer& out, int c) {
  const Row& row = kChords[c];
  const double s = 4.8 * c;
  for (int note : row) {
    pairNote(out, s, noteFreq(note + 12), 1.004f, kLp1800, 0.9, 1.4, 5.4, kPadSamples, 0.045f);
    const std::size_t first = at(s);
    Osc o(noteFreq(note));
    for (std::size_t i = 0; i < kPadSamples; ++i)
      out.add(first, i, 0.05f * (o.next(Wave::Sine) * envelope(i, 0.9, 1.4, 5.4)));
  }
  for (int k = 0; k < 8; ++k) {
    const double t = s + 0.6 * k;
    const int n = row[0];
    bassNote(out, t, noteFreq(n - 24), kLp420, 0.005, 0.08, 0.27, kBassSamples, 0.17f);
    bassNote(out, t + 0.3, noteFreq(n - 12), kLp520, 0.005, 0.06, 0.18, kBassPickSamples, 0.1f);
    if (k == 3 || k == 7) bassNote(out, t + 0.45, noteFreq(n - 17), kLp520, 0.005, 0.05, 0.12, kBassTurnSamples, 0.1f);
  }
  for (int f = 0; f < 32; ++f) {
    if ((3 * c + 7 * f) % 5 == 0) continue;
    const int note = row[kArpSelect[f % 8]] + (f % 16 < 8 ? 24 : 36);
    const double t = s + 0.15 * f;
    pluck(out, t, noteFreq(note), kLp2600, 0.028f);
    pluck(out, t + 0.45, noteFreq(note), kLp1800, 0.012f);
  }
}

void lead(Buffer& out) {
  for (int k = 0; k < 8; ++k)
    pairNote(out, 9.6 + 1.2 * k, noteFreq(kLead[k]), 1.003f, kLp2400, 0.03, 0.5, 0.96, kLeadSamples, 0.06f);
}

// A noise hit through a one-pole low-pass, its highs lifted.
void hat(Buffer& out, Lcg& rng, double start, std::size_t samples, float gain) {
  const std::size_t first = at(start);
  OnePole lp{kLp9000};
  for (std::size_t i = 0; i < samples; ++i) {
    const float x = rng.next();
    const float z = lp.run(x);
    const double fall = 1 - static_cast<double>(i) / samples;
    out.add(first, i, gain * (static_cast<float>(fall * fall) * (0.10000002f * z + 0.9f * (x - z))));
  }
}

void drums(Buffer& out, Lcg& rng) {
  for (int k = 0; k < 32; ++k) {
    const double t = 0.6 * k;
    const std::size_t first = at(t);
    if (k % 4 == 0 || k % 8 == 6) {
      // The pitch falls from 150 Hz to 40.5 Hz.
      double p = 0;
      for (std::size_t i = 0; i < kKickSamples; ++i) {
        const double x = static_cast<double>(i) / kKickSamples;
        p += 150 * std::pow(0.27, x) / kRate;
        const double fall = 1 - x;
        out.add(first, i, 0.5f * static_cast<float>(std::sin(kTwoPi * (p - std::floor(p))) * fall * fall));
      }
    }
    if (k % 4 == 2)
      for (std::size_t i = 0; i < kSnareSamples; ++i) {
        const double fall = 1 - static_cast<double>(i) / kSnareSamples;
        out.add(first, i, 0.14f * (rng.next() * 0.5f * static_cast<float>(fall * fall)));
      }
    hat(out, rng, t, kHatSamples, 0.035f);
    hat(out, rng, t + 0.3, kOffHatSamples, 0.022f);
  }
}

}  // namespace

std::vector<float> defaultSong(unsigned parts) {
  Buffer out;
  Lcg rng{22222};
  if (hasPart(parts, 1))
    for (int c = 0; c < 4; ++c) chord(out, c);
  if (hasPart(parts, 2)) lead(out);
  if (hasPart(parts, 3)) drums(out, rng);
  return std::vector<float>(out.samples());
}

}  // namespace synth
