// The client's only typeface: a proportional 10-pixel bitmap font for the
// codes 32-255 (ASCII and Latin-1), laid out in a 128 x 128 bitmap whose
// atlas (with four opaque white rows below) the GPU samples.
#pragma once

namespace font {

inline constexpr int kAtlasW = 128;
inline constexpr int kAtlasH = 132;
inline constexpr int kGlyphH = 10;

// The atlas cell {x, y, w} of a code; codes outside 32-255 get the cell of '?'.
const unsigned char* glyph(int code);

// Fills kAtlasW x kAtlasH RGBA texels: white everywhere, alpha 255 on ink and
// on the last four rows, 0 elsewhere.
void rasterize(unsigned char* pixels);

}  // namespace font
