// The Midnight Carnival: flat cells until its own art exists.
#include <memory>

#include "art/art.h"
#include "art/flat_art.h"

namespace art {

std::unique_ptr<ThemeArt> makeCarnival() {
  return std::make_unique<FlatArt>(FlatArt::Tones{0xff4a2a50, 0xff8a4a3a, 0xff100408, 0xff7a5aa8});
}

}  // namespace art
