// Player figures of the three classes, their auras, badges, the portrait of
// the gear screen and the brackets on what the own player aims at. Empty
// for now.
#include "render/render_internal.h"
#include "render/renderer.h"

float Renderer::figureUnit(const zor::SnapPlayer&, bool) const { return 0; }
gfx::RectF Renderer::figureBounds(const zor::SnapPlayer&, bool) const { return {}; }
void Renderer::drawPlayer(const zor::SnapPlayer&, bool) {}
void Renderer::drawPortrait(zor::SnapPlayer, zor::Vec2, float) {}
void Renderer::drawPlayerAura(const zor::SnapPlayer&, const zor::Snapshot&) {}
void Renderer::drawRoleBadge(zor::Vec2, int, float) {}
void Renderer::drawAimBrackets(const zor::Snapshot&) {}
