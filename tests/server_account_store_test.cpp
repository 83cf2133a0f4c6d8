/*
 * Tests the account props JSON form in both directions and the website account store, which sends
 * HTTP/1.0 requests to a fake service over a local socket path. The fake records each raw request
 * and answers with a scripted byte string. That lets the tests check exact request bytes and how
 * each answer maps to Ok, NotFound or Failed, with its error text. Props tests first fill the
 * output with non-starter values, so a parse that leaves a field, or resets it to the starter,
 * shows. Further cases cover id checks, socket path length, the answer size cap, deadlines,
 * Content-Length and the status line.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "fake_account_service.h"
#include "server/account_store.h"

namespace zor {
namespace {

using test::FakeAccountService;

// A fresh account's props: starter bag and zero counts; a refused parse leaves the output equal to
// this.
constexpr AccountProps kStarter{kStarterBag, 0, 0, 0};

// Compares all four fields the tests set; the bag uses its own equality.
bool sameProps(const AccountProps& a, const AccountProps& b) {
  return a.bag == b.bag && a.coins == b.coins && a.rations == b.rations && a.cells == b.cells;
}

// Text for failure messages: bag slots, rarity as an integer, then the three counts.
std::string describe(const AccountProps& p) {
  return "bag " + std::to_string(p.bag.slots) + "/" + std::to_string(static_cast<int>(p.bag.rarity)) + " coins " +
         std::to_string(p.coins) + " rations " + std::to_string(p.rations) + " cells " + std::to_string(p.cells);
}

TEST(AccountProps, WritesTheWebsitesJsonForm) {
  // 4294967295 is the u32 maximum, written in full with no clamp.
  EXPECT_EQ(accountPropsJson({BagItem{6, BagRarity::Rare}, 4294967295u, 17, 320}),
            R"({"props":{"bag":{"slots":6,"rarity":2},"coins":4294967295,"consumables":{"ration":17,"cell":320}}})");
  // A bag that is no bag goes out as the starter bag.
  EXPECT_EQ(accountPropsJson({BagItem{5, BagRarity::Epic}, 1, 2, 3}),
            R"({"props":{"bag":{"slots":4,"rarity":0},"coins":1,"consumables":{"ration":2,"cell":3}}})");
}

// Coins of 5000000000 clamp to the u32 maximum, while the 20-digit value, a negative or a string
// count is dropped, leaving 0; rations and cells clamp at 320. A bag with a bad slot count, a bad
// rarity, a missing rarity or an array form falls back to the starter bag alone.
TEST(AccountProps, ReadsWhatIsValidAndClampsTheCounts) {
  struct Case {
    const char* json;
    AccountProps want;
  };
  const Case cases[] = {
      {R"({"props":{}})", kStarter},
      {R"({"props":{"bag":{"slots":6,"rarity":2},"coins":12,"consumables":{"ration":3,"cell":4}}})",
       {BagItem{6, BagRarity::Rare}, 12, 3, 4}},
      {R"({"props":{"bag":{"slots":16,"rarity":3}}})", {BagItem{16, BagRarity::Epic}, 0, 0, 0}},
      // A bad bag falls back alone; the counts are still read.
      {R"({"props":{"bag":{"slots":5,"rarity":1},"coins":7,"consumables":{"ration":1,"cell":2}}})",
       {kStarterBag, 7, 1, 2}},
      {R"({"props":{"bag":{"slots":18,"rarity":1},"coins":7}})", {kStarterBag, 7, 0, 0}},
      {R"({"props":{"bag":{"slots":2,"rarity":1},"coins":7}})", {kStarterBag, 7, 0, 0}},
      {R"({"props":{"bag":{"slots":6,"rarity":4},"coins":7}})", {kStarterBag, 7, 0, 0}},
      {R"({"props":{"bag":{"slots":6},"coins":7}})", {kStarterBag, 7, 0, 0}},
      {R"({"props":{"bag":{"slots":6.0,"rarity":1}}})", kStarter},
      {R"({"props":{"bag":[6,1],"coins":7}})", {kStarterBag, 7, 0, 0}},
      {R"({"props":{"coins":-5}})", kStarter},
      {R"({"props":{"coins":5000000000}})", {kStarterBag, 4294967295u, 0, 0}},
      {R"({"props":{"coins":99999999999999999999}})", kStarter},
      {R"({"props":{"coins":"12"}})", kStarter},
      {R"({"props":{"consumables":{"ration":400,"cell":-1}}})", {kStarterBag, 0, 320, 0}},
      {R"({"props":{"consumables":{"ration":320,"cell":321}}})", {kStarterBag, 0, 320, 320}},
      {R"({"props":{"consumables":[1,2]}})", kStarter},
      // The first of duplicate keys counts; unknown members are ignored.
      {R"({"props":{"coins":1,"coins":2,"gear":[1]},"props":5,"x":null})", {kStarterBag, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    // Preset to non-starter values: a parse that succeeds must reset every absent field to the
    // starter, not keep the preset.
    AccountProps got{BagItem{8, BagRarity::Rare}, 9, 9, 9};
    ASSERT_TRUE(parseAccountProps(c.json, got)) << c.json;
    EXPECT_TRUE(sameProps(got, c.want)) << c.json << " gave " << describe(got);
  }
}

TEST(AccountProps, RefusesAnswersWithoutPropsObject) {
  // The last entry is two literals joined into one malformed text.
  for (const char* json : {"", "not json", "[]", "5", R"({"props":[]})", R"({"props":5})", R"({"prop":{}})",
                           R"({"props":{})" "x"}) {
    AccountProps got{BagItem{8, BagRarity::Rare}, 9, 9, 9};
    EXPECT_FALSE(parseAccountProps(json, got)) << json;
    // Even a refused answer resets the output to the starter props rather than leaving the preset.
    EXPECT_TRUE(sameProps(got, kStarter)) << json;
  }
}

TEST(AccountProps, WhatIsWrittenReadsBack) {
  // Every value is within its bounds, so no clamp or fallback changes it on the way back.
  const AccountProps props{BagItem{12, BagRarity::Uncommon}, 123456, 40, 7};
  AccountProps back;
  ASSERT_TRUE(parseAccountProps(accountPropsJson(props), back));
  EXPECT_TRUE(sameProps(back, props)) << describe(back);
}

class WebsiteAccounts : public ::testing::Test {
 protected:
  // Checked in SetUp, so every test stops early if the fake could not listen.
  void SetUp() override { ASSERT_TRUE(service.listening()); }

  AccountStore::Result load(const std::string& id, AccountProps& out, std::string& error) {
    return store->load(id, out, error);
  }

  FakeAccountService service;
  // Members start in declaration order, so service already exists when its path is taken here.
  std::unique_ptr<AccountStore> store = websiteAccounts(service.path());
};

TEST_F(WebsiteAccounts, LoadSendsExactlyTheGetRequest) {
  service.setAccount("1234567", R"({"props":{"bag":{"slots":8,"rarity":1},"coins":50}})");
  AccountProps out;
  std::string error;
  ASSERT_EQ(load("1234567", out, error), AccountStore::Ok) << error;
  EXPECT_TRUE(sameProps(out, {BagItem{8, BagRarity::Uncommon}, 50, 0, 0})) << describe(out);
  const auto requests = service.requests();
  ASSERT_EQ(requests.size(), 1u);
  // Byte for byte: request line with the id in the path, Host and Accept headers, the blank line
  // and no body.
  EXPECT_EQ(requests[0].raw,
            "GET /api/server/accounts/1234567/props HTTP/1.0\r\n"
            "Host: tolvek-accounts\r\n"
            "Accept: application/json\r\n"
            "\r\n");
}

TEST_F(WebsiteAccounts, SaveSendsExactlyThePutRequest) {
  service.setAccount("42", "{}");
  std::string error;
  ASSERT_EQ(store->save("42", {BagItem{10, BagRarity::Epic}, 900, 5, 6}, error), AccountStore::Ok) << error;
  const std::string body = R"({"props":{"bag":{"slots":10,"rarity":3},"coins":900,"consumables":{"ration":5,"cell":6}}})";
  const auto requests = service.requests();
  ASSERT_EQ(requests.size(), 1u);
  // The Content-Length header must equal the body's byte count exactly.
  EXPECT_EQ(requests[0].raw,
            "PUT /api/server/accounts/42/props HTTP/1.0\r\n"
            "Host: tolvek-accounts\r\n"
            "Content-Type: application/json\r\n"
            "Content-Length: " +
                std::to_string(body.size()) + "\r\n\r\n" + body);
  // What was saved loads back.
  AccountProps out;
  // The fake keeps what was PUT, so this GET returns the saved props.
  ASSERT_EQ(load("42", out, error), AccountStore::Ok) << error;
  EXPECT_TRUE(sameProps(out, {BagItem{10, BagRarity::Epic}, 900, 5, 6})) << describe(out);
}

TEST_F(WebsiteAccounts, OnlyDigitIdsReachTheRequestLine) {
  const std::string digits19 = "1234567890123456789";
  // An empty id, 20 digits, letters, a leading space, a sign, path steps, line breaks and an
  // embedded NUL (a 3-byte string) are all refused.
  const std::string bad[] = {"",
                             digits19 + "0",
                             "12a4",
                             " 12",
                             "-12",
                             "12/../../admin",
                             "1 HTTP/1.0\r\nHost: x\r\n\r\n",
                             std::string("12\0", 3)};
  for (const std::string& id : bad) {
    AccountProps out;
    std::string error;
    EXPECT_EQ(load(id, out, error), AccountStore::Failed);
    // The echoed id is cut at 24 characters, which shortens only the line-break id here.
    EXPECT_EQ(error, "not an account id: " + id.substr(0, 24));
    error.clear();
    EXPECT_EQ(store->save(id, kStarter, error), AccountStore::Failed);
    EXPECT_EQ(error, "not an account id: " + id.substr(0, 24));
  }
  // Every bad id fails before any request is sent.
  EXPECT_TRUE(service.requests().empty());

  service.setAccount(digits19, R"({"props":{}})");
  AccountProps out;
  std::string error;
  // 19 digits is the longest id accepted.
  EXPECT_EQ(load(digits19, out, error), AccountStore::Ok) << error;
  ASSERT_EQ(service.requests().size(), 1u);
  EXPECT_EQ(service.requests()[0].path, "/api/server/accounts/" + digits19 + "/props");
}

TEST(WebsiteAccountsPath, MustFitTheSocketAddress) {
  // A fresh directory, so the padded socket name cannot clash with an existing one.
  char dir[] = "/tmp/zor-path-XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  const std::string base = std::string(dir) + "/";
  // Padded with 's' to exactly 103 characters.
  const std::string path103 = base + std::string(103 - base.size(), 's');
  {
    FakeAccountService service(path103);
    ASSERT_TRUE(service.listening());
    service.answer("HTTP/1.0 404 Not Found\r\n\r\n");
    AccountProps out;
    std::string error;
    // A 404 maps to NotFound, which proves the 103-character path connected.
    EXPECT_EQ(websiteAccounts(path103)->load("1", out, error), AccountStore::NotFound) << error;
  }
  // One character more, or an empty path, fails before any connection is tried.
  for (const std::string& path : {path103 + "s", std::string()}) {
    AccountProps out;
    std::string error;
    EXPECT_EQ(websiteAccounts(path)->load("1", out, error), AccountStore::Failed);
    EXPECT_EQ(error, "no usable socket path for the website");
  }
  rmdir(dir);
}

TEST(WebsiteAccountsPath, NoServiceIsReportedWithThePath) {
  AccountProps out;
  std::string error;
  EXPECT_EQ(websiteAccounts("/nonexistent/accounts.sock")->save("1", out, error), AccountStore::Failed);
  // The error names the path and the system's text for the failed connect.
  EXPECT_EQ(error, "cannot reach the website at /nonexistent/accounts.sock: No such file or directory");
}

TEST_F(WebsiteAccounts, LoadReadsStatusAndBody) {
  struct Case {
    std::string answer;
    AccountStore::Result result;
    std::string error;
    AccountProps props;
  };
  const AccountProps untouched{BagItem{8, BagRarity::Rare}, 9, 9, 9};
  // Besides status and body cases, the two Content-Length 21 cases match the 21-byte body exactly,
  // so one claiming 22 over a stream that ends at 21 is cut short.
  const Case cases[] = {
      {"HTTP/1.0 200 OK\r\n\r\n{\"props\":{}}", AccountStore::Ok, "", kStarter},
      {"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n"
       R"({"props":{"bag":{"slots":6,"rarity":2},"coins":5,"consumables":{"ration":400}}})",
       AccountStore::Ok, "", {BagItem{6, BagRarity::Rare}, 5, 320, 0}},
      {"HTTP/1.0 200\r\n\r\n{\"props\":{\"coins\":3}}", AccountStore::Ok, "", {kStarterBag, 3, 0, 0}},
      {"HTTP/1.0 200 OK\r\n\r\nnot json", AccountStore::Failed, "the website's answer holds no props", kStarter},
      {"HTTP/1.0 200 OK\r\n\r\n[]", AccountStore::Failed, "the website's answer holds no props", kStarter},
      {"HTTP/1.0 200 OK\r\n\r\n{\"props\":[]}", AccountStore::Failed, "the website's answer holds no props",
       kStarter},
      {"HTTP/1.0 200 OK\r\n\r\n", AccountStore::Failed, "the website's answer holds no props", kStarter},
      {"HTTP/1.0 404 Not Found\r\n\r\n", AccountStore::NotFound, "", untouched},
      {"HTTP/1.0 500 Internal Server Error\r\n\r\n{\"props\":{}}", AccountStore::Failed,
       "the website answered 500", untouched},
      {"HTTP/1.0 204 No Content\r\n\r\n", AccountStore::Failed, "the website answered 204", untouched},
      {"HTTP/1.0 20 OK\r\n\r\n", AccountStore::Failed, "the website's answer is not HTTP", untouched},
      {"HTTP/1.0 2000 OK\r\n\r\n", AccountStore::Failed, "the website's answer is not HTTP", untouched},
      {"HTTP/1.0 2a0 OK\r\n\r\n", AccountStore::Failed, "the website's answer is not HTTP", untouched},
      {"HTTP/1.0 200 OK\r\n{\"props\":{}}", AccountStore::Failed, "the website's answer is not HTTP", untouched},
      {"HTTP/1.0 200", AccountStore::Failed, "the website's answer is not HTTP", untouched},
      {"http/1.0 200 OK\r\n\r\n{\"props\":{}}", AccountStore::Failed, "the website's answer is not HTTP",
       untouched},
      {"HTTP/1.0\r\n\r\n 200 OK", AccountStore::Failed, "the website's answer is not HTTP", untouched},
      {"", AccountStore::Failed, "the website's answer is not HTTP", untouched},
      // The stream ends where it says it does, or the answer is not whole.
      {"HTTP/1.0 200 OK\r\nContent-Length: 21\r\n\r\n{\"props\":{\"coins\":3}}", AccountStore::Ok, "",
       {kStarterBag, 3, 0, 0}},
      {"HTTP/1.0 200 OK\r\nContent-Length: 22\r\n\r\n{\"props\":{\"coins\":3}}", AccountStore::Failed,
       "the website's answer was cut short", untouched},
      {"HTTP/1.0 200 OK\r\nContent-Length: 999999999\r\n\r\n{\"props\":{\"coins\":3}}" + std::string(80, ' '),
       AccountStore::Failed, "the website's answer was cut short", untouched},
      {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r", AccountStore::Failed, "the website's answer is not HTTP",
       untouched},
  };
  for (const Case& c : cases) {
    service.answer(c.answer);
    // Preset so that a non-200 or malformed answer can be seen to leave the output alone.
    AccountProps out = untouched;
    std::string error;
    EXPECT_EQ(load("7", out, error), c.result) << c.answer;
    EXPECT_EQ(error, c.error) << c.answer;
    // Props are compared for every non-Failed result and for the no-props failure, which resets
    // the output to the starter; other failures must leave it untouched.
    if (c.result != AccountStore::Failed || c.error == "the website's answer holds no props") {
      EXPECT_TRUE(sameProps(out, c.props)) << c.answer << " gave " << describe(out);
    }
  }
}

TEST_F(WebsiteAccounts, SaveAcceptsOnly200And204) {
  struct Case {
    std::string answer;
    AccountStore::Result result;
    std::string error;
  };
  // 200 with any body and 204 succeed, 404 is NotFound and any other status fails with its code.
  const Case cases[] = {
      {"HTTP/1.0 204 No Content\r\n\r\n", AccountStore::Ok, ""},
      {"HTTP/1.0 200 OK\r\n\r\nanything at all", AccountStore::Ok, ""},
      {"HTTP/1.0 201 Created\r\n\r\n", AccountStore::Failed, "the website answered 201"},
      {"HTTP/1.0 404 Not Found\r\n\r\n", AccountStore::NotFound, ""},
      {"HTTP/1.0 503 Busy\r\n\r\n", AccountStore::Failed, "the website answered 503"},
      {"OK\r\n\r\n", AccountStore::Failed, "the website's answer is not HTTP"},
      {"HTTP/1.0 204 No Content\r\nContent-Length: 10\r\n\r\n", AccountStore::Failed,
       "the website's answer was cut short"},
  };
  for (const Case& c : cases) {
    service.answer(c.answer);
    std::string error;
    EXPECT_EQ(store->save("7", kStarter, error), c.result) << c.answer;
    EXPECT_EQ(error, c.error) << c.answer;
  }
}

TEST_F(WebsiteAccounts, AnswersAreCappedAt256KiB) {
  const std::string head = "HTTP/1.0 200 OK\r\n\r\n{\"props\":{\"coins\":8}}";
  // 256 KiB: an answer of exactly this many bytes is read, one byte more is too long.
  const size_t cap = 262144;
  service.answer(head + std::string(cap - head.size(), ' '));
  AccountProps out;
  std::string error;
  EXPECT_EQ(load("7", out, error), AccountStore::Ok) << error;
  EXPECT_EQ(out.coins, 8u);

  service.answer(head + std::string(cap + 1 - head.size(), ' '));
  EXPECT_EQ(load("7", out, error), AccountStore::Failed);
  EXPECT_EQ(error, "the website's answer is too long");

  // Saves are capped the same way, though their body is never parsed.
  service.answer(head + std::string(4 * cap, ' '));
  EXPECT_EQ(store->save("7", kStarter, error), AccountStore::Failed);
  EXPECT_EQ(error, "the website's answer is too long");
}

TEST_F(WebsiteAccounts, SilentWebsiteTimesOut) {
  // With no answer the load waits out the full deadline; the bound of 9.9 s leaves room for clock
  // slack.
  service.answerNothing();
  const auto start = std::chrono::steady_clock::now();
  AccountProps out;
  std::string error;
  EXPECT_EQ(load("7", out, error), AccountStore::Failed);
  EXPECT_EQ(error, "the website did not answer in time");
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(9900));
  // The service saw the whole request before it went quiet.
  ASSERT_EQ(service.requests().size(), 1u);
  // The request was sent whole, so the timeout is about the answer alone.
  EXPECT_EQ(service.requests()[0].method, "GET");
}

// A short deadline keeps these quick; the real one is the same code.
constexpr std::chrono::milliseconds kShortDeadline{2000};

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(WebsiteAccounts, ATrickledAnswerFailsAtTheDeadline) {
  // A store with a 2 s deadline on the same service.
  const auto hurried = websiteAccounts(service.path(), kShortDeadline);
  const std::string answer = "HTTP/1.0 200 OK\r\n\r\n{\"props\":{}}";
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save ? "save" : "load");
    service.answerSlowly(answer, std::chrono::seconds(1));
    const auto start = std::chrono::steady_clock::now();
    AccountProps out;
    std::string error;
    EXPECT_EQ(save ? hurried->save("7", kStarter, error) : hurried->load("7", out, error), AccountStore::Failed);
    EXPECT_EQ(error, "the website did not answer in time");
    // A byte a second keeps every single read short; only the whole
    // exchange's deadline ends it, long before the answer would.
    EXPECT_GE(secondsSince(start), 2.0);
    EXPECT_LT(secondsSince(start), 2.0 + 3.0);
  }
  // One request for the load and one for the save.
  EXPECT_EQ(service.requests().size(), 2u);
}

TEST_F(WebsiteAccounts, AnAnswerWithContentLengthEndsThereOnAnOpenConnection) {
  const auto hurried = websiteAccounts(service.path(), kShortDeadline);
  struct Case {
    std::string answer;
    u32 coins;
  };
  const Case cases[] = {
      {"HTTP/1.0 200 OK\r\nContent-Length: 21\r\n\r\n{\"props\":{\"coins\":3}}", 3},
      {"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\ncontent-length:  21 \r\n\r\n{\"props\":{\"coins\":4}}", 4},
      // Bytes past the announced length are not the answer's.
      {"HTTP/1.0 200 OK\r\nContent-Length: 21\r\n\r\n{\"props\":{\"coins\":5}}{\"props\":{}}", 5},
  };
  for (const Case& c : cases) {
    // The fake holds the connection open after answering, so only the announced length can end the
    // answer.
    service.answerAndHold(c.answer);
    AccountProps out;
    std::string error;
    EXPECT_EQ(hurried->load("7", out, error), AccountStore::Ok) << c.answer << ": " << error;
    EXPECT_EQ(out.coins, c.coins) << c.answer;
  }
  service.answerAndHold("HTTP/1.0 204 No Content\r\nContent-Length: 0\r\n\r\n");
  std::string error;
  EXPECT_EQ(hurried->save("7", kStarter, error), AccountStore::Ok) << error;
  // Without a length only the end of the stream ends the answer.
  service.answerAndHold("HTTP/1.0 204 No Content\r\n\r\n");
  // With no length on a held connection, the save waits until the deadline ends it.
  EXPECT_EQ(hurried->save("7", kStarter, error), AccountStore::Failed);
  EXPECT_EQ(error, "the website did not answer in time");
}

TEST_F(WebsiteAccounts, OnlyAnHttp1StatusLineIsRead) {
  struct Case {
    std::string statusLine;
    AccountStore::Result result;
  };
  // Only "HTTP/1." with one minor digit, one space and a three-digit status, then a space or the
  // line's end, is read; it must be the first line, and anything else is not HTTP.
  const Case cases[] = {
      {"HTTP/1.0 204 No Content", AccountStore::Ok},
      {"HTTP/1.1 204", AccountStore::Ok},
      {"HTTP/1.0 404 Not Found", AccountStore::NotFound},
      {"HTTP/1.0/x 204 No Content", AccountStore::Failed},
      {"HTTP/2 204 No Content", AccountStore::Failed},
      {"HTTP/1.10 204 No Content", AccountStore::Failed},
      {"HTTP/1.0  204 No Content", AccountStore::Failed},
      {"HTTP/1.0 204No Content", AccountStore::Failed},
      {"HTTP/1. 204 No Content", AccountStore::Failed},
      {"XHTTP/1.0 204 No Content", AccountStore::Failed},
      {"Status: 204\r\nHTTP/1.0 204 No Content", AccountStore::Failed},
  };
  for (const Case& c : cases) {
    service.answer(c.statusLine + "\r\n\r\n");
    std::string error;
    EXPECT_EQ(store->save("7", kStarter, error), c.result) << c.statusLine;
    EXPECT_EQ(error, c.result == AccountStore::Failed ? "the website's answer is not HTTP" : "") << c.statusLine;
  }
}

}  // namespace
}  // namespace zor
