// The mixer: effect voices and two music loops summed on SDL's audio thread.
// The main thread changes what the mixer reads only under the stream's lock;
// the song builder hands its result over under buildMutex; the two locks
// are never held together.
#include "audio/audio.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>

#include "audio/synth_detail.h"

namespace {

// Most frames mixed per pass in feed; its stack buffer holds 2 floats per frame.
constexpr int kChunk = 1024;
// Effects that fire in bursts get four voices, the rest two.
constexpr std::uint32_t kFourVoices = 0x40003F67u;
// Shortest gap, in clock units added up by update, between two starts of one effect.
constexpr double kRepeatGuard = 0.028;
// The centre gain of the pan law: music sits like a centred effect.
constexpr float kCentre = 0.6875f;

// Holds the stream's lock; a mixer without a stream (driven by hand) has
// no other thread to keep out.
class StreamLock {
 public:
  explicit StreamLock(SDL_AudioStream* stream) : stream_(stream) {
    if (stream_) SDL_LockAudioStream(stream_);
  }
  ~StreamLock() {
    if (stream_) SDL_UnlockAudioStream(stream_);
  }
  StreamLock(const StreamLock&) = delete;
  StreamLock& operator=(const StreamLock&) = delete;

 private:
  SDL_AudioStream* stream_;
};

// Adds the mono loop equally to both channels while ramping its gain linearly from gain to target
// over count frames; the read position wraps to 0 at the end.
void mixLoop(Audio::Loop& loop, float* frames, int count) {
  const std::size_t size = loop.samples.size();
  if (size == 0) return;
  if (loop.pos >= size) loop.pos = 0;
  const float d = (loop.target - loop.gain) / static_cast<float>(count);
  const float* data = loop.samples.data();
  for (int f = 0; f < count; ++f) {
    loop.gain += d;
    const float v = loop.gain * data[loop.pos] * kCentre;
    frames[2 * f] += v;
    frames[2 * f + 1] += v;
    if (++loop.pos == size) loop.pos = 0;
  }
  // Set exactly, since summing d count times can miss the target by rounding.
  loop.gain = loop.target;
}

// Moves value toward target by at most step without passing it: (0.5, 1, 0.02) gives 0.52.
float approach(float value, float target, float step) {
  return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

}  // namespace

std::vector<float> (*Audio::songBuilder)(int song) = synth::buildLevelMusic;

// The builder thread writes this object's members, so it is joined first; stream and subsystem are
// released only if init succeeded.
Audio::~Audio() {
  if (builder.joinable()) builder.join();
  if (open && stream) {
    SDL_DestroyAudioStream(stream);
    stream = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool Audio::init() {
  if (open) return true;
  if (!SDL_InitSubSystem(SDL_INIT_AUDIO)) return false;
  const SDL_AudioSpec spec{SDL_AUDIO_F32LE, 2, synth::kRate};
  // The device starts paused, so no callback runs while the sounds render.
  stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, &Audio::feed, this);
  if (!stream) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  for (int e = 0; e < kSfxCount; ++e) {
    Slot& slot = sfx[e];
    slot.samples = synth::buildSfx(static_cast<Sfx>(e));
    for (float& x : slot.samples) x = std::clamp(x, -1.0f, 1.0f);
    // Bit e of kFourVoices gives effect e four voices; effects from 32 up get two.
    slot.voiceCount = e < 32 && ((kFourVoices >> e) & 1u) ? 4 : 2;
  }
  bossLoop.samples = synth::buildBoss();
  synth::shapeMusic(bossLoop.samples, 0.85f);
  masterGain = masterTarget = muted ? 0.0f : masterVolume;
  open = true;
  // Resuming last lets the first callback see every slot filled; from here on the shared fields
  // change only under the stream lock.
  SDL_ResumeAudioStreamDevice(stream);
  return true;
}

void Audio::feed(void* self, SDL_AudioStream* stream, int additionalBytes, int) {
  if (additionalBytes < 8) return;
  auto* audio = static_cast<Audio*>(self);
  float buffer[kChunk * 2];
  // Whole 8-byte frames, in chunks: 10000 bytes is 1250 frames, mixed as 1024 then 226.
  int frames = additionalBytes / 8;
  while (frames > 0) {
    const int n = std::min(frames, kChunk);
    std::fill_n(buffer, n * 2, 0.0f);
    audio->mix(buffer, n);
    SDL_PutAudioStreamData(stream, buffer, n * 8);
    frames -= n;
  }
}

void Audio::mix(float* frames, int count) {
  // With no frames there is nothing to ramp over and the divisions by count would fail, so the
  // gains jump to their targets.
  if (count < 1) {
    if (!levelLoop.samples.empty()) levelLoop.gain = levelLoop.target;
    if (!bossLoop.samples.empty()) bossLoop.gain = bossLoop.target;
    masterGain = masterTarget;
    return;
  }
  for (Slot& slot : sfx) {
    const std::size_t size = slot.samples.size();
    const float* data = slot.samples.data();
    const int voices = std::min(slot.voiceCount, static_cast<int>(slot.voices.size()));
    for (int v = 0; v < voices; ++v) {
      Voice& voice = slot.voices[v];
      if (!voice.on) continue;
      for (int f = 0; f < count; ++f) {
        const std::size_t i = static_cast<std::size_t>(voice.pos);
        // The last sample is only ever the far end of an interpolation.
        if (i + 1 >= size) {
          voice.on = false;
          break;
        }
        const float frac = static_cast<float>(voice.pos - static_cast<double>(i));
        // Linear interpolation between neighbours, since step follows pitch and pos is fractional:
        // pos 2.25 with data[2] 0.2 and data[3] 0.6 gives 0.3.
        const float s = data[i] + (data[i + 1] - data[i]) * frac;
        frames[2 * f] += s * voice.gainL;
        frames[2 * f + 1] += s * voice.gainR;
        voice.pos += voice.step;
      }
    }
  }
  // Loops advance whatever their gain, so a loop fading in resumes where it
  // has got to.
  mixLoop(levelLoop, frames, count);
  mixLoop(bossLoop, frames, count);
  // The master gain ramps like the loops and scales the summed mix before the clamp.
  const float d = (masterTarget - masterGain) / static_cast<float>(count);
  for (int f = 0; f < 2 * count; f += 2) {
    masterGain += d;
    frames[f] = std::clamp(frames[f] * masterGain, -1.0f, 1.0f);
    frames[f + 1] = std::clamp(frames[f + 1] * masterGain, -1.0f, 1.0f);
  }
  masterGain = masterTarget;
}

void Audio::play(Sfx effect, float volume, float pan, float pitch) {
  // NaN passes every comparison below and would reach the audio thread.
  if (std::isnan(volume) || std::isnan(pan) || std::isnan(pitch)) return;
  const int index = static_cast<int>(effect);
  if (volume <= 0.01f || !open || index < 0 || index >= kSfxCount) return;
  Slot& slot = sfx[index];
  if (slot.voiceCount <= 0) return;
  // lastStart begins at -1, so a first start at clock 0 passes; a start inside the guard takes no
  // voice.
  if (clock - slot.lastStart < kRepeatGuard) return;
  slot.lastStart = clock;
  const float v = std::min(volume, 1.0f) * sfxVolume;
  // Pan 0 gives a right share of 0.5 and pan 1 gives 1; pans below -1 give 0.
  const float right = pan < -1.0f ? 0.0f : (std::min(pan, 1.0f) + 1.0f) / 2.0f;
  const float left = 1.0f - right;
  const int voices = std::min(slot.voiceCount, static_cast<int>(slot.voices.size()));
  StreamLock lock(stream);
  if (slot.next >= voices) slot.next = 0;
  Voice& voice = slot.voices[slot.next];
  // Round robin: with two voices busy, a third play restarts the first.
  slot.next = (slot.next + 1) % voices;
  voice.pos = 0;
  voice.step = std::clamp(pitch, 0.1f, 8.0f);
  // Pan law x(3 − x²)/2: a share of 0.5 gives 0.6875, the kCentre the music uses; a share of 1
  // gives 1.
  voice.gainL = v * left * (3.0f - left * left) / 2.0f;
  voice.gainR = v * right * (3.0f - right * right) / 2.0f;
  voice.on = true;
}

void Audio::playAt(Sfx effect, zor::Vec2 at, zor::Vec2 listener, float volume) {
  const float dx = at.x - listener.x, dy = at.y - listener.y;
  // Gain falls linearly to 0 at distance 1100, then is squared: at 550 the volume is quartered.
  const float g = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy) / 1100.0f, 0.0f, 1.0f);
  // Pan comes from the horizontal offset over 700, capped at ±0.8 so no source plays from one side
  // alone: dx 350 gives 0.5.
  play(effect, g * g * volume, std::clamp(dx / 700.0f, -0.8f, 0.8f), 1.0f);
}

