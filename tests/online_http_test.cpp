#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "http_server.h"
#include "online/http.h"
#include "token_cases.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using zor::test::Headers;
using zor::test::HttpReply;
using zor::test::HttpSeen;
using zor::test::HttpServer;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

HttpReply echoTarget(const HttpSeen& seen) { return HttpReply::json(200, "{\"path\":\"" + seen.target + "\"}"); }

HttpRequest get(std::string url, int timeout = 10) {
  HttpRequest request;
  request.method = "GET";
  request.url = std::move(url);
  request.timeoutSeconds = timeout;
  return request;
}

// Every header the client chose, in order, without the two libcurl must send.
Headers chosenHeaders(const HttpSeen& seen) {
  Headers out;
  for (const auto& h : seen.headers) {
    if (h.first != "Host" && h.first != "Content-Length") out.push_back(h);
  }
  return out;
}

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A folder of its own per test, removed afterwards.
struct Scratch {
  fs::path dir;
  Scratch() {
    dir = fs::temp_directory_path() /
          ("tolvek-http-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Scratch() { fs::remove_all(dir); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST(HttpFetch, SendsExactlyTheHeadersOfItsRequest) {
  HttpServer server([](const HttpSeen&) { return HttpReply::json(201, "{\"ok\":true}"); });
  ASSERT_TRUE(server.listening());
  const Headers common = {
      {"Accept", "application/json"}, {"Accept-Encoding", "identity"}, {"User-Agent", "tol-vek/0.4.0"}};
  struct Case {
    const char* method;
    std::string body;
    std::string token;
    Headers extra;
  };
  const Case cases[] = {
      {"GET", "", "", {}},
      {"POST", "", "", {}},
      {"POST", "", "t0k.en", {{"Authorization", "Bearer t0k.en"}}},
      {"POST", "{\"a\":1}", "", {{"Content-Type", "application/json"}}},
      {"POST", "{\"a\":1}", "abc", {{"Authorization", "Bearer abc"}, {"Content-Type", "application/json"}}},
  };
  for (const Case& c : cases) {
    HttpRequest request = get(server.url("/api/x?y=1"));
    request.method = c.method;
    request.body = c.body;
    request.token = c.token;
    const HttpResponse response = httpFetch(request);
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.body, "{\"ok\":true}");
    EXPECT_EQ(response.error, "");

    const HttpSeen seen = server.seen().back();
    EXPECT_EQ(seen.method, c.method);
    EXPECT_EQ(seen.target, "/api/x?y=1");
    EXPECT_EQ(seen.body, c.body);
    Headers want = common;
    want.insert(want.end(), c.extra.begin(), c.extra.end());
    EXPECT_EQ(chosenHeaders(seen), want) << c.method << " body=" << c.body << " token=" << c.token;
    if (c.body.empty() && seen.has("Content-Length")) {
      EXPECT_EQ(seen.header("Content-Length"), "0");
    }
  }
}

TEST(HttpFetch, ATokenThatWouldBreakItsHeaderLineIsNeverSent) {
  HttpServer server([](const HttpSeen&) { return HttpReply::json(200, "{}"); });
  ASSERT_TRUE(server.listening());
  for (const zor::test::TokenCase& c : zor::test::tokenCases()) {
    SCOPED_TRACE(c.name);
    const std::size_t before = server.seen().size();
    const int connections = server.connections();
    HttpRequest request = get(server.url("/api/game/ticket"));
    request.method = "POST";
    request.token = c.token;
    const HttpResponse response = httpFetch(request);
    if (!c.sendable) {
      EXPECT_EQ(response.status, 0);
      EXPECT_EQ(response.error, "Bad header");
      EXPECT_EQ(server.connections(), connections) << "nothing went out";
      continue;
    }
    EXPECT_EQ(response.status, 200) << response.error;
    ASSERT_EQ(server.seen().size(), before + 1);
    const HttpSeen seen = server.seen().back();
    EXPECT_EQ(seen.header("Authorization"), "Bearer " + c.token);
    EXPECT_FALSE(seen.has("X-Injected"));
  }
}

TEST(HttpFetch, HandsOnErrorStatusesWithTheirBody) {
  HttpServer server([](const HttpSeen&) { return HttpReply::json(401, "{\"error\":\"signed_out\"}"); });
  const HttpResponse response = httpFetch(get(server.url("/api/game/ticket")));
  EXPECT_EQ(response.status, 401);
  EXPECT_EQ(response.body, "{\"error\":\"signed_out\"}");
  EXPECT_EQ(response.error, "");
}

TEST(HttpFetch, KeepsAnAnswerOfTheCapAndRefusesOneByteMore) {
  HttpServer server([](const HttpSeen& seen) {
    HttpReply reply;
    reply.body.assign(seen.target == "/fits" ? kMaxAnswerBytes : kMaxAnswerBytes + 1, 'a');
    if (seen.target == "/slow") {
      // Past the cap while the answer still comes in.
      reply.streamBytes = 100000;
      reply.chunkDelayMs = 100;
    }
    return reply;
  });
  const HttpResponse fits = httpFetch(get(server.url("/fits")));
  EXPECT_EQ(fits.status, 200);
  EXPECT_EQ(fits.error, "");
  EXPECT_EQ(fits.body.size(), static_cast<std::size_t>(kMaxAnswerBytes));

  // Whether the size shows while the answer arrives or only once it is
  // complete depends on timing; either way the body goes.
  const HttpResponse over = httpFetch(get(server.url("/over")));
  EXPECT_EQ(over.error, "The answer was too long");
  EXPECT_TRUE(over.status == 0 || over.status == 200) << over.status;
  EXPECT_TRUE(over.body.empty());

  const Clock::time_point start = Clock::now();
  const HttpResponse slow = httpFetch(get(server.url("/slow")));
  EXPECT_EQ(slow.status, 0);
  EXPECT_EQ(slow.error, "The answer was too long");
  EXPECT_TRUE(slow.body.empty());
  EXPECT_LT(secondsSince(start), 0.5);  // the rest would take 0.7 s to arrive
}

TEST(HttpFetch, AStalledAnswerEndsAtItsTimeOut) {
  HttpServer server([](const HttpSeen&) {
    HttpReply reply = HttpReply::json(200, "{}");
    reply.delayMs = 10000;
    return reply;
  });
  const Clock::time_point start = Clock::now();
  const HttpResponse response = httpFetch(get(server.url("/api/status"), 1));
  const double took = secondsSince(start);
  EXPECT_EQ(response.status, 0);
  EXPECT_NE(response.error.find("timed out"), std::string::npos) << response.error;
  EXPECT_GT(took, 0.9);
  EXPECT_LT(took, 3.0);
}

TEST(HttpFetch, FollowsNoRedirect) {
  HttpServer server([&](const HttpSeen& seen) {
    return seen.target == "/next" ? HttpReply::json(200, "{}") : HttpReply::redirect(302, "/next");
  });
  const HttpResponse response = httpFetch(get(server.url("/api/game/ticket")));
  EXPECT_EQ(response.status, 302);
  EXPECT_EQ(response.error, "");
  EXPECT_EQ(server.seen().size(), 1u);
}

TEST(HttpFetch, RefusesAddressesItMustNotOrCannotUse) {
  HttpServer server(echoTarget);
  const std::string port = std::to_string(server.port());
  const std::string cases[] = {
      "",
      "file:///etc/passwd",
      "ftp://127.0.0.1:" + port + "/",
      "gopher://127.0.0.1:" + port + "/",
      "127.0.0.1:" + port + "/no-scheme",
      "http://127.0.0.1:" + port + "/\xff",
      "http://127.0.0.1:" + port + "/\xc3",
      "http://127.0.0.1:" + port + "/\xed\xa0\x80",  // a surrogate
      std::string("http://127.0.0.1:") + port + std::string("/\0x", 3),
      "http://127.0.0.1:" + port + "/a b",
      "http://",
  };
  for (const std::string& url : cases) {
    HttpRequest request = get(url);
    request.token = "secret";
    const HttpResponse response = httpFetch(request);
    EXPECT_EQ(response.status, 0) << url;
    EXPECT_EQ(response.error, "Bad address") << url;
  }
  EXPECT_EQ(server.connections(), 0);
}

TEST(HttpFetch, ReportsARefusedConnection) {
  std::string url;
  {
    HttpServer gone(echoTarget);
    url = gone.url("/api/status");
  }
  const HttpResponse response = httpFetch(get(url));
  EXPECT_EQ(response.status, 0);
  EXPECT_FALSE(response.error.empty());
  EXPECT_NE(response.error, "Bad address");
}

TEST(HttpDownload, KeepsTheFileOnlyWhenTheWholeOfItCameWithStatus200) {
  Scratch scratch;
  const std::string file(300000, 'q');
  HttpServer server([&](const HttpSeen& seen) {
    if (seen.target == "/missing") return HttpReply::json(404, "<html>gone</html>");
    if (seen.target == "/moved") return HttpReply::redirect(302, "/file");
    if (seen.target == "/cut") {
      HttpReply reply;
      reply.announce = 1000;
      reply.body = "short";
      return reply;
    }
    HttpReply reply;
    reply.body = file;
    return reply;
  });
  const fs::path path = scratch.dir / "game.tar.gz";
  std::atomic<std::int64_t> progress{-1};

  HttpDownload download{server.url("/file"), path.string(), 300000, &progress, nullptr};
  EXPECT_EQ(httpDownload(download), "");
  EXPECT_EQ(slurp(path), file);
  EXPECT_EQ(progress.load(), 300000);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  std::ofstream(path, std::ios::binary) << "old";
  struct Case {
    const char* target;
    std::string error;
  };
  const Case refused[] = {
      {"/missing", "The website answered 404"},
      // Only https redirects are followed.
      {"/moved", ""},
      {"/cut", ""},
  };
  for (const Case& c : refused) {
    download.url = server.url(c.target);
    const std::string error = httpDownload(download);
    if (c.error.empty()) {
      EXPECT_FALSE(error.empty()) << c.target;
    } else {
      EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(slurp(path), "old") << c.target;
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"game.tar.gz"}) << c.target;
  }
}

