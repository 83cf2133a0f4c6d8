// The Orbital Station: flat cells until its own art exists.
#include <memory>

#include "art/art.h"
#include "art/flat_art.h"

namespace art {

std::unique_ptr<ThemeArt> makeStation() {
  return std::make_unique<FlatArt>(FlatArt::Tones{0xff4a4448, 0xff7a4a2a, 0xff080404, 0xff8c8488});
}

}  // namespace art
