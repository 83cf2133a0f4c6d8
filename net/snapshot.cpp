// Building a viewer's snapshot from the world: one linear pass over each
// world list, appending into list storage kept from the previous build.
#include <algorithm>
#include <cmath>
#include <utility>

#include "net/snapshot.h"

namespace zor {
namespace {

// 0 for nothing, else round(v / m) in 1-255: any positive amount shows.
u8 fractionByte(f32 v, f32 m) {
  // NaN in either argument fails the positive test and yields 0. For example, v 0.5 of m 200 gives
  // round(0.6375) = 1, which is kept at 1 so a sliver still shows, while v 300 of m 200 is capped
  // at 255.
  if (!(v > 0) || !(m > 0)) return 0;
  const f32 b = std::round(std::min(v / m, 1.0f) * 255.0f);
  return static_cast<u8>(std::max(b, 1.0f));
}

// A zero or negative maximum gives 0 instead of a division. Otherwise the result is held to 0-1,
// so an overfull value shows as 1.
f32 ratio(f32 v, f32 m) { return m > 0 ? std::clamp(v / m, 0.0f, 1.0f) : 0.0f; }

// Bit i is set for each buff whose remaining time is positive; a buff at exactly 0 counts as off.
u8 buffBits(const f32 (&buffs)[kBuffs]) {
  u8 bits = 0;
  for (int i = 0; i < kBuffs; ++i)
    if (buffs[i] > 0) bits |= static_cast<u8>(1u << i);
  return bits;
}

// into takes over from's storage, emptied.
template <class T>
void keepStorage(std::vector<T>& into, std::vector<T>& from) {
  // from's contents are dropped first. The swap then hands its capacity to into and leaves from
  // holding what into had, which in resetSnapshot is an empty default list.
  from.clear();
  into.swap(from);
}

// Copies the viewer's exact state. The bag is appended to, so s.bag must start empty, as
// resetSnapshot leaves it. The two carried counts are capped at 0xffff and pendingOffers at 255 so
// they fit their fields; 70000 rations would show as 65535 rather than wrapping.
void fillSelf(const Player& p, SnapSelf& s) {
  s.alive = p.alive != 0;
  s.move = p.move;
  s.aim = p.aim;
  s.hp = p.hp;
  s.maxHp = p.maxHp();
  s.shield = p.shield;
  s.maxShield = p.maxShield();
  s.weapon = static_cast<u8>(p.weapon);
  s.weaponMask = p.weaponMask;
  std::copy(std::begin(p.ammo), std::end(p.ammo), s.ammo);
  std::copy(std::begin(p.buffs), std::end(p.buffs), s.buffs);
  std::copy(std::begin(p.upgrades), std::end(p.upgrades), s.upgrades);
  s.respawnTimer = p.respawnTimer;
  s.spawnGuard = p.spawnGuard;
  s.score = p.score;
  s.kills = p.kills;
  s.deaths = p.deaths;
  s.lastSeq = p.lastSeq;
  s.playerClass = static_cast<u8>(p.playerClass);
  s.abilityCooldown = p.abilityCooldown;
  s.abilityTime = p.abilityTime;
  s.energy = p.energy;
  s.drainLock = p.drainLock;
  s.speed = p.speedFactor();
  s.coins = p.coins;
  s.boughtOnce = p.boughtOnce;
  for (int i = 0; i < kGearSlots; ++i) s.worn[i] = p.worn[i].pack();
  s.wornBag = p.wornBag.pack();
  for (const Item& item : p.bag) s.bag.push_back(item.pack());
  std::copy(std::begin(p.debuffs), std::end(p.debuffs), s.debuffs);
  s.classSkillCooldown = p.classSkillCooldown;
  std::copy(std::begin(p.activeSkills), std::end(p.activeSkills), s.activeSkills);
  std::copy(std::begin(p.activeCooldowns), std::end(p.activeCooldowns), s.activeCooldowns);
  s.rations = static_cast<u16>(std::min<u32>(p.carried(Consumable::FieldRation), 0xffff));
  s.shieldCells = static_cast<u16>(std::min<u32>(p.carried(Consumable::ShieldCell), 0xffff));
  s.eating = p.eatTime;
  s.shieldCharge = p.chargeTime;
  std::copy(std::begin(p.skills), std::end(p.skills), s.skills);
  std::copy(std::begin(p.offer), std::end(p.offer), s.offer);
  s.pendingOffers = static_cast<u8>(std::min<std::size_t>(p.pendingOrbs.size(), 255));
}

// Dashing and Guarded are reported for dead players too. The early return keeps every other flag,
// Alive included, off a dead player.
u16 playerFlags(const Player& p) {
  u16 f = 0;
  if (p.move.dashTime > 0) f |= PlayerFlag::Dashing;
  if (p.spawnGuard > 0) f |= PlayerFlag::Guarded;
  if (!p.alive) return f;
  f |= PlayerFlag::Alive;
  if (p.lastInput.buttons & button::kFire) f |= PlayerFlag::Firing;
  if (p.abilityTime > 0) f |= PlayerFlag::Ability;
  if (p.drainLock > 0) f |= PlayerFlag::DrainLocked;
  // Exhaustion is never flagged for the Dps class, and playerRow also sends that class's energy as
  // 0.
  if (p.exhausted && p.playerClass != PlayerClass::Dps) f |= PlayerFlag::Exhausted;
  if (p.eatTime > 0) f |= PlayerFlag::Eating;
  if (p.bastionGuard > 0) f |= PlayerFlag::Bastion;
  return f;
}

SnapPlayer playerRow(const Player& p) {
  SnapPlayer r;
  r.id = p.id;
  r.pos = p.move.pos;
  r.aim = p.aim;
  r.hp = fractionByte(p.hp, p.maxHp());
  r.shield = fractionByte(p.shield, p.maxShield());
  r.weapon = static_cast<u8>(p.weapon);
  r.flags = playerFlags(p);
  r.buffs = buffBits(p.buffs);
  r.colour = p.colour;
  r.playerClass = static_cast<u8>(p.playerClass);
  // The beam target is sent only while a living Healer's ability runs and is 0 otherwise, so a
  // stale target never shows.
  const bool beaming = p.alive && p.abilityTime > 0 && p.playerClass == PlayerClass::Healer;
  r.beamTarget = beaming ? p.beamTarget : 0;
  r.energy = p.playerClass == PlayerClass::Dps ? 0 : fractionByte(p.energy, 100.0f);
  for (int i = 0; i < kGearSlots; ++i) r.worn[i] = p.worn[i].pack();
  r.wornBag = p.wornBag.pack();
  return r;
}

SnapEnemy enemyRow(const Enemy& e) {
  SnapEnemy r;
  r.id = e.id;
  r.kind = static_cast<u8>(e.kind);
  r.variant = e.variant;
  r.pos = e.pos;
  r.facing = e.facing;
  r.hp = fractionByte(e.hp, e.maxHp);
  r.shield = fractionByte(e.shield, e.maxShield);
  r.buffs = buffBits(e.buffs);
  if (e.awake) r.flags |= EnemyFlag::Awake;
  if (e.warpIn > 0) r.flags |= EnemyFlag::WarpingIn;
  if (e.telegraph) r.flags |= EnemyFlag::Telegraph;
  if (e.enraged) r.flags |= EnemyFlag::Enraged;
  if (e.secret) r.flags |= EnemyFlag::Secret;
  if (e.stun > 0) r.flags |= EnemyFlag::Stunned;
  r.healTarget = e.healTarget;
  return r;
}

// Fills the boss bar from one enemy; a later call overwrites the earlier boss.
void showBoss(Snapshot& s, const Enemy& e) {
  s.hasBoss = true;
  s.bossId = e.id;
  s.bossIndex = e.variant;
  s.bossSecret = e.secret != 0;
  s.bossEnraged = e.enraged != 0;
  s.bossHp = ratio(e.hp, e.maxHp);
  s.bossShield = ratio(e.shield, e.maxShield);
}

bool contains(const std::vector<u16>& ids, u16 id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

// Moving s out and assigning a fresh Snapshot puts every scalar field back to its default without
// naming any of them. Each list is then handed back its old capacity. A list not named here would
// still be emptied but would lose its storage.
void resetSnapshot(Snapshot& s) {
  Snapshot old = std::move(s);
  s = Snapshot{};
  keepStorage(s.players, old.players);
  keepStorage(s.enemies, old.enemies);
  keepStorage(s.bullets, old.bullets);
  keepStorage(s.pickups, old.pickups);
  keepStorage(s.hazards, old.hazards);
  keepStorage(s.roomHazards, old.roomHazards);
  keepStorage(s.mines, old.mines);
  keepStorage(s.envEvents, old.envEvents);
  keepStorage(s.events, old.events);
  keepStorage(s.self.bag, old.self.bag);
}

// The reset must come first, so that fillSelf's bag appends and every push_back start from empty
// lists. Players are sent whatever their distance. Enemies, bullets, pickups, hazards and mines
// are sent only within radius of the viewer. Room hazards and environment events are not filtered
// by distance. events is left empty.
void buildSnapshot(const World& world, u16 viewerId, Snapshot& out, f32 radius) {
  resetSnapshot(out);
  out.tick = world.tick;
  out.levelSerial = world.levelSerial;
  out.level = static_cast<u16>(world.level);
  out.levelDone = world.levelDone != 0;
  out.levelCountdown = world.countdown;
  out.checkpoint = static_cast<u8>(world.checkpoint);
  out.selfId = viewerId;

  const Player* viewer = world.player(viewerId);
  // An id that names no player centres the view on spawn point 0 and leaves the self block at its
  // defaults.
  const Vec2 at = viewer ? viewer->move.pos : world.spawnPoint(0);
  if (viewer) fillSelf(*viewer, out.self);
  // Squared distances avoid a square root per object; with kViewRadius 1150 the bound is 1322500.
  const f32 r2 = radius * radius;
  auto near = [&](Vec2 p) { return distSq(p, at) <= r2; };

  // closetsSpent is a 32-bit mask, so only the first 32 closets can be reported; any later closet
  // never shows as spent.
  const std::size_t closets = std::min<std::size_t>(world.closets.size(), 32);
  for (std::size_t i = 0; i < closets; ++i) {
    const Closet& c = world.closets[i];
    if (c.destroyed || contains(c.openers, viewerId)) out.closetsSpent |= 1u << i;
  }

  for (const Player& p : world.players) out.players.push_back(playerRow(p));

  for (const Enemy& e : world.enemies) {
    if (e.dead || !near(e.pos)) continue;
    out.enemies.push_back(enemyRow(e));
    // Only an awake boss that is alive and in range gets this far, and the first such boss takes
    // the bar.
    if (e.kind != EnemyKind::Boss || !e.awake) continue;
    // A second boss in range takes the bar only while the viewer is in its room.
    if (!out.hasBoss || (viewer && viewer->room == e.room)) showBoss(out, e);
  }

  for (const Bullet& b : world.bullets)
    if (!b.dead && near(b.pos)) out.bullets.push_back({b.id, static_cast<u8>(b.kind), b.pos, b.vel});

  for (const Pickup& p : world.pickups) {
    if (p.gone || !near(p.pos)) continue;
    // For a skill orb the item field carries 1 or 0, whether this viewer is in takenBy, not an
    // item code.
    const u16 item = p.kind == PickupKind::SkillOrb ? u16{contains(p.takenBy, viewerId)} : p.item;
    out.pickups.push_back({p.id, static_cast<u8>(p.kind), p.sub, item, p.pos});
  }

  for (const Hazard& h : world.hazards)
    if (!h.done && near(h.pos))
      out.hazards.push_back({h.id, static_cast<u8>(h.kind), h.pos, h.radius, h.fuse, h.fuseTotal});

  // A mine reports triggered once its fuse is at or above 0.
  for (const Mine& m : world.mines)
    if (!m.exploded && near(m.pos)) out.mines.push_back({m.number, m.pos, m.fuse >= 0});

  out.leadId = world.leadId;
  for (const RoomHazard& h : world.roomHazards)
    out.roomHazards.push_back({h.kind, static_cast<u8>(h.room), h.pos, h.elapsed, h.duration});
  // Finished environment events are dropped, which is why the reader marks each one it receives as
  // not done.
  for (const EnvEvent& e : world.envEvents)
    if (!e.done) out.envEvents.push_back(e);
}

// Builds into a fresh Snapshot, so no list storage is reused.
Snapshot buildSnapshot(const World& world, u16 viewerId, f32 radius) {
  Snapshot s;
  buildSnapshot(world, viewerId, s, radius);
  return s;
}

}  // namespace zor
