// The four bosses: moving between attacks, their pattern lists, enrage,
// summoned minions, the reset when the party leaves the room, and the
// rewards and level end when one dies.
#include <algorithm>
#include <cmath>

#include "core/world.h"

namespace zor {
namespace {

// Drives each boss tick by tick: updateBoss builds an Aim for its target and deals contact damage,
// then either runs the active pattern or walks and counts down to startBossPattern. Each boss
// cycles its row of six patterns; it skips the drain when no support player is in the room and
// swaps a summon for ring volleys when too many minions live. Patterns keep their state in the
// enemy's counter, actionTimer and fireCooldown, and finish by calling endBossPattern, which sets
// a random pause before the next one. Bosses enrage below 35% health and reset when their room
// stays empty for five seconds. On death they drop rewards and, unless secret, end the level.
enum Pattern : i32 {
  kFan = 0,
  kSpiral = 1,
  kRings = 2,
  kCharge = 3,
  kSummon = 4,
  kStrikes = 5,
  kGapRing = 6,
  kBlink = 7,
  kDrain = 8,
};

// The row is chosen by variant modulo 4 and walked in order by patternStep modulo 6.
constexpr i32 kPatternList[4][6] = {
    {kFan, kCharge, kDrain, kSpiral, kSummon, kRings},          // THE WARDEN
    {kSummon, kRings, kDrain, kStrikes, kFan, kStrikes},        // HIVE MOTHER
    {kSpiral, kStrikes, kDrain, kGapRing, kRings, kSpiral},     // SIEGE CORE
    {kBlink, kFan, kDrain, kGapRing, kBlink, kSpiral},          // THE PHANTOM
};

enum BossIndex : u8 { kWarden = 0, kHiveMother = 1, kSiegeCore = 2, kPhantom = 3 };

constexpr f32 kPermanent = 1e9f;
constexpr f32 kWalk = 115.0f;
constexpr f32 kResponse = 6.0f;
constexpr f32 kResetAfter = 5.0f;
constexpr int kMaxMinions = 7;
constexpr f32 kDashSpeed = 720.0f;
constexpr f32 kDashStall = 4.8f;  // a dash step shorter than this hit something
constexpr int kBlinkTries = 16;

Vec2 unitOr0(Vec2 v) {
  const f32 len = length(v);
  return len > 1e-6f ? v / len : Vec2{};
}

Vec2 polar(f32 a, f32 r) { return Vec2{std::cos(a), std::sin(a)} * r; }

// What a boss knows about its target this tick.
struct Aim {
  Player* t = nullptr;
  // d is the distance to the target. dir stays (1, 0) when the target sits on the boss, and side
  // is dir turned a quarter turn.
  f32 d = 0;
  Vec2 dir{1, 0};
  Vec2 side{0, 1};
  f32 angle = 0;
  // power is the boss's damage multiplier, raised 1.4x under Fury. shot and orb are the bullet
  // damages derived from it, and haste, 1.3 under Haste, divides fire cooldowns and scales walking
  // speed.
  f32 power = 0;
  f32 shot = 0;
  f32 orb = 0;
  f32 haste = 1;
};

// Only living non-DPS players count here, since they are the only players a drain pulse affects.
bool supportInRoom(const World& w, int room) {
  return std::any_of(w.players.begin(), w.players.end(), [room](const Player& p) {
    return p.alive && p.room == room && p.playerClass != PlayerClass::Dps;
  });
}

int livingMinions(const World& w, int room) {
  return static_cast<int>(std::count_if(w.enemies.begin(), w.enemies.end(), [room](const Enemy& e) {
    return !e.dead && e.minion && e.room == room;
  }));
}

void addHazard(World& w, HazardKind kind, Vec2 pos, f32 radius, f32 fuse, f32 damage) {
  Hazard h;
  h.id = World::takeId(w.nextHazardId);
  h.kind = kind;
  h.pos = pos;
  h.radius = radius;
  h.fuse = h.fuseTotal = fuse;
  h.damage = damage;
  w.hazards.push_back(h);
}

// Volley patterns count down; the volley that finds fewer than two left is
// the last.
void volleyDone(World& w, Enemy& b) {
  // For example, a counter of 3 fires volleys at 3, 2 and 1 and ends the pattern after the third,
  // while a counter of 0 or 1 gives a single volley.
  const bool last = b.counter < 2;
  b.counter -= 1;
  if (last) w.endBossPattern(b);
}

// One volley of n bullets spread evenly round the circle from `first`; only
// the first one is announced.
void ring(World& w, Enemy& b, int n, f32 first, BulletKind kind, f32 speed, f32 damage, f32 life) {
  for (int i = 0; i < n; ++i)
    w.enemyFire(b, first + static_cast<f32>(i) * 2 * kPi / static_cast<f32>(n), kind, speed, damage, life, i == 0);
}

void walkBetweenPatterns(World& w, Enemy& b, const Aim& a) {
  const f32 s = kWalk * a.haste;
  Vec2 wish;
  // Hive Mother keeps 300-460 units away and strafes inside that band. Siege Core drifts home at
  // half speed once it is over 30 units away, and otherwise stands. Phantom closes beyond 320,
  // backs off inside that distance and always strafes hard. Other bosses close beyond 260 and
  // otherwise strafe.
  switch (b.variant) {
    case kHiveMother:
      if (a.d < 300)
        wish = -a.dir * (0.7f * s);
      else if (a.d > 460)
        wish = a.dir * (0.7f * s);
      else
        wish = a.side * s * b.strafeSign * 0.4f;
      break;
    case kSiegeCore: {
      const Vec2 home = b.home - b.pos;
      if (lengthSq(home) > 30.0f * 30.0f) wish = unitOr0(home) * (0.5f * s);
      break;
    }
    case kPhantom:
      wish = a.dir * (a.d > 320 ? s : -0.5f * s) + a.side * s * b.strafeSign * 1.5f;
      break;
    default:
      wish = a.d > 260 ? a.dir * s : a.side * s * b.strafeSign * 0.6f;
      break;
  }
  w.moveEnemy(b, wish, kResponse);
}

void fan(World& w, Enemy& b, const Aim& a) {
  w.moveEnemy(b, {}, kResponse);
  turnToward(b, a.angle, 0.1f);
  if (b.fireCooldown > 0) return;
  // Seven bullets (nine when enraged) spread evenly across 0.9 rad centred on the target; with
  // seven the step is 0.15 rad, from -0.45 to +0.45.
  const int n = b.enraged ? 9 : 7;
  for (int i = 0; i < n; ++i) {
    const f32 off = (static_cast<f32>(i) / static_cast<f32>(n - 1) - 0.5f) * 0.9f;
    w.enemyFire(b, a.angle + off, BulletKind::BossShot, 400, a.shot, 3, i == 0);
  }
  b.fireCooldown = 0.38f / a.haste;
  volleyDone(w, b);
}

void spiral(World& w, Enemy& b, const Aim& a) {
  w.moveEnemy(b, b.variant == kSiegeCore ? Vec2{} : a.side * b.strafeSign * 40.0f, kResponse);
  // The spin advances a fixed 0.04 rad per tick in the strafe direction, which startBossPattern
  // picks at random.
  b.spinAngle += b.strafeSign * 2.4f / 60.0f;
  b.facing = b.spinAngle;
  if (b.fireCooldown <= 0) {
    const int n = 3 + b.enraged + (b.variant == kSiegeCore ? 1 : 0);
    ring(w, b, n, b.spinAngle, BulletKind::BossOrb, 250, a.orb, 4);
    b.fireCooldown = 0.085f / a.haste;
  }
  b.actionTimer -= kDt;
  if (b.actionTimer <= 0) w.endBossPattern(b);
}

void rings(World& w, Enemy& b, const Aim& a) {
  w.moveEnemy(b, {}, kResponse);
  turnToward(b, a.angle, 1.0f / 12.0f);
  if (b.fireCooldown > 0) return;
  // Each volley starts counter * 0.14 rad further round, so successive volleys are rotated against
  // each other.
  ring(w, b, 22, static_cast<f32>(b.counter) * 0.14f, BulletKind::BossOrb, 230, a.orb, 4.5f);
  b.fireCooldown = 0.6f / a.haste;
  volleyDone(w, b);
}

void charge(World& w, Enemy& b, const Aim& a) {
  // Wind-up: the boss backs off slowly with the telegraph showing and re-aims dashDir every tick,
  // so the dash heads to where the target stood when the wind-up ended.
  if (b.counter == 0) {
    w.moveEnemy(b, -a.dir * 30.0f, kResponse);
    b.telegraph = 1;
    b.dashDir = a.dir;
    b.facing = a.angle;
    b.actionTimer -= kDt;
    if (b.actionTimer <= 0) {
      b.counter = 1;
      b.actionTimer = 0.65f;
      b.telegraph = 0;
    }
    return;
  }
  const Vec2 from = b.pos;
  w.moveEnemy(b, b.dashDir * kDashSpeed, 60);
  b.actionTimer -= kDt;
  // The dash ends after its 0.65 s or on a stalled step, and either way it finishes with a ring of
  // shots.
  if (b.actionTimer > 0 && lengthSq(b.pos - from) >= kDashStall * kDashStall) return;
  ring(w, b, 16, 0, BulletKind::BossShot, 360, a.shot, 3);  // k * pi / 8
  b.vel = {};
  w.endBossPattern(b);
}

void strikes(World& w, Enemy& b, const Aim& a) {
  w.moveEnemy(b, a.side * b.strafeSign * 50.0f, kResponse);
  turnToward(b, a.angle, 1.0f / 12.0f);
  if (b.fireCooldown > 0) return;
  const f32 damage = a.power * 24;
  auto marker = [&](Vec2 at) { addHazard(w, HazardKind::Bomb, at, 68, 1.15f, damage); };
  for (std::size_t i = 0; i < w.players.size(); ++i) {
    const Player& p = w.players[i];
    if (!p.alive || p.room != b.room) continue;
    const f32 u = w.rng.unit();
    const f32 v = w.rng.unit();
    // One bomb lands within 36 units of each living player in the boss's room, and further bombs
    // are scattered over a 460-unit square centred on the target.
    marker(p.move.pos + polar(u * 2 * kPi, 36 * v));
  }
  const int around = b.enraged ? 5 : 3;
  for (int i = 0; i < around; ++i) {
    const f32 u = w.rng.unit();
    const f32 v = w.rng.unit();
    marker(a.t->move.pos + Vec2{460 * u - 230, 460 * v - 230});
  }
  w.emit(EventKind::Shot, b.pos, a.angle, 100 + idx(BulletKind::BossOrb), b.id);
  b.fireCooldown = 0.75f / a.haste;
  volleyDone(w, b);
}

void gapRing(World& w, Enemy& b, const Aim& a) {
  w.moveEnemy(b, {}, kResponse);
  turnToward(b, a.angle, 1.0f / 12.0f);
  if (b.fireCooldown > 0) return;
  const f32 gap = a.angle + w.rng.unit() - 0.5f;
  bool first = true;
  for (int i = 0; i < 34; ++i) {
    const f32 dir = static_cast<f32>(i) * 2 * kPi / 34;
    // Directions within 0.38 rad of the gap centre are skipped. With 34 directions about 0.185 rad
    // apart this drops four or five, leaving an escape lane near the target's bearing.
    if (std::fabs(wrapAngle(dir - gap)) < 0.38f) continue;
    w.enemyFire(b, dir, BulletKind::BossShot, 300, a.shot, 4, first);
    first = false;
  }
  b.fireCooldown = 0.8f / a.haste;
  volleyDone(w, b);
}

// A free spot 200-440 units from the target, or the boss's own position.
Vec2 blinkSpot(World& w, const Enemy& b, Vec2 target) {
  const int roomIndex = b.room >= 0 ? b.room : 0;
  if (roomIndex >= static_cast<int>(w.map.rooms.size())) return b.pos;
  const Room room = w.map.rooms[roomIndex];
  for (int i = 0; i < kBlinkTries; ++i) {
    Vec2 at;
    if (!w.randomFreeCell(room, at, 0)) continue;
    const f32 d2 = distSq(at, target);
    // A spot is accepted if it is 200-440 units from the target with a 30-unit circle free; after
    // 16 failed tries the boss stays where it is.
    if (d2 >= 200.0f * 200.0f && d2 <= 440.0f * 440.0f && !w.map.circleBlocked(at, 30)) return at;
  }
  return b.pos;
}

void blink(World& w, Enemy& b, const Aim& a) {
  if (b.counter == 0) {
    // Phase 0 holds still with the telegraph showing, then teleports, emitting Blink at the old
    // and new spots, and turns to face the target. Phase 1 waits 0.22 s, fires a five-shot spread
    // and ends the pattern.
    b.telegraph = 1;
    w.moveEnemy(b, {}, 8);
    b.actionTimer -= kDt;
    if (b.actionTimer > 0) return;
    w.emit(EventKind::Blink, b.pos, 0, 0, 0);
    b.pos = blinkSpot(w, b, a.t->move.pos);
    b.vel = {};
    w.emit(EventKind::Blink, b.pos, 0, 0, 0);
    b.telegraph = 0;
    b.counter = 1;
    b.fireCooldown = 0.22f;
    const Vec2 to = a.t->move.pos - b.pos;
    b.facing = std::atan2(to.y, to.x);
    return;
  }
  if (b.fireCooldown > 0) return;
  constexpr f32 kSpread[5] = {-0.28f, -0.14f, 0, 0.14f, 0.28f};
  for (int i = 0; i < 5; ++i) w.enemyFire(b, a.angle + kSpread[i], BulletKind::BossShot, 430, a.shot, 3, i == 0);
  w.endBossPattern(b);
}

void drain(World& w, Enemy& b, const Aim& a) {
  // The pulse itself is the hazard startBossPattern queued with a 1.2 s fuse, and the 1.35 s
  // pattern keeps the boss standing through it.
  w.moveEnemy(b, {}, 8);
  turnToward(b, a.angle, 1.0f / 15.0f);
  b.actionTimer -= kDt;
  if (b.actionTimer <= 0) w.endBossPattern(b);
}

void summon(World& w, Enemy& b) {
  // For example, level 4 with no enrage gives 0 + 2 + 3 = 5 minions; the count is capped at 6.
  const int n = std::min(b.enraged + w.level / 2 + 3, 6);
  const f32 a0 = w.rng.unit() * 2 * kPi;
  for (int i = 0; i < n; ++i) {
    const f32 a = a0 + static_cast<f32>(i) * 2 * kPi / static_cast<f32>(n);
    const Vec2 at = w.map.moveCircle(b.pos, polar(a, b.radius + 55), 16);
    EnemyKind kind;
    if (b.variant == kHiveMother)
      kind = w.rng.below(100) < 50 ? EnemyKind::Bomber : EnemyKind::Scout;
    else
      kind = w.rng.below(100) < 40 ? EnemyKind::Gunner : EnemyKind::Scout;
    Enemy m = w.makeEnemy(kind, at, b.room, 0.5f, 0);
    m.minion = 1;
    m.awake = 1;
    m.warpIn = 0.7f;
    w.emit(EventKind::WarpIn, at, m.radius, 0, 0);
    // Minions are queued in pendingEnemies, so livingMinions does not count them yet.
    w.pendingEnemies.push_back(m);
  }
  w.endBossPattern(b);
}

}  // namespace

void World::updateBoss(Enemy& b, Player& t, f32 dist) {
  // Enrage happens once, below 35% health, and gives Fury and Haste a duration that is effectively
  // permanent.
  if (!b.enraged && b.hp < 0.35f * b.maxHp) {
    b.enraged = 1;
    for (const BuffId id : {BuffId::Fury, BuffId::Haste}) b.buffs[idx(id)] = std::max(b.buffs[idx(id)], kPermanent);
  }
  Aim a;
  a.t = &t;
  a.d = dist;
  a.power = b.buffs[idx(BuffId::Fury)] > 0 ? b.damageMul * 1.4f : b.damageMul;
  a.shot = a.power * 10;
  a.orb = a.power * 11;
  a.haste = b.buffs[idx(BuffId::Haste)] > 0 ? 1.3f : 1.0f;
  if (dist > 0.01f) a.dir = (t.move.pos - b.pos) / dist;
  a.side = {-a.dir.y, a.dir.x};
  a.angle = std::atan2(a.dir.y, a.dir.x);

  // Contact damage lands at most once per 0.6 s: 28 x power, scaled by 1.4 during a charge dash
  // and 0.6 otherwise.
  if (dist < b.radius + 19 && b.contactCooldown <= 0) {
    const bool dashing = b.state != 0 && b.pattern == kCharge && b.counter == 1;
    damagePlayer(t, a.power * 28 * (dashing ? 1.4f : 0.6f));
    b.contactCooldown = 0.6f;
  }

  if (b.state != 0) {
    switch (b.pattern) {
      case kFan: fan(*this, b, a); break;
      case kSpiral: spiral(*this, b, a); break;
      case kRings: rings(*this, b, a); break;
      case kCharge: charge(*this, b, a); break;
      case kStrikes: strikes(*this, b, a); break;
      case kGapRing: gapRing(*this, b, a); break;
      case kBlink: blink(*this, b, a); break;
      case kDrain: drain(*this, b, a); break;
      default: endBossPattern(b); break;
    }
    return;
  }

  b.strafeTimer -= kDt;
  // Between patterns the strafe side flips every 1.2-2.8 s.
  if (b.strafeTimer <= 0) {
    b.strafeSign = -b.strafeSign;
    b.strafeTimer = 1.2f + 1.6f * rng.unit();
  }
  walkBetweenPatterns(*this, b, a);
  turnToward(b, a.angle, 1.0f / 12.0f);
  b.actionTimer -= kDt;
  if (b.actionTimer <= 0) startBossPattern(b);
}

void World::startBossPattern(Enemy& b) {
  const i32* list = kPatternList[b.variant % 4];
  const i32 step = b.patternStep;
  b.patternStep += 1;
  i32 p = list[step % 6];
  // When no support player is in the room the drain is skipped, and patternStep advances a second
  // time so the cycle stays in step.
  if (p == kDrain && !supportInRoom(*this, b.room)) {
    // Nobody to drain: skip to the next entry.
    b.patternStep += 1;
    p = list[(step + 1) % 6];
  }
  if (p == kSummon) {
    // With more than kMaxMinions alive in the room, the summon is replaced by three ring volleys.
    if (livingMinions(*this, b.room) > kMaxMinions) {
      b.state = 1;
      b.pattern = kRings;
      b.fireCooldown = 0.25f;
      b.telegraph = 0;
      b.counter = 3;
      return;
    }
    summon(*this, b);
    return;
  }

  b.pattern = p;
  b.state = 1;
  b.counter = 0;
  b.fireCooldown = 0.25f;
  b.telegraph = 0;
  switch (p) {
    case kFan: b.counter = 3 + b.enraged; break;
    case kSpiral: {
      b.actionTimer = 2.6f;
      b.spinAngle = rng.unit() * 2 * kPi;
      b.strafeSign = rng.below(100) < 50 ? 1.0f : -1.0f;
      break;
    }
    case kRings:
    case kStrikes: b.counter = 3; break;
    case kCharge: b.actionTimer = 0.7f; break;
    case kGapRing: b.counter = 2 + b.enraged; break;
    case kBlink: b.actionTimer = 0.35f; break;
    case kDrain:
      addHazard(*this, HazardKind::DrainPulse, b.pos, 380, 1.2f, 0);
      b.actionTimer = 1.35f;
      b.telegraph = 1;
      break;
    default: break;
  }
}

void World::endBossPattern(Enemy& b) {
  b.pattern = -1;
  b.state = 0;
  b.telegraph = 0;
  // The pause before the next pattern is 1.12-1.68 s normally and 0.64-0.96 s when enraged.
  const f32 f = b.enraged ? 0.8f : 1.4f;
  b.actionTimer = f * (0.8f + 0.4f * rng.unit());
}

void World::updateBossResets() {
  // An id of 0 means no such boss. The timer is cleared for a dead or sleeping boss, or for one
  // with a living player in its room.
  auto check = [this](u16 id, f32& timer) {
    Enemy* b = nullptr;
    if (id != 0)
      for (Enemy& e : enemies)
        if (e.id == id && !e.dead) {
          b = &e;
          break;
        }
    const bool abandoned = b && b->awake && std::none_of(players.begin(), players.end(), [b](const Player& p) {
      return p.alive && p.room == b->room;
    });
    if (!abandoned) {
      timer = 0;
      return;
    }
    timer += kDt;
    if (timer > kResetAfter) {
      timer = 0;
      resetBoss(*b);
    }
  };
  check(bossId, bossResetTimer);
  check(secretBossId, secretResetTimer);
}

void World::resetBoss(Enemy& b) {
  // The boss returns to full base health and shield, asleep, no longer enraged, back at the start
  // of its pattern list and at its home spot.
  b.hp = b.maxHp = b.baseHp;
  b.shield = b.maxShield = b.baseShield;
  b.awake = 0;
  b.telegraph = 0;
  b.enraged = 0;
  b.state = 0;
  b.pattern = -1;
  b.patternStep = 0;
  b.buffs[idx(BuffId::Fury)] = 0;
  b.buffs[idx(BuffId::Haste)] = 0;
  b.pos = b.home;
  b.vel = {};

  const int room = b.room;
  // Room minions, both alive and queued, hostile bullets in the room and the room's hazards are
  // all cleared, so the fight restarts from nothing.
  for (Enemy& e : enemies)
    if (e.minion && e.room == room) e.dead = 1;
  std::erase_if(pendingEnemies, [room](const Enemy& e) { return e.minion && e.room == room; });
  for (Bullet& bullet : bullets)
    if (!bullet.fromPlayer && map.roomAt(bullet.pos) == room) bullet.dead = 1;
  for (Hazard& h : hazards)
    if (map.roomAt(h.pos) == room) h.done = 1;
}

// The killer's own share came with the kill itself.
void World::bossDefeated(Enemy& b, u16) {
  const bool secret = b.secret != 0;
  emit(EventKind::BossDefeated, b.pos, 0, b.variant, b.secret);

  const Vec2 at = b.pos;
  // Rewards are laid out around the boss, 58 units out and 1.05 rad apart, each placed through
  // map.moveCircle.
  auto reward = [&](PickupKind kind, u8 sub, f32 a) {
    spawnPickup(kind, sub, map.moveCircle(at, polar(a, 58), 10), false);
  };
  reward(PickupKind::Upgrade, static_cast<u8>(rng.below(5)), 0);
  reward(PickupKind::Upgrade, static_cast<u8>(rng.below(5)), 1.05f);
  if (secret) {
    reward(PickupKind::Upgrade, static_cast<u8>(rng.below(5)), 2.1f);
    reward(PickupKind::Weapon, static_cast<u8>(3 + rng.below(3)), 3.15f);
    reward(PickupKind::Meal, 0, 4.2f);
    reward(PickupKind::Buff, static_cast<u8>(rng.below(5)), 5.25f);
    dropSkillOrb(map.moveCircle(at, polar(6.3f, 58), 10), 2);
  } else {
    reward(PickupKind::Weapon, static_cast<u8>(1 + rng.below(5)), 2.1f);
    reward(PickupKind::Meal, 0, 3.15f);
    dropSkillOrb(map.moveCircle(at, polar(4.2f, 58), 10), 2);
  }

  // Every player in the list gets 250 points per level, or 500 for a secret boss; for example,
  // level 3 with a normal boss gives 750.
  const f32 points = (secret ? 500.0f : 250.0f) * static_cast<f32>(level);
  for (Player& p : players) addScore(p, points);

  const int room = b.room;
  for (Enemy& e : enemies) {
    // A secret boss kills only the minions in its own room, while a level boss kills every other
    // living enemy.
    if (&e == &b || e.dead || (secret && !(e.minion && e.room == room))) continue;
    e.dead = 1;
    emit(EventKind::EnemyKilled, e.pos, e.radius, static_cast<u16>(e.kind), e.variant);
  }
  // Only a level boss ends the level: hostile bullets, hazards, queued enemies and remaining waves
  // are cleared, and the next-level countdown starts.
  if (secret) return;

  for (Bullet& bullet : bullets)
    if (!bullet.fromPlayer) bullet.dead = 1;
  for (Hazard& h : hazards) h.done = 1;
  pendingEnemies.clear();
  for (RoomState& s : roomStates) s.wavesLeft = 0;
  levelDone = 1;
  countdown = config.nextLevelDelay;
}

}  // namespace zor
