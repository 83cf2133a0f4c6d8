// Fire and gas filling a room from where a canister broke: a reach that
// grows with time and four damage pulses a second to the players, enemies
// and (for fire) burnable props inside it.
#include <algorithm>

#include "core/world.h"

namespace zor {
namespace {

constexpr u8 kFire = 1;
constexpr f32 kFireTime = 7.0f;
constexpr f32 kGasTime = 9.0f;
constexpr f32 kProlong = 0.6f;
constexpr f32 kPulse = 0.25f;
constexpr f32 kFirePulse = 6.75f;
constexpr f32 kGasPulse = 3.25f;
constexpr f32 kFireEnemy = 28.0f;
constexpr f32 kGasEnemy = 16.0f;
constexpr f32 kPropBurn = 6.0f;

bool burns(PropKind k) {
  return k == PropKind::Crate || k == PropKind::Barrel || k == PropKind::Plant || k == PropKind::FireCanister ||
         k == PropKind::GasCanister;
}

// h is a copy: the hazard list may grow while the pulse runs.
void pulse(World& w, const RoomHazard h) {
  const bool fire = h.kind == kFire;
  const f32 reach = 70 + 380 * h.elapsed;
  const f32 reach2 = reach * reach;

  for (Player& p : w.players) {
    if (w.levelDone || p.immortal || !p.alive || p.spawnGuard > 0) continue;
    if (w.map.roomAt(p.move.pos) != h.room || distSq(p.move.pos, h.pos) >= reach2) continue;
    if (fire) {
      if (p.move.dashTime > 0) continue;
      const f32 x = (p.bastionGuard > 0 ? kFirePulse * 0.5f : kFirePulse) * (p.buff(BuffId::Armor) ? 0.5f : 1.0f) *
                    100 / (p.gear.armour + 100) * (p.debuff(Debuff::Exposed) ? 1.5f : 1.0f);
      w.hurtThroughShield(p, x);
    } else {
      w.hurtThroughHealth(p, p.bastionGuard > 0 ? kGasPulse * 0.5f : kGasPulse);
    }
  }

  for (std::size_t i = 0; i < w.enemies.size(); ++i) {
    const Enemy& e = w.enemies[i];
    if (e.dead || e.warpIn > 0) continue;
    if (w.map.roomAt(e.pos) != h.room || distSq(e.pos, h.pos) >= reach2) continue;
    const f32 base = fire ? kFireEnemy : kGasEnemy;
    w.damageEnemy(w.enemies[i], base * (e.kind == EnemyKind::Boss ? 0.3f : 1.0f) * kPulse, 0);
  }

  if (!fire) return;
  const Room& r = w.map.rooms[h.room];
  for (int row = std::max(r.y, 0); row < std::min(r.y + r.h, w.map.height); ++row) {
    for (int col = std::max(r.x, 0); col < std::min(r.x + r.w, w.map.width); ++col) {
      const int prop = w.map.propIndex[w.map.index(col, row)];
      if (prop < 0 || !burns(w.map.props[prop].kind)) continue;
      if (distSq(tileCentre(col, row), h.pos) < reach2) w.damageProp(prop, kPropBurn);
    }
  }
}

}  // namespace

void World::startRoomHazard(int room, Vec2 pos, u8 kind) {
  if (room < 0 || room >= static_cast<int>(map.rooms.size())) return;
  const f32 d = kind == kFire ? kFireTime : kGasTime;
  for (RoomHazard& h : roomHazards) {
    if (h.room == room && h.kind == kind) {
      h.duration = std::max(h.duration, h.elapsed + kProlong * d);
      return;
    }
  }
  roomHazards.push_back({kind, room, pos, 0, d, 0});
  emit(EventKind::RoomHazardStarted, pos, 0, kind, static_cast<u16>(room));
}

// Walked by index with the count re-read: burning a canister can start or
// prolong a hazard while the walk runs.
void World::updateRoomHazards() {
  for (std::size_t i = 0; i < roomHazards.size(); ++i) {
    RoomHazard& h = roomHazards[i];
    h.elapsed += kDt;
    h.pulse -= kDt;
    if (h.pulse > 0 || h.elapsed >= h.duration) continue;
    h.pulse += kPulse;
    pulse(*this, h);
  }
  std::erase_if(roomHazards, [](const RoomHazard& h) { return h.elapsed >= h.duration; });
}

}  // namespace zor
