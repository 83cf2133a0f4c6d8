// Maps and hand-written snapshots for the companion bot tests: an open hall,
// two rooms joined by a corridor, and a view that a test fills row by row.
#pragma once

#include "core/map.h"
#include "net/snapshot.h"
#include "server/companion.h"

namespace zor::test {

// cols x rows tiles of floor inside a wall ring, all of it room 0.
inline Map openHall(int cols, int rows) {
  Map m;
  m.resize(cols, rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const bool ring = r == 0 || c == 0 || r == rows - 1 || c == cols - 1;
      m.tiles[m.index(c, r)] = ring ? Tile::Wall : Tile::Floor;
      if (!ring) m.roomIndex[m.index(c, r)] = 0;
    }
  Room hall;
  hall.x = 1;
  hall.y = 1;
  hall.w = cols - 2;
  hall.h = rows - 2;
  m.rooms = {hall};
  return m;
}

// Room 0 (tiles 1-5) and room 1 (tiles 9-13), rows 1-5, joined by corridor 0
// along row 3 (tiles 6-8), whose middle is (300, 140).
inline Map twoRooms() {
  Map m;
  m.resize(15, 7);
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 15; ++c) {
      const bool inRoom = r >= 1 && r <= 5 && ((c >= 1 && c <= 5) || (c >= 9 && c <= 13));
      const bool inCorridor = r == 3 && c >= 6 && c <= 8;
      m.tiles[m.index(c, r)] = inRoom || inCorridor ? Tile::Floor : Tile::Wall;
      if (inRoom) m.roomIndex[m.index(c, r)] = static_cast<i8>(c <= 5 ? 0 : 1);
    }
  Room a, b;
  a.x = 1, a.y = 1, a.w = 5, a.h = 5;
  b.x = 9, b.y = 1, b.w = 5, b.h = 5;
  b.parent = 0;
  m.rooms = {a, b};
  m.corridors = {Rect{6, 3, 3, 1}};
  return m;
}

// A living bot's view with nothing else in it.
struct View {
  Snapshot s;

  View(u16 selfId, Vec2 pos, PlayerClass cls = PlayerClass::Dps) {
    s.levelSerial = 1;
    s.selfId = selfId;
    s.self.alive = true;
    s.self.move.pos = pos;
    s.self.hp = s.self.maxHp = 100;
    s.self.shield = s.self.maxShield = 50;
    s.self.playerClass = static_cast<u8>(cls);
    s.self.energy = 100;
    player(selfId, pos, cls);
  }

  SnapPlayer& player(u16 id, Vec2 pos, PlayerClass cls = PlayerClass::Dps, u8 hp = 255) {
    SnapPlayer p;
    p.id = id;
    p.pos = pos;
    p.hp = hp;
    p.shield = 255;
    p.flags = PlayerFlag::Alive;
    p.playerClass = static_cast<u8>(cls);
    s.players.push_back(p);
    return s.players.back();
  }

  SnapEnemy& enemy(u16 id, Vec2 pos, EnemyKind kind = EnemyKind::Scout) {
    SnapEnemy e;
    e.id = id;
    e.kind = static_cast<u8>(kind);
    e.pos = pos;
    e.flags = EnemyFlag::Awake;
    s.enemies.push_back(e);
    return s.enemies.back();
  }

  // Moves the bot itself, in its block and its row.
  void moveTo(Vec2 pos) {
    s.self.move.pos = pos;
    for (SnapPlayer& p : s.players)
      if (p.id == s.selfId) p.pos = pos;
  }
};

// A bot that follows the player with id leader standing at pos.
inline void follow(Companion& c, u16 leader, Vec2 pos, f32 aim = 0) {
  c.leaderId = leader;
  c.leaderPos = pos;
  c.leaderAim = aim;
}

}  // namespace zor::test
