// gear_frame: one of the gear screen's views over a real local game, drawn in
// a real window and saved as PNG: the level around the supply terminal, the
// HUD, the open panels and the tooltip under a pinned mouse. Exit codes: 0
// saved, 1 not saved, 2 bad command line, 77 no window or GPU here.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "art/art.h"
#include "audio/audio.h"
#include "hud/gear_ui.h"
#include "hud/hud.h"
#include "net/local_session.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "render/fx.h"
#include "render/renderer.h"
#include "tests/gear_views.h"

namespace {

const char* const kUsage = "usage: gear_frame --view character|trade10|trade11 [--size WxH] --out FILE\n";

struct Options {
  const zor::test::GearView* view = nullptr;
  int w = 1280, h = 720;
  std::string out;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const char* v = argv[i + 1];
    char tail = 0;
    if (flag == "--out") {
      o.out = v;
    } else if (flag == "--size") {
      if (std::sscanf(v, "%dx%d%c", &o.w, &o.h, &tail) != 2 || o.w < 1 || o.h < 1) return false;
    } else if (flag == "--view") {
      for (const zor::test::GearView& g : zor::test::kGearViews)
        if (std::strcmp(g.name, v) == 0) o.view = &g;
      if (!o.view) return false;
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && o.view && !o.out.empty();
}

// A second of play beside the terminal wearing the loadout, then the panels
// over the last frame.
bool shoot(const Options& o) {
  const zor::test::GearView& view = *o.view;
  zor::WorldConfig cfg;
  cfg.seed = 5;
  cfg.startLevel = view.level;
  zor::LocalSession session(cfg, "tester");
  zor::Player& me = *session.world.player(session.ownId);
  zor::test::Loadout loadout = zor::test::gearLoadout();
  loadout.boughtOnce = view.boughtOnce;
  zor::test::applyLoadout(loadout, me);
  session.world.refreshGear(me);
  me.hp = me.maxHp();
  me.immortal = 1;
  me.move.pos = session.map().terminal + zor::Vec2{0, 60};

  Renderer renderer(art::makeArt);
  Fx fx;
  HudState hud;
  Audio audio;  // never opened: every sound is silent
  GearUi gear;
  zor::test::openPanels(view, gear);
  const std::vector<std::uint8_t> visited(session.map().rooms.size(), 1);
  constexpr int kFrames = 60;
  for (int frame = 1; frame <= kFrames; ++frame) {
    session.update(zor::kDt, zor::InputSample{});
    renderer.time = frame / 60.0f;
    renderer.updateCamera(zor::kDt, session.view().self.move.pos, {0, 0}, frame == 1);
    gfx::beginFrame();
    renderer.prepare(session, fx);
    renderer.draw(session, fx, visited);
    drawHud(session, hud, visited, renderer.camera, renderer.time);
    if (frame == kFrames) {
      const float s = uiScale();
      sys::pinMouse(view.mouse(s, sys::screenWidth()));
      gear.draw(session, renderer, audio, s);
    }
  }
  return gfx::endFrame(o.out.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::remove(o.out.c_str());  // a stale picture must not pass for this run's
  if (!sys::init(o.w, o.h, "gear_frame")) return 77;
  if (!gfx::init(sys::window())) {
    sys::shutdown();
    return 77;
  }
  const bool saved = shoot(o);
  gfx::shutdown();
  sys::shutdown();
  if (!saved) std::fprintf(stderr, "gear_frame: could not save %s\n", o.out.c_str());
  return saved ? 0 : 1;
}
