// What the level songs share: looped buses and their sums, the echo, the
// wavetables kept for the program's life, the note records of the scores,
// and one renderer per song. Only the audio folder and its tests include it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/synth_detail.h"

namespace synth {

// Bit k - 1 of a part mask renders part k of a score, the parts numbered
// from 1 in rendering order. Tests render single parts to listen to them.
inline constexpr unsigned kAllParts = ~0u;
inline bool hasPart(unsigned parts, int k) { return (parts >> (k - 1)) & 1u; }
inline constexpr unsigned partBit(int k) { return 1u << (k - 1); }

// A score's note: it starts at bar x bar length + beat x beat length.
struct NoteRecord {
  std::int32_t bar;
  float beat;
  float beats;
  std::int32_t note;
};
static_assert(sizeof(NoteRecord) == 16);

// floor(bars x barLength x 44100), left to right in double.
std::size_t songLength(int bars, double barLength);
// A zeroed looped bus of the song's length.
Bus songBus(std::size_t length);
// to[i] += gain x from[i] over the whole song.
void sumInto(Bus& to, const Bus& from, float gain);
void clear(Bus& bus);
// Adds the reverberated send bus to the mix bus.
void addReverb(Bus& mix, const Bus& send, float feedback, float damping);

// Samples in which the echo's feedback falls by 60 dB.
std::size_t echoPreroll(std::size_t delay, float feedback);
// An in-place feedback delay on a looped bus; the loop's end is run through
// the line first so that its echoes sound at the loop's start.
void echo(Bus& bus, std::size_t delay, float damping, float feedback, float wet);

// The tick of a kick drum's beater: a short high-passed burst.
void kickClick(Bus& bus, Lcg& rng, double start, float gain);

// Built once, on first use, by whichever song needs them first.
const std::vector<float>& softWave();
const std::vector<float>& brightWave();
const std::vector<float>& roundWave();

std::vector<float> trenchesSong(unsigned parts);
std::vector<float> citySong(unsigned parts);
std::vector<float> warshipSong(unsigned parts);
std::vector<float> jungleSong(unsigned parts);
std::vector<float> stationSong(unsigned parts);
std::vector<float> labSong(unsigned parts);
std::vector<float> reefSong(unsigned parts);
std::vector<float> carnivalSong(unsigned parts);
std::vector<float> asteroidSong(unsigned parts);
std::vector<float> defaultSong(unsigned parts);

// The song of a theme with only the parts of the mask.
std::vector<float> buildSongParts(int theme, unsigned parts);

}  // namespace synth
