// The client's sound output: one SDL stereo float stream whose callback mixes
// the voices of the 70 pre-rendered effects with the level and boss music
// loops. The main thread plays and steers; the mixer runs on SDL's audio
// thread; level songs are rendered on one background builder thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/sfx.h"
#include "core/vec2.h"

struct SDL_AudioStream;

enum class MusicTrack : std::uint8_t { None = 0, Level = 1, Boss = 2 };

// Built by its owner with the member defaults below, then init() once.
// Members are public: the application's tests read voices and gains.
struct Audio {
  struct Voice {
    double pos = 0;
    double step = 1.0;
    float gainL = 0;
    float gainR = 0;
    bool on = false;
  };

  struct Slot {
    std::vector<float> samples;
    std::array<Voice, 4> voices{};
    int voiceCount = 0;
    int next = 0;
    double lastStart = -1.0;
  };

  struct Loop {
    std::vector<float> samples;
    std::size_t pos = 0;
    float gain = 0;
    float target = 0;
  };

  bool open = false;
  bool muted = false;
  float masterVolume = 0.8f;
  float musicVolume = 0.6f;
  float sfxVolume = 0.8f;
  float levelFade = 0;
  float bossFade = 0;
  MusicTrack music = MusicTrack::None;
  double clock = 0;
  SDL_AudioStream* stream = nullptr;
  std::array<Slot, kSfxCount> sfx;
  Loop levelLoop;
  Loop bossLoop;
  std::array<std::shared_ptr<std::vector<float>>, 10> cache;
  std::mutex buildMutex;
  std::thread builder;
  int levelMusic = 0;
  int currentSong = -1;
  std::shared_ptr<std::vector<float>> built;
  int builtSong = -1;
  bool builtDone = false;
  float masterGain = 0;
  float masterTarget = 0;

  // What the builder thread renders for a song number; tests put a stand-in
  // here before the first update.
  static std::vector<float> (*songBuilder)(int song);

  ~Audio();

  // Opens the stream and renders every effect and the boss loop; false when
  // audio cannot be opened, after which every call is harmless.
  bool init();
  static void feed(void* self, SDL_AudioStream* stream, int additionalBytes, int totalBytes);
  // Adds count interleaved stereo frames into zeroed frames.
  void mix(float* frames, int count);
  void play(Sfx sfx, float volume, float pan, float pitch);
  void playAt(Sfx sfx, zor::Vec2 at, zor::Vec2 listener, float volume);
  void setVolumes(float master, float music, float sfx);
  void setMuted(bool muted);
  void setMusic(MusicTrack music);
  void setLevelMusic(int song);
  // Once per frame, first thing.
  void update(float dt);

  // Writes every effect, level song and the boss loop into the existing
  // folder dir as WAV files; true only when all of them were written whole.
  // A failed file does not stop the others.
  static bool dump(const std::string& dir);
};
