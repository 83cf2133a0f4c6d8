// The menu screens. Until they are drawn, the menu shows the attract game
// and Return starts a single-player game.
#include "app/app.h"
#include "platform/sys.h"

void App::drawBackdrop() {
  if (attract) renderer.draw(*attract, fx, visited);
}

void App::dimGame(bool) {}

App::Action App::drawMain() {
  const bool enter = sys::keyPressed(sys::Key::Return) || sys::keyPressed(sys::Key::KeypadEnter);
  const bool alt = sys::keyDown(sys::Key::LeftAlt) || sys::keyDown(sys::Key::RightAlt);
  return enter && !alt ? Action::SinglePlayer : Action::None;
}

App::Action App::drawSettings() { return Action::None; }

App::Action App::drawHelp() { return Action::None; }

App::Action App::drawPause() { return Action::None; }

App::Action App::drawError() { return Action::None; }
