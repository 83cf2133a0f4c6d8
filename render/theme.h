// The ten level themes: the banner title, the colour the frame is cleared
// to, the strength of the screen vignette and of the wall shadows. The id
// also picks the level's song and who draws the scenery.
#pragma once

#include <cstdint>

#include "platform/gfx.h"

enum class ThemeId : std::uint8_t {
  Complex = 0,
  Trenches = 1,
  City = 2,
  Warship = 3,
  Jungle = 4,
  Station = 5,
  Lab = 6,
  Reef = 7,
  Carnival = 8,
  Asteroid = 9,
};

// One row of the constant table; rows are compared by address.
struct Theme {
  ThemeId id;
  const char* title;
  gfx::Color clearColor;
  float vignette;  // alpha of the black at the screen edges
  float shadow;    // alpha of the wall shadows
};

inline constexpr int kThemes = 10;

// Row (level - 1) mod 10, for any level: 1 gives row 0, 0 gives row 9.
const Theme* themeForLevel(int level);
