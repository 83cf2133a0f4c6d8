/*
 * Reaches the website over a Unix stream socket with one HTTP/1.0 request per call. exchange
 * connects, sends, reads until the stream ends or the announced length is in, and parses the
 * status line, with every step sharing one deadline. WebsiteAccounts builds a GET or PUT of an
 * account's props on top of it and turns the status into Ok, NotFound or Failed. The JSON helpers
 * at the end convert props both ways, replacing an invalid bag and clamping every count.
 */
#include "server/account_store.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>
#include <utility>

#include "net/json.h"

namespace zor {
namespace {

using Clock = std::chrono::steady_clock;

// receiveAnswer gives up once more than this many bytes have come in without the answer's end.
constexpr size_t kMaxAnswer = 262144;
constexpr size_t kPiece = 4096;
constexpr size_t kMaxIdBytes = 19;  // ids are u64 numbers on the website
constexpr size_t kMaxPathBytes = 103;  // fits sun_path with its zero on every system
constexpr char kTimedOut[] = "the website did not answer in time";

#ifdef MSG_NOSIGNAL
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;  // SO_NOSIGPIPE covers it there
#endif

// Must run right after the failing call, before anything else can change errno.
std::string systemError() { return std::strerror(errno); }

// Accepts 1 to 19 ASCII digits only, since the id is placed straight into the request path; the
// error message echoes at most 24 characters of the id.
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

// Rounds up, so a remainder under one microsecond still counts as time left rather than as
// expired.
std::chrono::microseconds timeLeft(Clock::time_point deadline) {
  return std::chrono::ceil<std::chrono::microseconds>(deadline - Clock::now());
}

// A Unix socket's connect waits for room in the listener's queue as long as
// the send time-out allows; false when the deadline has passed.
bool armConnect(int fd, Clock::time_point deadline) {
  // For example, 2,500,000 µs left becomes 2 s and 500,000 µs.
  const std::chrono::microseconds left = timeLeft(deadline);
  if (left.count() <= 0) return false;
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(left.count() / 1000000);
  tv.tv_usec = static_cast<suseconds_t>(left.count() % 1000000);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  return true;
}

// The connect is blocking and bounded by SO_SNDTIMEO; after EINTR the loop re-arms it with the
// smaller time left. A connect that runs out of that time fails with EAGAIN, EWOULDBLOCK or
// EINPROGRESS, which all report a time-out.
bool connectBy(int fd, const sockaddr_un& addr, Clock::time_point deadline, const std::string& path,
               std::string& error) {
#ifdef SO_NOSIGPIPE
  int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
  for (;;) {
    if (!armConnect(fd, deadline)) {
      error = kTimedOut;
      return false;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) break;
    if (errno == EINTR) continue;
    error = errno == EAGAIN || errno == EWOULDBLOCK || errno == EINPROGRESS
                ? kTimedOut
                : "cannot reach the website at " + path + ": " + systemError();
    return false;
  }
  // From here every wait is a poll bounded by the deadline.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
    error = "socket: " + systemError();
    return false;
  }
  return true;
}

// Waits until the socket is ready for `events`; false once the deadline has
// passed. A failing poll counts as ready: the call that follows tells.
bool ready(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    // Rounding up turns a remainder under one millisecond into a 1 ms poll rather than an early
    // false; the clamp keeps very long deadlines within poll's int argument.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
    // A zero from poll, or an interrupted poll, loops back; the recomputed time left then decides
    // whether to give up.
    if (n != 0 && !(n < 0 && errno == EINTR)) return true;
  }
}

// EAGAIN after a ready poll goes back to polling; a send returning 0 counts as an error.
bool sendAll(int fd, const std::string& request, Clock::time_point deadline, std::string& error) {
  size_t sent = 0;
  while (sent < request.size()) {
    if (!ready(fd, POLLOUT, deadline)) {
      error = kTimedOut;
      return false;
    }
    const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, kSendFlags);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) {
      error = "sending to the website: " + systemError();
      return false;
    }
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Header names are matched without regard to case, as HTTP requires.
bool sameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Where an answer whose head is complete ends: after the length its
// Content-Length names, or, without a readable one, at the end of the stream
// (npos).
size_t announcedEnd(std::string_view answer) {
  const size_t blank = answer.find("\r\n\r\n");
  if (blank == std::string_view::npos) return std::string_view::npos;
  const std::string_view key = "Content-Length:";
  for (size_t line = answer.find("\r\n"); line < blank;) {
    const size_t start = line + 2;
    line = answer.find("\r\n", start);
    std::string_view field = answer.substr(start, line - start);
    if (field.size() < key.size() || !sameLetters(field.substr(0, key.size()), key)) continue;
    field.remove_prefix(key.size());
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
    // A length no kept answer could have counts as none: the cap ends it.
    if (field.empty() || field.size() > 9 || !std::all_of(field.begin(), field.end(), isDigit))
      return std::string_view::npos;
    size_t length = 0;
    for (const char c : field) length = length * 10 + static_cast<size_t>(c - '0');
    return blank + 4 + length;
  }
  return std::string_view::npos;
}

