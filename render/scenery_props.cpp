// The props pass: the renderer's own props of themes 0-2, barrels and
// canisters in every theme, and the rest handed to a theme art. For now it
// only hands the art its props, in map order.
#include "core/map.h"
#include "render/renderer.h"
#include "render/theme_art.h"

void Renderer::Scenery::props(const Bounds& b, const art::Ctx* ctx) const {
  if (!ctx || !renderer->art) return;
  for (std::size_t i = 0; i < map->props.size(); ++i) {
    const zor::Prop& p = map->props[i];
    if (!map->propAlive[i] || p.col < b.x0 || p.col > b.x1 || p.row < b.y0 || p.row > b.y1) continue;
    if (p.kind == zor::PropKind::Barrel || p.kind == zor::PropKind::FireCanister ||
        p.kind == zor::PropKind::GasCanister)
      continue;  // the renderer's own in every theme
    renderer->art->prop(*ctx, p, gfx::hash2(p.col, p.row, map->seed));
  }
}

void Renderer::Scenery::canister(const zor::Prop&, unsigned) const {}
void Renderer::Scenery::complexProp(const zor::Prop&, unsigned) const {}
void Renderer::Scenery::trenchProp(const zor::Prop&, unsigned) const {}
void Renderer::Scenery::cityProp(const zor::Prop&, unsigned) const {}
