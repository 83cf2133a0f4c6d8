// The authoritative simulation of one game, stepped one 1/60 s tick at a
// time. Both programs run it: the client for single player, the server online.
// Each topic of the tick lives in its own core/world_*.cpp.
#pragma once

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "core/environment.h"
#include "core/map.h"
#include "core/player.h"
#include "core/world_objects.h"

namespace zor {

class World {
 public:
  explicit World(const WorldConfig& config);

  u32 runs = 0;
  u8 bagDropped = 0;
  WorldConfig config;
  Map map;
  Rng rng;
  i32 level = 1;
  u32 levelSerial = 0;
  u32 tick = 0;
  u8 levelDone = 0;
  f32 countdown = 0;
  i32 checkpoint = 0;
  u16 bossId = 0;
  u16 secretBossId = 0;
  std::vector<Player> players;
  std::vector<Enemy> enemies;
  std::vector<Bullet> bullets;
  std::vector<Pickup> pickups;
  std::vector<Hazard> hazards;
  std::vector<RoomHazard> roomHazards;
  std::vector<Mine> mines;
  std::vector<Closet> closets;
  std::vector<EnvEvent> envEvents;
  u16 leadId = 0;
  std::vector<RoomState> roomStates;
  std::vector<f32> propHp;
  std::vector<Event> events;
  f32 envTimers[2] = {};
  u16 nextEnvId = 1;
  u32 envTick = 0;
  std::vector<u16> flow;        // steps to the nearest player per tile
  std::vector<i32> flowQueue;   // breadth-first queue, kept between rebuilds
  std::vector<u8> flowWalls;    // tiles a rebuild found blocking
  std::vector<std::vector<u32>> grid;
  std::vector<i32> gridUsed;    // cells that are not empty
  i32 gridCols = 0;
  i32 gridRows = 0;
  // The living players as they stand once they have moved, for the enemies'
  // and bullets' queries of the tick: one bit per player index (playerWords
  // words) in the grid column and the grid row it stands in, each table with
  // the ors of runs of 2, 4, 8... columns or rows above it, and each player's
  // targeting data by player index. Valid only while playersIndexed: step()
  // sets it after the players have moved and clears it after the bullets,
  // while no player moves, joins or comes back to life (one that dies is
  // checked again where it matters).
  std::vector<u64> playerColumns;
  std::vector<u64> playerRows;
  i32 playerWords = 0;
  struct Target {
    Vec2 pos;
    f32 threat2;  // class threat squared
    i32 room;
  };
  std::vector<Target> targets;
  // By enemy index, where keepOffPlayers last left each enemy unpushed while
  // the index holds, and the reach it had: from there no player pushes it.
  struct Unpushed {
    Vec2 pos;
    f32 need;
  };
  std::vector<Unpushed> unpushed;
  bool playersIndexed = false;
  std::vector<Enemy> pendingEnemies;
  struct Body {
    Vec2 pos;
    f32 radius;
    bool active;  // neither dead nor warping in
  };
  std::vector<Body> bodies;  // separateCharacters' working copy
  std::vector<Obstacle> blockers;
  std::vector<Blast> blasts;
  u16 nextPlayerId = 1;
  u16 nextEnemyId = 1;
  u16 nextBulletId = 1;
  u16 nextPickupId = 1;
  u16 nextHazardId = 1;
  f32 bossResetTimer = 0;
  f32 secretResetTimer = 0;
  u8 critHit = 0;
  f32 leadTime = 0;
  f32 challengerTime = 0;
  u16 challengerId = 0;

  // Lifecycle and tick.
  void loadLevel(int level);
  void step();
  void startOver();
  void sweep();
  void emit(EventKind kind, Vec2 pos, f32 value, u16 a, u16 b);
  std::vector<Event> takeEvents();

