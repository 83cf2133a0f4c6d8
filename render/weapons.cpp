// Weapon models in a figure's hands, drawn in a frame along the aim.
// Empty for now.
#include "render/render_internal.h"

void GunFrame::quad(zor::Vec2, zor::Vec2, zor::Vec2, zor::Vec2, gfx::Color) const {}
void GunFrame::rod(float, float, float, float, float, gfx::Color) const {}

void gunModel(int, const GunFrame&, float, const GlowSink&) {}
void heldGun(const Rig&, int, float, float, float, gfx::Color, gfx::Color, bool, const GlowSink&) {}
