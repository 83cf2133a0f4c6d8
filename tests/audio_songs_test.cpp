// The level songs: exact lengths and golden fingerprints, builds racing on
// threads, and probes of the scores' traps: tails and echoes that wrap into
// the loop's start, notes placed by double-precision clocks, the Reef seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <thread>
#include <vector>

#include "audio/songs.h"
#include "tests/signal_figures.h"

namespace synth {
namespace {

using zor::test::fingerprint;
using zor::test::rms;

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Golden fingerprints on this platform's libm: they change when a noise
// draw moves, a constant loses its precision or a part changes its order.
TEST(LevelSongs, EveryThemeHasItsLengthAndItsSoundAndOtherValuesPlayTheDefault) {
  const struct {
    int theme;
    std::size_t length;
    std::uint64_t hash;
  } songs[] = {
      {0, 846720, 0xf5456505989f999a},  {1, 1323000, 0x5cc0b3d033101b5b}, {2, 1459862, 0xeee6af2d8c0c5500},
      {3, 1365677, 0x8c708dde8db84b14}, {4, 1270079, 0x3944fbdd8b005dd1}, {5, 1411200, 0xe59871de3366ba35},
      {6, 1221230, 0x0f5a8f50de0e146b}, {7, 1176000, 0xc6c257e106804170}, {8, 1134000, 0xddb5637afe84185d},
      {9, 1323000, 0x0d6f0e76f04ff49b},
  };
  std::vector<float> fallback;
  for (const auto& song : songs) {
    std::vector<float> s = buildLevelMusic(song.theme);
    EXPECT_EQ(s.size(), song.length) << "theme " << song.theme;
    EXPECT_EQ(fingerprint(s), song.hash) << "theme " << song.theme << std::hex << " 0x" << fingerprint(s);
    if (song.theme == 0) fallback = std::move(s);
  }
  for (int other : {-1, 10, 1000}) EXPECT_TRUE(sameBits(buildLevelMusic(other), fallback)) << other;
}

// In a process of its own, so that the first uses of the songs' wavetables
// race; every song built on the threads equals a sequential build after.
TEST(LevelSongs, TenSongsBuiltAtOnceEqualSequentialBuilds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::vector<std::vector<float>> raced(10);
        std::latch start(10);
        std::vector<std::thread> threads;
        for (int s = 0; s < 10; ++s)
          threads.emplace_back([&raced, &start, s] {
            start.arrive_and_wait();
            raced[s] = buildLevelMusic(s);
          });
        for (std::thread& t : threads) t.join();
        for (int s = 0; s < 10; ++s)
          if (!sameBits(raced[s], buildLevelMusic(s))) std::exit(1 + s);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST(LevelSongs, EchoPrerollsLastUntilTheFeedbackHasFallenSixtyDecibels) {
  EXPECT_EQ(echoPreroll(17107, 0.35f), 112562u);  // City
  EXPECT_EQ(echoPreroll(22050, 0.5f), 219745u);   // Station
  EXPECT_EQ(echoPreroll(27562, 0.45f), 238434u);  // Reef
  EXPECT_EQ(echoPreroll(24806, 0.5f), 247211u);   // Asteroid
}

// An impulse 10 samples before the end of a 1000-sample loop, echoed with a
// delay of 100: its first echo lands on sample 90, and nothing before it.
TEST(LevelSongs, TheEchoOfTheLoopsEndSoundsAtItsStart) {
  Bus bus = songBus(1000);
  bus.samples[990] = 1;
  echo(bus, 100, 0.7f, 0.5f, 0.6f);
  for (std::size_t i = 0; i < 90; ++i) ASSERT_EQ(bus.samples[i], 0.0f) << i;
  EXPECT_EQ(bus.samples[90], 0.6f);
  EXPECT_EQ(bus.samples[91], 0.0f);
  EXPECT_GT(std::abs(bus.samples[190]), 0.0f);  // the second echo, through the damped feedback
}

// Without the loop, sample 0 of these parts would be silent.
TEST(LevelSongs, TailsOfTheLoopsEndSoundInItsFirstSamples) {
  // The Trenches' chords: bar 0's chord starts from nothing, so sample 0
  // holds only the last 0.3 s of bar 11's chord.
  const std::vector<float> chords = buildSongParts(1, partBit(1) | partBit(3));
  EXPECT_NE(chords[0], 0.0f);
  EXPECT_GT(rms(chords.data(), 13230), 0.005);
  // The City's lead bus holds nothing but the melody from bar 8 on and its
  // echo; the echo of bar 15 sounds over the first second.
  const std::vector<float> lead = buildSongParts(2, partBit(6) | partBit(7) | partBit(8));
  EXPECT_GT(rms(lead.data(), 44100), 0.002);
  std::printf("trenches chords: sample 0 %.5f, rms of the first 0.3 s %.4f; city lead echo: rms of the first s %.4f\n",
              chords[0], rms(chords.data(), 13230), rms(lead.data(), 44100));
}

std::vector<std::size_t> startsOf(int theme, unsigned parts) {
  std::vector<std::size_t> starts;
  noteStarts = &starts;
  buildSongParts(theme, parts);
  noteStarts = nullptr;
  return starts;
}

TEST(LevelSongs, NotesStartOnTheSamplesTheirDoubleClocksGive) {
  // The Warship's flam before bar 0 starts 0.018 s before the loop; its
  // thump and its noise both begin 794 samples before the end.
  const std::size_t n = 1365677;
  const std::vector<std::size_t> drums = startsOf(3, partBit(5));
  EXPECT_EQ(std::count(drums.begin(), drums.end(), n - 794), 2);
  EXPECT_EQ(std::count(drums.begin(), drums.end(), n - 793), 0);
  EXPECT_EQ(std::count(drums.begin(), drums.end(), n - 795), 0);
  // The Jungle's step is 2.4 / 12 in double, a hair under 0.2 s: step 5 of
  // bar 0 (two marimba notes) falls on sample 44099.
  const std::vector<std::size_t> marimba = startsOf(4, partBit(1));
  EXPECT_EQ(std::count(marimba.begin(), marimba.end(), 44099u), 2);
  EXPECT_EQ(std::count(marimba.begin(), marimba.end(), 44100u), 0);
}

// The master low-pass starts from the state of the loop's end, so the last
// sample leads into the first like any other pair.
TEST(LevelSongs, TheReefJoinsWithoutAClick) {
  const std::vector<float> reef = buildLevelMusic(7);
  std::vector<float> steps(reef.size() - 1);
  for (std::size_t i = 0; i + 1 < reef.size(); ++i) steps[i] = std::abs(reef[i + 1] - reef[i]);
  std::sort(steps.begin(), steps.end());
  const float seam = std::abs(reef.front() - reef.back());
  const float usual = steps[steps.size() * 99 / 100];
  EXPECT_LE(seam, usual);
  std::printf("reef: seam step %.6f, median step %.6f, 99th percentile %.6f\n", seam, steps[steps.size() / 2],
              usual);
}

}  // namespace
}  // namespace synth
