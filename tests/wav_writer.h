// Writes float samples as a 16-bit PCM WAV at 44100 Hz so that the sounds
// the tests render can be listened to and inspected afterwards.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zor::test {

inline std::int16_t pcm16(float x) {
  if (x < -1.0f) return -32767;
  if (x > 1.0f) return 32767;
  if (x != x) return 0;
  return static_cast<std::int16_t>(x * 32767.0f);
}

// `samples` holds `channels` interleaved channels.
inline bool writeWav(const std::string& path, const std::vector<float>& samples, int channels) {
  std::vector<unsigned char> image;
  auto put = [&image](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) image.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  auto tag = [&image](const char* t) { image.insert(image.end(), t, t + 4); };
  const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
  tag("RIFF");
  put(36 + data, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);
  put(static_cast<std::uint32_t>(channels), 2);
  put(44100, 4);
  put(44100u * 2u * static_cast<std::uint32_t>(channels), 4);
  put(2u * static_cast<std::uint32_t>(channels), 2);
  put(16, 2);
  tag("data");
  put(data, 4);
  for (float x : samples) put(static_cast<std::uint16_t>(pcm16(x)), 2);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(image.data(), 1, image.size(), f) == image.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace zor::test
