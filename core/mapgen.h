// The level generator: rooms, corridors and everything laid in them, built
// from a map seed and a level. Client and server each run it and compare the
// resulting Map::hash, so every draw and its order is part of their contract.
#pragma once

#include "core/map.h"
#include "core/records.h"

namespace zor {

Map generateMap(u32 seed, int level, const GenOptions& opts);

}  // namespace zor
