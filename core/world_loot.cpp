// What a killed enemy leaves behind: floor pickups, coins, gear and bags.
// Every chance is a draw of the world's generator, in a fixed order.
#include <algorithm>
#include <cmath>

#include "core/world.h"

namespace zor {
namespace {

// Full turn in radians, multiplied by a unit draw to pick a direction.
constexpr f32 kTwoPi = 6.2831855f;
constexpr f32 kDropRadius = 10.0f;
// Squared distance, compared with distSq, that decides which players are near enough to a dying
// elite to roll for gear.
constexpr f32 kEliteGearReach2 = 900.0f * 900.0f;

// Healer and tank share the richer support drop rates and the same loot case below.
bool supportKind(EnemyKind k) { return k == EnemyKind::Healer || k == EnemyKind::Tank; }

}  // namespace

// A point d units from centre in a random direction, slid out of walls.
Vec2 World::lootSpot(Vec2 centre, f32 d) {
  // One draw sets the direction and the distance is fixed. scatterSpot and coinSpot use two draws
  // each, so changing these functions shifts every later roll.
  const f32 a = rng.unit() * kTwoPi;
  return map.moveCircle(centre, Vec2{std::cos(a), std::sin(a)} * d, kDropRadius);
}

// Pickups land 4 to 26 units from the centre.
Vec2 World::scatterSpot(Vec2 centre) {
  const f32 a = rng.unit() * kTwoPi;
  const f32 d = 4.0f + 22.0f * rng.unit();
  return map.moveCircle(centre, Vec2{std::cos(a), std::sin(a)} * d, kDropRadius);
}

// Coins land farther out, 8 to 34 units, which keeps them apart from scattered pickups.
Vec2 World::coinSpot(Vec2 centre) {
  const f32 a = rng.unit() * kTwoPi;
  const f32 d = 8.0f + 26.0f * rng.unit();
  return map.moveCircle(centre, Vec2{std::cos(a), std::sin(a)} * d, kDropRadius);
}

void World::scatterPickup(PickupKind kind, u8 sub, Vec2 centre) {
  const Vec2 at = scatterSpot(centre);
  spawnPickup(kind, sub, at, true);
}

void World::dropLoot(const Enemy& e) {
  if (supportPresent() && e.kind != EnemyKind::Boss) {
    // With support present, support kinds and elites use b = 30 and all others 4. In integer maths
    // the buff chance b×172/256 becomes 20 and 2 out of 100.
    const u32 b = supportKind(e.kind) || e.kind == EnemyKind::Elite ? 30 : 4;
    if (rng.below(100) < b) scatterPickup(PickupKind::Energy, 0, e.pos);
    if (rng.below(100) < b * 172 / 256) scatterPickup(PickupKind::Buff, static_cast<u8>(BuffId::Reach), e.pos);
  }

  switch (e.kind) {
    case EnemyKind::Healer:
    case EnemyKind::Tank: {
      // The food roll happens only when the meal roll fails, so food overall is 0.55 × 0.4 = 22%.
      if (rng.below(100) < 45) {
        scatterPickup(PickupKind::Meal, 0, e.pos);
      } else if (rng.below(100) < 40) {
        scatterPickup(PickupKind::Food, 0, e.pos);
      }
      if (rng.below(100) < 25) scatterPickup(PickupKind::Ammo, 0, e.pos);
      break;
    }
    case EnemyKind::Elite: {
      if (rng.below(100) < 20) {
        const Vec2 at = lootSpot(e.pos, 30.0f);
        dropSkillOrb(at, 1);
      }
      // An elite always scatters one pickup: an upgrade 25% of the time, otherwise a buff, with
      // sub drawn from 0 to 4 either way.
      const bool upgrade = rng.below(100) < 25;
      const u8 sub = static_cast<u8>(rng.below(5));
      scatterPickup(upgrade ? PickupKind::Upgrade : PickupKind::Buff, sub, e.pos);
      if (rng.below(100) < 40) scatterPickup(PickupKind::Food, 0, e.pos);
      break;
    }
    case EnemyKind::Boss:
      break;
    default: {
      // Cumulative bands on one draw: food 7%, ammo 5%, buff 1.5%, nothing otherwise.
      const f32 v = rng.unit();
      if (v < 0.07f) {
        scatterPickup(PickupKind::Food, 0, e.pos);
      } else if (v < 0.12f) {
        scatterPickup(PickupKind::Ammo, 0, e.pos);
      } else if (v < 0.135f) {
        const u8 sub = static_cast<u8>(rng.below(5));
        scatterPickup(PickupKind::Buff, sub, e.pos);
      }
      break;
    }
  }
}

// When giveGear refuses, the same rolled piece lands on the floor 24 units from the player and
// expires.
void World::giveLootGear(Player& p, Rarity rarity, LootSource source, Vec2 from) {
  const GearItem g = rollGear(rng, level, rarity, p.playerClass);
  if (giveGear(p, g, source, from)) return;
  const Vec2 at = lootSpot(p.move.pos, 24.0f);
  dropGear(g, at, true);
}

void World::dropCoins(u8 sub, Vec2 centre) {
  const Vec2 at = coinSpot(centre);
  spawnPickup(PickupKind::Coins, sub, at, true);
}

void World::lootFromEnemy(const Enemy& e) {
  switch (e.kind) {
    case EnemyKind::Healer:
    case EnemyKind::Tank:
      // Healers and tanks drop coins 60% of the time, with sub 3 to 6.
      if (rng.below(100) < 60) dropCoins(static_cast<u8>(3 + rng.below(4)), e.pos);
      break;
    case EnemyKind::Elite: {
      dropCoins(static_cast<u8>(8 + rng.below(7)), e.pos);
      for (std::size_t i = 0; i < players.size(); ++i) {
        // Only living players within reach roll for gear: 18% quality, 32% basic, 50% nothing.
        // Each one draws once, in list order.
        if (!players[i].alive || distSq(players[i].move.pos, e.pos) >= kEliteGearReach2) continue;
        const u32 roll = rng.below(100);
        if (roll < 18)
          giveLootGear(players[i], Rarity::Quality, LootSource::Enemy, e.pos);
        else if (roll < 50)
          giveLootGear(players[i], Rarity::Basic, LootSource::Enemy, e.pos);
      }
      break;
    }
    case EnemyKind::Boss: {
      // Bosses pay every player, alive or not, and a secret boss gives more coin piles and a
      // higher epic chance.
      const int piles = e.secret ? 5 : 3;
      for (int i = 0; i < piles; ++i) dropCoins(static_cast<u8>(16 + rng.below(9)), e.pos);
      const u32 epicChance = e.secret ? 30 : 10;
      for (std::size_t i = 0; i < players.size(); ++i) {
        const Rarity r = rng.below(100) < epicChance ? Rarity::Epic : Rarity::Quality;
        giveLootGear(players[i], r, LootSource::Boss, e.pos);
      }
      break;
    }
    default:
      if (rng.below(100) < 28) dropCoins(static_cast<u8>(1 + rng.below(3)), e.pos);
      break;
  }

  if (e.kind != EnemyKind::Boss && !players.empty()) {
    // This roll is drawn for elites too, even though elites cannot win it, which keeps the draw
    // order the same for every non-boss kind. Other kinds get a 3% (roll 0–2) floor piece of basic
    // gear.
    const u32 roll = rng.below(100);
    if (e.kind != EnemyKind::Elite && roll <= 2) {
      // The piece is rolled for a random player's class but lands on the floor for anyone to take.
      const std::size_t who = players.size() > 1 ? rng.below(static_cast<u32>(players.size())) : 0;
      const GearItem g = rollGear(rng, level, Rarity::Basic, players[who].playerClass);
      const Vec2 at = lootSpot(e.pos, 18.0f);
      dropGear(g, at, true);
    }
  }

  BagItem bag;
  bool expires = true;
  // Epic bags drop at most once, while bagDropped is unset. They are the only drops that do not
  // expire.
  if ((e.kind == EnemyKind::Elite || e.kind == EnemyKind::Boss) && !bagDropped) {
    // Online the 16- and 14-slot chances are 1% each and the 12-slot chance 0.1%. Offline they are
    // ten times higher.
    const u32 p = config.online ? 100 : 1000;
    const u32 q = config.online ? 10 : 100;
    // Chances in 10000, tried largest bag first; the first success wins.
    const struct {
      u8 slots;
      u32 chance;
    } levelBoss[] = {{16, p}, {14, p}, {12, q}}, secretBoss[] = {{14, p}, {12, q}}, elite[] = {{12, q}};
    const auto* tries = e.kind == EnemyKind::Elite ? elite : e.secret ? secretBoss : levelBoss;
    const int count = e.kind == EnemyKind::Elite ? 1 : e.secret ? 2 : 3;
    for (int i = 0; i < count; ++i) {
      if (rng.below(10000) < tries[i].chance) {
        bag = {tries[i].slots, BagRarity::Epic};
        bagDropped = 1;
        expires = false;
        break;
      }
    }
  }
  // The uncommon draw happens only when no epic bag dropped: 1% online, 3% offline.
  if (!bag.valid() && rng.below(10000) < (config.online ? 100u : 300u)) {
    const u32 roll = rng.below(100);
    // The bag is sized for a nearby level: 60% two levels below, 30% the current level, 10% two
    // above. The slot count is clamped to 6 through 10.
    const int around = roll < 60 ? level - 2 : roll < 90 ? level : level + 2;
    bag = {static_cast<u8>(std::clamp(levelBagSlots(around), 6, 10)), BagRarity::Uncommon};
  }
  if (bag.valid()) {
    const Vec2 at = lootSpot(e.pos, 26.0f);
    dropItem(Item::of(bag), at, expires);
  }
}

}  // namespace zor
