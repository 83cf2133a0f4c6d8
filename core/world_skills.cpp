// The world's side of skills: the quick bar and its timers, the class skills,
// the active skills that strike enemies, skill orbs and the offers they open.
#include <algorithm>
#include <cmath>

#include "core/world.h"

namespace zor {
namespace {

// Runs the world's side of skills. updateQuickBar ticks cooldowns and heal-over-time effects each
// player tick. useSlot maps five quick-bar slots (class skill, two active skills, field ration,
// shield cell) to actions and cues Denied on refusal, while classSkill and activeSkill apply
// effects to enemies or nearby players. Skill orbs feed offerSkills, which fills the player's
// three-option offer or queues the orb while an offer is open. learnSkill applies a chosen option,
// and nextOffer clears the offer and opens the next queued orb.
constexpr f32 kEatTime = 2.5f;
constexpr f32 kChargeTime = 1.0f;
constexpr f32 kCellArmor = 6.0f;
constexpr f32 kFortifyArmor = 4.0f;
constexpr f32 kGrenadeFuse = 0.8f;
constexpr f32 kGrenadeRadius = 125.0f;
constexpr f32 kGrenadeDamage = 75.0f;
constexpr f32 kGrenadeThrow = 258.0f;
constexpr f32 kGrenadeShort = 14.0f;  // lands this far before a wall
constexpr f32 kStunReachPad = 40.0f;
constexpr f32 kBossStun = 0.35f;
constexpr f32 kArcReach = 420.0f;
constexpr f32 kArcCone = 1.1f;
constexpr f32 kArcJump = 270.0f;
constexpr f32 kArcJump2 = 72900.0f;  // 270 units
constexpr std::size_t kOrbQueue = 8;
constexpr int kOptions = 3;

void countDown(f32& timer) { timer = std::max(timer - kDt, 0.0f); }

void cue(World& w, const Player& p, SkillCue c, f32 value = 0) {
  w.emit(EventKind::SkillCue, p.move.pos, value, static_cast<u16>(c), p.id);
}

// Angle between a direction and the aim, in [0, pi].
f32 angleGap(f32 direction, f32 aim) {
  // The difference is shifted by pi and wrapped to [0, 2pi): direction 3.0 with aim -3.0 gives
  // 2.858, and |2.858 - pi| = 0.283.
  f32 m = std::fmod(direction - aim + kPi, 2 * kPi);
  if (m < 0) m += 2 * kPi;
  return std::fabs(m - kPi);
}

bool affected(const Enemy& e) { return !e.dead && !(e.warpIn > 0); }

// A skill is maxed only at top level with rarity 2 or more, and offerSkills never offers it again.
bool maxed(const Skill& s) { return s.level >= kMaxSkillLevel && s.rarity >= 2; }

// An offer is open while its first option names a real skill; a cleared option fails this check.
bool offerPending(const Player& p) { return p.offer[0].skill < kSkills; }

}  // namespace

void World::updateQuickBar(Player& p) {
  countDown(p.classSkillCooldown);
  countDown(p.activeCooldowns[0]);
  countDown(p.activeCooldowns[1]);
  countDown(p.warpCooldown);
  countDown(p.bagFullCooldown);
  if (p.eatTime > 0) {
    countDown(p.eatTime);
    p.hp = std::min(p.hp + p.eatRate * kDt, p.maxHp());
  }
  if (p.chargeTime > 0) {
    countDown(p.chargeTime);
    const f32 max = p.maxShield();
    // A shield cell restores the full maximum per second, capped, so its one-second charge is a
    // full refill.
    p.shield = std::min(p.shield + max * kDt, max);
  }
  const f32 vitality = skillPower(p.skill(SkillId::Vitality));
  if (vitality > 0) p.hp = std::min(p.hp + vitalityRegen(vitality) * kDt, p.maxHp());
}

void World::useSlot(Player& p, int slot) {
  if (!p.alive || levelDone || slot < 0 || slot > 4) return;
  switch (slot) {
    case 0:
      if (!classSkill(p)) cue(*this, p, SkillCue::Denied);
      return;
    case 1:
    case 2: {
      const u8 id = p.activeSkills[slot - 1];
      f32& cooldown = p.activeCooldowns[slot - 1];
      if (id >= kSkills || cooldown > 0) {
        cue(*this, p, SkillCue::Denied);
        return;
      }
      const SkillId skill = static_cast<SkillId>(id);
      const f32 power = skillPower(p.skills[id]);
      if (!activeSkill(p, skill, power)) {
        cue(*this, p, SkillCue::Denied);
        return;
      }
      cooldown = skillCooldown(skill, power);
      return;
    }
    case 3: {
      const f32 max = p.maxHp();
      // Denied without a ration or at full health. A ration heals half the current maximum over
      // 2.5 seconds, which is 0.2 of max per second.
      if (p.carried(Consumable::FieldRation) == 0 || !(p.hp < max)) {
        cue(*this, p, SkillCue::Denied);
        return;
      }
      useConsumable(p, Consumable::FieldRation);
      p.eatTime = kEatTime;
      p.eatRate = max * 0.5f / kEatTime;
      cue(*this, p, SkillCue::Eat);
      return;
    }
    default: {
      f32& armor = p.buffs[idx(BuffId::Armor)];
      // Denied without a cell, or when shield is full and armour is already running. Otherwise the
      // cell refills shield over one second and gives at least 6 seconds of armour.
      if (p.carried(Consumable::ShieldCell) == 0 || !(p.shield < p.maxShield() || !(armor > 0))) {
        cue(*this, p, SkillCue::Denied);
        return;
      }
      useConsumable(p, Consumable::ShieldCell);
      p.chargeTime = kChargeTime;
      armor = std::max(armor, kCellArmor);
      cue(*this, p, SkillCue::ShieldCharge);
      return;
    }
  }
}

bool World::classSkill(Player& p) {
  if (p.classSkillCooldown > 0) return false;
  const ClassInfo& info = classInfo(p.playerClass);
  const Vec2 pos = p.move.pos;

  if (p.playerClass == PlayerClass::Dps) {
    const u8 aimed = p.lastInput.aimDistance;
    // The throw distance is 4 × aimDistance, or 258 when it is 0, clamped to 90 to 430. So 50
    // gives 200, 10 gives 90 and 200 gives 430.
    const f32 reach = std::clamp(aimed == 0 ? kGrenadeThrow : 4.0f * aimed, 90.0f, 430.0f);
    const Vec2 dir{std::cos(p.aim), std::sin(p.aim)};
    Vec2 at = pos + dir * reach;
    RayHit hit;
    // A throw blocked by a wall lands 14 units back along the throw from the hit point.
    if (map.raycast(pos, at, &hit, false)) at = hit.point - dir * kGrenadeShort;
    Hazard h;
    h.id = takeId(nextHazardId);
    h.kind = HazardKind::Grenade;
    h.pos = at;
    h.radius = kGrenadeRadius;
    h.fuse = h.fuseTotal = kGrenadeFuse;
    h.damage = kGrenadeDamage * damageMultiplier(p);
    h.owner = p.id;
    hazards.push_back(h);
    emit(EventKind::SkillCue, at, kGrenadeFuse, static_cast<u16>(SkillCue::Grenade), p.id);
    p.classSkillCooldown = info.skillCooldown;
    return true;
  }
  if (p.playerClass != PlayerClass::Tank && p.playerClass != PlayerClass::Healer) return false;

  const bool tank = p.playerClass == PlayerClass::Tank;
  const f32 cost = tank ? 25.0f : 30.0f;
  // Tank and Healer skills cost 25 and 30 energy and fail during a drain lock or exhaustion.
  if (p.drainLock > 0 || p.exhausted || p.energy < cost) return false;
  // The Healer reaches 270 units, the Tank 266, or 425.6 with Reach.
  const f32 radius = !tank ? 270.0f : p.buff(BuffId::Reach) ? 425.6f : 266.0f;
  const f32 power = 1 + p.gear.power;
  for (Player& q : players) {
    if (!q.alive || distSq(q.move.pos, pos) > radius * radius) continue;
    if (tank) {
      const f32 max = q.maxShield();
      // Each target gains power × 45% of its max shield, or the Healer's 35% of max health below,
      // capped at what is missing. Allies earn the caster 1.9 points per shield or 5.5 per health;
      // the caster gains no score from itself.
      const f32 g = std::max(std::min(power * 0.45f * max, max - q.shield), 0.0f);
      q.shield += g;
      f32& armor = q.buffs[idx(BuffId::Armor)];
      armor = std::max(armor, kFortifyArmor);
      if (&q != &p) addScore(p, 1.9f * g);
    } else {
      const f32 max = q.maxHp();
      const f32 h = std::max(std::min(power * 0.35f * max, max - q.hp), 0.0f);
      q.hp += h;
      std::fill(std::begin(q.debuffs), std::end(q.debuffs), 0.0f);
      if (&q != &p) addScore(p, 5.5f * h);
    }
  }
  p.energy = std::max(p.energy - cost, 0.0f);
  p.energyIdle = 0;
  cue(*this, p, tank ? SkillCue::Fortify : SkillCue::Renewal, radius);
  p.classSkillCooldown = info.skillCooldown;
  return true;
}

bool World::activeSkill(Player& p, SkillId id, f32 power) {
  const Vec2 pos = p.move.pos;
  // Indices are collected first: damage may set off anything that walks the grid.
  auto collect = [this](Vec2 centre, f32 r) {
    skillTargets.clear();
    forEnemiesNear(centre, r, [this](u32 i) {
      if (i < enemies.size()) skillTargets.push_back(i);
    });
  };

  if (id == SkillId::StunPulse) {
    const f32 r = stunRadius(power), t = stunTime(power);
    const f32 damage = power * 6 * damageMultiplier(p);
    collect(pos, r + kStunReachPad);
    for (const u32 i : skillTargets) {
      if (i >= enemies.size()) continue;
      Enemy& e = enemies[i];
      // Enemies are collected with a 40-unit pad, then each enemy's edge must be within the
      // radius. Stun keeps the longer of old and new, and bosses get 35% of it. Any pending
      // telegraph is cleared.
      if (!affected(e) || length(e.pos - pos) - e.radius > r) continue;
      e.stun = std::max(e.stun, e.kind == EnemyKind::Boss ? t * kBossStun : t);
      e.telegraph = 0;
      damageEnemy(e, damage, p.id);
    }
    cue(*this, p, SkillCue::StunPulse, r);
    return true;
  }
  if (id != SkillId::ArcLightning) return false;

  const f32 damage = arcDamage(power) * damageMultiplier(p);
  collect(pos, kArcReach);
  u32 target = 0;
  f32 best = 0;
  bool found = false;
  for (const u32 i : skillTargets) {
    const Enemy& e = enemies[i];
    if (!affected(e)) continue;
    const Vec2 d = e.pos - pos;
    const f32 gap = angleGap(std::atan2(d.y, d.x), p.aim);
    if (gap > kArcCone || map.raycast(pos, e.pos, nullptr, false)) continue;
    // The first target is the visible enemy within 1.1 rad of aim with the lowest distance plus
    // 300 × gap. At 200 units and 0.2 rad it scores 260 and beats one at 100 units and 0.6 rad
    // (280).
    const f32 score = length(d) + 300 * gap;
    if (!found || score < best) {
      found = true;
      best = score;
      target = i;
    }
  }
  if (!found) return false;

  arcHits.clear();
  Vec2 prev = pos;
  const int jumps = arcJumps(power);
  // The chain hits the first target and then up to arcJumps more. Each jump goes to the nearest
  // enemy not yet hit within 270 units in line of sight, and ends early if none is found.
  for (int jump = 0;; ++jump) {
    const Vec2 at = enemies[target].pos;
    const Vec2 bolt = prev - at;
    // The bolt length rides in the u16 event field, so it is capped at 65535.
    const f32 len = std::min(length(bolt), 65535.0f);
    emit(EventKind::SkillCue, at, std::atan2(bolt.y, bolt.x), static_cast<u16>(SkillCue::ArcLightning),
         static_cast<u16>(len));
    arcHits.push_back(target);
    damageEnemy(enemies[target], damage, p.id);
    if (jump >= jumps) break;

    collect(at, kArcJump);
    bool next = false;
    f32 nearest = 0;
    u32 pick = 0;
    for (const u32 i : skillTargets) {
      const Enemy& e = enemies[i];
      if (!affected(e) || std::find(arcHits.begin(), arcHits.end(), i) != arcHits.end()) continue;
      const f32 d2 = distSq(e.pos, at);
      if (!(d2 < kArcJump2) || (next && !(d2 < nearest)) || map.raycast(at, e.pos, nullptr, false)) continue;
      next = true;
      nearest = d2;
      pick = i;
    }
    if (!next) break;
    prev = at;
    target = pick;
  }
  return true;
}

void World::dropSkillOrb(Vec2 at, u8 rarity) {
  spawnPickup(PickupKind::SkillOrb, rarity, map.moveCircle(at, {0, 0}, 12), false);
}

void World::offerSkills(Player& p, u8 orb) {
  if (offerPending(p)) {
    // While an offer is open, orbs queue up to 8; any orb beyond that is dropped.
    if (p.pendingOrbs.size() < kOrbQueue) p.pendingOrbs.push_back(orb);
    return;
  }

  // Once both quick-bar slots are taken, new active skills have nowhere to go.
  const bool barFull = p.activeSkills[0] != kNoSkill && p.activeSkills[1] != kNoSkill;
  u8 candidates[kSkills];
  u32 count = 0;
  for (u8 s = 0; s < kSkills; ++s) {
    const Skill& skill = p.skills[s];
    if (maxed(skill)) continue;
    const bool active = s == idx(SkillId::StunPulse) || s == idx(SkillId::ArcLightning);
    // An active skill never learned is left out once both bar slots are taken, since it could not
    // be placed.
    if (active && barFull && skill.level == 0) continue;
    candidates[count++] = s;
  }

  // With nothing left to offer, the orb pays every player 20 coins per level.
  if (count == 0) {
    const u32 coins = 20 * static_cast<u32>(level);
    payEveryone(coins);
    emit(EventKind::CoinsGained, p.move.pos, static_cast<f32>(coins), 0, p.id);
    return;
  }

  const u32 d = rng.below(100);
  // An orb of rarity 2 or more gives 3 options. Lower orbs give 1, 2 or 3 with odds of 15%, 35%
  // and 50%, never more than there are candidates.
  u32 n = orb >= 2 ? 3 : d < 15 ? 1 : d < 50 ? 2 : 3;
  n = std::min(n, count);
  static constexpr u32 kOdds[3][2] = {{65, 93}, {45, 85}, {15, 65}};
  // A row is picked by orb rarity, capped at 2. A roll below the first value gives rarity 0 and
  // below the second rarity 1, so orb 0 gives 65%, 28% and 7%. The offer never lowers a skill's
  // current rarity.
  const u32* odds = kOdds[std::min<u8>(orb, 2)];
  const u8 worldLevel = static_cast<u8>(std::clamp(level, 1, 10));

  for (int k = 0; k < kOptions; ++k) p.offer[k] = SkillOption{};
  for (u32 k = 0; k < n; ++k) {
    const u32 left = count - k;
    // Draws without replacement: the picked candidate is removed by shifting the rest of the list
    // down one place.
    const u32 pick = left > 1 ? rng.below(left) : 0;
    const u8 s = candidates[pick];
    std::copy(candidates + pick + 1, candidates + left, candidates + pick);
    const u32 r = rng.below(100);
    const Skill& cur = p.skills[s];
    const u8 rolled = r < odds[0] ? 0 : r < odds[1] ? 1 : 2;
    const u8 rarity = std::max(rolled, cur.rarity);
    // A new skill is offered at the world level, clamped to 1 to 10. A known skill gets at least
    // one level above its own, never over the maximum.
    const u8 lvl = cur.level > 0 ? std::min<u8>(std::max<u8>(worldLevel, cur.level + 1), kMaxSkillLevel) : worldLevel;
    p.offer[k] = {s, rarity, lvl};
  }
  emit(EventKind::SkillOffered, p.move.pos, static_cast<f32>(n), orb, p.id);

  // Automatic players take the first option at once and move on to any queued orb.
  if (p.automatic) {
    learnSkill(p, p.offer[0]);
    nextOffer(p);
  }
}

bool World::learnSkill(Player& p, const SkillOption& option) {
  if (option.skill >= kSkills) return false;
  const SkillId id = static_cast<SkillId>(option.skill);
  Skill& s = p.skills[option.skill];
  const bool first = s.level == 0;
  const f32 oldHp = p.maxHp(), oldShield = p.maxShield();
  // Rarity and level never drop, and level is at least 1.
  s.rarity = std::max(s.rarity, option.rarity);
  s.level = std::min<u8>(std::max({s.level, option.level, u8{1}}), kMaxSkillLevel);

  if (first && (id == SkillId::StunPulse || id == SkillId::ArcLightning)) {
    // A first-time active skill fills the first free quick-bar slot, if any.
    for (u8& slot : p.activeSkills) {
      if (slot == kNoSkill) {
        slot = option.skill;
        break;
      }
    }
  }
  // Health and shield keep their fraction of the new maximum.
  if (id == SkillId::Vitality) {
    const f32 max = p.maxHp();
    // The old maximum is floored at 1, and current health is never lowered by this scaling.
    p.hp = std::min(std::max(p.hp, p.hp * max / std::max(oldHp, 1.0f)), max);
  } else if (id == SkillId::Aegis) {
    const f32 max = p.maxShield();
    p.shield = std::min(std::max(p.shield, p.shield * max / std::max(oldShield, 1.0f)), max);
  }
  return true;
}

void World::nextOffer(Player& p) {
  // The offer is cleared before the next queued orb is opened, so offerSkills sees no offer
  // pending.
  for (SkillOption& o : p.offer) o = SkillOption{};
  if (p.pendingOrbs.empty()) return;
  const u8 orb = p.pendingOrbs.front();
  p.pendingOrbs.erase(p.pendingOrbs.begin());
  offerSkills(p, orb);
}

}  // namespace zor
