#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "audio/audio.h"
#include "tests/alloc_counter.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// An open mixer without a device: every effect holds `samples`, two voices
// each (four for the first), full master gain, and no song wanted.
void openByHand(Audio& a, const std::vector<float>& samples = std::vector<float>(4410, 0.5f)) {
  a.open = true;
  for (auto& slot : a.sfx) {
    slot.samples = samples;
    slot.voiceCount = 2;
  }
  // The first slot gets four voices so the round-robin test can compare a four-voice slot with a
  // two-voice one.
  a.sfx[0].voiceCount = 4;
  a.masterVolume = a.masterGain = a.masterTarget = 1;
  a.sfxVolume = 1;
  // With the current song already equal to the wanted one, `update` has nothing to build; the
  // tests that need a build set `currentSong` to -1 first.
  a.currentSong = a.levelMusic;
}

int voicesOn(const Audio::Slot& slot) {
  int n = 0;
  for (const auto& v : slot.voices) n += v.on;
  return n;
}

TEST(AudioMixer, RepeatGuardRunsOnTheAudioClock) {
  Audio a;
  openByHand(a);
  a.play(Sfx::Rail, 1, 0, 1);  // clock 0: the first call is never dropped
  EXPECT_EQ(voicesOn(a.sfx[3]), 1);
  // At clock 0.02 a second Rail call is dropped, and at 0.03 it is accepted, so the guard's window
  // falls between those two times.
  a.update(0.02f);
  a.play(Sfx::Rail, 1, 0, 1);
  EXPECT_EQ(voicesOn(a.sfx[3]), 1);
  a.play(Sfx::Rocket, 1, 0, 1);  // each effect keeps its own guard
  EXPECT_EQ(voicesOn(a.sfx[4]), 1);
  a.update(0.01f);
  a.play(Sfx::Rail, 1, 0, 1);
  EXPECT_EQ(voicesOn(a.sfx[3]), 2);
}

TEST(AudioMixer, RoundRobinRestartsTheOldestVoiceEvenWhilePlaying) {
  for (Sfx sfx : {Sfx::Rifle, Sfx::Shotgun}) {
    Audio a;
    openByHand(a);
    const int voices = a.sfx[static_cast<int>(sfx)].voiceCount;
    std::vector<float> frames(2 * 100);
    // Each effect is played one more time than it has voices, and each play is followed by a
    // 100-frame chunk. The last play must reuse voice 0, while voice 1 has run through one chunk
    // per voice.
    for (int k = 0; k <= voices; ++k) {
      a.play(sfx, 1, -1 + 0.25f * k, 1);
      a.mix(frames.data(), 100);
      a.update(0.03f);
    }
    const auto& slot = a.sfx[static_cast<int>(sfx)];
    EXPECT_EQ(voicesOn(slot), voices);
    EXPECT_DOUBLE_EQ(slot.voices[0].pos, 100);  // restarted one chunk ago
    EXPECT_DOUBLE_EQ(slot.voices[1].pos, 100.0 * voices);
    // For two voices the last pan is -0.5, so right = 0.25 and the pan law gives 0.25 * (3 -
    // 0.0625) / 2 = 0.3671875.
    const float right = (-1 + 0.25f * voices + 1) / 2;
    EXPECT_FLOAT_EQ(slot.voices[0].gainR, right * (3 - right * right) / 2);
    EXPECT_EQ(slot.next, 1);
  }
}

TEST(AudioMixer, PanLawAndVolumeSetTheVoiceGains) {
  struct Row {
    float volume, pan, left, right;
  };
  // The centred gain 0.6875 is 0.5 * (3 - 0.25) / 2 from the pan law, scaled by sfxVolume 0.8. A
  // pan of 1 gives right = 1, a right gain of 1 and a left gain of 0. Pans beyond ±1 behave as ±1.
  const Row rows[] = {
      {1, 0, 0.6875f * 0.8f, 0.6875f * 0.8f},
      {0.5f, 1, 0, 0.4f},
      {1, -5, 0.8f, 0},
      {1, 5, 0, 0.8f},
      {3, 0, 0.6875f * 0.8f, 0.6875f * 0.8f},  // above 1 counts as 1
      {0.01f, 0, -1, -1},                       // dropped
      {0, 0, -1, -1},
  };
  for (const Row& r : rows) {
    Audio a;
    openByHand(a);
    a.sfxVolume = 0.8f;
    a.play(Sfx::Coin, r.volume, r.pan, 1);
    const Audio::Voice& v = a.sfx[40].voices[0];
    if (r.left < 0) {
      EXPECT_FALSE(v.on) << r.volume;
      continue;
    }
    EXPECT_TRUE(v.on);
    EXPECT_NEAR(v.gainL, r.left, 1e-6f) << r.volume << " " << r.pan;
    EXPECT_NEAR(v.gainR, r.right, 1e-6f) << r.volume << " " << r.pan;
  }
}

