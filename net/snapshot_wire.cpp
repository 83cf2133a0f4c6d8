// The snapshot datagram's body: header, own block with exact floats, boss
// block, then ten counted lists of fixed-size rows. The reader checks every
// count against the bytes left before it sizes a list.
#include <algorithm>
#include <bit>
#include <cmath>

#include "net/messages.h"
#include "net/snapshot.h"

namespace zor {
namespace {

constexpr f32 kTwoPi = 6.2831855f;
// The writer sends at most this many bag entries and the reader refuses a larger count, so entries
// past 16 never reach the client.
constexpr u8 kMaxBagEntries = 16;

// Each row size is the sum of the widths its writeRow emits, and In::count multiplies by it. For
// example, an enemy row is 2+1+1+8+2+1+1+1+1+2 = 20 bytes. Changing a row's fields means changing
// its constant here.
constexpr std::size_t kPlayerRow = 34;
constexpr std::size_t kEnemyRow = 20;
constexpr std::size_t kBulletRow = 15;
constexpr std::size_t kPickupRow = 14;
constexpr std::size_t kHazardRow = 23;
constexpr std::size_t kRoomHazardRow = 18;
constexpr std::size_t kMineRow = 11;
constexpr std::size_t kEnvRow = 25;
constexpr std::size_t kEventRow = 17;
// Header, both fixed parts of the own block, closets and the boss flag, the
// nine list counts and the lead.
constexpr std::size_t kFixedBody = 18 + 158 + 62 + 5 + 9 * 2 + 2;
// Boss id 2, index 1, flag byte 1 and the two floats 8 make 12 bytes, present only when hasBoss.
constexpr std::size_t kBossBlock = 12;

// The float's bits go out unchanged, so the reader gets back exactly the value sent, NaN and
// infinities included.
void f32w(ByteWriter& w, f32 v) { w.u32(std::bit_cast<u32>(v)); }
void vecw(ByteWriter& w, Vec2 v) {
  f32w(w, v.x);
  f32w(w, v.y);
}
void boolw(ByteWriter& w, bool b) { w.u8(b ? 1 : 0); }
void anglew(ByteWriter& w, f32 a) { w.u16(quantiseAngle(a)); }
void countw(ByteWriter& w, std::size_t n) { w.u16(static_cast<u16>(n)); }

// A reader that also remembers whether every float it read was finite.
struct In {
  ByteReader& r;
  // Once any float read through real() is not finite this stays false; readSnapshot checks it only
  // at the end.
  bool finite = true;

