// The tile pass of themes 0-2, the pit painter they share, the Complex cell
// painters, steam puffs, spark points and faulty lights. For now the pass
// lays flat cells tinted by the theme, so every level reads.
#include <algorithm>

#include "render/render_internal.h"
#include "render/renderer.h"

namespace {

struct FlatTones {
  gfx::Color floor, water, pit, wall;
};

FlatTones flatTones(const Theme& t) {
  return {gfx::mix(t.clearColor, 0xff8c8c8c, 0.3f), gfx::mix(t.clearColor, 0xffc08a3a, 0.55f),
          gfx::scale(t.clearColor, 0.35f), gfx::mix(t.clearColor, 0xffd8d8d8, 0.5f)};
}

}  // namespace

void Renderer::Scenery::tiles(const Bounds& b) const {
  const FlatTones tone = flatTones(*renderer->theme);
  const int x0 = std::max(b.x0, 0), y0 = std::max(b.y0, 0);
  const int x1 = std::min(b.x1, map->width - 1), y1 = std::min(b.y1, map->height - 1);
  for (int row = y0; row <= y1; ++row) {
    for (int col = x0; col <= x1; ++col) {
      const float x = col * zor::kTile, y = row * zor::kTile;
      switch (map->tiles[map->index(col, row)]) {
        case zor::Tile::Floor:
          gfx::rect(x, y, 40, 40, tone.floor);
          wallShadow(col, row);
          break;
        case zor::Tile::Water: gfx::rect(x, y, 40, 40, tone.water); break;
        case zor::Tile::Pit: gfx::rect(x, y, 40, 40, tone.pit); break;
        default: break;
      }
    }
  }
  for (int row = y0; row <= y1; ++row)
    for (int col = x0; col <= x1; ++col)
      if (map->tiles[map->index(col, row)] == zor::Tile::Wall)
        gfx::rect(col * zor::kTile, row * zor::kTile, 40, 40, tone.wall);
  steamPuffs();
}

void Renderer::Scenery::steamPuffs() const {}

void Renderer::Scenery::sparkAt(zor::Vec2 p) const { renderer->sparks.push_back(p); }

void Renderer::Scenery::pit(int, int, gfx::Color, gfx::Color, gfx::Color, gfx::Color) const {}
void Renderer::Scenery::complexFloor(int, int) const {}
void Renderer::Scenery::complexWater(int, int) const {}
void Renderer::Scenery::complexEdge(int, int) const {}
void Renderer::Scenery::complexWall(int, int) const {}

float faulty(float, unsigned) { return 1; }