TEST(AudioMixer, PlayAtFadesOverElevenHundredUnitsAndPansAtMostPointEight) {
  struct Row {
    zor::Vec2 at;
    float volume, pan;  // volume < 0: dropped
  };
  // The rows fit a volume of (1 - d/1100)^2 and a pan of x/700, capped at 0.8. At 770 units, 0.3^2
  // = 0.09 and 1.1 is capped to 0.8. At 550 units, 0.5^2 = 0.25. At 1100 units or more the call is
  // dropped.
  const Row rows[] = {
      {{1100, 0}, -1, 0},
      {{0, -1500}, -1, 0},
      {{770, 0}, 0.09f, 0.8f},
      {{550, 0}, 0.25f, 550.0f / 700},
      {{-550, 0}, 0.25f, -550.0f / 700},
      {{0, 550}, 0.25f, 0},
  };
  const zor::Vec2 listener{100, 200};
  for (const Row& r : rows) {
    Audio a;
    openByHand(a);
    // Both positions are moved by the same listener offset, so only the relative offset decides
    // the result.
    a.playAt(Sfx::Hit, r.at + listener, listener, 1);
    const Audio::Voice& v = a.sfx[9].voices[0];
    if (r.volume < 0) {
      EXPECT_FALSE(v.on) << r.at.x << "," << r.at.y;
      continue;
    }
    const float right = (r.pan + 1) / 2, left = 1 - right;
    EXPECT_NEAR(v.gainL, r.volume * left * (3 - left * left) / 2, 1e-5f) << r.at.x << "," << r.at.y;
    EXPECT_NEAR(v.gainR, r.volume * right * (3 - right * right) / 2, 1e-5f) << r.at.x << "," << r.at.y;
  }
}

TEST(AudioMixer, PitchIsClampedToATenthAndEight) {
  // The expected steps are written as 0.1f because the clamped pitch is a float that gets widened
  // into `step`.
  const std::pair<float, double> rows[] = {{20, 8}, {0, 0.1f}, {-3, 0.1f}, {1.5f, 1.5}};
  for (auto [pitch, step] : rows) {
    Audio a;
    openByHand(a);
    a.play(Sfx::Coin, 1, 0, pitch);
    EXPECT_DOUBLE_EQ(a.sfx[40].voices[0].step, step) << pitch;
  }
}

TEST(AudioMixer, CallsWithNaNAreDroppedBeforeTheGuard) {
  Audio a;
  openByHand(a);
  a.play(Sfx::Coin, kNaN, 0, 1);
  a.play(Sfx::Coin, 1, kNaN, 1);
  a.play(Sfx::Coin, 1, 0, kNaN);
  a.playAt(Sfx::Coin, {kNaN, 0}, {0, 0}, 1);
  a.playAt(Sfx::Coin, {0, 0}, {0, kNaN}, 1);
  a.playAt(Sfx::Coin, {0, 0}, {0, 0}, kNaN);
  EXPECT_EQ(voicesOn(a.sfx[40]), 0);
  a.play(Sfx::Coin, 1, 0, 1);  // the guard has not been armed by them
  EXPECT_EQ(voicesOn(a.sfx[40]), 1);
}

TEST(AudioMixer, VoicesInterpolateAndNeverPlayTheLastSample) {
  Audio a;
  // At pitch 0.5 the voice reads positions 0, 0.5, 1 … 2.5 and interpolates them to 0 … 0.5. At
  // position 3 there is no next sample to blend with, so it stops before 0.6 sounds. A pan of -1
  // puts everything on the left at gain 1.
  openByHand(a, {0, 0.2f, 0.4f, 0.6f});
  a.play(Sfx::Coin, 1, -1, 0.5f);
  std::vector<float> frames(2 * 8, 0.0f);
  a.mix(frames.data(), 8);
  const float expected[8] = {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0, 0};
  for (int f = 0; f < 8; ++f) {
    EXPECT_NEAR(frames[2 * f], expected[f], 1e-6f) << f;
    EXPECT_EQ(frames[2 * f + 1], 0.0f) << f;
  }
  EXPECT_FALSE(a.sfx[40].voices[0].on);
}

