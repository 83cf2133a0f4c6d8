#include "server/account_store.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "net/json.h"

namespace zor {
namespace {

constexpr size_t kMaxAnswer = 262144;
constexpr size_t kPiece = 4096;
constexpr int kTimeoutSeconds = 10;
constexpr size_t kMaxIdBytes = 19;  // ids are u64 numbers on the website
constexpr size_t kMaxPathBytes = 103;  // fits sun_path with its zero on every system

#ifdef MSG_NOSIGNAL
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;  // SO_NOSIGPIPE covers it there
#endif

std::string systemError() { return std::strerror(errno); }

bool checkId(const std::string& id, std::string& error) {
  const bool digits = std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!id.empty() && id.size() <= kMaxIdBytes && digits) return true;
  error = "not an account id: " + id.substr(0, 24);
  return false;
}

// Closes the socket on every way out of the exchange.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

void setTimeouts(int fd) {
  timeval tv{};
  tv.tv_sec = kTimeoutSeconds;
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
#ifdef SO_NOSIGPIPE
  int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
}

bool sendAll(int fd, const std::string& request, std::string& error) {
  size_t sent = 0;
  while (sent < request.size()) {
    const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, kSendFlags);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = "sending to the website: " + systemError();
      return false;
    }
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool receiveAll(int fd, std::string& answer, std::string& error) {
  char piece[kPiece];
  for (;;) {
    const ssize_t n = ::recv(fd, piece, sizeof piece, 0);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno == EAGAIN || errno == EWOULDBLOCK ? "the website did not answer in time"
                                                      : "reading the website's answer: " + systemError();
      return false;
    }
    answer.append(piece, static_cast<size_t>(n));
    if (answer.size() > kMaxAnswer) {
      error = "the website's answer is too long";
      return false;
    }
  }
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The status line's three digits and the body after the header.
bool parseAnswer(const std::string& answer, int& status, std::string& body) {
  if (answer.compare(0, 5, "HTTP/") != 0) return false;
  const size_t space = answer.find(' ');
  if (space == std::string::npos) return false;
  if (answer.find("\r\n\r\n", space + 4) == std::string::npos) return false;
  // The blank line lies at or after space + 4, so these bytes exist.
  if (!isDigit(answer[space + 1]) || !isDigit(answer[space + 2]) || !isDigit(answer[space + 3]) ||
      isDigit(answer[space + 4]))
    return false;
  status = (answer[space + 1] - '0') * 100 + (answer[space + 2] - '0') * 10 + (answer[space + 3] - '0');
  body = answer.substr(answer.find("\r\n\r\n") + 4);
  return true;
}

bool exchange(const std::string& socketPath, const std::string& request, int& status, std::string& body,
              std::string& error) {
  if (socketPath.empty() || socketPath.size() > kMaxPathBytes) {
    error = "no usable socket path for the website";
    return false;
  }
  Fd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
  if (fd.get() < 0) {
    error = "socket: " + systemError();
    return false;
  }
  setTimeouts(fd.get());

  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    error = "cannot reach the website at " + socketPath + ": " + systemError();
    return false;
  }
  std::string answer;
  if (!sendAll(fd.get(), request, error) || !receiveAll(fd.get(), answer, error)) return false;
  if (!parseAnswer(answer, status, body)) {
    error = "the website's answer is not HTTP";
    return false;
  }
  return true;
}

std::string propsPath(const std::string& id) { return "/api/server/accounts/" + id + "/props"; }

class WebsiteAccounts final : public AccountStore {
 public:
  explicit WebsiteAccounts(std::string socketPath) : socketPath_(std::move(socketPath)) {}

  Result load(const std::string& id, AccountProps& out, std::string& error) override {
    if (!checkId(id, error)) return Failed;
    const std::string request = "GET " + propsPath(id) +
                                " HTTP/1.0\r\nHost: tolvek-accounts\r\nAccept: application/json\r\n\r\n";
    int status = 0;
    std::string body;
    if (!exchange(socketPath_, request, status, body, error)) return Failed;
    if (status == 200) {
      if (parseAccountProps(body, out)) return Ok;
      error = "the website's answer holds no props";
      return Failed;
    }
    if (status == 404) return NotFound;
    error = "the website answered " + std::to_string(status);
    return Failed;
  }

  Result save(const std::string& id, const AccountProps& props, std::string& error) override {
    if (!checkId(id, error)) return Failed;
    const std::string body = accountPropsJson(props);
    const std::string request = "PUT " + propsPath(id) +
                                " HTTP/1.0\r\nHost: tolvek-accounts\r\nContent-Type: application/json\r\n"
                                "Content-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
    int status = 0;
    std::string answerBody;
    if (!exchange(socketPath_, request, status, answerBody, error)) return Failed;
    if (status == 404) return NotFound;
    if (status == 200 || status == 204) return Ok;
    error = "the website answered " + std::to_string(status);
    return Failed;
  }

 private:
  std::string socketPath_;
};

i64 clampTo(i64 v, i64 lo, i64 hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

std::unique_ptr<AccountStore> websiteAccounts(const std::string& socketPath) {
  return std::make_unique<WebsiteAccounts>(socketPath);
}

std::string accountPropsJson(const AccountProps& props) {
  const BagItem bag = props.bag.valid() ? props.bag : kStarterBag;
  return "{\"props\":{\"bag\":{\"slots\":" + std::to_string(bag.slots) +
         ",\"rarity\":" + std::to_string(static_cast<int>(bag.rarity)) +
         "},\"coins\":" + std::to_string(props.coins) + ",\"consumables\":{" + json::quote("ration") + ":" +
         std::to_string(props.rations) + "," + json::quote("cell") + ":" + std::to_string(props.cells) + "}}}";
}

bool parseAccountProps(const std::string& text, AccountProps& out) {
  out = AccountProps{kStarterBag, 0, 0, 0};
  json::Value root;
  if (!json::parse(text, root) || root.kind != json::Kind::Object) return false;
  const json::Value* props = root.find("props");
  if (!props || props->kind != json::Kind::Object) return false;

  const json::Value* bag = props->find("bag");
  if (bag && bag->kind == json::Kind::Object) {
    const i64 slots = bag->integerOr("slots", 0);
    const i64 rarity = bag->integerOr("rarity", -1);
    if (slots >= 4 && slots <= 16 && slots % 2 == 0 && rarity >= 0 && rarity <= 3)
      out.bag = BagItem{static_cast<u8>(slots), static_cast<BagRarity>(rarity)};
  }
  out.coins = static_cast<u32>(clampTo(props->integerOr("coins", 0), 0, 4294967295));

  const json::Value* consumables = props->find("consumables");
  if (consumables && consumables->kind == json::Kind::Object) {
    out.rations = static_cast<u32>(clampTo(consumables->integerOr("ration", 0), 0, 320));
    out.cells = static_cast<u32>(clampTo(consumables->integerOr("cell", 0), 0, 320));
  }
  return true;
}

}  // namespace zor
