// Name tags, health bars, role badges and target brackets over the figures,
// and how tags fade where they overlap the own stack. Empty for now.
#include "render/render_internal.h"
#include "render/renderer.h"

gfx::RectF Renderer::characterRect(const zor::SnapPlayer&, bool, bool, float) const { return {}; }
float Renderer::overlapOpacity(const zor::SnapPlayer&) const { return 1; }
void Renderer::rebuildTagOverlaps(const zor::Session&, const zor::Snapshot&, bool) { tagOverlaps.clear(); }
void Renderer::drawOverheads(const zor::Session&, const zor::Snapshot&, bool, bool) {}
void Renderer::drawVitalsBar(zor::Vec2, float, float, bool, float) const {}

void targetBrackets(zor::Vec2, float, gfx::Color) {}
