// The App's online flows against the fake website on loopback, a real
// tolvek-server and the scripted game server, without a window: frames draw
// into the recording back end, the kept sign-in lives in the memory store,
// and the browser is a stub that records what it was asked to open.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/options.h"
#include "net/json.h"
#include "net/remote_session.h"
#include "online/api.h"
#include "online/install.h"
#include "online/secrets.h"
#include "platform/gpu.h"
#include "platform/sys.h"
#include "tests/config_home.h"
#include "tests/fake_game_server.h"
#include "tests/fake_site.h"
#include "tests/real_server.h"
#include "tests/stub_browser.h"
#include "tests/token_cases.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Drives a windowless App through its website flows (sign-in with a second-factor code, kept
// sign-ins, release check, ticket, join, failed-join wording, the maintenance retry and
// self-update) only by calling perform, frame, ask, joinFailed and the poll methods, then checking
// the App's public fields. The helpers advance the App one step at a time: answered waits for the
// background HttpCall to finish and then lets pollCall act on it, so each test follows the website
// calls in order. The OnlineApp fixture sets a recording GPU and the memory secret store before
// each test and restores both after, and OnlineUpdate adds a temporary app folder and TMPDIR.
// Results are checked against the fake site's recorded requests, the kept sign-ins in the memory
// store and the config file.
const std::string kNoKeyring =
    "This computer has no keyring to keep your sign-in in, so you will sign in again next time.";

// One frame as the main loop runs it.
void frame(App& app) {
  // Steps the platform's frame clock before the App's frame, the same order the main loop uses.
  sys::nextFrame();
  app.frame();
}

// Frames until `done` holds; false after `seconds`.
bool framesUntil(App& app, const std::function<bool()>& done, double seconds = 15) {
  // The deadline is fixed once; a double duration lets a caller pass fractional seconds such as
  // 0.5.
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    // done is checked before the deadline, so a condition that already holds returns true without
    // running a frame. A timeout returns false and leaves the report to the caller's ASSERT.
    if (Clock::now() > end) return false;
    frame(app);
  }
  return true;
}

