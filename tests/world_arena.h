// A world on a small hand-drawn map for combat tests: the whole art is one
// room, and nothing lives in it (no enemies, pickups, mines, closets or
// environment events) but what a test puts there.
#pragma once

#include <initializer_list>
#include <string>

#include "core/world.h"
#include "tests/map_fixture.h"

namespace zor::test {

struct Arena {
  World w;

  explicit Arena(std::initializer_list<const char*> art, u32 seed = 1) : w(seeded(seed)) {
    w.map = mapFromArt(art);
    Room room;
    room.w = w.map.width;
    room.h = w.map.height;
    room.type = RoomType::Path;
    w.map.rooms = {room};
    std::fill(w.map.roomIndex.begin(), w.map.roomIndex.end(), i8{0});
    w.map.checkpoints.clear();
    w.map.outlets.clear();
    w.map.itemSpawns.clear();
    w.map.mines.clear();
    w.map.closets.clear();
    w.propHp.clear();
    for (const Prop& p : w.map.props) w.propHp.push_back(propInfo(p.kind).hp);
    w.roomStates.assign(1, RoomState{});
    w.enemies.clear();
    w.pendingEnemies.clear();
    w.pickups.clear();
    w.mines.clear();
    w.closets.clear();
    w.envEvents.clear();
    w.events.clear();
    w.rebuildGrid();
  }

  static WorldConfig seeded(u32 seed) {
    WorldConfig c;
    c.seed = seed;
    c.envEnabled = 0;
    return c;
  }

  // A player standing at pos, with its spawn protection over.
  u16 add(PlayerClass cls, Vec2 pos) {
    const u16 id = w.addPlayer("p" + std::to_string(w.players.size()), cls);
    Player& p = *w.player(id);
    if (p.playerClass != cls) w.setClass(p, cls);
    p.move.pos = pos;
    p.spawnGuard = 0;
    w.takeEvents();
    return id;
  }
  Player& player(u16 id) { return *w.player(id); }

  // An awake enemy, already in the grid.
  u16 enemy(Vec2 pos, f32 hp, f32 radius = 12, EnemyKind kind = EnemyKind::Scout) {
    Enemy e;
    e.id = World::takeId(w.nextEnemyId);
    e.kind = kind;
    e.pos = pos;
    e.radius = radius;
    e.hp = e.maxHp = e.baseHp = hp;
    e.awake = 1;
    e.warpIn = 0;
    w.enemies.push_back(e);
    w.rebuildGrid();
    return e.id;
  }

  int prop(int col, int row, PropKind kind) {
    const int i = w.map.addProp(col, row, kind);
    w.propHp.push_back(propInfo(kind).hp);
    return i;
  }

  void mine(Vec2 pos) { w.mines.push_back({static_cast<u16>(w.mines.size() + 1), pos, -1.0f, 0}); }

  // The bullet, mine and blast sub-steps of a tick, in tick order.
  void combatTick() {
    w.rebuildGrid();
    w.updateBullets();
    w.updateHazards();
    w.updateMines();
    w.updateBlasts();
    w.updateRoomHazards();
    w.sweep();
  }

  int count(EventKind kind, const std::vector<Event>& events) const {
    int n = 0;
    for (const Event& e : events) n += e.kind == kind;
    return n;
  }
};

// An open 18 x 7 floor inside a wall ring.
inline Arena room(u32 seed = 1) {
  return Arena(
      {
      "####################",
      "#..................#",
      "#..................#",
      "#..................#",
      "#..................#",
      "#..................#",
      "#..................#",
      "#..................#",
      "####################",
      },
      seed);
}

}  // namespace zor::test
