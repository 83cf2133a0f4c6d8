#include <gtest/gtest.h>

#include <string>

#include "http_server.h"
#include "online/api.h"

namespace online {
namespace {

using zor::test::HttpReply;
using zor::test::HttpSeen;
using zor::test::HttpServer;

constexpr char kSite[] = "https://tolvek.example:8443";

HttpResponse response(int status, std::string body, std::string error = "") {
  HttpResponse r;
  r.status = status;
  r.body = std::move(body);
  r.error = std::move(error);
  return r;
}

TEST(WebsiteAnswer, ReadsEveryKindOfResponse) {
  const std::string notAnswering = "tolvek.example:8443 isn't answering the game right now (";
  struct Case {
    HttpResponse in;
    AnswerKind kind;
    std::string error;
    std::string message;
  };
  const Case cases[] = {
      {response(200, "{\"token\":\"t\",\"name\":\"Ann\"}"), AnswerKind::Ok, "", ""},
      {response(200, " {\"a\":1}\r\n"), AnswerKind::Ok, "", ""},
      {response(200, ""), AnswerKind::Ok, "", ""},
      {response(204, ""), AnswerKind::Ok, "", ""},
      // Cut for being too long once complete: the status stayed.
      {response(200, "", "The answer was too long"), AnswerKind::Ok, "", ""},
      {response(200, "[1,2]"), AnswerKind::Unreachable, "", notAnswering + "200). Try again later."},
      {response(299, "42"), AnswerKind::Unreachable, "", notAnswering + "299). Try again later."},
      {response(200, "{\"a\":"), AnswerKind::Unreachable, "", notAnswering + "200). Try again later."},
      {response(404, "<html>Not here</html>"), AnswerKind::Unreachable, "", notAnswering + "404). Try again later."},
      {response(302, ""), AnswerKind::Unreachable, "", notAnswering + "302). Try again later."},
      {response(503, ""), AnswerKind::Unreachable, "", notAnswering + "503). Try again later."},
      {response(500, "{\"message\":\"Down\"}"), AnswerKind::Unreachable, "", notAnswering + "500). Try again later."},
      {response(400, "[{\"error\":\"x\"}]"), AnswerKind::Unreachable, "", notAnswering + "400). Try again later."},
      {response(401, "{\"error\":\"signed_out\"}"), AnswerKind::Refused, "signed_out",
       "The website said no (signed_out)."},
      {response(401, "{\"error\":\"credentials\",\"message\":\"Wrong login or password.\"}"), AnswerKind::Refused,
       "credentials", "Wrong login or password."},
      {response(403, "{\"error\":\"code\",\"message\":\"\"}"), AnswerKind::Refused, "code",
       "The website said no (code)."},
      {response(429, "{\"error\":7}"), AnswerKind::Refused, "", "The website said no ()."},
      {response(100, "{\"error\":\"x\"}"), AnswerKind::Refused, "x", "The website said no (x)."},
      {response(0, "", "Operation timed out after 6000 milliseconds"), AnswerKind::Unreachable, "",
       "Can't reach tolvek.example:8443. Check your internet connection. (Operation timed out after 6000 "
       "milliseconds)"},
      {response(0, ""), AnswerKind::Unreachable, "",
       "Can't reach tolvek.example:8443. Check your internet connection."},
  };
  for (const Case& c : cases) {
    const Answer answer = read(kSite, c.in);
    const std::string what = std::to_string(c.in.status) + " " + c.in.body;
    EXPECT_EQ(answer.kind, c.kind) << what;
    EXPECT_EQ(answer.status, c.in.status) << what;
    EXPECT_EQ(answer.error, c.error) << what;
    EXPECT_EQ(answer.message, c.message) << what;
    if (answer.kind != AnswerKind::Ok) {
      EXPECT_EQ(answer.value.kind, zor::json::Kind::Null) << what;
    }
  }
  EXPECT_EQ(read(kSite, response(200, "{\"token\":\"t\"}")).value.str("token"), "t");
  EXPECT_EQ(read(kSite, response(200, "")).value.kind, zor::json::Kind::Null);
}

TEST(WebsiteAnswer, ReadsTheServiceState) {
  struct Case {
    Answer answer;
    ServerState state;
    std::string message;
  };
  const Case cases[] = {
      {read(kSite, response(200, R"({"status":"online","message":"All good"})")), ServerState::Online, "All good"},
      {read(kSite, response(200, R"({"status":"offline"})")), ServerState::Offline, ""},
      {read(kSite, response(200, R"({"message":"Back at six","status":"maintenance"})")), ServerState::Maintenance,
       "Back at six"},
      {read(kSite, response(200, R"({"status":"Online","message":"Shouting"})")), ServerState::Unknown, "Shouting"},
      {read(kSite, response(200, R"({"status":1})")), ServerState::Unknown, ""},
      {read(kSite, response(200, "")), ServerState::Unknown, ""},
      {read(kSite, response(503, R"({"error":"down","status":"offline","message":"x"})")), ServerState::Unknown,
       ""},
      {read(kSite, response(0, "")), ServerState::Unknown, ""},
  };
  for (const Case& c : cases) {
    std::string message = "stale";
    EXPECT_EQ(serverState(c.answer, message), c.state) << c.message;
    EXPECT_EQ(message, c.message);
  }
}

TEST(WebsiteRequests, AreBuiltExactly) {
  struct Case {
    HttpRequest request;
    const char* method;
    std::string url;
    std::string body;
    std::string token;
    int timeout;
  };
  const std::string site = "https://tolvek.example";
  const Case cases[] = {
      {signIn(site, "ann", "pw"), "POST", site + "/api/game/login", R"({"login":"ann","password":"pw"})", "", 10},
      {signIn(site, "a\"n\\n", std::string("p\x01\n\x1f\x7f\xc3\xa9 \0z", 10)), "POST", site + "/api/game/login",
       std::string(R"({"login":"a\"n\\n","password":"p\u0001\u000a\u001f)") + "\x7f\xc3\xa9 \\u0000z\"}", "",
       10},
      {secondFactor(site, "pend-1", "123456"), "POST", site + "/api/game/login/2fa",
       R"({"pending":"pend-1","code":"123456"})", "", 10},
      {ticket(site, "tok"), "POST", site + "/api/game/ticket", "", "tok", 10},
      {signOut(site, "tok"), "POST", site + "/api/game/logout", "", "tok", 5},
      {status(site), "GET", site + "/api/status", "", "", 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.request.method, c.method) << c.url;
    EXPECT_EQ(c.request.url, c.url);
    EXPECT_EQ(c.request.body, c.body) << c.url;
    EXPECT_EQ(c.request.token, c.token) << c.url;
    EXPECT_EQ(c.request.timeoutSeconds, c.timeout) << c.url;
    zor::json::Value parsed;
    if (!c.body.empty()) {
      EXPECT_TRUE(zor::json::parse(c.body, parsed)) << c.body;
    }
  }
}

TEST(WebsiteHost, ShowsHostAndPortButNoUserPart) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://tolvek.example", "tolvek.example"},
      {"https://tolvek.example:8443/game", "tolvek.example:8443"},
      {"tolvek.example", "tolvek.example"},
      {"tolvek.example/api", "tolvek.example"},
      {"http://127.0.0.1:8080", "127.0.0.1:8080"},
      {"https://ann:hunter2@tolvek.example/x", "tolvek.example"},
      {"https://a@b@tolvek.example", "tolvek.example"},
      {"", ""},
  };
  for (const auto& [site, want] : cases) EXPECT_EQ(host(site), want) << site;
}

