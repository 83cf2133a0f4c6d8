// The mixer on a real SDL audio device. CTest runs these with the dummy
// driver, which pulls the callback in real time without a sound card.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "audio/audio.h"
#include "audio/synth_detail.h"

namespace {

// Reads what the mixer owns under the stream's lock.
template <class F>
void locked(Audio& a, F f) {
  SDL_LockAudioStream(a.stream);
  f();
  SDL_UnlockAudioStream(a.stream);
}

TEST(AudioDevice, InitRendersEveryEffectAndTheShapedBossLoop) {
  Audio a;
  ASSERT_TRUE(a.init()) << SDL_GetError();
  EXPECT_TRUE(a.open);
  locked(a, [&] {
    for (int e = 0; e < kSfxCount; ++e) {
      const bool four = e < 32 && ((0x40003F67u >> e) & 1u);
      EXPECT_EQ(a.sfx[e].voiceCount, four ? 4 : 2) << e;
      EXPECT_EQ(a.sfx[e].samples, synth::buildSfx(static_cast<Sfx>(e))) << e;
    }
    EXPECT_EQ(a.sfx[static_cast<int>(Sfx::PropBreak)].voiceCount, 4);
    EXPECT_EQ(a.sfx[static_cast<int>(Sfx::Pickup)].voiceCount, 2);
    ASSERT_EQ(a.bossLoop.samples.size(), 604800u);
    float peak = 0;
    for (float x : a.bossLoop.samples) peak = std::max(peak, std::abs(x));
    EXPECT_NEAR(peak, 0.85f, 1e-6f);
    EXPECT_EQ(a.masterGain, 0.8f);
  });
}

TEST(AudioDevice, ASecondOfCallbacksWithVoicesLoopsAndFades) {
  Audio a;
  ASSERT_TRUE(a.init()) << SDL_GetError();
  a.setVolumes(0.9f, 0.7f, 0.8f);
  a.setMuted(false);
  a.setMusic(MusicTrack::Level);
  a.setLevelMusic(0);
  // Sixty frames of 1/60 s, each followed by a real frame's wait: the fades
  // follow the frames given, the callback pulls meanwhile, however loaded
  // the machine is.
  for (int frame = 0; frame < 60; ++frame) {
    a.update(1.0f / 60);
    if (frame % 3 == 0) a.play(static_cast<Sfx>(frame % kSfxCount), 1, std::sin(frame * 0.3f), 0.5f + frame % 4);
    a.playAt(Sfx::Rifle, {static_cast<float>(frame * 13 % 900), 40}, {0, 0}, 1);
    if (frame == 20) a.setMusic(MusicTrack::Boss);
    if (frame == 40) a.setMuted(true);
    if (frame == 45) a.setMuted(false);
    if (frame == 50) a.setLevelMusic(4);
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  std::size_t bossAt = 0;
  float bossGain = 0;
  locked(a, [&] {
    bossAt = a.bossLoop.pos;
    bossGain = a.bossLoop.gain;
  });
  // The callback has been pulling: the boss loop moved and faded in.
  EXPECT_GT(bossAt, 0u);
  EXPECT_GT(bossGain, 0.0f);
  EXPECT_GT(a.bossFade, 0.5f);
}

TEST(AudioDevice, WithoutAudioInitFailsAndEveryCallIsHarmless) {
  SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
  {
    Audio a;
    EXPECT_FALSE(a.init());
    EXPECT_FALSE(a.open);
    a.setVolumes(0.5f, 0.5f, 0.5f);
    a.setMuted(true);
    a.setMusic(MusicTrack::Boss);
    a.setLevelMusic(3);
    a.play(Sfx::Explosion, 1, 0, 1);
    a.playAt(Sfx::Explosion, {1, 1}, {0, 0}, 1);
    a.update(0.1f);
    EXPECT_DOUBLE_EQ(a.clock, 0.1f);
    EXPECT_FALSE(a.builder.joinable());
    EXPECT_EQ(a.bossFade, 0.0f);
    EXPECT_FALSE(a.sfx[12].voices[0].on);
    EXPECT_TRUE(a.sfx[12].samples.empty());
  }
  SDL_ResetHint(SDL_HINT_AUDIO_DRIVER);
}

}  // namespace
