// Sign-in, joins through the website or straight to a server, the wording of
// a failed join, and the self-update as the App runs them. One website call
// is in flight at a time, in `http`; the start-up release check has its own
// slot; both are looked at once a frame on the main thread.
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "app/app.h"
#include "net/messages.h"
#include "net/names.h"
#include "net/remote_session.h"
#include "online/api.h"
#include "online/signin.h"

namespace {

constexpr float kRetrySeconds = 60;

bool isDone(const std::unique_ptr<HttpCall>& call) {
  return call && call->state->done.load(std::memory_order_acquire);
}

bool isNewer(const update::Release& release) { return update::compare(release.version, zor::kGameVersion) > 0; }

}  // namespace

// The keychain is used only for a sign-in the player keeps on this computer:
// never in a run that writes nothing, and never for a --token run.
bool App::storesSignIn() const { return settings.persist && options.token.empty(); }

void App::ask(Call kind, HttpRequest request) {
  call = kind;
  // A call still in flight is dropped unread; its job runs out on its own.
  http = std::make_unique<HttpCall>(std::move(request));
}

void App::openOnline() {
  if (!signInLoaded) {
    signInLoaded = true;
    if (!options.token.empty()) {
      account = online::SignIn{"", options.token};
    } else if (settings.persist) {
      account = online::SignIn::load(site);
    }
  }
  screen = Screen::Online;
  resetFocus();
  if (account.token.empty()) ui.editFocused = true;
}

void App::signIn() {
  if (call != Call::None || login.empty() || password.empty()) return;
  onlineMessage.clear();
  ask(Call::SignIn, online::signIn(site, login, password));
}

void App::sendCode() {
  if (call != Call::None || code.empty()) return;
  onlineMessage.clear();
  ask(Call::SecondFactor, online::secondFactor(site, pending, code));
}

void App::signedIn(const zor::json::Value& value) {
  account.name = value.str("name");
  account.token = value.str("token");
  password.clear();
  code.clear();
  pending.clear();
  onlineMessage.clear();
  signInKept = storesSignIn() ? account.save(site) : true;
  if (!signInKept) {
    onlineMessage = "This computer has no keyring to keep your sign-in in, so you will sign in again next time.";
  }
  resetFocus();
}

void App::signOut() {
  if (!account.token.empty()) {
    // Fire and forget: the site forgets the token whether or not we listen.
    HttpCall logout(online::signOut(site, account.token));
  }
  if (storesSignIn()) online::SignIn::forget(site);
  account = online::SignIn{};
  signInKept = true;
  http.reset();
  call = Call::None;
  if (game) toMenu();
  openOnline();
  onlineMessage = "Signed out.";
}

void App::join() {
  if (account.token.empty()) {
    openOnline();
    return;
  }
  settings.role = role;
  settings.save();
  onlineGame = true;
  joinError.clear();
  versionError.clear();
  serverVersion.clear();
  releaseCall.reset();
  releaseNewer = false;
  ask(Call::LatestRelease, update::latest(site));
  connectTitle = "SIGNING IN";
  screen = Screen::Connecting;
  resetFocus();
}

void App::joinServer(const std::string& where, const std::string& playerName, const std::string& ticket) {
  if (!attract) startAttract();
  std::string host;
  zor::u16 port = 0;
  if (!zor::parseAddress(where, host, port)) {
    showError("COULD NOT CONNECT",
              where.empty() ? "The website did not say where the game server is."
                            : "'" + where + "' is not a server address.",
              onlineGame);
    return;
  }
  settings.name = zor::sanitizeName(name);
  settings.role = role;
  settings.save();
  address = where;
  game = std::make_unique<zor::RemoteSession>(host, port, zor::sanitizeName(playerName),
                                              static_cast<zor::PlayerClass>(role), ticket);
  connectTitle = "CONNECTING";
  screen = Screen::Connecting;
  resetFocus();
}

void App::joinFailed(const std::string& error, bool reached, const std::string& refusedVersion) {
  if (onlineGame && !refusedVersion.empty()) {
    // Maybe a newer release is what the server wants.
    versionError = error;
    serverVersion = refusedVersion;
    connectTitle = "CHECKING FOR UPDATES";
    ask(Call::LatestRelease, update::latest(site));
  } else if (onlineGame && !reached) {
    // Ask the website whether the game is down before blaming the way there.
    joinError = error;
    connectTitle = "CHECKING THE SERVER";
    ask(Call::ServerState, online::status(site));
  } else {
    showError("COULD NOT CONNECT", error, onlineGame);
  }
}

bool App::learnLatest(const online::Answer& answer) {
  if (answer.kind != online::AnswerKind::Ok) return false;
  update::Release offer = update::release(answer.value, update::platform(), update::releaseKeys());
  if (offer.version.empty()) return false;
  release = std::move(offer);
  return true;
}

void App::pollCall() {
  if (!isDone(http)) return;
  const online::Answer answer = online::read(site, http->state->response);
  const Call kind = call;
  http.reset();
  call = Call::None;
  switch (kind) {
    case Call::None:
      break;
    case Call::SignIn:
    case Call::SecondFactor:
      signInAnswered(kind, answer);
      break;
    case Call::Ticket:
      ticketAnswered(answer);
      break;
    case Call::ServerState:
      statusAnswered(answer);
      break;
    case Call::LatestRelease:
      latestAnswered(answer);
      break;
  }
}

