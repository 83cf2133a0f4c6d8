// The remote session's play: one input per tick, the own player moved at once
// with the world's movement step and corrected by replaying what the server
// has not yet applied, and everything else shown interpolated a fixed delay in
// the past.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "core/tables.h"
#include "net/remote_session.h"

namespace zor {
namespace {

constexpr std::size_t kHistoryInputs = 180;
constexpr std::size_t kInputsPerMessage = 3;
constexpr std::size_t kBufferedSnapshots = 40;

constexpr f64 kOffsetJump = 0.3;
constexpr f64 kOffsetEase = 0.08;

// Shorter corrections are hidden behind the drawing offset, longer ones snap.
constexpr f32 kSmoothCorrection2 = 25600.0f;
constexpr f32 kMaxVisualOffset = 90.0f;

constexpr f32 kBlockerRange2 = 67600.0f;
constexpr f32 kSecretBossRadius = 34.0f;
constexpr f32 kMaxBulletLead = 0.12f;

f64 timeOf(const Snapshot& s) { return static_cast<f64>(s.tick) * static_cast<f64>(kDt); }

// Signed distance between two ticks or sequence numbers across their wrap.
i32 ahead(u32 a, u32 b) { return static_cast<i32>(a - b); }

DashTune tuneOf(const SnapSelf& self) { return dashTuneFor(self.skills[static_cast<int>(SkillId::LongDash)]); }

}  // namespace

void RemoteSession::tickInput(const InputSample& sample) {
  const Snapshot* newest = buffer.empty() ? nullptr : &buffer.back();
  // The server has made the switch.
  if (slotResend >= 1 && newest && newest->self.weapon == slotWanted) slotResend = 0;

  PlayerInput input = packInput(sample, fireLatch, dashLatch, abilityLatch, slotResend >= 1 ? slotWanted : -1);
  if (slotResend >= 1) --slotResend;
  dashLatch = fireLatch = abilityLatch = false;
  input.seq = ++inputSeq;
  history.push_back(input);
  while (history.size() > kHistoryInputs) history.pop_front();

  predictedPrev = predicted;
  if (newest && newest->self.alive) {
    const SnapSelf& self = newest->self;
    stepMove(levelMap, predicted, input, self.speed, &blockers, moveEnvAt(levelMap, newest->envEvents, predicted.pos),
             tuneOf(self));
  }

  const std::size_t n = std::min(kInputsPerMessage, history.size());
  outgoing.inputs.assign(history.end() - static_cast<std::ptrdiff_t>(n), history.end());
  sendPacket(peer, 1, encode(outgoing), false);
}

void RemoteSession::onSnapshot(Snapshot&& snapshot) {
  if (phase != Phase::Playing || snapshot.levelSerial != curSerial) return;
  if (!buffer.empty() && ahead(snapshot.tick, buffer.back().tick) < 1) return;

  events.insert(events.end(), snapshot.events.begin(), snapshot.events.end());
  snapshot.events.clear();

  const f64 target = timeOf(snapshot) - playClock;
  if (!synced || std::fabs(target - offset) > kOffsetJump) {
    offset = target;
    synced = true;
  } else {
    offset += (target - offset) * kOffsetEase;
  }

  const SnapSelf& self = snapshot.self;
  while (!history.empty() && ahead(history.front().seq, self.lastSeq) <= 0) history.pop_front();

  if (self.alive) {
    MoveState server = self.move;
    gatherBlockers(snapshot);
    const DashTune tune = tuneOf(self);
    for (const PlayerInput& input : history)
      stepMove(levelMap, server, input, self.speed, &blockers, moveEnvAt(levelMap, snapshot.envEvents, server.pos),
               tune);

    const Vec2 error = predicted.pos - server.pos;
    if (lastAlive && lengthSq(error) < kSmoothCorrection2) {
      visualOffset += error;
      const f32 len = length(visualOffset);
      if (len > kMaxVisualOffset) visualOffset *= kMaxVisualOffset / len;
      // The drawn position stays where it was; the offset then fades.
      predictedPrev.pos -= error;
    } else {
      visualOffset = {0, 0};
      predictedPrev = server;
    }
    predicted = server;
  } else {
    predicted = predictedPrev = self.move;
    visualOffset = {0, 0};
  }
  lastAlive = self.alive;

  buffer.push_back(std::move(snapshot));
  while (buffer.size() > kBufferedSnapshots) buffer.pop_front();
}

// Stand-ins for the server's push-out between characters; players are left out.
void RemoteSession::gatherBlockers(const Snapshot& snapshot) {
  blockers.clear();
  const Vec2 me = snapshot.self.move.pos;
  for (const SnapEnemy& e : snapshot.enemies) {
    if (e.flags & EnemyFlag::WarpingIn) continue;
    const EnemyKind kind = static_cast<EnemyKind>(e.kind);
    const f32 radius =
        (e.flags & EnemyFlag::Secret) && kind == EnemyKind::Boss ? kSecretBossRadius : enemyInfo(kind).radius;
    if (distSq(e.pos, me) < kBlockerRange2) blockers.push_back({e.pos.x, e.pos.y, radius});
  }
}

void RemoteSession::buildView(f32 fraction, f32 aim) {
  if (buffer.empty()) return;
  const f64 t = playClock + offset - delay;
  while (buffer.size() >= 3 && t >= timeOf(buffer[1])) buffer.pop_front();

  const Snapshot& a = buffer.front();
  const Snapshot& newest = buffer.back();
  if (buffer.size() >= 2 && timeOf(a) <= t && t < timeOf(buffer[1])) {
    const f64 span = timeOf(buffer[1]) - timeOf(a);
    const f32 f = span > 0 ? static_cast<f32>((t - timeOf(a)) / span) : 1.0f;
    interpolateSnapshot(a, buffer[1], f, shown);
  } else {
    // No extrapolation of the others: the oldest until its time, then the newest.
    shown = t < timeOf(a) ? a : newest;
  }

  // The own block, the level state and the boss bar are always the newest.
  shown.tick = newest.tick;
  shown.levelDone = newest.levelDone;
  shown.levelCountdown = newest.levelCountdown;
  shown.checkpoint = newest.checkpoint;
  shown.self = newest.self;
  shown.hasBoss = newest.hasBoss;
  shown.bossId = newest.bossId;
  shown.bossIndex = newest.bossIndex;
  shown.bossSecret = newest.bossSecret;
  shown.bossEnraged = newest.bossEnraged;
  shown.bossHp = newest.bossHp;
  shown.bossShield = newest.bossShield;

  // Bullets fly straight: show them where they are now.
  const f32 lead = static_cast<f32>(std::clamp(playClock + offset - timeOf(newest), 0.0, f64{kMaxBulletLead}));
  shown.bullets = newest.bullets;
  for (SnapBullet& b : shown.bullets) b.pos += b.vel * lead;

  if (!newest.self.alive) return;
  const Vec2 drawn = visualOffset + predictedPrev.pos + (predicted.pos - predictedPrev.pos) * fraction;
  shown.self.move.pos = drawn;
  shown.self.move.dashTime = predicted.dashTime;
  shown.self.move.dashCooldown = predicted.dashCooldown;
  shown.self.aim = aim;
  for (SnapPlayer& p : shown.players) {
    if (p.id != ownId) continue;
    p.pos = drawn;
    p.aim = aim;
  }
}

}  // namespace zor
