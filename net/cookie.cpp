/*
 * Stops connection attempts from creating ENet peers until the sender shows it can receive at its
 * address. CookieDial sends a request with a random nonce. The intercept that screenConnects
 * installs echoes the nonce with a keyed hash of the sender's address, port and time bucket. The
 * client connects with that hash as the CONNECT data, and peerless datagrams failing cookie::good
 * are dropped. Datagrams for existing peers go to honestDatagram instead.
 */
#include "net/cookie.h"

#include <cerrno>
#include <chrono>
#include <cstddef>

#include "net/crypto.h"
#include "net/datagram_screen.h"

namespace zor {
namespace {

// Request and answer are the same size, so an answer is never larger than the datagram that
// provoked it: a 4-byte marker, a 4-byte nonce, then 4 bytes that are zero in a request and hold
// the cookie in an answer.
constexpr std::size_t kCookieSize = 12;
constexpr int kMaxReadsPerPoll = 64;
constexpr double kResendSeconds = 0.5;
// good accepts the current and the previous bucket, so a cookie lasts at least 10 and under 20
// seconds.
constexpr u64 kBucketSeconds = 10;

// A datagram without a peer opens a connection; its first command must be
// a CONNECT, whose last field is the connect data.
constexpr std::size_t kConnectSize = sizeof(ENetProtocolConnect);
constexpr std::size_t kConnectDataOffset = offsetof(ENetProtocolConnect, data);
static_assert(kConnectSize == 48 && kConnectDataOffset == 44);

void putBe32(u8* p, u32 v) {
  p[0] = static_cast<u8>(v >> 24);
  p[1] = static_cast<u8>(v >> 16);
  p[2] = static_cast<u8>(v >> 8);
  p[3] = static_cast<u8>(v);
}

u32 be32(const u8* p) {
  return (u32{p[0]} << 24) | (u32{p[1]} << 16) | (u32{p[2]} << 8) | u32{p[3]};
}

bool startsWith(const u8* data, char a, char b) {
  return data[0] == 0xFF && data[1] == 0xFF && data[2] == a && data[3] == b;
}

// Never stored or sent: a restart invalidates every cookie issued before.
const std::array<u8, 32>& serverKey() {
  // Made on first use. screenConnects calls this early so the random draw happens before the first
  // datagram arrives.
  static const std::array<u8, 32> key = [] {
    std::array<u8, 32> k{};
    crypto::randomBytes(k.data(), k.size());
    return k;
  }();
  return key;
}

u64 currentBucket() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  const u64 seconds = static_cast<u64>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count()) /
                      1'000'000'000u;
  // At 25 seconds past steady_clock's arbitrary epoch this gives bucket 2. Bucket numbers only
  // mean something within this process, like the key.
  return seconds / kBucketSeconds;
}

// Answers from the stack: a request costs one hash and one send the size of
// the request, and creates no peer.
void answerRequest(ENetHost* host) {
  u8 answer[kCookieSize];
  const u8* req = host->receivedData;
  answer[0] = 0xFF;
  answer[1] = 0xFF;
  answer[2] = 't';
  answer[3] = 'c';
  // The nonce is echoed so the client can match this answer to its request.
  for (int i = 4; i < 8; ++i) answer[i] = req[i];
  const ENetAddress& from = host->receivedAddress;
  putBe32(answer + 8, cookie::make(serverKey(), from.host, from.port, currentBucket()));
  ENetBuffer buffer;
  buffer.data = answer;
  buffer.dataLength = sizeof answer;
  enet_socket_send(host->socket, &from, &buffer, 1);
}

