/*
 * Checks the static data tables. Lookups with out-of-range ids must wrap onto a valid row, and
 * certain rows must hold the values that other rules depend on.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/tables.h"

namespace zor {
namespace {

TEST(Tables, LookupsWrapModuloTableSize) {
  EXPECT_STREQ(classInfo(static_cast<PlayerClass>(3)).name, "DPS");
  EXPECT_STREQ(classInfo(static_cast<PlayerClass>(5)).name, "HEALER");
  EXPECT_EQ(&bulletInfo(static_cast<BulletKind>(11)), &bulletInfo(BulletKind::RifleRound));
  EXPECT_STREQ(buffName(static_cast<BuffId>(6)), "FURY");
  EXPECT_STREQ(bossName(7), "THE PHANTOM");
  // 255 and 255 % 5 = 0 must name the same upgrade, so the upgrade table wraps at five rows.
  EXPECT_STREQ(upgradeName(static_cast<UpgradeId>(255)), upgradeName(static_cast<UpgradeId>(255 % 5)));
  EXPECT_STREQ(propInfo(static_cast<PropKind>(15)).name, "Gas canister");
  EXPECT_STREQ(enemyInfo(static_cast<EnemyKind>(15)).name, "Boss");
  EXPECT_STREQ(weaponInfo(static_cast<WeaponId>(10)).name, "SMG");
}

TEST(Tables, RowsThatOtherRulesLeanOn) {
  // Rows read by other rules: the rifle gets no ammo from pickups, and Bastion fires no pellets.
  EXPECT_EQ(weaponInfo(WeaponId::Rifle).ammoPerPickup, 0);
  EXPECT_EQ(weaponInfo(WeaponId::Bastion).pellets, 0);
  EXPECT_EQ(weaponInfo(WeaponId::Remedy).bullet, BulletKind::HealDose);
  EXPECT_EQ(bulletInfo(BulletKind::Slug).pierce, 1);
  EXPECT_EQ(bulletInfo(BulletKind::PlasmaCell).bounces, 3);
  EXPECT_EQ(bulletInfo(BulletKind::Rocket).splash, 96.0f);
  EXPECT_TRUE(propInfo(PropKind::Barrel).explodes);
  EXPECT_FLOAT_EQ(classInfo(PlayerClass::Tank).threat, 3.5f);
  EXPECT_EQ(std::string(classInfo(PlayerClass::Healer).abilityName), "MENDING BEAM");
  EXPECT_EQ(enemyInfo(EnemyKind::Elite).shield, 80.0f);
}

}  // namespace
}  // namespace zor
