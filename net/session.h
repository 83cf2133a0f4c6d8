// The one seam between the client application and a game: once a frame the
// application hands the session its input and reads back what to draw, what
// happened and who plays. A local session runs the world itself; a remote
// one plays on a server.
#pragma once

#include <string>
#include <vector>

#include "core/map.h"
#include "core/records.h"
#include "net/messages.h"
#include "net/snapshot.h"

namespace zor {

enum class SessionState : u8 { Connecting = 0, Playing = 1, Failed = 2 };

// One frame's input as the application gathers it from its devices.
struct InputSample {
  f32 moveX = 0;  // -1..1; a longer diagonal is shortened when packed
  f32 moveY = 0;
  f32 aim = 0;  // radians, any value
  u8 fire = 0;
  u8 dash = 0;
  u8 ability = 0;
  i32 weaponSlot = -1;  // WeaponId to switch to this frame, -1 for none
  f32 aimDistance = 0;  // world units from the player to the aim point
  u16 target = 0;       // player a HEALER's beam should lock on, 0 for automatic
};

// One tick's input from a frame's sample: fire is held in every tick, the
// latched presses and slot (0-7, else none) go into the first tick after
// them. Non-finite values pack as zero. seq is left 0 for the session.
PlayerInput packInput(const InputSample& sample, bool fireLatch, bool dashLatch, bool abilityLatch, i32 slot);

class Session {
 public:
  virtual ~Session() = default;

  virtual void update(f32 dt, const InputSample& sample) = 0;
  virtual SessionState state() const = 0;
  // The text of the first failure; empty while there is none.
  virtual const std::string& error() const = 0;
  virtual bool isLocal() const = 0;
  // map(), view(), roster(), error() and notice() stay valid until the next
  // update() or action().
  virtual const Map& map() const = 0;
  virtual const Snapshot& view() const = 0;
  virtual u32 levelSerial() const = 0;
  virtual int level() const = 0;
  virtual u16 selfId() const = 0;
  virtual const RosterMsg& roster() const = 0;
  // Everything queued since the last call; the queue is left empty.
  virtual std::vector<Event> takeEvents() = 0;
  virtual bool online() const = 0;
  virtual PlayerClass wantedClass() const { return PlayerClass::Dps; }
  virtual void action(ActionKind kind, u8 arg, u16 item) = 0;
  virtual void setPaused(bool) {}
  virtual f32 pingMs() const { return 0; }
  virtual const std::string& notice() const {
    static const std::string none;
    return none;
  }
  // Seconds until an announced server stop, -1 for none.
  virtual f32 shutdownIn() const { return -1; }
};

}  // namespace zor