// Returning 1 tells ENet the datagram has been dealt with, so it is dropped; 0 lets ENet process
// it. Cookie requests are recognised by exact size and marker before any header is parsed.
int ENET_CALLBACK screen(ENetHost* host, ENetEvent*) {
  const u8* data = host->receivedData;
  const std::size_t size = host->receivedDataLength;
  if (size == kCookieSize && startsWith(data, 't', 'q')) {
    answerRequest(host);
    return 1;
  }
  if (size < 2) return 1;

  const u16 word = static_cast<u16>((data[0] << 8) | data[1]);
  if ((word & kPeerIdMask) != kNoPeer) {
    u32 commands = 0;
    return honestDatagram(data, size, host->checksum != nullptr, kFromClient.largestMessage, commands) ? 0 : 1;
  }
  if (word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return 1;

  // 2 bytes of peer id and flags, 2 more with a sent time and 4 more with a checksum. With both,
  // the datagram needs 56 bytes in all.
  std::size_t header = (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;
  if (host->checksum) header += 4;
  if (size < header + kConnectSize) return 1;
  if ((data[header] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT) return 1;

  // ENet stores the connect data in network order, hence be32.
  const u32 presented = be32(data + header + kConnectDataOffset);
  const ENetAddress& from = host->receivedAddress;
  return cookie::good(serverKey(), from.host, from.port, presented, currentBucket()) ? 0 : 1;
}

// ENet 1.3.17 reports a datagram cut short at the buffer as -1 like a failed
// receive, but no system call failed, so errno keeps the 0 we set; later ENet
// versions report it as -2.
bool truncated(int result) { return result == -2 || (result == -1 && errno == 0); }

}  // namespace

namespace cookie {

std::array<u8, 12> request(u32 nonce) {
  std::array<u8, 12> out{0xFF, 0xFF, 't', 'q'};
  putBe32(out.data() + 4, nonce);
  return out;
}

bool readAnswer(const u8* data, std::size_t size, u32 nonce, u32& cookie) {
  if (size != kCookieSize || !startsWith(data, 't', 'c')) return false;
  cookie = be32(data + 8);
  return be32(data + 4) == nonce;
}

u32 make(const std::array<u8, 32>& key, u32 host, u16 port, u64 bucket) {
  // Fourteen bytes: host, port, then the bucket's high and low words, all big-endian. The keyed
  // hash is cut to 4 bytes.
  u8 msg[14];
  putBe32(msg, host);
  msg[4] = static_cast<u8>(port >> 8);
  msg[5] = static_cast<u8>(port);
  putBe32(msg + 6, static_cast<u32>(bucket >> 32));
  putBe32(msg + 10, static_cast<u32>(bucket));
  u8 digest[4];
  crypto::blake2bKeyed4(key, msg, sizeof msg, digest);
  return be32(digest);
}

bool good(const std::array<u8, 32>& key, u32 host, u16 port, u32 cookie, u64 bucket) {
  if (cookie == make(key, host, port, bucket)) return true;
  // The bucket > 0 test keeps bucket - 1 from wrapping to the largest value.
  return bucket > 0 && cookie == make(key, host, port, bucket - 1);
}

}  // namespace cookie

void screenConnects(ENetHost* host) {
  serverKey();
  host->intercept = screen;
}

CookieDial::CookieDial(ENetHost* host, const ENetAddress& server) : host(host), server(server) {
  crypto::randomBytes(&nonce, sizeof nonce);
}

ENetPeer* CookieDial::poll(double now) {
  if (!host) return nullptr;
  for (int reads = 0; reads < kMaxReadsPerPoll; ++reads) {
    u8 data[kCookieSize];
    ENetBuffer buffer;
    buffer.data = data;
    buffer.dataLength = sizeof data;
    ENetAddress from{};
    // Cleared so that truncated can tell a cut-short datagram from a failed call.
    errno = 0;
    const int size = enet_socket_receive(host->socket, &from, &buffer, 1);
    if (size == 0) break;
    if (size < 0) {
      // A datagram longer than 12 bytes cannot be an answer, so it is skipped and reading goes on.
      if (truncated(size)) continue;
      break;
    }
    u32 cookie = 0;
    if (from.host != server.host || from.port != server.port) continue;
    if (!cookie::readAnswer(data, static_cast<std::size_t>(size), nonce, cookie)) continue;
    ENetHost* owner = host;
    // Cleared so this dial connects only once; every later poll returns nullptr.
    host = nullptr;
    return enet_host_connect(owner, &server, 2, cookie);
  }
  if (now >= nextSend) {
    const std::array<u8, 12> req = cookie::request(nonce);
    ENetBuffer buffer;
    buffer.data = const_cast<u8*>(req.data());
    buffer.dataLength = req.size();
    enet_socket_send(host->socket, &server, &buffer, 1);
    nextSend = now + kResendSeconds;
  }
  return nullptr;
}

}  // namespace zor
