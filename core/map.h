// One generated level: a grid of 40-unit tiles with per-tile prop and room
// layers, the rooms and the places the world fills at level start, plus the
// collision and ray queries everything that moves or fires relies on.
#pragma once

#include <cstddef>
#include <vector>

#include "core/tables.h"

namespace zor {

enum class Tile : u8 { Void = 0, Floor = 1, Wall = 2, Pit = 3, Water = 4 };
enum class RoomType : u8 { Start = 0, Path = 1, Side = 2, Secret = 3, Boss = 4 };

struct Prop {
  u16 col = 0;
  u16 row = 0;
  PropKind kind = PropKind::Crate;
};

struct Room {
  i32 x = 0, y = 0, w = 0, h = 0;
  RoomType type = RoomType::Start;
  u8 style = 0;
  i32 pathIndex = -1;
  i32 parent = -1;
  f32 danger = 0;
  bool dark = false;
  i32 doorX = 0, doorY = 0;
};

struct Rect {
  i32 x = 0, y = 0, w = 0, h = 0;
};

struct Checkpoint {
  Vec2 pos;
  i32 room = -1;
};
struct Outlet {
  Vec2 pos;
  i32 room = -1;
};
struct ClosetSpot {
  Vec2 pos;
  i32 room = -1;
};
struct ItemSpawn {
  Vec2 pos;
  PickupKind kind = PickupKind::Food;
  u8 sub = 0;
};

struct RayHit {
  Vec2 point;
  Vec2 normal;
  f32 t = 0;
  i32 col = 0, row = 0;
  i32 prop = -1;
};

// Tile of a world coordinate, total for any float (far or non-finite values
// land on a tile far outside every map).
int tileOf(f32 v);
inline Vec2 tileCentre(int col, int row) { return {(col + 0.5f) * kTile, (row + 0.5f) * kTile}; }

struct Map {
  i32 width = 0;
  i32 height = 0;
  u32 seed = 0;
  i32 level = 0;
  std::vector<Tile> tiles;
  std::vector<i16> propIndex;
  std::vector<i8> roomIndex;
  std::vector<Prop> props;
  std::vector<u8> propAlive;
  std::vector<Room> rooms;
  std::vector<Rect> corridors;
  std::vector<i32> path;
  std::vector<Checkpoint> checkpoints;
  std::vector<Outlet> outlets;
  std::vector<ItemSpawn> itemSpawns;
  std::vector<ClosetSpot> closets;
  std::vector<Vec2> mines;
  Vec2 terminal;
  bool hasTerminal = false;
  i32 bossRoom = -1;
  i32 secretRoom = -1;

  bool inside(int col, int row) const { return col >= 0 && row >= 0 && col < width && row < height; }
  int index(int col, int row) const { return col + row * width; }
  // Void outside the map.
  Tile tileAt(int col, int row) const { return inside(col, row) ? tiles[index(col, row)] : Tile::Void; }

  void resize(int w, int h);
  int roomAt(Vec2 p) const;
  bool blocksMove(int col, int row) const;
  bool blocksShot(int col, int row) const;

  int addProp(int col, int row, PropKind kind);
  void truncateProps(std::size_t n);
  void destroyProp(int i);

  void resolveCircle(Vec2& p, f32 r) const;
  Vec2 moveCircle(Vec2 from, Vec2 delta, f32 r) const;
  bool circleBlocked(Vec2 p, f32 r) const;
  bool raycast(Vec2 from, Vec2 to, RayHit* hit, bool forMovement) const;

  u64 hash() const;
};

}  // namespace zor
