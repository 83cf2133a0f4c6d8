// Class abilities: the DPS frenzy, and the support classes' pool of energy
// spent on a passive aura and a channelled ability (the TANK's shield field,
// the HEALER's beam on one teammate), with the locks that stop two casters
// of one class from stacking on the same player.
#include <algorithm>
#include <cmath>

#include "core/world.h"

namespace zor {
namespace {

constexpr f32 kAuraReach2 = 36100.0f;       // 190 units
constexpr f32 kReachAuraReach2 = 92416.0f;  // 304 units with the Reach buff
constexpr f32 kBeamHold2 = 331776.0f;       // 576 units
constexpr f32 kBeamPick2 = 230400.0f;       // 480 units
constexpr f32 kBeamCone = 0.55f;
constexpr f32 kNoScore = 1e9f;
constexpr f32 kLockTime = 1.5f;
constexpr f32 kStartEnergy = 15.0f;
constexpr f32 kRecoverEnergy = 25.0f;

struct SupportTune {
  f32 regen;       // energy per second
  f32 regenDelay;  // seconds after spending
  f32 cost;        // energy per point given
  f32 passive;     // points per second
  f32 channel;
  f32 score;       // per point given to others
};

constexpr SupportTune kTankTune{12, 1.5f, 0.25f, 4, 40, 1.9f};
constexpr SupportTune kHealerTune{15, 1.0f, 0.4f, 3, 32, 5.5f};

bool heldByOtherChannel(const Player& q, u16 caster) {
  return q.healLock > 0 && q.healSource != caster && q.healChannel > 0;
}

// Angle between two directions, in [0, pi].
f32 angleGap(f32 direction, f32 aim) {
  f32 m = std::fmod(direction - aim + kPi, 2 * kPi);
  if (m < 0) m += 2 * kPi;
  return std::fabs(m - kPi);
}

void frenzyTick(World& w, Player& p, bool pressed) {
  const ClassInfo& cls = classInfo(p.playerClass);
  if (p.abilityTime > 0) {
    p.abilityTime -= kDt;
    if (p.abilityTime <= 0) {
      p.abilityCooldown = cls.abilityCooldown;
      p.abilityTime = 0;
    }
    return;
  }
  const f32 c = p.abilityCooldown - kDt;
  p.abilityCooldown = std::max(c, 0.0f);
  if (pressed && c <= 0) {
    p.abilityTime = cls.abilityTime;
    w.emit(EventKind::AbilityUsed, p.move.pos, 0, 0, p.id);
  }
}

// The Healer's beam: the asked teammate when it qualifies, else the living
// teammate nearest the aim (the wounded preferred), else the caster itself.
u16 chooseBeamTarget(const World& w, const Player& p) {
  const u16 asked = p.lastInput.target;
  if (asked != 0) {
    const Player* q = w.player(asked);
    if (q && q->id != p.id && q->alive && !heldByOtherChannel(*q, p.id) && beamReaches(w.map, p.move.pos, q->move.pos))
      return q->id;
    return p.id;
  }
  u16 best = p.id;
  f32 bestScore = kNoScore;
  for (const Player& q : w.players) {
    if (&q == &p || !q.alive || heldByOtherChannel(q, p.id)) continue;
    const Vec2 d = q.move.pos - p.move.pos;
    f32 score = kNoScore;
    if (lengthSq(d) <= kBeamPick2) {
      const f32 gap = angleGap(std::atan2(d.y, d.x), p.aim);
      if (gap < kBeamCone) score = gap - 0.3f * (1 - q.hp / q.maxHp());
    }
    if (score < bestScore) {
      bestScore = score;
      best = q.id;
    }
  }
  return best;
}

}  // namespace

bool beamReaches(const Map& map, Vec2 from, Vec2 to) {
  if (distSq(from, to) > kBeamPick2) return false;
  return !map.raycast(from, to, nullptr, false);
}

void World::updateAbility(Player& p, bool pressed) {
  if (p.playerClass == PlayerClass::Dps) {
    frenzyTick(*this, p, pressed);
    return;
  }
  const bool tank = p.playerClass == PlayerClass::Tank;
  const SupportTune& tune = tank ? kTankTune : kHealerTune;
  const ClassInfo& cls = classInfo(p.playerClass);

  p.energyIdle += kDt;
  if (p.drainLock <= 0 && p.energyIdle > tune.regenDelay)
    p.energy = std::min(p.energy + tune.regen * (1 + p.gear.energyRegen) * kDt, 100.0f);
  if (p.energy <= 0) p.exhausted = 1;
  if (p.energy >= kRecoverEnergy) p.exhausted = 0;

  const f32 reach2 = p.buff(BuffId::Reach) ? kReachAuraReach2 : kAuraReach2;

  // The caster gives shield (Tank) or health (Healer) to q.
  auto give = [&p, tank, &tune, this](Player& q, f32 rate, bool channel) {
    if (p.drainLock > 0) return;
    const bool selfAura = !channel && &q == &p;
    if (!selfAura && (!(p.energy > 0) || p.exhausted)) return;
    const f32 missing = tank ? q.maxShield() - q.shield : q.maxHp() - q.hp;
    if (missing <= 0) return;
    u16& source = tank ? q.shieldSource : q.healSource;
    f32& lock = tank ? q.shieldLock : q.healLock;
    f32& held = tank ? q.shieldChannel : q.healChannel;
    // A channel takes over a lock that only another caster's aura holds.
    if (lock > 0 && source != p.id && (!channel || held > 0)) return;
    source = p.id;
    lock = kLockTime;
    if (channel) held = kLockTime;
    f32 amount = std::min(missing, rate * (1 + p.gear.power) * kDt);
    if (!selfAura) {
      amount = std::min(amount, p.energy / tune.cost);
      p.energy = std::max(p.energy - amount * tune.cost, 0.0f);
      // A Healer's passive aura does not hold back its own regeneration.
      if (channel || tank) p.energyIdle = 0;
    }
    (tank ? q.shield : q.hp) += amount;
    if (&q != &p) addScore(p, amount * tune.score);
  };

  for (Player& q : players)
    if (q.alive && distSq(q.move.pos, p.move.pos) <= reach2) give(q, tune.passive, false);

  if (p.abilityTime <= 0) {
    const f32 c = p.abilityCooldown - kDt;
    p.abilityCooldown = std::max(c, 0.0f);
    if (!pressed || c > 0 || p.drainLock > 0 || p.exhausted || p.energy < kStartEnergy) return;
    p.abilityTime = cls.abilityTime;
    p.beamTarget = tank ? p.id : chooseBeamTarget(*this, p);
    emit(EventKind::AbilityUsed, p.move.pos, 0, static_cast<u16>(p.playerClass), p.id);
  }

  bool hasTarget = false;
  if (tank) {
    for (Player& q : players)
      if (q.alive && distSq(q.move.pos, p.move.pos) <= reach2) give(q, tune.channel, true);
    hasTarget = true;
  } else if (Player* q = player(p.beamTarget); q && q->alive && distSq(q->move.pos, p.move.pos) <= kBeamHold2) {
    give(*q, tune.channel, true);
    hasTarget = true;
  }
  p.abilityTime -= kDt;
  if (p.abilityTime <= 0 || !hasTarget || p.energy <= 0 || p.drainLock > 0) {
    p.abilityCooldown = cls.abilityCooldown;
    p.abilityTime = 0;
  }
}

}  // namespace zor
