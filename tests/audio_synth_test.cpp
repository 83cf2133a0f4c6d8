/*
 * Checks the synthesizer's parts one at a time: the LCG noise source, note pitches, the tone and
 * noise layers, the voices drawn on a Bus, every effect and the boss loop. Each test renders into
 * sample vectors and turns them into figures with small helpers (peak, zero-crossing pitch, onset
 * blocks, beat positions, silent spans) or with the shared strongestFrequency, rms and
 * fingerprint. Rendering is deterministic, so several tests build twice and compare bit for bit.
 * Golden fingerprints pin whole renders, so a moved noise draw or a change in float rounding shows
 * up as a hash mismatch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "audio/synth_detail.h"
#include "tests/signal_figures.h"

namespace synth {
namespace {

using zor::test::strongestFrequency;
using zor::test::fingerprint;

// Largest absolute sample; an empty vector gives 0.
float peakOf(const std::vector<float>& v) {
  float p = 0;
  for (float x : v) p = std::max(p, std::abs(x));
  return p;
}

// Frequency from the rising zero crossings between two sample indices.
double crossingFrequency(const std::vector<float>& v, std::size_t from, std::size_t to) {
  // -1 marks "no crossing yet"; cycles starts at -1 so N rising crossings count N - 1 whole
  // periods between the first and the last.
  double first = -1, last = -1;
  int cycles = -1;
  for (std::size_t i = from + 1; i < to; ++i)
    if (v[i - 1] < 0 && v[i] >= 0) {
      // Linear interpolation of the crossing between samples i-1 and i: -0.25 then 0.75 gives i -
      // 1 + 0.25.
      const double t = static_cast<double>(i - 1) + v[i - 1] / (v[i - 1] - v[i]);
      if (first < 0) first = t;
      last = t;
      ++cycles;
    }
  // Periods over the span in samples, times the sample rate; fewer than two crossings give 0.
  return cycles > 0 ? cycles * 44100.0 / (last - first) : 0;
}

TEST(SynthGenerator, StepsTheLcgAndTakesNoiseFromTheNewState) {
  Lcg rng{0};
  // 1013904223 = 0x3C6EF35F: bits 8-23 are 0x6EF3.
  EXPECT_FLOAT_EQ(rng.next(), 0x6EF3 / 32768.0f - 1.0f);
  // From seed 0 the multiplier drops out, so one step leaves just the increment as the state.
  EXPECT_EQ(rng.state, 1013904223u);
  float lo = 1, hi = -1;
  for (int i = 0; i < 300000; ++i) {
    const float w = rng.next();
    lo = std::min(lo, w);
    hi = std::max(hi, w);
  }
  // Over 300000 draws the extremes reach both ends of a 16-bit value scaled by 1/32768: exactly -1
  // and one step short of +1.
  EXPECT_EQ(lo, -1.0f);
  EXPECT_EQ(hi, 32767 / 32768.0f);
}

TEST(SynthGenerator, NoteNumbersFollowEqualTemperament) {
  // Note 69 is 440 Hz and 12 notes double the pitch, so 57 is 220 Hz.
  const std::pair<int, float> notes[] = {{57, 220.0f}, {60, 261.6256f}, {69, 440.0f}, {76, 659.2551f},
                                         {88, 1318.5103f}, {96, 2093.0044f}};
  for (auto [note, hz] : notes) EXPECT_NEAR(noteFreq(note), hz, 1e-3f) << note;
}

TEST(SynthLayers, EmptyOrLateLayersAddNothingAndDrawNothing) {
  std::vector<float> out(100, 0.0f);
  Lcg rng{7};
  noise(out, rng, 0, 0, 1, 1000, 1000, 0, 1);                   // length 0
  noise(out, rng, 200.0f / 44100, 0.01f, 1, 1000, 1000, 0, 1);  // starts past the end
  tone(out, 0, 0, 440, 440, Shape::Sine, 1, 0, 1);
  tone(out, 1, 0.01f, 440, 440, Shape::Square, 1, 0, 1);
  // An unchanged state shows that none of the four calls drew from the generator.
  EXPECT_EQ(rng.state, 7u);
  EXPECT_EQ(peakOf(out), 0.0f);
}

TEST(SynthLayers, ALayerRunningPastTheEndIsCutAndDrawsOnlyWhatItWrites) {
  std::vector<float> out(100, 0.0f);
  Lcg rng{7}, ref{7};
  // 60 samples from sample 80: only 20 fit.
  noise(out, rng, 80.5f / 44100, 60.5f / 44100, 1, 5000, 5000, 0, 1);
  // The reference takes the 20 draws that fit, samples 80 to 99.
  for (int i = 0; i < 20; ++i) ref.next();
  EXPECT_EQ(rng.state, ref.state);
  EXPECT_EQ(out[79], 0.0f);
  EXPECT_NE(out[80], 0.0f);
  EXPECT_NE(out[99], 0.0f);
}

TEST(SynthLayers, NoiseWithoutAttackStartsAtFullLevelFromOneStep) {
  std::vector<float> out(10, 0.0f);
  Lcg rng{99}, ref{99};
  noise(out, rng, 0, 10.0f / 44100, 0.5f, 2000, 2000, 0, 1);
  const float w = ref.next();
  // One-pole coefficient for the 2000 Hz cutoff; the expected first sample is the first draw
  // through one filter step, scaled by the level and the fixed gain factor. A NaN here would mean
  // the zero attack produced no finite envelope.
  const float a = std::exp(-2.0f * std::numbers::pi_v<float> * 2000.0f / 44100.0f);
  EXPECT_FALSE(std::isnan(out[0]));
  EXPECT_FLOAT_EQ(out[0], 0.5f * (1 - a) * w * (1 + 2500.0f / 2400.0f));
}

TEST(SynthLayers, ToneHoldsItsPitchAndFallsLinearlyWithPowerOne) {
  std::vector<float> out(8192, 0.0f);
  // A 1000 Hz square of level 0.5 over the whole buffer; with power 1 the envelope falls linearly,
  // so at sample 4096 the magnitude is 0.25.
  tone(out, 0, 8192.0f / 44100, 1000, 1000, Shape::Square, 0.5f, 0, 1);
  // Tolerance is one FFT bin, 44100 / 8192, about 5.4 Hz.
  EXPECT_NEAR(strongestFrequency(out.data(), 8192), 1000, 44100.0 / 8192);
  for (std::size_t i : {0u, 2048u, 4096u, 6000u, 8191u})
    EXPECT_NEAR(std::abs(out[i]), 0.5f * (1 - i / 8192.0f), 1e-5f) << i;
}

TEST(SynthLayers, StrongestBinOfASineToneIsItsFrequency) {
  for (float hz : {220.0f, 440.0f, 1318.5103f, 3000.0f}) {
    std::vector<float> out(16384, 0.0f);
    tone(out, 0, 1, hz, hz, Shape::Sine, 1, 0.01f, 1);
    EXPECT_NEAR(strongestFrequency(out.data(), 16384), hz, 44100.0 / 16384) << hz;
  }
}

// Lengths in samples and peak levels of all 70 effects.
struct EffectRow {
  // Rendered length in samples and expected absolute peak; kEffects is indexed by the Sfx value.
  std::uint32_t length;
  float level;
};
constexpr EffectRow kEffects[kSfxCount] = {
    {7056, 0.55f},   {16758, 0.85f}, {4410, 0.42f},  {24255, 0.8f},   {22050, 0.7f},  {8820, 0.5f},
    {6174, 0.4f},    {13230, 0.6f},  {9702, 0.5f},   {2646, 0.3f},    {6174, 0.35f},  {2205, 0.16f},
    {41895, 0.95f},  {13230, 0.5f},  {97020, 0.95f}, {8820, 0.35f},   {17640, 0.45f}, {26460, 0.5f},
    {17640, 0.6f},   {11025, 0.6f},  {8820, 0.5f},   {48510, 0.75f},  {9702, 0.35f},  {52920, 0.55f},
    {17640, 0.3f},   {70560, 0.9f},  {79380, 0.6f},  {39690, 0.5f},   {3528, 0.3f},   {1764, 0.14f},
    {13230, 0.55f},  {3528, 0.2f},   {5292, 0.22f},  {30870, 0.45f},  {35280, 0.55f}, {44100, 0.7f},
    {61740, 0.85f},  {57329, 0.6f},  {22050, 0.6f},  {30870, 0.5f},   {13230, 0.4f},  {26460, 0.5f},
    {57329, 0.6f},   {22050, 0.5f},  {11025, 0.4f},  {22050, 0.45f},  {39690, 0.5f},  {11025, 0.35f},
    {22050, 0.5f},   {14112, 0.35f}, {24255, 0.6f},  {24255, 0.5f},   {24255, 0.38f}, {52920, 0.55f},
    {35280, 0.6f},   {39690, 0.8f},  {52920, 0.5f},  {39690, 0.55f},  {119070, 0.45f}, {92609, 0.9f},
    {114659, 0.95f}, {66150, 0.45f}, {88200, 0.95f}, {44100, 0.5f},   {26460, 0.4f},  {90405, 0.5f},
    {110250, 0.65f}, {110250, 0.6f}, {55125, 0.65f}, {26460, 0.5f},
};

TEST(SynthEffects, EveryEffectHasItsLengthPeaksAtItsLevelAndEndsInSilence) {
  for (int e = 0; e < kSfxCount; ++e) {
    const std::vector<float> s = buildSfx(static_cast<Sfx>(e));
    ASSERT_EQ(s.size(), kEffects[e].length) << e;
    // A 2e-7 tolerance means the peak sits at the listed level to float precision.
    EXPECT_NEAR(peakOf(s), kEffects[e].level, 2e-7f) << e;
    EXPECT_EQ(s.back(), 0.0f) << e;
    EXPECT_TRUE(std::none_of(s.begin(), s.end(), [](float x) { return std::isnan(x); })) << e;
    EXPECT_EQ(s, buildSfx(static_cast<Sfx>(e))) << "not deterministic: " << e;
    // From value 48 on, the effects come from buildExtraSfx, which must give the same samples as
    // buildSfx.
    if (e >= 48) {
      EXPECT_EQ(s, buildExtraSfx(static_cast<Sfx>(e))) << e;
    }
  }
}

TEST(SynthEffects, ValuesOutsideTheLaterEffectsGiveAShortSilence) {
  // Values below 48 or from 70 up fall outside buildExtraSfx and give 2205 zero samples, 0.05 s.
  for (int v : {-1, 0, 47, 70, 1000}) {
    const std::vector<float> s = buildExtraSfx(static_cast<Sfx>(v));
    EXPECT_EQ(s.size(), 2205u) << v;
    EXPECT_EQ(peakOf(s), 0.0f) << v;
  }
}

// Golden fingerprints of effects whose noise is drawn in score order; they
// change when a draw moves or this platform's libm rounds differently.
TEST(SynthEffects, GoldenHashesGuardTheDrawOrder) {
  const std::pair<Sfx, std::uint64_t> golden[] = {
      {Sfx::Rifle, 0x2de9e0813475a950},        {Sfx::BossDeath, 0x31158ef3cf7dae36},
      {Sfx::Fire, 0xd68f14850e2c06c5},         {Sfx::Stun, 0x319d2595e9056af4},
      {Sfx::Eat, 0xb81223530161065d},          {Sfx::MeteorImpact, 0x9333246860af2ee3},
      {Sfx::Splash, 0xc3e7f03f6675766e},       {Sfx::WheelStop, 0xe68caac516fd2e03},
  };
  // The hash is rendered again only to print its new value in hex when it differs.
  for (auto [sfx, hash] : golden)
    EXPECT_EQ(fingerprint(buildSfx(sfx)), hash)
        << "effect " << static_cast<int>(sfx) << std::hex << " 0x" << fingerprint(buildSfx(sfx));
}

// Onsets: 64-sample blocks whose energy jumps well above the block before;
// after one, the next 640 samples belong to it.
std::vector<std::size_t> onsets(const std::vector<float>& s, double jump) {
  // Block energies are compared to the block just before; at the first block that energy is 0, so
  // any block above 1e-4 counts.
  std::vector<std::size_t> found;
  double before = 0;
  for (std::size_t b = 0; b + 64 <= s.size(); b += 64) {
    double e = 0;
    for (std::size_t i = b; i < b + 64; ++i) e += static_cast<double>(s[i]) * s[i];
    // Hold-off of 640 samples, ten blocks, after each onset. With jump 8, a block of energy 0.01
    // after one of 0.0001 is an onset, since 0.01 > 0.0008.
    if (e > jump * before && e > 1e-4 && (found.empty() || b >= found.back() + 640)) found.push_back(b);
    before = e;
  }
  return found;
}

TEST(SynthEffects, WheelSpinClicksTwentyThreeTimesSlowingDown) {
  const std::vector<float> s = buildSfx(Sfx::WheelSpin);
  const std::vector<std::size_t> clicks = onsets(s, 8);
  ASSERT_EQ(clicks.size(), 23u);
  // Click k lands at the sum of k steps, the first 0.045 s and each 7% longer: click 1 at 1984.5
  // samples, click 2 at 0.09315 s, about 4108.
  double t = 0, step = 0.045;
  for (std::size_t k = 0; k < clicks.size(); ++k, t += step, step *= 1.07)
    EXPECT_NEAR(static_cast<double>(clicks[k]), t * 44100, 64) << k;
  EXPECT_LT(static_cast<double>(clicks.back()), 2.35 * 44100);
}

TEST(SynthEffects, AirStrikeSecondBlastStartsAtSampleFourteenThousandOneHundredEleven) {
  // Start times are floats: 0.32f is 0.3199999928 s.
  Bus bus{std::vector<float>(20000, 0.0f), false};
  // 0.32f times 44100 is just under 14112, so the thump starts on sample 14111, which is silent.
  thump(bus, 0.32f, 90, 28, 0.05f, 0.3f, 1);
  const auto first = std::find_if(bus.samples.begin(), bus.samples.end(), [](float x) { return x != 0; });
  EXPECT_EQ(first - bus.samples.begin(), 14112);  // sample 14111 is the thump's silent first one

  // In the effect, the blast's sharp high band arrives right there.
  const std::vector<float> s = buildSfx(Sfx::AirStrike);
  std::vector<float> edge(s.size(), 0.0f);
  // The first difference weights high frequencies, so the blast's sharp band stands out from the
  // low rumble.
  for (std::size_t i = 1; i < s.size(); ++i) edge[i] = s[i] - s[i - 1];
  const std::vector<std::size_t> hits = onsets(edge, 4);
  // The first onset after 0.25 s (11025 samples) is the second blast.
  const auto second = std::find_if(hits.begin(), hits.end(), [](std::size_t b) { return b > 11025; });
  ASSERT_NE(second, hits.end());
  EXPECT_LE(*second, 14111u);
  // Together with the line above: the onset block is the one that contains sample 14111.
  EXPECT_GT(*second + 64, 14111u);
}

// Voices.

Bus bus(std::size_t n, bool loop) { return Bus{std::vector<float>(n, 0.0f), loop}; }

TEST(SynthVoices, LoopedBusWrapsStartsAndUnloopedBusDropsThem) {
  Bus late = bus(100, true), early = bus(100, true), plain = bus(100, false), negative = bus(100, true);
  // On a 100-sample looped bus, starts at 130.5 and at -69.5 both reduce to 30.5, the same as the
  // early thump, so all three buffers must match.
  thump(late, 130.5 / 44100, 300, 100, 0.01f, 0.01f, 1);  // 2425 samples: wraps many times
  thump(early, 30.5 / 44100, 300, 100, 0.01f, 0.01f, 1);
  thump(negative, -69.5 / 44100, 300, 100, 0.01f, 0.01f, 1);
  // Unlooped, a start past the end writes nothing.
  thump(plain, 130.5 / 44100, 300, 100, 0.01f, 0.01f, 1);
  EXPECT_EQ(late.samples, early.samples);
  EXPECT_EQ(negative.samples, early.samples);
  EXPECT_GT(peakOf(early.samples), 0.0f);
  EXPECT_EQ(peakOf(plain.samples), 0.0f);
}

TEST(SynthVoices, RingSoundsAtMostSixPartialsAndSkipsInaudibleOnes) {
  const Partial p[8] = {{1, 1, 1}, {2, 0.5f, 0.8f}, {3, 0.4f, 0.6f}, {4, 0.3f, 0.5f},
                        {5, 0.2f, 0.4f}, {6, 0.1f, 0.3f}, {7, 0.5f, 0.9f}, {8, 0.5f, 0.9f}};
  Bus six = bus(30000, false), eight = bus(30000, false), skipped = bus(30000, false);
  // The same first six partials with two extra ones appended must sound the same as six alone.
  ring(six, 0, 400, 0.5f, 0.05f, {p[0], p[1], p[2], p[3], p[4], p[5]});
  ring(eight, 0, 400, 0.5f, 0.05f, {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]});
  // 50 x 400 Hz is above 19845 Hz, a zero decay never sounds: neither counts.
  ring(skipped, 0, 400, 0.5f, 0.05f, {{50, 1, 1}, p[0], {2, 1, 0}, p[1], p[2], p[3], p[4], p[5], p[6]});
  EXPECT_EQ(six.samples, eight.samples);
  EXPECT_EQ(six.samples, skipped.samples);
  EXPECT_GT(peakOf(six.samples), 0.1f);
}

TEST(SynthVoices, GlideNeedsTwoPointsAndBendsExponentially) {
  Bus one = bus(44100, false);
  // A single point gives no glide and no sound.
  glide(one, 0, {{0, 200}}, Shape::Sine, 1, 0.001f, 0.001f, 0, 5, 0);
  EXPECT_EQ(peakOf(one.samples), 0.0f);

  Bus b = bus(44100, false);
  glide(b, 0, {{0, 200}, {0.5f, 400}}, Shape::Sine, 1, 0.001f, 0.001f, 0, 5, 0);
  // Mean pitch over 0.2-0.3 s: 200 * 4^t averages to 283 Hz; a straight
  // line would give 300 Hz.
  EXPECT_NEAR(crossingFrequency(b.samples, 8820, 13230), 283.06, 2.0);
  // Same average over the first 0.05 s: 200 * (4^0.05 - 1) / (0.05 ln 4) = 207.1 Hz.
  EXPECT_NEAR(crossingFrequency(b.samples, 0, 2205), 207.1, 2.0);
  EXPECT_NEAR(crossingFrequency(b.samples, 19845, 22000), 386.2, 3.0);
  // Sample 22100 lies past 0.5 s, sample 22050.
  EXPECT_EQ(b.samples[22100], 0.0f);  // the note ends at 0.5 s
}

TEST(SynthVoices, HissBoostsLowCutoffsOfFilteredBands) {
  EXPECT_FLOAT_EQ(hissLoudness(Band::BandPass, 3000), 1.0f);
  // A tenth of the cutoff gives a boost of sqrt(10); at 3000 Hz a band-pass gets none.
  EXPECT_FLOAT_EQ(hissLoudness(Band::BandPass, 300), std::sqrt(10.0f));
  EXPECT_FLOAT_EQ(hissLoudness(Band::LowPass, 30), 6.0f);
  EXPECT_FLOAT_EQ(hissLoudness(Band::LowPass, 100000), 0.4f);
  EXPECT_FLOAT_EQ(hissLoudness(Band::HighPass, 300), 1.0f);
}

TEST(SynthVoices, HissDrawsOncePerSampleWritten) {
  Bus b = bus(1000, false);
  Lcg rng{5}, ref{5};
  // The hiss starts at 900.5 on a 1000-sample bus and lasts 0.1 s, so 100 samples fit and 100
  // draws are expected.
  hiss(b, rng, 900.5 / 44100, 0.1, 1, Band::LowPass, 1000, 1000, 0, 0, 0, 1);
  for (int i = 0; i < 100; ++i) ref.next();
  EXPECT_EQ(rng.state, ref.state);
}

Patch sinePatch() {
  // Fields left unset keep Patch's default values.
  Patch p;
  p.gain = 1;
  p.sustain = 1;
  return p;
}

TEST(SynthVoices, PlayWithoutDetuneOrCutoffIsOnePlainOscillator) {
  Bus plain = bus(8192, false), resonant = bus(8192, false);
  Patch p = sinePatch();
  play(plain, 0, 1, 440, p, 1);
  // Resonance alone, with no cutoff set, must not change the output.
  p.resonance = 0.9f;
  play(resonant, 0, 1, 440, p, 1);
  EXPECT_EQ(plain.samples, resonant.samples);
  // A second oscillator at phase 0.37 would halve the peak.
  EXPECT_NEAR(peakOf(plain.samples), 1.0f, 1e-3f);
  // Even a tiny detune brings in the second oscillator, whose phase offset pulls the peak below
  // 0.5.
  p.detune = 0.0001f;
  Bus detuned = bus(8192, false);
  play(detuned, 0, 1, 440, p, 1);
  EXPECT_LT(peakOf(detuned.samples), 0.5f);
}

TEST(SynthVoices, StrongestBinOfAPlayedNoteIsItsFrequency) {
  for (Shape shape : {Shape::Sine, Shape::Square, Shape::Saw, Shape::Triangle}) {
    Patch p = sinePatch();
    p.shape = shape;
    // A 3000 Hz cutoff sits well above 440 Hz, so each shape keeps its fundamental strongest.
    p.cutoff = 3000;
    Bus b = bus(16384, false);
    play(b, 0, 1, noteFreq(69), p, 0.5f);
    EXPECT_NEAR(strongestFrequency(b.samples.data(), 16384), 440, 44100.0 / 16384) << static_cast<int>(shape);
  }
  // The second harmonic carries weight 1, the most, so a 300 Hz note peaks at 600 Hz.
  const std::vector<float> table = harmonics({0.3f, 1, 0.2f});
  Patch p = sinePatch();
  p.table = &table;
  Bus b = bus(16384, false);
  play(b, 0, 1, 300, p, 1);
  EXPECT_NEAR(strongestFrequency(b.samples.data(), 16384), 600, 44100.0 / 16384);
}

TEST(SynthVoices, ReverbIsAsLongAsTheBusAndWrapsOnlyLoopedTails) {
  Bus silent = bus(5000, true);
  const std::vector<float> none = reverb(silent, 0.8f, 0.3f);
  EXPECT_EQ(none.size(), 5000u);
  EXPECT_EQ(peakOf(none), 0.0f);

  Bus start = bus(5000, false);
  start.samples[0] = 1;
  const std::vector<float> wet = reverb(start, 0.8f, 0.3f);
  const auto first = std::find_if(wet.begin(), wet.end(), [](float x) { return x != 0; });
  // An impulse at 0 first comes out after the shortest comb delay, 1116 samples.
  EXPECT_EQ(first - wet.begin(), 1116);  // the shortest comb

  Bus lastLoop = bus(5000, true), lastPlain = bus(5000, false);
  lastLoop.samples.back() = lastPlain.samples.back() = 1;
  EXPECT_EQ(peakOf(reverb(lastPlain, 0.8f, 0.3f)), 0.0f);  // no pre-roll
  const std::vector<float> wrapped = reverb(lastLoop, 0.8f, 0.3f);
  // A looped impulse at 4999 wraps to 4999 + 1116 - 5000 = 1115.
  EXPECT_EQ(wrapped[1114], 0.0f);
  EXPECT_NE(wrapped[1115], 0.0f);  // the tail of the last sample wraps round
}

TEST(SynthVoices, HarmonicsOfOneIsASineCycleOfPeakOne) {
  const std::vector<float> t = harmonics({1});
  // 4096 samples for one cycle plus an end point equal to the first; index 1024 is a quarter
  // cycle.
  ASSERT_EQ(t.size(), 4097u);
  EXPECT_FLOAT_EQ(t[1024], 1.0f);
  EXPECT_FLOAT_EQ(t[3072], -1.0f);
  EXPECT_EQ(t[0], 0.0f);
  EXPECT_NEAR(t[4096], 0.0f, 1e-6f);
  EXPECT_NEAR(t[512], std::sqrt(0.5f), 1e-6f);
}

TEST(SynthVoices, FastSineStaysWithinFourMillionthsOfTheLibrarySine) {
  double worst = 0;
  for (int i = -20000; i <= 20000; ++i) {
    // Phase in cycles, from -5 to 5 in steps of 1/4000.
    const double p = i / 4000.0;
    worst = std::max(worst, std::abs(fastSin(p) - std::sin(2 * std::numbers::pi * p)));
  }
  EXPECT_LT(worst, 4e-6);  // the x^11 term left out, at a quarter cycle
}

// The boss loop.

constexpr std::size_t kBossLength = 604800;
// 140 beats per minute: about 0.4286 s a beat, so kBossLength is 32 beats, 8 bars of 4.
constexpr double kBeat = 60.0 / 140.0;

// Bar start plus beats within the bar, as the loop places its notes.
std::size_t beatStart(int beat) {
  // Floor of bar start plus beats in the bar: beat 5 is bar 1 plus one beat, 5 * kBeat * 44100 =
  // 94500.
  return static_cast<std::size_t>(std::floor(((beat / 4) * 4 * kBeat + (beat % 4) * kBeat) * 44100));
}

// True when every sample in [from, to) is exactly zero.
bool silentBetween(const std::vector<float>& s, std::size_t from, std::size_t to) {
  return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(from), s.begin() + static_cast<std::ptrdiff_t>(to),
                     [](float x) { return x == 0; });
}

TEST(SynthBoss, TheLoopIsEightBarsAndRendersTheSameEveryTime) {
  const std::vector<float> a = buildBoss();
  EXPECT_EQ(a.size(), kBossLength);
  EXPECT_EQ(a, buildBoss());
  EXPECT_EQ(fingerprint(a), 0x757b9cefebcf5c9bu) << std::hex << "0x" << fingerprint(a);
}

TEST(SynthBoss, KickOnEveryBeatSnareOnlyOnTheSecondAndFourth) {
  const std::vector<float> kicks = buildBossParts(kBossKick);
  const std::vector<float> snares = buildBossParts(kBossSnare);
  for (int beat = 0; beat < 32; ++beat) {
    const std::size_t t = beatStart(beat);
    // For beat 0 the span before wraps to the loop's end: (0 + 604800 - 2000) % 604800 = 602800.
    const std::size_t before = (t + kBossLength - 2000) % kBossLength;
    EXPECT_TRUE(silentBetween(kicks, before, before + 2000)) << beat;
    EXPECT_GT(zor::test::rms(kicks.data() + t, 2000), 0.1) << beat;
    // Odd beats are the second and fourth of each bar; on even beats the snare bus stays silent
    // for 18000 samples, about 0.41 s.
    if (beat % 2 == 1)
      EXPECT_GT(zor::test::rms(snares.data() + t, 2000), 0.01) << beat;
    else
      EXPECT_TRUE(silentBetween(snares, t, t + 18000)) << beat;
  }
}

TEST(SynthBoss, TheLastEchoesWrapIntoTheStart) {
  const std::vector<float> lead = buildBossParts(kBossLead);
  // The echo of the last note starts 13.82 s in, past the 13.71 s end.
  const std::size_t echo = static_cast<std::size_t>(std::floor((10.285714285714285 + 15 * kBeat / 2 + 0.75 * kBeat) * 44100));
  ASSERT_GT(echo, kBossLength);
  const std::size_t wrapped = echo - kBossLength;
  // The span up to and including the echo's first sample is zero, so nothing sounds there before
  // the echo.
  EXPECT_TRUE(silentBetween(lead, wrapped - 200, wrapped + 1));  // the echo's first sample is zero
  EXPECT_GT(zor::test::rms(lead.data() + wrapped, 4000), 0.001);
  // Nothing else sounds before the first lead at 3.43 s.
  EXPECT_TRUE(silentBetween(lead, 20000, beatStart(8)));
}

}  // namespace
}  // namespace synth
