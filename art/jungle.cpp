// The Jungle: flat cells until its own art exists.
#include <memory>

#include "art/art.h"
#include "art/flat_art.h"

namespace art {

std::unique_ptr<ThemeArt> makeJungle() {
  return std::make_unique<FlatArt>(FlatArt::Tones{0xff2f5a3a, 0xff6a5a20, 0xff0c140a, 0xff4f8a5c});
}

}  // namespace art
