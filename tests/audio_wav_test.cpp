// Leaves every effect, the boss loop and ten seconds of mixer output as WAV
// files in the build tree (ZOR_AUDIO_OUT) and checks their figures: lengths,
// peaks, a few spectra, pan and fades.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio/synth_detail.h"
#include "tests/signal_figures.h"
#include "tests/wav_writer.h"

namespace {

using zor::test::rms;
using zor::test::strongestFrequency;

std::string outDir() {
  const std::string dir = ZOR_AUDIO_OUT;
  std::filesystem::create_directories(dir);
  return dir + "/";
}

float peakOf(const std::vector<float>& v) {
  float p = 0;
  for (float x : v) p = std::max(p, std::abs(x));
  return p;
}

void write(const std::string& name, const std::vector<float>& samples, int channels) {
  const std::string path = outDir() + name;
  ASSERT_TRUE(zor::test::writeWav(path, samples, channels)) << path;
  EXPECT_EQ(std::filesystem::file_size(path), 44 + 2 * samples.size()) << path;
}

TEST(AudioWav, EffectsAndBossLoopWithTheirPeaksAndSpectra) {
  for (int e = 0; e < kSfxCount; ++e) {
    const std::vector<float> s = synth::buildSfx(static_cast<Sfx>(e));
    const char* name = sfxName(static_cast<Sfx>(e));
    write(std::string("sfx_") + name + ".wav", s, 1);
    std::printf("sfx_%-14s %6zu samples %.3f s peak %.4f\n", name, s.size(), s.size() / 44100.0, peakOf(s));
  }
  // Held pitches sound where they were written.
  const struct {
    Sfx sfx;
    std::size_t from;
    double hz;
  } held[] = {
      {Sfx::UiHover, 0, 1320},     // triangle, 0.03 s
      {Sfx::Pickup, 0, 880},       // square
      {Sfx::Buy, 6174, 2093},      // the last, sine note from 0.14 s
      {Sfx::Coin, 3000, 2637},     // the sine from 0.06 s
      {Sfx::Mine, 4189, 2100},     // the second square beep, after the low blip
  };
  for (const auto& h : held) {
    std::vector<float> s = synth::buildSfx(h.sfx);
    s.resize(h.from + 4096, 0.0f);
    const double f = strongestFrequency(s.data() + h.from, 4096);
    EXPECT_NEAR(f, h.hz, 44100.0 / 4096) << static_cast<int>(h.sfx);
    std::printf("%s: strongest %.1f Hz (written %.0f)\n", sfxName(h.sfx), f, h.hz);
  }

  std::vector<float> boss = synth::buildBoss();
  synth::shapeMusic(boss, 0.85f);
  write("music_boss.wav", boss, 1);
  EXPECT_NEAR(peakOf(boss), 0.85f, 1e-6f);
  // Bass and kick carry the loop: its strongest frequency is low; the lead
  // pass from bar 2 adds the melody's first note, D5 (587 Hz), at least.
  const double low = strongestFrequency(boss.data(), 65536);
  EXPECT_LT(low, 200);
  std::printf("music_boss %zu samples peak %.4f rms %.4f strongest %.1f Hz\n", boss.size(), peakOf(boss),
              rms(boss.data(), boss.size()), low);
}

// Ten seconds of the mixer as the game drives it, one 1/60 s frame at a
// time: the boss loop fades in and out, effects pan left, right and across.
TEST(AudioWav, TenSecondsOfMixerOutput) {
  Audio a;
  ASSERT_TRUE(a.init()) << SDL_GetError();
  // The test pulls the mixer itself: stop the device's own pulls.
  SDL_PauseAudioStreamDevice(a.stream);
  a.setVolumes(1, 0.6f, 0.8f);
  constexpr int kFrame = 735;
  std::vector<float> out(2 * kFrame * 600, 0.0f);
  for (int frame = 0; frame < 600; ++frame) {
    a.update(1.0f / 60);
    if (frame == 30) a.setMusic(MusicTrack::Boss);
    if (frame == 120) a.play(Sfx::Explosion, 1, -1, 1);
    if (frame == 150) a.play(Sfx::Explosion, 1, 1, 1);
    if (frame >= 216 && frame <= 336 && frame % 12 == 0)
      a.playAt(Sfx::Rifle, {-700.0f + 140.0f * ((frame - 216) / 12), 0}, {0, 0}, 1);
    if (frame == 348) a.play(Sfx::Powerup, 1, 0, 1);
    if (frame == 372) a.play(Sfx::Coin, 1, 0, 2);
    if (frame == 390) a.play(Sfx::SkillOffer, 0.8f, -0.5f, 1);
    if (frame == 450) a.setMusic(MusicTrack::None);
    SDL_LockAudioStream(a.stream);
    a.mix(out.data() + 2 * kFrame * frame, kFrame);
    SDL_UnlockAudioStream(a.stream);
  }
  write("mixer_10s.wav", out, 2);

  auto window = [&](double from, double to, int channel) {
    const std::size_t f0 = static_cast<std::size_t>(from * 44100), f1 = static_cast<std::size_t>(to * 44100);
    return rms(out.data() + 2 * f0 + channel, f1 - f0, 2);
  };
  EXPECT_LE(peakOf(out), 1.0f);
  EXPECT_EQ(window(0, 0.5, 0), 0.0);
  const double fadingIn = window(0.55, 0.75, 0), full = window(1.4, 1.9, 0);
  EXPECT_GT(fadingIn, 0.0);
  EXPECT_GT(full, 3 * fadingIn);
  EXPECT_GT(full, 0.05);
  EXPECT_NEAR(window(1.4, 1.9, 0), window(1.4, 1.9, 1), 1e-9);  // music is centred
  const double leftBlast = window(2.0, 2.4, 0) / window(2.0, 2.4, 1);
  const double rightBlast = window(2.55, 2.9, 1) / window(2.55, 2.9, 0);
  EXPECT_GT(leftBlast, 1.5);
  EXPECT_GT(rightBlast, 1.5);
  EXPECT_EQ(window(8.5, 10, 0), 0.0);  // faded out, effects over
  EXPECT_EQ(window(8.5, 10, 1), 0.0);
  std::printf("mixer_10s: peak %.4f; rms L/R boss fading in %.4f, full %.4f/%.4f, fading out %.4f; "
              "left blast L/R %.2f, right blast R/L %.2f, 8.5-10 s %.4f\n",
              peakOf(out), fadingIn, full, window(1.4, 1.9, 1), window(7.9, 8.2, 0), leftBlast, rightBlast,
              window(8.5, 10, 0));
  // The rifle sweeps from 700 units left to 700 right. The music is the
  // same in both channels, so L - R holds only the shot, scaled by its
  // gain difference: project it on the rifle's samples.
  const std::vector<float> rifle = synth::buildSfx(Sfx::Rifle);
  double rifleEnergy = 0;
  for (std::size_t i = 0; i + 1 < rifle.size(); ++i) rifleEnergy += static_cast<double>(rifle[i]) * rifle[i];
  std::printf("rifle sweep, gainL - gainR measured/expected:");
  for (int k = 0; k <= 10; ++k) {
    const std::size_t first = static_cast<std::size_t>(kFrame) * (216 + 12 * k);
    double dot = 0;
    for (std::size_t i = 0; i + 1 < rifle.size(); ++i)
      dot += (static_cast<double>(out[2 * (first + i)]) - out[2 * (first + i) + 1]) * rifle[i];
    const float x = -700.0f + 140.0f * k, g = 1 - std::abs(x) / 1100, v = g * g * 0.8f;
    const float right = (std::clamp(x / 700, -0.8f, 0.8f) + 1) / 2, left = 1 - right;
    const double expected = v * (left * (3 - left * left) - right * (3 - right * right)) / 2;
    EXPECT_NEAR(dot / rifleEnergy, expected, 1e-4) << k;
    std::printf(" %.4f/%.4f", dot / rifleEnergy, expected);
  }
  std::printf("\n");
}

}  // namespace
