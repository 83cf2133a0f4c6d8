// The in-game HUD. Draws nothing yet.
#include "hud/hud.h"

void drawHud(const zor::Session&, const HudState&, const std::vector<std::uint8_t>&, const gfx::Camera&, float) {}
