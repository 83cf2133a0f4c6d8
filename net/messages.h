// The game datagrams other than snapshots: one record per message type with
// its encoder (type byte first) and decoder (body from the reader's pos).
#pragma once

#include <string>
#include <vector>

#include "core/records.h"
#include "net/bytes.h"

namespace zor {

inline constexpr u16 kProtocol = 20;
inline constexpr const char* kGameVersion = "0.4.0";
inline constexpr u16 kDefaultPort = 27960;

enum class MsgType : u8 {
  Hello = 1,
  Input = 2,
  Action = 3,
  Welcome = 16,
  Reject = 17,
  LevelStart = 18,
  PropDestroyed = 19,
  Roster = 20,
  Snapshot = 21,
  Notice = 22,
};

enum class RejectKind : u8 { Refused = 0, VersionMismatch = 1 };

// The data word of an ENet disconnect sent by the server.
enum class DisconnectReason : u32 { Dropped = 0, ServerStopping = 1, Replaced = 2 };

struct HelloMsg {
  u16 protocol = 0;
  std::string name;
  u8 playerClass = 0;  // as asked for, not yet checked
  std::string ticket;
  std::string version;
};

struct InputMsg {
  std::vector<PlayerInput> inputs;  // oldest first
};

struct ActionMsg {
  ActionKind kind = ActionKind::Wear;
  u8 arg = 0;
  u16 item = 0;
};

struct WelcomeMsg {
  u16 playerId = 0;
  u8 tickRate = 0;
  u8 snapshotEvery = 0;
  bool online = false;
};

struct RejectMsg {
  std::string reason;
  RejectKind kind = RejectKind::Refused;
  std::string version;
};

struct LevelStartMsg {
  u32 levelSerial = 0;
  u16 level = 0;
  u32 seed = 0;
  u8 genFlags = 0;  // bit 0 secretBoss, bit 1 noRandomSecret
  u64 mapHash = 0;
  u8 spawn = 0;
  std::vector<u16> destroyedProps;
};

struct PropDestroyedMsg {
  u32 levelSerial = 0;
  u16 prop = 0;
};

struct RosterEntry {
  u16 id = 0;
  std::string name;
  u8 colour = 0;
  u32 score = 0;
  u16 kills = 0;
  u16 deaths = 0;
  u16 ping = 0;  // round trip, ms
  u8 playerClass = 0;
};

struct RosterMsg {
  std::vector<RosterEntry> entries;
};

struct NoticeMsg {
  std::string text;
  u16 seconds = 0;  // until the announced stop, 0 for none
};

std::vector<u8> encode(const HelloMsg& m);
std::vector<u8> encode(const InputMsg& m);
std::vector<u8> encode(const ActionMsg& m);
std::vector<u8> encode(const WelcomeMsg& m);
std::vector<u8> encode(const RejectMsg& m);
std::vector<u8> encode(const LevelStartMsg& m);
std::vector<u8> encode(const PropDestroyedMsg& m);
std::vector<u8> encode(const RosterMsg& m);
std::vector<u8> encode(const NoticeMsg& m);

// Each decoder reads the body from r.pos and returns true only for a whole,
// acceptable body; on false the record holds partial data and is not used.
bool decode(ByteReader& r, HelloMsg& m);
bool decode(ByteReader& r, InputMsg& m);
bool decode(ByteReader& r, ActionMsg& m);
bool decode(ByteReader& r, WelcomeMsg& m);
bool decode(ByteReader& r, RejectMsg& m);
bool decode(ByteReader& r, LevelStartMsg& m);
bool decode(ByteReader& r, PropDestroyedMsg& m);
bool decode(ByteReader& r, RosterMsg& m);
bool decode(ByteReader& r, NoticeMsg& m);

}  // namespace zor
