/*
 * Holds the fixed rows for props, weapons, bullets, enemies and classes, plus the boss, buff and
 * upgrade names, each in its enumeration's order. Every lookup goes through row, which reduces the
 * value to a byte modulo the table's length, so no lookup can index past its table.
 */
#include "core/tables.h"

namespace zor {
namespace {

// Name, hit points and the explodes flag, in PropKind order.
constexpr PropInfo kPropTable[kPropKinds] = {
    {"Crate", 30, false},   {"Barrel", 14, true},  {"Desk", 55, false},
    {"Locker", 70, false},  {"Console", 45, false}, {"Plant", 10, false},
    {"Fire canister", 12, false}, {"Gas canister", 12, false},
};

// After the name, ammo name and bullet kind come interval, damage, speed, spread, life, pellets,
// ammo per pickup and ammo cap. Rifle's ammo per pickup of 0 marks it as using no ammunition, and
// Shotgun fires 7 pellets of 7 damage.
constexpr WeaponInfo kWeaponTable[kWeapons] = {
    {"Rifle", "rounds", BulletKind::RifleRound, 0.14f, 12, 980, 0.03f, 0.9f, 1, 0, 0},
    {"Shotgun", "shells", BulletKind::Pellet, 0.62f, 7, 840, 0.3f, 0.42f, 7, 24, 72},
    {"SMG", "rounds", BulletKind::SmgRound, 0.058f, 7, 900, 0.11f, 0.7f, 1, 160, 480},
    {"Railgun", "slugs", BulletKind::Slug, 0.85f, 75, 2400, 0, 0.6f, 1, 12, 36},
    {"Rockets", "rockets", BulletKind::Rocket, 0.8f, 55, 540, 0.02f, 1.6f, 1, 8, 24},
    {"Plasma", "cells", BulletKind::PlasmaCell, 0.19f, 17, 620, 0.05f, 2.2f, 1, 60, 180},
    {"Remedy", "doses", BulletKind::HealDose, 0.16f, 4, 760, 0.04f, 0.75f, 1, 60, 180},
    {"Bastion", "charges", BulletKind::RifleRound, 2.0f, 0, 0, 0, 0, 0, 5, 15},
};

// Radius, pierce, bounces and splash per BulletKind. Slug sets the pierce bit, Rocket has a 96
// blast radius, and PlasmaCell rebounds 3 times.
constexpr BulletInfo kBulletTable[kBulletKinds] = {
    {4, 0, 0, 0}, {3, 0, 0, 0}, {3, 0, 0, 0}, {5, 1, 0, 0},  {6, 0, 0, 96}, {7, 0, 3, 0},
    {5, 0, 0, 0}, {5, 0, 0, 0}, {8, 0, 0, 0}, {5, 0, 0, 0},  {4, 0, 0, 0},
};

// Radius, hp, shield, speed, contact damage, shot damage, attack interval, range and score. Of
// these rows, only Elite and Boss carry a shield.
constexpr EnemyInfo kEnemyTable[kEnemyKinds] = {
    {"Scout", 11, 22, 0, 165, 8, 0, 0.7f, 0, 10},
    {"Gunner", 13, 30, 0, 120, 0, 8, 1.45f, 300, 15},
    {"Bomber", 12, 18, 0, 215, 0, 26, 0.5f, 46, 15},
    {"Lancer", 14, 40, 0, 105, 0, 20, 2.5f, 480, 25},
    {"Healer", 14, 48, 0, 125, 0, 0, 0, 280, 30},
    {"Tank", 25, 230, 0, 72, 0, 0, 0, 230, 40},
    {"Elite", 19, 190, 80, 150, 18, 11, 1.7f, 320, 100},
    {"Boss", 46, 1700, 420, 115, 28, 12, 1.0f, 320, 1000},
};

// Base hp and shield, damage, speed and threat factors, then the ability cooldown and time, and
// the class skill's name and cooldown.
constexpr ClassInfo kClassTable[kClasses] = {
    {"DPS", "OVERDRIVE", 100, 50, 1.0f, 1.0f, 1.0f, 20, 5, "FRAG GRENADE", 8},
    {"TANK", "BULWARK", 160, 100, 0.6f, 1.0f, 3.5f, 12, 3.5f, "FORTIFY", 18},
    {"HEALER", "MENDING BEAM", 90, 40, 0.45f, 1.04f, 0.8f, 9, 3, "RENEWAL", 15},
};

// No count constant exists for this table, so row takes its length of 4 from the array and boss 5
// gives index 1.
constexpr const char* kBossNames[] = {"THE WARDEN", "HIVE MOTHER", "SIEGE CORE", "THE PHANTOM"};
constexpr const char* kBuffNames[kBuffs] = {"FURY", "HASTE", "ARMOR", "MULTISHOT", "REGEN", "REACH"};
constexpr const char* kUpgradeNames[kUpgrades] = {"DAMAGE UP", "FIRE RATE UP", "SPEED UP",
                                                  "MAX HEALTH UP", "MAX SHIELD UP"};

// N is deduced from the array itself, so the modulo always matches the table's real length. The
// cast to u8 keeps only the value's low byte before the modulo.
template <class T, int N, class E>
constexpr const T& row(const T (&table)[N], E e) {
  return table[static_cast<u8>(e) % N];
}

}  // namespace

const PropInfo& propInfo(PropKind kind) { return row(kPropTable, kind); }
const WeaponInfo& weaponInfo(WeaponId weapon) { return row(kWeaponTable, weapon); }
const BulletInfo& bulletInfo(BulletKind kind) { return row(kBulletTable, kind); }
const EnemyInfo& enemyInfo(EnemyKind kind) { return row(kEnemyTable, kind); }
const ClassInfo& classInfo(PlayerClass cls) { return row(kClassTable, cls); }

const char* bossName(u8 boss) { return row(kBossNames, boss); }
const char* buffName(BuffId buff) { return row(kBuffNames, buff); }
const char* upgradeName(UpgradeId upgrade) { return row(kUpgradeNames, upgrade); }

}  // namespace zor
