// The Reef: flat cells until its own art exists.
#include <memory>

#include "art/art.h"
#include "art/flat_art.h"

namespace art {

std::unique_ptr<ThemeArt> makeReef() {
  return std::make_unique<FlatArt>(FlatArt::Tones{0xff8a7a4a, 0xffb07a20, 0xff2a1c08, 0xff5a6eaa});
}

}  // namespace art
