// The theme table, the wall shadows every floor painter ends with, the tile
// pass that feeds a theme art, and the services the art's context offers.
#include <algorithm>

#include "render/renderer.h"
#include "render/theme_art.h"

namespace {

constexpr Theme kThemeRows[kThemes] = {
    {ThemeId::Complex, "THE COMPLEX", 0xff0e0907, 0.50f, 0.42f},
    {ThemeId::Trenches, "THE TRENCHES", 0xff456a6e, 0.26f, 0.52f},
    {ThemeId::City, "NEON CITY", 0xff0f0706, 0.55f, 0.40f},
    {ThemeId::Warship, "THE WARSHIP", 0xff724f1d, 0.28f, 0.45f},
    {ThemeId::Jungle, "THE JUNGLE", 0xff12240e, 0.48f, 0.50f},
    {ThemeId::Station, "ORBITAL STATION", 0xff090302, 0.50f, 0.42f},
    {ThemeId::Lab, "THE OLD LAB", 0xff0b0d0a, 0.52f, 0.45f},
    {ThemeId::Reef, "THE REEF", 0xff3a2806, 0.55f, 0.30f},
    {ThemeId::Carnival, "MIDNIGHT CARNIVAL", 0xff14060b, 0.55f, 0.40f},
    {ThemeId::Asteroid, "ASTEROID COLONY", 0xff030101, 0.45f, 0.55f},
};

constexpr gfx::Color kBlack = 0xff000000;

// Off the map, Void and Wall cells cast shadows.
bool castsShadow(const zor::Map& m, int col, int row) {
  const zor::Tile t = m.tileAt(col, row);
  return t == zor::Tile::Void || t == zor::Tile::Wall;
}

}  // namespace

// level % 10 keeps every int in range, negative levels included.
const Theme* themeForLevel(int level) { return &kThemeRows[(level % 10 + 9) % 10]; }

void Renderer::Scenery::wallShadow(int col, int row) const {
  const float s = renderer->theme->shadow;
  const float x = col * zor::kTile, y = row * zor::kTile;
  if (castsShadow(*map, col, row - 1)) gfx::gradientV(x, y, 40, 16, gfx::alpha(kBlack, s), gfx::alpha(kBlack, 0));
  if (castsShadow(*map, col - 1, row))
    gfx::gradientH(x, y, 10, 40, gfx::alpha(kBlack, 0.62f * s), gfx::alpha(kBlack, 0));
}

// Ground cells first (the ring beyond the map goes to outside), then room
// decorations, then walls over both, then the steam recorded on the way.
void Renderer::Scenery::artTiles(const art::ThemeArt& art, const art::Ctx& ctx) const {
  const Renderer::Bounds& b = ctx.bounds;
  for (int row = b.y0; row <= b.y1; ++row) {
    for (int col = b.x0; col <= b.x1; ++col) {
      if (!map->inside(col, row)) {
        art.outside(ctx, col, row);
        continue;
      }
      switch (map->tiles[map->index(col, row)]) {
        case zor::Tile::Void: art.outside(ctx, col, row); break;
        case zor::Tile::Floor: art.floor(ctx, col, row); break;
        case zor::Tile::Pit: art.pit(ctx, col, row); break;
        case zor::Tile::Water: art.water(ctx, col, row); break;
        default: break;
      }
    }
  }
  for (std::size_t i = 0; i < map->rooms.size(); ++i) {
    const zor::Room& r = map->rooms[i];
    const zor::Vec2 centre{(r.x + r.w * 0.5f) * zor::kTile, (r.y + r.h * 0.5f) * zor::kTile};
    if (renderer->onScreen(centre, std::max(r.w, r.h) * zor::kTile)) art.room(ctx, r, static_cast<int>(i));
  }
  const int rowEnd = std::min(b.y1, map->height - 1), colEnd = std::min(b.x1, map->width - 1);
  for (int row = std::max(b.y0, 0); row <= rowEnd; ++row)
    for (int col = std::max(b.x0, 0); col <= colEnd; ++col)
      if (map->tiles[map->index(col, row)] == zor::Tile::Wall) art.wall(ctx, col, row);
  steamPuffs();
}

namespace art {

void Ctx::glow(zor::Vec2 pos, float radius, gfx::Color c) const { renderer->glowLater(pos, radius, c); }

void Ctx::spark(zor::Vec2 pos) const { renderer->sparks.push_back(pos); }

void Ctx::steam(zor::Vec2 pos) const { renderer->steam.push_back(pos); }

void Ctx::wallShadow(int col, int row) const { Renderer::Scenery{renderer, map, time}.wallShadow(col, row); }

int Ctx::roomAt(int col, int row) const {
  return map->inside(col, row) ? static_cast<int>(map->roomIndex[map->index(col, row)]) : -1;
}

}  // namespace art
