// The debug menu's choices as plain functions over a single-player session:
// each edits the world directly and rebuilds the session's views, so the
// change shows although the game is paused.
#pragma once

#include "core/environment.h"
#include "core/items.h"
#include "net/local_session.h"

// The item maker's rows.
enum class GearRow : int { Slot = 0, Quality = 1, MadeFor = 2, Level = 3, ExtraStat = 4 };

// The two environment events of a level, by its place within its ten;
// EnvKind::None where the level has none.
struct LevelEvents {
  zor::EnvKind first = zor::EnvKind::None;
  zor::EnvKind second = zor::EnvKind::None;
};
LevelEvents levelEvents(int level);

// An Epic piece always has an extra stat (none becomes Might); any other
// rarity has none.
zor::GearItem fitAffix(zor::GearItem g);
// The piece with one row stepped by dir (-1 or +1), wrapping around.
zor::GearItem stepGear(zor::GearItem g, GearRow row, int dir);

void setImmortal(zor::LocalSession& session, bool on);
// Switched on it also hands over every weapon with full ammunition; off, the
// weapons stay.
void setInfiniteAmmo(zor::LocalSession& session, bool on);
// A rarity-2 powerup orb 60 units ahead of the own player.
void dropDebugOrb(zor::LocalSession& session);
void giveSupplies(zor::LocalSession& session);
// False when the event cannot start now.
bool startDebugEvent(zor::LocalSession& session, zor::EnvKind kind);
void loadDebugLevel(zor::LocalSession& session, int level);
// Wear the piece in its slot, in all five slots, or take off everything;
// then health and shield are refilled to the new maxima.
void wearPiece(zor::LocalSession& session, const zor::GearItem& g);
void wearAll(zor::LocalSession& session, const zor::GearItem& g);
void takeAll(zor::LocalSession& session);
