// The Old Lab: flat cells until its own art exists.
#include <memory>

#include "art/art.h"
#include "art/flat_art.h"

namespace art {

std::unique_ptr<ThemeArt> makeLab() {
  return std::make_unique<FlatArt>(FlatArt::Tones{0xff445a50, 0xff6e6a2a, 0xff0a0c0a, 0xff80968c});
}

}  // namespace art
