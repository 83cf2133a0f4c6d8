// The voices that the later effects and the songs are scored on. Each note
// starts its oscillators, filters and envelopes fresh; only hiss draws from
// the caller's generator.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "audio/synth_detail.h"

namespace synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRateD = kRate;

// Where a note writes on its bus: a cursor that wraps on a looped bus, and
// how many samples the note may write at most (looped notes are never cut).
class Cursor {
 public:
  // Start seconds become a floored sample index. An empty bus or a non-finite start leaves ok_
  // false, so room() is 0. On a looped bus any start wraps, negatives included: n = 1000 and first
  // = -250 give fmod -250, then 750. A bus that doesn't loop only takes starts inside [0, n).
  Cursor(Bus& bus, double start) : data_(bus.samples.data()), n_(bus.samples.size()), loop_(bus.loop) {
    if (n_ == 0) return;
    const double first = std::floor(start * kRateD);
    if (!std::isfinite(first)) return;
    if (loop_) {
      const double m = std::fmod(first, static_cast<double>(n_));
      i_ = static_cast<std::size_t>(m < 0 ? m + static_cast<double>(n_) : m);
      // Guards against rounding that would make the index equal n_.
      if (i_ >= n_) i_ = 0;
      ok_ = true;
    } else if (first >= 0 && first < static_cast<double>(n_)) {
      i_ = static_cast<std::size_t>(first);
      ok_ = true;
    }
    if (ok_ && noteStarts) noteStarts->push_back(i_);
  }

  // The samples a note of `length` samples writes.
  std::size_t room(std::size_t length) const {
    if (!ok_) return 0;
    // A looped note keeps its full length even when that is longer than the bus, and wraps over
    // itself; an unlooped note stops at the end, so i = 900, n = 1000 and length 300 give 100.
    return loop_ ? length : std::min(length, n_ - i_);
  }

  // Callers write at most room() samples; the index wraps to 0 at the end of the bus.
  void add(float v) {
    data_[i_] += v;
    if (++i_ == n_) i_ = 0;
  }

 private:
  float* data_;
  std::size_t n_;
  bool loop_;
  std::size_t i_ = 0;
  bool ok_ = false;
};

// Truncates toward zero; negative, zero and NaN durations all give 0, since NaN > 0 is false.
std::size_t samplesOf(double seconds) {
  const double x = seconds * kRateD;
  return x > 0 ? static_cast<std::size_t>(x) : 0;
}

// Band-limiting correction at a step of the phase (p in [0, 1), increment d).
double blep(double p, double d) {
  if (p < d) {
    const double u = p / d;
    return 2 * u - u * u - 1;
  }
  if (p > 1 - d) {
    const double u = (p - 1) / d;
    return u * u + 2 * u + 1;
  }
  return 0;
}

double wave(Shape shape, double p, double d) {
  switch (shape) {
    case Shape::Sine: return fastSin(p);
    case Shape::Saw: return 2 * p - 1 - blep(p, d);
    case Shape::Square: {
      double p2 = p + 0.5;
      if (p2 >= 1) p2 -= 1;
      // The square has two steps: the rise at p = 0, and the fall at p = 0.5, which is corrected
      // through the shifted phase p2.
      return (p < 0.5 ? 1.0 : -1.0) + blep(p, d) - blep(p2, d);
    }
    // Triangle: p = 0 gives 1 and p = 0.5 gives -1.
    default: return 4 * std::abs(p - 0.5) - 1;
  }
}

// Only values at or above 1 are reduced, and floor also handles increments larger than one cycle;
// negative phases are returned unchanged.
double wrap(double p) { return p >= 1 ? p - std::floor(p) : p; }

// Linear attack ramp over `a` samples (at least one) and release ramp over
// the last `r` samples of a note of n samples.
double ramps(std::size_t j, std::size_t n, double a, double r) {
  double e = j < a ? static_cast<double>(j) / a : 1.0;
  // With n = 100, r = 10 and j = 95, left = 5, so the gain is halved.
  const double left = static_cast<double>(n - j);
  if (left < r) e *= left / r;
  return e;
}

}  // namespace