TEST(AudioMixer, LoopGainRampsOverOneChunkAndEndsExactlyOnTarget) {
  Audio a;
  openByHand(a);
  a.levelLoop.samples.assign(6, 1.0f);
  a.levelLoop.target = 0.3f;
  std::vector<float> frames(2 * 4, 0.0f);
  // The gain climbs from 0 to 0.3 in four equal steps of 0.075, and the centred pan gain 0.6875
  // scales each frame.
  a.mix(frames.data(), 4);
  for (int f = 0; f < 4; ++f) EXPECT_NEAR(frames[2 * f], 0.075f * (f + 1) * 0.6875f, 1e-6f) << f;
  EXPECT_EQ(a.levelLoop.gain, 0.3f);
  EXPECT_EQ(a.levelLoop.pos, 4u);
  a.mix(frames.data(), 4);
  // After the second chunk the position is 8, which wraps around the 6-sample loop to 2.
  EXPECT_EQ(a.levelLoop.pos, 2u);  // wrapped
  a.levelLoop.target = 0.9f;
  a.masterTarget = 0.5f;
  a.mix(frames.data(), 0);  // no frames: gains jump to their targets
  EXPECT_EQ(a.levelLoop.gain, 0.9f);
  EXPECT_EQ(a.masterGain, 0.5f);
  EXPECT_EQ(a.levelLoop.pos, 2u);
}

TEST(AudioMixer, MutedMixerStillAdvancesAndUnmutingRampsBackInOneChunk) {
  Audio a;
  openByHand(a, std::vector<float>(50000, 0.5f));
  a.levelLoop.samples.assign(3000, 0.5f);
  a.bossLoop.samples.assign(5000, 0.5f);
  a.levelLoop.gain = a.levelLoop.target = 1;
  a.play(Sfx::Coin, 1, 0, 1);
  a.setMuted(true);
  EXPECT_EQ(a.masterTarget, 0.0f);
  EXPECT_EQ(a.masterGain, 1.0f);  // the fall happens over the next chunk
  std::vector<float> frames(2 * 1024, 0.0f);
  // Muting sets only the target, so this chunk ramps master gain from 1 down to 0, and its last
  // frame is already silent.
  a.mix(frames.data(), 1024);
  EXPECT_GT(frames[0], 0.0f);
  EXPECT_EQ(frames[2 * 1023], 0.0f);
  std::fill(frames.begin(), frames.end(), 0.0f);
  a.mix(frames.data(), 1024);
  EXPECT_TRUE(std::all_of(frames.begin(), frames.end(), [](float x) { return x == 0; }));
  // Even while muted, the voice and both loops keep moving, 1024 frames per chunk.
  EXPECT_DOUBLE_EQ(a.sfx[40].voices[0].pos, 2048);
  EXPECT_EQ(a.levelLoop.pos, 2048u);
  EXPECT_EQ(a.bossLoop.pos, 2048u);

  a.setMuted(false);
  std::fill(frames.begin(), frames.end(), 0.0f);
  a.mix(frames.data(), 100);
  // The boss loop's gain is still 0, so only the voice and the level loop are heard. The 100-frame
  // ramp gives frame f the factor (f + 1) / 100.
  const float signal = 0.5f * 0.6875f + 0.5f * 0.6875f;  // the voice and the level loop
  EXPECT_NEAR(frames[0], signal * 0.01f, 1e-6f);
  EXPECT_NEAR(frames[2 * 49], signal * 0.5f, 1e-6f);
  EXPECT_NEAR(frames[2 * 99], signal, 1e-6f);
  EXPECT_EQ(a.masterGain, 1.0f);
}

// Every voice of every slot at full scale, both loops at full gain.
void soundEverything(Audio& a) {
  std::vector<float> loud(8000);
  for (std::size_t i = 0; i < loud.size(); ++i) loud[i] = i % 2 ? 1.0f : -1.0f;
  openByHand(a, loud);
  for (auto& slot : a.sfx) {
    slot.voiceCount = 4;
    // Every voice of every slot is switched on, so each chunk sums 70 slots × 4 voices.
    for (auto& v : slot.voices) v = {0, 1, 1, 1, true};
  }
  a.levelLoop.samples = a.bossLoop.samples = std::vector<float>(8000, 1.0f);
  a.levelLoop.gain = a.levelLoop.target = a.bossLoop.gain = a.bossLoop.target = 1;
}

TEST(AudioMixer, OutputStaysWithinUnitWithEveryVoiceSounding) {
  Audio a;
  soundEverything(a);
  std::vector<float> frames(2 * 1024, 0.0f);
  a.mix(frames.data(), 1024);
  EXPECT_TRUE(std::all_of(frames.begin(), frames.end(), [](float x) { return x >= -1 && x <= 1; }));
  EXPECT_EQ(frames[0], -1.0f);  // 280 voices of -1 and the loops
  // The samples alternate between -1 and +1, and the sum is clamped into [-1, 1].
  EXPECT_EQ(frames[2], 1.0f);
}