// Waits for the website call in flight and lets the App read its answer.
bool answered(App& app) {
  const auto end = Clock::now() + std::chrono::seconds(15);
  // Waits until a call exists and its shared done flag is set. With no call at all it returns
  // false at once, because nothing would ever finish.
  while (!app.http || !app.http->state->done.load()) {
    if (!app.http || Clock::now() > end) return false;
    // Sleeps rather than running frames, so only the call's answer changes the App, not other
    // frame logic.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // pollCall reads the finished answer on the test thread. Without it the App would never move
  // past the call.
  app.pollCall();
  return true;
}

// Each pair is (site URL, kept text), as the memory store holds them.
std::vector<std::pair<std::string, std::string>> keptSignIns() { return secrets::memoryItemsForTests(); }

// The kept text is a header line, then the name, then the token, one per line: kept("Bo",
// "tok-bo") is "tol-vek 1\nBo\ntok-bo".
std::string kept(const std::string& name, const std::string& token) { return "tol-vek 1\n" + name + "\n" + token; }

// A site whose own release is the game's version, so joins go on to the ticket.
SiteScenario ownRelease() {
  SiteScenario s;
  // The "same" scenario gives the site a release equal to the game's version.
  namedScenario("same", s);
  return s;
}

class OnlineApp : public ::testing::Test {
 protected:
  void SetUp() override {
    // Frames draw into the recording back end at 1280x720 and scale 1.0, so no window is needed.
    gpu::record(1280, 720, 1.0f);
    // Kept sign-ins go to memory for the whole test; TearDown switches this back off.
    secrets::useMemoryStoreForTests(true);
    // Settings are written to the config home, so tests can read the stored role from the file.
    settings.persist = true;
  }
  void TearDown() override {
    // Undoes SetUp and clears the app folder that OnlineUpdate may have set, so no later test sees
    // them.
    secrets::useMemoryStoreForTests(false);
    update::detail::useAppFolder("");
    gpu::shutdown();
  }

  // A run against `site` that never ends by itself and makes no start-up check.
  Options optionsFor(const FakeSite& site) {
    Options o;
    o.api = site.url();
    // 1 << 30 is 1073741824 frames, far more than any test runs, so the run never reaches its
    // frame limit.
    o.frames = 1 << 30;
    return o;
  }

  // Signs in as Ann through the form.
  static void signInAsAnn(App& app) {
    // Opens the online screen first, so the sign-in acts on the form.
    app.perform(App::Action::Online);
    app.login = "ann@example.com";
    app.password = "correct horse";
    app.perform(App::Action::SignIn);
    ASSERT_TRUE(answered(app));
    // The fake site answers Ann's password with a token at once, with no code step. On a mismatch
    // the message shows the App's sentence.
    ASSERT_EQ(app.account.token, "tok-ann") << app.onlineMessage;
  }

  // From PLAY to the Connecting screen's "CONNECTING": release, then ticket.
  static void playUntilConnecting(App& app) {
    app.perform(App::Action::Play);
    // Play asks for the latest release first; the ticket comes only after that answer.
    ASSERT_EQ(app.call, App::Call::LatestRelease);
    ASSERT_TRUE(answered(app));
    ASSERT_EQ(app.call, App::Call::Ticket) << app.errorText;
    ASSERT_TRUE(answered(app));
    ASSERT_EQ(app.connectTitle, "CONNECTING") << app.errorText;
  }

  ConfigHome home;
  Settings settings;
};

TEST_F(OnlineApp, SignsInWithACodeAndJoinsARealServerUnderTheTicketsName) {
  // The real server checks tickets with the site's key, so the tickets the site signs are
  // accepted.
  FakeSite site(ownRelease());
  RealServer server(site.ticketKeyPem());
  ASSERT_TRUE(server.start()) << server.process.out << server.process.err;
  // The site is pointed at the server only once it is running, because its address is known only
  // then.
  site.change([&](SiteScenario& s) { s.server = server.address(); });

  App app(optionsFor(site), settings);
  app.perform(App::Action::Online);
  EXPECT_EQ(app.screen, App::Screen::Online);
  EXPECT_TRUE(app.ui.editFocused) << "the form starts typing";
  app.login = "bo@example.com";
  app.password = "battery staple";
  app.perform(App::Action::SignIn);
  ASSERT_EQ(app.call, App::Call::SignIn);
  // Kept to check that a second SignIn does not replace the call in flight.
  const HttpCall* first = app.http.get();
  app.perform(App::Action::SignIn);
  EXPECT_EQ(app.http.get(), first) << "one call in flight";
  ASSERT_TRUE(answered(app));
  // Bo's password leads to the code step: a pending id and no token yet.
  EXPECT_EQ(app.pending, "pend-1");
  EXPECT_TRUE(app.account.token.empty());

  // A code the fake site refuses.
  app.code = "000000";
  app.perform(App::Action::SendCode);
  ASSERT_TRUE(answered(app));
  EXPECT_EQ(app.pending, "pend-1") << "a wrong code keeps the code step";
  // The refused code is emptied so the player types it again.
  EXPECT_EQ(app.code, "");
  EXPECT_EQ(app.onlineMessage, "That code isn't right.");

  app.code = "123456";
  app.perform(App::Action::SendCode);
  ASSERT_TRUE(answered(app));
  EXPECT_EQ(app.account.name, "Bo");
  EXPECT_EQ(app.account.token, "tok-bo");
  EXPECT_TRUE(app.signInKept);
  // Concatenating the four fields checks that all of them are empty in one comparison.
  EXPECT_EQ(app.pending + app.code + app.password + app.onlineMessage, "");
  // One kept sign-in, keyed by the site URL.
  EXPECT_EQ(keptSignIns(), (std::vector<std::pair<std::string, std::string>>{{site.url(), kept("Bo", "tok-bo")}}));

  // Role 2 is written to the file as "role=healer" and the server later reports it as HEALER.
  app.role = 2;
  app.perform(App::Action::Play);
  EXPECT_EQ(app.screen, App::Screen::Connecting);
  // The title stays "SIGNING IN" through both website calls and changes only when the ticket
  // arrives.
  EXPECT_EQ(app.connectTitle, "SIGNING IN");
  EXPECT_EQ(settings.role, 2) << "the wanted role is stored as the join starts";
  EXPECT_NE(home.read().find("role=healer\n"), std::string::npos);
  ASSERT_EQ(app.call, App::Call::LatestRelease);
  ASSERT_TRUE(answered(app));
  // The site's release equals kGameVersion, which is why the join goes on to the ticket.
  EXPECT_EQ(app.release.version, kGameVersion);
  ASSERT_EQ(app.call, App::Call::Ticket) << "the game's own version: on to the ticket";
  EXPECT_EQ(app.connectTitle, "SIGNING IN");
  ASSERT_TRUE(answered(app));
  EXPECT_EQ(app.connectTitle, "CONNECTING");
  // The ticket answer gives the address the App dials.
  EXPECT_EQ(app.address, server.address());
  ASSERT_TRUE(framesUntil(app, [&] { return app.screen == App::Screen::Game; })) << app.errorText;
  // Being on the game screen is not enough: frames keep running until the server's roster lists
  // Bo.
  ASSERT_TRUE(framesUntil(app, [&] {
    const RosterMsg& roster = app.game->roster();
    return std::any_of(roster.entries.begin(), roster.entries.end(), [](const RosterEntry& e) { return e.name == "Bo"; });
  }));
  EXPECT_TRUE(app.onlineGame);
  EXPECT_TRUE(server.process.waitForOutput("Bo joined as HEALER")) << server.process.out;

  // The four parts of a request compared here; the defaulted == lets whole rows be compared.
  struct Seen {
    std::string method, target, body, auth;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  for (const HttpSeen& r : site.requests()) seen.push_back({r.method, r.target, r.body, r.header("Authorization")});
  // The expected order: password, both code tries, release, ticket. Only the ticket carries the
  // bearer token.
  const std::vector<Seen> expected = {
      {"POST", "/api/game/login", R"({"login":"bo@example.com","password":"battery staple"})", ""},
      {"POST", "/api/game/login/2fa", R"({"pending":"pend-1","code":"000000"})", ""},
      {"POST", "/api/game/login/2fa", R"({"pending":"pend-1","code":"123456"})", ""},
      {"GET", "/api/game/latest", "", ""},
      {"POST", "/api/game/ticket", "", "Bearer tok-bo"},
  };
  // Checked field by field with the index in the message, so a mismatch points at its request.
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].method + " " + seen[i].target, expected[i].method + " " + expected[i].target) << i;
    EXPECT_EQ(seen[i].body, expected[i].body) << i;
    EXPECT_EQ(seen[i].auth, expected[i].auth) << i;
  }

  // Signing out in the game: the menu first, then the online screen.
  app.perform(App::Action::SignOut);
  // Signing out in game ends the game and goes back to the attract menu under the online screen.
  EXPECT_FALSE(app.game);
  EXPECT_TRUE(app.attract);
  EXPECT_EQ(app.screen, App::Screen::Online);
  EXPECT_EQ(app.onlineMessage, "Signed out.");
  EXPECT_EQ(app.call, App::Call::None);
  // The kept sign-in is erased at once, without waiting for the website.
  EXPECT_TRUE(keptSignIns().empty());
  const auto end = Clock::now() + std::chrono::seconds(10);
  // The logout request goes out in the background, so the site's log is polled for up to 10 s.
  while (site.requests("/api/game/logout").empty() && Clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const std::vector<HttpSeen> logout = site.requests("/api/game/logout");
  ASSERT_EQ(logout.size(), 1u);
  // The logout carries the token it ends and no body.
  EXPECT_EQ(logout[0].header("Authorization"), "Bearer tok-bo");
  EXPECT_EQ(logout[0].body, "");
  // The server sees Bo leave because the game session was dropped.
  EXPECT_TRUE(server.process.waitForOutput("Bo left")) << server.process.out;
  EXPECT_TRUE(server.stop()) << server.process.out << server.process.err;
}


