// Screenshots as 24-bit RGB PNG files through libpng.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/gpu.h"

namespace gpu {

// Rebuilds each source row in a reused 3-byte-per-pixel buffer, dropping the fourth byte; with
// bgra the source's byte 2 feeds red and byte 0 feeds blue, else the reverse. It returns false for
// a size under 1, a file that will not open, a libpng failure or a failed fclose, and the file may
// then be left partly written.
bool writePng(const char* path, const unsigned char* pixels, int w, int h, bool bgra) {
  if (w < 1 || h < 1) return false;
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
  bool ok = false;
  // libpng reports an error by jumping back here with a nonzero value, which skips ok = true; a
  // null info (or png) writes nothing at all.
  if (info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    int red = bgra ? 2 : 0, blue = bgra ? 0 : 2;
    for (int y = 0; y < h; ++y) {
      const unsigned char* src = pixels + static_cast<size_t>(y) * w * 4;
      for (int x = 0; x < w; ++x) {
        row[x * 3 + 0] = src[x * 4 + red];
        row[x * 3 + 1] = src[x * 4 + 1];
        row[x * 3 + 2] = src[x * 4 + blue];
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, info ? &info : nullptr);
  return std::fclose(f) == 0 && ok;
}

}  // namespace gpu
