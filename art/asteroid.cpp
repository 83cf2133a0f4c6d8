// The Asteroid Colony: flat cells until its own art exists.
#include <memory>

#include "art/art.h"
#include "art/flat_art.h"

namespace art {

std::unique_ptr<ThemeArt> makeAsteroid() {
  return std::make_unique<FlatArt>(FlatArt::Tones{0xff3a3a44, 0xff5a4a3a, 0xff020101, 0xff6a6e7c});
}

}  // namespace art