TEST_F(OnlineApp, EachSignInAnswerLeavesTheFormAtItsStep) {
  struct Row {
    const char* name;
    // Picks both which route the reply is installed on and which action is performed.
    bool codeStep;  // the answer is to a second-factor code
    // What the fake site returns for that route.
    HttpReply reply;
    std::string message;
    std::string token;    // signed in with, or empty
    std::string pending;  // the code step shown after, or empty for the form
    // Whether the password is still in the form after the answer.
    bool passwordKept;
    // Whether the code field keeps its typed value.
    bool codeKept;
  };
  // A 500 HTML page, which is not the website's JSON.
  const HttpReply page{500, {{"Content-Type", "text/html"}}, "<html>oops</html>"};
  const std::string made = "The website's answer made no sense to the game. Try again later.";
  // For example "both token and pending": the token wins, so the pending step is dropped and the
  // password cleared.
  const Row rows[] = {
      {"wrong password", false, HttpReply::json(401, R"({"error":"credentials","message":"No such pair."})"),
       "No such pair.", "", "", false, true},
      {"both token and pending", false, HttpReply::json(200, R"({"token":"t9","name":"Cy","pending":"p9"})"), "",
       "t9", "", false, false},
      {"pending", false, HttpReply::json(200, R"({"pending":"p9"})"), "", "", "p9", true, false},
      {"neither", false, HttpReply::json(200, "{}"), made, "", "", true, true},
      {"not the website's JSON", false, page, "", "", "", true, true},
      {"wrong code", true, HttpReply::json(401, R"({"error":"code","message":"Wrong code."})"), "Wrong code.", "",
       "p1", true, false},
      {"another refusal of the code", true, HttpReply::json(401, R"({"error":"expired"})"),
       "The website said no (expired).", "", "", true, false},
      {"a code answer without sense", true, HttpReply::json(200, R"({"name":"Cy"})"), made, "", "", true, false},
      {"no usable code answer", true, page, "", "", "", true, false},
      {"right code", true, HttpReply::json(200, R"({"token":"t9","name":"Cy"})"), "", "t9", "", false, false},
  };
  for (const Row& r : rows) {
    // A new site and App per row, so no reply or field carries over.
    FakeSite site(SiteScenario{});
    // Routes are keyed as "METHOD path"; the row's reply replaces that one route only.
    site.change([&](SiteScenario& s) { s.replies[r.codeStep ? "POST /api/game/login/2fa" : "POST /api/game/login"] = r.reply; });
    App app(optionsFor(site), settings);
    app.perform(App::Action::Online);
    app.login = "cy";
    app.password = "pw";
    // The code step is set up by hand, as if an earlier answer had given pending "p1" and the
    // player had typed "42".
    if (r.codeStep) {
      app.pending = "p1";
      app.code = "42";
    }
    // A stale message, to check that it is cleared when the call starts.
    app.onlineMessage = "earlier";
    app.perform(r.codeStep ? App::Action::SendCode : App::Action::SignIn);
    EXPECT_EQ(app.onlineMessage, "") << r.name << ": emptied as the call starts";
    ASSERT_TRUE(answered(app)) << r.name;
    const std::string message =
        r.reply.status == 500 ? site.url().substr(7) + " isn't answering the game right now (500). Try again later."
                              : r.message;
    EXPECT_EQ(app.onlineMessage, message) << r.name;
    EXPECT_EQ(app.account.token, r.token) << r.name;
    EXPECT_EQ(app.pending, r.pending) << r.name;
    EXPECT_EQ(app.login, "cy") << r.name;
    EXPECT_EQ(app.password, r.passwordKept ? "pw" : "") << r.name;
    // On the sign-in rows the code field was never set, so it is empty either way.
    EXPECT_EQ(app.code, r.codeKept ? (r.codeStep ? "42" : "") : "") << r.name;
    EXPECT_EQ(app.call, App::Call::None) << r.name;
  }
}

TEST_F(OnlineApp, ASignInAnswerWithATokenThatCouldNotBeSentIsUnreadableAndKeepsNothing) {
  const std::string made = "The website's answer made no sense to the game. Try again later.";
  FakeSite site(SiteScenario{});
  for (const TokenCase& c : tokenCases()) {
    SCOPED_TRACE(c.name);
    // Each case starts with no kept sign-in for the site, so the kept-list checks see only this
    // case.
    secrets::erase(site.url());
    // With a pending code too: a bad token spoils the whole answer.
    site.change([&](SiteScenario& s) {
      // json::quote turns the case's token into a JSON string, whatever it contains.
      s.replies["POST /api/game/login"] =
          HttpReply::json(200, "{\"token\":" + json::quote(c.token) + ",\"name\":\"Cy\",\"pending\":\"p9\"}");
    });
    App app(optionsFor(site), settings);
    app.perform(App::Action::Online);
    app.login = "cy";
    app.password = "pw";
    app.perform(App::Action::SignIn);
    ASSERT_TRUE(answered(app));
    // A usable token signs in and is kept like any other.
    if (c.usable) {
      EXPECT_EQ(app.account.token, c.token);
      EXPECT_EQ(app.onlineMessage, "");
      EXPECT_EQ(keptSignIns(), (std::vector<std::pair<std::string, std::string>>{{site.url(), kept("Cy", c.token)}}));
      continue;
    }
    // An unusable token makes the whole answer unreadable: no token, name or pending step, and the
    // password stays for another try.
    EXPECT_EQ(app.onlineMessage, made);
    EXPECT_EQ(app.account.token, "");
    EXPECT_EQ(app.account.name, "");
    EXPECT_EQ(app.pending, "");
    EXPECT_EQ(app.password, "pw");
    EXPECT_TRUE(keptSignIns().empty());
  }
}

TEST_F(OnlineApp, SignInAndCodeWaitForTheirFieldsAndForTheCallInFlight) {
  FakeSite site(SiteScenario{});
  App app(optionsFor(site), settings);
  app.perform(App::Action::Online);
  app.login = "ann@example.com";
  // No password yet, so this SignIn sends nothing.
  app.perform(App::Action::SignIn);
  // No pending step or code, so nothing is sent either.
  app.perform(App::Action::SendCode);
  app.password = "x";
  app.login.clear();
  app.perform(App::Action::SignIn);
  EXPECT_EQ(app.call, App::Call::None) << "an empty field sends nothing";
  app.login = "ann@example.com";
  app.pending = "p1";
  app.code = "1";
  // ask starts a website call directly, here a status check, so the next two actions meet a call
  // in flight.
  app.ask(App::Call::ServerState, online::status(site.url()));
  app.perform(App::Action::SendCode);
  app.perform(App::Action::SignIn);
  EXPECT_EQ(app.call, App::Call::ServerState) << "nothing while a call runs";
  ASSERT_TRUE(answered(app));
  // Every refused action left the site untouched; it saw only the status request.
  EXPECT_EQ(site.requests().size(), 1u) << "only the status request went out";

  // No website at all.
  Options o = optionsFor(site);
  // Port 1 on loopback, where no website answers.
  o.api = "http://127.0.0.1:1";
  App lost(o, settings);
  lost.perform(App::Action::Online);
  lost.login = "a";
  lost.password = "b";
  lost.perform(App::Action::SignIn);
  ASSERT_TRUE(answered(lost));
  // Only the start of the sentence is fixed; the part in brackets is not checked.
  EXPECT_TRUE(lost.onlineMessage.starts_with("Can't reach 127.0.0.1:1. Check your internet connection. ("))
      << lost.onlineMessage;
  // A call that failed to reach the site keeps the password for another try.
  EXPECT_EQ(lost.password, "b");
}

