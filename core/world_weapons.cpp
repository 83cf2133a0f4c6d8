// A player's shot: the weapon in hand turned into bullets, the fire-rate
// carry, class weapons kept in line with the class, and damage and poison
// reaching a player.
#include <algorithm>
#include <cmath>

#include "core/world.h"

namespace zor {
namespace {

// Distance ahead of the player, along the aim, at which shots start; firePlayer moves the muzzle
// back onto the player when map.raycast between the two returns true, so a shot fired against a
// wall does not start on its far side.
constexpr f32 kMuzzle = 21.0f;
// Angle in radians, about 9 degrees, added to and taken from the aim for the two extra shots that
// Multishot gives a single-pellet weapon.
constexpr f32 kMultishotFan = 0.16f;
// Squared so that it compares directly with distSq and no square root is taken; it equals
// kBastionRadius squared (240 × 240), so the cue's drawn radius matches who gets guarded.
constexpr f32 kBastionReach2 = 57600.0f;  // 240 units
constexpr f32 kBastionRadius = 240.0f;
// Written into bastionGuard of every player in reach; while bastionGuard is above zero,
// damagePlayer and poisonPlayer halve what they deal.
constexpr f32 kBastionGuard = 2.5f;

// Only Rockets, Remedy and Bastion are tied to a class; any class may carry every other weapon.
bool classWeapon(int w) {
  const auto id = static_cast<WeaponId>(w);
  return id == WeaponId::Rockets || id == WeaponId::Remedy || id == WeaponId::Bastion;
}

// Tank gets Bastion, Healer gets Remedy, and every other class, Dps included, gets Rockets.
WeaponId ownWeapon(PlayerClass cls) {
  switch (cls) {
    case PlayerClass::Tank: return WeaponId::Bastion;
    case PlayerClass::Healer: return WeaponId::Remedy;
    default: return WeaponId::Rockets;
  }
}

// A Healer, for example, may hold Remedy or any weapon outside the class set, but not Rockets or
// Bastion.
bool classMayUse(PlayerClass cls, int w) { return !classWeapon(w) || static_cast<int>(ownWeapon(cls)) == w; }

// Frenzy is the Dps ability while abilityTime runs; it multiplies the fire rate by 1.35 and damage
// by 1.25.
bool frenzy(const Player& p) { return p.playerClass == PlayerClass::Dps && p.abilityTime > 0; }

f32 skillFactor(const Player& p, SkillId s) { return 1 + skillBonus(s, skillPower(p.skill(s))); }

// The factors multiply together. With two FireRate upgrades, Haste, a skillFactor of 1 and no
// frenzy: 1.2 × 1.3 = 1.56, so each interval is divided by 1.56.
f32 rateFactor(const Player& p) {
  return (1 + 0.1f * p.upgrades[idx(UpgradeId::FireRate)]) * (p.buff(BuffId::Haste) ? 1.3f : 1.0f) *
         skillFactor(p, SkillId::RapidFire) * (frenzy(p) ? 1.35f : 1.0f);
}

// HealDose bullets scale only with gear power, so Fury, Weakened, the class factor, upgrades and
// skills never change a heal.
f32 damageFactor(const Player& p, WeaponId w) {
  if (weaponInfo(w).bullet == BulletKind::HealDose) return 1 + p.gear.power;
  return damageMultiplier(p);
}

}  // namespace

// Two Damage upgrades, Fury, a class factor of 1, power 0.1 and Weakened give 1.3 × 1.75 × 1.1 ×
// 0.6 ≈ 1.50.
f32 damageMultiplier(const Player& p) {
  return (1 + 0.15f * p.upgrades[idx(UpgradeId::Damage)]) * (p.buff(BuffId::Fury) ? 1.75f : 1.0f) *
         classInfo(p.playerClass).damageFactor * (1 + p.gear.power) *
         (p.debuff(Debuff::Weakened) ? 0.6f : 1.0f) * skillFactor(p, SkillId::Might) * (frenzy(p) ? 1.25f : 1.0f);
}

// Each class weapon the class may not use is traded for its own weapon, keeping the same share of
// capacity: 30 of a cap of 60 becomes half of the own cap, so 10 rounds if that cap is 20, added
// to what it already holds and clamped to the cap.
void World::conformWeapons(Player& p) {
  const WeaponId own = ownWeapon(p.playerClass);
  const int t = idx(own);
  const i32 capT = weaponInfo(own).ammoCap;
  for (int w = 1; w < kWeapons; ++w) {
    if (!((p.weaponMask >> w) & 1u) || classMayUse(p.playerClass, w)) continue;
    const i32 capW = weaponInfo(static_cast<WeaponId>(w)).ammoCap;
    // std::max keeps a weapon with a zero cap from dividing by zero.
    const f32 share = static_cast<f32>(p.ammo[w]) / static_cast<f32>(std::max(capW, 1));
    // A trade always yields at least one round, even from an empty weapon.
    const i32 converted = std::max(static_cast<i32>(std::round(share * static_cast<f32>(capT))), 1);
    // Stale ammo in the own slot counts only if that weapon is already owned.
    const i32 had = p.owns(own) ? p.ammo[t] : 0;
    p.ammo[t] = static_cast<u16>(std::min(had + converted, capT));
    // Clears bit w and sets the own weapon's bit in the 8-bit mask.
    p.weaponMask = static_cast<u8>((p.weaponMask & ~(1u << w)) | (1u << t));
    p.ammo[w] = 0;
    if (idx(p.weapon) == w) p.weapon = own;
  }
  const int held = idx(p.weapon);
  // Indices above 7 cannot be in the 8-bit mask, so they fall back to the Rifle, as do weapons not
  // owned or not allowed.
  if (held > 7 || !p.owns(p.weapon) || !classMayUse(p.playerClass, held)) p.weapon = WeaponId::Rifle;
}

void World::firePlayer(Player& p) {
  const WeaponInfo& first = weaponInfo(p.weapon);
  // A weapon with ammoPerPickup below 1, or a player with infiniteAmmo, spends nothing.
  if (first.ammoPerPickup >= 1 && !p.infiniteAmmo) {
    u16& ammo = p.ammo[idx(p.weapon)];
    if (ammo > 0)
      ammo -= 1;
    else
      p.weapon = WeaponId::Rifle;  // an empty magazine fires a Rifle round instead
  }
  const WeaponId weapon = p.weapon;
  // Read again after the ammo check, because an empty weapon has already been swapped to the
  // Rifle.
  const WeaponInfo& info = weaponInfo(weapon);
  const f32 rate = rateFactor(p);

  const Vec2 pos = p.move.pos;
  Vec2 muzzle = pos + Vec2{std::cos(p.aim), std::sin(p.aim)} * kMuzzle;
  if (map.raycast(pos, muzzle, nullptr, false)) muzzle = pos;

  // Bastion fires no bullet: it guards every living player in reach, the shooter included, and
  // sets the cooldown outright without carrying any overshoot.
  if (weapon == WeaponId::Bastion) {
    for (Player& q : players)
      if (q.alive && distSq(q.move.pos, pos) <= kBastionReach2) q.bastionGuard = kBastionGuard;
    emit(EventKind::SkillCue, pos, kBastionRadius, static_cast<u16>(SkillCue::Bastion), p.id);
    p.fireCooldown = info.interval / rate;
    emit(EventKind::Shot, muzzle, p.aim, static_cast<u16>(weapon), p.id);
    return;
  }

  const f32 damage = info.damage * damageFactor(p, weapon);
  // Crit gear narrows the spread down to a floor of 0.4: crit 0.25 gives 0.75, and crit 0.8 gives
  // 0.4.
  const f32 spreadScale = std::max(1 - p.gear.crit, 0.4f);
  const f32 critChance = std::min(p.gear.crit, 0.6f);
  const bool multiPellet = info.pellets >= 2;

  // Each shot draws from rng in a fixed order: the spread, then a speed jitter only for
  // multi-pellet weapons, then a crit roll only for non-heal bullets when the chance is above
  // zero.
  auto fire = [&](f32 angle) {
    const f32 r1 = rng.unit();
    f32 g = 1;
    // With rng.unit running from 0 to 1, pellet speed varies from 0.85 to 1.10 of the weapon
    // speed.
    if (multiPellet) g = 0.85f + 0.25f * rng.unit();
    bool crit = false;
    if (info.bullet != BulletKind::HealDose && critChance > 0) crit = critChance > rng.unit();
    // Adds an offset spread evenly across ±spread, scaled by spreadScale.
    const f32 dir = angle + (2 * info.spread * r1 - info.spread) * spreadScale;
    spawnBullet(info.bullet, muzzle, Vec2{std::cos(dir), std::sin(dir)} * info.speed * g, crit ? 2 * damage : damage,
                info.life, true, p.id);
    // spawnBullet appends, so back() is the bullet just made.
    bullets.back().crit = crit ? 1 : 0;
  };

  for (int i = 0; i < info.pellets; ++i) fire(p.aim);
  // Multi-pellet weapons add three pellets along the aim, which their spread fans out; other
  // weapons add two shots at ±kMultishotFan.
  if (p.buff(BuffId::Multishot)) {
    if (multiPellet) {
      for (int i = 0; i < 3; ++i) fire(p.aim);
    } else {
      fire(p.aim - kMultishotFan);
      fire(p.aim + kMultishotFan);
    }
  }

  // Carrying the overshoot keeps a held trigger at the exact rate across ticks.
  const f32 interval = info.interval / rate;
  // A cooldown below -kDt means the trigger rested for over a tick, so the cooldown restarts at a
  // full interval; otherwise the interval is added to the remainder, so an interval of 0.25 on
  // -0.01 gives 0.24.
  p.fireCooldown = p.fireCooldown < -kDt ? interval : p.fireCooldown + interval;
  emit(EventKind::Shot, muzzle, p.aim, static_cast<u16>(weapon), p.id);
}

// crit keeps Bullet's default here; firePlayer sets it on the appended bullet.
void World::spawnBullet(BulletKind kind, Vec2 pos, Vec2 vel, f32 damage, f32 life, bool fromPlayer, u16 owner) {
  Bullet b;
  b.id = takeId(nextBulletId);
  b.kind = kind;
  b.fromPlayer = fromPlayer ? 1 : 0;
  b.pos = pos;
  b.vel = vel;
  b.life = life;
  b.damage = damage;
  b.owner = owner;
  b.bounces = bulletInfo(kind).bounces;
  bullets.push_back(b);
}

void World::damagePlayer(Player& p, f32 amount) {
  // !(amount > 0) also turns away zero, negative and NaN amounts.
  if (!p.alive || p.immortal || p.spawnGuard > 0 || p.move.dashTime > 0 || !(amount > 0) || levelDone) return;
  f32 x = amount;
  if (p.bastionGuard > 0) x *= 0.5f;
  if (p.buff(BuffId::Armor)) x *= 0.5f;
  // Armour scales damage by 100 / (armour + 100). For example, 40 damage with Bastion guard and
  // armour 50 becomes 20, then 13.3, and 20 if the player is Exposed.
  x = x * 100 / (p.gear.armour + 100);
  if (p.debuff(Debuff::Exposed)) x *= 1.5f;
  hurtThroughShield(p, x);
}

void World::hurtThroughShield(Player& p, f32 x) {
  // The shield soaks first; the hurt event reports the whole amount and tags it Shield only when
  // none of it reached health.
  const f32 absorbed = std::min(x, p.shield);
  p.shield -= absorbed;
  p.hp -= x - absorbed;
  const HurtKind kind = x - absorbed <= 0 ? HurtKind::Shield : HurtKind::Health;
  emit(EventKind::PlayerHurt, p.move.pos, x, static_cast<u16>(kind), p.id);
  if (p.hp <= 0) killPlayer(p);
}

void World::poisonPlayer(Player& p, f32 amount) {
  // A dash gives no cover from poison.
  if (!p.alive || p.immortal || p.spawnGuard > 0 || !(amount > 0) || levelDone) return;
  // Poison skips the Armor buff, gear armour, Exposed and the shield; only the Bastion guard
  // halves it.
  hurtThroughHealth(p, p.bastionGuard > 0 ? amount * 0.5f : amount);
}

void World::hurtThroughHealth(Player& p, f32 x) {
  p.hp -= x;
  emit(EventKind::PlayerHurt, p.move.pos, x, static_cast<u16>(HurtKind::Poison), p.id);
  if (p.hp <= 0) killPlayer(p);
}

}  // namespace zor