void App::signInAnswered(Call kind, const online::Answer& answer) {
  const bool ok = answer.kind == online::AnswerKind::Ok;
  const std::string token = ok ? answer.value.str("token") : std::string();
  // A token that could not go into a header as it is makes the whole answer
  // unreadable: nothing of it is used or kept.
  const bool readable = ok && (token.empty() || online::usableToken(token));
  if (readable && !token.empty()) {
    signedIn(answer.value);
    return;
  }
  if (readable && !answer.value.str("pending").empty()) {
    pending = answer.value.str("pending");
    code.clear();
    resetFocus();
    ui.editFocused = true;
    return;
  }
  onlineMessage = ok ? "The website's answer made no sense to the game. Try again later." : answer.message;
  if (kind == Call::SecondFactor && answer.error != "code") {
    pending.clear();
    code.clear();
  }
  if (answer.error == "code") code.clear();
  if (answer.error == "credentials") password.clear();
}

void App::ticketAnswered(const online::Answer& answer) {
  if (answer.kind == online::AnswerKind::Ok) {
    const std::string shownName = answer.value.str("name");
    if (!shownName.empty() && shownName != account.name) {
      account.name = shownName;
      if (storesSignIn()) account.save(site);
    }
    joinServer(answer.value.str("server"), account.name, answer.value.str("ticket"));
  } else if (answer.error == "signed_out") {
    if (storesSignIn()) online::SignIn::forget(site);
    account = online::SignIn{};
    openOnline();
    onlineMessage = answer.message;
  } else {
    showError("COULD NOT CONNECT", answer.message, true);
  }
}

void App::statusAnswered(const online::Answer& answer) {
  std::string text;
  const online::ServerState state = online::serverState(answer, text);
  switch (state) {
    case online::ServerState::Offline:
    case online::ServerState::Maintenance:
      downTitle = state == online::ServerState::Maintenance ? "DOWN FOR MAINTENANCE" : "SERVER CURRENTLY DOWN";
      downText = text;
      downTimer = kRetrySeconds;
      screen = Screen::ServerDown;
      resetFocus();
      break;
    case online::ServerState::Online: {
      std::string host;
      zor::u16 port = zor::kDefaultPort;
      if (!zor::parseAddress(address, host, port)) port = zor::kDefaultPort;
      showError("COULD NOT CONNECT",
                "The server is up, but the game could not reach it. Something on the way may be blocking UDP port " +
                    std::to_string(port) + ".",
                true);
      break;
    }
    case online::ServerState::Unknown:
      showError("COULD NOT CONNECT",
                answer.kind == online::AnswerKind::Ok
                    ? joinError
                    : "Could not reach the game server, nor " + online::host(site) + ". Check your internet connection.",
                true);
      break;
  }
}

void App::latestAnswered(const online::Answer& answer) {
  // A newer release, or the one a refusing server runs, is the way on; any
  // other answer, an older release included, lets the join go on.
  if (learnLatest(answer) && update::compare(release.version, zor::kGameVersion) != 0 &&
      (isNewer(release) || release.version == serverVersion)) {
    openUpdate(true);
  } else if (versionError.empty()) {
    ask(Call::Ticket, online::ticket(site, account.token));
  } else {
    showError("COULD NOT CONNECT", std::exchange(versionError, std::string()), true);
  }
}

void App::openUpdate(bool required) {
  updateRequired = required;
  install.reset();
  updateText.clear();
  updateDone = 0;
  updateTotal = release.size;
  if (release.url.empty()) {
    updateText = "It isn't out for " + std::string(update::platformName()) + " yet.";
  } else if (!release.signatureGood) {
    updateText = "Its download isn't signed as a release of the game, so the game won't install it itself.";
  } else if (update::compare(release.version, zor::kGameVersion) < 0) {
    updateText = "It is older than yours, and the game updates itself only to newer versions.";
  } else if (std::string reason; update::canReplace(reason)) {
    install = std::make_unique<update::Install>(release);
  } else {
    updateText = reason;
  }
  updateView = install ? 1 : 0;
  screen = Screen::Update;
  resetFocus();
}

void App::pollUpdate() {
  if (isDone(releaseCall)) {
    const online::Answer answer = online::read(site, releaseCall->state->response);
    releaseNewer = learnLatest(answer) && isNewer(release);
    releaseCall.reset();
  }
  // A newer release found at start waits for the main menu with no call.
  if (releaseNewer && call == Call::None && screen == Screen::Menu) {
    releaseNewer = false;
    openUpdate(false);
  }
  if (!install) return;
  updateDone = install->state->received.load();
  switch (install->state->phase.load(std::memory_order_acquire)) {
    case update::Install::Downloading:
      updateView = 1;
      break;
    case update::Install::Installing:
      updateView = 2;
      break;
    case update::Install::Done:
      relaunch = true;
      quit = true;
      break;
    case update::Install::Failed: {
      updateView = 3;
      {
        std::lock_guard lock(install->state->mutex);
        updateText = install->state->error + ".";
      }
      install.reset();
      break;
    }
  }
}