TEST(HttpDownload, RefusesAnAnnouncedSizeAboveTheLimitBeforeTheBody) {
  Scratch scratch;
  HttpServer server([](const HttpSeen&) {
    HttpReply reply;
    reply.announce = 5001;
    reply.stallMs = 3000;
    reply.body = std::string(5001, 'b');
    return reply;
  });
  const fs::path path = scratch.dir / "file";
  std::atomic<std::int64_t> progress{-1};
  const Clock::time_point start = Clock::now();
  const std::string error = httpDownload({server.url("/f"), path.string(), 5000, &progress, nullptr});
  EXPECT_EQ(error, "The download is larger than it should be");
  EXPECT_LT(secondsSince(start), 1.0);
  EXPECT_EQ(progress.load(), 0);
  EXPECT_TRUE(scratch.names().empty());
}

TEST(HttpDownload, StopsABodyThatGrowsPastTheLimit) {
  Scratch scratch;
  HttpServer server([](const HttpSeen&) {
    HttpReply reply;
    reply.announce = -2;  // no length: the size shows only as it arrives
    reply.streamBytes = 1 << 20;
    return reply;
  });
  const fs::path path = scratch.dir / "file";
  const std::string error = httpDownload({server.url("/f"), path.string(), 100000, nullptr, nullptr});
  EXPECT_EQ(error, "The download is larger than it should be");
  EXPECT_TRUE(scratch.names().empty());
}

