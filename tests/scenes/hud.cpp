// The in-game HUD over a busy online moment: a boss fight in the start room
// with the boss bar, the server's notice, the wheel of fortune, six toasts,
// an announcement, party frames, the powerup cards and the scoreboard over
// them (hud_busy); the same HUD with the cards put off and no scoreboard,
// the mouse resting on the waiting button (hud_play).
#include "hud/hud.h"
#include "hud/hud_internal.h"
#include "platform/sys.h"
#include "tests/hud_fixture.h"
#include "tests/render_scenes.h"

namespace zor::test {
namespace {

// The overlay draws with no arguments: the scene's HUD and the renderer it
// draws over wait here between build and draw.
HudView view;
const Renderer* drawnBy = nullptr;
const SceneFrame* drawnFrame = nullptr;

void hudOverlay() {
  // Resting on the waiting button long enough for its tooltip.
  hud::lastHover = view.hud.offerDeferred ? 100 : -1;
  hud::hoverSince = 0;
  sys::pinMouse(view.hud.offerDeferred ? quickBarTile(6, showsEnergyBar(drawnFrame->session))
                                       : Vec2{sys::screenWidth() * 0.45f, sys::screenHeight() * 0.8f});
  drawHud(drawnFrame->session, view.hud, view.visited, drawnBy->camera, 2.5f);
}

void build(SceneFrame& frame, Renderer& renderer, bool cardsUp) {
  view = HudView{};
  fillBusyHud(view);
  if (!cardsUp) {
    view.hud.offerDeferred = true;
    view.hud.scoreboard = false;
  }
  frame.session = view.session;
  FakeSession& s = frame.session;
  const Vec2 own = s.snap.self.move.pos;
  SnapEnemy& boss = s.addEnemy(EnemyKind::Boss, own + Vec2{260, -120}, 2.6f);
  boss.variant = 1;
  boss.flags |= EnemyFlag::Enraged;
  s.addEnemy(EnemyKind::Gunner, own + Vec2{180, 90}, 3.0f);
  frame.focus = own;
  frame.time = 2.5f;
  frame.fx.explosion(own + Vec2{200, -40}, 70);
  frame.fx.ring(own + Vec2{-60, 30}, 10, 90, 0.5f, 0xffd2ff4d, 4);
  frame.fx.sparks(own + Vec2{120, 0}, 0xffffe15c, 30, 260, 0.5f, 2.5f, 0, 3.1415927f);
  frame.fx.text(own + Vec2{230, -150}, "CRIT", 0xff2e9aff, 10, 0.5f);
  frame.fx.update(0.1f);
  frame.overlay = hudOverlay;
  drawnBy = &renderer;
  drawnFrame = &frame;
}

}  // namespace
}  // namespace zor::test

ZOR_SCENE(hud_busy, 0xd463ec08db4f4794ull) { zor::test::build(frame, renderer, true); }
ZOR_SCENE(hud_play, 0x405bcf938acfe034ull) { zor::test::build(frame, renderer, false); }
