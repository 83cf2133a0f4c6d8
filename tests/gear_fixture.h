// The gear screen under test: the recording back end with its text log,
// SDL's event queue for input (no window), a mixer opened by hand whose
// voices tell which effects started, and real local games at the supply
// terminal. Cell and row centres follow the screen's layout at scale 1.
#pragma once

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "hud/gear_ui.h"
#include "hud/hud_state.h"
#include "net/local_session.h"
#include "render/renderer.h"
#include "tests/fake_session.h"
#include "tests/recording_gfx.h"
#include "tests/scripted_input.h"

namespace zor::test {

// An effect that started, with the volume it was given.
struct Heard {
  Sfx sfx;
  float volume;
};

// Every effect holds a short sound; full gains and pan 0 make a voice's left
// gain volume * 0.6875.
inline void openMixer(Audio& a) {
  a.open = true;
  for (Audio::Slot& slot : a.sfx) {
    slot.samples.assign(64, 0.5f);
    slot.voiceCount = 2;
  }
  a.masterVolume = a.masterGain = a.masterTarget = 1;
  a.sfxVolume = 1;
  a.currentSong = a.levelMusic;
}

// The effects started since the last call; their voices stop and the
// mixer's clock moves past the repeat guard.
inline std::vector<Heard> heard(Audio& a) {
  std::vector<Heard> out;
  for (int i = 0; i < kSfxCount; ++i)
    for (Audio::Voice& v : a.sfx[i].voices) {
      if (!v.on) continue;
      out.push_back({static_cast<Sfx>(i), v.gainL / 0.6875f});
      v.on = false;
    }
  a.clock += 1;
  return out;
}

// The box covered by this frame's vertices of one colour (all of its shapes),
// and how many there are.
struct Bounds {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  int vertices = 0;
  float w() const { return x1 - x0; }
  float h() const { return y1 - y0; }
};
inline Bounds boundsOf(gfx::Color c) {
  Bounds b;
  const gpu::Pass& p = RecordingGfx::screen();
  for (std::uint32_t i = 0; i < p.count; ++i) {
    const gpu::Vertex& v = p.vertices[i];
    if ((v.r | v.g << 8 | v.b << 16 | static_cast<gfx::Color>(v.a) << 24) != c) continue;
    b.x0 = std::min(b.x0, v.x);
    b.y0 = std::min(b.y0, v.y);
    b.x1 = std::max(b.x1, v.x);
    b.y1 = std::max(b.y1, v.y);
    ++b.vertices;
  }
  return b;
}

// A generated level whose viewer stands a distance below the supply
// terminal, carrying the starter bag and nothing else.
inline FakeSession terminalView(int level, float distance = 60, u32 seed = 5) {
  FakeSession s(seed, level);
  EXPECT_TRUE(s.mapData.hasTerminal);
  s.addPlayer(s.mapData.terminal + Vec2{0, distance});
  s.snap.self.wornBag = kStarterBag.pack();
  return s;
}

inline GearItem gearPiece(GearSlot slot, int level, Rarity rarity = Rarity::Basic, bool issued = false) {
  GearItem g;
  g.slot = slot;
  g.rarity = rarity;
  g.level = static_cast<u8>(level);
  g.issued = issued;
  return g;
}

// Window points of the screen's pieces at scale 1 in a 1280-point window.
inline Vec2 bagSlot(int i, int width = 1280) {
  return {width - 326.0f + 16 + 70 * (i % 4) + 31, 208.0f + 70 * (i / 4) + 31};
}
inline Vec2 wornRow(int slot) { return {206, 164.0f + 44 * slot}; }
inline Vec2 stockRow(int i, int entries) {
  const float h = entries > 10 ? 45.0f : 50.0f;
  return {205, 168 + i * h + (h - 6) / 2};
}

class GearScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(SDL_Init(SDL_INIT_EVENTS)) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_Quit(); }
  void SetUp() override {
    releaseAll();
    openMixer(audio);
    gfx.logTexts(true);
  }

  // Reads this frame's events with the mouse pinned at a point, then draws.
  void frameAt(Session& s, Vec2 mouse) {
    sys::pinMouse(mouse);
    sys::nextFrame();
    gfx.beginFrame();
    gear.draw(s, renderer, audio, uiScale());
  }
  void click(Session& s, Vec2 at, Uint8 button = SDL_BUTTON_LEFT) {
    mouseButton(button, true, at.x, at.y);
    mouseButton(button, false, at.x, at.y);
    frameAt(s, at);
  }
  void pressX(Session& s, Vec2 at) {
    tap(sys::Key::X);
    frameAt(s, at);
  }

  static bool drew(const std::string& text) { return RecordingGfx::findText(text) != nullptr; }

  RecordingGfx gfx{1280, 720};
  Renderer renderer;
  Audio audio;
  GearUi gear;
};

// A real single-player game paused beside the supply terminal (as the App
// pauses it while a panel is open), its player immortal and without coins.
class TerminalGame {
 public:
  explicit TerminalGame(int level, u32 seed = 5) : session(config(level, seed), "tester") {
    Player& p = me();
    p.immortal = 1;
    p.coins = 0;
    p.move.pos = session.map().terminal + Vec2{0, 60};
    settle();
  }

  Player& me() { return *session.world.player(session.ownId); }
  // Two ticks, so the shown view holds what was changed in the world by hand.
  void settle() {
    session.setPaused(false);
    session.update(2 * kDt, InputSample{});
    session.setPaused(true);
  }
  // The next frame's view, as the App's stepping refreshes it while paused.
  const SnapSelf& next() {
    session.update(kDt, InputSample{});
    return session.view().self;
  }
  void give(const Item& item) { session.world.giveItem(me(), item, LootSource::Ground, me().move.pos); }

  LocalSession session;

 private:
  static WorldConfig config(int level, u32 seed) {
    WorldConfig c;
    c.seed = seed;
    c.startLevel = level;
    return c;
  }
};

}  // namespace zor::test