// The phase is reduced to t in [-0.5, 0.5), then folded into [-0.25, 0.25] using sin(pi - x) =
// sin(x), and evaluated as a Taylor series up to x^9. For example, p = 0.4 folds to 0.1.
float fastSin(double p) {
  double t = p - std::floor(p + 0.5);
  if (t > 0.25)
    t = 0.5 - t;
  else if (t < -0.25)
    t = -0.5 - t;
  const double x = kTwoPi * t, x2 = x * x;
  return static_cast<float>(x * (1 - x2 / 6 * (1 - x2 / 20 * (1 - x2 / 42 * (1 - x2 / 72)))));
}

float hissLoudness(Band band, double fc) {
  if (band == Band::HighPass) return 1.0f;
  // Lowpass and bandpass noise is boosted at low cutoffs by sqrt(3000 / fc), clamped to [0.4, 6];
  // fc = 750 gives 2, and fc = 30000 gives 0.32, which is raised to 0.4.
  return static_cast<float>(std::clamp(std::sqrt(3000.0 / fc), 0.4, 6.0));
}

// Sums up to six decaying sine partials. Each one is advanced by rotating a sine/cosine pair
// through the angle w, so no sin calls are made per sample.
void ring(Bus& bus, double start, float freq, float gain, float decayScale, std::initializer_list<Partial> partials) {
  struct Osc {
    double s, c, sw, cw, amp, factor, tau;
  };
  std::array<Osc, 6> osc;
  std::size_t count = 0;
  double longest = 0;
  for (const Partial& pa : partials) {
    if (count == osc.size()) break;
    const double f = static_cast<double>(freq) * pa.ratio;
    const double tau = static_cast<double>(pa.decay) * decayScale;
    // Partials at or above 19845 Hz, or with no positive decay, are skipped and take no slot.
    if (f >= 19845.0 || tau <= 0) continue;
    const double w = kTwoPi * f / kRateD;
    // The per-sample factor makes each amplitude fall to 1/e after tau seconds.
    osc[count++] = {0.0, 1.0, std::sin(w), std::cos(w), pa.amp, std::exp(-1.0 / (tau * kRateD)), tau};
    longest = std::max(longest, tau);
  }
  if (count == 0) return;
  // The note lasts five times the longest decay, by which point that partial is at about e^-5, or
  // 0.7 %.
  const std::size_t length = samplesOf(5 * longest);
  Cursor out(bus, start);
  const std::size_t n = out.room(length);
  for (std::size_t i = 0; i < n; ++i) {
    double sum = 0;
    for (std::size_t k = 0; k < count; ++k) {
      Osc& o = osc[k];
      sum += o.amp * o.s;
      const double s = o.s * o.cw + o.c * o.sw;
      o.c = o.c * o.cw - o.s * o.sw;
      o.s = s;
      o.amp *= o.factor;
    }
    // Faded partials that die faster than the first cost time for nothing.
    if (i % 256 == 0)
      while (count > 1 && osc[count - 1].amp < 0.0001 && osc[count - 1].tau < osc[0].tau) --count;
    // Every strike gets a fade-in over about 36 samples and a fade-out over its last 176.4
    // samples, which avoids clicks.
    const double attack = i < 36 ? static_cast<double>(i) / 35.28 : 1.0;
    const double left = static_cast<double>(length - i);
    const double release = left < 176.4 ? left / 176.4 : 1.0;
    out.add(static_cast<float>(gain * sum * attack * release));
  }
}

// Filtered noise whose cutoff moves exponentially from cutoffFrom toward cutoffTo, with the filter
// retuned every 16 samples.
void hiss(Bus& bus, Lcg& rng, double start, double length, float gain, Band band, float cutoffFrom, float cutoffTo,
          float attack, float decay, float release, float damping) {
  const std::size_t total = samplesOf(std::max(length, 0.0));
  if (total == 0) return;
  Cursor out(bus, start);
  const std::size_t n = out.room(total);
  // r is the ratio per 16-sample retune, chosen so the total/16 steps multiply the cutoff up to
  // cutoffTo.
  const double r = std::pow(static_cast<double>(cutoffTo) / cutoffFrom, 16.0 / static_cast<double>(total));
  const double a = std::max(attack * kRateD, 1.0), rel = std::max(release * kRateD, 1.0);
  const double decaySamples = decay * kRateD;
  double fc = cutoffFrom, comp = 1;
  Svf f;
  for (std::size_t j = 0; j < n; ++j) {
    if (j % 16 == 0) {
      if (j > 0) fc *= r;
      f.tune(fc, damping);
      comp = hissLoudness(band, fc);
    }
    // One value is drawn per sample actually written, so a note cut at the bus end takes fewer
    // draws from the generator.
    const double w = rng.next();
    f.run(w);
    // The bandpass output is scaled by damping; the highpass output comes from the filter and the
    // dry input.
    const double y = band == Band::LowPass ? f.lp : band == Band::BandPass ? damping * f.bp : f.high(w);
    double env = ramps(j, total, a, rel);
    // An exponential decay, when given, is applied on top of the attack and release ramps.
    if (decay > 0) env *= std::exp(-static_cast<double>(j) / decaySamples);
    out.add(static_cast<float>(gain * env * comp * y));
  }
}

