// A companion bot's mind: the server drives one per bot slot, right before
// the world steps. Its decision lives with the bots' own code.
#pragma once

#include "core/rng.h"

namespace zor {

class Companion {
 public:
  explicit Companion(unsigned seed) { rng.seed(seed, 7919); }

  Rng rng;
};

}  // namespace zor