TEST(AudioMixer, MixingAllocatesNothing) {
  Audio a;
  soundEverything(a);
  std::vector<float> frames(2 * 1024, 0.0f);
  // Counting covers only the twenty `mix` calls, not the setup.
  zor::test::countAllocations(true);
  for (int chunk = 0; chunk < 20; ++chunk) a.mix(frames.data(), 1024);
  zor::test::countAllocations(false);
  EXPECT_EQ(zor::test::allocationsCounted(), 0);
}

TEST(AudioMusic, BossMusicCrossFadesAtOnePointTwoPerSecond) {
  Audio a;
  openByHand(a);
  a.levelLoop.samples.assign(100, 0.5f);
  a.bossLoop.samples.assign(100, 0.5f);
  a.setVolumes(1, 0.5f, 1);
  a.setMusic(MusicTrack::Level);
  for (int i = 0; i < 10; ++i) a.update(0.1f);
  EXPECT_EQ(a.levelFade, 1.0f);
  EXPECT_EQ(a.levelLoop.target, 0.5f);
  a.setMusic(MusicTrack::Boss);
  a.update(0.25f);
  // At 1.2 per second, 0.25 s moves the level fade from 1 to 0.7 and the boss fade from 0 to 0.3.
  // The boss target is then 0.3 × musicVolume 0.5 = 0.15.
  EXPECT_NEAR(a.levelFade, 0.7f, 1e-6f);
  EXPECT_NEAR(a.bossFade, 0.3f, 1e-6f);
  EXPECT_NEAR(a.bossLoop.target, 0.15f, 1e-6f);
  for (int i = 0; i < 10; ++i) a.update(0.1f);
  EXPECT_EQ(a.levelFade, 0.0f);
  EXPECT_EQ(a.bossFade, 1.0f);
  EXPECT_EQ(a.levelLoop.target, 0.0f);
  // A silent loop keeps its place in the music.
  std::vector<float> frames(2 * 30, 0.0f);
  const std::size_t levelAt = a.levelLoop.pos;
  a.mix(frames.data(), 30);
  EXPECT_EQ(a.levelLoop.pos, (levelAt + 30) % 100);
  a.setMusic(static_cast<MusicTrack>(7));  // anything else silences both
  for (int i = 0; i < 10; ++i) a.update(0.1f);
  EXPECT_EQ(a.bossFade, 0.0f);
  EXPECT_EQ(a.levelFade, 0.0f);
}

TEST(AudioMusic, VolumesAndSongNumbersAreClamped) {
  Audio a;
  a.setVolumes(-1, 2, 0.5f);
  EXPECT_EQ(a.masterVolume, 0.0f);
  EXPECT_EQ(a.musicVolume, 1.0f);
  EXPECT_EQ(a.sfxVolume, 0.5f);
  // Song numbers outside 0–9 are stored as 0.
  for (auto [song, stored] : {std::pair{12, 0}, {-1, 0}, {9, 9}, {3, 3}, {10, 0}}) {
    a.setLevelMusic(song);
    EXPECT_EQ(a.levelMusic, stored) << song;
  }
}

TEST(AudioMusic, ClosedMixerOnlyAdvancesTheClock) {
  Audio a;
  a.setMusic(MusicTrack::Level);
  a.play(Sfx::Rifle, 1, 0, 1);
  a.playAt(Sfx::Rifle, {0, 0}, {0, 0}, 1);
  a.setMuted(true);
  a.update(0.25f);
  // A default `Audio` was never opened, so every call leaves voices and fades alone. `update`
  // still advances the clock, and `setMuted` still records `muted`.
  EXPECT_DOUBLE_EQ(a.clock, 0.25);
  EXPECT_FALSE(a.builder.joinable());
  EXPECT_EQ(voicesOn(a.sfx[0]), 0);
  EXPECT_EQ(a.levelFade, 0.0f);
  EXPECT_EQ(a.masterTarget, 0.0f);
  EXPECT_TRUE(a.muted);
}

// A stand-in for the song renderer: song s is 1000 + s samples long, and the
// build of song 5 waits while `holdSongFive` is set.
std::atomic<bool> holdSongFive{false};
std::atomic<int> songsBuilt{0};

// The first sample is set to 1, so the shaping step's peak of 0.8 shows up at `samples[0]`.
std::vector<float> standInSong(int song) {
  while (song == 5 && holdSongFive) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ++songsBuilt;
  std::vector<float> s(1000 + static_cast<std::size_t>(song), 0.1f);
  s[0] = 1;
  return s;
}

