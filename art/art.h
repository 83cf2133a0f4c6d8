// The theme arts of themes 3-9 and the one maker the client hands the
// renderer. Each theme's art lives in its own file.
#pragma once

#include <memory>

#include "render/theme_art.h"

namespace art {

// The art of a theme, or an empty pointer for themes 0-2 and any other value.
std::unique_ptr<ThemeArt> makeArt(ThemeId id);

std::unique_ptr<ThemeArt> makeCarnival();
std::unique_ptr<ThemeArt> makeJungle();
std::unique_ptr<ThemeArt> makeLab();
std::unique_ptr<ThemeArt> makeAsteroid();
std::unique_ptr<ThemeArt> makeReef();
std::unique_ptr<ThemeArt> makeStation();
std::unique_ptr<ThemeArt> makeWarship();

}  // namespace art