// end stays npos until a head with a readable Content-Length has arrived; npos never compares
// below any size, so such answers end only when the stream closes.
bool receiveAnswer(int fd, Clock::time_point deadline, std::string& answer, std::string& error) {
  char piece[kPiece];
  size_t end = std::string::npos;
  for (;;) {
    if (!ready(fd, POLLIN, deadline)) {
      error = kTimedOut;
      return false;
    }
    const ssize_t n = ::recv(fd, piece, sizeof piece, 0);
    if (n == 0) {
      // An answer that announced its length and stopped short of it is not whole.
      if (end == std::string::npos || answer.size() >= end) return true;
      error = "the website's answer was cut short";
      return false;
    }
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      error = "reading the website's answer: " + systemError();
      return false;
    }
    answer.append(piece, static_cast<size_t>(n));
    if (end == std::string::npos) end = announcedEnd(answer);
    if (answer.size() >= end) {
      answer.resize(end);  // what follows the announced length is not the answer's
      return true;
    }
    // The cap is checked after the end check, so an answer that completes within the same piece is
    // still accepted.
    if (answer.size() > kMaxAnswer) {
      error = "the website's answer is too long";
      return false;
    }
  }
}

// "HTTP/1.x NNN", then a space or the line's end; the body follows the
// head's blank line.
bool parseAnswer(const std::string& answer, int& status, std::string& body) {
  const std::string_view a(answer);
  if (a.size() < 13 || !a.starts_with("HTTP/1.") || !isDigit(a[7]) || a[8] != ' ') return false;
  if (!isDigit(a[9]) || !isDigit(a[10]) || !isDigit(a[11]) || (a[12] != ' ' && a[12] != '\r')) return false;
  const size_t blank = a.find("\r\n\r\n", 12);
  if (blank == std::string_view::npos) return false;
  status = (a[9] - '0') * 100 + (a[10] - '0') * 10 + (a[11] - '0');
  body = answer.substr(blank + 4);
  return true;
}

// The deadline is taken before anything else, so connecting, sending and receiving together stay
// within one timeout.
bool exchange(const std::string& socketPath, const std::string& request, std::chrono::milliseconds timeout,
              int& status, std::string& body, std::string& error) {
  const Clock::time_point deadline = Clock::now() + timeout;
  if (socketPath.empty() || socketPath.size() > kMaxPathBytes) {
    error = "no usable socket path for the website";
    return false;
  }
  Fd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
  if (fd.get() < 0) {
    error = "socket: " + systemError();
    return false;
  }
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // Copies the terminating zero too; the length check above keeps it inside sun_path.
  std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
  std::string answer;
  if (!connectBy(fd.get(), addr, deadline, socketPath, error) || !sendAll(fd.get(), request, deadline, error) ||
      !receiveAnswer(fd.get(), deadline, answer, error))
    return false;
  if (!parseAnswer(answer, status, body)) {
    error = "the website's answer is not HTTP";
    return false;
  }
  return true;
}

std::string propsPath(const std::string& id) { return "/api/server/accounts/" + id + "/props"; }

class WebsiteAccounts final : public AccountStore {
 public:
  WebsiteAccounts(std::string socketPath, std::chrono::milliseconds deadline)
      : socketPath_(std::move(socketPath)), deadline_(deadline) {}

  // 200 with readable props is Ok, 200 without them fails, 404 is NotFound, and any other status
  // fails with the status in the error.
  Result load(const std::string& id, AccountProps& out, std::string& error) override {
    if (!checkId(id, error)) return Failed;
    const std::string request = "GET " + propsPath(id) +
                                " HTTP/1.0\r\nHost: tolvek-accounts\r\nAccept: application/json\r\n\r\n";
    int status = 0;
    std::string body;
    if (!exchange(socketPath_, request, deadline_, status, body, error)) return Failed;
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
    // The Content-Length line tells the website where the JSON body ends; either 200 or 204 counts
    // as saved.
    const std::string request = "PUT " + propsPath(id) +
                                " HTTP/1.0\r\nHost: tolvek-accounts\r\nContent-Type: application/json\r\n"
                                "Content-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
    int status = 0;
    std::string answerBody;
    if (!exchange(socketPath_, request, deadline_, status, answerBody, error)) return Failed;
    if (status == 404) return NotFound;
    if (status == 200 || status == 204) return Ok;
    error = "the website answered " + std::to_string(status);
    return Failed;
  }

 private:
  std::string socketPath_;
  std::chrono::milliseconds deadline_;
};

i64 clampTo(i64 v, i64 lo, i64 hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

std::unique_ptr<AccountStore> websiteAccounts(const std::string& socketPath, std::chrono::milliseconds deadline) {
  return std::make_unique<WebsiteAccounts>(socketPath, deadline);
}

// An invalid bag is written as the starter bag, so this output always carries a valid one.
std::string accountPropsJson(const AccountProps& props) {
  const BagItem bag = props.bag.valid() ? props.bag : kStarterBag;
  return "{\"props\":{\"bag\":{\"slots\":" + std::to_string(bag.slots) +
         ",\"rarity\":" + std::to_string(static_cast<int>(bag.rarity)) +
         "},\"coins\":" + std::to_string(props.coins) + ",\"consumables\":{" + json::quote("ration") + ":" +
         std::to_string(props.rations) + "," + json::quote("cell") + ":" + std::to_string(props.cells) + "}}}";
}

// out is reset first, so a false return leaves the starter props. Past the props object, each
// field falls back on its own: the bag needs an even 4 to 16 slots and a rarity of 0 to 3, coins
// are clamped into the u32 range (so -5 becomes 0), and rations and cells are clamped to 0..320.
// Only a text that is not an object, or lacks a props object, returns false.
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
