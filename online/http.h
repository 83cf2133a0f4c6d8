// The client's only HTTP transport. httpFetch and httpDownload block, so they
// run on background threads started by httpBackground; an HttpCall hands one
// fetch's answer back to the main thread through its done flag.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct HttpRequest {
  std::string method;  // "GET" or "POST"
  std::string url;
  std::string body;   // JSON; empty for none
  std::string token;  // bearer token; empty for none
  int timeoutSeconds = 10;
};

struct HttpResponse {
  int status = 0;  // 0 when no HTTP answer came
  std::string body;
  std::string error;  // transport failure; empty when there is none
};

// Answers above this many bytes are refused whole.
inline constexpr std::int64_t kMaxAnswerBytes = 1048576;

// One httpFetch on a background thread. Dropping the call never cancels the
// request: the job runs to its end and its answer goes with the last share.
class HttpCall {
 public:
  struct State {
    std::atomic<bool> done{false};  // stored with release, loaded with acquire
    HttpResponse response;          // read only after done was seen true
  };

  explicit HttpCall(HttpRequest request);
  HttpCall(const HttpCall&) = delete;
  HttpCall& operator=(const HttpCall&) = delete;

  std::shared_ptr<State> state;
};

struct HttpDownload {
  std::string url;
  std::string path;  // replaced only when the whole file arrived with status 200
  std::int64_t maxBytes = 0;
  std::atomic<std::int64_t>* progress = nullptr;  // bytes received; may be null
  std::atomic<bool>* cancel = nullptr;            // set to stop; may be null
};

// Runs job on a new detached thread and counts it until it returns. False,
// with the count lowered again, when no thread could be started.
bool httpBackground(std::function<void()> job);

// Waits until no background job runs or waitMs has passed.
void httpSettle(int waitMs);

// A token holding a carriage return, a line feed or a zero byte is refused
// unsent, with the error "Bad header".
HttpResponse httpFetch(const HttpRequest& request);

// Empty on success, else the reason in a sentence fragment.
std::string httpDownload(const HttpDownload& download);
