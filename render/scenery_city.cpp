// The City's cell painters: bridges, interiors, roofs, canals, walls and
// rails. Empty for now; the tile pass of themes 0-2 calls them once they draw.
#include "render/render_internal.h"
#include "render/renderer.h"

void Renderer::Scenery::cityBridge(int, int) const {}
void Renderer::Scenery::cityIndoor(int, int, int) const {}
void Renderer::Scenery::cityRoof(int, int, int) const {}
void Renderer::Scenery::cityWater(int, int) const {}
void Renderer::Scenery::cityWall(int, int) const {}
void Renderer::Scenery::cityRail(int, int) const {}

namespace scenery {
bool cityIndoors(const zor::Map&, int) { return false; }
}  // namespace scenery
