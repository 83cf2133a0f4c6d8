// Writes every sound the game synthesises into a folder as 16-bit mono WAV
// files, rendered and shaped exactly as the mixer makes them. Needs no
// device, no window and no Audio object.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio/synth_detail.h"

namespace {

// NaN becomes silence and values past ±1 are pinned; scaling by 32767 keeps the range symmetric
// and truncates toward zero, so 0.5 gives 16383.
std::int16_t pcm16(float x) {
  if (std::isnan(x)) return 0;
  if (x < -1.0f) return -32767;
  if (x > 1.0f) return 32767;
  return static_cast<std::int16_t>(x * 32767.0f);
}

}  // namespace

// Names follow the enum order; an out-of-range value gets an empty string.
const char* sfxName(Sfx sfx) {
  static const char* const names[kSfxCount] = {
      "rifle",      "shotgun",     "smg",         "rail",        "rocket",       "plasma",     "enemy_shot",
      "enemy_bolt", "boss_shot",   "hit",         "shield_hit",  "wall_hit",     "explosion",  "enemy_death",
      "boss_death", "pickup",      "heal",        "powerup",     "weapon_get",   "hurt",       "shield_hurt",
      "death",      "dash",        "checkpoint",  "teleport",    "boss_roar",    "victory",    "level_start",
      "ui_click",   "ui_hover",    "prop_break",  "bounce",      "charge",       "respawn",    "ability",
      "drain",      "fire",        "gas",         "mine",        "lead",         "coin",       "loot",
      "epic_loot",  "closet",      "equip",       "buy",         "curse",        "denied",     "grenade",
      "blink",      "stun",        "eat",         "shield_up",   "skill_offer",  "skill_pick", "fortify",
      "renewal",    "overdrive",   "siren",       "jet_pass",    "air_strike",   "meteor_fall", "meteor_impact",
      "portal_open", "warp",       "flare_alarm", "breach",      "wheel_spin",   "wheel_stop", "splash",
  };
  const int index = static_cast<int>(sfx);
  return index >= 0 && index < kSfxCount ? names[index] : "";
}

namespace synth {

// Builds a 44-byte header and then the samples, every number little-endian, byte by byte through
// put.
std::vector<unsigned char> pcmWav(const std::vector<float>& samples) {
  // Two bytes per sample: 48000 samples make 96000 data bytes.
  const std::uint32_t data = static_cast<std::uint32_t>(samples.size()) * 2u;
  std::vector<unsigned char> image;
  image.reserve(44 + static_cast<std::size_t>(data));
  auto put = [&image](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) image.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  auto tag = [&image](const char* t) { image.insert(image.end(), t, t + 4); };
  tag("RIFF");
  // The RIFF size counts everything after its own 8 bytes: the 36 header bytes that follow plus
  // the data.
  put(data + 36, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(kRate, 4);
  // Byte rate and block align for mono 16-bit: 2 bytes per sample.
  put(kRate * 2, 4);
  put(2, 2);
  put(16, 2);
  tag("data");
  put(data, 4);
  // The cast to uint16 keeps the two's-complement bits, so -32767 is written as the bytes 01 80.
  for (float x : samples) put(static_cast<std::uint16_t>(pcm16(x)), 2);
  return image;
}

}  // namespace synth

bool Audio::dump(const std::string& dir) {
  auto writeFile = [](const std::string& folder, const std::string& name, const std::vector<unsigned char>& image) {
    const std::string path = folder + "/" + name + ".wav";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(image.data(), 1, image.size(), f) == image.size();
    // A full disk may only show when the buffered tail is flushed.
    const bool closed = std::fclose(f) == 0;
    return written && closed;
  };

  bool ok = true;
  for (int e = 0; e < kSfxCount; ++e) {
    const Sfx sfx = static_cast<Sfx>(e);
    // writeFile comes before && ok, so each file is still written after an earlier failure.
    ok = writeFile(dir, std::string("sfx_") + sfxName(sfx), synth::pcmWav(synth::buildSfx(sfx))) && ok;
  }
  for (int song = 0; song < 10; ++song) {
    std::vector<float> samples = synth::buildLevelMusic(song);
    // Shaped with the same amounts as the mixer: 0.8 for level songs, 0.85 for the boss loop.
    synth::shapeMusic(samples, 0.8f);
    char name[32];
    // Numbered from 1 with two digits: song 0 becomes music_level01.
    std::snprintf(name, sizeof name, "music_level%02d", song + 1);
    ok = writeFile(dir, name, synth::pcmWav(samples)) && ok;
  }
  std::vector<float> boss = synth::buildBoss();
  synth::shapeMusic(boss, 0.85f);
  ok = writeFile(dir, "music_boss", synth::pcmWav(boss)) && ok;
  return ok;
}
