// One tick of a companion bot: it reads only its own snapshot and the map,
// and answers with the input a player could send. Movement is planned every
// 5-11 ticks; aim, fire, dashes and the class ability every tick.
#include <algorithm>
#include <cmath>
#include <limits>

#include "server/companion.h"

namespace zor {
namespace {

constexpr f32 kThreatReach2 = 577600.0f;     // 760: enemies that turn the group
constexpr f32 kFightReach2 = 384400.0f;      // 620: enemies worth shooting
constexpr f32 kFormationReach2 = 360000.0f;  // 600: players sharing the formation
constexpr f32 kHealReach2 = 230400.0f;       // 480
constexpr f32 kGuardReach2 = 36100.0f;       // 190
constexpr f32 kDodgeReach2 = 52900.0f;       // 230
constexpr f32 kPickupReach2 = 57600.0f;      // 240 from the bot
constexpr f32 kPickupLeash2 = 115600.0f;     // 340 from the leader
constexpr f32 kSecretBossRadius = 34.0f;
constexpr f32 kHealerBonus = 170.0f;
constexpr f32 kKeepTargetBonus = 60.0f;
constexpr f32 kCloseEnemy = 200.0f;
constexpr f32 kStuckDist2 = 100.0f;  // 10 units
constexpr int kStuckCheckTicks = 50;
constexpr u8 kFirstHostileBullet = 6;  // enemy shots and heal doses

// What one think works out, handed from step to step.
struct Tick {
  const Map& map;
  const Snapshot& snap;
  const SnapSelf& self;
  Vec2 me;
  Vec2 anchor;  // the leader, or the bot itself without one
  PlayerClass cls = PlayerClass::Dps;
  bool hasLeader = false;
  bool dashReady = false;
  const SnapEnemy* threat = nullptr;
  const SnapEnemy* target = nullptr;
  int candidate = -1;
  bool closeEnemy = false;
  bool supportReady = false;
  const SnapPlayer* ally = nullptr;  // a HEALER's patient
  const SnapMine* mineShot = nullptr;
  f32 want = 0;  // the angle the bot means to face
  u8 weapon = kNoWeaponSlot;
  bool fire = false;
  bool dash = false;
  bool ability = false;