TEST_F(OnlineApp, TheKeptSignInIsUsedOnlyWhenItIsStoredOnThisComputer) {
  FakeSite site(ownRelease());
  {
    // Each block is a new App sharing the same memory store, settings and config home.
    App app(optionsFor(site), settings);
    signInAsAnn(app);
    EXPECT_EQ(keptSignIns().size(), 1u);
  }
  {
    // The next run with --online joins at once with it.
    Options o = optionsFor(site);
    // With online set and a kept sign-in, the App starts the join in its constructor, with no
    // form.
    o.online = true;
    App app(o, settings);
    EXPECT_EQ(app.account.name, "Ann");
    EXPECT_EQ(app.screen, App::Screen::Connecting);
    EXPECT_EQ(app.call, App::Call::LatestRelease);
  }
  {
    // --token: this run's token, the keychain neither read nor written nor
    // cleared, even when the ticket names the account.
    Options o = optionsFor(site);
    o.token = "tok-bo";
    App app(o, settings);
    app.perform(App::Action::Online);
    EXPECT_EQ(app.account.token, "tok-bo");
    EXPECT_EQ(app.account.name, "");
    // With no server named, the ticket answer ends in an error, so no game starts.
    site.change([](SiteScenario& s) { s.server = ""; });
    app.perform(App::Action::Play);
    // Two answers: the release, then the ticket.
    ASSERT_TRUE(answered(app));
    ASSERT_TRUE(answered(app));
    EXPECT_EQ(app.account.name, "Bo");
    EXPECT_EQ(site.requests("/api/game/ticket").back().header("Authorization"), "Bearer tok-bo");
    app.perform(App::Action::SignOut);
    // Ann's kept sign-in from the first block is untouched after this run's sign-out.
    EXPECT_EQ(keptSignIns(), (std::vector<std::pair<std::string, std::string>>{{site.url(), kept("Ann", "tok-ann")}}));
  }
  {
    // A --frames run (saving off) reads, keeps and clears nothing, and
    // writes no settings.
    secrets::save(site.url(), kept("Old", "tok-old"));
    // A snapshot of the config file, compared after the run.
    const std::string file = home.read();
    settings.persist = false;
    Options o = optionsFor(site);
    o.online = true;
    {
      App app(o, settings);
      EXPECT_EQ(app.screen, App::Screen::Online) << "no kept sign-in read, so no join";
      signInAsAnn(app);
      // The App reports the sign-in as kept even though the store is left as it was.
      EXPECT_TRUE(app.signInKept);
      app.role = 1;
      app.perform(App::Action::Play);
      app.perform(App::Action::SignOut);
    }
    // The "Old" entry is still the only kept sign-in after sign-in, play and sign-out.
    EXPECT_EQ(keptSignIns(), (std::vector<std::pair<std::string, std::string>>{{site.url(), kept("Old", "tok-old")}}));
    EXPECT_EQ(home.read(), file);
  }
}

TEST_F(OnlineApp, ASignInTheKeychainRefusesStaysForThisRunWithASentence) {
  FakeSite site(ownRelease());
  // The real store, not memory, for this test only.
  secrets::useMemoryStoreForTests(false);
  EnvVar bus("DBUS_SESSION_BUS_ADDRESS"), runtime("XDG_RUNTIME_DIR");
  // With no session bus address and no runtime dir, the real store has no session to reach.
  bus.unset();
  runtime.unset();
  App app(optionsFor(site), settings);
  signInAsAnn(app);
  EXPECT_FALSE(app.signInKept);
  // The refusal is reported as the fixed kNoKeyring sentence.
  EXPECT_EQ(app.onlineMessage, kNoKeyring);
  // Sign-in still works for this run.
  EXPECT_EQ(app.account.name, "Ann");
}


TEST_F(OnlineApp, TheTicketAnswerLeadsToTheServerTheFormOrAnError) {
  struct Row {
    const char* name;
    std::function<void(SiteScenario&)> edit;
    App::Screen screen;
    std::string text;  // the error, or the online screen's message
    bool signedIn;
  };
  const Row rows[] = {
      {"signed out", [](SiteScenario& s) { s.signedOut = true; }, App::Screen::Online,
       "You were signed out. Sign in again.", false},
      {"refused", [](SiteScenario& s) {
         s.replies["POST /api/game/ticket"] = HttpReply::json(503, R"({"error":"busy","message":"Too busy."})");
       }, App::Screen::Error, "Too busy.", true},
      {"no server named", [](SiteScenario& s) { s.server = ""; }, App::Screen::Error,
       "The website did not say where the game server is.", true},
      {"a server address that is none", [](SiteScenario& s) { s.server = "nowhere:0"; }, App::Screen::Error,
       "'nowhere:0' is not a server address.", true},
  };
  for (const Row& r : rows) {
    // Memory storage is turned on again for each row.
    secrets::useMemoryStoreForTests(true);
    FakeSite site(ownRelease());
    site.change(r.edit);
    App app(optionsFor(site), settings);
    signInAsAnn(app);
    app.perform(App::Action::Play);
    // Two answers: release, then ticket.
    ASSERT_TRUE(answered(app)) << r.name;
    ASSERT_TRUE(answered(app)) << r.name;
    EXPECT_EQ(app.screen, r.screen) << r.name;
    // Error rows are checked against errorText, the form row against onlineMessage.
    EXPECT_EQ(r.screen == App::Screen::Error ? app.errorText : app.onlineMessage, r.text) << r.name;
    if (r.screen == App::Screen::Error) {
      EXPECT_EQ(app.errorTitle, "COULD NOT CONNECT");
      EXPECT_TRUE(app.errorOnline) << r.name;
    }
    // Only the signed-out answer drops the token.
    EXPECT_EQ(!app.account.token.empty(), r.signedIn) << r.name;
    // The kept count matches: one kept sign-in, or none once the site said signed out.
    EXPECT_EQ(keptSignIns().size(), r.signedIn ? 1u : 0u) << r.name << ": a signed-out sign-in is forgotten";
    EXPECT_FALSE(app.game) << r.name;
  }
}

