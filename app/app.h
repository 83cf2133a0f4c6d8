// The client application: one object from after the window and the GPU open
// until before they close. It owns the mixer, the renderer, the effects, the
// HUD and gear state, the game and attract sessions and the website work;
// once a frame it reads the global keys, advances what the screen on show
// needs, draws it, and then carries out what that screen asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/aim_assist.h"
#include "app/options.h"
#include "app/settings.h"
#include "app/ui.h"
#include "audio/audio.h"
#include "core/items.h"
#include "hud/gear_ui.h"
#include "hud/hud_state.h"
#include "net/bot.h"
#include "net/json.h"
#include "net/local_session.h"
#include "net/session.h"
#include "online/http.h"
#include "online/install.h"
#include "online/release.h"
#include "online/signin.h"
#include "render/fx.h"
#include "render/renderer.h"

namespace online {
struct Answer;
}

class App {
 public:
  enum class Screen : std::int32_t {
    Menu = 0,
    Online = 1,
    Settings = 2,
    Help = 3,
    Connecting = 4,
    ServerDown = 5,
    Update = 6,
    Game = 7,
    Pause = 8,
    Debug = 9,
    Error = 10,
  };

  // What a screen asks for; it runs after the frame has been presented.
  enum class Action : std::int32_t {
    None = 0,
    SinglePlayer = 1,
    Online = 2,
    Settings = 3,
    Help = 4,
    Back = 5,
    SignIn = 6,
    SendCode = 7,
    StartAgain = 8,
    Play = 9,
    SignOut = 10,
    TryAgain = 11,
    Disconnect = 12,
    Resume = 13,
    QuitToMenu = 14,
    Update = 15,
    DownloadPage = 16,
    Quit = 17,
  };

  // Which website request `http` is.
  enum class Call : std::int32_t {
    None = 0,
    SignIn = 1,
    SecondFactor = 2,
    Ticket = 3,
    ServerState = 4,
    LatestRelease = 5,
  };

  App(const Options& options, Settings& settings);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The frame, its actions and the small transitions.
  void frame();
  void perform(Action action);
  void applySettings();
  void startAttract();
  void enterGame();
  void toMenu();
  void showError(const std::string& title, const std::string& sentence, bool online);

  // Single player.
  void startSingle();

  // Debug menu.
  void openDebug();
  void closeDebug();
  void drawDebug();

  // Session stepping and level changes.
  void stepSession(zor::Session& session, float dt, const zor::InputSample& input, bool live);
  void onLevel(const zor::Session& session, bool live);
  void ambient(const zor::Session& session, float dt, bool live);

  // Game event feedback.
  void handleEvent(const zor::Event& event, const zor::Session& session, bool live);
  void skillEvent(const zor::Event& event, const zor::Session& session, bool live);
  void envEvent(const zor::Event& event, const zor::Session& session, bool live);
  void envWarning(const zor::Session& session);

  // Input.
  zor::InputSample gatherInput(const zor::Session& session);
  void quickBar(zor::Session& session);
  zor::InputSample botInput(zor::Bot& bot, const zor::Session& session);

  // Menu screens; the drawers return what was chosen this frame.
  void drawBackdrop();
  void dimGame(bool paused);
  Action drawMain();
  Action drawSettings();
  Action drawHelp();
  Action drawPause();
  Action drawError();

  // Online and update screens.
  Action drawOnline();
  Action drawConnecting();
  Action drawServerDown();
  Action drawUpdate();

  // Online flows.
  void ask(Call kind, HttpRequest request);
  void openOnline();
  void signIn();
  void sendCode();
  void signedIn(const zor::json::Value& value);
  void signOut();
  void join();
  void joinServer(const std::string& address, const std::string& playerName, const std::string& ticket);
  void joinFailed(const std::string& error, bool reached, const std::string& serverVersion);
  bool learnLatest(const online::Answer& answer);
  void pollCall();
  void openUpdate(bool required);
  void pollUpdate();

