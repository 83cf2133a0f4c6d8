/*
 * Encodes and decodes each non-snapshot message with the byte writer and reader. Every encoder
 * starts a writer with the type byte and a reserved size, then writes the fields in a fixed order.
 * Every decoder reads the same order from the reader's position after the type byte and relies on
 * the reader's ok flag to report reading past the end. Counts are checked against the remaining
 * bytes before any resize, so a bad count cannot allocate more than the datagram could hold.
 * Optional trailing fields in hello and reject let shorter bodies still decode.
 */
#include "net/messages.h"

#include <algorithm>

#include "net/names.h"

namespace zor {
namespace {

// Longest sign-in ticket a hello may carry; a real one is far shorter.
constexpr std::size_t kMaxTicket = 2048;
constexpr std::size_t kMaxInputs = 4;
// Matches writeInput: 4 (seq) + 1 + 1 (move) + 2 (aim) + 1 (buttons) + 1 (slot) + 1 (distance) + 2
// (target) = 13.
constexpr std::size_t kInputBytes = 13;
// 2 (id) + 1 (name length byte) + 1 (colour) + 4 (score) + 2 + 2 + 2 (kills, deaths, ping) + 1
// (class) = 15.
constexpr std::size_t kRosterEntryBytes = 15;  // without the name bytes

ByteWriter begin(MsgType type, std::size_t size) {
  ByteWriter w;
  w.bytes.reserve(size);
  w.u8(static_cast<u8>(type));
  return w;
}

// Only a reservation estimate: one length byte plus at most 255 text bytes.
std::size_t strBytes(const std::string& s) { return 1 + std::min<std::size_t>(s.size(), 255); }

void writeInput(ByteWriter& w, const PlayerInput& in) {
  w.u32(in.seq);
  w.u8(static_cast<u8>(in.moveX));
  w.u8(static_cast<u8>(in.moveY));
  w.u16(in.aim);
  w.u8(in.buttons);
  w.u8(in.weaponSlot);
  w.u8(in.aimDistance);
  w.u16(in.target);
}

void readInput(ByteReader& r, PlayerInput& in) {
  in.seq = r.u32();
  in.moveX = static_cast<i8>(r.u8());
  in.moveY = static_cast<i8>(r.u8());
  in.aim = r.u16();
  in.buttons = r.u8();
  in.weaponSlot = r.u8();
  in.aimDistance = r.u8();
  in.target = r.u16();
}

void writeRosterEntry(ByteWriter& w, const RosterEntry& e) {
  w.u16(e.id);
  w.str(e.name);
  w.u8(e.colour);
  w.u32(e.score);
  w.u16(e.kills);
  w.u16(e.deaths);
  w.u16(e.ping);
  w.u8(e.playerClass);
}

void readRosterEntry(ByteReader& r, RosterEntry& e) {
  e.id = r.u16();
  e.name = r.str();
  e.colour = r.u8();
  e.score = r.u32();
  e.kills = r.u16();
  e.deaths = r.u16();
  e.ping = r.u16();
  // The remainder by 3 folds any class byte into 0..2, so an unknown class still decodes instead
  // of failing the roster.
  e.playerClass = static_cast<u8>(r.u8() % 3);
}

}  // namespace

std::vector<u8> encode(const HelloMsg& m) {
  // The ticket is capped so its length fits the u16 prefix. The reserved size counts 3 for type
  // and protocol and 3 for class and ticket length.
  const std::size_t ticket = std::min<std::size_t>(m.ticket.size(), 65535);
  ByteWriter w = begin(MsgType::Hello, 3 + strBytes(m.name) + 3 + ticket + strBytes(m.version));
  w.u16(m.protocol);
  w.str(m.name);
  w.u8(m.playerClass);
  w.u16(static_cast<u16>(ticket));
  w.raw(std::string_view(m.ticket).substr(0, ticket));
  w.str(m.version);
  return std::move(w.bytes);
}

bool decode(ByteReader& r, HelloMsg& m) {
  m.protocol = r.u16();
  m.name = r.str();
  // Older clients stop after the name; each later field is optional, but one
  // that has begun must be whole.
  m.playerClass = 0;
  m.ticket.clear();
  m.version.clear();
  if (!r.atEnd()) m.playerClass = r.u8();
  if (!r.atEnd()) {
    const u16 size = r.u16();
    // The u16 could announce up to 65535 bytes; a ticket over kMaxTicket fails the whole hello
    // before any bytes are taken.
    if (size > kMaxTicket) return false;
    m.ticket = r.raw(size);
  }
  if (!r.atEnd()) m.version = r.str();
  return r.ok;
}

std::vector<u8> encode(const InputMsg& m) {
  // Only the newest kMaxInputs are sent. With 6 inputs, n is 4 and the loop writes indices 2 to 5.
  const std::size_t n = std::min(m.inputs.size(), kMaxInputs);
  ByteWriter w = begin(MsgType::Input, 2 + kInputBytes * n);
  w.u8(static_cast<u8>(n));
  for (std::size_t i = m.inputs.size() - n; i < m.inputs.size(); ++i) writeInput(w, m.inputs[i]);
  return std::move(w.bytes);
}

bool decode(ByteReader& r, InputMsg& m) {
  const std::size_t n = r.u8();
  // A count of 3 needs at least 39 bytes left before the vector is resized.
  if (!r.ok || n > kMaxInputs || r.remaining() < kInputBytes * n) return false;
  m.inputs.resize(n);
  for (PlayerInput& in : m.inputs) readInput(r, in);
  return r.ok;
}

std::vector<u8> encode(const ActionMsg& m) {
  ByteWriter w = begin(MsgType::Action, 5);
  w.u8(static_cast<u8>(m.kind));
  w.u8(m.arg);
  w.u16(m.item);
  return std::move(w.bytes);
}

bool decode(ByteReader& r, ActionMsg& m) {
  const u8 kind = r.u8();
  m.kind = static_cast<ActionKind>(kind);
  m.arg = r.u8();
  m.item = r.u16();
  // Kind bytes above LearnSkill are refused; m.kind already holds the cast, but the header says a
  // false result leaves m unused.
  return r.ok && kind <= static_cast<u8>(ActionKind::LearnSkill);
}

std::vector<u8> encode(const WelcomeMsg& m) {
  ByteWriter w = begin(MsgType::Welcome, 6);
  w.u16(m.playerId);
  w.u8(m.tickRate);
  w.u8(m.snapshotEvery);
  w.u8(m.online ? 1 : 0);
  return std::move(w.bytes);
}

bool decode(ByteReader& r, WelcomeMsg& m) {
  m.playerId = r.u16();
  m.tickRate = r.u8();
  m.snapshotEvery = r.u8();
  m.online = (r.u8() & 1) != 0;
  return r.ok;
}

std::vector<u8> encode(const RejectMsg& m) {
  ByteWriter w = begin(MsgType::Reject, 1 + strBytes(m.reason) + 1 + strBytes(m.version));
  w.str(m.reason);
  w.u8(static_cast<u8>(m.kind));
  w.str(m.version);
  return std::move(w.bytes);
}

bool decode(ByteReader& r, RejectMsg& m) {
  m.reason = r.str();
  m.kind = RejectKind::Refused;
  m.version.clear();
  // A missing kind byte, or any value other than 1, leaves the reject as Refused.
  if (!r.atEnd() && r.u8() == 1) m.kind = RejectKind::VersionMismatch;
  if (!r.atEnd()) m.version = r.str();
  return r.ok;
}

std::vector<u8> encode(const LevelStartMsg& m) {
  const std::size_t n = std::min<std::size_t>(m.destroyedProps.size(), 65535);
  // 23 = type 1 + serial 4 + level 2 + seed 4 + flags 1 + hash 8 + spawn 1 + count 2.
  ByteWriter w = begin(MsgType::LevelStart, 23 + 2 * n);
  w.u32(m.levelSerial);
  w.u16(m.level);
  w.u32(m.seed);
  w.u8(m.genFlags);
  w.u64(m.mapHash);
  w.u8(m.spawn);
  w.u16(static_cast<u16>(n));
  for (std::size_t i = 0; i < n; ++i) w.u16(m.destroyedProps[i]);
  return std::move(w.bytes);
}

bool decode(ByteReader& r, LevelStartMsg& m) {
  m.levelSerial = r.u32();
  m.level = r.u16();
  m.seed = r.u32();
  m.genFlags = r.u8();
  m.mapHash = r.u64();
  m.spawn = r.u8();
  const std::size_t n = r.u16();
  // Each prop is two bytes, so a count of 300 needs 600 bytes left.
  if (!r.ok || r.remaining() < 2 * n) return false;
  m.destroyedProps.resize(n);
  for (u16& prop : m.destroyedProps) prop = r.u16();
  return r.ok;
}

std::vector<u8> encode(const PropDestroyedMsg& m) {
  ByteWriter w = begin(MsgType::PropDestroyed, 7);
  w.u32(m.levelSerial);
  w.u16(m.prop);
  return std::move(w.bytes);
}

bool decode(ByteReader& r, PropDestroyedMsg& m) {
  m.levelSerial = r.u32();
  m.prop = r.u16();
  return r.ok;
}

std::vector<u8> encode(const RosterMsg& m) {
  const std::size_t n = std::min<std::size_t>(m.entries.size(), 255);
  std::size_t size = 2;
  // kRosterEntryBytes already includes the name's length byte, which strBytes adds again, hence
  // the minus 1.
  for (std::size_t i = 0; i < n; ++i) size += kRosterEntryBytes - 1 + strBytes(m.entries[i].name);
  ByteWriter w = begin(MsgType::Roster, size);
  w.u8(static_cast<u8>(n));
  for (std::size_t i = 0; i < n; ++i) writeRosterEntry(w, m.entries[i]);
  return std::move(w.bytes);
}

bool decode(ByteReader& r, RosterMsg& m) {
  const std::size_t n = r.u8();
  // The check assumes empty names; longer names that run out of bytes are caught by r.ok after the
  // reads.
  if (!r.ok || r.remaining() < kRosterEntryBytes * n) return false;
  m.entries.resize(n);
  for (RosterEntry& e : m.entries) readRosterEntry(r, e);
  return r.ok;
}

std::vector<u8> encode(const NoticeMsg& m) {
  ByteWriter w = begin(MsgType::Notice, 1 + strBytes(m.text) + 2);
  w.str(m.text);
  w.u16(m.seconds);
  return std::move(w.bytes);
}

bool decode(ByteReader& r, NoticeMsg& m) {
  // A notice is folded and shortened on arrival, before any caller sees it.
  m.text = sanitizeNotice(r.str());
  m.seconds = r.u16();
  return r.ok;
}

}  // namespace zor
