// Development set-ups of --warp and --show. None is known yet, so every word
// does nothing.
#include "app/app.h"

void App::setUpSingle(zor::LocalSession&) {}

void App::startPresets() {}

void App::framePresets() {}
