// The drawing back end as a test double: real gfx primitives fill real CPU
// batches with no window or device, at a screen size the test picks, with
// off-screen targets that work without textures. Tests read each pass's
// vertices, draw runs and clear colour, hash a whole frame or dump it as
// text to diff. One at a time: the back end is process-wide.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx.h"
#include "platform/gpu.h"

namespace zor::test {

class RecordingGfx {
 public:
  // Target ids looked at by frameHash and dump; far more than any frame uses.
  static constexpr int kTargetIds = 64;

  explicit RecordingGfx(int w = 1280, int h = 720, float density = 1) { gpu::record(w, h, density); }
  ~RecordingGfx() { gpu::shutdown(); }
  RecordingGfx(const RecordingGfx&) = delete;
  RecordingGfx& operator=(const RecordingGfx&) = delete;

  // Starts the back end afresh at another size. Every target is gone, so a
  // renderer that made its light map before must not draw afterwards.
  void resize(int w, int h, float density = 1) { gpu::record(w, h, density); }
  // While on, createTarget fails as on a device out of memory.
  void refuseTargets(bool on) { gpu::refuseTargets(on); }
  void beginFrame() { gfx::beginFrame(); }
  // Keeps the frame's texts for texts() and findText; off again at resize.
  void logTexts(bool on) { gpu::logTexts(on); }

  static const std::vector<gpu::TextRun>& texts() { return gpu::textLog(); }
  // The last text of the frame equal to s (the one drawn on top), or null.
  static const gpu::TextRun* findText(std::string_view s) {
    const std::vector<gpu::TextRun>& log = texts();
    for (std::size_t i = log.size(); i-- > 0;)
      if (log[i].text == s) return &log[i];
    return nullptr;
  }

  static const gpu::Pass& screen() { return gpu::screenPass(); }
  static const gpu::Pass* target(int id) { return gpu::targetPass(id); }

  // FNV-1a over the clear colour, the draw runs and the vertex bytes.
  static std::uint64_t hash(const gpu::Pass& p, std::uint64_t h = kFnvBasis) {
    h = mix(h, p.clear, sizeof p.clear);
    for (const gpu::Draw& d : p.draws) {
      h = mix(h, &d.blend, sizeof d.blend);
      h = mix(h, &d.texture, sizeof d.texture);
      h = mix(h, &d.first, sizeof d.first);
      h = mix(h, &d.count, sizeof d.count);
    }
    return mix(h, p.vertices, sizeof(gpu::Vertex) * p.count);
  }

  // The screen and every target drawn into this frame, by id.
  static std::uint64_t frameHash() {
    std::uint64_t h = hash(screen());
    for (int id = 0; id < kTargetIds; ++id) {
      const gpu::Pass* p = target(id);
      if (!p || !p->touched) continue;
      h = mix(h, &id, sizeof id);
      h = hash(*p, h);
    }
    return h;
  }

  // One line per draw run, and with vertices one line per triangle.
  static std::string dump(const gpu::Pass& p, bool vertices) {
    static const char* const kBlends[3] = {"alpha", "additive", "multiply"};
    std::string out;
    char line[192];
    std::snprintf(line, sizeof line, "clear %.3f %.3f %.3f %.3f, %u vertices in %zu runs\n", p.clear[0], p.clear[1],
                  p.clear[2], p.clear[3], p.count, p.draws.size());
    out += line;
    for (const gpu::Draw& d : p.draws) {
      std::snprintf(line, sizeof line, "run %s texture %d first %u count %u\n", kBlends[d.blend % 3], d.texture,
                    d.first, d.count);
      out += line;
      if (!vertices) continue;
      for (std::uint32_t i = d.first; i + 2 < d.first + d.count; i += 3) {
        out += " ";
        for (std::uint32_t k = i; k < i + 3; ++k) {
          const gpu::Vertex& v = p.vertices[k];
          std::snprintf(line, sizeof line, " (%.2f %.2f %.3f %.3f #%02x%02x%02x%02x)", v.x, v.y, v.u, v.v, v.r, v.g,
                        v.b, v.a);
          out += line;
        }
        out += "\n";
      }
    }
    return out;
  }

  // Where a world point lands on screen under a camera.
  static zor::Vec2 toScreen(const gfx::Camera& c, zor::Vec2 p) { return c.anchor + (p - c.focus) * c.zoom; }

  // Triangles of a blend whose first corner is at a point (within 0.01):
  // fans, glows and light cones all start at their centre.
  static int trianglesFrom(const gpu::Pass& p, zor::Vec2 at, gpu::Blend blend) {
    int n = 0;
    for (const gpu::Draw& d : p.draws) {
      if (d.blend != static_cast<std::uint8_t>(blend)) continue;
      for (std::uint32_t i = d.first; i + 2 < d.first + d.count; i += 3) {
        const gpu::Vertex& v = p.vertices[i];
        if (std::fabs(v.x - at.x) < 0.01f && std::fabs(v.y - at.y) < 0.01f) ++n;
      }
    }
    return n;
  }

  // The screen, then each target drawn into this frame.
  static std::string frameDump(bool vertices) {
    std::string out = "screen " + dump(screen(), vertices);
    for (int id = 0; id < kTargetIds; ++id) {
      const gpu::Pass* p = target(id);
      if (p && p->touched) out += "target " + std::to_string(id) + " " + dump(*p, vertices);
    }
    return out;
  }

 private:
  static constexpr std::uint64_t kFnvBasis = 0xcbf29ce484222325ull;

  static std::uint64_t mix(std::uint64_t h, const void* data, std::size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
    return h;
  }
};

}  // namespace zor::test
