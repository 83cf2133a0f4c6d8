// The Trenches' cell painters and the battlefield ground around the level.
// Empty for now; the tile pass of themes 0-2 calls them once they draw.
#include "render/render_internal.h"
#include "render/renderer.h"

void Renderer::Scenery::trenchFloor(int, int) const {}
void Renderer::Scenery::trenchWater(int, int) const {}
void Renderer::Scenery::trenchWall(int, int) const {}

namespace scenery {
void trenchSurface(const zor::Map&, int, int, bool) {}
}  // namespace scenery