  // Players.
  u16 addPlayer(const std::string& name, PlayerClass cls);
  bool removePlayer(u16 id);
  bool classOpen(PlayerClass cls) const;
  void setClass(Player& p, PlayerClass cls);
  void rebalanceClasses();
  Vec2 spawnPoint(int index) const;
  void pushInput(u16 id, const PlayerInput& input);
  void updatePlayer(Player& p);
  void gatherBlockers(const Player& p);
  void respawnPlayer(Player& p);
  void killPlayer(Player& p);
  void enterRoom(Player& p, int room);
  void collectPickups(Player& p);
  void addScore(Player& p, f32 points);
  void updateLead();
  void refreshGear(Player& p);
  bool grantUpgrade(Player& p, int upgrade);
  int alivePlayers() const;
  bool supportPresent() const;
  Player* player(u16 id);
  const Player* player(u16 id) const;
  Enemy* enemy(u16 id);
  const Enemy* enemy(u16 id) const;

  // Weapons and bullets.
  void conformWeapons(Player& p);
  void firePlayer(Player& p);
  void spawnBullet(BulletKind kind, Vec2 pos, Vec2 vel, f32 damage, f32 life, bool fromPlayer, u16 owner);
  void updateBullets();
  void damagePlayer(Player& p, f32 amount);
  void poisonPlayer(Player& p, f32 amount);
  // x after every modifier: the shield takes it first, then health.
  void hurtThroughShield(Player& p, f32 x);
  // x after every modifier, straight off health.
  void hurtThroughHealth(Player& p, f32 x);

  // Pickups, props, hazards, mines and blasts.
  Pickup& spawnPickup(PickupKind kind, u8 sub, Vec2 pos, bool expires);
  void applyPickup(Player& p, Pickup& pickup);
  f32 foodHeals(const Player& p, bool meal) const;
  void damageProp(int prop, f32 amount);
  // kind is a BlastKind.
  void explode(Vec2 pos, f32 radius, f32 damage, u8 kind, u16 owner);
  void updateBlasts();
  void doExplosion(const Blast& blast);
  void updateHazards();
  void drainPulse(const Hazard& hazard);
  void updateMines();
  void startRoomHazard(int room, Vec2 pos, u8 kind);
  void updateRoomHazards();

  // Class abilities and skills.
  void updateAbility(Player& p, bool pressed);
  void updateQuickBar(Player& p);
  void useSlot(Player& p, int slot);
  bool classSkill(Player& p);
  bool activeSkill(Player& p, SkillId id, f32 power);
  void dropSkillOrb(Vec2 at, u8 rarity);
  void offerSkills(Player& p, u8 orbRarity);
  bool learnSkill(Player& p, const SkillOption& option);
  void nextOffer(Player& p);
  std::vector<u32> skillTargets;  // enemy indices, reused between uses
  std::vector<u32> arcHits;

  // Bags, trading and player actions.
  bool giveGear(Player& p, const GearItem& gear, LootSource source, Vec2 from);
  bool giveItem(Player& p, const Item& item, LootSource source, Vec2 from);
  void bagFull(Player& p);
  int addConsumables(Player& p, Consumable type, int n);
  bool useConsumable(Player& p, Consumable type);
  void payEveryone(u32 coins);
  bool atTerminal(const Player& p) const;
  int closetInReach(const Player& p) const;
  // The reference is valid until the pickup list next grows.
  Pickup& dropItem(const Item& item, Vec2 at, bool expires);
  void dropGear(const GearItem& gear, Vec2 at, bool expires);
  void openCloset(Player& p, int closet);
  void playerAction(u16 playerId, ActionKind kind, u8 arg, u16 item);

  // Environment events.
  void scheduleEnv(int timer, f32 current);
  void updateEnvironment();
  // Null when the event cannot start now; valid until envEvents next grows.
  EnvEvent* startEnv(EnvKind kind);
  void runEnv(EnvEvent& e);
  void resolveEnv(EnvEvent& e);
  void spinWheel(WheelPrize prize);
  bool exposedToSun(Vec2 p) const;
  std::vector<i32> envPicks;  // candidate props or rooms, reused between starts

