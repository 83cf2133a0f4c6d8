// Environment events in the world: raids, meteors, portals, flares, hull
// breaches and the wheel. Empty for now.
#include "render/renderer.h"

void Renderer::drawEnvironment(const zor::Map&, const zor::Snapshot&, bool) {}