// A sine whose pitch falls exponentially from freqFrom to freqTo, under an exponential amplitude
// decay, lasting 5.5 decay times; a pitchDecay of 0 plays freqTo flat.
void thump(Bus& bus, double start, float freqFrom, float freqTo, float pitchDecay, float decay, float gain) {
  const std::size_t length = samplesOf(static_cast<double>(decay) * 5.5);
  Cursor out(bus, start);
  const std::size_t n = out.room(length);
  const double pitchSamples = pitchDecay * kRateD, decaySamples = decay * kRateD;
  double phase = 0;
  for (std::size_t j = 0; j < n; ++j) {
    const double jd = static_cast<double>(j);
    const double bend = pitchSamples > 0 ? std::exp(-jd / pitchSamples) : 0.0;
    phase += (freqTo + (static_cast<double>(freqFrom) - freqTo) * bend) / kRateD;
    // A 67-sample fade-in and a fade-out over the last 220.5 samples.
    const double attack = j < 67 ? jd / 66.15 : 1.0;
    const double left = static_cast<double>(length - j);
    const double release = left < 220.5 ? left / 220.5 : 1.0;
    out.add(static_cast<float>(gain * std::exp(-jd / decaySamples) * attack * release * fastSin(phase)));
  }
}

// Point times are seconds from the note start, and the note ends at the last point's time.
void glide(Bus& bus, double start, std::initializer_list<Pt> path, Shape shape, float gain, float attack,
           float release, float vibrato, float vibratoRate, float cutoff) {
  if (path.size() < 2) return;
  const Pt* pts = path.begin();
  const std::size_t last = path.size() - 1;
  const std::size_t length = samplesOf(pts[last].time);
  Cursor out(bus, start);
  const std::size_t n = out.room(length);
  const double a = std::max(attack * kRateD, 1.0), r = std::max(release * kRateD, 1.0);
  Svf lp;
  if (cutoff > 0) lp.tune(cutoff, 1.4);
  std::size_t seg = 0;
  bool entered = false;
  double inc = 0, factor = 1, phase = 0, vib = 0;
  for (std::size_t j = 0; j < n; ++j) {
    // Enter every segment whose start point has been reached.
    while (!entered || (seg + 1 < last && j >= samplesOf(pts[seg + 1].time))) {
      if (entered) ++seg;
      entered = true;
      // Each segment restarts at its own start frequency. factor is the per-sample ratio that
      // reaches the next point's frequency at its sample; for 200 Hz to 400 Hz over 100 samples it
      // is 2^(1/100).
      inc = pts[seg].freq / kRateD;
      const std::size_t end = samplesOf(pts[seg + 1].time);
      factor = end > j ? std::pow(static_cast<double>(pts[seg + 1].freq) / pts[seg].freq,
                                  1.0 / static_cast<double>(end - j))
                       : 1.0;
    }
    inc *= factor;
    double step = inc;
    if (vibrato > 0) {
      step *= 1 + vibrato * fastSin(vib);
      vib += vibratoRate / kRateD;
    }
    phase = wrap(phase + step);
    // The current step is passed as the width of the band-limiting correction.
    double v = wave(shape, phase, step);
    if (cutoff > 0) {
      lp.run(v);
      v = lp.lp;
    }
    out.add(static_cast<float>(gain * ramps(j, length, a, r) * v));
  }
}

