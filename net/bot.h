// The demo bot: plays the client's attract and demo games through the same
// input a player sends, seeing only its own snapshot. It draws no random
// numbers; its variation comes from its own tick counter.
#pragma once

#include "core/map.h"
#include "net/path_field.h"
#include "net/snapshot.h"

namespace zor {

struct Bot {
  PathField field;  // towards the destination tile, rebuilt lazily
  u32 levelSerial = 0;
  i32 age = 0;  // thinks since the field was rebuilt
  f32 strafe = 1;
  i32 strafeTimer = 0;
  u32 ticks = 0;
  u16 chase = 0;    // pickup it walks to, 0 for none
  u16 ignored = 0;  // pickup it gave up on
  i32 chaseTicks = 0;

  // The input for one tick; seq, aimDistance and target are 0.
  PlayerInput think(const Map& map, const Snapshot& view);

 private:
  void rebuildField(const Map& map, int goal);
  Vec2 destination(const Map& map, const Snapshot& view);
  void followField(const Map& map, u32 serial, Vec2 dest);
};

}  // namespace zor