TEST_F(OnlineApp, AnyReleaseAnswerButANewerReleaseGoesOnToTheTicket) {
  struct Row {
    const char* scenario;  // "" : the site names no release
    int latestStatus;      // 0: as the scenario says
    bool ticket;
  };
  // Rows: with no release, the same, an older or a failing (500) release answer, the join goes on;
  // "update", "unsigned" and "elsewhere" each stop it for a newer release.
  for (const Row& r : {Row{"", 0, true}, Row{"same", 0, true}, Row{"older", 0, true}, Row{"same", 500, true},
                       Row{"update", 0, false}, Row{"unsigned", 0, false}, Row{"elsewhere", 0, false}}) {
    SiteScenario scenario;
    // An empty scenario name leaves the site naming no release.
    if (*r.scenario) namedScenario(r.scenario, scenario);
    // A status other than 0 replaces the release reply with an empty JSON body at that status.
    if (r.latestStatus) scenario.replies["GET /api/game/latest"] = HttpReply::json(r.latestStatus, "{}");
    // No server is named; only the step after the release answer is checked, so the ticket's
    // outcome does not matter.
    scenario.server = "";
    FakeSite site(scenario);
    Options o = optionsFor(site);
    // A token given as an option, so no sign-in form is needed.
    o.token = "tok-ann";
    App app(o, settings);
    app.perform(App::Action::Online);
    app.perform(App::Action::Play);
    ASSERT_TRUE(answered(app)) << r.scenario;
    if (r.ticket) {
      EXPECT_EQ(app.call, App::Call::Ticket) << r.scenario;
      EXPECT_EQ(app.screen, App::Screen::Connecting) << r.scenario;
      EXPECT_EQ(app.connectTitle, "SIGNING IN") << r.scenario;
    } else {
      EXPECT_EQ(app.screen, App::Screen::Update) << r.scenario << ": a newer release is required";
      EXPECT_TRUE(app.updateRequired) << r.scenario;
      // Each of the newer scenarios offers version 0.9.0.
      EXPECT_EQ(app.release.version, "0.9.0");
      // Back from a required update returns to the online screen, not the menu.
      app.perform(App::Action::Back);
      EXPECT_EQ(app.screen, App::Screen::Online) << r.scenario;
    }
  }
}

TEST_F(OnlineApp, ATicketWithANewDisplayNameIsKeptAndJoinedUnder) {
  FakeGameServer server;
  // Port 0 would mean the fake game server did not bind.
  ASSERT_NE(server.port, 0);
  SiteScenario scenario = ownRelease();
  // The "renamed" scenario is applied on top; the release is then set back to the game's own, so
  // the join still reaches the ticket.
  namedScenario("renamed", scenario);
  scenario.release = ownRelease().release;
  scenario.server = "127.0.0.1:" + std::to_string(server.port);
  FakeSite site(scenario);
  App app(optionsFor(site), settings);
  // The App's own name, which the ticket's name must override.
  app.name = "Ignored";
  signInAsAnn(app);
  playUntilConnecting(app);
  // The account takes the ticket's display name and the kept sign-in is rewritten with it.
  EXPECT_EQ(app.account.name, "Annika");
  EXPECT_EQ(keptSignIns(), (std::vector<std::pair<std::string, std::string>>{{site.url(), kept("Annika", "tok-ann")}}));
  ASSERT_TRUE(framesUntil(app, [&] {
    // The fake server runs only when serviced, so each frame services it until a hello arrives.
    server.service();
    return server.hello().has_value();
  }));
  EXPECT_EQ(server.hello()->name, "Annika");
  // The hello carries the ticket as well as the name.
  EXPECT_FALSE(server.hello()->ticket.empty());
}

TEST_F(OnlineApp, CancellingAJoinDropsTheCallAndTheSession) {
  FakeSite site(ownRelease());
  Options o = optionsFor(site);
  o.token = "tok-ann";
  App app(o, settings);
  app.perform(App::Action::Online);
  app.perform(App::Action::Play);
  // The release call is in flight when the join is cancelled.
  ASSERT_TRUE(app.http);
  app.perform(App::Action::Disconnect);
  // Disconnect drops the call itself, not just the screen.
  EXPECT_FALSE(app.http);
  EXPECT_EQ(app.call, App::Call::None);
  EXPECT_EQ(app.screen, App::Screen::Online) << "a website join goes back to the online screen";

  FakeGameServer server;
  Options direct = optionsFor(site);
  // A direct join: no website, just the address.
  direct.connect = true;
  direct.address = "127.0.0.1:" + std::to_string(server.port);
  App joining(direct, settings);
  EXPECT_EQ(joining.screen, App::Screen::Connecting);
  EXPECT_EQ(joining.connectTitle, "CONNECTING");
  // A direct join creates the game session at once, so there is something for Disconnect to drop.
  ASSERT_TRUE(joining.game);
  joining.perform(App::Action::Disconnect);
  EXPECT_FALSE(joining.game);
  EXPECT_EQ(joining.screen, App::Screen::Menu) << "a direct join goes back to the menu";
}

