// World construction, level starts, the order of a tick, the end-of-tick
// sweep, the countdown to the next level and the start of a new run.
#include "core/world.h"

#include <algorithm>
#include <cmath>

#include "core/mapgen.h"

namespace zor {
namespace {


// Clamped at zero, so a timer never goes negative and a test for zero stays exact.
void countDown(f32& timer) { timer = std::max(timer - kDt, 0.0f); }

}  // namespace

// Returns the counter's current value and advances it. On the wrap from 65535 the counter jumps to
// 1, so 0 is not handed out again.
u16 World::takeId(u16& counter) {
  const u16 id = counter++;
  if (counter == 0) counter = 1;
  return id;
}

World::World(const WorldConfig& cfg) : config(cfg) {
  map.level = 1;
  rng.seed(config.seed, 54);
  loadLevel(config.startLevel);
}

void World::loadLevel(int newLevel) {
  // Levels are clamped to 1..10. The serial rises on every load, so reloading the same level
  // rebuilds the same map (mapSeed uses only the seed and level) but draws fresh random values.
  level = std::clamp(newLevel, 1, 10);
  levelSerial += 1;
  map = generateMap(mapSeed(config.seed, level), level, config.gen);
  rng = levelRng(config.seed, level, levelSerial);

  enemies.clear();
  bullets.clear();
  pickups.clear();
  hazards.clear();
  roomHazards.clear();
  blasts.clear();
  pendingEnemies.clear();
  events.clear();
  nextEnemyId = nextBulletId = nextPickupId = nextHazardId = 1;

  propHp.clear();
  for (const Prop& p : map.props) propHp.push_back(propInfo(p.kind).hp);
  roomStates.assign(map.rooms.size(), RoomState{});

  levelDone = 0;
  bossResetTimer = secretResetTimer = 0;
  countdown = 0;
  checkpoint = 0;
  bossId = secretBossId = 0;

  // One cell past the map's extent in each axis. A map 30 tiles wide covers 1200 units, 1200 / 96
  // = 12.5 rounds up to 13, and one more gives 14 columns.
  gridCols = static_cast<i32>(std::ceil(map.width * kTile / kCellSize)) + 1;
  gridRows = static_cast<i32>(std::ceil(map.height * kTile / kCellSize)) + 1;
  // Cells are emptied before the resize, so no kept cell still lists last level's enemy indices.
  for (auto& cell : grid) cell.clear();
  grid.resize(static_cast<std::size_t>(gridCols) * gridRows);
  gridUsed.clear();

  for (const ItemSpawn& s : map.itemSpawns) spawnPickup(s.kind, s.sub, s.pos, false);

  mines.clear();
  for (std::size_t i = 0; i < map.mines.size(); ++i)
    mines.push_back({static_cast<u16>(i + 1), map.mines[i], -1.0f, 0});

  closets.assign(map.closets.size(), Closet{});
  for (Closet& c : closets) {
    // Both draws happen on every level so later draws line up everywhere.
    const u32 trapRoll = rng.below(100);
    const u32 kindRoll = rng.below(100);
    // The trap chance is 10% per level, capped at 60%: level 3 gives 30 and level 6 or later gives
    // 60. Level 1 is never trapped, yet both rolls are still drawn.
    c.trapped = level > 1 && trapRoll < static_cast<u32>(std::min(10 * level, 60));
    // A kind roll of 50 or more makes the trap a Curse, so each kind comes up about half the time.
    c.trap = kindRoll >= 50 ? ClosetOutcome::Curse : ClosetOutcome::BoobyTrap;
  }

  for (Player& p : players) p.boughtOnce = 0;
  bagDropped = 0;

  envEvents.clear();
  nextEnvId = 1;
  envTick = 0;
  scheduleEnv(0, -1);
  scheduleEnv(1, -1);

  populateLevel();

  for (std::size_t i = 0; i < players.size(); ++i) {
    Player& p = players[i];
    p.alive = 1;
    p.hp = p.maxHp();
    p.move = MoveState{};
    p.move.pos = spawnPoint(static_cast<int>(i));
    p.respawnTimer = 0;
    p.fireCooldown = 0;
    p.spawnGuard = kSpawnGuard;
    p.abilityCooldown = p.abilityTime = 0;
    p.energy = 100;
    p.drainLock = 0;
    p.exhausted = 0;
    p.inputs.clear();
    p.room = -1;
    p.classSkillCooldown = 0;
    p.activeCooldowns[0] = p.activeCooldowns[1] = 0;
    p.eatTime = p.chargeTime = p.warpCooldown = 0;
  }

  // Rebuilt last so the grid and flow field see the new enemies and the players at their spawn
  // points.
  rebuildGrid();
  rebuildFlow();
}

void World::step() {
  tick += 1;
  rebuildGrid();
  for (Player& p : players) {
    countDown(p.healLock);
    countDown(p.healChannel);
    countDown(p.shieldLock);
    countDown(p.shieldChannel);
    countDown(p.drainLock);
    countDown(p.bastionGuard);
    conformWeapons(p);
  }
  for (std::size_t i = 0; i < players.size(); ++i) updatePlayer(players[i]);
  // Runs on ticks 1, 9, 17 and so on, once every 8 ticks.
  if ((tick & 7u) == 1) rebuildFlow();
  updateRooms();
  // No player moves from here until the bullets have flown.
  indexPlayers();
  updateEnemies();
  separateCharacters();
  updateBullets();
  playersIndexed = false;
  updateHazards();
  updateMines();
  updateBlasts();
  updateRoomHazards();
  updateEnvironment();
  updateLead();
  // ownerDelay may fall below zero. An expired pickup is only marked gone here and is removed by
  // the sweep below.
  for (Pickup& pk : pickups) {
    if (pk.ownerDelay > 0) pk.ownerDelay -= kDt;
    if (pk.expires && !pk.gone) {
      pk.life -= kDt;
      if (pk.life <= 0) pk.gone = 1;
    }
  }
  updateBossResets();
  // All removals happen here, after every update, so the indices taken during the tick stay valid
  // until then.
  sweep();

  if (levelDone) {
    countdown -= kDt;
    if (countdown <= 0) {
      // After level 10 the run starts over instead of loading a next level.
      if (level < 10)
        loadLevel(level + 1);
      else
        startOver();
    }
  }
}

void World::sweep() {
  const bool removed = std::erase_if(enemies, [](const Enemy& e) { return e.dead != 0; }) > 0;
  std::erase_if(bullets, [](const Bullet& b) { return b.dead != 0; });
  std::erase_if(pickups, [](const Pickup& p) { return p.gone != 0; });
  std::erase_if(hazards, [](const Hazard& h) { return h.done != 0; });
  std::erase_if(mines, [](const Mine& m) { return m.exploded != 0; });
  const bool joined = !pendingEnemies.empty();
  // Enemies spawned during the tick join at the end of the list, after the dead have been erased.
  enemies.insert(enemies.end(), pendingEnemies.begin(), pendingEnemies.end());
  pendingEnemies.clear();
  // Player actions between ticks query the grid; its indices must name the
  // list as it is now.
  if (removed || joined) rebuildGrid();
}

// Gear, bag gear and learned skills drop to level 1, while upgrades and ammo are cleared.
// refreshGear runs before loadLevel, so the health that loadLevel grants already reflects the
// reset gear.
void World::startOver() {
  runs += 1;
  for (Player& p : players) {
    for (GearItem& g : p.worn)
      if (!g.empty()) g.level = 1;
    for (Item& it : p.bag)
      if (it.kind == ItemKind::Gear && !it.gear.empty()) it.gear.level = 1;
    for (Skill& s : p.skills)
      if (s.level > 0) s.level = 1;
    std::fill(std::begin(p.upgrades), std::end(p.upgrades), u8{0});
    p.weapon = WeaponId::Rifle;
    // Only the Rifle's bit is set, matching the weapon given above.
    p.weaponMask = 1;
    std::fill(std::begin(p.ammo), std::end(p.ammo), u16{0});
    refreshGear(p);
  }
  loadLevel(1);
  // Health and shield are filled after the level load, so every player starts the new run full.
  for (Player& p : players) {
    p.hp = p.maxHp();
    p.shield = p.maxShield();
  }
  // The run count is cut to 16 bits to fit the event's a field.
  emit(EventKind::RunComplete, spawnPoint(0), 0, static_cast<u16>(runs), 0);
}

void World::emit(EventKind kind, Vec2 pos, f32 value, u16 a, u16 b) {
  events.push_back({kind, pos, value, a, b});
}

std::vector<Event> World::takeEvents() {
  std::vector<Event> out;
  // The swap hands out the whole buffer and leaves events empty, so each event is taken only once.
  out.swap(events);
  return out;
}

}  // namespace zor
