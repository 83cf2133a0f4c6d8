/*
 * Serves each accepted loopback connection on its own worker thread. acceptLoop polls the
 * listening socket in 10 ms ticks, and serve reads one request with readRequest, records it under
 * the mutex, asks the script for a reply and writes it out with the reply's delays, stalls and
 * streamed filler. Every wait checks alive(), which joins the stop flag set by the destructor with
 * the lifetime deadline, so each loop ends within one tick once either trips. The destructor joins
 * the acceptor before the workers because only the acceptor appends to workers_.
 */
#include "http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace zor::test {
namespace {

// A head that grows past 64 KiB without its blank line, or a Content-Length above 4 << 20 =
// 4,194,304 bytes, makes readRequest fail, and the connection closes with no reply.
constexpr std::size_t kMaxHead = 65536;
constexpr std::size_t kMaxBody = 4 << 20;
// Each streamed filler write is at most this long, so 40000 streamBytes go out as 16384, 16384 and
// 7232.
constexpr std::size_t kChunk = 16384;
// Every poll waits at most this long, which bounds how late any loop notices stop_ or the
// deadline.
constexpr int kTickMs = 10;

// Lengths must match before the letters are compared. tolower gets an unsigned char because
// passing a negative char to it is undefined.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// An unlisted code still sends its own number, with the generic phrase "Status".
const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

// send may write only part of the bytes, so this loops over the rest and retries on EINTR. Zero or
// an error returns false, which serve counts as abandoned. MSG_NOSIGNAL keeps a peer that has gone
// from raising SIGPIPE.
bool sendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Only spaces and tabs are stripped, at both ends; readRequest uses this for header values after
// the colon.
std::string trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

// The scan follows arrival order, so with duplicate names the first wins. An absent header and an
// empty one both give "".
std::string HttpSeen::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (sameName(key, name)) return value;
  }
  return {};
}

bool HttpSeen::has(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return sameName(h.first, name); });
}

// Only Content-Type is set here; serve writes Connection and Content-Length ahead of these
// headers.
HttpReply HttpReply::json(int status, std::string body) {
  HttpReply reply;
  reply.status = status;
  reply.headers = {{"Content-Type", "application/json"}};
  reply.body = std::move(body);
  return reply;
}

// There is no body, so with the default announce of -1 the reply carries Content-Length: 0.
HttpReply HttpReply::redirect(int status, std::string location) {
  HttpReply reply;
  reply.status = status;
  reply.headers = {{"Location", std::move(location)}};
  return reply;
}

// Port 0 lets the kernel choose a free port, which getsockname reads back. On any failure fd_ is
// left at -1, listening() reports false and no acceptor thread starts.
HttpServer::HttpServer(Script script, std::chrono::milliseconds lifetime)
    : script_(std::move(script)), deadline_(std::chrono::steady_clock::now() + lifetime) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 64) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  port_ = ntohs(addr.sin_port);
  // The acceptor starts last, once fd_ and port_ hold their final values.
  acceptor_ = std::thread([this] { acceptLoop(); });
}

// Setting stop_ makes alive() false, so acceptLoop and every worker wait end within a tick. The
// acceptor is joined first so workers_ stops growing before it is iterated. The listening socket
// closes only after every thread is done.
HttpServer::~HttpServer() {
  stop_ = true;
  if (acceptor_.joinable()) acceptor_.join();
  for (std::thread& t : workers_) t.join();
  if (fd_ >= 0) ::close(fd_);
}

std::string HttpServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

// The copy is taken under the lock, so a test may call this while workers are still appending.
std::vector<HttpSeen> HttpServer::seen() const {
  std::lock_guard lock(mutex_);
  return seen_;
}

bool HttpServer::alive() const { return !stop_ && std::chrono::steady_clock::now() < deadline_; }

// Polling with a timeout instead of a blocking accept lets the loop recheck alive() every tick.
// The worker closes its client socket however serve returns.
void HttpServer::acceptLoop() {
  while (alive()) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, kTickMs) <= 0) continue;
    const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    ++connections_;
    workers_.emplace_back([this, client] {
      serve(client);
      ::close(client);
    });
  }
}

// Waits ms while the server lives; false when the client has gone meanwhile.
bool HttpServer::pause(int fd, int ms) const {
  // With ms of 0 the loop never runs and the result is true. The peek consumes nothing, and a
  // readable socket that yields 0 bytes (an orderly close) or an error means the client has left.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    if (!alive()) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kTickMs) > 0) {
      char c;
      if (::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) <= 0) return false;
    }
  }
  return true;
}