// A join that failed on the server, worded with a second look at the website.
TEST_F(OnlineApp, AFailedJoinIsWordedFromTheServersStateOnTheWebsite) {
  struct Row {
    const char* name;
    std::string status;  // of the site
    std::string address;
    App::Screen screen;
    std::string text;  // the error, or the down screen's title
  };
  // The dial failure text handed to joinFailed; rows whose state is unknown show it unchanged.
  const std::string dial = "Could not reach the server";
  const Row rows[] = {
      {"maintenance", "maintenance", "127.0.0.1:4000", App::Screen::ServerDown, "DOWN FOR MAINTENANCE"},
      {"offline", "offline", "127.0.0.1:4000", App::Screen::ServerDown, "SERVER CURRENTLY DOWN"},
      {"online", "online", "127.0.0.1:4000", App::Screen::Error,
       "The server is up, but the game could not reach it. Something on the way may be blocking UDP port 4000."},
      {"online, no port named", "online", "game.example", App::Screen::Error,
       "The server is up, but the game could not reach it. Something on the way may be blocking UDP port 27960."},
      {"a state the game doesn't know", "Online", "127.0.0.1:4000", App::Screen::Error, dial},
      {"no status answer", "unreachable", "127.0.0.1:4000", App::Screen::Error, ""},
  };
  for (const Row& r : rows) {
    SiteScenario scenario;
    scenario.status = r.status;
    scenario.statusMessage = "Back soon.";
    FakeSite site(scenario);
    App app(optionsFor(site), settings);
    // Sets the App as if a website join had been dialling r.address.
    app.onlineGame = true;
    app.address = r.address;
    app.screen = App::Screen::Connecting;
    app.joinFailed(dial, false, "");
    // A second website call, a status check, runs before anything is shown.
    EXPECT_EQ(app.connectTitle, "CHECKING THE SERVER") << r.name;
    EXPECT_EQ(app.call, App::Call::ServerState) << r.name;
    EXPECT_EQ(app.screen, App::Screen::Connecting) << r.name;
    ASSERT_TRUE(answered(app)) << r.name;
    EXPECT_EQ(app.screen, r.screen) << r.name;
    if (r.screen == App::Screen::ServerDown) {
      EXPECT_EQ(app.downTitle, r.text) << r.name;
      EXPECT_EQ(app.downText, "Back soon.") << r.name;
      // The down screen counts down from 60 s before trying again.
      EXPECT_EQ(app.downTimer, 60.0f) << r.name;
    } else {
      // When the address names no port, as in "game.example", the text names port 27960.
      const std::string text = r.text.empty() ? "Could not reach the game server, nor " + site.url().substr(7) +
                                                    ". Check your internet connection."
                                              : r.text;
      EXPECT_EQ(app.errorText, text) << r.name;
      EXPECT_EQ(app.errorTitle, "COULD NOT CONNECT");
      EXPECT_TRUE(app.errorOnline);
    }
  }

  // A direct join, or a website join that reached the server: its own text.
  for (bool online : {false, true}) {
    FakeSite site(SiteScenario{});
    App app(optionsFor(site), settings);
    app.onlineGame = online;
    // A direct join shows the failure text unchanged, and a website join passing true here does
    // the same. Neither makes a status call.
    app.joinFailed("Server is full", online, "");
    EXPECT_EQ(app.screen, App::Screen::Error);
    EXPECT_EQ(app.errorText, "Server is full");
    EXPECT_EQ(app.errorOnline, online);
    EXPECT_EQ(app.call, App::Call::None);
  }
}

TEST_F(OnlineApp, AVersionRefusalLooksForTheReleaseTheServerNeeds) {
  struct Row {
    const char* scenario;
    std::string serverVersion;
    bool update;
  };
  // The refusal names 0.9.0 and a row's server version; whether an update opens depends on the
  // row's site release.
  const std::string refusal = "This server runs version 0.9.0 of the game.";
  // Rows: "update" with server 0.9.0 opens the update; "same" or "older" with 0.9.0 shows the
  // refusal; "older" with server 0.3.9 opens the update.
  for (const Row& r : {Row{"update", "0.9.0", true}, Row{"same", "0.9.0", false}, Row{"older", "0.9.0", false},
                       Row{"older", "0.3.9", true}}) {
    FakeGameServer server;
    SiteScenario scenario = ownRelease();
    scenario.server = "127.0.0.1:" + std::to_string(server.port);
    FakeSite site(scenario);
    Options o = optionsFor(site);
    o.token = "tok-ann";
    o.online = true;
    App app(o, settings);
    // Token and online together make the constructor start the join.
    ASSERT_EQ(app.screen, App::Screen::Connecting);
    ASSERT_TRUE(answered(app));
    ASSERT_TRUE(answered(app));
    ASSERT_EQ(app.connectTitle, "CONNECTING") << r.scenario << app.errorText;
    // The site's release changes while the server refuses.
    site.change([&](SiteScenario& s) { namedScenario(r.scenario, s), s.server = scenario.server; });
    bool refused = false;
    ASSERT_TRUE(framesUntil(app, [&] {
      server.service();
      // Refuses only once, on the first hello, with the row's server version.
      if (!refused && server.hello()) {
        server.refuse(refusal, RejectKind::VersionMismatch, r.serverVersion);
        refused = true;
      }
      return app.connectTitle == "CHECKING FOR UPDATES";
    })) << r.scenario;
    EXPECT_FALSE(app.game);
    // The server's version from the refusal is stored on the App.
    EXPECT_EQ(app.serverVersion, r.serverVersion);
    // The frame that started the release check may have read its answer too.
    if (app.http) {
      ASSERT_TRUE(answered(app)) << r.scenario;
    }
    if (r.update) {
      EXPECT_EQ(app.screen, App::Screen::Update) << r.scenario;
      EXPECT_TRUE(app.updateRequired);
      app.perform(App::Action::Back);
      EXPECT_EQ(app.screen, App::Screen::Online);
    } else {
      EXPECT_EQ(app.screen, App::Screen::Error) << r.scenario;
      EXPECT_EQ(app.errorText, refusal);
      // The refusal text is shown as it is, with no version sentence added.
      EXPECT_EQ(app.versionError, "");
    }
  }
}


