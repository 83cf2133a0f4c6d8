// The four boss figures. Empty for now; enemy figures hand bosses over here.
#include "render/render_internal.h"
#include "render/renderer.h"

void Renderer::drawBoss(const zor::SnapEnemy&, float) {}
