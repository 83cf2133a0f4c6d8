// Sign-in, joins and the self-update as the App runs them. Not built yet:
// no website call is made or read, and no join starts.
#include "app/app.h"

void App::ask(Call, HttpRequest) {}

void App::openOnline() {}

void App::signIn() {}

void App::sendCode() {}

void App::signedIn(const zor::json::Value&) {}

void App::signOut() {}

void App::join() {}

void App::joinServer(const std::string&, const std::string&, const std::string&) {}

void App::joinFailed(const std::string&, bool, const std::string&) {}

bool App::learnLatest(const online::Answer&) { return false; }

void App::pollCall() {}

void App::openUpdate(bool) {}

void App::pollUpdate() {}