// Two-operator phase modulation. The phases are in cycles, so index radians become index / 2pi
// cycles of the carrier, and the index can fall away over indexDecay seconds.
void fm(Bus& bus, double start, double length, float freq, float ratio, float index, float indexDecay, float decay,
        float gain, float attack) {
  const std::size_t total = samplesOf(std::max(length, 0.0));
  Cursor out(bus, start);
  const std::size_t n = out.room(total);
  const double a = std::max(attack * kRateD, 1.0);
  const double modInc = static_cast<double>(freq) * ratio / kRateD, carInc = freq / kRateD;
  const double depth = index / kTwoPi;
  double mod = 0, car = 0;
  for (std::size_t j = 0; j < n; ++j) {
    const double jd = static_cast<double>(j);
    mod = wrap(mod + modInc);
    car = wrap(car + carInc);
    const double fall = indexDecay > 0 ? std::exp(-jd / (indexDecay * kRateD)) : 1.0;
    const double v = fastSin(car + depth * fall * fastSin(mod));
    const double env = decay > 0 ? std::exp(-jd / (decay * kRateD)) : 1.0;
    double e = j < a ? jd / a : 1.0;
    const double left = static_cast<double>(total - j);
    // A fade-out over the last 264.6 samples.
    if (left < 264.6) e *= left / 264.6;
    out.add(static_cast<float>(gain * env * e * v));
  }
}

// One note of a patch. Per sample it applies a pitch slide, vibrato and LFO, then one or two
// oscillators plus a sub, then a filter with its own envelope, then a decay toward sustain.
void play(Bus& bus, double start, double length, float freq, const Patch& patch, float velocity) {
  const std::size_t total = samplesOf(std::max(length, 0.0));
  Cursor out(bus, start);
  const std::size_t n = out.room(total);
  if (n == 0) return;
  const double base = freq / kRateD;
  // Slide from glideFrom over G samples.
  const double glideSamples = patch.glideTime * kRateD;
  const bool sliding = patch.glideFrom > 0 && glideSamples >= 1;
  double slide = sliding ? patch.glideFrom / kRateD : base;
  // The per-sample ratio that takes the pitch from glideFrom to freq in G samples; 110 to 220 Hz
  // over 1000 samples gives 2^(1/1000).
  const double slideFactor = sliding ? std::pow(static_cast<double>(freq) / patch.glideFrom, 1.0 / glideSamples) : 1;
  const double vibDelay = patch.vibratoDelay * kRateD;
  double vib = 0;
  // The LFO follows the song clock, so one part's notes share its drift.
  const double lfoStep = kTwoPi / (patch.lfoPeriod * kRateD);
  // The LFO's starting phase comes from the note's start time, and the LFO then advances by
  // rotation.
  double lfoSin = std::sin(kTwoPi * start / patch.lfoPeriod), lfoCos = std::cos(kTwoPi * start / patch.lfoPeriod);
  const double lfoS = std::sin(lfoStep), lfoC = std::cos(lfoStep);
  // The detuned oscillator starts a third of a cycle off, so the pair doesn't begin in phase.
  double p1 = 0, p2 = 0.37, p3 = 0;
  Svf filter;
  // Resonance 0 gives damping 1.4, and resonance 1 gives 0.15.
  const double damping = 1.4 - 1.25 * patch.resonance;
  // The filter envelope is stepped once per 16-sample retune, so it falls to 1/e after filterDecay
  // seconds.
  const double envFall = patch.filterDecay > 0 ? std::exp(-16.0 / (patch.filterDecay * kRateD)) : 1.0;
  double filterEnv = 1;
  const double a = std::max(patch.attack * kRateD, 1.0), r = std::max(patch.release * kRateD, 1.0);
  // After the attack, held falls per sample, so the level slides from 1 toward sustain.
  const double fall = patch.decay > 0 ? std::exp(-1.0 / (patch.decay * kRateD)) : 1.0;
  double held = 1;

  auto read = [&](double p, double d) {
    if (patch.table) {
      const double x = p * 4096.0;
      const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(x), 4095);
      const std::vector<float>& t = *patch.table;
      // Tables have 4097 points, so i + 1 is valid even at i = 4095.
      return t[i] + (t[i + 1] - static_cast<double>(t[i])) * (x - static_cast<double>(i));
    }
    return wave(patch.shape, p, d);
  };

  for (std::size_t i = 0; i < n; ++i) {
    const double id = static_cast<double>(i);
    double inc = base;
    if (sliding && id < glideSamples) {
      inc = slide;
      slide *= slideFactor;
    }
    if (patch.vibrato > 0) {
      // Vibrato fades in linearly over 11025 samples once vibDelay has passed.
      if (id >= vibDelay) inc *= 1 + patch.vibrato * fastSin(vib) * std::min((id - vibDelay) / 11025.0, 1.0);
      vib += patch.vibratoRate / kRateD;
    }
    if (patch.lfoDepth > 0) {
      inc *= 1 + patch.lfoDepth * lfoSin;
      const double s = lfoSin * lfoC + lfoCos * lfoS;
      lfoCos = lfoCos * lfoC - lfoSin * lfoS;
      lfoSin = s;
    }
    p1 = wrap(p1 + inc);
    double v = read(p1, inc);
    if (patch.detune != 0) {
      const double inc2 = inc * (1 + patch.detune);
      p2 = wrap(p2 + inc2);
      v = 0.5 * (v + read(p2, inc2));
    }
    if (patch.sub > 0) {
      p3 = wrap(p3 + inc * 0.5);
      // The sub is a triangle one octave below.
      v += patch.sub * (4 * std::abs(p3 - 0.5) - 1);
    }
    if (patch.cutoff > 0) {
      if (i % 16 == 0) {
        filter.tune(patch.cutoff + patch.filterEnv * filterEnv, damping);
        filterEnv *= envFall;
      }
      filter.run(v);
      v = filter.lp;
    }
    if (id >= a) held *= fall;
    const double level = patch.sustain + (1 - patch.sustain) * held;
    out.add(static_cast<float>(velocity * patch.gain * level * ramps(i, total, a, r) * v));
  }
}

