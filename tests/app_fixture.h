// The App in a real window under Xvfb (dummy audio): options for quiet runs,
// one frame as the main loop runs it, and a fixture whose game can be a
// FakeSession the test steers. Sounds are read from the mixer's own slots.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/app.h"
#include "tests/config_home.h"
#include "tests/display_fixture.h"
#include "tests/fake_session.h"
#include "tests/scripted_input.h"

namespace zor::test {

// A run that never ends by itself and never asks the website anything.
inline Options quietOptions() {
  Options o;
  o.frames = 1 << 30;
  return o;
}

inline Options playOptions() {
  Options o = quietOptions();
  o.play = true;
  o.seedGiven = true;
  o.seed = 5;
  return o;
}

// One platform frame and one App frame, as the main loop runs them.
inline void step(App& app) {
  sys::nextFrame();
  app.frame();
}

// A sound started since the mixer's clock last moved.
inline bool heard(const Audio& audio, Sfx sfx) { return audio.sfx[static_cast<int>(sfx)].lastStart == audio.clock; }

inline std::vector<Sfx> heardAll(const Audio& audio) {
  std::vector<Sfx> out;
  for (int i = 0; i < kSfxCount; ++i)
    if (heard(audio, Sfx(i))) out.push_back(Sfx(i));
  return out;
}

// The voice a sound started last.
inline const Audio::Voice& lastVoice(const Audio& audio, Sfx sfx) {
  const Audio::Slot& slot = audio.sfx[static_cast<int>(sfx)];
  const int voices = std::min(slot.voiceCount, static_cast<int>(slot.voices.size()));
  return slot.voices[(slot.next + voices - 1) % voices];
}

// The volume a sound was started with at pan 0.
inline float plainVolume(const Audio& audio, Sfx sfx) {
  const Audio::Voice& v = lastVoice(audio, sfx);
  return (v.gainL + v.gainR) / (2 * 0.6875f * audio.sfxVolume);
}

class AppTest : public GpuTest {
 protected:
  void SetUp() override {
    GpuTest::SetUp();
    if (IsSkipped()) return;
    settings.persist = false;
    releaseAll();
  }

  // The game becomes a FakeSession with its viewer in the first room.
  static FakeSession& fakeGame(App& app) {
    auto session = std::make_unique<FakeSession>(7, 1);
    session->addPlayer(session->roomCentre(0));
    FakeSession& fake = *session;
    app.game = std::move(session);
    return fake;
  }

  ConfigHome home;
  Settings settings;
};

}  // namespace zor::test
