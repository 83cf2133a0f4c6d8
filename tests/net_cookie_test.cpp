/*
 * Tests the connect-cookie scheme laid over ENet. cookie::make and cookie::good bind a 32-bit
 * value to a key, a sender address and port, and a time bucket. The server host's screen,
 * installed by screenConnects, answers 12-byte requests with a cookie, passes datagrams for
 * existing peers, and lets a CONNECT through only when its data is the sender's cookie. CookieDial
 * plays the client side: it requests, retries and, once a matching answer comes, connects with the
 * cookie as connect data. The interposed ENet start-up and shut-down calls let the last test count
 * what NetInit guards do.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "net/cookie.h"
#include "net/transport.h"
#include "tests/enet_datagrams.h"

// Counts ENet's start-ups and shut-downs made by the guards, passing each call
// on to the real library.
namespace {
// Bumped by the interposers below and read only by the NetInit test.
int enetInits = 0;
int enetDeinits = 0;
}  // namespace

// Defined in the test binary, this takes the place of the library's function. dlsym with RTLD_NEXT
// finds the next definition in search order, the real one, and the static holds it so the lookup
// runs once. If none is found the call reports 0, ENet's success value.
extern "C" int enet_initialize(void) {
  ++enetInits;
  using Fn = int (*)(void);
  static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "enet_initialize"));
  return real ? real() : 0;
}

extern "C" void enet_deinitialize(void) {
  ++enetDeinits;
  using Fn = void (*)(void);
  static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "enet_deinitialize"));
  if (real) real();
}

namespace zor {
namespace {

using Bytes = std::vector<u8>;
using Clock = std::chrono::steady_clock;

constexpr double kDeadline = 5.0;  // seconds; generous for a loaded machine

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Port 0 lets the system choose a free port when the address is bound.
ENetAddress loopback(u16 port = 0) {
  ENetAddress a{};
  enet_address_set_host_ip(&a, "127.0.0.1");
  a.port = port;
  return a;
}

// Reads back the address, with the port the system picked after binding to port 0.
ENetAddress boundAddress(ENetSocket s) {
  ENetAddress a{};
  enet_socket_get_address(s, &a);
  return a;
}

// Reads four bytes as a big-endian u32, the order the cookie and connect data travel in.
u32 be32(const u8* p) { return (u32{p[0]} << 24) | (u32{p[1]} << 16) | (u32{p[2]} << 8) | u32{p[3]}; }

// A plain UDP socket on loopback, standing in for a client or server that
// speaks raw datagrams.
struct RawSocket {
  // Non-blocking, so receive can poll and give up after its wait instead of hanging.
  ENetSocket sock = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
  ENetAddress addr{};

  RawSocket() {
    const ENetAddress any = loopback();
    enet_socket_bind(sock, &any);
    enet_socket_set_option(sock, ENET_SOCKOPT_NONBLOCK, 1);
    addr = boundAddress(sock);
  }
  ~RawSocket() { enet_socket_destroy(sock); }

  void send(const ENetAddress& to, const Bytes& bytes) const {
    ENetBuffer b;
    b.data = const_cast<u8*>(bytes.data());
    b.dataLength = bytes.size();
    enet_socket_send(sock, &to, &b, 1);
  }

  // One datagram, waiting at most `wait` seconds; empty when none came.
  Bytes receive(double wait, ENetAddress* from = nullptr) const {
    // Tries once before checking the clock, so a zero wait still reads a datagram already queued.
    // Between tries it sleeps up to 5 ms on the socket.
    const Clock::time_point start = Clock::now();
    u8 data[4096];
    do {
      ENetBuffer b;
      b.data = data;
      b.dataLength = sizeof data;
      ENetAddress sender{};
      const int n = enet_socket_receive(sock, &sender, &b, 1);
      if (n > 0) {
        if (from) *from = sender;
        return Bytes(data, data + n);
      }
      enet_uint32 cond = ENET_SOCKET_WAIT_RECEIVE;
      enet_socket_wait(sock, &cond, 5);
    } while (since(start) < wait);
    return {};
  }
};

struct Hosts {
  NetInit net;
  ENetHost* server = nullptr;
  ENetAddress serverAddr{};

  Hosts() {
    const ENetAddress bind = loopback();
    // Four peers and two channels. Zero bandwidth limits mean ENet does not throttle.
    server = enet_host_create(&bind, 4, 2, 0, 0);
    // The screen goes on before any datagram can reach the server, so no test traffic skips it.
    screenConnects(server);
    serverAddr = boundAddress(server->socket);
  }
  ~Hosts() {
    if (server) enet_host_destroy(server);
  }

  ENetHost* client() const {
    const ENetAddress bind = loopback();
    return enet_host_create(&bind, 1, 2, 0, 0);
  }

  // Lets the server read everything waiting; returns whether anyone connected.
  bool serviceServer(double seconds) const {
    // Always makes at least one pass. Received packets are destroyed here, because nothing else
    // takes them.
    bool connected = false;
    const Clock::time_point start = Clock::now();
    do {
      ENetEvent ev;
      while (enet_host_service(server, &ev, 1) > 0) {
        if (ev.type == ENET_EVENT_TYPE_CONNECT) connected = true;
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
      }
    } while (since(start) < seconds);
    return connected;
  }

  // Asks the server for a cookie from `from` and returns it.
  u32 cookieFor(const RawSocket& from) const {
    // Nonce 77 is sent, and only an answer echoing it counts. The server is serviced between short
    // receives, since the screen answers only while the host reads its socket. After kDeadline the
    // test fails and 0 comes back.
    const std::array<u8, 12> req = cookie::request(77);
    from.send(serverAddr, Bytes(req.begin(), req.end()));
    const Clock::time_point start = Clock::now();
    while (since(start) < kDeadline) {
      serviceServer(0);
      const Bytes answer = from.receive(0.01);
      u32 value = 0;
      if (cookie::readAnswer(answer.data(), answer.size(), 77, value)) return value;
    }
    ADD_FAILURE() << "no cookie answer";
    return 0;
  }
};

// An ENet CONNECT datagram of `size` bytes carrying `data`, optionally with the
// sent-time field in its header.
Bytes connectDatagram(bool sentTime, u32 data, std::size_t size, std::size_t extraHeader = 0) {
  // Layout: a 2-byte header word with 0x0FFF in its peer bits, plus 2 more bytes when the 0x8000
  // sent-time bit is set, plus any extraHeader. Then the command, whose last 4 of its 48 bytes
  // hold the connect data big-endian. A full datagram is therefore 50 bytes, or 52 with the sent
  // time. Bytes past `size` are just left out, which lets tests build datagrams that are one
  // short.
  Bytes d(size, 0);
  const u16 word = 0x0FFF | (sentTime ? 0x8000 : 0);
  const std::size_t header = (sentTime ? 4 : 2) + extraHeader;
  if (size >= 2) {
    d[0] = static_cast<u8>(word >> 8);
    d[1] = static_cast<u8>(word);
  }
  // Command 2 (CONNECT) with the 0x80 acknowledge bit set.
  if (size > header) d[header] = 0x82;  // CONNECT with the acknowledge flag
  for (int i = 0; i < 4; ++i) {
    if (header + 44 + i < size) d[header + 44 + i] = static_cast<u8>(data >> (24 - 8 * i));
  }
  return d;
}

// Runs the screen directly on one datagram as if it came from `from`, giving ENet's intercept
// result: 1 consumed, 0 passed on.
int screenVerdict(ENetHost* host, Bytes bytes, const ENetAddress& from) {
  return test::interceptVerdict(host, bytes.data(), bytes.size(), from);
}

TEST(Cookie, StaysGoodForItsBucketAndTheNext) {
  std::array<u8, 32> key{};
  for (int i = 0; i < 32; ++i) key[i] = static_cast<u8>(3 * i + 1);
  std::array<u8, 32> otherKey = key;
  otherKey[31] ^= 1;
  const u32 host = 0x0100007F;
  const u16 port = 50000;
  // The key is a fixed non-zero pattern; the cookie is made for time bucket 100.
  const u32 c = cookie::make(key, host, port, 100);

  // A cookie holds for its own bucket and the one after: made at 100, it passes at 100 and 101 and
  // fails at 99 and 102. Changing the port, the host or one key bit also makes it fail.
  EXPECT_FALSE(cookie::good(key, host, port, c, 99));
  EXPECT_TRUE(cookie::good(key, host, port, c, 100));
  EXPECT_TRUE(cookie::good(key, host, port, c, 101));
  EXPECT_FALSE(cookie::good(key, host, port, c, 102));
  EXPECT_FALSE(cookie::good(key, host, port + 1, c, 100));
  EXPECT_FALSE(cookie::good(key, host + (1u << 24), port, c, 100));
  EXPECT_FALSE(cookie::good(otherKey, host, port, c, 100));
  EXPECT_NE(c, cookie::make(key, host, port, 101));

  // Bucket 0 has no bucket before it, and the arithmetic must not wrap.
  EXPECT_TRUE(cookie::good(key, host, port, cookie::make(key, host, port, 0), 0));
  // At bucket 0 the previous-bucket check must not wrap to the largest value, so a cookie made for
  // that largest bucket fails at 0.
  EXPECT_FALSE(cookie::good(key, host, port, cookie::make(key, host, port, ~u64{0}), 0));
  // Every byte of the bucket counts.
  EXPECT_NE(cookie::make(key, host, port, u64{1} << 40), cookie::make(key, host, port, 0));
}

TEST(Cookie, RequestAndAnswerDatagrams) {
  // Twelve bytes: FF FF, the tag 'q', the nonce big-endian, then four zeros. An answer has the tag
  // 'c' and the cookie in the last four bytes.
  const std::array<u8, 12> req = cookie::request(0x01020304);
  EXPECT_EQ(req, (std::array<u8, 12>{0xFF, 0xFF, 't', 'q', 1, 2, 3, 4, 0, 0, 0, 0}));

  const Bytes answer = {0xFF, 0xFF, 't', 'c', 1, 2, 3, 4, 0xA0, 0xB0, 0xC0, 0xD0};
  struct Case {
    const char* what;
    Bytes bytes;
    bool matches;
    u32 cookie;
  };
  Bytes otherNonce = answer;
  otherNonce[7] = 5;
  Bytes request = answer;
  request[3] = 'q';
  Bytes notFF = answer;
  notFF[1] = 0xFE;
  // Only an exact 12-byte datagram with FF FF and the answer tag passes. A wrong nonce still
  // writes the cookie into `value` while returning false, so callers must go by the return value.
  const Case cases[] = {
      {"answer", answer, true, 0xA0B0C0D0},
      {"other nonce", otherNonce, false, 0xA0B0C0D0},
      {"11 bytes", Bytes(answer.begin(), answer.end() - 1), false, 0},
      {"13 bytes", [&] { Bytes b = answer; b.push_back(0); return b; }(), false, 0},
      {"request tag", request, false, 0},
      {"no FF FF", notFF, false, 0},
  };
  for (const Case& c : cases) {
    u32 value = 0;
    EXPECT_EQ(cookie::readAnswer(c.bytes.data(), c.bytes.size(), 0x01020304, value), c.matches) << c.what;
    EXPECT_EQ(value, c.cookie) << c.what;
  }
}

TEST(Screen, LetsOnlyConnectsWithTheSendersCookieReachEnet) {
  Hosts hosts;
  RawSocket a;
  // A genuine cookie for socket a's address and port.
  const u32 good = hosts.cookieFor(a);
  ENetAddress otherPort = a.addr;
  otherPort.port = static_cast<u16>(a.addr.port + 1);
  ENetAddress otherHost = a.addr;
  enet_address_set_host_ip(&otherHost, "127.0.0.2");

  const auto with = [](Bytes b, std::size_t i, u8 v) {
    b[i] = v;
    return b;
  };
  // Thirteen bytes, so not a request: consumed with no answer.
  const Bytes requestLike = {0xFF, 0xFF, 't', 'q', 9, 9, 9, 9, 0, 0, 0, 0, 0};
  const Bytes strayAnswer = {0xFF, 0xFF, 't', 'c', 9, 9, 9, 9, 0, 0, 0, 0};
  // Peer 5 with its sent time ("tq"), then two pings.
  const Bytes peerDatagram = {0x80, 0x05, 't', 'q', 0x05, 0xFF, 0, 1, 0x05, 0xFF, 0, 2};
  // The screen walks an existing peer's commands and consumes the datagram when the last one runs
  // past its end.
  const Bytes cutShort = {0x00, 0x05, 't', 'q', 9, 9, 9, 9, 0, 0, 0, 0};

  constexpr int kConsumed = 1;
  constexpr int kToEnet = 0;
  struct Case {
    const char* what;
    Bytes bytes;
    ENetAddress from;
    int verdict;
  };
  // "no cookie" carries 0 and can only pass if the genuine cookie happened to be 0. "existing
  // peer" clears the low header byte, so the peer bits no longer read 0x0FFF and the datagram goes
  // to ENet with no cookie check.
  const Case cases[] = {
      {"connect", connectDatagram(false, good, 50), a.addr, kToEnet},
      {"connect one short", connectDatagram(false, good, 49), a.addr, kConsumed},
      {"timed connect", connectDatagram(true, good, 52), a.addr, kToEnet},
      {"timed connect one short", connectDatagram(true, good, 51), a.addr, kConsumed},
      {"wrong cookie", connectDatagram(false, good ^ 1, 50), a.addr, kConsumed},
      {"no cookie", connectDatagram(false, 0, 50), a.addr, good == 0 ? kToEnet : kConsumed},
      {"cookie from another port", connectDatagram(false, good, 50), otherPort, kConsumed},
      {"cookie from another address", connectDatagram(false, good, 50), otherHost, kConsumed},
      {"compressed", with(connectDatagram(false, good, 50), 0, 0x4F), a.addr, kConsumed},
      {"not a connect", with(connectDatagram(false, good, 50), 2, 0x83), a.addr, kConsumed},
      {"existing peer", with(connectDatagram(false, 0, 50), 1, 0x00), a.addr, kToEnet},
      {"existing peer, 12 bytes", peerDatagram, a.addr, kToEnet},
      {"existing peer, last command cut short", cutShort, a.addr, kConsumed},
      {"empty", {}, a.addr, kConsumed},
      {"one byte", {0x00}, a.addr, kConsumed},
      {"13 bytes like a request", requestLike, a.addr, kConsumed},
      {"stray answer", strayAnswer, a.addr, kConsumed},
  };
  for (const Case& c : cases) EXPECT_EQ(screenVerdict(hosts.server, c.bytes, c.from), c.verdict) << c.what;

  // With checksums on, the header grows by 4 bytes.
  hosts.server->checksum = enet_crc32;
  EXPECT_EQ(screenVerdict(hosts.server, connectDatagram(false, good, 50), a.addr), kConsumed);
  EXPECT_EQ(screenVerdict(hosts.server, connectDatagram(false, good, 54, 4), a.addr), kToEnet);
  // Restores plain headers for the request check below.
  hosts.server->checksum = nullptr;

  // Only the request is answered, with 12 bytes.
  const std::array<u8, 12> req = cookie::request(0xABCD);
  // The request is consumed and answered exactly once, as the empty second receive shows.
  EXPECT_EQ(screenVerdict(hosts.server, Bytes(req.begin(), req.end()), a.addr), kConsumed);
  const Bytes answer = a.receive(1.0);
  u32 value = 0;
  EXPECT_TRUE(cookie::readAnswer(answer.data(), answer.size(), 0xABCD, value));
  EXPECT_EQ(value, good);  // same sender, same bucket or the next
  EXPECT_TRUE(a.receive(0.05).empty());
}

// Sends two genuine requests among malformed ones and 200 random datagrams, a third of them
// starting FF FF. Nothing may connect, and the only replies are one 12-byte answer for each
// 12-byte request, so no reply outgrows what prompted it.
TEST(Screen, AnswersUnverifiedSendersWithNoMoreThanTheyGave) {
  Hosts hosts;
  RawSocket a;
  std::mt19937 rng(7);
  std::vector<Bytes> sent = {
      Bytes{0xFF, 0xFF, 't', 'q', 1, 1, 1, 1, 0, 0, 0, 0},
      Bytes{0xFF, 0xFF, 't', 'q', 1, 1, 1, 1, 0, 0, 0, 0, 0},
      Bytes{0xFF, 0xFF, 't', 'x', 1, 1, 1, 1, 0, 0, 0, 0},
      connectDatagram(false, 0x12345678, 50),
      connectDatagram(true, 0x12345678, 52),
      connectDatagram(true, 0x12345678, 51),
      Bytes{0xFF, 0xFF, 't', 'q', 2, 2, 2, 2, 7, 7, 7, 7},
  };
  for (int i = 0; i < 200; ++i) {
    Bytes junk(1 + rng() % 120);
    for (u8& b : junk) b = static_cast<u8>(rng());
    if (i % 3 == 0) junk[0] = junk[1] = 0xFF;
    sent.push_back(junk);
  }
  std::size_t requests = 0;
  for (const Bytes& d : sent) {
    a.send(hosts.serverAddr, d);
    // Counts what the server should answer; the test requires that the random datagrams added
    // none.
    if (d.size() == 12 && d[0] == 0xFF && d[1] == 0xFF && d[2] == 't' && d[3] == 'q') ++requests;
  }
  EXPECT_EQ(requests, 2u);
  EXPECT_FALSE(hosts.serviceServer(0.2));

  std::size_t answers = 0;
  // The first answer gets 0.2 s; later ones 0.1 s each, until a wait comes back empty.
  for (Bytes got = a.receive(0.2); !got.empty(); got = a.receive(0.1)) {
    ++answers;
    EXPECT_EQ(got.size(), 12u);
    u32 value = 0;
    EXPECT_TRUE(cookie::readAnswer(got.data(), got.size(), 0x01010101, value) ||
                cookie::readAnswer(got.data(), got.size(), 0x02020202, value));
  }
  EXPECT_EQ(answers, requests);
}

// Records what reaches a client host, so a silent server can be shown silent.
std::size_t clientDatagrams = 0;

// Installed as the client host's intercept, it counts each datagram the host reads. Returning 0
// still lets ENet handle it.
int ENET_CALLBACK countDatagrams(ENetHost*, ENetEvent*) {
  ++clientDatagrams;
  return 0;
}

TEST(Screen, PlainEnetConnectNeverConnects) {
  Hosts hosts;
  // Plain ENet connects with data 0 and with an arbitrary value. Within 0.6 s neither side may see
  // a connect, and the server must send the client nothing at all.
  for (const u32 data : {0u, 0xDEADBEEFu}) {
    ENetHost* client = hosts.client();
    ASSERT_NE(client, nullptr);
    client->intercept = countDatagrams;
    clientDatagrams = 0;
    ASSERT_NE(enet_host_connect(client, &hosts.serverAddr, 2, data), nullptr);

    bool connected = false;
    const Clock::time_point start = Clock::now();
    while (since(start) < 0.6) {
      ENetEvent ev;
      while (enet_host_service(client, &ev, 0) > 0) connected |= ev.type == ENET_EVENT_TYPE_CONNECT;
      connected |= hosts.serviceServer(0.01);
    }
    EXPECT_FALSE(connected) << data;
    EXPECT_EQ(clientDatagrams, 0u) << "the server answered a connect without a cookie";
    enet_host_destroy(client);
  }
}

// The whole dial: request, answer, ENet connect, then sends on both channels. When poll returns
// the peer it sets dial.host to null, and later polls give nothing.
TEST(CookieDial, ConnectsThroughTheScreenAndSendsOnBothChannels) {
  Hosts hosts;
  ENetHost* client = hosts.client();
  ASSERT_NE(client, nullptr);
  CookieDial dial(client, hosts.serverAddr);

  ENetPeer* peer = nullptr;
  ENetPeer* serverPeer = nullptr;
  bool clientUp = false;
  const Clock::time_point start = Clock::now();
  while ((!clientUp || !serverPeer) && since(start) < kDeadline) {
    if (!peer) {
      peer = dial.poll(since(start));
      if (peer) {
        EXPECT_EQ(dial.host, nullptr);
      }
    }
    ENetEvent ev;
    while (enet_host_service(hosts.server, &ev, 1) > 0) {
      if (ev.type == ENET_EVENT_TYPE_CONNECT) serverPeer = ev.peer;
    }
    // Until the dial returns a peer, its own poll reads the client socket, so only then does the
    // test service the client host.
    if (peer) {
      while (enet_host_service(client, &ev, 1) > 0) clientUp |= ev.type == ENET_EVENT_TYPE_CONNECT;
    }
  }
  ASSERT_TRUE(clientUp);
  ASSERT_NE(serverPeer, nullptr);
  EXPECT_EQ(dial.poll(since(start)), nullptr);

  // sendPacket refuses a null peer, an empty payload and a channel index of 2 or more.
  EXPECT_FALSE(sendPacket(nullptr, 0, Bytes{1}, true));
  EXPECT_FALSE(sendPacket(peer, 0, Bytes{}, true));
  EXPECT_FALSE(sendPacket(peer, 2, Bytes{1}, true));  // the peer has two channels

  // Larger than the MTU, so ENet must fragment: reliably on channel 0,
  // unreliably on channel 1.
  const Bytes big(3000, 0x5A);
  ASSERT_TRUE(sendPacket(peer, 0, big, true));
  ASSERT_TRUE(sendPacket(peer, 1, big, false));
  enet_uint32 flags[2] = {0, 0};
  int received = 0;
  while (received < 2 && since(start) < 2 * kDeadline) {
    ENetEvent ev;
    // The client host is serviced too, so its queued fragments go out and the server's
    // acknowledgements are read.
    while (enet_host_service(client, &ev, 1) > 0) {
    }
    while (enet_host_service(hosts.server, &ev, 1) > 0) {
      if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
      EXPECT_EQ(ev.packet->dataLength, big.size());
      if (ev.channelID < 2) flags[ev.channelID] = ev.packet->flags;
      ++received;
      enet_packet_destroy(ev.packet);
    }
  }
  ASSERT_EQ(received, 2);
  EXPECT_TRUE(flags[0] & ENET_PACKET_FLAG_RELIABLE);
  EXPECT_TRUE(flags[1] & ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT);
  EXPECT_FALSE(flags[1] & ENET_PACKET_FLAG_RELIABLE);
  enet_host_destroy(client);
}

TEST(CookieDial, IgnoresStrayAnswersAndRequestsAgainEveryHalfSecond) {
  NetInit net;
  RawSocket fakeServer;
  RawSocket elsewhere;
  const ENetAddress bind = loopback();
  ENetHost* client = enet_host_create(&bind, 1, 2, 0, 0);
  ASSERT_NE(client, nullptr);
  CookieDial dial(client, fakeServer.addr);
  const ENetAddress clientAddr = boundAddress(client->socket);

  // Builds an answer with the nonce and the cookie value big-endian.
  const auto answer = [&](u32 nonce, u32 value) {
    Bytes b = {0xFF, 0xFF, 't', 'c', 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
      b[4 + i] = static_cast<u8>(nonce >> (24 - 8 * i));
      b[8 + i] = static_cast<u8>(value >> (24 - 8 * i));
    }
    return b;
  };
  // Reads one datagram within 0.2 s and checks that it is the request for the dial's current
  // nonce.
  const auto requestArrives = [&] {
    const Bytes got = fakeServer.receive(0.2);
    const std::array<u8, 12> want = cookie::request(dial.nonce);
    return got == Bytes(want.begin(), want.end());
  };

  // The first poll sends a request and keeps the host, returning no peer.
  EXPECT_EQ(dial.poll(0.0), nullptr);
  ASSERT_NE(dial.host, nullptr);
  EXPECT_TRUE(requestArrives());

  // A wrong nonce from the server, the right nonce from another socket and a request tag are all
  // ignored. There is no resend at 0.2; at 0.5 the dial asks again and schedules the next request
  // for 1.0.
  fakeServer.send(clientAddr, answer(dial.nonce + 1, 1));
  elsewhere.send(clientAddr, answer(dial.nonce, 2));
  fakeServer.send(clientAddr, Bytes{0xFF, 0xFF, 't', 'q', 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(dial.poll(0.2), nullptr);
  EXPECT_TRUE(fakeServer.receive(0.05).empty()) << "requested again before half a second";
  EXPECT_EQ(dial.poll(0.5), nullptr);
  EXPECT_TRUE(requestArrives());
  EXPECT_DOUBLE_EQ(dial.nextSend, 1.0);

  // At most 64 datagrams are read per poll.
  for (int i = 0; i < 70; ++i) fakeServer.send(clientAddr, answer(dial.nonce + 1, 3));
  EXPECT_EQ(dial.poll(0.6), nullptr);
  int left = 0;
  for (u8 buf[16];; ++left) {
    ENetBuffer b;
    b.data = buf;
    b.dataLength = sizeof buf;
    ENetAddress from{};
    if (enet_socket_receive(client->socket, &from, &b, 1) <= 0) break;
  }
  EXPECT_EQ(left, 6);

  // A datagram too big for the dial's buffer is skipped and reading goes on.
  const u32 cookie = 0xC0FFEE11;
  // The oversize datagram, 62 strays and the genuine answer make 64, so the answer is the last
  // datagram this poll may read, and the skipped one still counts toward the limit.
  fakeServer.send(clientAddr, Bytes(20, 0xFF));
  for (int i = 0; i < 62; ++i) fakeServer.send(clientAddr, answer(dial.nonce + 1, 3));
  fakeServer.send(clientAddr, answer(dial.nonce, cookie));
  ENetPeer* peer = dial.poll(0.7);
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(dial.host, nullptr);
  EXPECT_EQ(dial.poll(5.0), nullptr);

  // The ENet connect carries the cookie as its data.
  enet_host_flush(client);
  const Bytes connect = fakeServer.receive(1.0);
  const std::size_t header = (connect.size() >= 2 && (connect[0] & 0x80)) ? 4 : 2;
  ASSERT_GE(connect.size(), header + 48);
  EXPECT_EQ(connect[header] & 0x0F, 2);
  EXPECT_EQ(be32(connect.data() + header + 44), cookie);
  enet_host_destroy(client);
}

TEST(NetInit, TwoGuardsShareOneEnetStartUp) {
  // Other guards in the binary have already moved the counters, so only the change from here is
  // checked.
  const int inits = enetInits;
  const int deinits = enetDeinits;
  {
    NetInit first;
    EXPECT_EQ(enetInits, inits + 1);
    {
      NetInit second;
      // A nested guard starts nothing more; ENet shuts down only when the last guard goes.
      EXPECT_EQ(enetInits, inits + 1);
    }
    EXPECT_EQ(enetDeinits, deinits);
  }
  EXPECT_EQ(enetInits, inits + 1);
  EXPECT_EQ(enetDeinits, deinits + 1);
}

}  // namespace
}  // namespace zor
