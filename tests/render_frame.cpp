// render_frame: draws one world frame in a real window and saves it as PNG.
// By default a local game of --level N with --seed N played by the demo bot
// for --frames N ticks of 1/60 s (the clock is frame / 60); with --scene NAME
// one of the fixture scenes the golden tests hash. Exit codes: 0 saved, 1 not
// saved, 2 bad command line, 77 no window or GPU here.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "art/art.h"
#include "net/bot.h"
#include "net/local_session.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "render/fx.h"
#include "render/renderer.h"
#include "tests/render_scenes.h"

namespace {

struct Options {
  int level = 1;
  unsigned seed = 1;
  int frames = 180;
  std::string scene;
  float time = -1;  // below 0: the mode's own clock
  bool hasFocus = false;
  zor::Vec2 focus;
  float zoom = 0;
  bool fit = false;  // zoom out to the whole map, centred
  int w = 1280;
  int h = 720;
  std::string out = "frame.png";
};

const char* const kUsage =
    "usage: render_frame [--level N] [--seed N] [--frames N] [--scene NAME] [--time T]\n"
    "                    [--focus X,Y] [--zoom Z|fit] [--size WxH] [--out FILE]\n"
    "A level's clock starts at --time (0); a scene's clock is --time or its own.\n"
    "--zoom fit shows a level's whole map.\n";

bool whole(const char* v, long& out) {
  char* end = nullptr;
  out = std::strtol(v, &end, 10);
  return end != v && *end == '\0';
}

bool real(const char* v, float& out) {
  char* end = nullptr;
  out = std::strtof(v, &end);
  return end != v && *end == '\0';
}

bool parseOne(const std::string& flag, const char* v, Options& o) {
  long n = 0;
  char tail = 0;
  if (flag == "--level") return whole(v, n) && (o.level = static_cast<int>(n), true);
  if (flag == "--seed") return whole(v, n) && n >= 0 && (o.seed = static_cast<unsigned>(n), true);
  if (flag == "--frames") return whole(v, n) && n >= 1 && (o.frames = static_cast<int>(n), true);
  if (flag == "--time") return real(v, o.time) && o.time >= 0;
  if (flag == "--zoom" && std::strcmp(v, "fit") == 0) return o.fit = true;
  if (flag == "--zoom") return real(v, o.zoom) && o.zoom > 0;
  if (flag == "--scene") return o.scene = v, true;
  if (flag == "--out") return o.out = v, true;
  if (flag == "--focus") return o.hasFocus = std::sscanf(v, "%f,%f%c", &o.focus.x, &o.focus.y, &tail) == 2;
  if (flag == "--size") return std::sscanf(v, "%dx%d%c", &o.w, &o.h, &tail) == 2 && o.w >= 1 && o.h >= 1;
  return false;
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; i += 2)
    if (i + 1 >= argc || !parseOne(argv[i], argv[i + 1], o)) return false;
  return true;
}

// The bot's tick input as the frame sample a player's devices would give.
zor::InputSample sampleOf(const zor::PlayerInput& in) {
  zor::InputSample s;
  s.moveX = in.moveX / 127.0f;
  s.moveY = in.moveY / 127.0f;
  s.aim = zor::angleFromWire(in.aim);
  s.fire = in.buttons & zor::button::kFire;
  s.dash = in.buttons & zor::button::kDash;
  s.ability = in.buttons & zor::button::kAbility;
  s.weaponSlot = in.weaponSlot == zor::kNoWeaponSlot ? -1 : in.weaponSlot;
  return s;
}

void overrideCamera(Renderer& r, const Options& o, const zor::Map& map) {
  if (o.fit) {
    const float w = map.width * zor::kTile, h = map.height * zor::kTile;
    r.camera.focus = {w / 2, h / 2};
    r.camera.zoom = std::min(sys::screenWidth() / w, sys::screenHeight() / h);
  }
  if (o.hasFocus) r.camera.focus = o.focus;
  if (o.zoom > 0) r.camera.zoom = o.zoom;
}

// Every tick is drawn into the CPU batches, so the renderer's clock, camera
// and art see the run as the game would; only the last frame is shown.
bool playLevel(const Options& o) {
  zor::WorldConfig cfg;
  cfg.seed = o.seed;
  cfg.startLevel = o.level;
  zor::LocalSession session(cfg, "bot");
  zor::Bot bot;
  Fx fx;
  Renderer renderer(art::makeArt);
  const std::vector<std::uint8_t> visited;
  const float start = o.time < 0 ? 0 : o.time;
  for (int frame = 1; frame <= o.frames; ++frame) {
    session.update(zor::kDt, sampleOf(bot.think(session.map(), session.view())));
    renderer.time = start + frame / 60.0f;
    renderer.updateCamera(zor::kDt, session.view().self.move.pos, {0, 0}, frame == 1);
    overrideCamera(renderer, o, session.map());
    gfx::beginFrame();
    renderer.prepare(session, fx);
    renderer.draw(session, fx, visited);
  }
  return gfx::endFrame(o.out.c_str());
}

bool showScene(const Options& o, const zor::test::Scene& scene) {
  zor::test::SceneFrame frame;
  Renderer renderer(art::makeArt);
  scene.build(frame, renderer);
  if (o.time >= 0) frame.time = o.time;
  if (o.hasFocus) frame.focus = o.focus;
  if (o.zoom > 0) frame.zoom = o.zoom;
  gfx::beginFrame();
  zor::test::drawScene(renderer, frame);
  return gfx::endFrame(o.out.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const zor::test::Scene* scene = nullptr;
  if (!o.scene.empty() && !(scene = zor::test::findScene(o.scene))) {
    std::fprintf(stderr, "render_frame: no scene \"%s\"; scenes:", o.scene.c_str());
    for (const zor::test::Scene& s : zor::test::allScenes()) std::fprintf(stderr, " %s", s.name);
    std::fputc('\n', stderr);
    return 2;
  }
  std::remove(o.out.c_str());  // a stale picture must not pass for this run's
  if (!sys::init(o.w, o.h, "render_frame")) return 77;
  if (!gfx::init(sys::window())) {
    sys::shutdown();
    return 77;
  }
  const bool saved = scene ? showScene(o, *scene) : playLevel(o);
  gfx::shutdown();
  sys::shutdown();
  if (!saved) std::fprintf(stderr, "render_frame: could not save %s\n", o.out.c_str());
  return saved ? 0 : 1;
}
