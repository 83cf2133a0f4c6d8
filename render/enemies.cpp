// Enemy figures and their marks (bars, buffs, heal beams). Empty for now;
// the frame already calls them in depth order.
#include "render/fx.h"
#include "render/render_internal.h"
#include "render/renderer.h"

void Renderer::drawEnemy(const zor::SnapEnemy&, const zor::Map&, const zor::Snapshot&, const Fx&) {}
void Renderer::drawEnemyOverlay(const zor::SnapEnemy&) {}
