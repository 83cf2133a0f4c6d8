// The in-game HUD over the world: drawn each frame from the HUD state, the
// session's view and map, the visited rooms and the renderer's camera.
#pragma once

#include <cstdint>
#include <vector>

#include "hud/hud_state.h"
#include "net/session.h"
#include "platform/gfx.h"

// clock: the application's play clock in seconds, for every pulse and blink.
void drawHud(const zor::Session& session, const HudState& hud, const std::vector<std::uint8_t>& visited,
             const gfx::Camera& camera, float clock);
