// Enemy and boss figures on open floor.
// - enemies: a row per kind (Scout, Gunner, Bomber, Lancer, Healer, Tank,
//   Elite), a column per look: from the front, from behind, asleep, winding
//   up, warping in, stunned, with a shield and half its health, with buffs;
//   the Healers mend the enemy left of them, the Tanks carry all three banners.
// - bosses: a row per boss (the Warden, the Hive Mother, the Siege Core, the
//   Phantom), from the front, from behind, winding up, enraged and asleep;
//   the secret boss (the small Phantom) on the right, stunned and shielded.
#include "tests/render_scenes.h"
#include "tests/render_test_maps.h"

namespace zor::test {
namespace {

constexpr f32 kRight = 0.35f, kUp = -1.9f, kLeft = kPi - 0.35f;

struct Look {
  f32 facing;
  u8 flags;
  u8 shield;
  u8 hp;
  u8 buffs;
};

// Column by column: the looks every kind is shown in.
constexpr Look kLooks[8] = {
    {kRight, EnemyFlag::Awake, 0, 255, 0},
    {kUp, EnemyFlag::Awake, 0, 255, 0},
    {kLeft, 0, 0, 255, 0},
    {kRight, EnemyFlag::Awake | EnemyFlag::Telegraph, 0, 255, 0},
    {kRight, EnemyFlag::Awake | EnemyFlag::WarpingIn, 0, 255, 0},
    {kLeft, EnemyFlag::Awake | EnemyFlag::Stunned, 0, 200, 0},
    {kRight, EnemyFlag::Awake, 170, 128, 0},
    {kLeft, EnemyFlag::Awake, 0, 60, 0x2d},
};

}  // namespace
}  // namespace zor::test

ZOR_SCENE(enemies, 0xdbdfb8da797cc7c2ull) {
  using namespace zor;
  frame.session = test::FakeSession(test::openFloor(40, 24));
  test::FakeSession& s = frame.session;
  s.addPlayer({1400, 900}, kPi);  // the viewer, below the view
  for (int kind = 0; kind < 7; ++kind) {
    const f32 y = 110 + 100.0f * kind;
    for (int col = 0; col < 8; ++col) {
      const test::Look& look = test::kLooks[col];
      SnapEnemy& e = s.addEnemy(static_cast<EnemyKind>(kind), {95 + 165.0f * col, y}, look.facing);
      e.flags = look.flags;
      e.shield = look.shield;
      e.hp = look.hp;
      e.buffs = look.buffs;
      e.variant = static_cast<u8>(col % 3);
      if (kind == 4 && col > 0) e.healTarget = static_cast<u16>(e.id - 1);
    }
  }
  frame.focus = {730, 420};
  frame.zoom = 0.88f;
  frame.time = 1.7f;
}

ZOR_SCENE(bosses, 0xa295351d98f62a5full) {
  using namespace zor;
  frame.session = test::FakeSession(test::openFloor(64, 40));
  test::FakeSession& s = frame.session;
  s.addPlayer({2400, 1500}, kPi);
  using test::kLeft, test::kRight, test::kUp;
  const test::Look looks[5] = {{kRight, EnemyFlag::Awake, 0, 255, 0},
                               {kUp, EnemyFlag::Awake, 0, 255, 0},
                               {kRight, EnemyFlag::Awake | EnemyFlag::Telegraph, 0, 255, 0},
                               {kLeft, EnemyFlag::Awake | EnemyFlag::Enraged, 0, 255, 0},
                               {kLeft, 0, 0, 255, 0}};
  for (int boss = 0; boss < 4; ++boss)
    for (int col = 0; col < 5; ++col) {
      const test::Look& look = looks[col];
      SnapEnemy& e = s.addEnemy(EnemyKind::Boss, {260 + 290.0f * col, 170 + 240.0f * boss}, look.facing);
      e.variant = static_cast<u8>(boss);
      e.flags = look.flags;
    }
  SnapEnemy& secret = s.addEnemy(EnemyKind::Boss, {1720, 530}, kRight);
  secret.variant = 3;
  secret.flags = EnemyFlag::Awake | EnemyFlag::Secret | EnemyFlag::Stunned;
  secret.shield = 140;
  secret.buffs = 0x07;
  frame.focus = {1050, 600};
  frame.zoom = 0.62f;
  frame.time = 2.3f;
}
