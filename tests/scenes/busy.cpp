// A fight: four players holding a line against a pack of drones and the
// Siege Core, bullets both ways, two explosions going off, lightning
// arcing between enemies, damage numbers over the hit, sparks and smoke,
// a grenade and a blast marker, the screen shaking.
// - busy: that moment 0.15 s into its effects;
// - busy_calm: the same view with the effects cleared.
#include <cmath>

#include "tests/render_scenes.h"
#include "tests/render_test_maps.h"

namespace zor::test {
namespace {

void fight(SceneFrame& frame) {
  frame.session = FakeSession(openFloor(48, 30));
  FakeSession& s = frame.session;
  s.local = false;
  s.addPlayer({520, 640}, -0.4f, PlayerClass::Dps).weapon = 4;
  s.addPlayer({440, 560}, -0.2f, PlayerClass::Tank).weapon = 7;
  s.addPlayer({600, 700}, -0.7f, PlayerClass::Healer).weapon = 6;
  s.addPlayer({380, 700}, -0.5f, PlayerClass::Dps).weapon = 1;
  s.snap.players[1].flags |= PlayerFlag::Firing;
  s.snap.players[2].flags |= PlayerFlag::Ability;
  s.snap.players[2].beamTarget = 2;
  s.snap.players[0].hp = 120;

  const EnemyKind pack[] = {EnemyKind::Scout,  EnemyKind::Gunner, EnemyKind::Bomber, EnemyKind::Lancer,
                            EnemyKind::Healer, EnemyKind::Elite,  EnemyKind::Scout,  EnemyKind::Gunner,
                            EnemyKind::Tank,   EnemyKind::Scout,  EnemyKind::Bomber, EnemyKind::Gunner};
  for (int i = 0; i < 12; ++i) {
    const Vec2 at{760 + 95.0f * (i % 6) + 30 * (i / 6), 330 + 130.0f * (i / 6) + 25 * (i % 2)};
    SnapEnemy& e = s.addEnemy(pack[i], at, 2.4f + 0.1f * (i % 3));
    e.hp = static_cast<u8>(250 - 19 * i);
    if (i == 2 || i == 3) e.flags |= EnemyFlag::Telegraph;
    if (i == 5) e.buffs = 0x09;
    if (i == 4) e.healTarget = 1;
  }
  SnapEnemy& boss = s.addEnemy(EnemyKind::Boss, {1120, 190}, 2.5f);
  boss.variant = 2;
  boss.flags |= EnemyFlag::Enraged;
  s.snap.hasBoss = true;

  for (int i = 0; i < 14; ++i) {
    SnapBullet b;
    b.id = static_cast<u16>(i + 1);
    const bool theirs = i % 2 == 1;
    b.kind = static_cast<u8>(theirs ? 6 + i % 4 : i % 6);
    const f32 f = (i + 0.5f) / 14;
    b.pos = {520 + 520 * f, 620 - 300 * f + 30 * std::sin(3.0f * i)};
    b.vel = theirs ? Vec2{-420, 250} : Vec2{600, -330};
    s.snap.bullets.push_back(b);
  }
  SnapHazard grenade;
  grenade.id = 1;
  grenade.kind = 2;
  grenade.pos = {900, 560};
  grenade.radius = 90;
  grenade.fuse = 1.2f;
  grenade.fuseTotal = 2;
  SnapHazard blast = grenade;
  blast.id = 2;
  blast.kind = 0;
  blast.pos = {470, 450};
  blast.radius = 110;
  s.snap.hazards = {grenade, blast};

  Fx& fx = frame.fx;
  fx.explosion({820, 420}, 88);
  fx.explosion({1010, 300}, 60);
  fx.bolt({540, 600}, {855, 455}, 0xffffe066, 0.45f);
  fx.bolt({855, 455}, {950, 355}, 0xffffe066, 0.45f);
  fx.bolt({950, 355}, {1045, 485}, 0xffffe066, 0.45f);
  fx.ring({440, 560}, 20, 140, 0.6f, 0xffffe15c, 4);
  fx.sparks({760, 350}, 0xff6ad7ff, 18, 260, 0.5f, 2.5f, -kPi / 2, 0.8f);
  fx.smoke({1080, 230}, 10, 70, 0x96403a3a);
  fx.text({520, 560}, "OVERDRIVE", 0xff3d8aff, 14, 1.2f);
  fx.trauma = 0.55f;
  for (int k = 0; k < 9; ++k) {
    if (k % 3 == 0)
      for (u16 id = 1; id <= 6; ++id) fx.damage(id, s.snap.enemies[id - 1].pos, 11.0f + 7 * id + k, 0xffffffff);
    if (k == 4) fx.damage(13, boss.pos, 182, 0xff4de1ff);
    fx.update(kDt);
  }
  fx.flashEnemy(3);  // just hit: white
  fx.flashEnemy(8);
  frame.focus = {780, 440};
  frame.time = 4.25f;
}

}  // namespace
}  // namespace zor::test

ZOR_SCENE(busy, 0xe3145857750b1c75ull) { zor::test::fight(frame); }

ZOR_SCENE(busy_calm, 0x98be81a5b8ccb394ull) {
  zor::test::fight(frame);
  frame.fx.clear();  // the shake offset stays: the same view without effects
}