// Stored even before init, which reads masterVolume; musicVolume reaches the loops on the next
// update, and sfxVolume only affects later plays.
void Audio::setVolumes(float master, float musicLevel, float effects) {
  masterVolume = std::clamp(master, 0.0f, 1.0f);
  musicVolume = std::clamp(musicLevel, 0.0f, 1.0f);
  sfxVolume = std::clamp(effects, 0.0f, 1.0f);
  if (!open) return;
  StreamLock lock(stream);
  masterTarget = muted ? 0.0f : masterVolume;
}

void Audio::setMuted(bool m) {
  muted = m;
  if (!open) return;
  StreamLock lock(stream);
  masterTarget = muted ? 0.0f : masterVolume;
}

void Audio::setMusic(MusicTrack track) { music = track; }

void Audio::setLevelMusic(int song) { levelMusic = song >= 0 && song <= 9 ? song : 0; }

void Audio::update(float dt) {
  clock += dt;
  if (!open) return;

  if (levelMusic >= 0 && levelMusic != currentSong) {
    std::shared_ptr<std::vector<float>> song;
    {
      std::lock_guard<std::mutex> guard(buildMutex);
      // A finished build is cached here on the main thread, even if another song is now wanted.
      if (built && builtSong >= 0 && builtSong < static_cast<int>(cache.size())) {
        cache[builtSong] = std::move(built);
        built.reset();
        builtSong = -1;
      }
      song = cache[levelMusic];
    }
    if (song) {
      // Swap only while the old song is nearly silent; it is fading out.
      if (levelFade < 0.02f) {
        // Copied before taking the stream lock so the audio thread waits only for the swap; the
        // old samples are freed with fresh after the lock is released.
        std::vector<float> fresh(*song);
        {
          StreamLock lock(stream);
          levelLoop.samples.swap(fresh);
          levelLoop.pos = 0;
          // The new song starts silent; its target rises once currentSong matches.
          levelLoop.gain = 0;
        }
        currentSong = levelMusic;
      }
    } else if (!builder.joinable()) {
      {
        std::lock_guard<std::mutex> guard(buildMutex);
        builtDone = false;
      }
      // The thread gets copies, so later changes to levelMusic or songBuilder do not reach it.
      const int number = levelMusic;
      const auto render = songBuilder;
      builder = std::thread([this, number, render] {
        std::vector<float> samples = render(number);
        synth::shapeMusic(samples, 0.8f);
        auto result = std::make_shared<std::vector<float>>(std::move(samples));
        std::lock_guard<std::mutex> guard(buildMutex);
        built = std::move(result);
        builtSong = number;
        builtDone = true;
      });
    }
  }

  if (builder.joinable()) {
    bool done;
    {
      std::lock_guard<std::mutex> guard(buildMutex);
      done = builtDone;
    }
    // Joined only after it has signalled, so update does not wait on a render.
    if (done) builder.join();
  }

  float levelTarget = 0, bossTarget = 0;
  // While a song switch waits, levelTarget stays 0, so the old song fades toward the swap
  // threshold.
  if (music == MusicTrack::Boss)
    bossTarget = 1;
  else if (music == MusicTrack::Level && levelMusic == currentSong)
    levelTarget = 1;
  // With dt 0.016 a fade moves 0.0192 per update, about 52 updates from full to silent.
  levelFade = approach(levelFade, levelTarget, 1.2f * dt);
  bossFade = approach(bossFade, bossTarget, 1.2f * dt);

  StreamLock lock(stream);
  levelLoop.target = levelFade * musicVolume;
  bossLoop.target = bossFade * musicVolume;
}
