// The level-song builder: the dispatch by theme and what the scores share.
#include <algorithm>
#include <cmath>

#include "audio/songs.h"

namespace synth {

// Converts bars of `barLength` seconds into whole samples at kRate, rounding down; for example, 4
// bars of 2.0 s give floor(8 * kRate).
std::size_t songLength(int bars, double barLength) {
  return static_cast<std::size_t>(std::floor(bars * barLength * kRate));
}

// The bus starts silent and is marked as looping, so notes that run past its end wrap round to its
// start.
Bus songBus(std::size_t length) { return Bus{std::vector<float>(length, 0.0f), true}; }

// Mixes only over the shorter of the two buses; any samples of the longer one beyond that length
// are ignored.
void sumInto(Bus& to, const Bus& from, float gain) {
  const std::size_t n = std::min(to.samples.size(), from.samples.size());
  float* out = to.samples.data();
  const float* in = from.samples.data();
  for (std::size_t i = 0; i < n; ++i) out[i] += gain * in[i];
}

void clear(Bus& bus) { std::fill(bus.samples.begin(), bus.samples.end(), 0.0f); }

// The wet signal is computed from the whole send bus first, then added to the mix over the shorter
// of the two lengths.
void addReverb(Bus& mix, const Bus& send, float feedback, float damping) {
  const std::vector<float> wet = reverb(send, feedback, damping);
  const std::size_t n = std::min(mix.samples.size(), wet.size());
  for (std::size_t i = 0; i < n; ++i) mix.samples[i] += wet[i];
}

// Samples needed for a feedback chain to fall to 0.001 (about -60 dB): delay * ln(0.001) /
// ln(feedback); for delay 1000 and feedback 0.5 this is floor(9965.8) = 9965.
std::size_t echoPreroll(std::size_t delay, float feedback) {
  return static_cast<std::size_t>(std::floor(static_cast<double>(delay) * std::log(0.001) / std::log(feedback)));
}

// Runs a delay line whose feedback path goes through a one-pole lowpass. It first runs a silent
// pre-roll over the loop's tail, so the opening samples already hear echoes that wrap round from
// the end.
void echo(Bus& bus, std::size_t delay, float damping, float feedback, float wet) {
  const std::size_t n = bus.samples.size();
  if (n == 0 || delay == 0) return;
  const std::size_t pre = echoPreroll(delay, feedback);
  std::vector<float> line(delay, 0.0f);
  float* x = bus.samples.data();
  float z = 0;
  std::size_t j = 0;
  // The pre-roll reads the loop's last samples, the pass then writes every
  // sample in order.
  const std::size_t first = (n - pre % n) % n;
  for (std::size_t k = 0; k < pre + n; ++k) {
    const bool rolling = k < pre;
    const std::size_t i = rolling ? (first + k) % n : k - pre;
    const float d = line[j];
    // z smooths what leaves the line; damping 1 lets it follow d exactly, and smaller values
    // darken each repeat.
    z = z + damping * (d - z);
    line[j] = x[i] + feedback * z;
    // During the pre-roll the line fills but the bus is left untouched.
    if (!rolling) x[i] = x[i] + wet * d;
    if (++j == delay) j = 0;
  }
}

// A 12 ms burst of high-passed noise at a fixed 2500 Hz cutoff, which gives the kick its attack.
void kickClick(Bus& bus, Lcg& rng, double start, float gain) {
  hiss(bus, rng, start, 0.012, gain, Band::HighPass, 2500, 2500, 0.0005f, 0.003f, 0.003f, 1.4f);
}

// Each table is built on the first call and the same vector is returned after that.
const std::vector<float>& softWave() {
  static const std::vector<float> table = harmonics({1, 0.45f, 0, 0.15f});
  return table;
}

const std::vector<float>& brightWave() {
  static const std::vector<float> table = harmonics({1, 0.55f, 0.35f, 0.25f, 0.1f, 0.12f, 0, 0.06f});
  return table;
}

const std::vector<float>& roundWave() {
  static const std::vector<float> table = harmonics({1, 0.3f, 0.12f, 0.05f});
  return table;
}

// Any theme outside 1..9, including 0 and negative values, falls back to the default song.
std::vector<float> buildSongParts(int theme, unsigned parts) {
  switch (theme) {
    case 1: return trenchesSong(parts);
    case 2: return citySong(parts);
    case 3: return warshipSong(parts);
    case 4: return jungleSong(parts);
    case 5: return stationSong(parts);
    case 6: return labSong(parts);
    case 7: return reefSong(parts);
    case 8: return carnivalSong(parts);
    case 9: return asteroidSong(parts);
    default: return defaultSong(parts);
  }
}

std::vector<float> buildLevelMusic(int theme) { return buildSongParts(theme, kAllParts); }

}  // namespace synth