TEST(HttpDownload, StopsSoonAfterTheCancelFlagIsSet) {
  Scratch scratch;
  HttpServer server([](const HttpSeen&) {
    HttpReply reply;
    reply.streamBytes = 1 << 30;
    reply.chunkDelayMs = 20;
    return reply;
  });
  const fs::path path = scratch.dir / "file";
  std::atomic<std::int64_t> progress{0};
  std::atomic<bool> cancel{false};
  Clock::time_point setAt;
  std::thread canceller([&] {
    while (progress.load() < 100000) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    setAt = Clock::now();
    cancel = true;
  });
  const std::string error = httpDownload({server.url("/f"), path.string(), std::int64_t{1} << 31, &progress, &cancel});
  canceller.join();
  EXPECT_EQ(error, "Cancelled");
  EXPECT_LT(secondsSince(setAt), 0.25);  // about one 50 ms wait, with room for a busy machine
  EXPECT_GE(progress.load(), 100000);
  EXPECT_TRUE(scratch.names().empty());
}

TEST(HttpDownload, RefusesBadAddressesAndPaths) {
  Scratch scratch;
  HttpServer server(echoTarget);
  const std::string good = server.url("/f");
  const std::string path = (scratch.dir / "file").string();
  EXPECT_EQ(httpDownload({"file:///etc/hostname", path, 100, nullptr, nullptr}), "Bad address");
  EXPECT_EQ(httpDownload({good + "\xfe", path, 100, nullptr, nullptr}), "Bad address");
  EXPECT_EQ(httpDownload({good, "", 100, nullptr, nullptr}), "Bad address");
  EXPECT_EQ(httpDownload({good, (scratch.dir / "no" / "such").string(), 100, nullptr, nullptr}),
            "Could not keep the download");
  EXPECT_EQ(server.connections(), 0);
}

