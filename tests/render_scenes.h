// Fixture frames of the renderer, by name. render_frame --scene NAME shows
// one in a real window and saves it as PNG; the golden tests draw each one
// through the recording back end and compare its frame hash with the one
// pinned in its row. A file in tests/scenes/ adds its rows with ZOR_SCENE;
// nothing else changes to add a scene.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "render/fx.h"
#include "render/renderer.h"
#include "tests/fake_session.h"

namespace zor::test {

// What a scene's build fills in; render_frame may override time, focus and zoom.
struct SceneFrame {
  FakeSession session;
  Fx fx;
  f32 time = 1;  // Renderer::time of the frame
  Vec2 focus;    // the camera is placed here at once
  f32 zoom = 0;  // 0 keeps screen height / 780
  void (*overlay)() = nullptr;  // drawn over the finished frame, in screen points
};

struct Scene {
  const char* name;
  // Frame hash at 1280 x 720 points, density 1, on Linux x86-64. Until it
  // is pinned (0), the golden test fails and prints the hash to pin.
  std::uint64_t golden;
  void (*build)(SceneFrame& frame, Renderer& renderer);
};

// Adds a row; returns its index (for ZOR_SCENE's initialiser).
int addScene(const Scene& scene);
const std::vector<Scene>& allScenes();
const Scene* findScene(std::string_view name);

// One frame of a built scene after gfx::beginFrame: camera, light map and
// world pass, the renderer handed the client's art maker.
void drawScene(Renderer& renderer, SceneFrame& frame);

}  // namespace zor::test

// ZOR_SCENE(name, golden) { body using `frame` and `renderer` }
#define ZOR_SCENE(name, golden)                                                                  \
  static void zorScene_##name(::zor::test::SceneFrame& frame, ::Renderer& renderer);             \
  [[maybe_unused]] static const int zorSceneRow_##name =                                          \
      ::zor::test::addScene({#name, golden, zorScene_##name});                                  \
  static void zorScene_##name([[maybe_unused]] ::zor::test::SceneFrame& frame,                   \
                              [[maybe_unused]] ::Renderer& renderer)