  // Enemies and waves.
  f32 hpScale(f32 strength) const;
  f32 dmgScale(f32 strength) const;
  Enemy makeEnemy(EnemyKind kind, Vec2 pos, int room, f32 strength, u8 variant);
  // The reference is valid until the enemy list next grows.
  Enemy& spawnEnemy(EnemyKind kind, Vec2 pos, int room, f32 strength, u8 variant);
  bool randomFreeCell(const Room& room, Vec2& out, f32 minDist);
  int waveSize(const Room& room) const;
  EnemyKind rollKind(f32 danger);
  void spawnWave(int room, bool reinforce);
  void populateLevel();
  void updateRooms();
  void wakeEnemy(Enemy& e);
  void wakeRoom(int room);
  void updateEnemies();
  void updateEnemy(Enemy& e);
  void enemyFire(Enemy& e, f32 angle, BulletKind kind, f32 speed, f32 damage, f32 life, bool emitShot);
  void damageEnemy(Enemy& e, f32 amount, u16 attacker);
  void killEnemy(Enemy& e, u16 killer, bool byPlayer);

  // Spatial grid, flow field and enemy movement.
  static constexpr f32 kCellSize = 96.0f;
  void rebuildGrid();
  void indexPlayers();
  // Calls visit(index into players), in list order, for every indexed player
  // in the grid cells the box lo..hi touches, until visit returns false: one
  // left out stands outside the box (NaN positions aside). Only while
  // playersIndexed.
  template <class Visitor>
  void forPlayersIn(Vec2 lo, Vec2 hi, Visitor&& visit) const;
  // Calls visit(index into enemies) for every enemy listed in the cells the
  // square centre +- radius touches; the visitor does its own filtering.
  template <class Visitor>
  void forEnemiesNear(Vec2 centre, f32 radius, Visitor&& visit) const;
  // The same, skipping the indices up to `after`.
  template <class Visitor>
  void forLaterEnemiesNear(u32 after, Vec2 centre, f32 radius, Visitor&& visit) const;
  void rebuildFlow();
  Vec2 flowDir(Vec2 pos) const;
  Vec2 chaseDir(const Enemy& e, const Player& p) const;
  Player* nearestPlayer(Vec2 pos, f32 maxDist, int room);
  void moveEnemy(Enemy& e, Vec2 want, f32 response);
  bool keepOffPlayers(Enemy& e);
  void separateCharacters();

  // Bosses.
  void updateBoss(Enemy& boss, Player& target, f32 dist);
  void startBossPattern(Enemy& boss);
  void endBossPattern(Enemy& boss);
  void updateBossResets();
  void resetBoss(Enemy& boss);
  void bossDefeated(Enemy& boss, u16 killer);

  // Loot.
  void dropLoot(const Enemy& e);
  void lootFromEnemy(const Enemy& e);
  Vec2 lootSpot(Vec2 centre, f32 d);
  Vec2 scatterSpot(Vec2 centre);
  Vec2 coinSpot(Vec2 centre);
  void scatterPickup(PickupKind kind, u8 sub, Vec2 centre);
  void dropCoins(u8 sub, Vec2 centre);
  void giveLootGear(Player& p, Rarity rarity, LootSource source, Vec2 from);

