#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio/synth_detail.h"

namespace {

// What Audio::init renders before the first frame: all 70 effects and the
// shaped boss loop, on one core. The goal is at most 0.5 s.
void BM_StartupSynthesis(benchmark::State& state) {
  for (auto _ : state) {
    for (int e = 0; e < kSfxCount; ++e) benchmark::DoNotOptimize(synth::buildSfx(static_cast<Sfx>(e)).data());
    std::vector<float> boss = synth::buildBoss();
    synth::shapeMusic(boss, 0.85f);
    benchmark::DoNotOptimize(boss.data());
  }
}
BENCHMARK(BM_StartupSynthesis)->Unit(benchmark::kMillisecond);

void BM_BuildEffects(benchmark::State& state) {
  for (auto _ : state)
    for (int e = 0; e < kSfxCount; ++e) benchmark::DoNotOptimize(synth::buildSfx(static_cast<Sfx>(e)).data());
}
BENCHMARK(BM_BuildEffects)->Unit(benchmark::kMillisecond);

void BM_BuildBoss(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(synth::buildBoss().data());
}
BENCHMARK(BM_BuildBoss)->Unit(benchmark::kMillisecond);

// One level song as the mixer's builder thread makes it, shaped, on one
// core: the City (2) is the longest, the default song (0) the shortest.
void BM_BuildSong(benchmark::State& state) {
  const int theme = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<float> song = synth::buildLevelMusic(theme);
    synth::shapeMusic(song, 0.8f);
    benchmark::DoNotOptimize(song.data());
  }
}
BENCHMARK(BM_BuildSong)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);

// The whole WAV dump: 70 effects, ten songs and the boss loop rendered and
// written into a folder of the temporary directory.
void BM_Dump(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tolvek_audio_bench_dump";
  std::filesystem::create_directories(dir);
  for (auto _ : state)
    if (!Audio::dump(dir.string())) state.SkipWithError("dump failed");
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Dump)->Unit(benchmark::kMillisecond);

// One 1024-frame chunk with all 280 voices of the real effects sounding and
// both loops playing. Voices restart at every chunk so none runs out; the
// restart is 280 small writes next to 1024 frames of mixing.
void BM_MixChunkEveryVoice(benchmark::State& state) {
  Audio a;
  a.open = true;
  for (int e = 0; e < kSfxCount; ++e) {
    a.sfx[e].samples = synth::buildSfx(static_cast<Sfx>(e));
    a.sfx[e].voiceCount = 4;
  }
  a.bossLoop.samples = synth::buildBoss();
  a.levelLoop.samples = a.bossLoop.samples;
  a.levelLoop.target = a.bossLoop.target = 0.6f;
  a.masterGain = a.masterTarget = 0.8f;
  std::vector<float> frames(2 * 1024);
  for (auto _ : state) {
    for (auto& slot : a.sfx)
      for (int v = 0; v < 4; ++v) slot.voices[v] = {static_cast<double>(v), 1.0 + 0.1 * v, 0.3f, 0.2f, true};
    std::fill(frames.begin(), frames.end(), 0.0f);
    a.mix(frames.data(), 1024);
    benchmark::DoNotOptimize(frames.data());
  }
}
BENCHMARK(BM_MixChunkEveryVoice)->Unit(benchmark::kMicrosecond);

}  // namespace