TEST(HttpCall, HandsTheAnswerToTheOwnerOnceDone) {
  HttpServer server(echoTarget);
  HttpCall call(get(server.url("/api/status")));
  const Clock::time_point start = Clock::now();
  while (!call.state->done.load(std::memory_order_acquire) && secondsSince(start) < 10) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(call.state->done.load(std::memory_order_acquire));
  EXPECT_EQ(call.state->response.status, 200);
  EXPECT_EQ(call.state->response.body, "{\"path\":\"/api/status\"}");
  httpSettle(5000);
}

TEST(HttpSettle, ReturnsAtOnceWithoutJobsAndAfterTheWaitWithAStuckOne) {
  httpSettle(5000);  // nothing left over from other tests
  Clock::time_point start = Clock::now();
  httpSettle(1000);
  EXPECT_LT(secondsSince(start), 0.1);

  {
    HttpServer server([](const HttpSeen&) {
      HttpReply reply;
      reply.delayMs = 30000;
      return reply;
    });
    // Dropped at once: the job must still run safely to its end.
    std::make_unique<HttpCall>(get(server.url("/api/status"), 60)).reset();
    while (server.seen().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    start = Clock::now();
    httpSettle(1000);
    const double took = secondsSince(start);
    EXPECT_GT(took, 0.95);
    EXPECT_LT(took, 2.0);
  }
  // The server has gone, so the request fails and the job ends.
  start = Clock::now();
  httpSettle(10000);
  EXPECT_LT(secondsSince(start), 5.0);
}

// A process that cannot start another thread: the call is done at once.
TEST(HttpBackground, ACallThatCannotStartItsThreadIsDoneAtOnce) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' reserved address space leaves no room to cap it";
#else
  // A fresh process: one that ran threads before keeps their stacks for reuse.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // No room left for another thread's stack.
        rlimit limit{};
        std::ifstream statm("/proc/self/statm");
        long pages = 0;
        statm >> pages;
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (1 << 20);
        ::setrlimit(RLIMIT_AS, &limit);
        HttpCall call(get("http://127.0.0.1:1/"));
        const bool ok = call.state->done.load(std::memory_order_acquire) && call.state->response.status == 0 &&
                        call.state->response.error == "Could not start a background job";
        const Clock::time_point start = Clock::now();
        httpSettle(5000);
        std::_Exit(ok && secondsSince(start) < 0.5 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
