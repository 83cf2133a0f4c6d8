// A stand-in for the game's website on 127.0.0.1, for tests of the client's
// online flows and for trying the client by hand (fake_site_main.cpp). It
// answers the /api/... routes from a scenario the test can change while it
// runs, signs tickets with a key of its own (whose public half a real
// tolvek-server is given), offers a release signed with the test-only release
// key together with its archive, and keeps every request it was sent.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "http_server.h"
#include "release_fixture.h"
#include "ticket_fixture.h"

namespace zor::test {

struct SiteAccount {
  std::string login;
  std::string password;
  std::string code;  // the second factor; empty: the account has none
  std::string name;  // display name
  std::string token;
};

struct SiteRelease {
  std::string version;  // empty: the site names no release (404)
  std::string page;     // the release's page; may be empty
  bool forThisPlatform = true;  // a download entry for this platform
  bool signedGood = true;       // signed with the test-only release key, else with a stranger's
  // bin/tolvek of the archive. The default records how it was started in
  // a file "relaunched" beside the tol-vek folder it was installed into.
  std::string program =
      "#!/bin/sh\n"
      "{ printf '%s\\n' \"$0\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; }"
      " >\"${0%/tol-vek/bin/tolvek}/relaunched\"\n";
  int downloadStallMs = 0;  // silence between the download's head and its bytes
};

struct SiteScenario {
  std::vector<SiteAccount> accounts;
  // "online", "offline", "maintenance" or any other word, sent as it is;
  // "unreachable" answers the status request with a page that is no JSON.
  std::string status = "online";
  std::string statusMessage;
  std::string server = "127.0.0.1:27960";  // the ticket answer's; empty: left out
  std::string ticketName;                  // the ticket's display name; empty: the account's
  bool signedOut = false;                  // every ticket request is refused "signed_out"
  SiteRelease release;
  // Fixed answers by "METHOD /path", ahead of the routes.
  std::map<std::string, HttpReply> replies;
};

// The scenarios the by-hand program knows by name; false for another name.
bool namedScenario(std::string_view name, SiteScenario& out);

class FakeSite {
 public:
  explicit FakeSite(SiteScenario scenario, std::chrono::milliseconds lifetime = std::chrono::seconds(120));

  bool listening() const { return server_.listening(); }
  std::uint16_t port() const { return server_.port(); }
  // The site URL to give the client: "http://127.0.0.1:<port>".
  std::string url() const { return server_.url(); }
  // The PEM of the key tickets are signed with, for tolvek-server --auth-key.
  std::string ticketKeyPem() const;

  // Changes the scenario under the lock the answers are made under.
  void change(const std::function<void(SiteScenario&)>& edit);
  std::vector<HttpSeen> requests() const { return server_.seen(); }
  // The requests whose target is path.
  std::vector<HttpSeen> requests(std::string_view path) const;
  // The archive offered for download, and its address.
  std::string archive() const;
  std::string downloadUrl() const;

  // Called with every request once it is answered (the by-hand log).
  using Log = std::function<void(const HttpSeen&, const HttpReply&)>;
  void log(Log log);

 private:
  HttpReply answer(const HttpSeen& seen);
  HttpReply login(const HttpSeen& seen);
  HttpReply secondFactor(const HttpSeen& seen);
  HttpReply ticket(const HttpSeen& seen);
  HttpReply logout(const HttpSeen& seen);
  HttpReply status();
  HttpReply latest();
  HttpReply download();
  const SiteAccount* bearer(const HttpSeen& seen) const;
  void buildArchive();

  TicketKeys keys_;
  ReleaseSigner signer_;
  mutable std::mutex mutex_;
  SiteScenario scenario_;
  std::string archive_;
  std::string archiveSha_;
  std::vector<std::string> signedOutTokens_;
  std::map<std::string, std::string> pending_;  // pending text → account token
  int issued_ = 0;
  Log log_;
  HttpServer server_;  // last: its threads use everything above
};

}  // namespace zor::test