  u8 byte() { return r.u8(); }
  u16 word() { return r.u16(); }
  u32 dword() { return r.u32(); }
  f32 real() {
    const f32 v = std::bit_cast<f32>(r.u32());
    finite = finite && std::isfinite(v);
    return v;
  }
  // x is read into a local first so the two reads follow wire order, x then y.
  Vec2 vec() {
    const f32 x = real();
    return {x, real()};
  }
  // Angles come from a 16-bit code and need no finiteness check.
  f32 angle() { return angleFromWire(r.u16()); }
  // Sizes list to the count that follows, or fails when its rows cannot fit.
  template <class T>
  bool count(std::vector<T>& list, std::size_t rowBytes) {
    const u16 c = r.u16();
    // The check runs before resize, so a forged count cannot make the list allocate more rows than
    // the bytes left could hold; 1000 players need 34000 bytes remaining. It bounds against all
    // remaining bytes, not just this list's share.
    if (!r.ok || c * rowBytes > r.remaining()) return false;
    list.resize(c);
    return true;
  }
};

void writeSelfFirst(ByteWriter& w, const SnapSelf& s) {
  boolw(w, s.alive);
  vecw(w, s.move.pos);
  vecw(w, s.move.dashDir);
  f32w(w, s.move.dashTime);
  f32w(w, s.move.dashCooldown);
  w.u8(s.move.lastButtons);
  vecw(w, s.move.slide);
  anglew(w, s.aim);
  f32w(w, s.hp);
  f32w(w, s.maxHp);
  f32w(w, s.shield);
  f32w(w, s.maxShield);
  w.u8(s.weapon);
  w.u8(s.weaponMask);
  for (const u16 a : s.ammo) w.u16(a);
  for (const f32 b : s.buffs) f32w(w, b);
  for (const u8 u : s.upgrades) w.u8(u);
  f32w(w, s.respawnTimer);
  f32w(w, s.spawnGuard);
  w.u32(s.score);
  w.u16(s.kills);
  w.u16(s.deaths);
  w.u32(s.lastSeq);
  w.u8(s.playerClass);
  f32w(w, s.abilityCooldown);
  f32w(w, s.abilityTime);
  f32w(w, s.energy);
  f32w(w, s.drainLock);
  f32w(w, s.speed);
  w.u32(s.coins);
  w.u16(s.boughtOnce);
  for (const u16 g : s.worn) w.u16(g);
  w.u8(s.wornBag);
}

// Must mirror writeSelfFirst field for field. The class byte is folded into 0-2, so a 4 reads as
// 1. Speed is held to 0.1-4 because it goes straight into the movement step.
void readSelfFirst(In& in, SnapSelf& s) {
  s.alive = in.byte() != 0;
  s.move.pos = in.vec();
  s.move.dashDir = in.vec();
  s.move.dashTime = in.real();
  s.move.dashCooldown = in.real();
  s.move.lastButtons = in.byte();
  s.move.slide = in.vec();
  s.aim = in.angle();
  s.hp = in.real();
  s.maxHp = in.real();
  s.shield = in.real();
  s.maxShield = in.real();
  s.weapon = in.byte();
  s.weaponMask = in.byte();
  for (u16& a : s.ammo) a = in.word();
  for (f32& b : s.buffs) b = in.real();
  for (u8& u : s.upgrades) u = in.byte();
  s.respawnTimer = in.real();
  s.spawnGuard = in.real();
  s.score = in.dword();
  s.kills = in.word();
  s.deaths = in.word();
  s.lastSeq = in.dword();
  s.playerClass = static_cast<u8>(in.byte() % 3);
  s.abilityCooldown = in.real();
  s.abilityTime = in.real();
  s.energy = in.real();
  s.drainLock = in.real();
  s.speed = std::clamp(in.real(), 0.1f, 4.0f);
  s.coins = in.dword();
  s.boughtOnce = in.word();
  for (u16& g : s.worn) g = in.word();
  s.wornBag = in.byte();
}

// The stacks among the entries received; the rest of the bag stays unknown.
void countStacks(SnapSelf& s) {
  s.rations = s.shieldCells = 0;
  for (const u16 code : s.bag) {
    const Item item = Item::unpack(code);
    if (item.kind != ItemKind::Consumables) continue;
    u16& n = item.consumable == Consumable::FieldRation ? s.rations : s.shieldCells;
    n = static_cast<u16>(n + item.count);
  }
}

void writeSelfSecond(ByteWriter& w, const SnapSelf& s) {
  for (const f32 d : s.debuffs) f32w(w, d);
  f32w(w, s.classSkillCooldown);
  for (const u8 a : s.activeSkills) w.u8(a);
  for (const f32 c : s.activeCooldowns) f32w(w, c);
  f32w(w, s.eating);
  f32w(w, s.shieldCharge);
  for (const Skill& k : s.skills) {
    w.u8(k.rarity);
    w.u8(k.level);
  }
  for (const SkillOption& o : s.offer) {
    w.u8(o.skill);
    w.u8(o.rarity);
    w.u8(o.level);
  }
  w.u8(s.pendingOffers);
}

// Rarity bytes are folded into 0-2 and skill levels are capped at kMaxSkillLevel, so an
// out-of-range skill never reaches the client.
void readSelfSecond(In& in, SnapSelf& s) {
  for (f32& d : s.debuffs) d = in.real();
  s.classSkillCooldown = in.real();
  for (u8& a : s.activeSkills) a = in.byte();
  for (f32& c : s.activeCooldowns) c = in.real();
  s.eating = in.real();
  s.shieldCharge = in.real();
  for (Skill& k : s.skills) {
    k.rarity = static_cast<u8>(in.byte() % 3);
    k.level = std::min(in.byte(), kMaxSkillLevel);
  }
  for (SkillOption& o : s.offer) {
    o.skill = in.byte();
    o.rarity = static_cast<u8>(in.byte() % 3);
    o.level = std::min(in.byte(), kMaxSkillLevel);
  }
  s.pendingOffers = in.byte();
}

void writeRow(ByteWriter& w, const SnapPlayer& p) {
  w.u16(p.id);
  vecw(w, p.pos);
  anglew(w, p.aim);
  w.u8(p.hp);
  w.u8(p.shield);
  w.u8(p.weapon);
  w.u16(p.flags);
  w.u8(p.buffs);
  w.u8(p.colour);
  w.u8(p.playerClass);
  w.u16(p.beamTarget);
  w.u8(p.energy);
  for (const u16 g : p.worn) w.u16(g);
  w.u8(p.wornBag);
}

// Reads the fields in writeRow's order; only the class is folded, and the other bytes are taken as
// sent.
void readRow(In& in, SnapPlayer& p) {
  p.id = in.word();
  p.pos = in.vec();
  p.aim = in.angle();
  p.hp = in.byte();
  p.shield = in.byte();
  p.weapon = in.byte();
  p.flags = in.word();
  p.buffs = in.byte();
  p.colour = in.byte();
  p.playerClass = static_cast<u8>(in.byte() % 3);
  p.beamTarget = in.word();
  p.energy = in.byte();
  for (u16& g : p.worn) g = in.word();
  p.wornBag = in.byte();
}

void writeRow(ByteWriter& w, const SnapEnemy& e) {
  w.u16(e.id);
  w.u8(e.kind);
  w.u8(e.variant);
  vecw(w, e.pos);
  anglew(w, e.facing);
  w.u8(e.hp);
  w.u8(e.shield);
  w.u8(e.buffs);
  w.u8(e.flags);
  w.u16(e.healTarget);
}

void readRow(In& in, SnapEnemy& e) {
  e.id = in.word();
  e.kind = in.byte();
  e.variant = in.byte();
  e.pos = in.vec();
  e.facing = in.angle();
  e.hp = in.byte();
  e.shield = in.byte();
  e.buffs = in.byte();
  e.flags = in.byte();
  e.healTarget = in.word();
}

void writeRow(ByteWriter& w, const SnapBullet& b) {
  w.u16(b.id);
  w.u8(b.kind);
  vecw(w, b.pos);
  // Velocity travels as whole units in an i16, and the cast drops the fraction, so 12.9 arrives as
  // 12.
  w.u16(static_cast<u16>(quantiseVelocity(b.vel.x)));
  w.u16(static_cast<u16>(quantiseVelocity(b.vel.y)));
}

void readRow(In& in, SnapBullet& b) {
  b.id = in.word();
  b.kind = in.byte();
  b.pos = in.vec();
  // Reinterpreting the word as i16 restores the sign before it widens to float.
  b.vel.x = static_cast<i16>(in.word());
  b.vel.y = static_cast<i16>(in.word());
}

void writeRow(ByteWriter& w, const SnapPickup& p) {
  w.u16(p.id);
  w.u8(p.kind);
  w.u8(p.sub);
  w.u16(p.item);
  vecw(w, p.pos);
}

void readRow(In& in, SnapPickup& p) {
  p.id = in.word();
  p.kind = in.byte();
  p.sub = in.byte();
  p.item = in.word();
  p.pos = in.vec();
}

void writeRow(ByteWriter& w, const SnapHazard& h) {
  w.u16(h.id);
  w.u8(h.kind);
  vecw(w, h.pos);
  f32w(w, h.radius);
  f32w(w, h.fuse);
  f32w(w, h.fuseTotal);
}

void readRow(In& in, SnapHazard& h) {
  h.id = in.word();
  h.kind = in.byte();
  h.pos = in.vec();
  h.radius = in.real();
  h.fuse = in.real();
  h.fuseTotal = in.real();
}

void writeRow(ByteWriter& w, const SnapRoomHazard& h) {
  w.u8(h.kind);
  w.u8(h.room);
  vecw(w, h.pos);
  f32w(w, h.elapsed);
  f32w(w, h.duration);
}

void readRow(In& in, SnapRoomHazard& h) {
  h.kind = in.byte();
  h.room = in.byte();
  h.pos = in.vec();
  h.elapsed = in.real();
  h.duration = in.real();
}

void writeRow(ByteWriter& w, const SnapMine& m) {
  w.u16(m.number);
  vecw(w, m.pos);
  boolw(w, m.triggered);
}

void readRow(In& in, SnapMine& m) {
  m.number = in.word();
  m.pos = in.vec();
  m.triggered = in.byte() != 0;
}

void writeRow(ByteWriter& w, const EnvEvent& e) {
  w.u16(e.id);
  w.u8(static_cast<u8>(e.kind));
  w.u8(e.stage);
  w.u8(e.prize);
  w.u16(static_cast<u16>(e.room));
  vecw(w, e.pos);
  anglew(w, e.angle);
  f32w(w, e.timer);
  f32w(w, e.duration);
}

void readRow(In& in, EnvEvent& e) {
  e.id = in.word();
  // The kind byte is folded into 0-5. done is set false because buildSnapshot sends only
  // unfinished events.
  e.kind = static_cast<EnvKind>(in.byte() % 6);
  e.stage = in.byte();
  e.prize = in.byte();
  e.room = static_cast<i16>(in.word());
  e.pos = in.vec();
  e.angle = in.angle();
  e.timer = in.real();
  e.duration = in.real();
  e.done = false;
}

void writeRow(ByteWriter& w, const Event& e) { writeEvent(w, e); }

// readEvent reads from the plain ByteReader, so its three floats are checked here to keep
// In::finite complete.
void readRow(In& in, Event& e) {
  e = readEvent(in.r);
  in.finite = in.finite && std::isfinite(e.pos.x) && std::isfinite(e.pos.y) && std::isfinite(e.value);
}

template <class T>
void writeList(ByteWriter& w, const std::vector<T>& list) {
  countw(w, list.size());
  for (const T& row : list) writeRow(w, row);
}

template <class T>
bool readList(In& in, std::vector<T>& list, std::size_t rowBytes) {
  if (!in.count(list, rowBytes)) return false;
  for (T& row : list) readRow(in, row);
  // The count check only bounds the total size, so r.ok still has to catch a row that ran short.
  return in.r.ok;
}

// writeSnapshot and bodyBytes share this cap, so the count byte and the reserve agree.
std::size_t bagEntries(const SnapSelf& s) { return std::min<std::size_t>(s.bag.size(), kMaxBagEntries); }

// Used only to reserve the buffer. It is exact when the row constants match their writers, and a
// mismatch only costs a regrowth.
std::size_t bodyBytes(const Snapshot& s) {
  return kFixedBody + 2 * bagEntries(s.self) + (s.hasBoss ? kBossBlock : 0) + kPlayerRow * s.players.size() +
         kEnemyRow * s.enemies.size() + kBulletRow * s.bullets.size() + kPickupRow * s.pickups.size() +
         kHazardRow * s.hazards.size() + kRoomHazardRow * s.roomHazards.size() + kMineRow * s.mines.size() +
         kEnvRow * s.envEvents.size() + kEventRow * s.events.size();
}

}  // namespace

u16 quantiseAngle(f32 a) {
  if (!std::isfinite(a)) return 0;
  // fmod keeps the sign of a, so a negative remainder is shifted up by one turn: -π/2 becomes 3π/2
  // before scaling. A value at the top of the turn that rounds to 65536 is folded to 0 by the
  // mask.
  f32 w = std::fmod(a, kTwoPi);
  if (w < 0) w += kTwoPi;
  return static_cast<u16>(static_cast<u32>(std::round(w * 10430.378f)) & 0xffff);
}

f32 angleFromWire(u16 q) { return static_cast<f32>(q) * kAimToRad; }

i16 quantiseVelocity(f32 v) {
  // Infinities are clamped to ±32000 like any large value. NaN needs its own case because clamp
  // would pass it through unchanged.
  if (std::isnan(v)) return 0;
  return static_cast<i16>(std::clamp(v, -32000.0f, 32000.0f));
}

void writeEvent(ByteWriter& w, const Event& e) {
  w.u8(static_cast<u8>(e.kind));
  vecw(w, e.pos);
  f32w(w, e.value);
  w.u16(e.a);
  w.u16(e.b);
}

Event readEvent(ByteReader& r) {
  // Once the reader is short every further field reads as 0.
  Event e;
  e.kind = static_cast<EventKind>(r.u8());
  e.pos.x = std::bit_cast<f32>(r.u32());
  e.pos.y = std::bit_cast<f32>(r.u32());
  e.value = std::bit_cast<f32>(r.u32());
  e.a = r.u16();
  e.b = r.u16();
  return e;
}

// The field order here is the wire format. readSnapshot must read the same fields in the same
// order, including leadId between the room hazards and the mines.
void writeSnapshot(ByteWriter& w, const Snapshot& s) {
  w.u32(s.tick);
  w.u32(s.levelSerial);
  w.u16(s.level);
  boolw(w, s.levelDone);
  f32w(w, s.levelCountdown);
  w.u8(s.checkpoint);
  w.u16(s.selfId);

  writeSelfFirst(w, s.self);
  const std::size_t n = bagEntries(s.self);
  // The count byte comes before the entries and never exceeds 16.
  w.u8(static_cast<u8>(n));
  for (std::size_t i = 0; i < n; ++i) w.u16(s.self.bag[i]);
  writeSelfSecond(w, s.self);

  w.u32(s.closetsSpent);
  boolw(w, s.hasBoss);
  if (s.hasBoss) {
    w.u16(s.bossId);
    w.u8(s.bossIndex);
    // Bit 1 carries secret and bit 2 enraged; the reader tests the same bits.
    w.u8(static_cast<u8>((s.bossSecret ? 1 : 0) | (s.bossEnraged ? 2 : 0)));
    f32w(w, s.bossHp);
    f32w(w, s.bossShield);
  }

  writeList(w, s.players);
  writeList(w, s.enemies);
  writeList(w, s.bullets);
  writeList(w, s.pickups);
  writeList(w, s.hazards);
  writeList(w, s.roomHazards);
  w.u16(s.leadId);
  writeList(w, s.mines);
  writeList(w, s.envEvents);
  writeList(w, s.events);
}

bool readSnapshot(ByteReader& r, Snapshot& s) {
  // Because s is reset first, a refused datagram never leaves lists from an earlier snapshot
  // behind. On false, s holds only what was read before the failure.
  resetSnapshot(s);
  In in{r};
  s.tick = in.dword();
  s.levelSerial = in.dword();
  s.level = in.word();
  s.levelDone = in.byte() == 1;
  s.levelCountdown = in.real();
  s.checkpoint = in.byte();
  s.selfId = in.word();

  readSelfFirst(in, s.self);
  const u8 n = in.byte();
  // A bag count over 16, or one longer than the bytes left, is refused before resize.
  if (n > kMaxBagEntries || 2u * n > r.remaining()) return false;
  s.self.bag.resize(n);
  for (u16& code : s.self.bag) code = in.word();
  // The stacks are counted from the bag entries just read, before the second part of the own
  // block.
  countStacks(s.self);
  readSelfSecond(in, s.self);

  s.closetsSpent = in.dword();
  s.hasBoss = in.byte() != 0;
  if (s.hasBoss) {
    s.bossId = in.word();
    s.bossIndex = in.byte();
    const u8 flags = in.byte();
    s.bossSecret = flags & 1;
    s.bossEnraged = flags & 2;
    s.bossHp = in.real();
    s.bossShield = in.real();
  }

  if (!readList(in, s.players, kPlayerRow) || !readList(in, s.enemies, kEnemyRow) ||
      !readList(in, s.bullets, kBulletRow) || !readList(in, s.pickups, kPickupRow) ||
      !readList(in, s.hazards, kHazardRow) || !readList(in, s.roomHazards, kRoomHazardRow))
    return false;
  s.leadId = in.word();
  if (!readList(in, s.mines, kMineRow) || !readList(in, s.envEvents, kEnvRow) ||
      !readList(in, s.events, kEventRow))
    return false;
  // A correct server never sends a non-finite float; one would reach the
  // prediction and tile lookups.
  return r.ok && in.finite;
}

// Reserving the expected size up front lets the writes append without regrowing. The type byte
// goes first, ahead of the body.
std::vector<u8> encodeSnapshot(const Snapshot& s) {
  ByteWriter w;
  w.bytes.reserve(1 + bodyBytes(s));
  w.u8(static_cast<u8>(MsgType::Snapshot));
  writeSnapshot(w, s);
  return std::move(w.bytes);
}

}  // namespace zor
