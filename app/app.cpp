// The App's life: construction and the start it makes, the settings applied
// to mixer, effects and window, the screen transitions, the actions the
// screens ask for, and the orderly end.
#include "app/app.h"

#include <algorithm>

#include "app/random_seed.h"
#include "art/art.h"
#include "hud/hud_state.h"
#include "net/names.h"
#include "platform/sys.h"

// The mixer is initialised before applySettings sets its volumes, and the command-line mute is
// applied after them.
App::App(const Options& opts, Settings& s) : options(opts), settings(s), renderer(art::makeArt) {
  ui.audio = &audio;
  audio.init();
  applySettings();
  audio.setMuted(options.mute);

  name = options.name.empty() ? settings.name : options.name;
  address = options.address;
  // Command-line values win over stored ones; a command-line role above 2 is capped, and a
  // negative one falls back to the stored role clamped to 0-2.
  role = options.role >= 0 ? std::min(options.role, 2) : std::clamp(settings.role, 0, 2);
  // Trailing slashes are stripped so that paths such as "/download" in perform can be appended
  // without doubling the slash.
  site = options.api.empty() ? kSiteUrl : options.api;
  while (!site.empty() && site.back() == '/') site.pop_back();

  // Start order: a direct connect beats single play or demo, which beat the attract menu; the
  // release check is skipped under a frame limit or a show preset.
  if (options.connect) {
    joinServer(address, name, "");
  } else if (options.play || options.demo) {
    startSingle();
  } else {
    startAttract();
    if (options.frames == 0 && options.show.empty()) releaseCall = std::make_unique<HttpCall>(update::latest(site));
    if (options.online) {
      openOnline();
      // A sign-in token already held lets the online start go straight on to joining.
      if (!account.token.empty()) join();
    }
  }
  audio.setMusic(MusicTrack::Level);
  startPresets();
}

// On exit the sanitized name and the role are stored, and a cursor hidden by the game is shown
// again.
App::~App() {
  settings.name = zor::sanitizeName(name);
  settings.role = role;
  settings.save();
  if (cursorHidden) sys::showCursor(true);
}

void App::applySettings() {
  audio.setVolumes(settings.master, settings.music, settings.sfx);
  fx.shake = settings.shake;
  hud.showFps = settings.fps;
  sys::setFullscreen(settings.fullscreen);
}

void App::startAttract() {
  zor::WorldConfig config;
  // A development run with --seed shows the same menu backdrop each time.
  config.seed = options.seedGiven ? options.seed : randomSeed();
  config.startLevel = 1;
  config.nextLevelDelay = 10;
  config.envEnabled = 1;
  config.online = 0;
  config.gen = {};
  attract = std::make_unique<zor::LocalSession>(config, "Demo");
  if (zor::Player* own = attract->world.player(attract->ownId)) own->immortal = 1;
  attractBot = zor::Bot{};
  fx.clear();
  levelSerial = 0;
  snapCamera = true;
}

// A fresh HudState would drop the FPS switch, so it is copied back from the settings.
void App::enterGame() {
  attract.reset();
  fx.clear();
  hud = HudState{};
  hud.showFps = settings.fps;
  levelSerial = 0;
  snapCamera = true;
  screen = Screen::Game;
}

// Leaving a game always rebuilds the attract session, so the menu has its backdrop again.
void App::toMenu() {
  game.reset();
  onlineGame = false;
  screen = Screen::Menu;
  resetFocus();
  hud = HudState{};
  hud.showFps = settings.fps;
  audio.setMusic(MusicTrack::Level);
  audio.setLevelMusic(0);
  startAttract();
}

void App::showError(const std::string& title, const std::string& sentence, bool online) {
  errorTitle = title;
  errorText = sentence;
  errorOnline = online;
  screen = Screen::Error;
  resetFocus();
}

void App::perform(Action action) {
  switch (action) {
    case Action::None:
      break;
    case Action::SinglePlayer:
      startSingle();
      break;
    case Action::Online:
      openOnline();
      break;
    case Action::Settings:
      settingsReturn = screen;
      screen = Screen::Settings;
      resetFocus();
      break;
    case Action::Help:
      screen = Screen::Help;
      resetFocus();
      break;
    case Action::Back:
      // Back depends on the screen: the online screen also drops its request and the typed
      // password, code and message, and the settings screen stores the name before returning where
      // it was opened from.
      switch (screen) {
        case Screen::Online:
          http.reset();
          call = Call::None;
          password.clear();
          code.clear();
          pending.clear();
          onlineMessage.clear();
          screen = Screen::Menu;
          break;
        case Screen::Settings:
          storeName();
          screen = settingsReturn;
          break;
        case Screen::ServerDown:
          screen = Screen::Online;
          break;
        case Screen::Update:
          // Once the new version is being put in place there is no way back.
          if (install && !install->cancel()) return;
          install.reset();
          // A required update leads back to the online screen, an optional one to the menu.
          screen = updateRequired ? Screen::Online : Screen::Menu;
          break;
        case Screen::Error:
          screen = errorOnline ? Screen::Online : Screen::Menu;
          break;
        default:
          screen = Screen::Menu;
          break;
      }
      resetFocus();
      break;
    case Action::SignIn:
      signIn();
      break;
    case Action::SendCode:
      sendCode();
      break;
    // Starts the sign-in over with the text field focused.
    case Action::StartAgain:
      pending.clear();
      code.clear();
      onlineMessage.clear();
      resetFocus();
      ui.editFocused = true;
      break;
    case Action::Play:
    case Action::TryAgain:
      join();
      break;
    case Action::SignOut:
      signOut();
      break;
    case Action::Disconnect:
      http.reset();
      call = Call::None;
      // Only an online game returns to the online screen; a single-player one ends in the menu
      // with the attract session.
      if (!onlineGame) {
        toMenu();
      } else {
        game.reset();
        screen = Screen::Online;
        resetFocus();
      }
      break;
    case Action::Resume:
      if (screen == Screen::Settings) storeName();
      screen = Screen::Game;
      if (game) game->setPaused(false);
      break;
    case Action::QuitToMenu:
      toMenu();
      break;
    case Action::Update:
      openUpdate(updateRequired);
      break;
    case Action::DownloadPage:
      sys::openUrl(release.page.empty() ? site + "/download" : release.page);
      break;
    case Action::Quit:
      quit = true;
      break;
  }
}

zor::InputSample App::blankInput(const zor::Session& session) const {
  zor::InputSample in;
  in.aim = screen == Screen::Connecting ? 0.0f : session.view().self.aim;
  in.weaponSlot = -1;
  return in;
}

bool App::panelOpen() const { return gear.characterOpen || gear.bagOpen || gear.tradeOpen; }

// An offer whose first skill is not below kSkills counts as no offer.
bool App::choiceWaiting() const {
  return game && game->state() == zor::SessionState::Playing && game->view().self.offer[0].skill < zor::kSkills &&
         !hud.offerDeferred;
}

void App::resetFocus() {
  ui.focus = 0;
  ui.textFocus = -1;
}

// Read once per press: a second call in the same frame sees false.
bool App::takeBack() {
  const bool was = back;
  back = false;
  return was;
}

void App::storeName() {
  settings.name = zor::sanitizeName(name);
  settings.save();
}
