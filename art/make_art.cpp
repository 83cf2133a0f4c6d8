/*
 * Builds the ThemeArt for a theme id through that theme's make function; an id that no case names
 * gives nullptr, so callers must check the result.
 */
#include "art/art.h"

namespace art {

std::unique_ptr<ThemeArt> makeArt(ThemeId id) {
  switch (id) {
    case ThemeId::Warship: return makeWarship();
    case ThemeId::Jungle: return makeJungle();
    case ThemeId::Station: return makeStation();
    case ThemeId::Lab: return makeLab();
    case ThemeId::Reef: return makeReef();
    case ThemeId::Carnival: return makeCarnival();
    case ThemeId::Asteroid: return makeAsteroid();
    default: return nullptr;
  }
}

}  // namespace art
