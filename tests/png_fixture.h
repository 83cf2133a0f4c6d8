// Reads a PNG back as 8-bit RGB and names files in the build tree's picture
// folder, for tests that save frames.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zor::test {

struct Picture {
  int w = 0;
  int h = 0;
  std::vector<std::uint8_t> rgb;

  struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
  };
  Rgb at(int x, int y) const {
    const std::uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

// Empty picture (w 0) when the file is missing or not a PNG.
inline Picture readPng(const std::string& path) {
  Picture pic;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return pic;
  image.format = PNG_FORMAT_RGB;
  pic.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pic.rgb.data(), 0, nullptr)) return Picture{};
  pic.w = static_cast<int>(image.width);
  pic.h = static_cast<int>(image.height);
  return pic;
}

inline std::string picturePath(const std::string& name) {
  return std::string(ZOR_PICTURE_DIR) + "/" + name;
}

}  // namespace zor::test
