// A stand-in for the website's account service: a Unix stream socket served
// by a thread of the test process. Scripted answers go out first, one per
// connection; without one it behaves like the website, keeping each known
// account's props text (GET 200 or 404, PUT 204 or 404). Every request is
// logged. Connections are served one at a time, as they come. Needs nothing
// but POSIX and threads, so a small standalone program can host it as well as
// a test can, e.g. for a server started as a real process.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zor::test {

struct AccountRequest {
  std::string raw;  // every byte received
  std::string method;
  std::string path;
  std::string body;
};

class FakeAccountService {
 public:
  // Listens at `path`, or at a fresh path in a temporary folder when empty.
  explicit FakeAccountService(std::string path = {}) : path_(std::move(path)) {
    if (path_.empty()) {
      char dir[] = "/tmp/zor-accounts-XXXXXX";
      if (!::mkdtemp(dir)) return;
      dir_ = dir;
      path_ = dir_ + "/accounts.sock";
    }
    if (::pipe(wake_) != 0) return;
    listen_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (listen_ < 0 || path_.size() >= sizeof addr.sun_path) return;
    std::memcpy(addr.sun_path, path_.c_str(), path_.size() + 1);
    ::unlink(path_.c_str());
    if (::bind(listen_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 16) != 0)
      return;
    listening_ = true;
    thread_ = std::thread([this] { serve(); });
  }

  ~FakeAccountService() {
    if (wake_[1] >= 0) (void)!::write(wake_[1], "x", 1);
    if (thread_.joinable()) thread_.join();
    for (int fd : {listen_, wake_[0], wake_[1]})
      if (fd >= 0) ::close(fd);
    if (listening_) ::unlink(path_.c_str());
    if (!dir_.empty()) ::rmdir(dir_.c_str());
  }

  FakeAccountService(const FakeAccountService&) = delete;
  FakeAccountService& operator=(const FakeAccountService&) = delete;

  bool listening() const { return listening_; }
  const std::string& path() const { return path_; }

  // The next connection gets exactly these bytes, then the service closes it.
  void answer(std::string bytes) {
    std::lock_guard lock(mutex_);
    script_.push_back(Reply{std::move(bytes), false});
  }
  // The next connection is read and then held open without a word until the
  // client gives up.
  void answerNothing() {
    std::lock_guard lock(mutex_);
    script_.push_back(Reply{{}, true});
  }
  // The next connection gets these bytes and is then held open until the
  // client closes it: only the answer itself can say where it ends.
  void answerAndHold(std::string bytes) {
    std::lock_guard lock(mutex_);
    script_.push_back(Reply{std::move(bytes), false, true});
  }
  // The next connection gets these bytes one at a time, `every` apart, for
  // as long as the client listens.
  void answerSlowly(std::string bytes, std::chrono::milliseconds every) {
    std::lock_guard lock(mutex_);
    script_.push_back(Reply{std::move(bytes), false, false, every});
  }

  void setAccount(const std::string& id, const std::string& propsJson) {
    std::lock_guard lock(mutex_);
    accounts_[id] = propsJson;
  }
  std::optional<std::string> account(const std::string& id) const {
    std::lock_guard lock(mutex_);
    auto it = accounts_.find(id);
    if (it == accounts_.end()) return std::nullopt;
    return it->second;
  }

