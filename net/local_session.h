// A game the client runs itself: single player, the demo and the attract
// game behind the menus. It steps its own world in 1/60 s ticks and shows the
// last two tick snapshots blended by the fraction of a tick left over.
#pragma once

#include <string>
#include <vector>

#include "core/world.h"
#include "net/session.h"

namespace zor {

class LocalSession final : public Session {
 public:
  LocalSession(const WorldConfig& config, const std::string& name);

  void update(f32 dt, const InputSample& sample) override;
  SessionState state() const override { return SessionState::Playing; }
  const std::string& error() const override { return errorText; }
  bool isLocal() const override { return true; }
  const Map& map() const override { return world.map; }
  const Snapshot& view() const override { return shown; }
  u32 levelSerial() const override { return world.levelSerial; }
  int level() const override { return world.level; }
  u16 selfId() const override { return ownId; }
  const RosterMsg& roster() const override { return rosterMsg; }
  std::vector<Event> takeEvents() override;
  bool online() const override { return world.config.online != 0; }
  void action(ActionKind kind, u8 arg, u16 item) override;
  void setPaused(bool p) override { paused = p; }
  // The view built again from the world as it stands, also as the previous
  // one, so a change made to a paused world shows at once.
  void rebuildViews();

  // The debug menu and development start-ups change the world directly.
  World world;
  u16 ownId = 0;

 private:
  void tick(PlayerInput input);
  void takeWorldEvents();
  void clearLatches();

  u32 seq = 0;
  f32 acc = 0;
  bool paused = false;
  bool dashLatch = false;
  bool fireLatch = false;
  bool abilityLatch = false;
  i32 pendingSlot = -1;
  Snapshot prev;
  Snapshot cur;
  Snapshot shown;
  std::vector<Event> events;
  RosterMsg rosterMsg;
  std::string errorText;
};

}  // namespace zor
