// The seam the art of themes 3-9 plugs into: what every drawing operation
// receives (art::Ctx, with the renderer's services) and the interface an
// art implements (art::ThemeArt). The arts themselves live in art/, above.
#pragma once

#include <memory>

#include "core/map.h"
#include "net/snapshot.h"
#include "platform/gfx.h"
#include "render/renderer.h"

namespace art {

// Built by Renderer::artCtx once a frame, passed by const reference.
struct Ctx {
  Renderer* renderer;       // glow, spark and steam write into it
  const zor::Map* map;      // the level being drawn
  const zor::Snapshot* snap;
  float time;               // Renderer::time, seconds
  float dt;                 // seconds since the previous frame, 0 to 0.1
  Renderer::Bounds bounds;  // visible tiles and widened world rectangle
  gfx::Camera camera;       // the frame's shaken world camera

  // An additive glow drawn after the figures.
  void glow(zor::Vec2 pos, float radius, gfx::Color c) const;
  // A point the next frame's falling sparks start from.
  void spark(zor::Vec2 pos) const;
  // A point that puffs steam at the end of the tile pass.
  void steam(zor::Vec2 pos) const;
  // The shadows walls above and to the left cast onto the cell.
  void wallShadow(int col, int row) const;
  // The room index of a cell, -1 outside every room or off the map.
  int roomAt(int col, int row) const;
};

// One object per level, made anew when the theme row, map seed or level
// changes. Drawing operations are const, in world units under the world
// camera; a cell (col, row) covers (col * 40, row * 40) to +40.
class ThemeArt {
 public:
  virtual ~ThemeArt() = default;
  virtual void floor(const Ctx& c, int col, int row) const = 0;
  virtual void water(const Ctx& c, int col, int row) const = 0;
  virtual void pit(const Ctx& c, int col, int row) const = 0;
  virtual void wall(const Ctx& c, int col, int row) const = 0;
  // A Void cell, or one off the map.
  virtual void outside(const Ctx&, int, int) const {}
  virtual void room(const Ctx& c, const zor::Room& room, int index) const = 0;
  // Every live prop in view but barrels and canisters, over its drop shadow.
  virtual void prop(const Ctx& c, const zor::Prop& prop, unsigned seed) const = 0;
  // Advances the animated state once a frame, before any drawing.
  virtual void update(const Ctx& c) = 0;
  virtual void backdrop(const Ctx&) const {}  // under the tiles
  virtual void ground(const Ctx&) const {}    // over the tiles, under figures
  virtual void overhead(const Ctx&) const {}  // over figures, bullets and effects
};

}  // namespace art
