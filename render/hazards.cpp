// Hazards, mines, room fires and gas, and bullets. Empty for now.
#include "render/render_internal.h"
#include "render/renderer.h"

void Renderer::drawHazard(const zor::SnapHazard&) {}
void Renderer::drawMine(const zor::SnapMine&, bool) {}
void Renderer::drawRoomHazards(const zor::Map&, const zor::Snapshot&, bool) {}
void Renderer::drawBullet(const zor::SnapBullet&) {}