// Bytes accumulate until "\r\n\r\n". The request line is then split at its first two spaces and
// each following line at its first colon, and the function waits for Content-Length more bytes.
// With the blank line at index 96 and Content-Length 5, the body is data[100..104], and it
// completes once 105 bytes have arrived. Bytes past that are ignored.
bool HttpServer::readRequest(int fd, HttpSeen& seen) const {
  std::string data;
  std::size_t headEnd = std::string::npos;
  std::size_t need = 0;
  char buf[8192];
  for (;;) {
    if (headEnd == std::string::npos) {
      headEnd = data.find("\r\n\r\n");
      if (headEnd != std::string::npos) {
        std::string_view head(data.data(), headEnd);
        std::size_t eol = head.find("\r\n");
        std::string_view line = head.substr(0, eol);
        const std::size_t sp1 = line.find(' ');
        const std::size_t sp2 = line.find(' ', sp1 + 1);
        if (sp1 == std::string_view::npos || sp2 == std::string_view::npos) return false;
        seen.method = std::string(line.substr(0, sp1));
        seen.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
        // Each pass steps over the previous CRLF. The last field ends at headEnd, where find gives
        // npos and substr takes the rest. Any line without a colon rejects the whole request.
        while (eol != std::string_view::npos) {
          head.remove_prefix(eol + 2);
          eol = head.find("\r\n");
          const std::string_view field = head.substr(0, eol);
          const std::size_t colon = field.find(':');
          if (colon == std::string_view::npos) return false;
          seen.headers.emplace_back(std::string(field.substr(0, colon)), trim(field.substr(colon + 1)));
        }
        const std::string length = seen.header("Content-Length");
        // Without Content-Length the request has no body.
        need = length.empty() ? 0 : std::stoull(length);
        if (need > kMaxBody) return false;
      } else if (data.size() > kMaxHead) {
        return false;
      }
    }
    // This is checked before any further read, so a request that arrived in a single recv
    // completes without another poll.
    if (headEnd != std::string::npos && data.size() >= headEnd + 4 + need) {
      seen.body = data.substr(headEnd + 4, need);
      return true;
    }
    // Checking alive() before every poll keeps a silent client from holding the worker past the
    // deadline or a stop.
    if (!alive()) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kTickMs) <= 0) continue;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    // The peer closed or failed before the request was complete.
    if (n <= 0) return false;
    data.append(buf, static_cast<std::size_t>(n));
  }
}

void HttpServer::serve(int fd) {
  HttpSeen seen;
  if (!readRequest(fd, seen)) return;
  {
    std::lock_guard lock(mutex_);
    // The request is recorded before the script runs, so seen() also lists requests whose reply
    // was later cut short.
    seen_.push_back(seen);
  }
  const HttpReply reply = script_(seen);
  std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
  head += "Connection: close\r\n";
  // With announce -1 and a body "{}" plus 100 streamBytes, the header says 102. Any other negative
  // value, such as -2, leaves the header out, so only the close marks the end.
  const std::int64_t length =
      reply.announce == -1 ? static_cast<std::int64_t>(reply.body.size()) + reply.streamBytes : reply.announce;
  if (length >= 0) head += "Content-Length: " + std::to_string(length) + "\r\n";
  for (const auto& [key, value] : reply.headers) head += key + ": " + value + "\r\n";
  head += "\r\n";

  // The steps run in order: delay before the status line, head, stall, body. The && chain skips
  // every later step once one fails.
  bool whole = pause(fd, reply.delayMs) && sendAll(fd, head) && pause(fd, reply.stallMs) && sendAll(fd, reply.body);
  const std::string chunk(kChunk, 'z');
  for (std::int64_t left = reply.streamBytes; whole && left > 0;) {
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(left, kChunk));
    whole = sendAll(fd, std::string_view(chunk).substr(0, n)) && pause(fd, reply.chunkDelayMs);
    left -= static_cast<std::int64_t>(n);
  }
  // abandoned_ counts replies cut short because the client left, and also those ended by a pause
  // that saw the server stop or pass its deadline.
  if (!whole) {
    ++abandoned_;
    return;
  }
  // Let the client read everything before the connection closes.
  ::shutdown(fd, SHUT_WR);
  // This waits up to 2 s, and ends early once the client closes its side (the peek then reads 0),
  // before the worker closes the socket.
  pause(fd, 2000);
}
}  // namespace zor::test
