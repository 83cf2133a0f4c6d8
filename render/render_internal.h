// Shared by the renderer's own files only: the pose every two-legged figure
// is drawn from, the weapon model frame, and small helpers several passes
// use. Nothing outside render/ and its tests includes this.
#pragma once

#include "core/map.h"
#include "platform/gfx.h"
#include "render/renderer.h"

// The pose of one figure for one draw; offsets are multiples of unit.
struct Rig {
  zor::Vec2 pos;  // centre; the feet stand at pos.y + 0.95 unit
  float unit;
  float width;  // body width factor, 1 the normal body
  float side;   // +1 facing right, -1 left
  float aim;
  float aimCos;
  float aimSin;
  bool back;  // aimSin < -0.45: seen from behind
  float phase;
  float speed;  // 0 to 1
  float bob;    // upper-body offset while walking
  zor::Vec2 heading;
};

// Both legs with boots; a mark colour with alpha 0 is not drawn.
void legs(const Rig& rig, gfx::Color leg, gfx::Color boot, float thick, float spread, gfx::Color cuff,
          gfx::Color knee, gfx::Color stripe, gfx::Color patch);
void helmet(const Rig& rig, zor::Vec2 head, gfx::Color shell, gfx::Color visor);

// Enemy and boss figures (enemies.cpp): the pose from the facing and the
// walk entry, all shades from one body colour, and the shapes they share.
struct Shades {
  gfx::Color body, dark, mid, light;
};
Shades shadesOf(gfx::Color body, float light);
Rig enemyRig(Renderer::Anim& anim, zor::Vec2 pos, float facing, float unit, float width);
// Outlined torso centred on x, 2e wide, from 0.8 units above y (plus the
// bob) down to depth units below it.
void torso(float x, const Rig& rig, float e, float depth, const Shades& k);
void limb(zor::Vec2 a, zor::Vec2 b, float k, gfx::Color c, gfx::Color hand);

// A value in 0..1 made from an event id and an index, the same on every
// client and every frame.
float envRand(std::uint32_t id, std::uint32_t k);

// Where a weapon's glows go: queued on the renderer at the figure's opacity.
struct GlowSink {
  const Renderer* renderer;
  float opacity;
  void operator()(zor::Vec2 pos, float radius, gfx::Color c) const {
    renderer->glowLater(pos, radius, gfx::alpha(c, opacity));
  }
};

// A weapon model's axes: (u, v) lands at origin + dir * u * scale + normal * v * scale.
struct GunFrame {
  zor::Vec2 origin;
  zor::Vec2 dir;
  zor::Vec2 normal;  // +v is always the figure's lower side
  float scale;
  float angle;
  float opacity;
  bool outline;

  void quad(zor::Vec2 a, zor::Vec2 b, zor::Vec2 c, zor::Vec2 d, gfx::Color col) const;
  void rod(float ua, float va, float ub, float vb, float width, gfx::Color col) const;
};

void gunModel(int weapon, const GunFrame& frame, float t, const GlowSink& glow);
void heldGun(const Rig& rig, int weapon, float size, float opacity, float t, gfx::Color arm, gfx::Color hand,
             bool bothHands, const GlowSink& glow);

// Four corner brackets of the square of half-side r around centre.
void targetBrackets(zor::Vec2 centre, float r, gfx::Color c);

// The brightness of a faulty light: exactly 1 or 0.08.
float faulty(float time, unsigned seed);

namespace scenery {
// The Trenches ground of one cell; decorated adds the battlefield litter.
void trenchSurface(const zor::Map& map, int col, int row, bool decorated);
// Whether a City room is drawn as an interior.
bool cityIndoors(const zor::Map& map, int room);

// On the map and Floor, Pit or Water.
inline bool open(const zor::Map& map, int col, int row) {
  if (!map.inside(col, row)) return false;
  const zor::Tile t = map.tiles[map.index(col, row)];
  return t == zor::Tile::Floor || t == zor::Tile::Pit || t == zor::Tile::Water;
}
inline float frac16(unsigned h) { return static_cast<float>(h & 0xffff) / 65535.0f; }

// The corridor a cell outside every room lies in, and which way it runs
// (vertical when its columns overlap those of the room it leaves from).
struct Corridor {
  const zor::Rect* rect;  // null: none
  bool vertical;
};
Corridor corridorAt(const zor::Map& map, int col, int row);
}  // namespace scenery