// The destructor puts the real builder back even when an assertion ends the test early.
struct SongBuilderSwap {
  explicit SongBuilderSwap(std::vector<float> (*b)(int)) : saved(Audio::songBuilder) { Audio::songBuilder = b; }
  ~SongBuilderSwap() { Audio::songBuilder = saved; }
  std::vector<float> (*saved)(int);
};

// Runs frames of 50 ms until `done`, giving the builder time between them.
template <class Done>
bool frames(Audio& a, Done done, int limit = 2000) {
  // The 1 ms sleep gives the builder thread time to run between simulated frames.
  for (int i = 0; i < limit && !done(); ++i) {
    a.update(0.05f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

TEST(AudioMusic, SongChangeFadesOutSwapsWhileSilentAndStartsAtTheFirstSample) {
  SongBuilderSwap swap(standInSong);
  songsBuilt = 0;
  Audio a;
  openByHand(a);
  a.currentSong = -1;
  a.setMusic(MusicTrack::Level);
  a.setLevelMusic(3);
  ASSERT_TRUE(frames(a, [&] { return a.currentSong == 3 && a.levelFade == 1; }));
  EXPECT_EQ(a.levelLoop.samples.size(), 1003u);
  EXPECT_FLOAT_EQ(a.levelLoop.samples[0], 0.8f);  // shaped to peak 0.8

  // Song 5 is not cached: song 3 fades out and stays out until 5 is built.
  holdSongFive = true;
  a.setLevelMusic(5);
  // Forty frames of 50 ms give the fade two seconds, which is plenty to reach 0 while song 5 is
  // held.
  for (int i = 0; i < 40; ++i) a.update(0.05f);
  EXPECT_EQ(a.currentSong, 3);
  EXPECT_EQ(a.levelFade, 0.0f);
  EXPECT_EQ(a.levelLoop.target, 0.0f);
  EXPECT_TRUE(a.builder.joinable());
  holdSongFive = false;
  ASSERT_TRUE(frames(a, [&] { return a.currentSong == 5; }));
  EXPECT_EQ(a.levelLoop.samples.size(), 1005u);
  // A swapped-in song starts at its first sample with zero gain and then fades in.
  EXPECT_EQ(a.levelLoop.pos, 0u);
  EXPECT_EQ(a.levelLoop.gain, 0.0f);
  ASSERT_TRUE(frames(a, [&] { return a.levelFade == 1; }));

  // Back to song 3, cached: the swap waits for the fade to fall below 0.02.
  std::vector<float> mixed(2 * 10);
  // Mixing first moves the loop off position 0, so the position check after the swap shows that
  // the swap reset it.
  a.mix(mixed.data(), 10);
  a.setLevelMusic(3);
  int swappedAfter = 0;
  float fadeAtSwap = 1;
  // The fade falls 0.06 per 50 ms frame. After 16 frames it is 0.04 and after 17 it is 0, so the
  // swap cannot come sooner.
  for (int i = 1; i < 100 && a.currentSong != 3; ++i) {
    fadeAtSwap = a.levelFade;
    a.update(0.05f);
    swappedAfter = i;
  }
  EXPECT_EQ(a.currentSong, 3);
  EXPECT_LT(fadeAtSwap, 0.02f);
  EXPECT_GE(swappedAfter, 17);  // 1 / 0.06 frames of fading first
  EXPECT_EQ(a.levelLoop.samples.size(), 1003u);
  EXPECT_EQ(a.levelLoop.pos, 0u);
  EXPECT_EQ(songsBuilt, 2);  // cached songs are never rebuilt
  // The builder is left to finish here so the test does not end with a build running.
  ASSERT_TRUE(frames(a, [&] { return !a.builder.joinable(); }));
}

std::atomic<bool> slowSongFinished{false};

std::vector<float> slowSong(int) {
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  slowSongFinished = true;
  return std::vector<float>(100, 0.5f);
}

TEST(AudioMusic, DestructionWaitsForARunningBuild) {
  SongBuilderSwap swap(slowSong);
  slowSongFinished = false;
  {
    Audio a;
    openByHand(a);
    a.currentSong = -1;
    // With `currentSong` at -1, a single update starts the 200 ms build on the builder thread.
    a.update(0.016f);
    ASSERT_TRUE(a.builder.joinable());
    EXPECT_FALSE(slowSongFinished);
  }
  // The flag is set only at the end of `slowSong`, so it shows that the destructor waited for the
  // build to finish.
  EXPECT_TRUE(slowSongFinished);
}

}  // namespace