  bool healing(const Companion& c) const { return ally && c.abilityTimer >= 0; }
};

Vec2 perp(Vec2 v) { return {-v.y, v.x}; }

Vec2 unit(Vec2 v) {
  const f32 len = length(v);
  return len <= 1e-6f ? Vec2{} : v / len;
}

f32 angleOf(Vec2 v) { return std::atan2(v.y, v.x); }
f32 cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
bool chance(Rng& rng, u32 percent) { return rng.below(100) < percent; }
bool alive(const SnapPlayer& p) { return p.flags & PlayerFlag::Alive; }

f32 bodyRadius(const SnapEnemy& e) {
  const EnemyKind kind = static_cast<EnemyKind>(e.kind);
  if (kind == EnemyKind::Boss && (e.flags & EnemyFlag::Secret)) return kSecretBossRadius;
  return enemyInfo(kind).radius;
}

bool clearShot(const Map& map, Vec2 from, Vec2 to) { return !map.raycast(from, to, nullptr, false); }

bool ownsWithAmmo(const SnapSelf& self, WeaponId w) {
  return ((self.weaponMask >> idx(w)) & 1u) && self.ammo[idx(w)] > 0;
}

void startLevel(Companion& c, u32 serial) {
  c.levelSerial = serial;
  c.route.dist.clear();
  c.route.goal = -1;
  c.candidateId = c.targetId = -1;
  c.leaderHeading = {};
  c.prevLeaderPos = c.leaderPos;
  c.steer = {};
  c.plannedMove = {};
}

void trackLeader(Companion& c) {
  const Vec2 d = c.leaderPos - c.prevLeaderPos;
  const f32 s = length(d);
  if (s > 0.5f && s < 60) c.leaderHeading = unit(0.08f * d / s + 0.92f * c.leaderHeading);
  c.leaderVel += ((s < 60 ? 60.0f * d : Vec2{}) - c.leaderVel) * 0.08f;
  c.prevLeaderPos = c.leaderPos;
}

// The threat that turns the group, the nearest body, and the best enemy to
// shoot: near the bot and near the leader, enemy Healers first.
void scanEnemies(const Companion& c, Tick& t) {
  f32 threatDist = kThreatReach2;
  f32 nearest = std::numeric_limits<f32>::infinity();
  f32 bestScore = std::numeric_limits<f32>::infinity();
  for (const SnapEnemy& e : t.snap.enemies) {
    if (e.flags & EnemyFlag::WarpingIn) continue;
    const f32 toAnchor2 = distSq(e.pos, t.anchor);
    if ((e.flags & EnemyFlag::Awake) && toAnchor2 < threatDist) {
      threatDist = toAnchor2;
      t.threat = &e;
    }
    const f32 toMe = length(e.pos - t.me);
    nearest = std::min(nearest, toMe - bodyRadius(e));
    if (distSq(e.pos, t.me) > kFightReach2 || !clearShot(t.map, t.me, e.pos)) continue;
    const f32 toAnchor = std::sqrt(toAnchor2);
    f32 score = t.cls == PlayerClass::Tank ? toMe * 0.3f + toAnchor : toMe + toAnchor * 0.5f;
    if (static_cast<EnemyKind>(e.kind) == EnemyKind::Healer) score -= kHealerBonus;
    if (e.id == c.targetId) score -= kKeepTargetBonus;
    if (score < bestScore) {
      bestScore = score;
      t.candidate = e.id;
    }
  }
  t.closeEnemy = nearest < kCloseEnemy;
}

// A new best enemy must stay best for switchDelay before the bot turns to it.
void switchTarget(Companion& c, const Tick& t) {
  if (t.candidate == c.candidateId) {
    c.candidateTime += kDt;
  } else {
    c.candidateId = t.candidate;
    c.candidateTime = 0;
    c.switchDelay = c.reaction * (0.8f + 0.55f * c.rng.unit());
  }
  if (t.candidate == -1 || (t.candidate != c.targetId && c.candidateTime >= c.switchDelay)) c.targetId = t.candidate;
}

void trackTarget(Companion& c, Tick& t) {
  for (const SnapEnemy& e : t.snap.enemies) {
    if (e.id != c.targetId || (e.flags & EnemyFlag::WarpingIn)) continue;
    t.target = &e;
    break;
  }
  if (!t.target) {
    c.targetId = -1;
    c.trackedVel = {};
    c.trackedId = -1;
    return;
  }
  if (t.target->id == c.trackedId) {
    const Vec2 v = (t.target->pos - c.trackedPos) * 60.0f;
    if (length(v) < 900) c.trackedVel += (v - c.trackedVel) * 0.12f;
  } else {
    c.trackedVel = {};
  }
  c.trackedId = t.target->id;
  c.trackedPos = t.target->pos;
}

// The group faces where the leader walks or looks, or towards the threat.
void turnFacing(Companion& c, const Tick& t) {
  Vec2 f = lengthSq(c.leaderHeading) > 0.01f ? c.leaderHeading : Vec2{std::cos(c.leaderAim), std::sin(c.leaderAim)};
  if (t.threat && distSq(t.threat->pos, t.anchor) > 1) f = unit(t.threat->pos - t.anchor);
  const Vec2 blend = 0.06f * f + 0.94f * c.facing;
  c.facing = length(blend) < 0.1f ? f : unit(blend);
}

void placeInFormation(Companion& c, const Tick& t) {
  int order = 0;
  c.roleIndex = 0;
  c.roleCount = 1;
  if (t.hasLeader) {
    for (const SnapPlayer& p : t.snap.players) {
      if (p.id == t.snap.selfId || p.id == c.leaderId || !alive(p) || distSq(p.pos, t.anchor) > kFormationReach2)
        continue;
      const bool before = p.id < t.snap.selfId;
      order += before;
      if (p.playerClass % 3 != idx(t.cls)) continue;
      c.roleIndex += before;
      c.roleCount += 1;
    }
  }
  c.slotPos = c.formationSlot(t.map, t.cls, t.anchor + 0.55f * c.leaderVel, c.roleIndex, c.roleCount, order);
}

bool wantsPickup(const SnapPickup& p, const SnapSelf& self, PlayerClass cls, f32 hp) {
  switch (static_cast<PickupKind>(p.kind)) {
    case PickupKind::Food:
    case PickupKind::Meal: return hp < 0.65f;
    case PickupKind::Energy:
      return cls != PlayerClass::Dps && (self.energy < 50 || self.drainLock > 0 || self.abilityCooldown > 2);
    case PickupKind::Buff: return true;
    case PickupKind::Weapon: {
      int w = p.sub % kWeapons;
      // A class weapon on the floor is whichever one the class carries.
      if (w == idx(WeaponId::Rockets) || w == idx(WeaponId::Remedy) || w == idx(WeaponId::Bastion)) {
        constexpr WeaponId kOwn[3] = {WeaponId::Rockets, WeaponId::Bastion, WeaponId::Remedy};
        w = idx(kOwn[idx(cls)]);
      }
      return !((self.weaponMask >> w) & 1u);
    }
    default: return false;
  }
}

// Where this plan walks to, how close counts as there, and how.
struct Goal {
  Vec2 at;
  f32 reach = 0;
  bool straight = false;  // no routing: straight out of a blast
  bool fleeing = false;   // out of a burning room
  bool retreating = false;
};

void retreat(const Companion& c, const Tick& t, f32 hp, Goal& g) {
  g.retreating = t.cls == PlayerClass::Tank ? hp < 0.25f && t.self.abilityCooldown > 0 : hp < 0.38f;
  if (!g.retreating || !t.hasLeader) return;
  const f32 w = 40.0f * c.sideBias + 40.0f * (static_cast<f32>(c.roleIndex) - static_cast<f32>(c.roleCount - 1) / 2.0f);
  const Vec2 back = t.anchor - 165.0f * c.facing + w * perp(c.facing);
  if (!t.map.circleBlocked(back, kBodyRadius)) g.at = back;
}

// The nearest wanted pickup near both the bot and the leader.
void fetchPickup(const Tick& t, f32 hp, Goal& g) {
  f32 best = std::numeric_limits<f32>::infinity();
  for (const SnapPickup& p : t.snap.pickups) {
    const f32 d2 = distSq(p.pos, t.me);
    if (d2 > kPickupReach2 || !(d2 < best) || distSq(p.pos, t.anchor) > kPickupLeash2) continue;
    if (!wantsPickup(p, t.self, t.cls, hp)) continue;
    best = d2;
    g.at = p.pos;
    g.reach = 4;
  }
}

// Straight out of the first blast it can still leave before it goes off.
void fleeBlasts(Companion& c, const Tick& t, Goal& g) {
  for (const SnapHazard& h : t.snap.hazards) {
    const f32 dist = length(t.me - h.pos);
    if (dist > h.radius + 16) continue;
    if (static_cast<HazardKind>(h.kind) == HazardKind::DrainPulse && t.cls == PlayerClass::Dps) continue;
    const f32 depth = h.radius + 16 - dist;
    if (!(depth <= h.fuse * 255 + 30)) continue;
    Vec2 away;
    if (dist < 1) {
      const f32 a = 2 * kPi * c.rng.unit();
      away = {std::cos(a), std::sin(a)};
    } else {
      away = (t.me - h.pos) / dist;
    }
    g.at = t.me + away * (depth + 30);
    g.reach = 2;
    g.straight = true;
    return;
  }
}

// The middle of the nearest corridor leaving room; false when none does.
bool corridorOut(const Map& map, int room, Vec2 me, Vec2& out) {
  const int rooms = static_cast<int>(map.rooms.size());
  if (rooms < 2) return false;
  const int n = std::min(rooms - 1, static_cast<int>(map.corridors.size()));
  f32 best = std::numeric_limits<f32>::infinity();
  for (int k = 0; k < n; ++k) {
    // Corridor k joins room k + 1 to its parent.
    if (k + 1 != room && map.rooms[k + 1].parent != room) continue;
    const Rect& r = map.corridors[k];
    const Vec2 mid{kTile * (static_cast<f32>(r.x) + static_cast<f32>(r.w) / 2.0f),
                   kTile * (static_cast<f32>(r.y) + static_cast<f32>(r.h) / 2.0f)};
    const f32 d2 = distSq(mid, me);
    if (d2 < best) {
      best = d2;
      out = mid;
    }
  }
  return best < std::numeric_limits<f32>::infinity();
}

// Out of a burning room (to the leader when it is outside, else into the
// nearest corridor), and never into another one.
void avoidBurningRooms(const Tick& t, Goal& g) {
  const int room = t.map.roomAt(t.me);
  for (const SnapRoomHazard& h : t.snap.roomHazards) {
    if (h.elapsed > h.duration - 0.4f) continue;
    if (room >= 0 && h.room == room) {
      if (t.map.roomAt(t.anchor) != room) g.at = t.anchor;
      else corridorOut(t.map, room, t.me, g.at);
      g.reach = 6;
      g.fleeing = true;
      g.straight = false;
    } else if (t.map.roomAt(g.at) == h.room) {
      g.at = t.me;
      g.reach = 1e9f;
    }
  }
}

// Backs off when too close, weaves sideways round the target.
void fight(Companion& c, const Tick& t, Vec2& p, bool retreating) {
  const Vec2 to = t.target->pos - t.me;
  const f32 dist = length(to);
  const Vec2 n = dist < 0.01f ? Vec2{1, 0} : to / dist;
  f32 s = 0.25f + 0.35f * c.rng.unit();
  if (t.cls == PlayerClass::Tank) {
    s *= c.strafeSign * 0.5f;
  } else {
    if (dist < (t.cls == PlayerClass::Healer ? 250.0f : 170.0f)) p = 0.5f * p - n;
    s *= c.strafeSign;
  }
  p += s * perp(n);
  c.speedScale = std::max(c.speedScale, retreating ? 1.0f : 0.85f);
}

// Away from burning mines; round armed ones in the way.
void avoidMines(const Tick& t, Vec2& p) {
  for (const SnapMine& m : t.snap.mines) {
    const Vec2 off = m.pos - t.me;
    const f32 dist = length(off);
    if (!(dist > 0.5f && dist < 105)) continue;
    if (!m.triggered && lengthSq(p) >= 0.01f) {
      const Vec2 dir = unit(p);
      const f32 side = cross(dir, off);
      const f32 q = std::fabs(side);
      if (dot(off, p) > 0 && q < 58) {
        f32 k = 1.8f * (1 - q / 58);
        if (side > 0) k = -k;
        p += k * perp(dir);
      }
    } else if (m.triggered || dist < 44) {
      p += 2.5f * (-off / dist);
    }
  }
}

void replan(Companion& c, Tick& t) {
  c.replanTicks = static_cast<i32>(c.rng.below(7)) + 5;
  const f32 hp = t.self.hp / std::max(t.self.maxHp, 1.0f);
  Goal g{c.slotPos, c.slack};
  retreat(c, t, hp, g);
  fetchPickup(t, hp, g);
  fleeBlasts(c, t, g);
  avoidBurningRooms(t, g);

  const f32 dist = length(t.me - g.at);
  Vec2 p;
  if (dist > g.reach) p = g.straight ? unit(g.at - t.me) : c.routeTo(t.map, t.me, g.at);
  if (g.fleeing && t.dashReady && lengthSq(p) > 0.2f && chance(c.rng, 40)) t.dash = true;

  if (dist > 240) c.speedScale = 1;
  else if (dist > 80) c.speedScale = 0.88f + 0.12f * c.rng.unit();
  else c.speedScale = 0.55f + 0.3f * c.rng.unit();

  if (t.target) fight(c, t, p, g.retreating);
  else if (t.cls == PlayerClass::Healer && t.closeEnemy) c.speedScale = 1;
  avoidMines(t, p);

  if (g.fleeing || g.straight) c.speedScale = 1;
  const f32 want2 = lengthSq(p);
  c.plannedMove = want2 > 1 ? unit(p) : p;

  // Catching up with a leader who runs off.
  if (dist > 170 && length(c.leaderVel) > 60 && want2 > 0.2f && t.dashReady && chance(c.rng, 35)) t.dash = true;
  // A short hesitation now and then when idle near its place.
  if (!t.target && dist < 120 && c.rng.below(100) <= 3) c.pauseTimer = 0.15f + 0.35f * c.rng.unit();
}

// Sidesteps after 50 ticks of trying to move without getting anywhere.
void checkStuck(Companion& c, Tick& t) {
  if (c.unstickTicks >= 1) {
    c.unstickTicks -= 1;
    c.plannedMove = c.unstickDir;
    return;
  }
  if (lengthSq(c.plannedMove) > 0.2f && c.pauseTimer <= 0) {
    if (++c.stuckTicks < kStuckCheckTicks) return;
    if (distSq(t.me, c.stuckAnchor) < kStuckDist2) {
      const f32 k = chance(c.rng, 50) ? 1.0f : -1.0f;
      const Vec2 d = unit(c.plannedMove);
      c.unstickDir = unit(0.3f * d + k * perp(d));
      c.unstickTicks = static_cast<i32>(c.rng.below(15)) + 14;
      if (t.dashReady) t.dash = true;
    }
  }
  c.stuckTicks = 0;
  c.stuckAnchor = t.me;
}

void jitterAim(Companion& c, const Tick& t) {
  c.jitterTimer -= kDt;
  if (c.jitterTimer <= 0) {
    c.jitterTimer = 0.22f + 0.38f * c.rng.unit();
    const f32 d = t.target ? length(t.target->pos - t.me) : 200.0f;
    const f32 u1 = c.rng.unit(), u2 = c.rng.unit(), u3 = c.rng.unit();
    c.jitterGoal = (1 + d / 900) * 2 * c.aimJitter * (u1 + u2 + u3 - 1.5f);
  }
  c.aimOffset += (c.jitterGoal - c.aimOffset) * 0.116666675f;
}

// A HEALER arms its beam for the weakest ally in reach, the leader first
// among near equals, or for itself when hurt.
void findPatient(Companion& c, Tick& t) {
  if (t.cls != PlayerClass::Healer || !t.supportReady || t.self.abilityCooldown > 0 || t.self.abilityTime > 0) return;
  f32 lowest = 0.62f;
  for (const SnapPlayer& p : t.snap.players) {
    if (p.id == t.snap.selfId || !alive(p) || distSq(p.pos, t.me) > kHealReach2) continue;
    const f32 frac = static_cast<f32>(p.hp) / 255.0f - (p.id == c.leaderId ? 0.08f : 0.0f);
    if (frac < lowest) {
      lowest = frac;
      t.ally = &p;
    }
  }
  if (t.ally || t.self.hp < 0.5f * t.self.maxHp) {
    if (c.abilityTimer < 0) c.abilityTimer = c.reaction * (0.9f + 0.7f * c.rng.unit());
  } else {
    c.abilityTimer = -1;
  }
}

// An armed mine ahead on the way, worth a shot when nothing else is.
void findMineShot(const Companion& c, Tick& t) {
  if (t.target || !(lengthSq(c.steer) > 0.05f)) return;
  const Vec2 heading = unit(c.steer);
  f32 best = std::numeric_limits<f32>::infinity();
  for (const SnapMine& m : t.snap.mines) {
    if (m.triggered) continue;
    const f32 dist = length(m.pos - t.me);
    if (dist < 130 || dist > 340 || dist >= best) continue;
    if (dot((m.pos - t.me) / dist, heading) < 0.85f || !clearShot(t.map, t.me, m.pos)) continue;
    best = dist;
    t.mineShot = &m;
  }
}

void turnAim(Companion& c, Tick& t) {
  f32 w;
  if (t.healing(c)) {
    t.want = w = angleOf(t.ally->pos - t.me);
  } else if (t.target) {
    const f32 speed = weaponInfo(static_cast<WeaponId>(t.self.weapon)).speed;
    const f32 lead = c.leadFactor * length(t.target->pos - t.me) / std::max(speed, 200.0f);
    t.want = angleOf(t.target->pos + lead * c.trackedVel - t.me);
    w = t.want + c.aimOffset;
  } else if (t.mineShot) {
    t.want = angleOf(t.mineShot->pos - t.me);
    w = t.want + c.aimOffset;
  } else if (lengthSq(c.steer) > 0.05f) {
    w = angleOf(c.steer) + 2 * c.aimOffset;
  } else if (!t.hasLeader) {
    w = c.aim;
  } else {
    w = c.leaderAim + 3 * c.aimOffset + 0.5f * c.sideBias;
  }
  const f32 e = wrapAngle(w - c.aim);
  c.aim = wrapAngle(c.aim + std::clamp(e, -1.0f, 1.0f) * std::min(c.turnRate / 60 * (std::fabs(e) + 0.55f), 1.0f));
}

WeaponId chooseWeapon(const SnapSelf& self, const SnapEnemy& e, f32 dist) {
  const EnemyKind kind = static_cast<EnemyKind>(e.kind);
  if (kind == EnemyKind::Tank || kind == EnemyKind::Elite || kind == EnemyKind::Boss) {
    for (const WeaponId w : {WeaponId::Plasma, WeaponId::Rockets, WeaponId::Railgun, WeaponId::Smg, WeaponId::Shotgun})
      if (ownsWithAmmo(self, w)) return w;
    return WeaponId::Rifle;
  }
  if (dist < 190 && ownsWithAmmo(self, WeaponId::Shotgun)) return WeaponId::Shotgun;
  if (ownsWithAmmo(self, WeaponId::Smg)) return WeaponId::Smg;
  return WeaponId::Rifle;
}

// Bursts while the aim is on the target; the weapon change goes out only on
// the tick before a re-plan.
void fireAndSwitch(Companion& c, Tick& t) {
  if (t.target && !t.healing(c)) {
    const f32 dist = length(t.target->pos - t.me);
    if (c.burstPause > 0) {
      c.burstPause -= kDt;
    } else {
      const f32 tolerance = std::max(std::atan2(1.6f * bodyRadius(*t.target), std::max(dist, 1.0f)), 0.07f);
      if (std::fabs(wrapAngle(t.want - c.aim)) < tolerance) {
        c.burstTimer -= kDt;
        if (c.burstTimer <= 0) {
          c.burstPause = 0.08f + 0.24f * c.rng.unit();
          c.burstTimer = 0.5f + 1.2f * c.rng.unit();
        }
        t.fire = true;
      }
    }
    const WeaponId w = chooseWeapon(t.self, *t.target, dist);
    if (idx(w) != t.self.weapon && c.replanTicks == 1) t.weapon = static_cast<u8>(w);
  } else if (!t.target && t.mineShot) {
    t.fire = std::fabs(wrapAngle(t.want - c.aim)) < 0.05f;
  }
}

// Plans a sideways dash out of the line of an incoming shot, or out of a
// crowd, after a reaction delay.
void dodge(Companion& c, const Tick& t) {
  c.dashGap = std::max(c.dashGap - kDt, 0.0f);
  if (c.dashDelay >= 0 || c.dashGap > 0 || t.self.move.dashCooldown > 0.3f) return;
  int pressing = 0;
  for (const SnapEnemy& e : t.snap.enemies) {
    const f32 r = bodyRadius(e) + 21;
    pressing += distSq(e.pos, t.me) < r * r;
  }
  for (const SnapBullet& b : t.snap.bullets) {
    if (b.kind < kFirstHostileBullet || distSq(b.pos, t.me) > kDodgeReach2) continue;
    const f32 speed = length(b.vel);
    const Vec2 off = t.me - b.pos;
    if (speed < 1 || !(dot(off, b.vel) > 0) || std::fabs(cross(off, b.vel)) / speed > 26) continue;
    c.dashGap = 0.35f + 0.55f * c.rng.unit();
    if (!chance(c.rng, 40)) {
      c.dashDelay = (0.6f + 0.5f * c.rng.unit()) * c.reaction;
      const f32 sign = chance(c.rng, 50) ? 1.0f : -1.0f;
      c.dashDir = sign * perp(b.vel) / speed;
    }
    break;
  }
  if (c.dashDelay < 0 && pressing >= 2) {
    c.dashDelay = c.reaction;
    c.dashGap = 0.6f;
    c.dashDir = distSq(c.slotPos, t.me) <= 1 ? -c.facing : unit(c.slotPos - t.me);
  }
}

// A TANK or HEALER inside a drain pulse about to go off dashes out, mostly.
void dodgeDrain(Companion& c, const Tick& t) {
  if (t.cls == PlayerClass::Dps) return;
  for (const SnapHazard& h : t.snap.hazards) {
    if (static_cast<HazardKind>(h.kind) != HazardKind::DrainPulse || h.fuse > 0.1f) continue;
    if (!t.dashReady || distSq(h.pos, t.me) >= h.radius * h.radius || c.dashDelay >= 0 || c.dashGap > 0) continue;
    c.dashGap = 1;
    if (c.rng.below(100) <= 54) {
      c.dashDelay = 0;
      c.dashDir = lengthSq(c.steer) > 0.05f ? unit(c.steer) : unit(t.me - h.pos);
    }
  }
}

void releaseDash(Companion& c, Tick& t) {
  if (c.dashDelay < 0) return;
  c.dashDelay -= kDt;
  if (c.dashDelay < 0 && t.dashReady) {
    c.steer = c.dashDir;
    t.dash = true;
  }
}

// A TANK guards when a fight is on and its own or a near ally's shield runs
// low; a HEALER's beam was armed by findPatient.
void classAbility(Companion& c, Tick& t) {
  if (t.cls == PlayerClass::Dps) return;
  if (!t.supportReady) {
    c.abilityTimer = -1;
  } else if (t.cls == PlayerClass::Tank && t.self.abilityCooldown <= 0 && t.self.abilityTime <= 0) {
    bool want = false;
    if (t.threat) {
      want = t.self.shield < 0.45f * t.self.maxShield;
      for (const SnapPlayer& p : t.snap.players)
        if (p.id != t.snap.selfId && alive(p) && distSq(p.pos, t.me) <= kGuardReach2 && p.shield <= 89) want = true;
    }
    if (!want) c.abilityTimer = -1;
    else if (c.abilityTimer < 0) c.abilityTimer = c.reaction * (1 + 1.2f * c.rng.unit());
  }
  if (c.abilityTimer < 0) return;
  const bool healing = t.healing(c);
  c.abilityTimer -= kDt;
  if (c.abilityTimer >= 0) return;
  if (healing && std::fabs(wrapAngle(t.want - c.aim)) > 0.33f) {
    c.abilityTimer = 0;  // not facing the patient yet
    return;
  }
  t.ability = true;
  c.abilityTimer = -1;
}

i8 packAxis(f32 v) { return static_cast<i8>(std::lround(std::clamp(v, -1.0f, 1.0f) * 127.0f)); }

PlayerInput pack(const Companion& c, const Tick& t) {
  const Vec2 m = lengthSq(c.steer) > 1 ? unit(c.steer) : c.steer;
  PlayerInput in;
  in.moveX = packAxis(m.x);
  in.moveY = packAxis(m.y);
  in.aim = quantiseAngle(c.aim);
  in.buttons = static_cast<u8>((t.fire ? button::kFire : 0) | (t.dash ? button::kDash : 0) |
                               (t.ability ? button::kAbility : 0));
  in.weaponSlot = t.weapon;
  return in;
}

}  // namespace

PlayerInput Companion::think(const Map& map, const Snapshot& snap) {
  routeAge += 1;
  if (snap.levelSerial != levelSerial) startLevel(*this, snap.levelSerial);
  const SnapSelf& self = snap.self;
  if (!self.alive) {
    candidateId = targetId = -1;
    steer = plannedMove = {};
    abilityTimer = dashDelay = -1;
    return {};
  }
  const bool hasLeader = leaderId != 0;
  Tick t{map, snap, self, self.move.pos, hasLeader ? leaderPos : self.move.pos};
  t.cls = static_cast<PlayerClass>(self.playerClass % 3);
  t.hasLeader = hasLeader;
  t.dashReady = self.move.dashCooldown <= 0;
  t.supportReady = self.energy >= 25 && self.drainLock <= 0;
  if (!started) {
    aim = self.aim;
    stuckAnchor = t.me;
    started = true;
  }
  if (t.hasLeader) trackLeader(*this);

  scanEnemies(*this, t);
  switchTarget(*this, t);
  trackTarget(*this, t);
  turnFacing(*this, t);
  placeInFormation(*this, t);

  strafeTimer -= kDt;
  if (strafeTimer <= 0) {
    strafeSign = -strafeSign;
    strafeTimer = 0.6f + 1.3f * rng.unit();
  }
  if (--replanTicks <= 0) replan(*this, t);
  pauseTimer = std::max(pauseTimer - kDt, 0.0f);
  checkStuck(*this, t);
  const Vec2 move = pauseTimer > 0 ? Vec2{} : plannedMove * speedScale;
  steer += (move - steer) * 0.15f;

  jitterAim(*this, t);
  findPatient(*this, t);
  findMineShot(*this, t);
  turnAim(*this, t);
  fireAndSwitch(*this, t);
  dodge(*this, t);
  dodgeDrain(*this, t);
  releaseDash(*this, t);
  classAbility(*this, t);
  return pack(*this, t);
}

}  // namespace zor
