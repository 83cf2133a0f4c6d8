// The online and update screens. Not drawn yet.
#include "app/app.h"

App::Action App::drawOnline() { return Action::None; }

App::Action App::drawConnecting() { return Action::None; }

App::Action App::drawServerDown() { return Action::None; }

App::Action App::drawUpdate() { return Action::None; }