  // Development set-ups of --warp and --show: on a fresh single-player
  // session before it becomes the game, once the start is made, and on each
  // frame of the game screen.
  void setUpSingle(zor::LocalSession& session);
  void startPresets();
  void framePresets();

  // The input for a player who must not act: no movement or buttons, the
  // aim kept (0 on the Connecting screen).
  zor::InputSample blankInput(const zor::Session& session) const;
  bool panelOpen() const;
  // The game shows a powerup choice that is not put off.
  bool choiceWaiting() const;
  void resetFocus();
  // Reads and clears this frame's back press.
  bool takeBack();
  // The screen's drawing, steps 11-14 of the frame: the light map, the
  // widgets' frame and the drawer of the screen on show.
  Action drawScreen();

  Options options;
  Settings& settings;
  Audio audio;
  Ui ui;
  Renderer renderer;
  Fx fx;
  HudState hud;
  GearUi gear;
  std::unique_ptr<zor::Session> game;
  std::unique_ptr<zor::LocalSession> attract;
  zor::Bot attractBot;
  zor::Bot demoBot;
  Screen screen = Screen::Menu;
  Screen settingsReturn = Screen::Menu;
  std::string errorText;
  std::string errorTitle;
  bool errorOnline = false;
  std::string address;
  std::string name;
  std::string site;
  online::SignIn account;
  bool signInLoaded = false;
  bool signInKept = false;
  bool onlineGame = false;
  std::string login;
  std::string password;
  std::string code;
  std::string pending;
  std::string onlineMessage;
  Call call = Call::None;
  std::unique_ptr<HttpCall> http;
  std::string connectTitle;
  std::string joinError;
  std::string downTitle;
  std::string downText;
  float downTimer = 0;
  update::Release release;
  std::unique_ptr<HttpCall> releaseCall;
  bool releaseNewer = false;
  std::unique_ptr<update::Install> install;
  bool updateRequired = false;
  std::string versionError;
  std::string serverVersion;
  std::int32_t updateView = 0;  // 0 offer or explanation, 1 downloading, 2 installing, 3 failed
  std::int64_t updateDone = 0;
  std::int64_t updateTotal = 0;
  std::string updateText;
  bool relaunch = false;
  std::int32_t role = 0;  // zor::PlayerClass
  std::vector<std::uint8_t> visited;
  zor::u32 levelSerial = 0;
  float clock = 0;
  float chargeTimer = 0;
  float ambientTimer = 0;
  std::int32_t frameCount = 0;
  bool quit = false;
  bool back = false;
  bool padAiming = false;
  bool wasDrained = false;
  float offerAnswerWait[2] = {0, 0};  // the game's, the attract's
  zor::AimAssist aimAssist;
  std::vector<zor::AimTarget> aimTargets;
  bool darkToastShown = false;
  bool debugCharacterOpen = false;
  zor::GearItem debugGear{zor::GearSlot::Vest, zor::Rarity::Epic, zor::PlayerClass::Dps, 10, zor::Affix::Might};
  bool holdPaused = false;
  zor::Vec2 lookAhead;
  bool cursorHidden = false;
  bool snapCamera = false;
  float padAim = 0;

 private:
  void advance(float dt);
  void stepHeld(float dt);
  void stepMenus(float dt);
  void stepGame(float dt);
  void gameKeys();
  void storeName();
  zor::u16 supportTarget(const zor::Session& session, float aim);
  void chooseSkill(zor::Session& session, bool click);
  void useSlots(zor::Session& session, bool pad);

  // The online flows' own steps.
  bool storesSignIn() const;
  void signInAnswered(Call kind, const online::Answer& answer);
  void ticketAnswered(const online::Answer& answer);
  void statusAnswered(const online::Answer& answer);
  void latestAnswered(const online::Answer& answer);
};

// The frame step: the platform's frame time kept within 0.0005-0.1 s.
float frameStep(float frameTime);
