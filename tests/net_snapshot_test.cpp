/*
 * Pins the wire format of snapshot bodies: exact sizes, the byte offset of every field in a
 * hand-built snapshot, and how readSnapshot treats out-of-range, non-finite, truncated and
 * over-long input. Helpers write a body with writeSnapshot, read it with readSnapshot, and peek or
 * poke little-endian fields at given offsets, so a test can change one field and check whether the
 * reader converts or refuses it. Round trips compare re-encoded bytes rather than fields, which
 * also covers fields no test names. The offset constants depend on the hand-built snapshot having
 * a bag of two entries and one row per list.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "net/messages.h"
#include "net/snapshot.h"
#include "tests/snapshot_fixture.h"
#include "tests/world_arena.h"

namespace zor {
namespace {

using Bytes = std::vector<u8>;

// Only the body: encodeSnapshot adds one leading message-type byte.
Bytes body(const Snapshot& s) {
  ByteWriter w;
  writeSnapshot(w, s);
  return w.bytes;
}

bool readBody(const Bytes& b, Snapshot& s) {
  ByteReader r{b.data(), b.size(), 0};
  return readSnapshot(r, s);
}

// Reads size bytes at off as a little-endian integer; vector::at throws if the range runs past the
// end, so a wrong offset fails loudly.
u64 at(const Bytes& b, std::size_t off, std::size_t size) {
  u64 v = 0;
  for (std::size_t i = 0; i < size; ++i) v |= static_cast<u64>(b.at(off + i)) << (8 * i);
  return v;
}

// The raw bit pattern of a float, so floats on the wire compare exactly.
u64 bits(f32 v) { return std::bit_cast<u32>(v); }

// Overwrites size bytes at off, little-endian, keeping only the low bytes of v.
void put(Bytes& b, std::size_t off, u64 v, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) b.at(off + i) = static_cast<u8>(v >> (8 * i));
}

struct Field {
  const char* name;
  std::size_t offset;
  std::size_t size;
  u64 value;
};

// Field offsets are relative to base, and a failure reports the absolute offset.
void expectFields(const Bytes& b, std::size_t base, std::initializer_list<Field> fields) {
  for (const Field& f : fields) EXPECT_EQ(at(b, base + f.offset, f.size), f.value) << f.name << " at " << base + f.offset;
}

TEST(SnapshotWire, EmptyBodySizes) {
  Snapshot s;
  // Empty body: 176 bytes of own block ending in the bag count, 67 bytes of the next block up to
  // hasBoss, then nine list counts and leadId at 2 bytes each, so 176 + 67 + 20 = 263. A boss adds
  // 12 bytes (id 2, index 1, flags 1, health 4, shield 4), and each bag entry adds 2.
  EXPECT_EQ(body(s).size(), 263u);
  s.hasBoss = true;
  EXPECT_EQ(body(s).size(), 275u);
  s.self.bag = {1, 2, 3};
  EXPECT_EQ(body(s).size(), 281u);
  s.self.bag.assign(20, 0x8001);
  EXPECT_EQ(body(s).size(), 275u + 32u) << "the bag travels as its first 16 entries";
  EXPECT_EQ(encodeSnapshot(s).size(), 1 + 275u + 32u);
  EXPECT_EQ(encodeSnapshot(s)[0], static_cast<u8>(MsgType::Snapshot));
}

TEST(SnapshotWire, GoldenLayoutPutsEveryFieldAtItsOffset) {
  const Snapshot s = test::handBuiltSnapshot();
  const Bytes b = body(s);
  // B is where the block after the bag starts: the bag count sits at 175 and two 2-byte entries
  // begin at 176. L is where the lists start, 79 bytes later because hasBoss is set.
  const std::size_t B = 176 + 2 * 2;
  const std::size_t L = B + 79;
  // One row of each list, in wire order.
  const std::size_t rows = 34 + 20 + 15 + 14 + 23 + 18 + 11 + 25 + 17;
  // Nine counts, the 2-byte leadId and the rows.
  ASSERT_EQ(b.size(), L + 9 * 2 + 2 + rows);

  // The hand-built values differ from field to field, so a shifted field shows up as a mismatch.
  expectFields(b, 0, {
      {"tick", 0, 4, 0x01020304},       {"levelSerial", 4, 4, 0x05060708}, {"level", 8, 2, 7},
      {"levelDone", 10, 1, 1},          {"levelCountdown", 11, 4, bits(3.5f)}, {"checkpoint", 15, 1, 9},
      {"selfId", 16, 2, 0x0A0B},        {"alive", 18, 1, 1},               {"pos.x", 19, 4, bits(100.25f)},
      {"pos.y", 23, 4, bits(200.5f)},   {"dash.x", 27, 4, bits(0.6f)},     {"dash.y", 31, 4, bits(-0.8f)},
      {"dashTime", 35, 4, bits(0.125f)}, {"dashCooldown", 39, 4, bits(0.5f)}, {"lastButtons", 43, 1, 3},
      {"slide.x", 44, 4, bits(1.5f)},   {"slide.y", 48, 4, bits(-2.5f)},   {"aim", 52, 2, 16384},
      {"hp", 54, 4, bits(80)},          {"maxHp", 58, 4, bits(120)},       {"shield", 62, 4, bits(30)},
      {"maxShield", 66, 4, bits(75)},   {"weapon", 70, 1, 4},              {"weaponMask", 71, 1, 0x93},
      {"ammo[0]", 72, 2, 0x100},        {"ammo[7]", 86, 2, 0x107},         {"buffs[0]", 88, 4, bits(0.5f)},
      {"buffs[5]", 108, 4, bits(5.5f)}, {"upgrades[0]", 112, 1, 1},        {"upgrades[4]", 116, 1, 5},
      {"respawnTimer", 117, 4, bits(1.25f)}, {"spawnGuard", 121, 4, bits(2.25f)}, {"score", 125, 4, 123456},
      {"kills", 129, 2, 77},            {"deaths", 131, 2, 5},             {"lastSeq", 133, 4, 999},
      {"playerClass", 137, 1, 2},       {"abilityCooldown", 138, 4, bits(4.5f)}, {"abilityTime", 142, 4, bits(1.5f)},
      {"energy", 146, 4, bits(66)},     {"drainLock", 150, 4, bits(0.75f)}, {"speed", 154, 4, bits(1.25f)},
      {"coins", 158, 4, 4321},          {"boughtOnce", 162, 2, 0x0105},    {"worn[0]", 164, 2, 0x200},
      {"worn[4]", 172, 2, 0x204},       {"wornBag", 174, 1, 0x21},         {"bag count", 175, 1, 2},
      {"bag[0]", 176, 2, s.self.bag[0]}, {"bag[1]", 178, 2, s.self.bag[1]},
  });
  expectFields(b, B, {
      {"debuffs[0]", 0, 4, bits(0.25f)}, {"debuffs[2]", 8, 4, bits(0.75f)}, {"classSkillCooldown", 12, 4, bits(6)},
      {"activeSkills", 16, 2, 0x0703},  {"activeCooldowns[0]", 18, 4, bits(1)}, {"activeCooldowns[1]", 22, 4, bits(2)},
      {"eating", 26, 4, bits(0.375f)},  {"shieldCharge", 30, 4, bits(0.625f)}, {"skills[0]", 34, 2, 0x0100},
      {"skills[8]", 50, 2, 0x0902},     {"offer[0]", 52, 3, 0x020104},     {"offer[2]", 58, 3, 0x040106},
      {"pendingOffers", 61, 1, 4},      {"closetsSpent", 62, 4, 0x80000005}, {"hasBoss", 66, 1, 1},
      {"bossId", 67, 2, 0x0C0D},        {"bossIndex", 69, 1, 2},           {"boss flags", 70, 1, 2},
      {"bossHp", 71, 4, bits(0.5f)},    {"bossShield", 75, 4, bits(0.25f)},
  });

  // Each list is a 2-byte count followed by its rows; o steps over the count and the one row.
  std::size_t o = L;
  EXPECT_EQ(at(b, o, 2), 1u) << "players count";
  expectFields(b, o + 2, {
      {"id", 0, 2, 0x1112}, {"pos.x", 2, 4, bits(10.5f)}, {"pos.y", 6, 4, bits(20.5f)}, {"aim", 10, 2, 0x4000},
      {"hp", 12, 1, 200}, {"shield", 13, 1, 100}, {"weapon", 14, 1, 3}, {"flags", 15, 2, 0x0119},
      {"buffs", 17, 1, 0x21}, {"colour", 18, 1, 6}, {"class", 19, 1, 1}, {"beamTarget", 20, 2, 0x1314},
      {"energy", 22, 1, 128}, {"worn[0]", 23, 2, 0x300}, {"worn[4]", 31, 2, 0x304}, {"wornBag", 33, 1, 0x42},
  });
  o += 2 + 34;
  EXPECT_EQ(at(b, o, 2), 1u) << "enemies count";
  expectFields(b, o + 2, {
      {"id", 0, 2, 0x2122}, {"kind", 2, 1, 7}, {"variant", 3, 1, 2}, {"pos.x", 4, 4, bits(30.5f)},
      {"pos.y", 8, 4, bits(40.5f)}, {"facing", 12, 2, 0x8000}, {"hp", 14, 1, 90}, {"shield", 15, 1, 45},
      {"buffs", 16, 1, 3}, {"flags", 17, 1, 0x29}, {"healTarget", 18, 2, 0x2324},
  });
  o += 2 + 20;
  EXPECT_EQ(at(b, o, 2), 1u) << "bullets count";
  // Velocities travel as signed 16-bit integers, so -1234 appears as its two's-complement pattern.
  expectFields(b, o + 2, {
      {"id", 0, 2, 0x3132}, {"kind", 2, 1, 9}, {"pos.x", 3, 4, bits(50.5f)}, {"pos.y", 7, 4, bits(60.5f)},
      {"vel.x", 11, 2, static_cast<u16>(-1234)}, {"vel.y", 13, 2, 567},
  });
  o += 2 + 15;
  EXPECT_EQ(at(b, o, 2), 1u) << "pickups count";
  expectFields(b, o + 2, {
      {"id", 0, 2, 0x4142}, {"kind", 2, 1, 3}, {"sub", 3, 1, 5}, {"item", 4, 2, 0x4344},
      {"pos.x", 6, 4, bits(70.5f)}, {"pos.y", 10, 4, bits(80.5f)},
  });
  o += 2 + 14;
  EXPECT_EQ(at(b, o, 2), 1u) << "hazards count";
  expectFields(b, o + 2, {
      {"id", 0, 2, 0x5152}, {"kind", 2, 1, 2}, {"pos.x", 3, 4, bits(90.5f)}, {"pos.y", 7, 4, bits(100.5f)},
      {"radius", 11, 4, bits(55)}, {"fuse", 15, 4, bits(1.5f)}, {"fuseTotal", 19, 4, bits(2.5f)},
  });
  o += 2 + 23;
  EXPECT_EQ(at(b, o, 2), 1u) << "room hazards count";
  expectFields(b, o + 2, {
      {"kind", 0, 1, 2}, {"room", 1, 1, 17}, {"pos.x", 2, 4, bits(110.5f)}, {"pos.y", 6, 4, bits(120.5f)},
      {"elapsed", 10, 4, bits(3.25f)}, {"duration", 14, 4, bits(8)},
  });
  o += 2 + 18;
  // leadId sits between room hazards and mines as a bare 2-byte value with no count.
  EXPECT_EQ(at(b, o, 2), 0x6162u) << "leadId";
  o += 2;
  EXPECT_EQ(at(b, o, 2), 1u) << "mines count";
  expectFields(b, o + 2, {
      {"number", 0, 2, 0x7172}, {"pos.x", 2, 4, bits(130.5f)}, {"pos.y", 6, 4, bits(140.5f)}, {"triggered", 10, 1, 1},
  });
  o += 2 + 11;
  EXPECT_EQ(at(b, o, 2), 1u) << "env events count";
  expectFields(b, o + 2, {
      {"id", 0, 2, 0x8182}, {"kind", 2, 1, 4}, {"stage", 3, 1, 1}, {"prize", 4, 1, 0}, {"room", 5, 2, 0xFFFF},
      {"pos.x", 7, 4, bits(150.5f)}, {"pos.y", 11, 4, bits(160.5f)}, {"angle", 15, 2, 0x2000},
      {"timer", 17, 4, bits(4.5f)}, {"duration", 21, 4, bits(9)},
  });
  o += 2 + 25;
  EXPECT_EQ(at(b, o, 2), 1u) << "events count";
  expectFields(b, o + 2, {
      {"kind", 0, 1, 12}, {"pos.x", 1, 4, bits(170.5f)}, {"pos.y", 5, 4, bits(180.5f)},
      {"value", 9, 4, bits(0.75f)}, {"a", 13, 2, 0x9192}, {"b", 15, 2, 0x9394},
  });
  // The event row ends the body.
  EXPECT_EQ(o + 2 + 17, b.size());
}

TEST(SnapshotWire, HandBuiltSnapshotReadsBack) {
  const Snapshot s = test::handBuiltSnapshot();
  Bytes b = body(s);
  b.push_back(0xEE);  // trailing bytes are ignored
  Snapshot r;
  ASSERT_TRUE(readBody(b, r));
  // Re-encoding what was read must reproduce the body byte for byte.
  b.pop_back();
  EXPECT_EQ(body(r), b);
  // Rations and shield cells are not sent; the reader derives them from the bag's stacks.
  EXPECT_EQ(r.self.rations, 3);
  EXPECT_EQ(r.self.shieldCells, 2);
  EXPECT_EQ(r.self.move.pos, s.self.move.pos);
  EXPECT_FLOAT_EQ(r.self.aim, s.self.aim);
  // A boss flags byte of 2 reads as enraged and not secret.
  EXPECT_TRUE(r.bossEnraged);
  EXPECT_FALSE(r.bossSecret);
  EXPECT_EQ(r.bullets[0].vel, (Vec2{-1234, 567}));
  // The room travels as 0xFFFF and reads back as -1, so it is signed on the wire.
  EXPECT_EQ(r.envEvents[0].room, -1);
  EXPECT_EQ(r.events[0].kind, EventKind::BossAwoke);
}

TEST(SnapshotWire, QuantisersWrapClampAndTruncate) {
  constexpr f32 kTwoPi = 6.2831855f;
  // One turn maps onto 65536 steps and wraps, so 2π and the float just below it both give 0, π
  // gives 32768, −π/2 gives 49152, and NaN gives 0.
  EXPECT_EQ(quantiseAngle(kTwoPi), 0);
  EXPECT_EQ(quantiseAngle(std::nextafter(kTwoPi, 0.0f)), 0);
  EXPECT_EQ(quantiseAngle(0), 0);
  EXPECT_EQ(quantiseAngle(-kPi / 2), 49152);
  EXPECT_EQ(quantiseAngle(kPi), 32768);
  EXPECT_EQ(quantiseAngle(std::numeric_limits<f32>::quiet_NaN()), 0);
  // The largest wire angle decodes below 2π, so decoded angles stay in [0, 2π).
  EXPECT_GE(angleFromWire(65535), 0.0f);
  EXPECT_LT(angleFromWire(65535), kTwoPi);

  // Velocity is truncated toward zero and clamped to ±32000.
  EXPECT_EQ(quantiseVelocity(-50000), -32000);
  EXPECT_EQ(quantiseVelocity(50000), 32000);
  EXPECT_EQ(quantiseVelocity(12.9f), 12);
  EXPECT_EQ(quantiseVelocity(-12.9f), -12);

  Snapshot s;
  // After a full round trip, the bullet row holds the clamped and truncated velocity.
  s.bullets = {{1, 0, {}, {-50000, 12.9f}}};
  Snapshot r;
  ASSERT_TRUE(readBody(body(s), r));
  EXPECT_EQ(r.bullets[0].vel, (Vec2{-32000.0f, 12.0f}));
}

// Offsets of single bytes in the hand-built snapshot's body.
constexpr std::size_t kBagCount = 175;
// Same as B above: the hand-built bag's two entries end at 180.
constexpr std::size_t kB = 180;
constexpr std::size_t kLists = kB + 79;
constexpr std::size_t kPlayerRowAt = kLists + 2;
// Steps over every list before events: each count plus its one row, with the bare leadId's 2 bytes
// among them.
constexpr std::size_t kEventsCountAt = kLists + 2 + 34 + 2 + 20 + 2 + 15 + 2 + 14 + 2 + 23 + 2 + 18 + 2 + 2 + 11 + 2 + 25;
// Start of the one mine row, past the room hazards, leadId and the mines count.
constexpr std::size_t kMineRowAt = kLists + 2 + 34 + 2 + 20 + 2 + 15 + 2 + 14 + 2 + 23 + 2 + 18 + 2 + 2;
// The env row follows the 11-byte mine row and the env count.
constexpr std::size_t kEnvRowAt = kMineRowAt + 11 + 2;

TEST(SnapshotWire, ReaderConvertsWhatItMayNotTrust) {
  struct Case {
    const char* name;
    std::size_t offset;
    std::size_t size;
    u64 value;
    bool (*holds)(const Snapshot&);
  };
  // Each case pokes one field of a good body and checks that the reader accepts it but converts
  // the value. Speed clamps to [0.1, 4]. Out-of-range classes, skill levels and rarities are
  // brought back into range, while an offer's skill id is kept as sent. levelDone is true only for
  // 1, but alive and triggered accept any nonzero byte. Env kind 7 reads as Meteor.
  const Case cases[] = {
      {"speed 10 reads 4", 154, 4, bits(10), [](const Snapshot& s) { return s.self.speed == 4.0f; }},
      {"speed 0 reads 0.1", 154, 4, bits(0), [](const Snapshot& s) { return s.self.speed == 0.1f; }},
      {"class 4 reads 1", 137, 1, 4, [](const Snapshot& s) { return s.self.playerClass == 1; }},
      {"row class 5 reads 2", kPlayerRowAt + 19, 1, 5, [](const Snapshot& s) { return s.players[0].playerClass == 2; }},
      {"skill level 15 reads 10", kB + 35, 1, 15, [](const Snapshot& s) { return s.self.skills[0].level == 10; }},
      {"skill rarity 4 reads 1", kB + 34, 1, 4, [](const Snapshot& s) { return s.self.skills[0].rarity == 1; }},
      {"offer level 200 reads 10", kB + 54, 1, 200, [](const Snapshot& s) { return s.self.offer[0].level == 10; }},
      {"offer skill kept as sent", kB + 52, 1, 0xFF, [](const Snapshot& s) { return s.self.offer[0].skill == 0xFF; }},
      {"levelDone only for 1", 10, 1, 2, [](const Snapshot& s) { return !s.levelDone; }},
      {"alive for any nonzero", 18, 1, 7, [](const Snapshot& s) { return s.self.alive; }},
      {"triggered for any nonzero", kMineRowAt + 10, 1, 9, [](const Snapshot& s) { return s.mines[0].triggered; }},
      {"env kind 7 reads 1", kEnvRowAt + 2, 1, 7, [](const Snapshot& s) { return s.envEvents[0].kind == EnvKind::Meteor; }},
  };
  const Bytes good = body(test::handBuiltSnapshot());
  for (const Case& c : cases) {
    Bytes b = good;
    put(b, c.offset, c.value, c.size);
    Snapshot s;
    ASSERT_TRUE(readBody(b, s)) << c.name;
    EXPECT_TRUE(c.holds(s)) << c.name;
  }
}

TEST(SnapshotWire, BagCountsOnlyTheStacksSent) {
  Snapshot s;
  // Twenty stacks of two rations, of which only the first 16 travel.
  for (int i = 0; i < 20; ++i) s.self.bag.push_back(Item::of(Consumable::FieldRation, 2).pack());
  s.self.bag[1] = Item::of(Consumable::ShieldCell, 5).pack();
  s.self.bag[16] = Item::of(Consumable::ShieldCell, 7).pack();  // beyond the 16 sent
  s.self.bag[2] = 0x0001;                                        // not a stack
  Snapshot r;
  ASSERT_TRUE(readBody(body(s), r));
  // Of the 16 sent, index 1 is a shield-cell stack and index 2 is not a stack, leaving 14 ration
  // stacks of 2, which is 28. The 7 cells at index 16 are never sent, so only 5 cells count.
  EXPECT_EQ(r.self.bag.size(), 16u);
  EXPECT_EQ(r.self.rations, 2 * 14);
  EXPECT_EQ(r.self.shieldCells, 5);
}

TEST(SnapshotWire, RefusesMalformedBodies) {
  const Bytes good = body(test::handBuiltSnapshot());
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  const f32 inf = std::numeric_limits<f32>::infinity();
  struct Case {
    const char* name;
    std::size_t offset;
    std::size_t size;
    u64 value;
  };
  // Unlike the conversions above, these refuse the whole body: a bag count over 16, any list count
  // whose rows would run past the end, and any non-finite float in the own block, the boss block
  // or a row.
  const Case cases[] = {
      {"bag of 17", kBagCount, 1, 17},
      {"players beyond the bytes", kLists, 2, 0xFFFF},
      {"enemies beyond the bytes", kLists + 36, 2, 0x1000},
      {"events one row short", kEventsCountAt, 2, 2},
      {"NaN countdown", 11, 4, bits(nan)},
      {"NaN own position", 19, 4, bits(nan)},
      {"infinite speed", 154, 4, bits(inf)},
      {"NaN boss health", kB + 71, 4, bits(nan)},
      {"NaN player row", kPlayerRowAt + 6, 4, bits(nan)},
      {"infinite env timer", kEnvRowAt + 17, 4, bits(-inf)},
      {"NaN event value", kEventsCountAt + 2 + 9, 4, bits(nan)},
  };
  for (const Case& c : cases) {
    Bytes b = good;
    put(b, c.offset, c.value, c.size);
    Snapshot s;
    EXPECT_FALSE(readBody(b, s)) << c.name;
  }
}

TEST(SnapshotWire, EveryCutIsRefused) {
  // Both the hand-built and the empty snapshot are cut, so every fixed field and every row
  // boundary is tried as an end point.
  for (const Snapshot& s : {test::handBuiltSnapshot(), Snapshot{}}) {
    const Bytes good = body(s);
    Snapshot r;
    // Every prefix shorter than the whole body must be refused. r is reused across all reads, and
    // the full body still reads after the failures.
    for (std::size_t n = 0; n < good.size(); ++n) {
      // A copy of exactly n bytes, so the sanitizers see any read past it.
      const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
      ASSERT_FALSE(readBody(cut, r)) << "cut at " << n << " of " << good.size();
    }
    EXPECT_TRUE(readBody(good, r));
  }
}

TEST(SnapshotWire, ReadEventKeepsFieldsBeforeACut) {
  ByteWriter w;
  writeEvent(w, {EventKind::Hit, {1.5f, 2.5f}, 3.5f, 7, 8});
  // An event row is 17 bytes: kind 1, position 8, value 4, a and b 2 each.
  ASSERT_EQ(w.bytes.size(), 17u);
  // Seven bytes hold the kind and pos.x but only part of pos.y, so the read fails there. Fields
  // read before the cut keep their values; later ones stay default.
  ByteReader cut{w.bytes.data(), 7, 0};
  const Event e = readEvent(cut);
  EXPECT_FALSE(cut.ok);
  EXPECT_EQ(e.kind, EventKind::Hit);
  EXPECT_EQ(e.pos.x, 1.5f);
  EXPECT_EQ(e.pos.y, 0.0f);
  EXPECT_EQ(e.b, 0);

  // A reader already at its end fails at once and returns a default event, whose kind is Shot.
  ByteReader done{w.bytes.data(), w.bytes.size(), w.bytes.size()};
  const Event none = readEvent(done);
  EXPECT_FALSE(done.ok);
  EXPECT_EQ(none.kind, EventKind::Shot);
}

// Snapshots of real worlds: several levels, many players, every wave awake,
// bullets in the air and the tick's events routed in.
TEST(SnapshotWire, RealWorldsRoundTripUpToQuantisation) {
  std::size_t enemies = 0, bullets = 0, events = 0, env = 0, pickups = 0, mines = 0;
  // Levels 1, 4, 7 and 10 with 12 players each; from level 4 on, an environment event runs, Meteor
  // on 4 and Raid after that.
  for (const int level : {1, 4, 7, 10}) {
    World w = test::busyLevel(static_cast<u32>(40 + level), level, 12);
    if (level >= 4) w.startEnv(level == 4 ? EnvKind::Meteor : EnvKind::Raid);
    test::playBusy(w, 90, static_cast<u32>(level));
    // takeEvents drains the world, so the tick's events are taken once and copied into every
    // viewer's snapshot.
    const std::vector<Event> tickEvents = w.takeEvents();
    Snapshot s, r;
    for (const Player& p : w.players) {
      buildSnapshot(w, p.id, s, kViewRadius);
      s.events = tickEvents;
      const Bytes b = body(s);
      ASSERT_TRUE(readBody(b, r)) << "level " << level << " viewer " << p.id;
      // Re-encoding the read snapshot must match byte for byte, so all loss happens on write.
      // Positions survive exactly, aim agrees after quantising again, and bullet velocity comes
      // back truncated.
      EXPECT_EQ(body(r), b);
      EXPECT_EQ(r.self.move.pos, s.self.move.pos);
      EXPECT_EQ(r.self.rations, s.self.rations);
      EXPECT_EQ(r.self.shieldCells, s.self.shieldCells);
      ASSERT_EQ(r.players.size(), s.players.size());
      for (std::size_t i = 0; i < s.players.size(); ++i) {
        EXPECT_EQ(r.players[i].pos, s.players[i].pos);
        EXPECT_EQ(quantiseAngle(r.players[i].aim), quantiseAngle(s.players[i].aim));
      }
      ASSERT_EQ(r.bullets.size(), s.bullets.size());
      for (std::size_t i = 0; i < s.bullets.size(); ++i)
        EXPECT_EQ(r.bullets[i].vel.x, std::trunc(s.bullets[i].vel.x));
      // Totals over all viewers and levels; the checks below ensure every list type carried rows,
      // so the round trip was not vacuous.
      enemies += s.enemies.size();
      bullets += s.bullets.size();
      events += s.events.size();
      env += s.envEvents.size();
      pickups += s.pickups.size();
      mines += s.mines.size();
    }
  }
  EXPECT_GT(enemies, 0u);
  EXPECT_GT(bullets, 0u);
  EXPECT_GT(events, 0u);
  EXPECT_GT(env, 0u);
  EXPECT_GT(pickups, 0u);
  EXPECT_GT(mines, 0u);
}

}  // namespace
}  // namespace zor
