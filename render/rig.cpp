// The walk animation every two-legged figure shares, and its legs and
// helmet. For now animate only finds or makes the entry.
#include "render/render_internal.h"
#include "render/renderer.h"

Renderer::Anim& Renderer::animate(std::uint32_t key, zor::Vec2, float) { return anims[key]; }

void legs(const Rig&, gfx::Color, gfx::Color, float, float, gfx::Color, gfx::Color, gfx::Color, gfx::Color) {}
void helmet(const Rig&, zor::Vec2, gfx::Color, gfx::Color) {}
