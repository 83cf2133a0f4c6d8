// Players: joining and leaving, support-class balance, spawn points, the
// input queue, the per-tick player update, death and respawn, score and lead.
#include <algorithm>
#include <cmath>

#include "core/world.h"

namespace zor {
namespace {

// Manages the player list and each player's per-tick step. Joining picks a free id and a spawn
// point, then rebalanceClasses grants requested support classes within one slot per four players;
// leaving rebalances again. updatePlayer spends queued inputs under a credit limit. Live players
// then tick timers, quick bar, ability, firing, shield outlets, checkpoints, room entry and
// pickups, while dead players only count down to respawnPlayer. Score keeps fractions, and
// updateLead makes a challenger stay ahead before the lead changes.
constexpr f32 kRespawnDelay = 3.0f;
constexpr f32 kBlockerReach = 140.0f;
// Firing stops this many ticks after the last consumed input, so a held fire button stops shooting
// once inputs stop arriving.
constexpr int kIdleFireTicks = 11;
constexpr f32 kOutletReach2 = 3844.0f;       // 62 units
constexpr f32 kOutletCharge = 0.53333336f;   // 32 shield per second
constexpr f32 kCheckpointReach2 = 4096.0f;   // 64 units
constexpr f32 kRegenPerTick = 0.06666667f;   // 4 health per second
constexpr f32 kCoinReach2 = 3136.0f;         // 56 units
constexpr f32 kPickupReach2 = 900.0f;        // 30 units
constexpr f32 kLeadChallenge = 1.5f;
constexpr f32 kLeadAnnounce = 6.0f;

// One support slot per four players, rounded up: 1 to 4 players give 1, 5 to 8 give 2.
int supportSlots(std::size_t players) { return static_cast<int>((players + 3) / 4); }

int holders(const std::vector<Player>& players, PlayerClass cls) {
  return static_cast<int>(std::count_if(players.begin(), players.end(),
                                        [cls](const Player& p) { return p.playerClass == cls; }));
}

// Class weapons are usable only by their own class; every other weapon by anyone.
bool classMayUse(PlayerClass cls, int weapon) {
  switch (static_cast<WeaponId>(weapon)) {
    case WeaponId::Rockets: return cls == PlayerClass::Dps;
    case WeaponId::Remedy: return cls == PlayerClass::Healer;
    case WeaponId::Bastion: return cls == PlayerClass::Tank;
    default: return true;
  }
}

f32 skillFactor(const Player& p, SkillId s) { return 1 + skillBonus(s, skillPower(p.skill(s))); }

}  // namespace

f32 Player::maxHp() const {
  return (classInfo(playerClass).hp + 20.0f * upgrades[idx(UpgradeId::MaxHealth)] + gear.health) *
         skillFactor(*this, SkillId::Vitality);
}

f32 Player::maxShield() const {
  return (classInfo(playerClass).shield + 25.0f * upgrades[idx(UpgradeId::MaxShield)] + gear.shield) *
         skillFactor(*this, SkillId::Aegis);
}

f32 Player::speedFactor() const {
  // All factors multiply: 2 speed upgrades with Haste give 1.12 × 1.3 = 1.456, before the class,
  // gear, slow and Swiftness factors.
  return (1 + 0.06f * upgrades[idx(UpgradeId::Speed)]) * (buff(BuffId::Haste) ? 1.3f : 1.0f) *
         classInfo(playerClass).speedFactor * (1 + gear.speed) * (debuff(Debuff::Slowed) ? 0.72f : 1.0f) *
         skillFactor(*this, SkillId::Swiftness);
}

u16 World::addPlayer(const std::string& name, PlayerClass cls) {
  Player p;
  // Class values above 2 fall back to Dps. This is only the wanted class; rebalanceClasses grants
  // it if a support slot is free.
  p.wantedClass = static_cast<u8>(cls) <= 2 ? cls : PlayerClass::Dps;

  // Ids start at nextPlayerId and skip 0 and any id in use, wrapping past 65535. nextPlayerId then
  // points just past the chosen id, again never 0.
  u16 id = nextPlayerId;
  for (;;) {
    if (id == 0) id = 1;
    if (!player(id)) break;
    id = static_cast<u16>(id + 1);
  }
  nextPlayerId = static_cast<u16>(id + 1);
  if (nextPlayerId == 0) nextPlayerId = 1;

  p.id = id;
  p.name = name.empty() ? "Player" : name;
  // Colours cycle through 8 by id, so id 9 shares colour 0 with id 1.
  p.colour = static_cast<u8>((id - 1) % 8);
  p.move.pos = spawnPoint(static_cast<int>(players.size()));
  p.spawnGuard = kSpawnGuard;
  players.push_back(std::move(p));
  emit(EventKind::PlayerSpawned, players.back().move.pos, 0, 0, id);

  rebalanceClasses();

  // From level 2 a joiner gets one basic gear piece per slot for its class at level minus 1,
  // capped at 10, then full health and shield from the new totals. This runs after rebalancing so
  // the gear's role matches the class actually granted.
  if (level >= 2) {
    Player& q = *player(id);
    for (int s = 0; s < kGearSlots; ++s) {
      GearItem g;
      g.slot = static_cast<GearSlot>(s);
      g.rarity = Rarity::Basic;
      g.role = q.playerClass;
      g.level = static_cast<u8>(std::min(level - 1, 10));
      g.affix = Affix::None;
      g.issued = true;
      q.worn[s] = g;
    }
    refreshGear(q);
    q.hp = q.maxHp();
    q.shield = q.maxShield();
  }
  return id;
}

bool World::removePlayer(u16 id) {
  const auto it = std::find_if(players.begin(), players.end(), [id](const Player& p) { return p.id == id; });
  if (it == players.end()) return false;
  players.erase(it);
  rebalanceClasses();
  return true;
}

bool World::classOpen(PlayerClass cls) const {
  if (cls == PlayerClass::Dps) return true;
  return holders(players, cls) < supportSlots(players.size());
}

void World::setClass(Player& p, PlayerClass cls) {
  if (cls == p.playerClass) return;
  // Health and shield keep their fraction of the maximum across the change: 50 of 100 becomes 75
  // of 150.
  const f32 oldHp = p.maxHp(), oldShield = p.maxShield();
  p.playerClass = cls;
  p.hp = p.hp / oldHp * p.maxHp();
  p.shield = p.shield / oldShield * p.maxShield();
  p.abilityCooldown = 0;
  p.abilityTime = 0;
  p.energy = 100;
  emit(EventKind::ClassChanged, p.move.pos, 0, static_cast<u16>(cls), p.id);
}

void World::rebalanceClasses() {
  for (Player& p : players) {
    // Only Dps players who want a support class are promoted, in list order, while slots remain. A
    // player already in a support class is never demoted here.
    if (p.playerClass != PlayerClass::Dps || p.wantedClass == PlayerClass::Dps) continue;
    if (holders(players, p.wantedClass) < supportSlots(players.size())) setClass(p, p.wantedClass);
  }
}

Vec2 World::spawnPoint(int index) const {
  Vec2 base;
  if (!map.checkpoints.empty()) {
    // The spawn base is the current checkpoint, clamped to the list, or else the centre of room 0.
    const int last = static_cast<int>(map.checkpoints.size()) - 1;
    base = map.checkpoints[std::clamp(checkpoint, 0, last)].pos;
  } else if (!map.rooms.empty()) {
    const Room& r = map.rooms[0];
    base = {(r.x + r.w / 2.0f) * kTile, (r.y + r.h / 2.0f) * kTile};
  }
  // Index 0 spawns on the base. Each other index turns 2.399 radians further and sits 26 to 44
  // units out: index 1 at 32 units, index 4 at 26.
  if (index < 1) return base;
  const f32 angle = static_cast<f32>(index) * 2.399f;
  const f32 d = 26.0f + 6.0f * static_cast<f32>(index % 4);
  return map.moveCircle(base, {d * std::cos(angle), d * std::sin(angle)}, kBodyRadius);
}

void World::pushInput(u16 id, const PlayerInput& input) {
  if (Player* p = player(id)) p->inputs.push(input);
}

void World::updatePlayer(Player& p) {
  // One credit is added per tick, banked up to 8, and each consumed input spends one. A client can
  // catch up after a stall but cannot get more than 8 inputs ahead.
  p.inputCredit = std::min(p.inputCredit + 1, 8.0f);

  bool consumed = false;
  bool pressed = false;
  auto consume = [&](const PlayerInput& in) {
    p.inputCredit -= 1;
    consumed = true;
    p.lastInput = in;
    p.lastSeq = in.seq;
    // pressed is set only when the ability button is down now but was not in move.lastButtons.
    if ((in.buttons & button::kAbility) && !(p.move.lastButtons & button::kAbility)) pressed = true;
    // A dead player's input only records the buttons; it does not move, aim or switch weapons.
    if (!p.alive) {
      p.move.lastButtons = in.buttons;
      return;
    }
    gatherBlockers(p);
    const MoveEnv env = moveEnvAt(map, envEvents, p.move.pos);
    if (stepMove(map, p.move, in, p.speedFactor(), &blockers, env, dashTuneFor(p.skill(SkillId::LongDash))))
      emit(EventKind::Dashed, p.move.pos, std::atan2(p.move.dashDir.y, p.move.dashDir.x), 0, p.id);
    p.aim = static_cast<f32>(in.aim) * kAimToRad;
    const int w = in.weaponSlot;
    // A weapon switch takes effect only for slots 0 to 7 that the player owns and its class may
    // use.
    if (w <= 7 && ((p.weaponMask >> w) & 1u) && classMayUse(p.playerClass, w)) p.weapon = static_cast<WeaponId>(w);
  };

  if (p.inputCredit >= 1 && !p.inputs.empty()) {
    const bool backedUp = p.inputs.size() >= 4;
    consume(p.inputs.pop());
    // A backed-up queue drains two per tick.
    if (backedUp && p.inputCredit >= 1 && !p.inputs.empty()) consume(p.inputs.pop());
  }
  // idleTicks counts ticks without a consumed input and feeds the firing check below.
  p.idleTicks = consumed ? 0 : p.idleTicks + 1;

  if (!p.alive) {
    p.respawnTimer -= kDt;
    if (p.respawnTimer <= 0) respawnPlayer(p);
    return;
  }

  for (f32& b : p.buffs) b = std::max(b - kDt, 0.0f);
  for (f32& d : p.debuffs) d = std::max(d - kDt, 0.0f);
  p.spawnGuard = std::max(p.spawnGuard - kDt, 0.0f);
  if (p.buff(BuffId::Regen)) p.hp = std::min(p.hp + kRegenPerTick, p.maxHp());

  updateQuickBar(p);
  updateAbility(p, pressed);

  p.fireCooldown -= kDt;
  // Firing needs fire held on the last input, an input within the last 11 ticks, and no Tank
  // ability running.
  const bool firing = (p.lastInput.buttons & button::kFire) && p.idleTicks <= kIdleFireTicks &&
                      !(p.playerClass == PlayerClass::Tank && p.abilityTime > 0);
  if (firing) {
    if (p.fireCooldown <= 0) firePlayer(p);
  } else {
    // When not firing, a negative cooldown is raised to 0 so idle time does not bank extra shots.
    p.fireCooldown = std::max(p.fireCooldown, 0.0f);
  }

  const f32 maxShield = p.maxShield();
  // Only the first outlet within 62 units charges, at 32 shield per second.
  if (p.shield < maxShield) {
    for (const Outlet& o : map.outlets) {
      if (distSq(o.pos, p.move.pos) < kOutletReach2) {
        p.shield = std::min(p.shield + kOutletCharge, maxShield);
        break;
      }
    }
  }

  const int r = map.roomAt(p.move.pos);
  // The scan runs from the last checkpoint down to one past the current one, so the furthest one
  // reached wins and the checkpoint never moves back. A player reaches a checkpoint by being in
  // its room or within 64 units.
  for (int i = static_cast<int>(map.checkpoints.size()) - 1; i > checkpoint; --i) {
    const Checkpoint& c = map.checkpoints[i];
    if (c.room == r || distSq(c.pos, p.move.pos) < kCheckpointReach2) {
      checkpoint = i;
      emit(EventKind::CheckpointReached, c.pos, 0, static_cast<u16>(i), p.id);
      break;
    }
  }
  // Room changes, including leaving to -1, are recorded, but only entering a real room calls
  // enterRoom.
  if (r != p.room) {
    p.room = r;
    if (r >= 0) enterRoom(p, r);
  }

  collectPickups(p);
}

void World::enterRoom(Player& p, int room) {
  (void)p;
  if (room < 0 || room >= static_cast<int>(roomStates.size())) return;
  RoomState& state = roomStates[room];
  if (!state.entered) {
    // Enemy stats are scaled once per room, on first entry, by the player count at that moment: 3
    // players give 1.8. Bosses are not scaled; wakeRoom runs on every entry.
    const f32 scale = players.empty() ? 1.0f : 1 + 0.4f * static_cast<f32>(players.size() - 1);
    for (Enemy& e : enemies) {
      if (e.room != room || e.kind == EnemyKind::Boss) continue;
      e.hp *= scale;
      e.maxHp *= scale;
      e.shield *= scale;
      e.maxShield *= scale;
    }
    state.entered = 1;
  }
  wakeRoom(room);
}

void World::collectPickups(Player& p) {
  for (std::size_t i = 0; i < pickups.size(); ++i) {
    Pickup& pk = pickups[i];
    if (pk.gone) continue;
    // A skill orb is skipped by players already in its takenBy list.
    if (pk.kind == PickupKind::SkillOrb &&
        std::find(pk.takenBy.begin(), pk.takenBy.end(), p.id) != pk.takenBy.end())
      continue;
    // Coins are collected from 56 units, everything else from 30.
    const f32 reach2 = pk.kind == PickupKind::Coins ? kCoinReach2 : kPickupReach2;
    if (distSq(pk.pos, p.move.pos) > reach2) continue;
    // A player cannot take its own drop until ownerDelay runs out.
    if (pk.owner == p.id && pk.ownerDelay > 0) continue;
    applyPickup(p, pickups[i]);
  }
}

void World::gatherBlockers(const Player& p) {
  blockers.clear();
  if (grid.empty()) return;
  const Vec2 pos = p.move.pos;
  // Gathers enemies from grid cells covering a 140-unit square around the player into the shared
  // blockers list passed to stepMove. Dead, warping-in and out-of-range indices are left out.
  const int r0 = gridCellOf(pos.y - kBlockerReach, gridRows), r1 = gridCellOf(pos.y + kBlockerReach, gridRows);
  const int c0 = gridCellOf(pos.x - kBlockerReach, gridCols), c1 = gridCellOf(pos.x + kBlockerReach, gridCols);
  for (int row = r0; row <= r1; ++row) {
    for (int col = c0; col <= c1; ++col) {
      for (u32 ei : grid[static_cast<std::size_t>(row) * gridCols + col]) {
        if (ei >= enemies.size()) continue;
        const Enemy& e = enemies[ei];
        if (e.dead || e.warpIn > 0) continue;
        blockers.push_back({e.pos.x, e.pos.y, e.radius});
      }
    }
  }
}

void World::respawnPlayer(Player& p) {
  p.alive = 1;
  p.hp = p.maxHp();
  // Shield is raised to at least half its maximum and kept if it was higher.
  p.shield = std::max(p.shield, p.maxShield() * 0.5f);
  p.move = MoveState{};
  // The spawn spread uses the player's place in the list, not its id.
  const auto index = &p - players.data();
  p.move.pos = spawnPoint(static_cast<int>(index));
  p.fireCooldown = 0;
  p.spawnGuard = kSpawnGuard;
  p.abilityTime = 0;
  p.energy = 100;
  p.drainLock = 0;
  p.exhausted = 0;
  p.room = -1;
  emit(EventKind::PlayerSpawned, p.move.pos, 0, 0, p.id);
}

void World::killPlayer(Player& p) {
  p.hp = 0;
  p.alive = 0;
  p.respawnTimer = kRespawnDelay;
  p.deaths += 1;
  std::fill(std::begin(p.buffs), std::end(p.buffs), 0.0f);
  std::fill(std::begin(p.debuffs), std::end(p.debuffs), 0.0f);
  p.bastionGuard = 0;
  p.move.dashTime = 0;
  p.move.slide = {};
  p.eatTime = 0;
  p.chargeTime = 0;
  // An ability cut short by death goes onto its full class cooldown.
  if (p.abilityTime > 0) {
    p.abilityTime = 0;
    p.abilityCooldown = classInfo(p.playerClass).abilityCooldown;
  }
  emit(EventKind::PlayerDown, p.move.pos, 0, 0, p.id);
}

void World::addScore(Player& p, f32 points) {
  // Non-positive and NaN points are ignored. Fractions carry over: 0.6 then 0.6 adds 1 to score
  // and leaves 0.2.
  if (!(points > 0)) return;
  p.scoreFrac += static_cast<f64>(points);
  const u32 whole = static_cast<u32>(p.scoreFrac);
  p.score += whole;
  p.scoreFrac -= whole;
}

void World::updateLead() {
  if (players.empty()) {
    leadId = 0;
    return;
  }
  const Player* best = nullptr;
  for (const Player& p : players) {
    // Players with zero score never lead. The current leader wins ties; otherwise the earlier
    // player in the list keeps the tie.
    if (p.score == 0) continue;
    if (!best || p.score > best->score || (p.score == best->score && p.id == leadId && best->id != leadId))
      best = &p;
  }
  if (!player(leadId)) leadId = 0;
  if (!best) return;

  leadTime += kDt;
  if (best->id == leadId) {
    challengerId = 0;
    return;
  }
  if (best->id == challengerId) {
    challengerTime += kDt;
  } else {
    challengerId = best->id;
    challengerTime = kDt;
  }
  // With no leader, the first best player takes the lead at once. Otherwise a challenger must stay
  // best for 1.5 seconds in a row, and a new challenger restarts the count.
  if (leadId != 0 && challengerTime < kLeadChallenge) return;

  const u16 previous = leadId;
  const f32 heldFor = leadTime;
  leadId = best->id;
  leadTime = 0;
  challengerId = 0;
  // A change is announced only if the old leader held for 6 seconds and at least two players are
  // in.
  if (previous != 0 && heldFor >= kLeadAnnounce && players.size() >= 2)
    emit(EventKind::LeadTaken, best->move.pos, 0, previous, best->id);
}

void World::refreshGear(Player& p) {
  GearStats sum;
  for (const GearItem& g : p.worn) {
    const GearStats s = gearStats(g);
    sum.health += s.health;
    sum.shield += s.shield;
    sum.armour += s.armour;
    sum.power += s.power;
    sum.crit += s.crit;
    sum.energyRegen += s.energyRegen;
    sum.speed += s.speed;
  }
  p.gear = sum;
  // New gear can lower the maxima, so health and shield are clamped to them.
  p.hp = std::min(p.hp, p.maxHp());
  p.shield = std::min(p.shield, p.maxShield());
}

bool World::grantUpgrade(Player& p, int upgrade) {
  // Any integer wraps to a valid index, negatives too: -1 becomes kUpgrades - 1. Each upgrade
  // stops at 12. Health and shield upgrades also grant their 20 or 25 points at once, capped at
  // the new maximum.
  const int k = ((upgrade % kUpgrades) + kUpgrades) % kUpgrades;
  if (p.upgrades[k] >= 12) return false;
  p.upgrades[k] += 1;
  if (k == idx(UpgradeId::MaxHealth)) p.hp = std::min(p.hp + 20, p.maxHp());
  if (k == idx(UpgradeId::MaxShield)) p.shield = std::min(p.shield + 25, p.maxShield());
  return true;
}

int World::alivePlayers() const {
  return static_cast<int>(std::count_if(players.begin(), players.end(), [](const Player& p) { return p.alive != 0; }));
}

bool World::supportPresent() const {
  return std::any_of(players.begin(), players.end(), [](const Player& p) { return p.playerClass != PlayerClass::Dps; });
}

Player* World::player(u16 id) {
  for (Player& p : players)
    if (p.id == id) return &p;
  return nullptr;
}

const Player* World::player(u16 id) const {
  for (const Player& p : players)
    if (p.id == id) return &p;
  return nullptr;
}

Enemy* World::enemy(u16 id) {
  for (Enemy& e : enemies)
    if (e.id == id) return &e;
  return nullptr;
}

const Enemy* World::enemy(u16 id) const {
  for (const Enemy& e : enemies)
    if (e.id == id) return &e;
  return nullptr;
}

}  // namespace zor
