// A game played on a server: the session dials with the cookie exchange,
// joins with its hello, rebuilds every level's map itself and checks it
// against the server's fingerprint, then sends one input per tick, predicts
// its own player with the world's movement step and shows everything else
// interpolated a little in the past.
#pragma once

#include <enet/enet.h>

#include <deque>
#include <string>
#include <vector>

#include "core/map.h"
#include "core/movement.h"
#include "net/cookie.h"
#include "net/messages.h"
#include "net/session.h"
#include "net/snapshot.h"
#include "net/transport.h"

namespace zor {

class RemoteSession final : public Session {
 public:
  enum class Phase : u8 { Dialing = 0, Joining = 1, Welcomed = 2, Playing = 3, Failed = 4 };

  // Resolves the host at once (blocking on the name service); a session that
  // cannot make its socket or resolve the name is Failed from the start.
  RemoteSession(const std::string& hostName, u16 port, const std::string& playerName, PlayerClass wantedClass,
                std::string signInTicket);
  ~RemoteSession() override;
  RemoteSession(const RemoteSession&) = delete;
  RemoteSession& operator=(const RemoteSession&) = delete;

  void update(f32 dt, const InputSample& sample) override;
  SessionState state() const override;
  const std::string& error() const override { return errorText; }
  bool isLocal() const override { return false; }
  const Map& map() const override { return levelMap; }
  const Snapshot& view() const override { return shown; }
  u32 levelSerial() const override { return curSerial; }
  int level() const override { return curLevel; }
  u16 selfId() const override { return ownId; }
  const RosterMsg& roster() const override { return rosterMsg; }
  std::vector<Event> takeEvents() override;
  bool online() const override { return onlineFlag; }
  PlayerClass wantedClass() const override { return wanted; }
  void action(ActionKind kind, u8 arg, u16 item) override;
  f32 pingMs() const override;
  const std::string& notice() const override { return noticeText; }
  f32 shutdownIn() const override;

 private:
  NetInit netInit;  // first: ENet outlives the host
  ENetHost* host = nullptr;
  CookieDial dial;
  ENetPeer* peer = nullptr;
  Phase phase = Phase::Dialing;
  std::string errorText;
  std::string name;
  std::string ticket;

 public:
  // Read by the application when a join fails: whether the server ever
  // answered, and its version from a version refusal ("?" when it sent none).
  bool reached = false;
  std::string serverVersion;

 private:
  void fail(const std::string& text);
  void service();
  void onConnect();
  void onDisconnect(u32 reason);
  void handlePacket(const u8* data, std::size_t length);
  void onWelcome(const WelcomeMsg& msg);
  void onReject(const RejectMsg& msg);
  void onLevelStart(const LevelStartMsg& msg);
  void onPropDestroyed(const PropDestroyedMsg& msg);

  // Ticks a weapon switch is repeated in the inputs, which travel unreliably.
  static constexpr i32 kSlotResendTicks = 30;

  void tickInput(const InputSample& sample);
  void onSnapshot(Snapshot&& snapshot);
  void gatherBlockers(const Snapshot& snapshot);
  void buildView(f32 fraction, f32 aim);

  f64 clock = 0;
  f64 playClock = 0;
  f64 offset = 0;  // estimate of server tick time minus playClock
  bool synced = false;
  f32 delay = 0.08f;
  Map levelMap;
  u32 curSerial = 0;
  int curLevel = 1;
  u16 ownId = 0;
  bool onlineFlag = false;
  RosterMsg rosterMsg;
  std::vector<Event> events;
  std::string noticeText;
  f64 stopAt = -1;
  std::deque<Snapshot> buffer;  // oldest first
  Snapshot shown;
  std::deque<PlayerInput> history;  // sent, not yet acknowledged
  std::vector<Obstacle> blockers;
  MoveState predicted;
  MoveState predictedPrev;
  Vec2 visualOffset;
  bool lastAlive = false;
  u32 inputSeq = 0;
  f32 acc = 0;
  bool dashLatch = false;
  bool fireLatch = false;
  bool abilityLatch = false;
  PlayerClass wanted = PlayerClass::Dps;
  i32 slotWanted = -1;
  i32 slotResend = 0;
  InputMsg outgoing;  // storage reused by every tick's input message
};

}  // namespace zor
