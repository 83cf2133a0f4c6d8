/*
 * Serves a scripted version of the game website over the test HTTP server: each request goes
 * through answer(), which picks a canned reply or a route handler under one mutex. The routes read
 * and write shared state: the scenario, pending second-factor sign-ins, signed-out tokens, one
 * counter for issued ids and the release archive with its SHA-256. Sign-in gives either a token or
 * a pending id that the 2fa route swaps for the token. A bearer token then buys a signed ticket
 * until logout records it. The latest-release answer advertises the archive that the download
 * route serves.
 */
#include "fake_site.h"

#include <ctime>

#include "net/crypto.h"
#include "net/json.h"
#include "net/messages.h"
#include "online/release.h"
#include "release_archive.h"

namespace zor::test {
namespace {

std::string hex(const std::array<u8, 32>& bytes) {
  // High nibble first, so the byte 0xa5 becomes "a5" and 32 bytes become 64 characters.
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (u8 b : bytes) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

std::string sha256(const std::string& bytes) {
  crypto::Sha256 hash;
  hash.add(bytes.data(), bytes.size());
  // The digest is hex text, so it can be compared directly with the sha256 field that latest()
  // advertises.
  return hex(hash.finish());
}

HttpReply refusal(int status, std::string_view error, std::string_view message) {
  return HttpReply::json(status, "{\"error\":" + json::quote(error) + ",\"message\":" + json::quote(message) + "}");
}

std::string bearerToken(const HttpSeen& seen) {
  const std::string auth = seen.header("Authorization");
  // The prefix match is case-sensitive, and 7 is the length of "Bearer ". A missing or differently
  // spelled header gives an empty token, which bearer() treats as no account.
  return auth.starts_with("Bearer ") ? auth.substr(7) : std::string();
}

SiteScenario base() {
  SiteScenario s;
  s.accounts = {{"ann@example.com", "correct horse", "", "Ann", "tok-ann"},
                {"bo@example.com", "battery staple", "123456", "Bo", "tok-bo"}};
  s.statusMessage = "All systems go.";
  return s;
}

}  // namespace

bool namedScenario(std::string_view name, SiteScenario& out) {
  // Every scenario starts from the same base. For an unknown name, out has already been
  // overwritten with that base when false is returned.
  out = base();
  if (name == "online") return true;
  if (name == "maintenance" || name == "offline") {
    out.status = std::string(name);
    out.statusMessage = name == "maintenance" ? "Back in 5 minutes: a new version is on its way."
                                              : "The game is closed for tonight.";
    return true;
  }
  if (name == "unreachable") {
    out.status = "unreachable";
    return true;
  }
  if (name == "signed-out") {
    out.signedOut = true;
    return true;
  }
  if (name == "renamed") {
    out.ticketName = "Annika";
    return true;
  }
  if (name == "update" || name == "unsigned" || name == "elsewhere" || name == "older" || name == "same") {
    // "same" uses the client's own version, "older" a lower one and every other release scenario a
    // higher one, so each exercises a different update decision.
    out.release.version = name == "older" ? "0.3.9" : name == "same" ? std::string(kGameVersion) : "0.9.0";
    out.release.page = "https://tol-vek.example/releases/" + out.release.version;
    out.release.signedGood = name != "unsigned";
    out.release.forThisPlatform = name != "elsewhere";
    return true;
  }
  return false;
}

FakeSite::FakeSite(SiteScenario scenario, std::chrono::milliseconds lifetime)
    : scenario_(std::move(scenario)),
      server_([this](const HttpSeen& seen) { return answer(seen); }, lifetime) {
  // server_ was built before this body runs and may already be answering, so the archive is built
  // under the same lock that answer() takes.
  std::lock_guard lock(mutex_);
  buildArchive();
}

// An Ed25519 public key as the website publishes it.
std::string FakeSite::ticketKeyPem() const {
  static const u8 kPrefix[] = {0x30, 0x2a, 0x30, 0x05, 0x06, 0x03, 0x2b, 0x65, 0x70, 0x03, 0x21, 0x00};
  // The fixed prefix plus the 32 key bytes make 44 bytes of DER. Their base64 is 60 characters
  // plus NUL, which fits in text.
  std::vector<u8> der(std::begin(kPrefix), std::end(kPrefix));
  der.insert(der.end(), keys_.pub.begin(), keys_.pub.end());
  char text[128];
  sodium_bin2base64(text, sizeof text, der.data(), der.size(), sodium_base64_VARIANT_ORIGINAL);
  return "-----BEGIN PUBLIC KEY-----\n" + std::string(text) + "\n-----END PUBLIC KEY-----\n";
}

void FakeSite::change(const std::function<void(SiteScenario&)>& edit) {
  std::lock_guard lock(mutex_);
  const std::string program = scenario_.release.program;
  edit(scenario_);
  // Only a changed program rebuilds the archive. Any other edit keeps the archive and its digest,
  // so a download already advertised still matches.
  if (scenario_.release.program != program) buildArchive();
}

std::vector<HttpSeen> FakeSite::requests(std::string_view path) const {
  std::vector<HttpSeen> out;
  // The whole target is compared, query string included, so "/api/status?x" does not count as
  // "/api/status".
  for (HttpSeen& seen : server_.seen())
    if (seen.target == path) out.push_back(std::move(seen));
  return out;
}

std::string FakeSite::archive() const {
  std::lock_guard lock(mutex_);
  return archive_;
}

std::string FakeSite::downloadUrl() const { return server_.url("/download/tol-vek-update.tar.xz"); }

void FakeSite::buildArchive() {
  // The digest is taken from the same bytes download() serves, so the advertised sha256 and size
  // match what the client receives.
  archive_ = ReleaseArchive().game(scenario_.release.program).tarXz();
  archiveSha_ = sha256(archive_);
}

void FakeSite::log(Log log) {
  std::lock_guard lock(mutex_);
  log_ = std::move(log);
}

HttpReply FakeSite::answer(const HttpSeen& seen) {
  HttpReply reply;
  Log log;
  {
    std::lock_guard lock(mutex_);
    log = log_;
    // The query is dropped before routing. Fixed replies keyed "METHOD path" are checked before
    // every route, so a test can override any one of them.
    const std::string path = seen.target.substr(0, seen.target.find('?'));
    const auto fixed = scenario_.replies.find(seen.method + " " + path);
    if (fixed != scenario_.replies.end()) {
      reply = fixed->second;
    } else if (seen.method == "POST" && path == "/api/game/login") {
      reply = login(seen);
    } else if (seen.method == "POST" && path == "/api/game/login/2fa") {
      reply = secondFactor(seen);
    } else if (seen.method == "POST" && path == "/api/game/ticket") {
      reply = ticket(seen);
    } else if (seen.method == "POST" && path == "/api/game/logout") {
      reply = logout(seen);
    } else if (seen.method == "GET" && path == "/api/status") {
      reply = status();
    } else if (seen.method == "GET" && path == "/api/game/latest") {
      reply = latest();
    } else if (seen.method == "GET" && path == "/download/tol-vek-update.tar.xz") {
      reply = download();
    } else {
      reply = refusal(404, "not_found", "There is nothing here.");
    }
  }
  // The callback runs on a copy made under the lock, after the lock is released, so it may call
  // change() or archive() without deadlocking on the non-recursive mutex.
  if (log) log(seen, reply);
  return reply;
}

HttpReply FakeSite::login(const HttpSeen& seen) {
  json::Value body;
  if (!json::parse(seen.body, body)) return refusal(400, "bad_request", "That request made no sense.");
  for (const SiteAccount& a : scenario_.accounts) {
    // The first account whose login and password both match wins.
    if (a.login != body.str("login") || a.password != body.str("password")) continue;
    if (a.code.empty()) {
      return HttpReply::json(200, "{\"token\":" + json::quote(a.token) + ",\"name\":" + json::quote(a.name) + "}");
    }
    // issued_ is shared with ticket ids, so a pending "pend-1" followed by a ticket gives the jti
    // "j2".
    const std::string pending = "pend-" + std::to_string(++issued_);
    pending_[pending] = a.token;
    return HttpReply::json(200, "{\"pending\":" + json::quote(pending) + "}");
  }
  return refusal(401, "credentials", "That name or email and password don't match an account.");
}

HttpReply FakeSite::secondFactor(const HttpSeen& seen) {
  json::Value body;
  if (!json::parse(seen.body, body)) return refusal(400, "bad_request", "That request made no sense.");
  const auto found = pending_.find(body.str("pending"));
  if (found == pending_.end()) return refusal(401, "expired", "That sign-in took too long. Start again.");
  for (const SiteAccount& a : scenario_.accounts) {
    if (a.token != found->second) continue;
    // A wrong code leaves the pending entry in place, so the client can retry. Only a correct code
    // erases it.
    if (a.code != body.str("code")) return refusal(401, "code", "That code isn't right.");
    pending_.erase(found);
    return HttpReply::json(200, "{\"token\":" + json::quote(a.token) + ",\"name\":" + json::quote(a.name) + "}");
  }
  // Reached when the pending token no longer belongs to any account, for example after change()
  // edited the accounts.
  return refusal(401, "expired", "That sign-in took too long. Start again.");
}

const SiteAccount* FakeSite::bearer(const HttpSeen& seen) const {
  const std::string token = bearerToken(seen);
  if (token.empty()) return nullptr;
  // Tokens recorded by logout are refused here before the account list is consulted.
  for (const std::string& gone : signedOutTokens_)
    if (gone == token) return nullptr;
  for (const SiteAccount& a : scenario_.accounts)
    if (a.token == token) return &a;
  return nullptr;
}

HttpReply FakeSite::ticket(const HttpSeen& seen) {
  const SiteAccount* account = bearer(seen);
  // The signedOut flag refuses even a valid bearer, like a site-side sign-out.
  if (scenario_.signedOut || !account) return refusal(401, "signed_out", "You were signed out. Sign in again.");
  // The name comes from the scenario's ticketName when that is set, otherwise from the account's
  // own display name.
  const std::string name = scenario_.ticketName.empty() ? account->name : scenario_.ticketName;
  // The ticket is valid from now for 300 seconds.
  const i64 now = static_cast<i64>(std::time(nullptr));
  // sub is the account's 1-based position in the list: the second account gets "2".
  const std::string sub = std::to_string(&*account - scenario_.accounts.data() + 1);
  const std::string ticket =
      signTicket(keys_, kHeader,
                 claims(now, now + 300,
                        "\"sub\":" + json::quote(sub) + ",\"name\":" + json::quote(name) +
                            ",\"jti\":" + json::quote("j" + std::to_string(++issued_))));
  std::string body = "{\"name\":" + json::quote(name) + ",\"ticket\":" + json::quote(ticket);
  // An empty server leaves the key out, so a test can check the client's handling of its absence.
  if (!scenario_.server.empty()) body += ",\"server\":" + json::quote(scenario_.server);
  return HttpReply::json(200, body + "}");
}

HttpReply FakeSite::logout(const HttpSeen& seen) {
  // Unknown or missing tokens are not recorded, yet the answer is 200 either way.
  if (const SiteAccount* account = bearer(seen)) signedOutTokens_.push_back(account->token);
  return HttpReply::json(200, "{}");
}

HttpReply FakeSite::status() {
  // "unreachable" answers with HTML rather than JSON, so the client's JSON read of the status
  // fails.
  if (scenario_.status == "unreachable") {
    HttpReply reply;
    reply.status = 503;
    reply.headers = {{"Content-Type", "text/html"}};
    reply.body = "<html><body>Service Unavailable</body></html>";
    return reply;
  }
  return HttpReply::json(200, "{\"status\":" + json::quote(scenario_.status) +
                                  ",\"message\":" + json::quote(scenario_.statusMessage) + "}");
}

HttpReply FakeSite::latest() {
  const SiteRelease& r = scenario_.release;
  if (r.version.empty()) return refusal(404, "no_release", "No release is out yet.");
  std::string body = "{\"version\":" + json::quote(r.version);
  if (!r.page.empty()) body += ",\"page\":" + json::quote(r.page);
  // The other-platform entry is always present. With forThisPlatform false it is the only one,
  // which is the "elsewhere" case.
  body += ",\"downloads\":{\"macos-arm64\":{\"url\":\"https://tol-vek.example/dl/other.dmg\"}";
  if (r.forThisPlatform) {
    const std::string platform(update::platform());
    // Size and digest are those of the current archive, so the signed text describes exactly what
    // download() sends.
    const auto size = static_cast<std::int64_t>(archive_.size());
    // Not signed as this release: the signature is over another version's text.
    const std::string text =
        update::signedText(r.signedGood ? r.version : "9" + r.version, platform, size, archiveSha_);
    body += "," + json::quote(platform) + ":{\"url\":" + json::quote(downloadUrl()) +
            ",\"sha256\":" + json::quote(archiveSha_) + ",\"size\":" + std::to_string(size) +
            ",\"signature\":" + json::quote(signer_.sign(text)) + "}";
  }
  body += "}}";
  return HttpReply::json(200, body);
}

HttpReply FakeSite::download() {
  HttpReply reply;
  reply.headers = {{"Content-Type", "application/octet-stream"}};
  reply.body = archive_;
  // The stall lets a test hold the download open after its headers, for example to exercise
  // cancellation or a progress display.
  reply.stallMs = scenario_.release.downloadStallMs;
  return reply;
}

}  // namespace zor::test
