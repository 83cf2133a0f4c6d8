// The numbers of the 70 sound effects; the mixer keeps one slot per effect
// and the synthesiser renders each from a fixed score.
#pragma once

inline constexpr int kSfxCount = 70;

enum class Sfx : int {
  Rifle, Shotgun, Smg, Rail, Rocket, Plasma, EnemyShot, EnemyBolt, BossShot, Hit,
  ShieldHit, WallHit, Explosion, EnemyDeath, BossDeath, Pickup, Heal, Powerup, WeaponGet, Hurt,
  ShieldHurt, Death, Dash, Checkpoint, Teleport, BossRoar, Victory, LevelStart, UiClick, UiHover,
  PropBreak, Bounce, Charge, Respawn, Ability, Drain, Fire, Gas, Mine, Lead,
  Coin, Loot, EpicLoot, Closet, Equip, Buy, Curse, Denied, Grenade, Blink,
  Stun, Eat, ShieldUp, SkillOffer, SkillPick, Fortify, Renewal, Overdrive, Siren, JetPass,
  AirStrike, MeteorFall, MeteorImpact, PortalOpen, Warp, FlareAlarm, Breach, WheelSpin, WheelStop, Splash,
};
static_assert(static_cast<int>(Sfx::Splash) == kSfxCount - 1);

// The effect's name in file names ("rifle", "enemy_shot", ...).
const char* sfxName(Sfx sfx);
