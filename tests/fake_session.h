// A zor::Session that plays nothing: a map (generated or hand-drawn) and a
// snapshot the test builds by hand, shown exactly as they stand. The first
// player added is the viewer. State, error text, roster and queued events are
// the test's to set; what the application asks of it is recorded.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/mapgen.h"
#include "net/session.h"

namespace zor::test {

class FakeSession final : public Session {
 public:
  FakeSession() = default;
  explicit FakeSession(Map m) : mapData(std::move(m)) { snap.level = static_cast<u16>(mapData.level); }
  FakeSession(u32 seed, int level) : FakeSession(generateMap(seed, level, GenOptions{})) {}

  Map mapData;
  Snapshot snap;
  RosterMsg rosterMsg;
  SessionState sessionState = SessionState::Playing;
  std::string errorText;
  bool local = true;
  std::vector<Event> events;  // handed over by the next takeEvents
  // What an online session tells besides its view.
  PlayerClass wanted = PlayerClass::Dps;
  f32 ping = 0;
  std::string noticeText;
  f32 shutdownSeconds = -1;

  // What the application did with the session.
  struct Update {
    f32 dt;
    InputSample sample;
  };
  struct Action {
    ActionKind kind;
    u8 arg;
    u16 item;
  };
  std::vector<Update> updates;
  std::vector<Action> actions;
  std::vector<bool> pauses;  // every setPaused, in order
  bool paused = false;

  // A living player, named in the roster; the first one is the viewer.
  SnapPlayer& addPlayer(Vec2 pos, f32 aim = 0, PlayerClass cls = PlayerClass::Dps) {
    SnapPlayer p;
    p.id = static_cast<u16>(snap.players.size() + 1);
    p.pos = pos;
    p.aim = aim;
    p.hp = 255;
    p.flags = PlayerFlag::Alive;
    p.colour = static_cast<u8>(p.id - 1);
    p.playerClass = static_cast<u8>(cls);
    if (snap.players.empty()) {
      snap.selfId = p.id;
      snap.self.alive = true;
      snap.self.move.pos = pos;
      snap.self.aim = aim;
      snap.self.playerClass = p.playerClass;
    }
    rosterMsg.entries.push_back({p.id, "p" + std::to_string(p.id)});
    snap.players.push_back(p);
    return snap.players.back();
  }

  // An awake enemy of a kind.
  SnapEnemy& addEnemy(EnemyKind kind, Vec2 pos, f32 facing = 0) {
    SnapEnemy e;
    e.id = static_cast<u16>(snap.enemies.size() + 1);
    e.kind = static_cast<u8>(kind);
    e.pos = pos;
    e.facing = facing;
    e.hp = 255;
    e.flags = EnemyFlag::Awake;
    snap.enemies.push_back(e);
    return snap.enemies.back();
  }

  Vec2 roomCentre(int room) const {
    const Room& r = mapData.rooms[room];
    return {(r.x + r.w * 0.5f) * kTile, (r.y + r.h * 0.5f) * kTile};
  }

  void update(f32 dt, const InputSample& sample) override { updates.push_back({dt, sample}); }
  SessionState state() const override { return sessionState; }
  const std::string& error() const override { return errorText; }
  bool isLocal() const override { return local; }
  const Map& map() const override { return mapData; }
  const Snapshot& view() const override { return snap; }
  u32 levelSerial() const override { return snap.levelSerial; }
  int level() const override { return mapData.level; }
  u16 selfId() const override { return snap.selfId; }
  const RosterMsg& roster() const override { return rosterMsg; }
  std::vector<Event> takeEvents() override { return std::exchange(events, {}); }
  bool online() const override { return !local; }
  void action(ActionKind kind, u8 arg, u16 item) override { actions.push_back({kind, arg, item}); }
  void setPaused(bool p) override {
    paused = p;
    pauses.push_back(p);
  }
  PlayerClass wantedClass() const override { return wanted; }
  f32 pingMs() const override { return ping; }
  const std::string& notice() const override { return noticeText; }
  f32 shutdownIn() const override { return shutdownSeconds; }
};

}  // namespace zor::test
