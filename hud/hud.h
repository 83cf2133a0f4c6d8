// The in-game HUD over the world: drawn each frame from the HUD state, the
// session's view and map, the visited rooms and the renderer's camera. The
// geometry of the quick bar, the powerup cards and the party frames is shared
// with the application's input, so clicks land where things are drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "hud/hud_state.h"
#include "net/session.h"
#include "platform/gfx.h"

// clock: the application's play clock in seconds, for every pulse and blink.
void drawHud(const zor::Session& session, const HudState& hud, const std::vector<std::uint8_t>& visited,
             const gfx::Camera& camera, float clock);

// An online support class has the energy bar under the quick bar, which
// lifts the bar by 16s.
bool showsEnergyBar(const zor::Session& session);
// Centre of quick-bar tile i (0-5), or of the waiting-powerup button for 6
// and above, in window points.
zor::Vec2 quickBarTile(int i, bool energyBar);

// One other player's frame at the left edge.
struct PartyFrame {
  zor::u16 id = 0;
  gfx::RectF rect{};
};

// The other players in view, TANKs first, then HEALERs, then DPS, at most
// nine; none when the view shows one player or fewer.
std::vector<PartyFrame> partyFrames(const zor::Session& session, float s);
// The id of the frame holding the point, 0 for none.
zor::u16 partyFrameAt(const zor::Session& session, zor::Vec2 point);
