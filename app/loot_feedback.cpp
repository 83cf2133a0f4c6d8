// What taking things tells the player: pickups on the floor, items gained
// (gear, bags and consumable stacks, looted or bought) and opened closets.
#include <cmath>

#include "app/feedback_internal.h"
#include "core/items.h"
#include "core/saturate.h"
#include "render/icons.h"

namespace feedback {

// Maps any value into 0..size-1, so size must be positive. C++ remainder keeps the sign of value,
// so a negative remainder is lifted by size once. With size 5, -1 % 5 is -1 and becomes 4, while 7
// becomes 2.
int wrapIndex(int value, int size) {
  const int r = value % size;
  return r < 0 ? r + size : r;
}

namespace {

// How one floor pickup is shown. text and color go into the floating text and the bursts, and
// sound plays only for the own taker.
struct PickupLook {
  std::string text;
  gfx::Color color;
  Sfx sound;
  bool toast = false;  // the own taker also gets it as a toast
};

// A class-bound weapon on the floor is whichever one the taker's class uses.
zor::WeaponId weaponFor(int sub, int ownClass) {
  // The low three bits of sub pick the weapon. Only the three class-bound weapons are swapped for
  // the one tied to the taker's class number, and any other class number gets Rockets.
  const auto w = static_cast<zor::WeaponId>(sub & 7);
  if (w != zor::WeaponId::Rockets && w != zor::WeaponId::Remedy && w != zor::WeaponId::Bastion) return w;
  switch (ownClass) {
    case 2: return zor::WeaponId::Remedy;
    case 1: return zor::WeaponId::Bastion;
    default: return zor::WeaponId::Rockets;
  }
}

// Builds the look for one pickup kind. healed is rounded for the label, so 12.6 reads "+13
// HEALTH". Buff and upgrade indices are taken modulo their counts, so every sub value names one.
// Only weapons and upgrades ask for a toast.
PickupLook pickupLook(zor::PickupKind kind, int sub, float healed, int ownClass) {
  using P = zor::PickupKind;
  switch (kind) {
    case P::Food:
    case P::Meal: return {"+" + decimal(std::round(healed)) + " HEALTH", 0xff8aff6b, Sfx::Heal};
    case P::Ammo: return {"AMMO", 0xff6ad3d9, Sfx::Pickup};
    case P::Weapon: return {zor::weaponInfo(weaponFor(sub, ownClass)).name, 0xffa8e9ff, Sfx::WeaponGet, true};
    case P::Buff:
      return {std::string(zor::buffName(static_cast<zor::BuffId>(sub % zor::kBuffs))) + "!", gfx::buffColor(sub),
              Sfx::Powerup};
    case P::Energy: return {"ENERGY RESTORED", 0xffff8cb5, Sfx::Powerup};
    // Every kind not listed above is shown as an upgrade.
    default: return {zor::upgradeName(static_cast<zor::UpgradeId>(sub % zor::kUpgrades)), kGold, Sfx::Powerup, true};
  }
}

// Packed items are 16-bit codes; any other number names no item.
zor::Item itemOf(float value) {
  // Anything outside the 16-bit range gives a default-built Item, which itemGained drops when its
  // empty() check holds.
  const int code = zor::saturateInt(value);
  if (code < 0 || code > 0xffff) return {};
  return zor::Item::unpack(static_cast<zor::u16>(code));
}

// For another player's gear only an epic piece is told, as a world announcement at lower volume.
// The own player gets bursts (not for shop buys), then an announcement for epic or a toast
// otherwise.
void gearGained(App& app, const Cue& c, const zor::GearItem& g, bool shop) {
  const gfx::Color colour = rarityColor(static_cast<int>(g.rarity));
  const std::string n = zor::gearName(g) + "  L" + std::to_string(g.level);
  const bool epic = g.rarity == zor::Rarity::Epic;
  // c.e.b is the one who gained the item.
  if (!c.isOwn(c.e.b)) {
    if (!epic) return;
    const std::string who = c.name(c.e.b);
    c.announce("CONGRATULATIONS " + who + "!", who + " looted an epic item: " + n, colour, 5.0f);
    c.plain(Sfx::EpicLoot, 0.7f);
    return;
  }
  if (!shop) {
    app.fx.ring(c.own, 8, 70, 0.5f, colour, 4);
    app.fx.sparks(c.own, colour, epic ? 50 : 18, 300, 0.6f, 2.5f, 0, kPi);
  }
  if (epic) {
    c.announce("CONGRATULATIONS!", "You looted an epic item: " + n, colour, 5.0f);
    c.plain(Sfx::EpicLoot, 1.0f);
    return;
  }
  const bool quality = g.rarity == zor::Rarity::Quality;
  c.toast((quality ? "Quality loot: " : "Loot: ") + n, colour, 4.0f);
  // A shop buy gets only the toast: no loot sound here and no bursts above.
  if (!shop) c.plain(Sfx::Loot, quality ? 0.9f : 0.6f);
}

// An epic bag is announced whoever finds it. Other stacks are told only to their own taker, and
// another player's plain stack shows nothing.
void stackGained(App& app, const Cue& c, const zor::Item& item, bool shop) {
  const gfx::Color colour = itemColor(item);
  const std::string label = itemLabel(item);
  const bool epicBag = item.kind == zor::ItemKind::Bag && item.bag.rarity == zor::BagRarity::Epic;
  const bool own = c.isOwn(c.e.b);
  if (epicBag && own) {
    c.announce("CONGRATULATIONS!", "You found an epic bag: " + label, colour, 5.0f);
    c.plain(Sfx::EpicLoot, 1.0f);
  } else if (epicBag) {
    const std::string who = c.name(c.e.b);
    c.announce("CONGRATULATIONS " + who + "!", who + " found an epic bag: " + label, colour, 5.0f);
    c.plain(Sfx::EpicLoot, 0.7f);
  } else if (own) {
    c.toast((shop ? "Bought: " : "Picked up: ") + label, colour, 3.5f);
    if (!shop) c.plain(Sfx::Loot, 0.7f);
  }
  // Bursts only for an own non-shop gain: 50 sparks for an epic bag, else 14.
  if (own && !shop) app.fx.sparks(c.own, colour, epicBag ? 50 : 14, 280, 0.5f, 2.5f, 0, kPi);
}

}  // namespace

// e.a packs the kind above the low byte and sub in it, so 0x0305 is kind 3 with sub 5. Bursts show
// for every taker. Others hear only a quiet positional sound, while the own taker gets the sound,
// the floating text and maybe a toast.
void pickedUp(App& app, const Cue& c) {
  const zor::Event& e = c.e;
  const auto kind = static_cast<zor::PickupKind>(e.a >> 8);
  const int sub = e.a & 0xff;
  // The class number is taken modulo 3 so weaponFor sees 0, 1 or 2 for a non-negative class.
  const PickupLook look = pickupLook(kind, sub, e.value, c.session.view().self.playerClass % 3);
  app.fx.sparks(e.pos, look.color, 10, 210, 0.35f, 2.5f, 0, kPi);
  app.fx.ring(e.pos, 6, 44, 0.3f, look.color, 3);
  if (!c.isOwn(e.b)) {
    c.at(Sfx::Pickup, 0.4f);
    return;
  }
  c.plain(look.sound, 0.8f);
  // The text floats 24 units above the pickup.
  app.fx.text(e.pos - zor::Vec2{0, 24}, look.text, look.color, 12, 1.2f);
  if (look.toast) c.toast(look.text, look.color, 2.6f);
}

void itemGained(App& app, const Cue& c) {
  const zor::Item item = itemOf(c.e.value);
  // Nothing is shown for an item code that unpacks to empty, or when the cue is not live.
  if (item.empty() || !c.live) return;
  const bool shop = c.e.a == static_cast<zor::u16>(zor::LootSource::Shop);
  if (item.kind == zor::ItemKind::Gear) {
    gearGained(app, c, item.gear, shop);
  } else {
    stackGained(app, c, item, shop);
  }
}

// Every opening plays a sound and sparks for anyone. e.a names the outcome and e.value carries its
// amount or index. Coins, buff and upgrade are told only to the own, live opener, while a trap or
// curse reaches whoever is near.
void closetOpened(App& app, const Cue& c) {
  using O = zor::ClosetOutcome;
  const zor::Event& e = c.e;
  c.at(Sfx::Closet, 0.9f);
  app.fx.sparks(e.pos - zor::Vec2{0, 20}, 0xff3ab9e0, 10, 160, 0.4f, 2.5f, 0, kPi);
  const int v = zor::saturateInt(e.value);
  const bool own = c.isOwn(e.b) && c.live;
  switch (static_cast<O>(e.a)) {
    case O::BoobyTrap:
      c.shake(0.5f);
      // Every viewer's screen shakes, but the banner shows only within 320 units.
      if (c.distance() < 320) c.announce("BOOBY TRAP!", "The closet was rigged to blow", 0xff4d5aff, 2.2f);
      break;
    case O::Curse:
      app.fx.smoke(e.pos, 16, 70, 0x78ff4d9a);
      app.fx.ring(e.pos, 10, 150, 0.5f, 0xffff4d9a, 4);
      c.at(Sfx::Curse, 1.0f);
      // The curse banner needs the own player alive and within 150 units. wrapIndex keeps a
      // negative value naming a debuff.
      if (c.session.view().self.alive && c.distance() < 150) {
        const char* debuff = zor::debuffName(static_cast<zor::Debuff>(wrapIndex(v, zor::kDebuffs)));
        c.announce("CURSED", std::string("The closet was trapped - you are ") + debuff, 0xffff7bc0, 3.0f);
      }
      break;
    case O::Coins:
      if (!own) break;
      c.toast("Closet: " + std::to_string(v) + " coins", kGold, 3.0f);
      c.plain(Sfx::Coin, 1.0f);
      break;
    case O::Buff: {
      if (!own) break;
      const int buff = wrapIndex(v, zor::kBuffs);
      c.toast(std::string("Closet: ") + zor::buffName(static_cast<zor::BuffId>(buff)) + " for 30s",
              gfx::buffColor(buff), 3.0f);
      c.plain(Sfx::Powerup, 1.0f);
      break;
    }
    case O::Upgrade:
      if (!own) break;
      c.toast(std::string("Closet: ") + zor::upgradeName(static_cast<zor::UpgradeId>(wrapIndex(v, zor::kUpgrades))),
              kGold, 3.0f);
      c.plain(Sfx::Powerup, 1.0f);
      break;
    default: break;
  }
}

}  // namespace feedback
