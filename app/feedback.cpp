// Game events turned into sounds, effects and messages, and the warning line
// of the environment events. Events pass unseen for now.
#include "app/app.h"

void App::handleEvent(const zor::Event&, const zor::Session&, bool) {}

void App::skillEvent(const zor::Event&, const zor::Session&, bool) {}

void App::envEvent(const zor::Event&, const zor::Session&, bool) {}

void App::envWarning(const zor::Session&) {}