// The server is down for maintenance: the down screen, TRY AGAIN NOW and the
// countdown, until the server runs and the join goes through.
TEST_F(OnlineApp, AServerDownForMaintenanceIsTriedAgainUntilItRuns) {
  SiteScenario scenario;
  namedScenario("maintenance", scenario);
  // A free UDP port with nothing listening on it yet, so joins fail until the real server starts
  // there.
  const u16 port = freeUdpPort();
  scenario.server = "127.0.0.1:" + std::to_string(port);
  FakeSite site(scenario);
  Options o = optionsFor(site);
  o.token = "tok-ann";
  o.online = true;
  App app(o, settings);
  auto down = [&] { return app.screen == App::Screen::ServerDown; };
  // The first join fails and the status check finds maintenance; 30 s allows for the dial timing
  // out.
  ASSERT_TRUE(framesUntil(app, down, 30)) << app.errorText;
  EXPECT_EQ(app.downTitle, "DOWN FOR MAINTENANCE");
  EXPECT_EQ(app.downText, "Back in 5 minutes: a new version is on its way.");
  // The countdown has barely started.
  EXPECT_GT(app.downTimer, 59.0f);

  // TRY AGAIN NOW starts a new join from the ticket.
  app.perform(App::Action::TryAgain);
  EXPECT_EQ(app.screen, App::Screen::Connecting);
  EXPECT_EQ(app.connectTitle, "SIGNING IN");
  // The second join fails the same way and lands on the down screen again.
  ASSERT_TRUE(framesUntil(app, down, 30)) << app.errorText;

  // The server now runs on the port the site names, with the site's ticket key.
  RealServer server(site.ticketKeyPem(), port);
  ASSERT_TRUE(server.start()) << server.process.out << server.process.err;
  site.change([](SiteScenario& s) { s.status = "online"; });
  // Frames of 0.1 s each (a stalled frame steps by the ceiling).
  app.downTimer = 0.25f;
  for (int n = 1; n <= 3; ++n) {
    // 120 ms is over the step ceiling, so each frame steps exactly 0.1 s whatever the sleep takes.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    frame(app);
    EXPECT_EQ(app.screen, n < 3 ? App::Screen::ServerDown : App::Screen::Connecting) << n;
  }
  EXPECT_NEAR(app.downTimer, -0.05f, 1e-4f);
  ASSERT_TRUE(framesUntil(app, [&] { return app.screen == App::Screen::Game; })) << app.errorText;
  EXPECT_TRUE(server.process.waitForOutput("Ann joined as DPS")) << server.process.out;
  // One status check per failed join.
  EXPECT_EQ(site.requests("/api/status").size(), 2u);
  // Three tickets: the first join, TRY AGAIN NOW and the countdown's retry.
  EXPECT_EQ(site.requests("/api/game/ticket").size(), 3u);
  EXPECT_TRUE(server.stop()) << server.process.out;
}

