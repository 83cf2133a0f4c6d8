/*
 * Keeps a process-wide list of named scenes that registration initialisers append to, finds scenes
 * by name, and draws one built frame by setting time and camera, then preparing and drawing.
 */
#include "tests/render_scenes.h"

namespace zor::test {
namespace {

std::vector<Scene>& table() {
  // A function-local static exists before any other file's static initialiser calls addScene.
  static std::vector<Scene> rows;
  return rows;
}

}  // namespace

int addScene(const Scene& scene) {
  table().push_back(scene);
  return static_cast<int>(table().size()) - 1;
}

const std::vector<Scene>& allScenes() { return table(); }

const Scene* findScene(std::string_view name) {
  for (const Scene& s : table())
    if (name == s.name) return &s;
  return nullptr;
}

void drawScene(Renderer& renderer, SceneFrame& frame) {
  static const std::vector<u8> visited;
  renderer.time = frame.time;
  renderer.updateCamera(0, frame.focus, {0, 0}, true);
  // A zoom of 0 or less keeps whatever updateCamera set.
  if (frame.zoom > 0) renderer.camera.zoom = frame.zoom;
  renderer.prepare(frame.session, frame.fx);
  renderer.draw(frame.session, frame.fx, visited);
  if (frame.overlay) frame.overlay();
}

}  // namespace zor::test
