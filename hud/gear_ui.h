// The in-game gear screen: the character panel, the bag and the supply
// terminal's trade, opened over a running game. It changes the game only
// through zor::Session::action.
#pragma once

#include <string>

#include "core/skills.h"
#include "net/session.h"
#include "render/icons.h"

class Renderer;
struct Audio;

struct GearUi {
  bool characterOpen = false;
  bool bagOpen = false;
  bool tradeOpen = false;     // closed by draw once the player leaves the terminal
  bool previewFirst = false;  // bag slot 0 behaves as hovered
  bool showPowerups = true;
  std::string message;        // for the application to show as a toast

  // Draws the open panels and sends their actions; nothing when none is open.
  // s is the layout scale (uiScale).
  void draw(zor::Session& session, Renderer& renderer, Audio& audio, float s);
};

// The closet the E key would open, -1 for none.
int closetInReach(const zor::Session& session);
// The own player stands at the supply terminal.
bool atTerminal(const zor::Session& session);
// The icon of a powerup skill; ids past the table give the last one.
SkillIcon skillIcon(zor::SkillId id);
