/*
 * Runs a game entirely on the client. update latches the frame's button presses, steps the owned
 * world in fixed kDt ticks from a capped time accumulator, and blends the previous and current
 * tick snapshots into the shown one by the leftover fraction of a tick. Each tick packs the
 * latched input, steps the world, moves the world's events into the session's queue, swaps cur
 * into prev and rebuilds cur. action and rebuildViews change or read the world outside a tick and
 * build cur again from it.
 */
#include "net/local_session.h"

#include <algorithm>
#include <utility>

#include "net/names.h"

namespace zor {

LocalSession::LocalSession(const WorldConfig& config, const std::string& name) : world(config) {
  ownId = world.addPlayer(sanitizeName(name), PlayerClass::Dps);
  cur = buildSnapshot(world, ownId, kViewRadius);
  prev = cur;
  shown = cur;
  rosterMsg.entries.resize(1);
}

void LocalSession::update(f32 dt, const InputSample& sample) {
  // Presses are held until a tick consumes them, so one made in a frame too short for a tick still
  // reaches the next tick.
  dashLatch = dashLatch || sample.dash;
  fireLatch = fireLatch || sample.fire;
  abilityLatch = abilityLatch || sample.ability;
  if (sample.weaponSlot >= 0) pendingSlot = sample.weaponSlot;

  if (paused) {
    clearLatches();
  } else {
    // The 0.25 s cap bounds the catch-up after a long frame to 15 ticks of 1/60 s.
    acc = std::min(acc + dt, 0.25f);
    while (acc >= kDt) {
      tick(packInput(sample, fireLatch, dashLatch, abilityLatch, pendingSlot));
      clearLatches();
      acc -= kDt;
    }
  }
  interpolateSnapshot(prev, cur, acc / kDt, shown);

  if (const Player* p = world.player(ownId)) {
    RosterEntry& e = rosterMsg.entries[0];
    e.id = p->id;
    e.name = p->name;
    e.colour = p->colour;
    e.score = p->score;
    e.kills = p->kills;
    e.deaths = p->deaths;
    e.playerClass = static_cast<u8>(p->playerClass);
  }
}

std::vector<Event> LocalSession::takeEvents() { return std::exchange(events, {}); }

void LocalSession::action(ActionKind kind, u8 arg, u16 item) {
  world.playerAction(ownId, kind, arg, item);
  takeWorldEvents();
  buildSnapshot(world, ownId, cur, kViewRadius);
}

void LocalSession::rebuildViews() {
  buildSnapshot(world, ownId, cur, kViewRadius);
  prev = cur;
  shown = cur;
}

void LocalSession::tick(PlayerInput input) {
  input.seq = ++seq;
  world.pushInput(ownId, input);
  world.step();
  takeWorldEvents();
  // The older snapshot's storage is refilled with the newest tick.
  std::swap(prev, cur);
  buildSnapshot(world, ownId, cur, kViewRadius);
}

// Appends the world's queue, leaving the world its storage.
void LocalSession::takeWorldEvents() {
  events.insert(events.end(), world.events.begin(), world.events.end());
  world.events.clear();
}

void LocalSession::clearLatches() {
  dashLatch = fireLatch = abilityLatch = false;
  pendingSlot = -1;
}

}  // namespace zor