// A temporary app folder the installer may replace: root/tol-vek with the
// running program, and root/tmp for its work.
class OnlineUpdate : public OnlineApp {
 protected:
  void SetUp() override {
    OnlineApp::SetUp();
    // mkdtemp replaces the XXXXXX in place through name.data(), giving a new empty folder.
    std::string name = (fs::temp_directory_path() / "tolvek-update-XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    root = name;
    fs::create_directories(root / "tol-vek" / "bin");
    fs::create_directories(root / "tmp");
    // The running program is a small text file, so a replaced program can be told apart by its
    // contents.
    std::ofstream(root / "tol-vek" / "bin" / "tolvek") << "old program";
    fs::permissions(root / "tol-vek" / "bin" / "tolvek", fs::perms(0755));
    // TMPDIR points at root/tmp for this test.
    tmpdir.set((root / "tmp").string());
    // The installer is pointed at this folder instead of a real install.
    update::detail::useAppFolder((root / "tol-vek").string());
  }
  void TearDown() override {
    OnlineApp::TearDown();
    // The base TearDown runs first, clearing the app folder before the tree is removed.
    update::detail::removeTree(root.string());
  }

  static std::string read(const fs::path& p) {
    // Reads the whole file in binary, so the contents are compared byte for byte.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Lets the App follow the install until `done`.
  static bool follow(App& app, const std::function<bool()>& done) {
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (Clock::now() > end) return false;
      // The install is followed with pollUpdate alone, without frames, every 2 ms for up to 60 s.
      app.pollUpdate();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  fs::path root;
  EnvVar tmpdir{"TMPDIR"};
};

TEST_F(OnlineUpdate, ARequiredUpdateDownloadsInstallsAndAsksForTheRelaunchWithOnline) {
  SiteScenario scenario;
  namedScenario("update", scenario);
  // The download stalls 300 ms, so the first poll still sees it downloading.
  scenario.release.downloadStallMs = 300;
  FakeSite site(scenario);
  Options o = optionsFor(site);
  o.token = "tok-ann";
  App app(o, settings);
  app.perform(App::Action::Online);
  app.perform(App::Action::Play);
  // One answer: the release, which needs an update, so the update screen opens and no ticket is
  // asked for.
  ASSERT_TRUE(answered(app));
  ASSERT_EQ(app.screen, App::Screen::Update);
  EXPECT_TRUE(app.updateRequired);
  EXPECT_EQ(app.updateView, 1);
  EXPECT_EQ(app.updateText, "");
  // The total is the archive's size, known before any bytes arrive.
  EXPECT_EQ(app.updateTotal, static_cast<std::int64_t>(site.archive().size()));
  app.pollUpdate();
  EXPECT_EQ(app.updateView, 1) << "downloading";
  EXPECT_EQ(app.updateDone, 0);
  // Every view seen while following is recorded, to show that view 3, the cancelled view, never
  // appears.
  std::set<int> views;
  ASSERT_TRUE(follow(app, [&] {
    views.insert(app.updateView);
    return app.relaunch;
  }));
  // An install asks for a relaunch and quits the run.
  EXPECT_TRUE(app.quit);
  EXPECT_EQ(views.count(3), 0u);
  EXPECT_EQ(app.updateDone, app.updateTotal);
  EXPECT_EQ(read(root / "tol-vek" / "bin" / "tolvek"), scenario.release.program) << "the app folder was swapped";
  app.perform(App::Action::Back);
  // After installing, Back keeps the update screen and the install object.
  EXPECT_EQ(app.screen, App::Screen::Update) << "no way back once installed";
  EXPECT_TRUE(app.install);
  const std::vector<std::string> args = {"--api", site.url(), "--token", "tok-ann"};
  std::vector<std::string> expected = args;
  expected.push_back("--online");
  // A required update adds --online, so the relaunched game goes straight back to the join.
  EXPECT_EQ(relaunchArguments(args, app.updateRequired), expected);
}

TEST_F(OnlineUpdate, AReleaseTheGameCannotInstallItselfIsExplained) {
  struct Row {
    const char* scenario;
    bool appFolder;
    std::string text;
  };
  // Three releases that are not fit to install, and one that is but has no app folder to install
  // into.
  const Row rows[] = {
      {"unsigned", true, "Its download isn't signed as a release of the game, so the game won't install it itself."},
      {"elsewhere", true, "It isn't out for Linux yet."},
      {"older", true, "It is older than yours, and the game updates itself only to newer versions."},
      {"update", false, "The game isn't running from its app, so it can't update itself."},
  };
  for (const Row& r : rows) {
    SiteScenario scenario;
    namedScenario(r.scenario, scenario);
    FakeSite site(scenario);
    // An empty string leaves the App without an app folder.
    update::detail::useAppFolder(r.appFolder ? (root / "tol-vek").string() : "");
    App app(optionsFor(site), settings);
    // The release answer is fetched and read synchronously and handed to learnLatest, with no Play
    // and no ticket.
    ASSERT_TRUE(app.learnLatest(online::read(site.url(), httpFetch(update::latest(site.url()))))) << r.scenario;
    // A stale text, to show that the explanation replaces it.
    app.updateText = "earlier";
    app.perform(App::Action::Update);
    EXPECT_EQ(app.screen, App::Screen::Update) << r.scenario;
    // View 0 is the screen before any download, since nothing was started.
    EXPECT_EQ(app.updateView, 0) << r.scenario;
    EXPECT_FALSE(app.install) << r.scenario;
    EXPECT_EQ(app.updateText, r.text) << r.scenario;
    app.perform(App::Action::Back);
    EXPECT_EQ(app.screen, App::Screen::Menu) << r.scenario;
  }
  // No row touched the program.
  EXPECT_EQ(read(root / "tol-vek" / "bin" / "tolvek"), "old program");
}

TEST_F(OnlineUpdate, ACancelledInstallSaysSoAndTryAgainStartsAnother) {
  SiteScenario scenario;
  namedScenario("update", scenario);
  // A 20 s stall keeps the download running while it is cancelled.
  scenario.release.downloadStallMs = 20000;
  FakeSite site(scenario);
  App app(optionsFor(site), settings);
  ASSERT_TRUE(app.learnLatest(online::read(site.url(), httpFetch(update::latest(site.url())))));
  // false: an update that is not required.
  app.openUpdate(false);
  ASSERT_TRUE(app.install);
  EXPECT_TRUE(app.install->cancel());
  // The cancel shows up as view 3 once the App polls it.
  ASSERT_TRUE(follow(app, [&] { return app.updateView == 3; }));
  EXPECT_EQ(app.updateText, "Cancelled.");
  EXPECT_FALSE(app.install);
  EXPECT_FALSE(app.relaunch);
  // Update starts a new install from view 1.
  app.perform(App::Action::Update);
  EXPECT_EQ(app.updateView, 1);
  EXPECT_TRUE(app.install);
  app.perform(App::Action::Back);
  // Back during a download drops the install and leaves the update screen.
  EXPECT_FALSE(app.install) << "a download can be left";
  EXPECT_EQ(app.screen, App::Screen::Menu);
  // Neither install replaced the program.
  EXPECT_EQ(read(root / "tol-vek" / "bin" / "tolvek"), "old program");
}

TEST_F(OnlineUpdate, TheStartUpCheckOpensTheUpdateOnlyOnTheMenuWithNoCallOnce) {
  SiteScenario scenario;
  namedScenario("unsigned", scenario);
  FakeSite site(scenario);
  Options o = optionsFor(site);
  // frames 0 makes the App start its release check at start-up.
  o.frames = 0;
  App app(o, settings);
  ASSERT_TRUE(app.releaseCall);
  // Waits up to 10 s for the check's answer without polling it.
  const auto end = Clock::now() + std::chrono::seconds(10);
  while (!app.releaseCall->state->done.load() && Clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // While in a game the answer is read but no screen opens.
  app.screen = App::Screen::Game;
  app.pollUpdate();
  EXPECT_FALSE(app.releaseCall);
  EXPECT_TRUE(app.releaseNewer);
  EXPECT_EQ(app.screen, App::Screen::Game);
  app.screen = App::Screen::Menu;
  // A website call in flight also holds the update screen back.
  app.ask(App::Call::ServerState, online::status(site.url()));
  app.pollUpdate();
  EXPECT_EQ(app.screen, App::Screen::Menu) << "not while a website call runs";
  // The call is dropped by hand, so the next poll finds none.
  app.http.reset();
  app.call = App::Call::None;
  app.pollUpdate();
  EXPECT_EQ(app.screen, App::Screen::Update);
  // Opened by the start-up check, so the update is offered, not required.
  EXPECT_FALSE(app.updateRequired);
  EXPECT_EQ(app.updateView, 0);
  app.perform(App::Action::Back);
  EXPECT_EQ(app.screen, App::Screen::Menu);
  // Back, then another poll: the screen does not open a second time.
  app.pollUpdate();
  EXPECT_EQ(app.screen, App::Screen::Menu) << "once";

  // No newer release: nothing opens.
  for (const char* name : {"same", "older"}) {
    // The same scenario variable, renamed in place for each pass.
    namedScenario(name, scenario);
    FakeSite other(scenario);
    Options quiet = optionsFor(other);
    quiet.frames = 0;
    App plain(quiet, settings);
    while (!plain.releaseCall->state->done.load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    plain.pollUpdate();
    // A release that is the same as or older than the game's is not newer, so the menu stays.
    EXPECT_FALSE(plain.releaseNewer) << name;
    EXPECT_EQ(plain.screen, App::Screen::Menu) << name;
  }
}

TEST_F(OnlineUpdate, DownloadPageOpensTheReleasesPageOrTheSitesDownloads) {
  // Records what the App asks the browser to open instead of opening it.
  StubBrowser browser;
  FakeSite site(SiteScenario{});
  App app(optionsFor(site), settings);
  // A release with its own page: that page is opened.
  app.release.page = "https://tol-vek.example/releases/0.9.0";
  app.perform(App::Action::DownloadPage);
  EXPECT_EQ(browser.opened(1), (std::vector<std::string>{"https://tol-vek.example/releases/0.9.0"}));
  app.release.page.clear();
  // With no page, the site's /download page is opened.
  app.perform(App::Action::DownloadPage);
  // opened(2) lists both URLs in the order they were asked for.
  EXPECT_EQ(browser.opened(2),
            (std::vector<std::string>{"https://tol-vek.example/releases/0.9.0", site.url() + "/download"}));
}

}  // namespace
}  // namespace zor::test