  std::vector<AccountRequest> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  // True once at least n requests have come in.
  bool waitForRequests(size_t n, double seconds) const {
    std::unique_lock lock(mutex_);
    return logged_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return requests_.size() >= n; });
  }

 private:
  struct Reply {
    std::string bytes;
    bool silent = false;
    bool hold = false;
    std::chrono::milliseconds every{0};
  };

  // True after `ms` of quiet; false when the service is told to stop.
  bool pause(int ms) const {
    pollfd wake{wake_[0], POLLIN, 0};
    return ::poll(&wake, 1, ms) == 0;
  }

  // Until the client closes the connection or the service is told to stop.
  void holdOpen(int conn) const {
    char buf[256];
    while (waitReadable(conn) && ::recv(conn, buf, sizeof buf, 0) > 0) {
    }
  }

  // Waits until fd is readable; false when the service is told to stop or
  // nothing comes for a long while.
  bool waitReadable(int fd) const {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, 30000) <= 0) return false;
    return !(fds[1].revents & POLLIN);
  }

  // Waits for the next connection however long it takes (a server may go
  // minutes between saves); false once the service is told to stop.
  bool waitForConnection() const {
    pollfd fds[2] = {{listen_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0) {
      if (errno != EINTR) return false;
    }
    return !(fds[1].revents & POLLIN);
  }

  void serve() {
    while (waitForConnection()) {
      const int conn = ::accept(listen_, nullptr, nullptr);
      if (conn < 0) continue;
      handle(conn);
      ::close(conn);
    }
  }

  // Reads one request: the header, then Content-Length bytes of body.
  AccountRequest readRequest(int conn) const {
    AccountRequest req;
    size_t want = std::string::npos;
    char buf[4096];
    while (want == std::string::npos || req.raw.size() < want) {
      if (!waitReadable(conn)) break;
      const ssize_t n = ::recv(conn, buf, sizeof buf, 0);
      if (n <= 0) break;
      req.raw.append(buf, static_cast<size_t>(n));
      const size_t end = req.raw.find("\r\n\r\n");
      if (want == std::string::npos && end != std::string::npos) want = end + 4 + contentLength(req.raw, end);
    }
    const size_t sp1 = req.raw.find(' ');
    const size_t sp2 = sp1 == std::string::npos ? sp1 : req.raw.find(' ', sp1 + 1);
    if (sp2 != std::string::npos) {
      req.method = req.raw.substr(0, sp1);
      req.path = req.raw.substr(sp1 + 1, sp2 - sp1 - 1);
    }
    const size_t end = req.raw.find("\r\n\r\n");
    if (end != std::string::npos) req.body = req.raw.substr(end + 4);
    return req;
  }

  static size_t contentLength(const std::string& raw, size_t headerEnd) {
    const std::string key = "\r\nContent-Length: ";
    const size_t at = raw.find(key);
    if (at == std::string::npos || at > headerEnd) return 0;
    return static_cast<size_t>(std::strtoul(raw.c_str() + at + key.size(), nullptr, 10));
  }

  // What the website would say, from the accounts it knows.
  std::string website(const AccountRequest& req) {
    const std::string prefix = "/api/server/accounts/";
    const std::string suffix = "/props";
    std::string id;
    if (req.path.size() > prefix.size() + suffix.size() && req.path.compare(0, prefix.size(), prefix) == 0 &&
        req.path.compare(req.path.size() - suffix.size(), suffix.size(), suffix) == 0)
      id = req.path.substr(prefix.size(), req.path.size() - prefix.size() - suffix.size());
    auto it = accounts_.find(id);
    if (id.empty() || it == accounts_.end()) return "HTTP/1.0 404 Not Found\r\n\r\n";
    if (req.method == "GET")
      return "HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n" + it->second;
    if (req.method == "PUT") {
      it->second = req.body;
      return "HTTP/1.0 204 No Content\r\n\r\n";
    }
    return "HTTP/1.0 405 Method Not Allowed\r\n\r\n";
  }

  void handle(int conn) {
    AccountRequest req = readRequest(conn);
    Reply reply;
    {
      std::lock_guard lock(mutex_);
      if (!script_.empty()) {
        reply = std::move(script_.front());
        script_.pop_front();
      } else {
        reply.bytes = website(req);
      }
      requests_.push_back(std::move(req));
    }
    logged_.notify_all();
    if (reply.silent) {
      holdOpen(conn);
      return;
    }
    const size_t step = reply.every.count() > 0 ? 1 : reply.bytes.size();
    size_t sent = 0;
    while (sent < reply.bytes.size()) {
      if (sent > 0 && !pause(static_cast<int>(reply.every.count()))) return;
      const ssize_t n = ::send(conn, reply.bytes.data() + sent, std::min(step, reply.bytes.size() - sent), MSG_NOSIGNAL);
      if (n <= 0) return;  // the client stopped reading
      sent += static_cast<size_t>(n);
    }
    if (reply.hold) holdOpen(conn);
  }

  std::string path_;
  std::string dir_;
  int listen_ = -1;
  int wake_[2] = {-1, -1};
  bool listening_ = false;
  std::thread thread_;

  mutable std::mutex mutex_;
  mutable std::condition_variable logged_;
  std::deque<Reply> script_;
  std::map<std::string, std::string> accounts_;
  std::vector<AccountRequest> requests_;
};

}  // namespace zor::test
