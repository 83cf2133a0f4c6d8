/*
 * Paints each tile as one flat 40 by 40 square in the colour its Tones give for that tile kind;
 * only floor also asks the context for wall shadows, which are drawn over the square.
 */
#include "art/flat_art.h"

namespace art {
namespace {

void cell(int col, int row, gfx::Color c) { gfx::rect(col * zor::kTile, row * zor::kTile, 40, 40, c); }

}  // namespace

void FlatArt::floor(const Ctx& c, int col, int row) const {
  cell(col, row, tones.floor);
  c.wallShadow(col, row);
}

void FlatArt::water(const Ctx&, int col, int row) const { cell(col, row, tones.water); }
void FlatArt::pit(const Ctx&, int col, int row) const { cell(col, row, tones.pit); }
void FlatArt::wall(const Ctx&, int col, int row) const { cell(col, row, tones.wall); }

}  // namespace art
