// The boss loop: 8 bars at 140 BPM written out with plain oscillators and
// one-pole filters. Every note wraps round the loop's end.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "audio/synth_detail.h"

namespace synth {
namespace {

// Renders an 8-bar loop of bass, offbeat chords, drums and a two-bar lead phrase played twice,
// each note added through Loop so a tail running past the end lands at the start. Every note
// builds its own oscillator and filter; only snare and hat noise share state, one generator drawn
// in bar order. kLength is 8 bars of 4 beats at 60/140 s, 13.714 s, times 44100 = 604800 samples.
constexpr std::size_t kLength = 604800;
constexpr double kBeat = 60.0 / 140.0;
constexpr double kBar = 4 * kBeat;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Bass root per bar; kThirds gives 3 or 4 semitones for that bar's chord, whose notes are root+24,
// root+third+24 and root+31.
constexpr int kRoots[8] = {38, 38, 34, 36, 38, 38, 31, 33};
constexpr int kThirds[8] = {3, 3, 4, 4, 3, 3, 3, 4};
// Sixteen eighth notes, two bars, played by lead() from a given start.
constexpr int kMelody[16] = {74, 77, 81, 77, 74, 77, 82, 81, 74, 77, 81, 86, 84, 82, 81, 77};

// One-pole low-pass coefficients 1 - exp(-2 pi fc / 44100), stored.
constexpr float kLp750 = 0.10134572f;
constexpr float kLp2200 = 0.26907682f;
constexpr float kLp10000 = 0.7594335f;
constexpr float kLp3200 = 0.3661372f;
constexpr float kLp2000 = 0.24794942f;

// State persists between calls to run; a new OnePole starts from silence.
struct OnePole {
  float a;
  float y = 0;
  float run(float x) { return y += a * (x - y); }
};

// A naive oscillator on a double phase advanced before each sample.
struct Osc {
  double inc;
  double p = 0;
  // The first value is inc, not 0; the result is the fractional phase in [0, 1).
  double next() {
    p += inc;
    return p - std::floor(p);
  }
};

double saw(double q) { return 2 * q - 1; }
double square(double q) { return q < 0.5 ? 1 : -1; }
// Triangle is 1 at q = 0 and -1 at q = 0.5.
double triangle(double q) { return 4 * std::abs(q - 0.5) - 1; }

// Note lengths keep t below end, e.g. 3780 samples is 0.0857 s for the bass, so the release factor
// stays non-negative.
double env(double t, double attack, double end, double release) {
  return std::min(t / attack, 1.0) * std::min((end - t) / release, 1.0);
}

// Holds the caller's buffer by reference; the index is taken modulo kLength, so a note started
// near the end wraps to the start.
class Loop {
 public:
  explicit Loop(std::vector<float>& out) : out_(out) {}
  // Adds the k-th sample of a note whose first sample is `first`.
  void add(std::size_t first, std::size_t k, double v) { out_[(first + k) % kLength] += static_cast<float>(v); }