TEST(SiteRule, AllowsHttpsAndPlainHttpOnlyToThisMachine) {
  const std::pair<const char*, bool> cases[] = {
      {"https://tolvek.example", true},
      {"https://x", true},
      {"https://", false},
      {"", false},
      {"http://127.0.0.1", true},
      {"http://127.0.0.1:8080", true},
      {"http://127.0.0.1:8080/api", true},
      {"http://localhost", true},
      {"http://localhost:3000?x", true},
      {"http://[::1]", true},
      {"http://[::1]:8080/", true},
      {"http://[::1", false},
      {"http://", false},
      {"http:///api", false},
      {"http://example.org", false},
      {"http://localhost.evil", false},
      {"http://127.0.0.1.evil", false},
      {"http://127.0.0.2", false},
      {"http://u@127.0.0.1", false},
      {"http://u:p@localhost", false},
      {"http://127.0.0.1@evil.example", false},
      {"HTTPS://tolvek.example", false},
      {"ftp://127.0.0.1", false},
      {"file:///etc/passwd", false},
      {"tolvek.example", false},
  };
  for (const auto& [url, allowed] : cases) EXPECT_EQ(siteAllowed(url), allowed) << url;
}

TEST(SiteRule, SendsNothingToASiteOutsideIt) {
  HttpServer server([](const HttpSeen&) { return HttpReply::json(200, R"({"status":"online"})"); });
  const std::string port = std::to_string(server.port());
  const std::string local = "http://127.0.0.1:" + port;
  const HttpResponse ok = httpFetch(signIn(local, "ann", "pw"));
  EXPECT_EQ(read(local, ok).kind, AnswerKind::Ok);
  ASSERT_EQ(server.connections(), 1);
  EXPECT_EQ(server.seen()[0].body, R"({"login":"ann","password":"pw"})");

  struct Case {
    std::string site;
    std::string host;
  };
  const Case refused[] = {
      {"http://example.org", "example.org"},
      {"http://localhost.evil:" + port, "localhost.evil:" + port},
      {"http://u@127.0.0.1:" + port, "127.0.0.1:" + port},
      {"http://127.0.0.1.nip.io:" + port, "127.0.0.1.nip.io:" + port},
  };
  for (const Case& c : refused) {
    const HttpRequest requests[] = {signIn(c.site, "ann", "pw"), secondFactor(c.site, "p", "1"),
                                    ticket(c.site, "tok"), signOut(c.site, "tok"), status(c.site)};
    for (const HttpRequest& request : requests) {
      EXPECT_EQ(request.url, "") << c.site;
      const Answer answer = read(c.site, httpFetch(request));
      EXPECT_EQ(answer.kind, AnswerKind::Unreachable);
      EXPECT_EQ(answer.status, 0);
      EXPECT_EQ(answer.message, c.host + " isn't a secure (https) address, so the game won't talk to it.");
    }
  }
  EXPECT_EQ(server.connections(), 1);
}

}  // namespace
}  // namespace online
