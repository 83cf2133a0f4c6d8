// The single-player debug menu. Not built yet: it never opens.
#include "app/app.h"

void App::openDebug() {}

void App::closeDebug() {}

void App::drawDebug() {}
