// What players own besides weapons: handing out items, the bag and its
// consumable stacks, the supply terminal, closets, floor drops, the actions
// that arrive outside the input stream, and what an account keeps.
#include <algorithm>
#include <cmath>

#include "core/world.h"

namespace zor {
namespace {

// Value bagFull writes into bagFullCooldown; while that counter stays positive, further bag-full
// calls for the player emit nothing.
constexpr f32 kBagFullQuiet = 2.0f;
// Reach limits are kept squared so they compare directly against distSq without a square root.
constexpr f32 kTerminalReach2 = 12100.0f;  // 110 units
constexpr f32 kClosetReach2 = 3844.0f;     // 62 units
// Lifetime given to dropped items that expire; drops that do not expire keep whatever life
// spawnPickup gave them.
constexpr f32 kDroppedLife = 120.0f;
constexpr f32 kOwnerDelay = 2.5f;
// kTrapCore plus kTrapFade equals kTrapRadius, so the blast's falloff reaches zero exactly at the
// radius shown in the explosion event.
constexpr f32 kTrapRadius = 180.0f;
constexpr f32 kTrapCore = 85.0f;
constexpr f32 kTrapFade = 95.0f;
constexpr f32 kTrapEnemyDamage = 90.0f;
constexpr f32 kCurseReach2 = 22500.0f;  // 150 units
constexpr f32 kCurseTime = 14.0f;
constexpr f32 kClosetBuffTime = 30.0f;
// Once-only purchases are remembered as bits of the 16-bit boughtOnce mask, so only the first 16
// stock entries can be bought.
constexpr int kOnceBits = 16;

// A player with no valid worn bag falls back to the starter bag's slot count.
int capacity(const Player& p) { return p.wornBag.valid() ? p.wornBag.slots : kStarterBag.slots; }
bool hasRoom(const Player& p) { return static_cast<int>(p.bag.size()) < capacity(p); }

bool isStack(const Item& it, Consumable type) { return it.kind == ItemKind::Consumables && it.consumable == type; }

// Units the carried stacks of a type can still take.
int stackRoom(const Player& p, Consumable type) {
  // Sums the free units across every carried stack of the type. Stacks of 18 and 20 with kStackMax
  // 20 give 2.
  int room = 0;
  for (const Item& it : p.bag)
    if (isStack(it, type)) room += kStackMax - it.count;
  return room;
}

void eraseEntry(Player& p, int i) { p.bag.erase(p.bag.begin() + i); }

// Appends new stacks of at most 20 while the bag has room; returns how many
// units found a place.
u32 appendStacks(Player& p, Consumable type, u32 units) {
  // Each pass opens one new bag entry, so this stops early when slots run out. Asking for 45 units
  // with two free slots places 20 + 20 = 40 and returns 40.
  u32 placed = 0;
  while (units > placed && hasRoom(p)) {
    const u32 n = std::min<u32>(units - placed, kStackMax);
    p.bag.push_back(Item::of(type, static_cast<int>(n)));
    placed += n;
  }
  return placed;
}

// A nonzero code names the bag entry the client saw; a stale one voids the action.
bool guardHolds(const Player& p, u8 a, u16 code) {
  // A zero code skips the check entirely. For consumables only the type must still match, because
  // counts change as stacks are used. Any other item must match the packed code exactly.
  if (code == 0) return true;
  if (a >= p.bag.size()) return false;
  const Item want = Item::unpack(code);
  const Item& have = p.bag[a];
  if (want.kind == ItemKind::Consumables) return isStack(have, want.consumable);
  return have.pack() == want.pack();
}

// How much of a booby trap's blast reaches distance d.
f32 trapFalloff(f32 d) {
  // Full strength out to the core, then linear decline. At d = 132.5 this gives 1 - 47.5/95 = 0.5,
  // and at 180 or beyond it gives 0.
  if (d <= kTrapCore) return 1.0f;
  return std::clamp(1 - (d - kTrapCore) / kTrapFade, 0.0f, 1.0f);
}

// Starts at weapon 1, so weapon 0 is never refilled. Only weapons owned in weaponMask that are
// below their cap count. The result is true only if some magazine actually changed, which lets a
// shop refill cost nothing when all ammo is already full.
bool fillAmmo(Player& p) {
  bool any = false;
  for (int w = 1; w < kWeapons; ++w) {
    const u16 cap = static_cast<u16>(weaponInfo(static_cast<WeaponId>(w)).ammoCap);
    if (!((p.weaponMask >> w) & 1u) || p.ammo[w] >= cap) continue;
    p.ammo[w] = cap;
    any = true;
  }
  return any;
}

}  // namespace

// Uses the same test that giveItem applies. A free slot accepts anything. A full bag can still
// take consumables, but only if existing stacks of that type can absorb the whole count.
bool Player::roomFor(const Item& item) const {
  if (item.empty()) return false;
  if (hasRoom(*this)) return true;
  if (item.kind != ItemKind::Consumables) return false;
  return stackRoom(*this, item.consumable) >= item.count;
}

u32 Player::carried(Consumable type) const {
  u32 n = 0;
  for (const Item& it : bag)
    if (isStack(it, type)) n += it.count;
  return n;
}

// Rate-limits the BagFull event per player. The cooldown is armed before emitting, so repeated
// failures within the quiet period make no extra events.
void World::bagFull(Player& p) {
  if (p.bagFullCooldown > 0) return;
  p.bagFullCooldown = kBagFullQuiet;
  emit(EventKind::BagFull, p.move.pos, 0, 0, p.id);
}

// An empty slot is filled straight away. Automatic players never fail, because one of the two
// pieces is always turned into coins. Other players get the piece in their bag, or a false return
// once bag-full has been signalled. The packed code is carried as the event's value.
bool World::giveGear(Player& p, const GearItem& g, LootSource source, Vec2 from) {
  if (g.empty() || g.pack() == 0) return false;
  const f32 code = static_cast<f32>(g.pack());
  GearItem& worn = p.worn[idx(g.slot)];
  if (worn.empty()) {
    worn = g;
    refreshGear(p);
  } else if (p.automatic) {
    // Companion bots keep the better piece and sell the other on the spot.
    if (gearScore(g, p.playerClass) > gearScore(worn, p.playerClass)) {
      const GearItem old = worn;
      worn = g;
      refreshGear(p);
      p.coins += gearSellValue(old);
    } else {
      p.coins += gearSellValue(g);
    }
  } else if (hasRoom(p)) {
    p.bag.push_back(Item::of(g));
  } else {
    bagFull(p);
    return false;
  }
  emit(EventKind::ItemGained, from, code, static_cast<u16>(source), p.id);
  return true;
}

bool World::giveItem(Player& p, const Item& item, LootSource source, Vec2 from) {
  // Invalid items pack to 0 and are treated as nothing, so the bag never holds one.
  if (item.pack() == 0) return false;
  // Each accepting case emits ItemGained itself. Cases that break out fall through to bagFull and
  // a false return.
  switch (item.kind) {
    case ItemKind::Gear: return giveGear(p, item.gear, source, from);
    case ItemKind::Bag:
      if (!hasRoom(p)) break;
      p.bag.push_back(item);
      emit(EventKind::ItemGained, from, static_cast<f32>(item.pack()), static_cast<u16>(source), p.id);
      return true;
    case ItemKind::Consumables:
      if (!hasRoom(p) && stackRoom(p, item.consumable) < item.count) break;
      addConsumables(p, item.consumable, item.count);
      emit(EventKind::ItemGained, from, static_cast<f32>(item.pack()), static_cast<u16>(source), p.id);
      return true;
    case ItemKind::None: return false;
  }
  bagFull(p);
  return false;
}

int World::addConsumables(Player& p, Consumable type, int n) {
  // An unknown type would make stacks that pack to nothing.
  if (n <= 0 || type > Consumable::ShieldCell) return 0;
  // Tops up existing partial stacks before opening new ones. Adding 5 to stacks of 18 and 20
  // raises the 18 to 20 and appends a new stack of 3.
  int left = n;
  for (Item& it : p.bag) {
    if (left == 0) break;
    if (!isStack(it, type) || it.count >= kStackMax) continue;
    const int add = std::min(left, kStackMax - it.count);
    it.count = static_cast<u8>(it.count + add);
    left -= add;
  }
  // The return value counts placed units. It can be less than n when the bag runs out of slots,
  // and whatever is left over is simply not added.
  left -= static_cast<int>(appendStacks(p, type, static_cast<u32>(left)));
  return n - left;
}

bool World::useConsumable(Player& p, Consumable type) {
  int pick = -1;
  // Picks the smallest stack of the type, and on ties the later one because of the <=. That stack
  // is the one that empties and frees its slot soonest.
  for (int i = 0; i < static_cast<int>(p.bag.size()); ++i)
    if (isStack(p.bag[i], type) && (pick < 0 || p.bag[i].count <= p.bag[pick].count)) pick = i;
  if (pick < 0) return false;
  Item& stack = p.bag[pick];
  stack.count = static_cast<u8>(stack.count - 1);
  if (stack.count == 0) eraseEntry(p, pick);
  return true;
}

void World::payEveryone(u32 coins) {
  for (Player& p : players) p.coins += coins;
}

bool World::atTerminal(const Player& p) const {
  return map.hasTerminal && p.alive && distSq(p.move.pos, map.terminal) < kTerminalReach2;
}

// Only indices that both closet lists share are searched. Destroyed closets and closets this
// player already opened are skipped. Returns the nearest one inside reach, or -1, which openCloset
// rejects through its bounds check.
int World::closetInReach(const Player& p) const {
  const int n = static_cast<int>(std::min(closets.size(), map.closets.size()));
  int best = -1;
  f32 bestD2 = kClosetReach2;
  for (int i = 0; i < n; ++i) {
    const Closet& c = closets[i];
    if (c.destroyed || std::find(c.openers.begin(), c.openers.end(), p.id) != c.openers.end()) continue;
    const f32 d2 = distSq(map.closets[i].pos, p.move.pos);
    if (d2 < bestD2) {
      bestD2 = d2;
      best = i;
    }
  }
  return best;
}

// The item is stored packed; the pickup's sub field stays 0 for item drops.
Pickup& World::dropItem(const Item& item, Vec2 at, bool expires) {
  Pickup& pk = spawnPickup(PickupKind::Item, 0, at, expires);
  pk.item = item.pack();
  if (expires) pk.life = kDroppedLife;
  return pk;
}

void World::dropGear(const GearItem& gear, Vec2 at, bool expires) { dropItem(Item::of(gear), at, expires); }

// Each player can open a given closet once. Outcomes that destroy it end it for everyone.
void World::openCloset(Player& p, int i) {
  if (i < 0 || i >= static_cast<int>(closets.size()) || i >= static_cast<int>(map.closets.size())) return;
  {
    const Closet& c = closets[i];
    if (c.destroyed || std::find(c.openers.begin(), c.openers.end(), p.id) != c.openers.end()) return;
  }
  const int L = level;
  const Vec2 at = map.closets[i].pos;
  // At level 1 the thresholds are gear 70, epic 0 and quality 20, so epic never happens. From
  // level 2 a roll r under 75 gives gear: 0–4 epic, 5–24 quality, 25–74 basic.
  const u32 g = L <= 1 ? 70 : 75, e = L <= 1 ? 0 : 5, q = L <= 1 ? 20 : 25;
  auto rarityOf = [e, q](u32 r) { return r < e ? Rarity::Epic : r < q ? Rarity::Quality : Rarity::Basic; };

  ClosetOutcome outcome;
  Rarity rarity = Rarity::Basic;
  // A forced outcome in 0..5 overrides both the trap and the roll. It still draws a rarity from
  // below(g) even when the outcome is not gear, which uses up one generator draw.
  if (closets[i].forced >= 0 && closets[i].forced <= 5) {
    outcome = static_cast<ClosetOutcome>(closets[i].forced);
    rarity = rarityOf(rng.below(g));
  } else if (closets[i].trapped) {
    outcome = closets[i].trap;
  } else {
    // A non-gear result draws a second number s from 0 to 5: 0–2 give coins (half), 3–4 a buff,
    // and 5 an upgrade.
    const u32 r = rng.below(100);
    if (r < g) {
      outcome = ClosetOutcome::Gear;
      rarity = rarityOf(r);
    } else {
      const u32 s = rng.below(6);
      outcome = s <= 2 ? ClosetOutcome::Coins : s <= 4 ? ClosetOutcome::Buff : ClosetOutcome::Upgrade;
    }
  }

  f32 value = 0;
  switch (outcome) {
    case ClosetOutcome::Gear: {
      const GearItem piece = rollGear(rng, L, rarity, p.playerClass);
      // A full bag does not swallow it: it falls just below the closet.
      if (!giveGear(p, piece, LootSource::Closet, at)) dropGear(piece, map.moveCircle(at, {0, 34}, 10), true);
      value = static_cast<f32>(piece.pack());
      break;
    }
    case ClosetOutcome::Coins: {
      // Coins scale with the level: 10 to 22 per level, so level 3 yields 30 to 66.
      const u32 amount = static_cast<u32>(L) * (rng.below(13) + 10);
      p.coins += amount;
      value = static_cast<f32>(amount);
      break;
    }
    case ClosetOutcome::Buff: {
      const u32 b = rng.below(5);
      // Uses max so a closet never shortens a longer buff that is already running.
      p.buffs[b] = std::max(p.buffs[b], kClosetBuffTime);
      value = static_cast<f32>(b);
      break;
    }
    case ClosetOutcome::Upgrade: {
      const u32 u = rng.below(5);
      grantUpgrade(p, static_cast<int>(u));
      value = static_cast<f32>(u);
      break;
    }
    case ClosetOutcome::BoobyTrap: {
      closets[i].destroyed = true;
      emit(EventKind::Explosion, at, kTrapRadius, 0, 0);
      for (Player& o : players) {
        // Players who are dead, immortal, inside spawn protection, or hit after the level is done
        // take nothing.
        if (!o.alive || o.immortal || o.spawnGuard > 0 || levelDone) continue;
        const f32 f = trapFalloff(length(o.move.pos - at));
        const f32 k = o.bastionGuard > 0 ? 0.5f : 1.0f;
        // The hit is 55% of the combined health and shield pools, scaled by falloff and halved by
        // bastionGuard. A 100 hp plus 50 shield player at half falloff takes 150 × 0.55 × 0.5 =
        // 41.25.
        const f32 d = (o.maxHp() + o.maxShield()) * 0.55f * f * k;
        if (d > 0) hurtThroughShield(o, d);
      }
      for (std::size_t j = 0; j < enemies.size(); ++j) {
        Enemy& en = enemies[j];
        if (en.dead || en.warpIn > 0) continue;
        const f32 f = trapFalloff(length(en.pos - at));
        if (f > 0) damageEnemy(en, kTrapEnemyDamage * f, 0);
      }
      break;
    }
    case ClosetOutcome::Curse: {
      closets[i].destroyed = true;
      const u32 k = rng.below(3);
      for (Player& o : players)
        if (o.alive && distSq(o.move.pos, at) < kCurseReach2) o.debuffs[k] = kCurseTime;
      value = static_cast<f32>(k);
      break;
    }
  }
  // Destroyed closets skip the opener list, since closetInReach and this function already refuse
  // them.
  if (!closets[i].destroyed) closets[i].openers.push_back(p.id);
  emit(EventKind::ClosetOpened, at, value, static_cast<u16>(outcome), p.id);
}

namespace {

void wear(World& w, Player& p, int i) {
  Item& entry = p.bag[i];
  if (entry.kind == ItemKind::Gear) {
    GearItem& slot = p.worn[idx(entry.gear.slot)];
    const GearItem old = slot;
    slot = entry.gear;
    if (old.empty())
      eraseEntry(p, i);
    else
      entry = Item::of(old);
    w.refreshGear(p);
  } else if (entry.kind == ItemKind::Bag) {
    // Swapping bags keeps the number of entries the same, because the old bag takes the new one's
    // place. The new bag must therefore hold every current entry: with 8 entries, a 6-slot bag is
    // refused.
    if (entry.bag.slots < p.bag.size()) return;
    const BagItem old = p.wornBag.valid() ? p.wornBag : kStarterBag;
    p.wornBag = entry.bag;
    entry = Item::of(old);
  }
}

// Needs a free bag slot; the worn piece is never dropped or lost.
void takeOff(World& w, Player& p, int slot) {
  GearItem& piece = p.worn[slot];
  if (piece.empty()) return;
  if (!hasRoom(p)) {
    w.bagFull(p);
    return;
  }
  p.bag.push_back(Item::of(piece));
  piece = GearItem{};
  w.refreshGear(p);
}

// Only a purchase that took effect is paid for.
bool deliver(World& w, Player& p, const ShopEntry& entry) {
  // Each case returns true only when the player actually changed, and buy charges coins only then.
  switch (entry.kind) {
    case StockKind::Gear: return w.giveGear(p, entry.gear, LootSource::Shop, p.move.pos);
    case StockKind::Medic: {
      const f32 max = p.maxHp();
      // Healing at full health does nothing and costs nothing.
      if (!(p.hp < max)) return false;
      p.hp = max;
      return true;
    }
    case StockKind::Ammo: return fillAmmo(p);
    case StockKind::Upgrade: return w.grantUpgrade(p, idx(entry.upgrade));
    case StockKind::Ration:
    case StockKind::ShieldCell: {
      const Consumable type = entry.kind == StockKind::Ration ? Consumable::FieldRation : Consumable::ShieldCell;
      if (!p.roomFor(Item::of(type, 1))) {
        w.bagFull(p);
        return false;
      }
      w.addConsumables(p, type, 1);
      return true;
    }
    case StockKind::Bag: return w.giveItem(p, Item::of(entry.bag), LootSource::Shop, p.move.pos);
  }
  return false;
}

void buy(World& w, Player& p, int a) {
  if (a >= kOnceBits || !w.atTerminal(p)) return;
  // Stock is rebuilt from the map seed, level, class and online flag on every purchase, so index a
  // points to the same entry the client listed.
  const std::vector<ShopEntry> stock = shopStock(w.map.seed, w.level, p.playerClass, w.config.online != 0);
  if (a >= static_cast<int>(stock.size())) return;
  const ShopEntry& entry = stock[a];
  const u16 bit = static_cast<u16>(1u << a);
  // Negative prices mark entries that cannot be bought.
  if (entry.price < 0 || p.coins < static_cast<u32>(entry.price)) return;
  if (entry.once && (p.boughtOnce & bit)) return;
  // Coins are checked before delivery but deducted after it, so a failed delivery leaves both
  // coins and the once-bit untouched.
  if (!deliver(w, p, entry)) return;
  p.coins -= static_cast<u32>(entry.price);
  if (entry.once) p.boughtOnce = static_cast<u16>(p.boughtOnce | bit);
}

}  // namespace

void World::playerAction(u16 playerId, ActionKind kind, u8 a, u16 item) {
  Player* found = player(playerId);
  if (!found) return;
  Player& p = *found;
  // Computed once, before any action can change the bag's size.
  const bool bagIndex = a < p.bag.size();
  switch (kind) {
    case ActionKind::Wear:
      if (bagIndex && guardHolds(p, a, item)) wear(*this, p, a);
      break;
    case ActionKind::TakeOff:
      if (a < kGearSlots) takeOff(*this, p, a);
      break;
    case ActionKind::Sell:
      if (bagIndex && guardHolds(p, a, item) && atTerminal(p)) {
        p.coins += static_cast<u32>(sellValue(p.bag[a]));
        eraseEntry(p, a);
      }
      break;
    case ActionKind::Buy: buy(*this, p, a); break;
    case ActionKind::Drop:
      // The dropped pickup records its owner and an owner delay of kOwnerDelay; the drop does not
      // expire.
      if (bagIndex && guardHolds(p, a, item) && p.alive) {
        Pickup& pk = dropItem(p.bag[a], p.move.pos, false);
        pk.owner = p.id;
        pk.ownerDelay = kOwnerDelay;
        eraseEntry(p, a);
      }
      break;
    case ActionKind::OpenCloset:
      if (p.alive) openCloset(p, closetInReach(p));
      break;
    case ActionKind::UseSlot: useSlot(p, a); break;
    case ActionKind::LearnSkill:
      // Only the three offer slots are accepted. A skill index at or above kSkills marks an empty
      // offer. A new offer is requested after each skill is learned.
      if (a < 3 && p.offer[a].skill < kSkills) {
        learnSkill(p, p.offer[a]);
        emit(EventKind::SkillCue, p.move.pos, 0, static_cast<u16>(SkillCue::SkillLearned), p.id);
        nextOffer(p);
      }
      break;
  }
}

// The account keeps only the bag, coins and consumable totals. Gear and stack layout are not kept.
AccountProps accountProps(const Player& p) {
  AccountProps props;
  props.bag = p.wornBag.valid() ? p.wornBag : kStarterBag;
  props.coins = p.coins;
  props.rations = p.carried(Consumable::FieldRation);
  props.cells = p.carried(Consumable::ShieldCell);
  return props;
}

void applyAccountProps(Player& p, const AccountProps& props) {
  p.wornBag = props.bag.valid() ? props.bag : kStarterBag;
  p.coins = props.coins;
  // Every consumable stack is removed first so the saved totals replace the old ones instead of
  // adding to them.
  std::erase_if(p.bag, [](const Item& it) { return it.kind == ItemKind::Consumables; });
  // What does not fit is lost.
  appendStacks(p, Consumable::FieldRation, props.rations);
  // Rations are rebuilt before cells, so when slots are short the cells are the ones lost.
  appendStacks(p, Consumable::ShieldCell, props.cells);
}

}  // namespace zor
