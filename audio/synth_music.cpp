// Level songs. Until the songs are scored every theme plays a short silent
// loop, so the mixer's builder and cache already run end to end.
#include "audio/synth.h"

namespace synth {

std::vector<float> buildLevelMusic(int) { return std::vector<float>(kRate, 0.0f); }

}  // namespace synth