 private:
  std::vector<float>& out_;
};

std::size_t at(double t) { return static_cast<std::size_t>(std::floor(t * kRate)); }
double freq(int note) { return noteFreq(note); }

// Sixteen sixteenths per bar, the third of each beat an octave up, the first accented; each note
// lasts 3780 samples, shorter than the 4725-sample sixteenth, leaving a gap.
void bass(Loop& out, double bar, int root) {
  for (int j = 0; j < 16; ++j) {
    const std::size_t first = at(bar + j * kBeat / 4);
    Osc o{freq(j % 4 == 2 ? root + 12 : root) / kRate};
    OnePole lp{kLp750};
    const double gain = j % 4 == 0 ? 0.2 : 0.14;
    for (std::size_t k = 0; k < 3780; ++k) {
      const double t = static_cast<double>(k) / kRate;
      out.add(first, k, lp.run(static_cast<float>(saw(o.next()))) * env(t, 0.003, 0.0857142857, 0.04) * gain);
    }
  }
}

void chords(Loop& out, double bar, int root, int third) {
  for (int k = 0; k < 4; ++k) {
    const std::size_t first = at(bar + k * kBeat + kBeat / 2);
    for (int note : {root + 24, root + third + 24, root + 31}) {
      Osc o{freq(note) / kRate};
      OnePole lp{kLp2200};
      for (std::size_t m = 0; m < 5669; ++m) {
        const double t = static_cast<double>(m) / kRate;
        out.add(first, m, lp.run(static_cast<float>(square(o.next()))) * env(t, 0.003, 0.12857142857, 0.1) * 0.035);
      }
    }
  }
}

// Pitch falls exponentially from 150 Hz to 150 * 0.27 = 40.5 Hz over 9702 samples (0.22 s); the
// phase is summed so the sweep stays continuous.
void kick(Loop& out, double t0) {
  const std::size_t first = at(t0);
  double p = 0;
  for (std::size_t m = 0; m < 9702; ++m) {
    const float fall = std::pow(0.27f, static_cast<float>(m) / 9702.0f);
    p += 150.0 * fall / kRate;
    const double d = 1.0 - static_cast<double>(m) / 9702;
    out.add(first, m, std::sin(kTwoPi * p) * d * d * 0.62);
  }
}

// Draws 6174 values from rng per hit.
void snare(Loop& out, Lcg& rng, double t0) {
  const std::size_t first = at(t0);
  for (std::size_t m = 0; m < 6174; ++m) {
    const double d = 1.0 - static_cast<double>(m) / 6174;
    out.add(first, m, 0.5 * rng.next() * d * d * 0.2);
  }
  Osc o{190.0 / kRate};
  for (std::size_t m = 0; m < 3528; ++m) {
    const double t = static_cast<double>(m) / kRate;
    out.add(first, m, triangle(o.next()) * env(t, 0.002, 0.08, 0.06) * 0.1);
  }
}

// Mixes 0.08 of the low-passed noise with 0.92 of what the low-pass removes; draws 1323 values per
// hit.
void hat(Loop& out, Lcg& rng, double t0, double gain) {
  const std::size_t first = at(t0);
  OnePole lp{kLp10000};
  constexpr float kLow = 1.0f - 0.92f;
  for (std::size_t m = 0; m < 1323; ++m) {
    const float w = rng.next();
    const float y = lp.run(w);
    const double d = 1.0 - static_cast<double>(m) / 1323;
    out.add(first, m, (kLow * y + 0.92f * (w - y)) * d * d * gain);
  }
}

// Kick each beat, snare on the second and fourth, hats each sixteenth with the third louder.
// Snares and hats share rng in this order, so leaving out snares changes the hat noise.
void drums(Loop& out, Lcg& rng, double bar, unsigned parts) {
  for (int l = 0; l < 4; ++l) {
    const double t = bar + l * kBeat;
    if (parts & kBossKick) kick(out, t);
    if ((parts & kBossSnare) && (l == 1 || l == 3)) snare(out, rng, t);
    if (parts & kBossHats)
      for (int h = 0; h < 4; ++h) hat(out, rng, t + h * kBeat / 4, h == 2 ? 0.05 : 0.028);
  }
}

// Each note: two saws a ratio of 1.006 apart, plus a quieter single-saw copy three quarters of a
// beat later with a 120-sample fade-in.
void lead(Loop& out, double first) {
  for (int k = 0; k < 16; ++k) {
    const double s = first + k * kBeat / 2;
    const double f = freq(kMelody[k]);
    {
      Osc a{f / kRate}, b{1.006 * f / kRate};
      OnePole lp{kLp3200};
      const std::size_t at0 = at(s);
      for (std::size_t m = 0; m < 7938; ++m) {
        const double t = static_cast<double>(m) / kRate;
        const double v = 0.5 * (saw(a.next()) + saw(b.next()));
        out.add(at0, m, lp.run(static_cast<float>(v)) * env(t, 0.004, 0.18, 0.08) * 0.05);
      }
    }
    Osc e{f / kRate};
    OnePole lp{kLp2000};
    const std::size_t at1 = at(s + 3 * kBeat / 4);
    for (std::size_t m = 0; m < 8820; ++m) {
      const double d = 1.0 - static_cast<double>(m) / 8820;
      const double v = lp.run(static_cast<float>(saw(e.next())));
      out.add(at1, m, v * d * d * std::min(static_cast<double>(m) / 120, 1.0) * 0.018);
    }
  }
}

}  // namespace

std::vector<float> buildBossParts(unsigned parts) {
  std::vector<float> samples(kLength, 0.0f);
  Loop out(samples);
  // Fixed seed: the same parts render the same samples.
  Lcg rng{4242};
  for (int i = 0; i < 8; ++i) {
    const double bar = i * kBar;
    if (parts & kBossBass) bass(out, bar, kRoots[i]);
    if (parts & kBossChords) chords(out, bar, kRoots[i], kThirds[i]);
    drums(out, rng, bar, parts);
  }
  if (parts & kBossLead) {
    // 2 and 6 times kBar, so the phrase fills bars 2-3 and 6-7.
    lead(out, 3.4285714285714284);
    lead(out, 10.285714285714285);
  }
  return samples;
}

std::vector<float> buildBoss() { return buildBossParts(kBossAll); }

}  // namespace synth
