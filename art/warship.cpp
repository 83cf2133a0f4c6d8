// The Warship: flat cells until its own art exists.
#include <memory>

#include "art/art.h"
#include "art/flat_art.h"

namespace art {

std::unique_ptr<ThemeArt> makeWarship() {
  return std::make_unique<FlatArt>(FlatArt::Tones{0xff6b5a4c, 0xff8a5a2a, 0xff1a120c, 0xffa39080});
}

}  // namespace art
