// Save points, outlets, closets, the supply terminal and pickups. Empty for
// now.
#include "render/render_internal.h"
#include "render/renderer.h"

void Renderer::drawMarkers(const zor::Map&, const zor::Snapshot&) {}
void Renderer::drawPickup(const zor::SnapPickup&, zor::Vec2, std::uint8_t) {}
