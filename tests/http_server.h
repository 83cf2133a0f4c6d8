// A scripted HTTP/1.1 server on 127.0.0.1 for tests that drive the client's
// website requests and downloads over real sockets. Each connection carries
// one request, answered by the script on its own thread; everything received
// is kept for the test to inspect. The server lives at most `lifetime`, so a
// test that goes wrong cannot hang on it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace zor::test {

using Headers = std::vector<std::pair<std::string, std::string>>;

// One request as it arrived.
struct HttpSeen {
  std::string method;
  std::string target;  // path and query
  Headers headers;     // in the order and spelling received
  std::string body;

  // The first header of that name (any letter case), or empty.
  std::string header(std::string_view name) const;
  bool has(std::string_view name) const;
};

struct HttpReply {
  int status = 200;
  Headers headers;  // after Connection and Content-Length
  std::string body;
  // Content-Length sent: -1 for the body's size plus streamBytes; -2 for none,
  // so the end of the body is the end of the connection.
  std::int64_t announce = -1;
  int delayMs = 0;              // silence before the status line
  int stallMs = 0;              // silence between the head and the body
  std::int64_t streamBytes = 0;  // bytes sent after `body`, in small chunks
  int chunkDelayMs = 0;          // pause between those chunks

  static HttpReply json(int status, std::string body);
  static HttpReply redirect(int status, std::string location);
};

class HttpServer {
 public:
  using Script = std::function<HttpReply(const HttpSeen&)>;

  explicit HttpServer(Script script, std::chrono::milliseconds lifetime = std::chrono::seconds(60));
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  bool listening() const { return fd_ >= 0; }
  std::uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by path.
  std::string url(std::string_view path = "") const;

  std::vector<HttpSeen> seen() const;
  int connections() const { return connections_.load(); }
  // Connections whose reply was cut short because the client went away.
  int abandoned() const { return abandoned_.load(); }

 private:
  void acceptLoop();
  void serve(int fd);
  bool alive() const;
  bool pause(int fd, int ms) const;
  bool readRequest(int fd, HttpSeen& seen) const;

  Script script_;
  std::chrono::steady_clock::time_point deadline_;
  int fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::atomic<int> abandoned_{0};
  mutable std::mutex mutex_;
  std::vector<HttpSeen> seen_;
  std::vector<std::thread> workers_;
  std::thread acceptor_;
};

}  // namespace zor::test
