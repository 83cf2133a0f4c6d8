// Level-wide environment events: each level's schedule, starting an event
// where it can happen, its two stages, and what the strikes, the portals, the
// flare, the breach and the wheel's prizes do to the level.
//
// Events are plain records in envEvents; nothing here appends to that list
// while it is walked, and enemy and pickup lists are walked by index because
// damage can drop loot.
#include <algorithm>
#include <cmath>

#include "core/world.h"

namespace zor {
namespace {

// One timer's schedule for a level: the kind of event it starts, the delay before its first try,
// and the range its next delay is drawn from after a successful start (a failed start waits kRetry
// instead).
struct EnvPlan {
  EnvKind kind;
  f32 first;    // seconds from the level start
  f32 rearmLo;  // later delays lie in [rearmLo, rearmHi)
  f32 rearmHi;
};

constexpr EnvPlan kNoPlan = {EnvKind::None, 0, 0, 0};
// Indexed by levelRow, so level 1 reads entry 0, level 4 entry 3 (Raid) and level 11 wraps back to
// entry 0. Only timer 0 reads this table; kNoPlan rows leave the timer at -1, where it never
// fires.
constexpr EnvPlan kMainPlans[10] = {
    kNoPlan,
    kNoPlan,
    kNoPlan,
    {EnvKind::Raid, 22, 26, 38},
    kNoPlan,
    {EnvKind::Meteor, 14, 16, 25},
    {EnvKind::Portal, 8, 9, 15},
    kNoPlan,  // slippery floors instead; they are part of the movement step
    {EnvKind::Wheel, 16, 32, 42},
    {EnvKind::Flare, 24, 38, 50},
};
// The last level of the cycle runs a hull breach on a timer of its own.
constexpr EnvPlan kBreachPlan = {EnvKind::Breach, 34, 24, 34};

// Stage lengths in seconds, indexed by idx(kind): startEnv sets the first-stage time and nextStage
// the second.
constexpr f32 kFirstStage[6] = {4.0f, 2.6f, 0.9f, 6.0f, 1.2f, 3.6f};
constexpr f32 kSecondStage[6] = {1.6f, 1.4f, 9.0f, 8.0f, 4.0f, 2.6f};
// Delay before a timer asks again when startEnv found no place for its event.
constexpr f32 kRetry = 2.0f;
constexpr int kPulseTicks = 15;  // damage over time lands four times a second
// Room code sent in cues for an event that has no room, as roomCode gives for any negative index.
constexpr u16 kNoRoom = 0xffff;

constexpr int kMaxPortals = 2;
constexpr int kPortalPropTries = 8;
constexpr int kPortalCellTries = 12;
constexpr f32 kPortalClearance = 20.0f;
constexpr f32 kPortalPlayerGap = 110.0f;
constexpr f32 kPortalGap2 = 25600.0f;   // 160 units between portals
constexpr f32 kPortalReach2 = 900.0f;   // 30 units
constexpr int kWarpTries = 6;
constexpr f32 kWarpCooldown = 2.5f;
constexpr f32 kWarpGuard = 1.0f;

constexpr int kBreachTries = 29;
constexpr f32 kBreachReach2 = 4900.0f;  // 70 units

constexpr f32 kMeteorReach = 240.0f;
constexpr f32 kMeteorReach2 = 57600.0f;
// Wider than kMeteorReach because enemies are measured from their edge, not their centre: a centre
// up to 240 plus the radius can still be hit, so a search of 280 reaches bodies of radius up to
// 40.
constexpr f32 kMeteorEnemySearch = 280.0f;
constexpr f32 kMeteorBlast = 168.0f;
constexpr f32 kMeteorProp = 400.0f;
constexpr f32 kMeteorMineFuse = 0.15f;
constexpr f32 kRaidProp = 1000.0f;
constexpr int kRaidBlasts = 7;

// Only the first four living players, in list order, get a gang.
constexpr int kClownPlayers = 4;
constexpr f32 kClownMinGap2 = 14400.0f;  // 120 units
constexpr int kBalloonsEach = 5;

// Maps a level to rows 0..9, repeating every ten levels. C++ % keeps the dividend's sign, so level
// 0 gives -1 % 10 = -1, which is moved to row 9.
int levelRow(i32 level) {
  const int r = (level - 1) % 10;
  return r < 0 ? r + 10 : r;
}

// Timer 1 runs only the breach plan, and only on row 9 (levels 10, 20, ...).
EnvPlan planFor(int timer, i32 level) {
  const int row = levelRow(level);
  if (timer == 0) return kMainPlans[row];
  return row == 9 ? kBreachPlan : kNoPlan;
}

// Packs kind and stage into one code: kind in the high byte and stage in the low byte, e.g. idx 3
// and stage 1 give 769.
u16 cue(EnvKind kind, EnvStage stage) { return static_cast<u16>(idx(kind) * 256 + static_cast<int>(stage)); }

u16 roomCode(int room) { return room >= 0 ? static_cast<u16>(room) : kNoRoom; }

// Room index of a point's tile, -1 outside the map, outside rooms, or when
// the index names no room.
int roomOf(const Map& map, Vec2 p) {
  // Also rejects an index from roomAt that lies past the room list.
  const int r = map.roomAt(p);
  return r >= 0 && r < static_cast<int>(map.rooms.size()) ? r : -1;
}

bool sealedRoomType(RoomType t) { return t == RoomType::Secret || t == RoomType::Boss; }

// Placement uses this count to cap how many events of one kind run at once.
int countRunning(const World& w, EnvKind kind) {
  int n = 0;
  for (const EnvEvent& e : w.envEvents) n += e.kind == kind && !e.done;
  return n;
}

int livingCount(const World& w) {
  int n = 0;
  for (const Player& p : w.players) n += p.alive;
  return n;
}

// The n-- counts down through living players only, giving the nth living one from zero, or null
// when fewer live.
Player* nthLiving(World& w, int n) {
  for (Player& p : w.players)
    if (p.alive && n-- == 0) return &p;
  return nullptr;
}

// A living player: drawn when two or more live, else the only one.
Player* pickPlayer(World& w) {
  const int n = livingCount(w);
  if (n == 0) return nullptr;
  // With a single living player no number is drawn, so the rng stream advances only when there is
  // a real choice.
  return nthLiving(w, n >= 2 ? static_cast<int>(w.rng.below(static_cast<u32>(n))) : 0);
}

// Picks from a candidate list: a draw only when there is a choice.
i32 pickFrom(World& w, const std::vector<i32>& list) {
  // Callers check that the list is not empty before calling.
  const u32 n = static_cast<u32>(list.size());
  return list[n >= 2 ? w.rng.below(n) : 0];
}

// Room fields are in tiles; the centre is in world units, e.g. x = 2, w = 5 gives 4.5 * kTile.
Vec2 roomCentre(const Room& r) { return {(r.x + r.w / 2.0f) * kTile, (r.y + r.h / 2.0f) * kTile}; }

Vec2 polar(f32 angle, f32 d) { return Vec2{std::cos(angle), std::sin(angle)} * d; }

// Chooses the room holding the most living players, skipping players outside rooms. A room with n
// players is counted n times; when the current best meets an equal count, a coin flip decides. A
// revisit of the current best ties with itself, only draws a number and keeps the same room.
bool placeRaid(World& w, EnvEvent& e) {
  if (countRunning(w, EnvKind::Raid) > 0) return false;
  int best = -1, bestCount = 0;
  for (const Player& p : w.players) {
    if (!p.alive) continue;
    const int r = roomOf(w.map, p.move.pos);
    if (r < 0) continue;
    int n = 0;
    for (const Player& q : w.players) n += q.alive && roomOf(w.map, q.move.pos) == r;
    if (n > bestCount) {
      best = r;
      bestCount = n;
    } else if (n == bestCount && w.rng.below(100) < 50) {
      best = r;
    }
  }
  if (best < 0) return false;
  e.room = static_cast<i16>(best);
  e.pos = roomCentre(w.map.rooms[best]);
  e.angle = 2 * kPi * w.rng.unit();
  return true;
}

// Aims within 110 units of a drawn living player. If the aim lands on Void or a radius-4 circle
// there is blocked, the strike falls on the player's own spot instead, so placement succeeds
// whenever anyone lives.
bool placeMeteor(World& w, EnvEvent& e) {
  const Player* p = pickPlayer(w);
  if (!p) return false;
  const f32 a = 2 * kPi * w.rng.unit();
  const f32 d = 110 * w.rng.unit();
  const Vec2 target = p->move.pos + polar(a, d);
  const int col = tileOf(target.x), row = tileOf(target.y);
  const bool open = w.map.tileAt(col, row) != Tile::Void && !w.map.circleBlocked(target, 4);
  e.pos = open ? target : p->move.pos;
  // May be -1 for a point outside rooms; the cue then carries kNoRoom.
  e.room = static_cast<i16>(roomOf(w.map, e.pos));
  return true;
}

// A portal needs a radius-20 clear circle centred on a Floor tile, at least 110 units from every
// living player and 160 from every running portal.
bool portalSpotFree(const World& w, Vec2 spot) {
  if (w.map.circleBlocked(spot, kPortalClearance)) return false;
  if (w.map.tileAt(tileOf(spot.x), tileOf(spot.y)) != Tile::Floor) return false;
  for (const Player& p : w.players)
    if (p.alive && distSq(p.move.pos, spot) < kPortalPlayerGap * kPortalPlayerGap) return false;
  for (const EnvEvent& e : w.envEvents)
    if (e.kind == EnvKind::Portal && !e.done && distSq(e.pos, spot) < kPortalGap2) return false;
  return true;
}

// Refuses when two portals already run, and in corridors and sealed rooms. It first tries up to
// eight times a tile beside a live desk, locker or console in the player's room, each try drawing
// a prop and a side, then up to twelve random free cells of that room.
bool placePortal(World& w, EnvEvent& e) {
  if (countRunning(w, EnvKind::Portal) >= kMaxPortals) return false;
  const Player* p = pickPlayer(w);
  if (!p) return false;
  const int r = roomOf(w.map, p->move.pos);
  if (r < 0 || sealedRoomType(w.map.rooms[r].type)) return false;
  const Room& room = w.map.rooms[r];

  // envPicks is shared scratch space, also cleared and refilled by placeBreach and warpPlayer, so
  // its contents hold only within one call.
  std::vector<i32>& props = w.envPicks;
  props.clear();
  for (std::size_t i = 0; i < w.map.props.size(); ++i) {
    const Prop& pr = w.map.props[i];
    const bool furniture = pr.kind == PropKind::Desk || pr.kind == PropKind::Locker || pr.kind == PropKind::Console;
    const bool inRoom = pr.col >= room.x && pr.col < room.x + room.w && pr.row >= room.y && pr.row < room.y + room.h;
    if (w.map.propAlive[i] && furniture && inRoom) props.push_back(static_cast<i32>(i));
  }

  constexpr int kSide[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
  Vec2 spot;
  bool found = false;
  for (int t = 0; t < kPortalPropTries && !props.empty() && !found; ++t) {
    const Prop& pr = w.map.props[pickFrom(w, props)];
    const u32 s = w.rng.below(4);
    spot = tileCentre(pr.col + kSide[s][0], pr.row + kSide[s][1]);
    found = portalSpotFree(w, spot);
  }
  for (int t = 0; t < kPortalCellTries && !found; ++t)
    found = w.randomFreeCell(room, spot, kPortalPlayerGap) && portalSpotFree(w, spot);
  if (!found) return false;
  e.pos = spot;
  e.room = static_cast<i16>(r);
  return true;
}

// Refuses while a breach or a flare runs. Candidate rooms are the distinct rooms that hold a
// living player and are not open to the sky.
bool placeBreach(World& w, EnvEvent& e) {
  if (countRunning(w, EnvKind::Breach) > 0 || countRunning(w, EnvKind::Flare) > 0) return false;
  std::vector<i32>& rooms = w.envPicks;
  rooms.clear();
  for (const Player& p : w.players) {
    if (!p.alive) continue;
    // A player in a corridor stands in no room and offers none.
    const int r = roomOf(w.map, p.move.pos);
    if (r < 0 || openToSky(w.map, r) || std::find(rooms.begin(), rooms.end(), r) != rooms.end()) continue;
    rooms.push_back(r);
  }
  if (rooms.empty()) return false;
  const int r = pickFrom(w, rooms);
  const Room& room = w.map.rooms[r];

  // Side 0 and 1 use the rows just outside the room's first and last rows, 2 and 3 the columns
  // beside its first and last columns. The cell along the side is drawn from x + 1 .. x + w - 2,
  // so it never lies on a corner; e.g. x = 10, w = 6 draws below(4) and gives 11..14.
  for (int t = 0; t < kBreachTries; ++t) {
    const u32 s = w.rng.below(4);
    int wallCol, wallRow, innerCol, innerRow;
    if (s < 2) {
      const int col = room.w > 3 ? room.x + 1 + static_cast<int>(w.rng.below(static_cast<u32>(room.w - 2))) : room.x + 1;
      wallCol = innerCol = col;
      wallRow = s == 0 ? room.y - 1 : room.y + room.h;
      innerRow = s == 0 ? room.y : room.y + room.h - 1;
    } else {
      const int row = room.h > 3 ? room.y + 1 + static_cast<int>(w.rng.below(static_cast<u32>(room.h - 2))) : room.y + 1;
      wallRow = innerRow = row;
      wallCol = s == 2 ? room.x - 1 : room.x + room.w;
      innerCol = s == 2 ? room.x : room.x + room.w - 1;
    }
    // The breach must sit in a Wall tile that has a Floor tile directly inside it.
    if (w.map.tileAt(wallCol, wallRow) != Tile::Wall || w.map.tileAt(innerCol, innerRow) != Tile::Floor) continue;
    const Vec2 wall = tileCentre(wallCol, wallRow);
    const Vec2 inner = tileCentre(innerCol, innerRow);
    // Midway between the two tile centres, with the angle pointing from the wall into the room.
    e.pos = (wall + inner) * 0.5f;
    e.angle = std::atan2(inner.y - wall.y, inner.x - wall.x);
    e.room = static_cast<i16>(r);
    return true;
  }
  return false;
}

// The prize is drawn at start, carried in e.prize and sent as the Begin cue's payload.
bool placeWheel(World& w, EnvEvent& e) {
  if (countRunning(w, EnvKind::Wheel) > 0 || livingCount(w) == 0) return false;
  e.prize = static_cast<u8>(w.rng.below(kWheelPrizes));
  return true;
}

// The timer restarts at the full second-stage time; any overshoot from stage 0 is dropped.
void nextStage(EnvEvent& e) {
  e.stage = 1;
  e.timer = e.duration = kSecondStage[idx(e.kind)];
}

// Throws a player into a random free cell of another ordinary room.
void warpPlayer(World& w, Player& p, int portalRoom) {
  // Candidates are every room except the portal's own and the sealed ones.
  std::vector<i32>& rooms = w.envPicks;
  rooms.clear();
  for (int r = 0; r < static_cast<int>(w.map.rooms.size()); ++r)
    if (r != portalRoom && !sealedRoomType(w.map.rooms[r].type)) rooms.push_back(r);
  if (rooms.empty()) return;

  Vec2 spot;
  bool found = false;
  // Each of up to six tries draws a new room and asks for any free cell in it. When every try
  // fails, the player stays put with no cooldown, so runPortal tries again on the next tick.
  for (int t = 0; t < kWarpTries && !found; ++t) found = w.randomFreeCell(w.map.rooms[pickFrom(w, rooms)], spot, 0);
  if (!found) return;

  // The same cue goes out twice, value 0 at the departure point and 1 at the arrival point.
  const u16 warp = cue(EnvKind::Portal, EnvStage::Warp);
  w.emit(EventKind::EnvCue, p.move.pos, 0, warp, p.id);
  p.move.pos = spot;
  // Dash and slide are cleared so no motion carries over to the new spot. The guard only ever
  // grows, and the cooldown makes runPortal skip this player for a while.
  p.move.dashTime = 0;
  p.move.slide = Vec2{};
  p.spawnGuard = std::max(p.spawnGuard, kWarpGuard);
  p.warpCooldown = kWarpCooldown;
  w.emit(EventKind::EnvCue, spot, 1, warp, p.id);
}

// Runs on every tick of stage 1, for living players within 30 units whose warp cooldown is over.
void runPortal(World& w, const EnvEvent& e) {
  for (std::size_t i = 0; i < w.players.size(); ++i) {
    Player& p = w.players[i];
    if (p.alive && p.warpCooldown <= 0 && distSq(p.move.pos, e.pos) <= kPortalReach2) warpPlayer(w, p, e.room);
  }
}

// Every tick it pulls non-boss, fully warped-in enemies of the event's room, and every pickup not
// gone, at 0.8 strength. Pull is divided by 60 per tick. On pulses it poisons living players
// within 70 units by 0.18 * 0.25 of max hp, a per-second rate split over four pulses.
void runBreach(World& w, const EnvEvent& e, bool pulse) {
  for (std::size_t i = 0; i < w.enemies.size(); ++i) {
    Enemy& en = w.enemies[i];
    if (en.dead || en.kind == EnemyKind::Boss || en.warpIn > 0 || en.room != e.room) continue;
    const Vec2 pull = breachPull(w.map, w.envEvents, en.pos);
    if (pull.x != 0 || pull.y != 0) en.pos = w.map.moveCircle(en.pos, pull / 60.0f, en.radius);
  }
  for (std::size_t i = 0; i < w.pickups.size(); ++i) {
    Pickup& pk = w.pickups[i];
    if (pk.gone) continue;
    const Vec2 pull = breachPull(w.map, w.envEvents, pk.pos);
    pk.pos = w.map.moveCircle(pk.pos, pull * 0.8f / 60.0f, 8);
  }
  if (!pulse) return;
  for (std::size_t i = 0; i < w.players.size(); ++i) {
    Player& p = w.players[i];
    if (p.alive && distSq(p.move.pos, e.pos) < kBreachReach2) w.poisonPlayer(p, p.maxHp() * 0.18f * 0.25f);
  }
}

// Flare burn on each pulse: 0.11 * 0.25 of max hp for each living player standing in a room open
// to the sky.
void burnExposed(World& w) {
  for (std::size_t i = 0; i < w.players.size(); ++i) {
    Player& p = w.players[i];
    if (p.alive && w.exposedToSun(p.move.pos)) w.poisonPlayer(p, p.maxHp() * 0.11f * 0.25f);
  }
}

f32 fullHealth(const Player& p) { return p.maxHp() + p.maxShield(); }

// Player damage falls off linearly with distance, from 40% of full health at the centre to 0.4 *
// 0.33 = 13.2% at 240 units. Awake, fully warped-in enemies take 60% down to 19.8%, bosses a flat
// 4%. The strike also hits props whose tile centre is in reach and gives unlit mines (fuse < 0) a
// 0.15 s fuse.
void meteorStrike(World& w, Vec2 c) {
  w.emit(EventKind::Explosion, c, kMeteorBlast, 0, 0);
  for (std::size_t i = 0; i < w.players.size(); ++i) {
    Player& p = w.players[i];
    const f32 d2 = distSq(p.move.pos, c);
    if (!p.alive || !(d2 < kMeteorReach2)) continue;
    const f32 d = std::sqrt(d2);
    w.damagePlayer(p, (1 - 0.67f * d / kMeteorReach) * 0.4f * fullHealth(p));
  }
  w.forEnemiesNear(c, kMeteorEnemySearch, [&](u32 i) {
    if (i >= w.enemies.size()) return;
    Enemy& en = w.enemies[i];
    if (en.dead || en.warpIn > 0 || !en.awake) return;
    const f32 d = std::max(length(en.pos - c) - en.radius, 0.0f);
    if (!(d < kMeteorReach)) return;
    const f32 f = en.kind == EnemyKind::Boss ? 0.04f : (1 - 0.67f * d / kMeteorReach) * 0.6f;
    w.damageEnemy(en, f * (en.maxHp + en.maxShield), 0);
  });

  // The tile box around the blast is clamped to the map before the prop scan.
  const int r0 = std::max(tileOf(c.y - kMeteorReach), 0), r1 = std::min(tileOf(c.y + kMeteorReach), w.map.height - 1);
  const int c0 = std::max(tileOf(c.x - kMeteorReach), 0), c1 = std::min(tileOf(c.x + kMeteorReach), w.map.width - 1);
  for (int row = r0; row <= r1; ++row) {
    for (int col = c0; col <= c1; ++col) {
      const int prop = w.map.propIndex[w.map.index(col, row)];
      if (prop >= 0 && distSq(tileCentre(col, row), c) < kMeteorReach2) w.damageProp(prop, kMeteorProp);
    }
  }
  for (Mine& m : w.mines)
    if (!m.exploded && m.fuse < 0 && distSq(m.pos, c) < kMeteorReach2) m.fuse = kMeteorMineFuse;
}

// Everyone in the room takes a share of full health: players 38%, enemies 45% and bosses 5%. Every
// prop in the room rectangle takes 1000. Unlit mines get fuses of 0.1 to 0.5 s, so they go off
// staggered. The seven blasts are only emitted explosions and deal no damage here.
void raidStrike(World& w, int roomIndex) {
  if (roomIndex < 0 || roomIndex >= static_cast<int>(w.map.rooms.size())) return;
  const Room room = w.map.rooms[roomIndex];
  for (std::size_t i = 0; i < w.players.size(); ++i) {
    Player& p = w.players[i];
    if (p.alive && roomOf(w.map, p.move.pos) == roomIndex) w.damagePlayer(p, 0.38f * fullHealth(p));
  }
  for (std::size_t i = 0; i < w.enemies.size(); ++i) {
    Enemy& en = w.enemies[i];
    if (en.dead || en.warpIn > 0 || roomOf(w.map, en.pos) != roomIndex) continue;
    const f32 f = en.kind == EnemyKind::Boss ? 0.05f : 0.45f;
    w.damageEnemy(en, f * (en.maxHp + en.maxShield), 0);
  }
  for (int row = room.y; row < room.y + room.h; ++row) {
    for (int col = room.x; col < room.x + room.w; ++col) {
      if (!w.map.inside(col, row)) continue;
      const int prop = w.map.propIndex[w.map.index(col, row)];
      if (prop >= 0) w.damageProp(prop, kRaidProp);
    }
  }
  for (Mine& m : w.mines)
    if (!m.exploded && m.fuse < 0 && roomOf(w.map, m.pos) == roomIndex) m.fuse = 0.1f + 0.4f * w.rng.unit();
  for (int i = 0; i < kRaidBlasts; ++i) {
    const f32 u1 = w.rng.unit();
    const f32 u2 = w.rng.unit();
    const f32 u3 = w.rng.unit();
    // Spans the centres of the first and last tiles: u = 0 gives x + 0.5, u = 1 gives x + w - 0.5.
    const Vec2 at{(static_cast<f32>(room.x) + 0.5f + u1 * static_cast<f32>(room.w - 1)) * kTile,
                  (static_cast<f32>(room.y) + 0.5f + u2 * static_cast<f32>(room.h - 1)) * kTile};
    w.emit(EventKind::Explosion, at, 90 + 60 * u3, 0, 0);
  }
}

void jackpot(World& w) {
  // For example, level 4 pays 100 coins.
  const u32 coins = static_cast<u32>(25 * w.level);
  w.payEveryone(coins);
  // One message for everyone: the payout is shared news.
  if (const Player* p = nthLiving(w, 0)) w.emit(EventKind::CoinsGained, p->move.pos, static_cast<f32>(coins), 0, p->id);
}

void clownGang(World& w) {
  // Spawn attempts per served player, e.g. level 7 gives 7 / 3 + 3 = 5. Attempts k = 2 and 5 make
  // gunners, the rest scouts.
  const int tries = w.level / 3 + 3;
  int served = 0;
  for (std::size_t i = 0; i < w.players.size() && served < kClownPlayers; ++i) {
    if (!w.players[i].alive) continue;
    ++served;
    const Vec2 at = w.players[i].move.pos;
    const int r = roomOf(w.map, at);
    const f32 danger = r >= 0 ? w.map.rooms[r].danger : 0.5f;
    for (int k = 0; k < tries; ++k) {
      const f32 a = 2 * kPi * w.rng.unit();
      const f32 d = 180 + 120 * w.rng.unit();
      // Slides from the player toward a point 180 to 300 units away; a wall that stops it within
      // 120 units discards the attempt.
      const Vec2 spot = w.map.moveCircle(at, polar(a, d), 16);
      if (distSq(spot, at) < kClownMinGap2) continue;
      Enemy e = w.makeEnemy(k % 3 == 2 ? EnemyKind::Gunner : EnemyKind::Scout, spot, roomOf(w.map, spot), danger, 0);
      e.minion = 1;
      e.awake = 1;
      e.warpIn = 0.6f + 0.4f * w.rng.unit();
      w.emit(EventKind::WarpIn, spot, e.radius, 0, 0);
      // Queued in pendingEnemies rather than enemies, warping in over 0.6 to 1.0 s.
      w.pendingEnemies.push_back(e);
    }
  }
}

// Five bombs per living player, 20 to 230 units away, with 1.5 to 2.6 s fuses and radius 72.
void balloonBombs(World& w) {
  const f32 damage = 20 * w.dmgScale(0.5f);
  for (std::size_t i = 0; i < w.players.size(); ++i) {
    if (!w.players[i].alive) continue;
    const Vec2 at = w.players[i].move.pos;
    for (int k = 0; k < kBalloonsEach; ++k) {
      const f32 a = 2 * kPi * w.rng.unit();
      const f32 d = 20 + 210 * w.rng.unit();
      const f32 t = 1.5f + 1.1f * w.rng.unit();
      Hazard h;
      h.id = World::takeId(w.nextHazardId);
      h.kind = HazardKind::Bomb;
      h.pos = at + polar(a, d);
      h.radius = 72;
      h.fuse = h.fuseTotal = t;
      h.damage = damage;
      h.owner = 0;
      w.hazards.push_back(h);
    }
  }
}

// The orb goes to the living players' centroid, moved up to 40 units toward negative y by
// moveCircle so walls can stop it short.
void mysteryPrize(World& w) {
  Vec2 sum;
  int n = 0;
  for (const Player& p : w.players) {
    if (!p.alive) continue;
    sum += p.move.pos;
    ++n;
  }
  if (n == 0) return;
  const Vec2 c = sum / static_cast<f32>(n);
  w.dropSkillOrb(w.map.moveCircle(c, Vec2{0, -40}, 12), 1);
}

}  // namespace

void World::scheduleEnv(int timer, f32 current) {
  if (timer < 0 || timer > 1) return;
  const EnvPlan plan = planFor(timer, level);
  // A timer already counting keeps its time; -1 asks for the level's first delay.
  envTimers[timer] = plan.kind == EnvKind::None ? -1.0f : current >= 0 ? current : plan.first;
}

// When the level is done, events are dropped but the timers are left alone. A timer that reaches
// zero calls startEnv: success rearms it in [rearmLo, rearmHi), failure retries after two seconds.
// A new event is appended before the run loop, so it gets its first runEnv on the same tick.
// Events that finish on a tick are erased at its end.
void World::updateEnvironment() {
  if (!config.envEnabled) return;
  if (levelDone) {
    envEvents.clear();
    return;
  }
  for (int t = 0; t < 2; ++t) {
    f32& timer = envTimers[t];
    if (timer < 0) continue;
    timer -= kDt;
    if (timer > 0) continue;
    const EnvPlan plan = planFor(t, level);
    if (startEnv(plan.kind))
      timer = plan.rearmLo + (plan.rearmHi - plan.rearmLo) * rng.unit();
    else
      timer = kRetry;
  }
  envTick += 1;
  for (std::size_t i = 0; i < envEvents.size(); ++i)
    if (!envEvents[i].done) runEnv(envEvents[i]);
  std::erase_if(envEvents, [](const EnvEvent& e) { return e.done; });
}

// A flare needs no spot, only that no flare or breach runs. The pointer returned points into
// envEvents, and updateEnvironment uses it only as a yes or no.
EnvEvent* World::startEnv(EnvKind kind) {
  EnvEvent e;
  e.kind = kind;
  bool placed = false;
  switch (kind) {
    case EnvKind::Raid: placed = placeRaid(*this, e); break;
    case EnvKind::Meteor: placed = placeMeteor(*this, e); break;
    case EnvKind::Portal: placed = placePortal(*this, e); break;
    case EnvKind::Flare:
      placed = countRunning(*this, EnvKind::Flare) == 0 && countRunning(*this, EnvKind::Breach) == 0;
      break;
    case EnvKind::Breach: placed = placeBreach(*this, e); break;
    case EnvKind::Wheel: placed = placeWheel(*this, e); break;
    default: break;
  }
  if (!placed) return nullptr;
  e.id = takeId(nextEnvId);
  e.timer = e.duration = kFirstStage[idx(kind)];
  envEvents.push_back(e);
  const u16 b = kind == EnvKind::Wheel ? e.prize : roomCode(e.room);
  emit(EventKind::EnvCue, e.pos, 0, cue(kind, EnvStage::Begin), b);
  return &envEvents.back();
}

// When stage 0 runs out, a raid or meteor strikes and a flare or breach sends its Strike cue.
// Every kind then enters stage 1, and a wheel spins right after. In stage 1 a portal warps, a
// flare burns on pulses and a breach pulls. When stage 1 runs out the event is done, and a flare
// or breach sends its End cue.
void World::runEnv(EnvEvent& e) {
  e.timer -= kDt;
  // The pulse comes from the shared envTick, so every event's damage over time lands on the same
  // ticks.
  const bool pulse = envTick % kPulseTicks == 0;
  if (e.stage == 0) {
    if (e.timer > 0) return;
    switch (e.kind) {
      case EnvKind::Raid:
      case EnvKind::Meteor: resolveEnv(e); break;
      case EnvKind::Flare: emit(EventKind::EnvCue, e.pos, 0, cue(e.kind, EnvStage::Strike), 0); break;
      case EnvKind::Breach: emit(EventKind::EnvCue, e.pos, 0, cue(e.kind, EnvStage::Strike), roomCode(e.room)); break;
      default: break;
    }
    nextStage(e);
    // The modulo keeps any stored value inside the prize range.
    if (e.kind == EnvKind::Wheel) spinWheel(static_cast<WheelPrize>(e.prize % kWheelPrizes));
    return;
  }

  if (e.timer > 0) {
    switch (e.kind) {
      case EnvKind::Portal: runPortal(*this, e); break;
      case EnvKind::Flare:
        if (pulse) burnExposed(*this);
        break;
      case EnvKind::Breach: runBreach(*this, e, pulse); break;
      default: break;
    }
    return;
  }
  e.done = true;
  if (e.kind == EnvKind::Flare) emit(EventKind::EnvCue, e.pos, 0, cue(e.kind, EnvStage::End), 0);
  if (e.kind == EnvKind::Breach) emit(EventKind::EnvCue, e.pos, 0, cue(e.kind, EnvStage::End), roomCode(e.room));
}

void World::resolveEnv(EnvEvent& e) {
  const Vec2 pos = e.pos;
  const int room = e.room;
  // The Strike cue goes out before any damage is dealt.
  emit(EventKind::EnvCue, pos, 0, cue(e.kind, EnvStage::Strike), roomCode(room));
  if (e.kind == EnvKind::Meteor) meteorStrike(*this, pos);
  if (e.kind == EnvKind::Raid) raidStrike(*this, room);
}

// Frenzy raises Fury and Haste to at least ten seconds without shortening longer ones. Sweet
// treats heal half of max hp, capped at max, and refill the shield.
void World::spinWheel(WheelPrize prize) {
  emit(EventKind::EnvCue, spawnPoint(0), 0, cue(EnvKind::Wheel, EnvStage::Prize), static_cast<u16>(prize));
  switch (prize) {
    case WheelPrize::Jackpot: jackpot(*this); break;
    case WheelPrize::Frenzy:
      for (Player& p : players) {
        if (!p.alive) continue;
        for (const BuffId b : {BuffId::Fury, BuffId::Haste}) p.buffs[idx(b)] = std::max(p.buffs[idx(b)], 10.0f);
      }
      break;
    case WheelPrize::ClownGang: clownGang(*this); break;
    case WheelPrize::BalloonBombs: balloonBombs(*this); break;
    case WheelPrize::SweetTreats:
      for (Player& p : players) {
        if (!p.alive) continue;
        p.hp = std::min(p.hp + 0.5f * p.maxHp(), p.maxHp());
        p.shield = p.maxShield();
      }
      break;
    case WheelPrize::MysteryPrize: mysteryPrize(*this); break;
  }
}

// Only points inside a room open to the sky count; corridors and points off the map never do.
bool World::exposedToSun(Vec2 p) const {
  const int r = roomOf(map, p);
  return r >= 0 && openToSky(map, r);
}

}  // namespace zor
