// Enemies and waves: strength scaling by level, building one enemy, the
// population of a level, the waves and reinforcement waves of main-path
// rooms, and waking enemies.
#include <algorithm>
#include <cmath>

#include "core/world.h"

namespace zor {
namespace {

// randomFreeCell draws up to this many random cells; only the first kGuardedAttempts of them also
// reject cells near a living player, so a crowded room can still yield a cell.
constexpr int kCellAttempts = 48;
constexpr int kGuardedAttempts = 32;      // attempts that respect minDist
constexpr f32 kDoorClearance2 = 40000.0f; // first waves stay 200 units off the door
constexpr int kDoorRepicks = 5;
constexpr f32 kReinforceDistance = 190.0f;
constexpr f32 kReinforceDelay = 0.8f;
constexpr int kEliteRerolls = 8;
// Buff timers raised to at least this never run out in practice, because updateEnemy lowers them
// by only kDt a tick.
constexpr f32 kPermanent = 1e9f;
constexpr u16 kLastEnemyId = 0xfffe;

// k multiplied by itself once per level above the first; a loop rather than
// powf so every program gets the same bits.
f32 levelPower(f32 k, int level) {
  f32 p = 1;
  // The exponent stops at 40, so levels above 41 scale like level 41, and level 1 or lower gives n
  // <= 0 and p = 1. Level 3 with k = 1.15 gives 1.15 * 1.15 = 1.3225.
  const int n = std::min(level, 41) - 1;
  for (int i = 0; i < n; ++i) p *= k;
  return p;
}

// 0 at level 1, rising by one a level until it stops at 10 from level 11 on.
f32 levelSteps(int level) { return static_cast<f32>(std::clamp(level - 1, 0, 10)); }

void makePermanent(Enemy& e, BuffId b) {
  f32& t = e.buffs[idx(b)];
  // std::max keeps a longer timer already there, so an aura or earlier buff is never shortened.
  t = std::max(t, kPermanent);
}

BuffId eliteBuff(u32 roll) {
  constexpr BuffId kEliteBuffs[5] = {BuffId::Fury, BuffId::Haste, BuffId::Multishot, BuffId::Regen, BuffId::Armor};
  // Any roll maps to one of five buffs. Two calls can pick the same buff, and then the second
  // changes nothing.
  return kEliteBuffs[roll % 5];
}

bool basicKind(EnemyKind k) {
  // The four kinds rollKind draws by weight, as opposed to the Elite, Healer and Tank picked
  // before the weights.
  return k == EnemyKind::Scout || k == EnemyKind::Gunner || k == EnemyKind::Bomber || k == EnemyKind::Lancer;
}

Vec2 roomCentre(const Room& r) {
  // The room's middle in world units. For x = 10 and w = 9 that is 14.5 tiles times kTile.
  return {(static_cast<f32>(r.x) + static_cast<f32>(r.w) / 2.0f) * kTile,
          (static_cast<f32>(r.y) + static_cast<f32>(r.h) / 2.0f) * kTile};
}

}  // namespace

f32 World::hpScale(f32 strength) const {
  // Level 1 at strength 0 gives 1. Level 3 at strength 0.5 gives 1.07 * 1.4 * 1.3225 ≈ 1.98.
  return (1 + 0.035f * levelSteps(level)) * (1 + 0.8f * strength) * levelPower(1.15f, level);
}

f32 World::dmgScale(f32 strength) const {
  // Damage grows faster per step (0.07) than health, but gains less from strength (0.5).
  return (1 + 0.07f * levelSteps(level)) * (1 + 0.5f * strength) * levelPower(1.115f, level);
}

Enemy World::makeEnemy(EnemyKind kind, Vec2 pos, int room, f32 strength, u8 variant) {
  Enemy e;
  e.id = nextEnemyId;
  // Ids stay within 1..0xfffe: 0xffff means "no enemy" wherever ids are stored.
  nextEnemyId = nextEnemyId >= kLastEnemyId ? 1 : static_cast<u16>(nextEnemyId + 1);
  e.kind = kind;
  e.variant = variant;
  e.room = room;
  e.pos = e.home = pos;
  const EnemyInfo& info = enemyInfo(kind);
  e.radius = info.radius;

  f32 healthFactor;
  // Bosses clamp strength to 0..1, so health starts at 0.5..1 and damage at 0.75..1 before level
  // terms; wakeEnemy later rescales health by player count.
  if (kind == EnemyKind::Boss) {
    const f32 m = std::clamp(strength, 0.0f, 1.0f);
    const f32 c = levelSteps(level);
    healthFactor = (0.5f + 0.5f * m) * (1 + 0.035f * c) * levelPower(1.16f, level);
    e.damageMul = (0.75f + 0.25f * m) * (1 + 0.07f * c) * levelPower(1.12f, level);
  } else {
    healthFactor = hpScale(strength);
    e.damageMul = dmgScale(strength);
  }
  // baseHp and baseShield keep the unscaled values, so wakeEnemy can rescale a boss from them
  // without compounding.
  e.hp = e.maxHp = e.baseHp = info.hp * healthFactor;
  e.shield = e.maxShield = e.baseShield = info.shield * healthFactor;

  // These three draws from the shared rng happen for every kind, so adding or reordering draws
  // shifts every later roll.
  e.facing = rng.unit() * 2 * kPi;
  e.strafeSign = rng.below(100) < 50 ? 1.0f : -1.0f;
  e.fireCooldown = 0.4f + 0.9f * rng.unit();

  if (kind == EnemyKind::Elite) {
    makePermanent(e, eliteBuff(rng.below(5)));
    // A second buff comes from strong rooms or level 3 and up, and it may repeat the first.
    if (strength > 0.6f || level >= 3) makePermanent(e, eliteBuff(rng.below(5)));
    e.actionTimer = 2 + 2 * rng.unit();
  }
  return e;
}

Enemy& World::spawnEnemy(EnemyKind kind, Vec2 pos, int room, f32 strength, u8 variant) {
  enemies.push_back(makeEnemy(kind, pos, room, strength, variant));
  // The returned reference dies at the next push_back, so callers must finish with it before
  // spawning again.
  return enemies.back();
}

bool World::randomFreeCell(const Room& room, Vec2& out, f32 minDist) {
  const f32 min2 = minDist * minDist;
  for (int attempt = 0; attempt < kCellAttempts; ++attempt) {
    // A room one tile wide or high uses its edge without drawing, which saves an rng draw.
    const int col = room.w > 1 ? room.x + static_cast<int>(rng.below(static_cast<u32>(room.w))) : room.x;
    const int row = room.h > 1 ? room.y + static_cast<int>(rng.below(static_cast<u32>(room.h))) : room.y;
    if (map.blocksMove(col, row) || map.tileAt(col, row) != Tile::Floor) continue;
    const Vec2 at = tileCentre(col, row);
    // A minDist of 0 turns the player check off.
    if (minDist > 0 && attempt < kGuardedAttempts) {
      const bool crowded = std::any_of(players.begin(), players.end(), [&](const Player& p) {
        return p.alive && distSq(p.move.pos, at) < min2;
      });
      if (crowded) continue;
    }
    out = at;
    return true;
  }
  // After 48 misses, out is left untouched.
  return false;
}

int World::waveSize(const Room& room) const {
  // A 15x18 room gives 270/270 = 1. With danger 0.4 at level 2, n = (5.5 + 3 + 1.2) * 1 = 9.7,
  // which rounds to 10.
  const f32 area = std::clamp(static_cast<f32>(room.w * room.h) / 270.0f, 0.7f, 1.3f);
  const f32 n = (5.5f + 7.5f * room.danger + 1.2f * static_cast<f32>(level - 1)) * area;
  return std::clamp(static_cast<int>(std::lround(n)), 5, 22);
}

EnemyKind World::rollKind(f32 danger) {
  // One draw, u1, serves both bands. At danger 0.3, u1 < 0.045 gives an Elite and u1 in [0.045,
  // 0.115) gives a Healer or a Tank.
  const f32 u1 = rng.unit();
  const f32 e = danger >= 0.25f ? 0.045f : 0.0f;
  if (u1 < e) return EnemyKind::Elite;
  const f32 s = danger >= 0.12f ? 0.07f : 0.0f;
  if (u1 < e + s) return rng.below(100) < 50 ? EnemyKind::Healer : EnemyKind::Tank;

  const f32 t = std::min(danger + 0.15f * static_cast<f32>(level - 1), 1.0f);
  // With t = 0.5 the weights are 1, 0.7, 0.35 and 0.18, total 2.23, so Scouts still come about 45%
  // of the time.
  const f32 weights[4] = {
      1.0f,
      0.25f + 0.9f * t,
      t > 0.2f ? 0.15f + 0.4f * t : 0.0f,
      t > 0.45f ? 0.9f * (t - 0.3f) : 0.0f,
  };
  const EnemyKind kinds[4] = {EnemyKind::Scout, EnemyKind::Gunner, EnemyKind::Bomber, EnemyKind::Lancer};
  const f32 total = weights[0] + weights[1] + weights[2] + weights[3];
  const f32 v = rng.unit() * total;
  f32 upper = 0;
  EnemyKind last = EnemyKind::Scout;
  for (int i = 0; i < 4; ++i) {
    // Zero weights are skipped, so a v on a band edge can never return a disabled kind.
    if (weights[i] <= 0) continue;
    upper += weights[i];
    if (v < upper) return kinds[i];
    last = kinds[i];
  }
  return last;  // only when rounding puts v on the total
}

void World::spawnWave(int roomIndex, bool reinforce) {
  // An out-of-range room changes no state, not even wavesLeft.
  if (roomIndex < 0 || roomIndex >= static_cast<int>(map.rooms.size())) return;
  const Room& room = map.rooms[roomIndex];
  int n = waveSize(room);
  if (reinforce) {
    // Integer maths. With n = 10, m = 7, and three players in the room gives 7 + 2 * 7 / 3 = 11.
    const int m = 3 * n / 4;
    const int k = static_cast<int>(std::count_if(players.begin(), players.end(), [&](const Player& p) {
      return p.alive && p.room == roomIndex;
    }));
    n = m + (std::max(k, 1) - 1) * m / 3;
  }

  auto roomElite = [&](const Enemy& e) { return e.room == roomIndex && e.kind == EnemyKind::Elite; };
  // Pending elites count whatever their dead flag says.
  int roomElites = static_cast<int>(std::count_if(enemies.begin(), enemies.end(),
                                                  [&](const Enemy& e) { return !e.dead && roomElite(e); }) +
                                    std::count_if(pendingEnemies.begin(), pendingEnemies.end(), roomElite));
  // At most one Elite per wave, and no new one once the room holds two.
  bool waveElite = false;
  const Vec2 door = tileCentre(room.doorX, room.doorY);

  int placed = 0;
  for (int i = 0; i < n; ++i) {
    Vec2 at;
    // A failed cell drops that enemy, so placed can fall short of n.
    if (!randomFreeCell(room, at, reinforce ? kReinforceDistance : 0.0f)) continue;
    if (!reinforce) {
      bool clear = distSq(at, door) > kDoorClearance2;
      // A first wave makes up to five more draws to get past the door clearance, and drops the
      // enemy if all fail.
      for (int again = 0; !clear && again < kDoorRepicks; ++again) {
        if (!randomFreeCell(room, at, 0)) break;
        clear = distSq(at, door) > kDoorClearance2;
      }
      if (!clear) continue;
    }

    EnemyKind kind = rollKind(room.danger);
    u8 variant = 0;
    if (kind == EnemyKind::Tank) {
      variant = static_cast<u8>(rng.below(3));
    } else if (kind == EnemyKind::Elite) {
      if (!waveElite && roomElites < 2) {
        waveElite = true;
        roomElites += 1;
      } else {
        // Gunner is the fallback when eight rerolls give no basic kind.
        kind = EnemyKind::Gunner;
        for (int r = 0; r < kEliteRerolls; ++r) {
          const EnemyKind again = rollKind(room.danger);
          if (basicKind(again)) {
            kind = again;
            break;
          }
        }
      }
    }

    if (!reinforce) {
      spawnEnemy(kind, at, roomIndex, room.danger, variant);
    } else {
      Enemy e = makeEnemy(kind, at, roomIndex, room.danger, variant);
      // This scales by every player in the list, living or not. Three players give 1.8.
      const f32 f = players.empty() ? 1.0f : 1 + 0.4f * static_cast<f32>(players.size() - 1);
      e.hp = e.maxHp = e.maxHp * f;
      e.shield = e.maxShield = e.maxShield * f;
      e.warpIn = 0.9f + 0.4f * rng.unit();
      e.awake = 1;
      emit(EventKind::WarpIn, at, e.radius, 0, 0);
      // Reinforcements wait in pendingEnemies, already awake, while they warp in.
      pendingEnemies.push_back(e);
    }
    placed += 1;
  }

  // wavesLeft falls even when nothing was placed. alive drops again in killEnemy.
  RoomState& state = roomStates[roomIndex];
  state.lastWave = placed;
  state.alive += placed;
  state.wavesLeft -= 1;
}

void World::populateLevel() {
  for (int r = 0; r < static_cast<int>(map.rooms.size()); ++r) {
    const Room& room = map.rooms[r];
    switch (room.type) {
      case RoomType::Start:
        break;
      case RoomType::Path:
        // wavesLeft is set before the first wave, which uses up one of them.
        roomStates[r].wavesLeft = room.danger < 0.2f ? 1 : room.danger < 0.6f ? 2 : 3;
        spawnWave(r, false);
        break;
      case RoomType::Side: {
        // Level 1 gives 4, levels 6 and up give 7. Gunners and Scouts alternate.
        const int count = std::min(level / 2, 3) + 4;
        for (int i = 0; i < count; ++i) {
          Vec2 at;
          if (!randomFreeCell(room, at, 0)) continue;
          spawnEnemy(i % 2 == 0 ? EnemyKind::Gunner : EnemyKind::Scout, at, r, room.danger, 0);
        }
        // Values 0..49 pass, 50 of 100.
        if (room.danger > 0.3f && rng.below(100) <= 49) {
          Vec2 at;
          if (randomFreeCell(room, at, 0)) spawnEnemy(EnemyKind::Elite, at, r, room.danger, 0);
        }
        break;
      }
      case RoomType::Secret: {
        Enemy& boss = spawnEnemy(EnemyKind::Boss, roomCentre(room), r, 1.0f, 3);
        boss.secret = 1;
        // baseHp is reduced too, so waking rescales from the lower value; the shield keeps its
        // full size.
        boss.hp = boss.maxHp = boss.baseHp = 0.8f * boss.maxHp;
        boss.damageMul *= 1.15f;
        boss.radius = 34;
        secretBossId = boss.id;
        break;
      }
      case RoomType::Boss: {
        // The variant cycles 0, 1, 2 with level.
        Enemy& boss = spawnEnemy(EnemyKind::Boss, roomCentre(room), r, room.danger, static_cast<u8>((level - 1) % 3));
        if (level >= 3) makePermanent(boss, BuffId::Regen);
        bossId = boss.id;
        break;
      }
    }
  }
}

void World::updateRooms() {
  for (int r = 0; r < static_cast<int>(roomStates.size()); ++r) {
    RoomState& state = roomStates[r];
    if (!state.entered || state.wavesLeft < 1) continue;
    // A last wave of 12 gives 3 * 12 / 10 = 3. Small waves still need at least 1.
    const int threshold = std::max(3 * state.lastWave / 10, 1);
    if (state.alive > threshold) {
      // The timer restarts whenever too many remain, so a reinforcement needs 0.8 s in a row below
      // the threshold with a living player in the room.
      state.reinforceTimer = 0;
      continue;
    }
    const bool held = std::any_of(players.begin(), players.end(),
                                  [r](const Player& p) { return p.alive && p.room == r; });
    if (!held) continue;
    state.reinforceTimer += kDt;
    if (state.reinforceTimer > kReinforceDelay) {
      state.reinforceTimer = 0;
      spawnWave(r, true);
    }
  }
}

void World::wakeEnemy(Enemy& e) {
  if (e.awake || e.dead) return;
  e.awake = 1;
  e.idleTime = 0;
  if (e.kind != EnemyKind::Boss) return;
  // Three alive players give 2.2. Health and shield go back to full at the new maximum.
  const f32 f = 1 + 0.6f * static_cast<f32>(std::max(alivePlayers(), 1) - 1);
  e.hp = e.maxHp = e.baseHp * f;
  e.shield = e.maxShield = e.baseShield * f;
  e.state = 0;
  e.actionTimer = 1.3f;
  emit(EventKind::BossAwoke, e.pos, 0, e.variant, e.secret);
}

void World::wakeRoom(int room) {
  // Dead enemies fall through wakeEnemy's guard. Pending enemies are already awake.
  for (std::size_t i = 0; i < enemies.size(); ++i)
    if (enemies[i].room == room) wakeEnemy(enemies[i]);
}

}  // namespace zor