  // Next id from a counter that restarts at 1 every level; skips 0 on wrap.
  static u16 takeId(u16& counter);
};

// x wrapped into [-pi, pi).
f32 wrapAngle(f32 x);
// Turns an enemy toward angle a by at most k radians.
void turnToward(Enemy& e, f32 a, f32 k);

// A Healer's beam can lock on a player within 480 units in clear sight.
bool beamReaches(const Map& map, Vec2 from, Vec2 to);

// What every attack of the player is scaled by: weapons, grenades, skills.
f32 damageMultiplier(const Player& p);

// What an online account keeps of a player between visits.
AccountProps accountProps(const Player& p);
void applyAccountProps(Player& p, const AccountProps& props);

// Distance-field value of a tile no player reaches within the bound.
inline constexpr u16 kFlowUnreached = 0xffff;

// Grid cell of a coordinate, clamped to [0, cells - 1]; NaN lands in cell 0.
// This is floor(v / kCellSize) of the rounded quotient, found without the
// division: a float below a multiple 96 n lies at least 0.67 ulp(n) below n
// once divided, so the quotient never rounds up onto an integer, and the
// floor of the exact quotient is the same. 1 / 96 rounds up, so the product
// estimate is that floor or one above it, which the exact comparison
// settles (checked over every float).
inline int gridCellOf(f32 v, int cells) {
  if (!(v > 0)) return 0;
  if (v >= World::kCellSize * static_cast<f32>(cells - 1)) return cells - 1;
  const int c = static_cast<int>(v * (1.0f / World::kCellSize));
  return static_cast<f32>(c) * World::kCellSize > v ? c - 1 : c;
}

template <class Visitor>
void World::forEnemiesNear(Vec2 centre, f32 radius, Visitor&& visit) const {
  if (gridCols <= 0 || gridRows <= 0) return;
  const int c0 = gridCellOf(centre.x - radius, gridCols), c1 = gridCellOf(centre.x + radius, gridCols);
  const int r0 = gridCellOf(centre.y - radius, gridRows), r1 = gridCellOf(centre.y + radius, gridRows);
  for (int row = r0; row <= r1; ++row)
    for (int col = c0; col <= c1; ++col)
      for (const u32 i : grid[static_cast<std::size_t>(row) * gridCols + col]) visit(i);
}

// The or of entries lo..hi of a table of n entries (words words each) with
// the ors of runs of 2^k entries stacked above it: two overlapping runs.
inline u64 runOr(const std::vector<u64>& table, int n, int words, int word, int lo, int hi) {
  const int k = std::bit_width(static_cast<unsigned>(hi - lo + 1)) - 1;
  const std::size_t level = static_cast<std::size_t>(k) * n;
  return table[(level + lo) * words + word] | table[(level + hi - (1 << k) + 1) * words + word];
}

template <class Visitor>
void World::forLaterEnemiesNear(u32 after, Vec2 centre, f32 radius, Visitor&& visit) const {
  if (gridCols <= 0 || gridRows <= 0) return;
  const int c0 = gridCellOf(centre.x - radius, gridCols), c1 = gridCellOf(centre.x + radius, gridCols);
  const int r0 = gridCellOf(centre.y - radius, gridRows), r1 = gridCellOf(centre.y + radius, gridRows);
  for (int row = r0; row <= r1; ++row)
    for (int col = c0; col <= c1; ++col) {
      // rebuildGrid lists each cell's enemies in index order: a cell whose
      // last one comes up to `after` holds no later one.
      const std::vector<u32>& cell = grid[static_cast<std::size_t>(row) * gridCols + col];
      if (cell.empty() || cell.back() <= after) continue;
      for (const u32 j : cell)
        if (j > after) visit(j);
    }
}

template <class Visitor>
void World::forPlayersIn(Vec2 lo, Vec2 hi, Visitor&& visit) const {
  const int c0 = gridCellOf(lo.x, gridCols), c1 = gridCellOf(hi.x, gridCols);
  const int r0 = gridCellOf(lo.y, gridRows), r1 = gridCellOf(hi.y, gridRows);
  for (int word = 0; word < playerWords; ++word) {
    const u64 across = runOr(playerColumns, gridCols, playerWords, word, c0, c1);
    const u64 down = runOr(playerRows, gridRows, playerWords, word, r0, r1);
    for (u64 bits = across & down; bits != 0; bits &= bits - 1)
      if (!visit(static_cast<std::size_t>(word) * 64 + static_cast<std::size_t>(std::countr_zero(bits)))) return;
  }
}

}  // namespace zor
