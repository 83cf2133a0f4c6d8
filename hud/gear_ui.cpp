// The gear screen. Stands empty until its panels are built: no panel draws,
// no closet or terminal is ever in reach.
#include "hud/gear_ui.h"

void GearUi::draw(zor::Session&, Renderer&, Audio&, float) {}

int closetInReach(const zor::Session&) { return -1; }

bool atTerminal(const zor::Session&) { return false; }
