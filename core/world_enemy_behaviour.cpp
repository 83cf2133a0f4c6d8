// What every enemy does in one tick: timers, shields, regeneration, target
// choice and the behaviour of each kind; enemy shots, damage to enemies and
// their deaths. Awake bosses with a target go on in world_bosses.cpp.
//
// The enemy list never grows during the update (new enemies wait in the
// pending list), so a reference to the enemy being updated stays valid.
#include <algorithm>
#include <cmath>

#include "core/world.h"

namespace zor {
namespace {

// Reach for non-boss enemies, in any room. Bosses look up to kBossTargetReach but only in their
// own room.
constexpr f32 kTargetReach = 1200.0f;
constexpr f32 kBossTargetReach = 5000.0f;
// This is squared, so it is compared with distSq directly.
constexpr f32 kLookout2 = 340.0f * 340.0f;
constexpr f32 kFallAsleep = 4.0f;
// Any hit restarts this delay before the shield refills.
constexpr f32 kShieldDelay = 3.5f;
constexpr f32 kMultishotFan = 0.2f;
constexpr f32 kAuraTime = 0.35f;
constexpr f32 kSpeedResponse = 10.0f;

// A near-zero vector yields zero rather than dividing by a tiny length.
Vec2 unitOr0(Vec2 v) {
  const f32 len = length(v);
  return len > 1e-6f ? v / len : Vec2{};
}

// fireCooldown uses a floor of -1 and the others 0, so a waiting shot reads as ready (<= 0).
void lower(f32& timer, f32 floor) { timer = std::max(timer - kDt, floor); }

// What an awake enemy knows about its target this tick.
struct Sense {
  // t is the target player, and m its distance from the enemy.
  Player* t = nullptr;
  f32 m = 0;
  Vec2 dir{1, 0};
  f32 angle = 0;
  f32 speed = 0;
  f32 power = 0;
  // A multiplier on cooldowns, 0.7 under Haste, so shots come sooner.
  f32 pace = 1;
  Vec2 from, to;         // where it and its target stood
  // -1 means not traced yet, 0 blocked, 1 clear. It is mutable so sees can store the answer
  // through a const Sense.
  mutable i8 seen = -1;  // the sight ray's answer once traced
};

// Sight: the shot-rule ray from where the enemy stood to its target hits
// nothing. A ray is dear, so it is traced only when a behaviour asks, after
// its cheaper tests; from the positions of the moment it sensed, and neither
// the map's walls nor the players change in between, so the answer is the
// one it would have had then.
bool sees(const World& w, const Sense& s) {
  if (s.seen < 0) s.seen = w.map.raycast(s.from, s.to, nullptr, false) ? 0 : 1;
  return s.seen != 0;
}

Sense sense(const Enemy& e, Player& t) {
  Sense s;
  s.t = &t;
  const Vec2 d = t.move.pos - e.pos;
  s.m = length(d);
  // A target within 0.01 leaves dir at (1, 0).
  if (s.m > 0.01f) s.dir = d / s.m;
  // A Scout turns along its run and asks for the angle only when it stands.
  if (e.kind != EnemyKind::Scout) s.angle = std::atan2(s.dir.y, s.dir.x);
  s.from = e.pos;
  s.to = t.move.pos;
  const bool haste = e.buffs[idx(BuffId::Haste)] > 0;
  // Haste gives 1.35x speed. Fury gives 1.5x on damageMul, not on base damage.
  s.speed = haste ? enemyInfo(e.kind).speed * 1.35f : enemyInfo(e.kind).speed;
  s.power = e.buffs[idx(BuffId::Fury)] > 0 ? e.damageMul * 1.5f : e.damageMul;
  s.pace = haste ? 0.7f : 1.0f;
  return s;
}

Vec2 side(Vec2 dir) { return {-dir.y, dir.x}; }

// No enemy of the room's own is left, counting those still warping in;
// boss minions do not count.
bool roomCleared(const World& w, int room) {
  // Pending enemies count whatever their dead flag says.
  const auto holds = [room](const Enemy& o) { return o.room == room && !o.minion; };
  return std::none_of(w.enemies.begin(), w.enemies.end(), [&](const Enemy& o) { return holds(o) && !o.dead; }) &&
         std::none_of(w.pendingEnemies.begin(), w.pendingEnemies.end(), holds);
}

// Flips the circling side when its timer runs out; the new period is
// base + spread * u.
void strafeClock(World& w, Enemy& e, f32 base, f32 spread) {
  e.strafeTimer -= kDt;
  if (e.strafeTimer > 0) return;
  e.strafeSign = -e.strafeSign;
  // With base 1 and spread 1.6 the next side lasts 1 to 2.6 s.
  e.strafeTimer = base + spread * w.rng.unit();
}

// Gunners, Lancers and Elites hold a distance R from the target.
void keepRange(World& w, Enemy& e, const Sense& s, f32 range) {
  // For a Gunner (R = 300), a target beyond 345 or out of sight is chased, one under 150 is fled
  // from at 0.8 speed, and in between the enemy circles at 0.6 speed.
  if (s.m <= 1.15f * range && sees(w, s)) {
    if (s.m < 0.5f * range) {
      w.moveEnemy(e, -s.dir * (0.8f * s.speed), kSpeedResponse);
      return;
    }
    strafeClock(w, e, 1.0f, 1.6f);
    w.moveEnemy(e, side(s.dir) * s.speed * e.strafeSign * 0.6f, kSpeedResponse);
    return;
  }
  w.moveEnemy(e, w.chaseDir(e, *s.t) * s.speed, kSpeedResponse);
}

void scout(World& w, Enemy& e, const Sense& s) {
  const Vec2 c = w.chaseDir(e, *s.t);
  // The phase mixes tick and id, so Scouts weave out of step with each other. The chase direction
  // bends by up to 0.45 sideways and is renormalised.
  const f32 weave = 0.45f * std::sin(0.11f * static_cast<f32>(w.tick) + 1.7f * static_cast<f32>(e.id));
  const Vec2 run = unitOr0({c.x - c.y * weave, c.y + c.x * weave});
  w.moveEnemy(e, run * s.speed, kSpeedResponse);
  // Facing follows the run while the Scout moves, otherwise it points at the target.
  const f32 heading = lengthSq(e.vel) > 1 ? std::atan2(e.vel.y, e.vel.x) : std::atan2(s.dir.y, s.dir.x);
  turnToward(e, heading, 1.0f / 6.0f);
  if (s.m < e.radius + 17 && e.contactCooldown <= 0) {
    w.damagePlayer(*s.t, s.power * 8);
    e.contactCooldown = 0.7f;
  }
}

void gunner(World& w, Enemy& e, const Sense& s) {
  turnToward(e, s.angle, 2.0f / 15.0f);
  keepRange(w, e, s, 300);
  // It fires within 510 and in sight, spread ±0.09 rad, with the next shot 1.24 to 1.71 s later
  // times pace.
  if (e.fireCooldown <= 0 && s.m < 1.7f * 300 && sees(w, s)) {
    const f32 u = w.rng.unit();
    w.enemyFire(e, s.angle + 0.18f * u - 0.09f, BulletKind::EnemyShot, 340, s.power * 8, 3, true);
    const f32 v = w.rng.unit();
    e.fireCooldown = s.pace * 1.45f * (0.85f + 0.35f * v);
  }
}

void bomber(World& w, Enemy& e, const Sense& s) {
  turnToward(e, s.angle, 1.0f / 6.0f);
  const Vec2 c = w.chaseDir(e, *s.t);
  // A nonzero state means the fuse is lit. The Bomber slows to 35%, then blasts radius 88 after
  // 0.5 s. killEnemy with byPlayer false gives no score or loot but still counts down the room.
  if (e.state != 0) {
    w.moveEnemy(e, c * s.speed * 0.35f, kSpeedResponse);
    e.actionTimer -= kDt;
    if (e.actionTimer <= 0) {
      w.explode(e.pos, 88, s.power * 26, idx(BlastKind::Hostile), 0);
      w.killEnemy(e, 0, false);
    }
    return;
  }
  w.moveEnemy(e, c * s.speed, kSpeedResponse);
  // Lights within 59 units, and only with a clear line.
  if (s.m < 46 + 13 && sees(w, s)) {
    e.state = 1;
    e.actionTimer = 0.5f;
    e.telegraph = 1;
  }
}

void lancer(World& w, Enemy& e, const Sense& s) {
  if (e.state != 0) {
    w.moveEnemy(e, {}, kSpeedResponse);
    e.actionTimer -= kDt;
    // Aiming locks for the last 0.18 s of the 0.8 s charge.
    if (e.actionTimer > 0.18f) turnToward(e, s.angle, 0.1f);
    if (e.actionTimer > 0.3f && !sees(w, s)) {
      // Lost sight early in the charge: give up and try again soon.
      e.state = 0;
      e.telegraph = 0;
      e.fireCooldown = 0.5f;
    } else if (e.actionTimer <= 0) {
      // The bolt follows facing, not the target's current angle.
      w.enemyFire(e, e.facing, BulletKind::EnemyBolt, 880, s.power * 20, 1.4f, true);
      e.state = 0;
      e.telegraph = 0;
      e.fireCooldown = s.pace * 2.5f;
    }
    return;
  }
  turnToward(e, s.angle, 0.1f);
  keepRange(w, e, s, 480);
  // A charge starts only within 600 and in sight.
  if (e.fireCooldown <= 0 && s.m < 1.25f * 480 && sees(w, s)) {
    e.state = 1;
    e.actionTimer = 0.8f;
    e.telegraph = 1;
  }
}

void healer(World& w, Enemy& e, const Sense& s) {
  constexpr f32 kReach = 280.0f;
  Enemy* patient = nullptr;
  f32 lowest = 0.995f;
  // Candidates are checked by distance again, so only those truly inside 280 are healed.
  w.forEnemiesNear(e.pos, kReach, [&](u32 j) {
    if (j >= w.enemies.size()) return;
    Enemy& o = w.enemies[j];
    // Healers, bosses and enemies still warping in are never healed.
    if (&o == &e || o.dead || o.warpIn > 0 || o.kind == EnemyKind::Healer || o.kind == EnemyKind::Boss) return;
    const f32 frac = o.hp / o.maxHp;
    if (!(frac < lowest) || !(distSq(o.pos, e.pos) < kReach * kReach)) return;
    lowest = frac;
    patient = &o;
  });

  Vec2 toPatient;
  f32 patientDist = 0;
  if (patient) {
    e.healTarget = patient->id;
    // Per tick, (8 + 3.5% of maxHp) / 60. A 200 hp patient gets 0.25.
    patient->hp = std::min(patient->hp + (8 + 0.035f * patient->maxHp) / 60.0f, patient->maxHp);
    toPatient = patient->pos - e.pos;
    patientDist = length(toPatient);
  }

  // Fleeing comes first, then walking to a patient farther than 150, then chasing beyond 460, else
  // a slow circle.
  if (s.m < 230) {
    w.moveEnemy(e, -s.dir * s.speed, kSpeedResponse);
  } else if (patient && patientDist > 150) {
    w.moveEnemy(e, toPatient / patientDist * s.speed * 0.8f, kSpeedResponse);
  } else if (s.m > 460) {
    w.moveEnemy(e, w.chaseDir(e, *s.t) * s.speed * 0.7f, kSpeedResponse);
  } else {
    strafeClock(w, e, 1.0f, 1.5f);
    w.moveEnemy(e, side(s.dir) * s.speed * e.strafeSign * 0.3f, kSpeedResponse);
  }
  turnToward(e, patient ? std::atan2(toPatient.y, toPatient.x) : s.angle, 0.1f);
}

void tank(World& w, Enemy& e, const Sense& s) {
  constexpr f32 kReach = 230.0f;
  constexpr BuffId kAuras[3] = {BuffId::Armor, BuffId::Fury, BuffId::Haste};
  // variant % 3 picks Armor, Fury or Haste.
  const int aura = idx(kAuras[e.variant % 3]);
  w.forEnemiesNear(e.pos, kReach, [&](u32 j) {
    if (j >= w.enemies.size()) return;
    Enemy& o = w.enemies[j];
    if (&o == &e || o.dead || o.kind == EnemyKind::Tank || o.kind == EnemyKind::Boss) return;
    if (!(distSq(o.pos, e.pos) < kReach * kReach)) return;
    // Each tick lifts the aura to at least 0.35 s, so it ends soon after an enemy leaves the 230
    // reach. Tanks and bosses get none.
    o.buffs[aura] = std::max(o.buffs[aura], kAuraTime);
  });
  // The Tank stops within 190. Its response of 5 makes it slower to change speed.
  w.moveEnemy(e, s.m > 190 ? w.chaseDir(e, *s.t) * s.speed : Vec2{}, 5);
  turnToward(e, s.angle, 1.0f / 30.0f);
}

void elite(World& w, Enemy& e, const Sense& s) {
  constexpr f32 kRange = 320.0f;
  // State 0 keeps range and bursts, state 1 is a 0.42 s windup, state 2 a 0.36 s dash.
  if (e.state == 0) {
    turnToward(e, s.angle, 2.0f / 15.0f);
    keepRange(w, e, s, kRange);
    if (e.counter < 1) {
      // counter = 3 arms a burst of three shots 0.13 s apart, then a cooldown of 1.7 s times pace.
      if (e.fireCooldown <= 0 && s.m < 1.6f * kRange && sees(w, s)) e.counter = 3;
    } else if (e.fireCooldown <= 0) {
      const f32 u = w.rng.unit();
      w.enemyFire(e, s.angle + 0.12f * u - 0.06f, BulletKind::EnemyShot, 400, s.power * 11, 3, true);
      e.counter -= 1;
      e.fireCooldown = e.counter > 0 ? 0.13f : s.pace * 1.7f;
    }
    e.actionTimer -= kDt;
    // A dash needs the timer spent and a visible target between 90 and 380.
    if (e.actionTimer <= 0 && s.m > 90 && s.m < 380 && sees(w, s)) {
      e.state = 1;
      e.actionTimer = 0.42f;
      e.telegraph = 1;
    }
  } else if (e.state == 1) {
    w.moveEnemy(e, -s.dir * 40.0f, kSpeedResponse);
    // dashDir is refreshed through the whole windup, so the dash aims where the target last stood.
    e.dashDir = s.dir;
    e.facing = s.angle;
    e.actionTimer -= kDt;
    if (e.actionTimer <= 0) {
      e.state = 2;
      e.actionTimer = 0.36f;
      e.telegraph = 0;
    }
  } else {
    // A response of 60 lets the dash reach 580 almost at once.
    w.moveEnemy(e, e.dashDir * 580.0f, 60);
    if (s.m < e.radius + 19 && e.contactCooldown <= 0) {
      w.damagePlayer(*s.t, s.power * 18);
      e.contactCooldown = 0.5f;
    }
    e.actionTimer -= kDt;
    if (e.actionTimer <= 0) {
      e.state = 0;
      // The next dash waits 3.5 to 6 s.
      e.actionTimer = 3.5f + 2.5f * w.rng.unit();
    }
  }
}

}  // namespace

f32 wrapAngle(f32 x) {
  // Maps into [-pi, pi). 3pi/2 becomes -pi/2.
  f32 r = std::fmod(x + kPi, 2 * kPi);
  if (r < 0) r += 2 * kPi;
  return r - kPi;
}

// Turns the short way by at most k. Facing 3 toward -3 wraps -6 to about +0.28, a small positive
// turn.
void turnToward(Enemy& e, f32 a, f32 k) { e.facing += std::clamp(wrapAngle(a - e.facing), -k, k); }

void World::updateEnemies() {
  for (std::size_t i = 0; i < enemies.size(); ++i)
    if (!enemies[i].dead) updateEnemy(enemies[i]);
}

void World::updateEnemy(Enemy& e) {
  // An enemy warping in only counts down, and takes no damage meanwhile (see damageEnemy).
  if (e.warpIn > 0) {
    e.warpIn -= kDt;
    return;
  }
  if (e.stun > 0) {
    // The action state survives a stun; only its warning is cleared.
    e.stun -= kDt;
    e.vel = {};
    e.telegraph = 0;
    return;
  }
  // Only positive timers fall, and permanent ones stay huge.
  for (f32& b : e.buffs)
    if (b > 0) lower(b, 0);
  lower(e.fireCooldown, -1);
  lower(e.contactCooldown, 0);

  if (e.maxShield > 0) {
    e.shieldDelay -= kDt;
    if (e.shieldDelay <= 0 && e.shield < e.maxShield)
      e.shield = std::min(e.shield + 0.2f * e.maxShield / 60.0f, e.maxShield);
  }
  if (e.buffs[idx(BuffId::Regen)] > 0 && e.hp < e.maxHp) {
    // Per tick, maxHp * r / 60, four times slower for bosses.
    const f32 r = e.kind == EnemyKind::Boss ? 0.005f : 0.02f;
    e.hp = std::min(e.hp + e.maxHp * r / 60.0f, e.maxHp);
  }
  // Cleared every tick; the healer sets it again while it has a patient.
  e.healTarget = kNoEnemy;

  const bool boss = e.kind == EnemyKind::Boss;
  if (e.awake) {
    Player* t = boss ? nearestPlayer(e.pos, kBossTargetReach, e.room) : nearestPlayer(e.pos, kTargetReach, -1);
    if (t) {
      e.idleTime = 0;
      if (boss) {
        updateBoss(e, *t, length(t->move.pos - e.pos));
        return;
      }
      const Sense s = sense(e, *t);
      switch (e.kind) {
        case EnemyKind::Scout: scout(*this, e, s); break;
        case EnemyKind::Gunner: gunner(*this, e, s); break;
        case EnemyKind::Bomber: bomber(*this, e, s); break;
        case EnemyKind::Lancer: lancer(*this, e, s); break;
        case EnemyKind::Healer: healer(*this, e, s); break;
        case EnemyKind::Tank: tank(*this, e, s); break;
        case EnemyKind::Elite: elite(*this, e, s); break;
        case EnemyKind::Boss: break;
      }
      return;
    }
    // Without a target a boss walks home at 90 until within 20. Other enemies stop and fall asleep
    // after 4 s.
    e.telegraph = 0;
    if (boss) {
      const Vec2 home = e.home - e.pos;
      const bool away = lengthSq(home) > 20.0f * 20.0f;
      moveEnemy(e, away ? unitOr0(home) * 90.0f : Vec2{}, 6);
      return;
    }
    moveEnemy(e, {}, kSpeedResponse);
    e.idleTime += kDt;
    if (e.idleTime > kFallAsleep) e.awake = 0;
    return;
  }

  e.vel = {};
  // A sleeping enemy looks every eighth tick, staggered by id. Sleeping bosses never wake this
  // way.
  if (boss || (tick + e.id) % 8 != 0) return;
  const Player* seen = nullptr;
  f32 best = 0;
  for (const Player& p : players) {
    if (!p.alive) continue;
    const f32 d2 = distSq(p.move.pos, e.pos);
    if (!(d2 < kLookout2)) continue;
    const f32 threat = classInfo(p.playerClass).threat;
    // Higher threat is noticed from farther. Threat 2 at 300 scores 22500 and beats threat 1 at
    // 200 (40000).
    const f32 score = d2 / (threat * threat);
    if (!seen || score < best) {
      seen = &p;
      best = score;
    }
  }
  // Only the chosen player's line is traced, so a blocked favourite keeps the enemy asleep even if
  // another player is in view.
  if (!seen || map.raycast(e.pos, seen->move.pos, nullptr, false)) return;
  if (e.room >= 0)
    wakeRoom(e.room);
  else
    wakeEnemy(e);
}

void World::enemyFire(Enemy& e, f32 angle, BulletKind kind, f32 speed, f32 damage, f32 life, bool emitShot) {
  auto one = [&](f32 a) {
    const Vec2 dir{std::cos(a), std::sin(a)};
    const Vec2 muzzle = e.pos + dir * (e.radius + 4);
    // A wall between centre and muzzle moves the spawn back to the centre.
    const Vec2 start = map.raycast(e.pos, muzzle, nullptr, false) ? e.pos : muzzle;
    spawnBullet(kind, start, dir * speed, damage, life, false, e.id);
  };
  one(angle);
  // Multishot adds two shots ±0.2 rad, except for bosses.
  if (e.kind != EnemyKind::Boss && e.buffs[idx(BuffId::Multishot)] > 0) {
    one(angle - kMultishotFan);
    one(angle + kMultishotFan);
  }
  if (emitShot) emit(EventKind::Shot, e.pos, angle, static_cast<u16>(100 + idx(kind)), e.id);
}

void World::damageEnemy(Enemy& e, f32 amount, u16 attacker) {
  // !(amount > 0) also rejects NaN.
  if (e.dead || !(amount > 0) || e.warpIn > 0) return;
  if (!e.awake) {
    if (e.kind == EnemyKind::Boss) {
      // Asleep, a boss shrugs the hit off; the event shows the immunity.
      emit(EventKind::Hit, e.pos, 0, HitFlag::Enemy | HitFlag::Shield, e.id);
      return;
    }
    if (e.room < 0) {
      e.awake = 1;
      e.idleTime = 0;
    } else {
      wakeRoom(e.room);
    }
  }

  const f32 d = e.buffs[idx(BuffId::Armor)] > 0 ? amount * 0.5f : amount;
  e.shieldDelay = kShieldDelay;
  u16 flags = HitFlag::Enemy | (critHit ? HitFlag::Crit : 0);

  if (Player* p = player(attacker)) {
    // Credit stops at hp plus shield, so overkill earns no score and no Vampirism heal.
    const f32 credit = std::min(e.hp + e.shield, d);
    addScore(*p, credit);
    const f32 b = skillBonus(SkillId::Vampirism, skillPower(p->skill(SkillId::Vampirism)));
    if (p->alive && b > 0) p->hp = std::min(p->hp + credit * b, p->maxHp());
  }

  f32 rest = d;
  // The shield takes damage first; only the rest reaches hp.
  if (e.shield > 0) {
    const f32 taken = std::min(d, e.shield);
    e.shield -= taken;
    flags |= HitFlag::Shield;
    rest = d - taken;
  }
  e.hp -= rest;
  if (e.hp <= 0) flags |= HitFlag::Kill;
  emit(EventKind::Hit, e.pos, d, flags, e.id);
  // The kill follows the Hit event, so listeners see the hit first.
  if (e.hp <= 0) killEnemy(e, attacker, true);
}

void World::killEnemy(Enemy& e, u16 killer, bool byPlayer) {
  // The dead flag makes a repeat call do nothing.
  if (e.dead) return;
  e.dead = 1;
  e.hp = 0;
  emit(EventKind::EnemyKilled, e.pos, e.radius, static_cast<u16>(e.kind), e.variant);

  // Only a room's own non-minion, non-boss enemies count, matching what spawnWave added to alive.
  const bool counted = e.room >= 0 && !e.minion && e.kind != EnemyKind::Boss;
  if (counted && e.room < static_cast<int>(roomStates.size()) && e.room < static_cast<int>(map.rooms.size())) {
    RoomState& state = roomStates[e.room];
    state.alive -= 1;
    const RoomType type = map.rooms[e.room].type;
    // The clear reward needs no waves left and no own enemy remaining. Side rooms always drop with
    // argument 1; Path rooms drop on 35 of 100 values with argument 0.
    if (state.wavesLeft <= 0 && (type == RoomType::Path || type == RoomType::Side) && roomCleared(*this, e.room)) {
      if (type == RoomType::Side)
        dropSkillOrb(e.pos, 1);
      else if (rng.below(100) <= 34)
        dropSkillOrb(e.pos, 0);
    }
  }

  if (byPlayer) {
    if (Player* p = player(killer)) {
      // Score is the kind's score times level times 0.3.
      addScore(*p, static_cast<f32>(enemyInfo(e.kind).score) * static_cast<f32>(level) * 0.3f);
      p->kills += 1;
    }
    if (!e.minion) {
      dropLoot(e);
      lootFromEnemy(e);
    }
  }
  // A boss's defeat runs whatever killed it.
  if (e.kind == EnemyKind::Boss) bossDefeated(e, killer);
}

}  // namespace zor