// Six damped comb filters run in parallel, are summed, and pass through three allpass stages. The
// result is the wet signal alone, the same length as the bus.
std::vector<float> reverb(const Bus& bus, float feedback, float damping) {
  static constexpr std::array<std::size_t, 6> kCombs = {1116, 1188, 1277, 1356, 1491, 1617};
  static constexpr std::array<std::size_t, 3> kAllpasses = {556, 441, 341};
  const std::size_t n = bus.samples.size();
  std::vector<float> result(n, 0.0f);
  if (n == 0) return result;
  struct Line {
    std::vector<double> buf;
    std::size_t at = 0;
    double store = 0;
  };
  std::array<Line, 6> combs;
  std::array<Line, 3> allpasses;
  for (std::size_t c = 0; c < combs.size(); ++c) combs[c].buf.assign(kCombs[c], 0.0);
  for (std::size_t c = 0; c < allpasses.size(); ++c) allpasses[c].buf.assign(kAllpasses[c], 0.0);
  // A looped bus runs its last 4 s first so that the tail wraps round.
  const std::size_t pre = bus.loop ? std::min<std::size_t>(n, 176400) : 0;
  for (std::size_t i = 0; i < n + pre; ++i) {
    // During the pre-roll, i - pre + n reads the bus's last pre samples; for n = 300000 and pre =
    // 176400, i = 0 reads sample 123600.
    const std::size_t from = i < pre ? i - pre + n : i - pre;
    const double x = 0.2 * bus.samples[from];
    double sum = 0;
    for (Line& c : combs) {
      const double out = c.buf[c.at];
      // A one-pole lowpass in the feedback path: damping 0 passes the output unchanged, and higher
      // values keep more of the previous value.
      c.store = out + (c.store - out) * damping;
      c.buf[c.at] = x + c.store * feedback;
      if (++c.at == c.buf.size()) c.at = 0;
      sum += out;
    }
    for (Line& ap : allpasses) {
      const double b = ap.buf[ap.at];
      ap.buf[ap.at] = sum + 0.5 * b;
      if (++ap.at == ap.buf.size()) ap.at = 0;
      sum = b - sum;
    }
    // Pre-roll samples only warm the delay lines and are not written out.
    if (i >= pre) result[i - pre] = static_cast<float>(sum);
  }
  return result;
}

// Sums sine harmonics 1, 2, ... with the given amplitudes over 4097 points, where the last point
// repeats the first so readers can interpolate. The result is scaled to a peak of 1, and the
// 0.0001 floor avoids dividing by zero when every amplitude is zero.
std::vector<float> harmonics(std::initializer_list<float> amps) {
  std::vector<float> table(4097);
  double peak = 0.0001;
  std::vector<double> points(4097);
  for (std::size_t i = 0; i < points.size(); ++i) {
    double v = 0;
    int k = 1;
    for (float amp : amps) {
      v += amp * std::sin(kTwoPi * k * static_cast<double>(i) / 4096.0);
      ++k;
    }
    points[i] = v;
    peak = std::max(peak, std::abs(v));
  }
  for (std::size_t i = 0; i < points.size(); ++i) table[i] = static_cast<float>(points[i] / peak);
  return table;
}

}  // namespace synth
