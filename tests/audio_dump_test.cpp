// The WAV dump: 81 files of exact size and header holding the sounds as the
// game makes them, failures that stay with their file, the sample
// conversion; and the dumped music judged by its figures as a listener
// would: peaks, the quietest second, the loop's seam and the spectrum. The
// files stay in the build tree (ZOR_AUDIO_OUT/dump).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio/synth_detail.h"
#include "tests/signal_figures.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kSongLengths[10] = {846720,  1323000, 1459862, 1365677, 1270079,
                                          1411200, 1221230, 1176000, 1134000, 1323000};
constexpr std::size_t kBossLength = 604800;

fs::path freshDir(const std::string& name) {
  const fs::path dir = fs::path(ZOR_AUDIO_OUT) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::vector<unsigned char> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t le(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

std::string songName(int song) {
  char name[32];
  std::snprintf(name, sizeof name, "music_level%02d.wav", song + 1);
  return name;
}

// Header fields of a mono 16-bit 44100 Hz file of n samples.
void expectWav(const fs::path& path, std::size_t n) {
  SCOPED_TRACE(path.filename().string());
  const std::vector<unsigned char> f = readFile(path);
  ASSERT_EQ(f.size(), 44 + 2 * n);
  EXPECT_EQ(std::string(f.begin(), f.begin() + 4), "RIFF");
  EXPECT_EQ(le(f, 4, 4), 36 + 2 * n);
  EXPECT_EQ(std::string(f.begin() + 8, f.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(le(f, 16, 4), 16u);
  EXPECT_EQ(le(f, 20, 2), 1u);
  EXPECT_EQ(le(f, 22, 2), 1u);
  EXPECT_EQ(le(f, 24, 4), 44100u);
  EXPECT_EQ(le(f, 28, 4), 88200u);
  EXPECT_EQ(le(f, 32, 2), 2u);
  EXPECT_EQ(le(f, 34, 2), 16u);
  EXPECT_EQ(std::string(f.begin() + 36, f.begin() + 40), "data");
  EXPECT_EQ(le(f, 40, 4), 2 * n);
}

std::vector<std::int16_t> pcmOf(const fs::path& path) {
  const std::vector<unsigned char> f = readFile(path);
  std::vector<std::int16_t> s((f.size() - 44) / 2);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>(le(f, 44 + 2 * i, 2));
  return s;
}

// What a listener would notice in a loop.
struct Figures {
  int peak = 0;
  double quietestSecond = 1;  // RMS of the quietest whole second, full scale 1
  int seam = 0;               // step from the last sample to the first
  int usualStep = 0;          // 99th percentile of the steps between samples
  double seamRank = 0;        // share of steps smaller than the seam
  double below5k = 0;         // share of the energy below 5 kHz
  double centroid = 0;        // Hz
};

Figures listen(const std::vector<std::int16_t>& s) {
  Figures f;
  for (std::int16_t x : s) f.peak = std::max(f.peak, std::abs(static_cast<int>(x)));
  for (std::size_t from = 0; from + 44100 <= s.size(); from += 44100) {
    double e = 0;
    for (std::size_t i = from; i < from + 44100; ++i) e += static_cast<double>(s[i]) * s[i];
    f.quietestSecond = std::min(f.quietestSecond, std::sqrt(e / 44100) / 32767);
  }
  std::vector<int> steps(s.size() - 1);
  for (std::size_t i = 0; i + 1 < s.size(); ++i) steps[i] = std::abs(s[i + 1] - s[i]);
  std::sort(steps.begin(), steps.end());
  f.seam = std::abs(s.front() - s.back());
  f.usualStep = steps[steps.size() * 99 / 100];
  f.seamRank = static_cast<double>(std::lower_bound(steps.begin(), steps.end(), f.seam) - steps.begin()) /
               static_cast<double>(steps.size());
  // Power spectrum summed over consecutive windows of the whole loop.
  constexpr std::size_t kWindow = 8192;
  std::vector<double> power(kWindow / 2 + 1, 0.0);
  std::vector<float> window(kWindow);
  for (std::size_t from = 0; from + kWindow <= s.size(); from += kWindow) {
    for (std::size_t i = 0; i < kWindow; ++i) window[i] = s[from + i] / 32767.0f;
    const std::vector<double> mags = zor::test::spectrum(window.data(), kWindow);
    for (std::size_t k = 0; k < mags.size(); ++k) power[k] += mags[k] * mags[k];
  }
  double total = 0, low = 0, weighted = 0;
  for (std::size_t k = 1; k < power.size(); ++k) {
    const double hz = static_cast<double>(k) * 44100 / kWindow;
    total += power[k];
    weighted += hz * power[k];
    if (hz < 5000) low += power[k];
  }
  f.below5k = low / total;
  f.centroid = weighted / total;
  return f;
}

TEST(AudioDump, WritesEightyOneFilesThatSoundAsTheGameMakesThem) {
  const fs::path dir = freshDir("dump");
  // A trailing separator gives paths with two, which the file system takes.
  ASSERT_TRUE(Audio::dump(dir.string() + "/"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 81);
  for (int e = 0; e < kSfxCount; ++e) {
    const Sfx sfx = static_cast<Sfx>(e);
    expectWav(dir / (std::string("sfx_") + sfxName(sfx) + ".wav"), synth::buildSfx(sfx).size());
  }
  for (int s = 0; s < 10; ++s) expectWav(dir / songName(s), kSongLengths[s]);
  expectWav(dir / "music_boss.wav", kBossLength);

  // Number 01 is the default song, number 10 the Asteroid's, each shaped
  // as the mixer's builder shapes it.
  for (int s : {0, 9}) {
    std::vector<float> song = synth::buildLevelMusic(s);
    synth::shapeMusic(song, 0.8f);
    EXPECT_TRUE(readFile(dir / songName(s)) == synth::pcmWav(song)) << songName(s);
  }

  std::printf("file               peak  quietest s  seam  usual step  seam rank  <5 kHz  centroid\n");
  for (int s = 0; s <= 10; ++s) {
    const std::string name = s < 10 ? songName(s) : "music_boss.wav";
    SCOPED_TRACE(name);
    const Figures f = listen(pcmOf(dir / name));
    EXPECT_NEAR(f.peak, s < 10 ? 26213 : 27851, 1);
    EXPECT_GT(f.quietestSecond, 0.01);  // no second quieter than -40 dBFS
    EXPECT_LE(f.seam, f.usualStep);     // no click where the loop joins
    EXPECT_GT(f.below5k, 0.9);
    std::printf("%-17s %5d  %10.4f  %4d  %10d  %9.3f  %6.4f  %5.0f Hz\n", name.c_str(), f.peak, f.quietestSecond,
                f.seam, f.usualStep, f.seamRank, f.below5k, f.centroid);
  }
}

// The effect is small enough to sit in stdio's buffer, so only the close
// finds the disk full.
TEST(AudioDump, AFileTheDiskCannotHoldFailsAloneAndTheRestAreWritten) {
  const std::size_t size = 44 + 2 * synth::buildSfx(Sfx::UiHover).size();
  std::FILE* probe = std::fopen("/dev/full", "wb");
  if (!probe) GTEST_SKIP() << "no /dev/full";
  const std::vector<unsigned char> bytes(size);
  const bool buffered = std::fwrite(bytes.data(), 1, size, probe) == size;
  const bool closeFails = std::fclose(probe) != 0;
  if (!buffered || !closeFails) GTEST_SKIP() << "stdio does not buffer " << size << " bytes here";

  const fs::path dir = freshDir("dump_full");
  fs::create_symlink("/dev/full", dir / "sfx_ui_hover.wav");
  EXPECT_FALSE(Audio::dump(dir.string()));
  int whole = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.is_symlink()) continue;
    const std::vector<unsigned char> f = readFile(entry.path());
    ASSERT_GE(f.size(), 44u) << entry.path();
    EXPECT_EQ(f.size(), 44 + le(f, 40, 4)) << entry.path();
    ++whole;
  }
  EXPECT_EQ(whole, 80);
}

TEST(AudioDump, AMissingFolderFailsAndIsNotCreated) {
  const fs::path dir = fs::path(ZOR_AUDIO_OUT) / "no_such_folder";
  fs::remove_all(dir);
  EXPECT_FALSE(Audio::dump(dir.string()));
  EXPECT_FALSE(fs::exists(dir));
}

TEST(AudioDump, SamplesSaturateTruncateTowardZeroAndNanBecomesSilence) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float x;
    std::int16_t pcm;
  } cases[] = {
      {1.0f, 32767},    {0.5f, 16383},   {-0.5f, -16383}, {-1.5f, -32767},     {-1.0f, -32767},
      {2.0f, 32767},    {0.99999f, 32766}, {-0.00001f, 0}, {0.0f, 0},          {inf, 32767},
      {-inf, -32767},   {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  std::vector<float> samples;
  for (const auto& c : cases) samples.push_back(c.x);
  const std::vector<unsigned char> image = synth::pcmWav(samples);
  ASSERT_EQ(image.size(), 44 + 2 * samples.size());
  EXPECT_EQ(le(image, 4, 4), 36 + 2 * samples.size());
  EXPECT_EQ(le(image, 40, 4), 2 * samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i)
    EXPECT_EQ(static_cast<std::int16_t>(le(image, 44 + 2 * i, 2)), cases[i].pcm) << cases[i].x;
  EXPECT_EQ(synth::pcmWav({}).size(), 44u);
}

TEST(AudioDump, EffectNamesAreTheirFileSpellings) {
  EXPECT_STREQ(sfxName(Sfx::Rifle), "rifle");
  EXPECT_STREQ(sfxName(Sfx::EnemyShot), "enemy_shot");
  EXPECT_STREQ(sfxName(Sfx::MeteorImpact), "meteor_impact");
  EXPECT_STREQ(sfxName(Sfx::Splash), "splash");
  EXPECT_STREQ(sfxName(static_cast<Sfx>(kSfxCount)), "");
}

}  // namespace
