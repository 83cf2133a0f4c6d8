// Pickups lying on the floor, and what taking each kind does. A pickup that
// could do nothing for the player stays where it is, silently.
#include <algorithm>

#include "core/world.h"

namespace zor {
namespace {

// Decides, for each kind of pickup, whether a touching player can use it and applies the effect.
// World::applyPickup sends each kind to one helper, and a false return leaves the pickup on the
// floor with no event. Taken pickups are marked gone and emit a PickedUp event whose tag is the
// kind times 256 plus sub. Coins, items and skill orbs handle their own removal and events.
// spawnPickup makes pickups with fresh ids and an optional 45-second life.
constexpr f32 kPickupLife = 45.0f;
constexpr f32 kBuffTime = 16.0f;

// Class weapons found on the floor are swapped in takeWeapon for the taker's own class weapon, so
// a Healer touching Rockets gets Remedy.
bool classWeapon(WeaponId w) { return w == WeaponId::Rockets || w == WeaponId::Remedy || w == WeaponId::Bastion; }

WeaponId ownWeapon(PlayerClass cls) {
  switch (cls) {
    case PlayerClass::Tank: return WeaponId::Bastion;
    case PlayerClass::Healer: return WeaponId::Remedy;
    default: return WeaponId::Rockets;
  }
}

// Players without a worn bag use the starter bag's slot count.
int bagCapacity(const Player& p) { return p.wornBag.valid() ? p.wornBag.slots : kStarterBag.slots; }

// Refused at full health. Otherwise it heals the food amount, capped at what is missing, and
// reports it through healed, which becomes the PickedUp event value.
bool takeFood(World& w, Player& p, bool meal, f32& healed) {
  const f32 missing = p.maxHp() - p.hp;
  if (missing <= 0) return false;
  healed = std::min(w.foodHeals(p, meal), missing);
  p.hp += healed;
  return true;
}

bool takeAmmo(Player& p) {
  bool any = false;
  // Index 0 is skipped. Each owned weapon below its cap gains 60% of a weapon pickup's ammo, at
  // least 1: ammoPerPickup 25 gives 15. The pickup counts as taken if any weapon gained.
  for (int w = 1; w < kWeapons; ++w) {
    const WeaponInfo& info = weaponInfo(static_cast<WeaponId>(w));
    if (!((p.weaponMask >> w) & 1u) || p.ammo[w] >= info.ammoCap) continue;
    const int gain = std::max(6 * info.ammoPerPickup / 10, 1);
    p.ammo[w] = static_cast<u16>(std::min(p.ammo[w] + gain, info.ammoCap));
    any = true;
  }
  return any;
}

bool takeWeapon(Player& p, u8 sub) {
  WeaponId w = static_cast<WeaponId>(sub % kWeapons);
  if (classWeapon(w)) w = ownWeapon(p.playerClass);
  // The Rifle is always owned; its pickup is simply used up.
  if (w == WeaponId::Rifle) return true;
  const WeaponInfo& info = weaponInfo(w);
  u16& ammo = p.ammo[idx(w)];
  // An owned weapon gets one pickup's ammo up to its cap and refuses the pickup when already full.
  // An unowned weapon is granted with one pickup of ammo and becomes the current weapon.
  if (p.owns(w)) {
    if (ammo >= info.ammoCap) return false;
    ammo = static_cast<u16>(std::min(ammo + info.ammoPerPickup, info.ammoCap));
    return true;
  }
  p.weaponMask = static_cast<u8>(p.weaponMask | (1u << idx(w)));
  ammo = static_cast<u16>(info.ammoPerPickup);
  p.weapon = w;
  return true;
}

bool takeEnergy(Player& p) {
  if (p.playerClass == PlayerClass::Dps) return false;
  // Refused when there is nothing to restore: no cooldown, energy at 99 or more, and no drain
  // lock.
  if (p.abilityCooldown <= 0 && p.energy >= 99 && p.drainLock <= 0) return false;
  p.abilityCooldown = 0;
  p.energy = 100;
  p.drainLock = 0;
  p.exhausted = 0;
  return true;
}

// Each player may take the same orb once. It is marked gone only when every current player's id is
// in takenBy.
void takeSkillOrb(World& w, Player& p, Pickup& orb) {
  orb.takenBy.push_back(p.id);
  w.offerSkills(p, orb.sub);
  const bool all = std::all_of(w.players.begin(), w.players.end(), [&orb](const Player& q) {
    return std::find(orb.takenBy.begin(), orb.takenBy.end(), q.id) != orb.takenBy.end();
  });
  if (all) orb.gone = 1;
}

void takeItem(World& w, Player& p, Pickup& pk) {
  Item item = Item::unpack(pk.item);
  if (item.empty()) {
    pk.gone = 1;
    return;
  }
  // Companion bots only pick up gear.
  if (p.automatic && item.kind != ItemKind::Gear) return;
  // A full bag can still take consumables into matching stacks, and room sums their free space. If
  // that is not enough, what fits is added, the rest stays on the floor with a smaller count, and
  // the player is told the bag is full. With enough room, giveItem takes the whole stack.
  if (item.kind == ItemKind::Consumables && static_cast<int>(p.bag.size()) >= bagCapacity(p)) {
    int room = 0;
    for (const Item& it : p.bag)
      if (it.kind == ItemKind::Consumables && it.consumable == item.consumable) room += kStackMax - it.count;
    if (room < item.count) {
      const int added = w.addConsumables(p, item.consumable, item.count);
      if (added > 0) {
        item.count = static_cast<u8>(item.count - added);
        pk.item = item.pack();
        w.emit(EventKind::ItemGained, pk.pos, static_cast<f32>(Item::of(item.consumable, added).pack()),
               static_cast<u16>(LootSource::Ground), p.id);
      }
      w.bagFull(p);
      return;
    }
  }
  if (w.giveItem(p, item, LootSource::Ground, pk.pos)) pk.gone = 1;
}

}  // namespace

Pickup& World::spawnPickup(PickupKind kind, u8 sub, Vec2 pos, bool expires) {
  Pickup p;
  p.id = takeId(nextPickupId);
  p.kind = kind;
  p.sub = sub;
  p.pos = pos;
  // Non-expiring pickups get life 0 and expires 0.
  p.life = expires ? kPickupLife : 0;
  p.expires = expires ? 1 : 0;
  pickups.push_back(std::move(p));
  return pickups.back();
}

f32 World::foodHeals(const Player& p, bool meal) const {
  // A meal heals 45% of max health and food 20%, each never below its tuned floor.
  return meal ? std::max(0.45f * p.maxHp(), tune::mealHeal) : std::max(0.2f * p.maxHp(), tune::foodHeal);
}

void World::applyPickup(Player& p, Pickup& pk) {
  f32 healed = 0;
  bool taken = false;
  switch (pk.kind) {
    case PickupKind::Food:
    case PickupKind::Meal: taken = takeFood(*this, p, pk.kind == PickupKind::Meal, healed); break;
    case PickupKind::Ammo: taken = takeAmmo(p); break;
    case PickupKind::Weapon: taken = takeWeapon(p, pk.sub); break;
    case PickupKind::Buff: {
      const int b = pk.sub % kBuffs;
      // Dps players refuse Reach. For the others the timer is raised to 16 seconds rather than
      // added to, so a buff with 10 s left goes to 16.
      taken = !(b == idx(BuffId::Reach) && p.playerClass == PlayerClass::Dps);
      if (taken) p.buffs[b] = std::max(p.buffs[b], kBuffTime);
      break;
    }
    case PickupKind::Upgrade:
      grantUpgrade(p, pk.sub);  // taken even when the counter is full
      taken = true;
      break;
    case PickupKind::Energy: taken = takeEnergy(p); break;
    case PickupKind::Coins: {
      // Coins pay every player, not just the toucher: max(sub, 1) times the level, so sub 3 at
      // level 4 pays 12 each.
      const u32 amount = static_cast<u32>(std::max<int>(pk.sub, 1) * level);
      for (Player& q : players) q.coins += amount;
      pk.gone = 1;
      emit(EventKind::CoinsGained, pk.pos, static_cast<f32>(amount), 0, p.id);
      return;
    }
    case PickupKind::Item: takeItem(*this, p, pk); return;
    case PickupKind::SkillOrb:
      // Stays for the others until every player has taken it.
      takeSkillOrb(*this, p, pk);
      emit(EventKind::PickedUp, pk.pos, 0, static_cast<u16>(idx(pk.kind) * 256 + pk.sub), p.id);
      return;
  }
  if (!taken) return;
  pk.gone = 1;
  emit(EventKind::PickedUp, pk.pos, healed, static_cast<u16>(idx(pk.kind) * 256 + pk.sub), p.id);
}

}  // namespace zor
