/*
 * Tests a screen, honestDatagram, that judges raw ENet datagrams before ENet acts on them. A table
 * of hand-built datagrams is checked against the verdict and command count expected for each. Two
 * real ENet hosts on loopback then run screenAndCount as their intercept, to show that nothing
 * ENet itself sends is refused; the counts go into the global tally, which each test resets before
 * building a Link. A ScreenedClient test checks that once the room for waiting commands is full,
 * in-order and gap-filling commands still get through.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "enet_datagrams.h"
#include "screened_client.h"
#include "net/datagram_screen.h"
#include "net/messages.h"
#include "net/transport.h"

namespace zor {
namespace {

using Bytes = std::vector<u8>;
using test::EnetDatagram;
using Clock = std::chrono::steady_clock;

// Channel and length of each packet the screened client delivered, as ScreenedLink records them.
struct RawPacketSeen {
  u8 channel = 0;
  std::size_t size = 0;
};

constexpr u16 kPeer = 0x0001;
// The sent-time flag makes the header carry a sent time, which the "timed" cases rely on.
constexpr u16 kTimedPeer = kPeer | ENET_PROTOCOL_HEADER_FLAG_SENT_TIME;
constexpr u32 kMiB = 1u << 20;

// When honest, commands is the count the screen must report; checksum tells it checksum bytes
// follow the header; largest is the biggest message the reader takes.
struct Case {
  std::string what;
  Bytes bytes;
  bool honest;
  u32 commands = 1;
  bool checksum = false;
  std::size_t largest = kMaxPacketBytes;
};

EnetDatagram peer() { return EnetDatagram(kPeer); }

// What an honest ENet writes, and the smallest step past it, for reliable
// and unreliable fragments alike.
std::vector<Case> fragmentCases() {
  std::vector<Case> cases;
  for (const bool reliable : {true, false}) {
    const std::string kind = reliable ? "reliable " : "unreliable ";
    // Each case is one fragment command; count, number, total, offset and length are the values
    // the labels describe, and the two leading numbers are the same in every case.
    auto add = [&](const std::string& what, u32 count, u32 number, u32 total, u32 offset, u16 length, bool honest) {
      cases.push_back({kind + what, peer().fragment(reliable, 1, 9, count, number, total, offset, length).bytes, honest});
    };
    add("first of three", 3, 0, 3000, 0, 1372, true);
    // 2744 = 2 × 1372, and 2744 + 256 = 3000, so the last fragment ends exactly at the total.
    add("last of three", 3, 2, 3000, 2744, 256, true);
    // 1 MiB at the smallest fragment ENet sends (MTU 576 with checksums).
    add("first of a mebibyte", 1928, 0, kMiB, 0, 544, true);
    // 1927 × 544 = 1048288, plus 288 gives 1048576 = kMiB; 1048576 / 544 ≈ 1927.5 rounds up to
    // 1928 fragments.
    add("last of a mebibyte", 1928, 1927, kMiB, 1927 * 544, 288, true);
    add("one fragment of one byte", 1, 0, 1, 0, 1, true);
    add("no fragments", 0, 0, 1, 0, 1, false);
    add("more fragments than bytes", 3, 0, 2, 0, 1, false);
    add("a million fragments of one byte", 0x100000, 0, 1, 0, 1, false);
    // 1929 is one more than the 1928 that 544-byte fragments of a mebibyte need.
    add("one fragment more than a mebibyte needs", 1929, 0, kMiB, 0, 544, false);
    add("a total above a mebibyte", 3, 0, kMiB + 1, 0, 544, false);
    // 2745 + 256 = 3001, one byte past the 3000 total.
    add("data past the total", 3, 2, 3000, 2745, 256, false);
    // 0xFFFFFF00 + 256 wraps to 0 in 32 bits, so this end looks smaller than the total.
    add("an offset that wraps past 32 bits", 3, 2, 3000, 0xFFFFFF00u, 256, false);
    // What the server takes from a client: 4096 bytes, at most 8 fragments.
    auto toServer = [&](const std::string& what, u32 count, u32 total, bool honest) {
      cases.push_back({kind + what, peer().fragment(reliable, 1, 9, count, 0, total, 0, 1).bytes, honest, 1, false,
                       kFromClient.largestMessage});
    };
    toServer("largest message a server takes, in the most fragments", 8, 4096, true);
    toServer("one byte above what a server takes", 2, 4097, false);
    toServer("one fragment more than a server takes", 9, 4096, false);
  }
  return cases;
}

std::vector<Case> framingCases() {
  // Kept only so a case can cut it to the 2-byte header plus 20 bytes, which leaves the fragment
  // command unfinished.
  const Bytes firstOfThree = peer().fragment(true, 1, 9, 3, 0, 3000, 0, 1372).bytes;
  // One datagram with a sent-time header holding each of the other command kinds, eight commands
  // in all, which must pass and be counted.
  EnetDatagram every(kTimedPeer);
  every.command(ENET_PROTOCOL_COMMAND_ACKNOWLEDGE, 0, 1).be16(1).be16(2);
  every.ping(2);
  every.command(ENET_PROTOCOL_COMMAND_SEND_RELIABLE | test::kAcknowledge, 0, 3).be16(2).data(2);
  every.command(ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE, 1, 0).be16(4).be16(3).data(3);
  every.unsequenced(1, 7, 2);
  every.command(ENET_PROTOCOL_COMMAND_BANDWIDTH_LIMIT | test::kAcknowledge, 0xFF, 4).be32(0).be32(0);
  every.command(ENET_PROTOCOL_COMMAND_THROTTLE_CONFIGURE | test::kAcknowledge, 0xFF, 5).be32(5000).be32(2).be32(2);
  every.command(ENET_PROTOCOL_COMMAND_DISCONNECT | test::kAcknowledge, 0xFF, 6).be32(0);
  EnetDatagram flood(kPeer);
  // Distinct numbers in one datagram: 150 honest commands must all be counted, not cut off.
  for (u16 g = 0; g < 150; ++g) flood.unsequenced(1, g, 2);

  // The first case is a 29-byte fragment claiming 0x100000 fragments for a total of 1; the test
  // checks that size. The checksummed bytes pass only when the screen is told a checksum is there.
  return {
      {"the 29-byte forgery", EnetDatagram(kTimedPeer).fragment(true, 1, 1, 0x100000, 0, 1, 0, 1).bytes, false},
      {"a lying fragment behind an honest ping", EnetDatagram(kTimedPeer).ping(1).fragment(true, 1, 2, 0, 0, 1, 0, 1).bytes, false},
      {"every other command", every.bytes, true, 8},
      {"150 unsequenced commands", flood.bytes, true, 150},
      {"header only", peer().bytes, true, 0},
      {"timed header only", EnetDatagram(kTimedPeer).bytes, true, 0},
      {"one byte", Bytes{0x00}, false, 0},
      {"timed header cut short", Bytes{0x80, 0x01, 0x12}, false, 0},
      {"command header cut short", Bytes{0x00, 0x01, 0x05, 0xFF, 0x00}, false, 0},
      {"fragment command cut short", Bytes(firstOfThree.begin(), firstOfThree.begin() + 2 + 20), false, 0},
      {"fragment data cut short", peer().fragment(true, 1, 9, 3, 0, 3000, 0, 1372, 1371).bytes, false, 0},
      {"reliable data cut short", peer().command(ENET_PROTOCOL_COMMAND_SEND_RELIABLE, 0, 1).be16(5).data(4).bytes,
       false, 0},
      {"a stray byte behind the commands", peer().ping(1).data(1).bytes, false, 0},
      {"command 0", peer().command(0, 0, 0).bytes, false, 0},
      {"command 13", peer().command(13, 0, 0).data(20).bytes, false, 0},
      {"compressed", EnetDatagram(kPeer | ENET_PROTOCOL_HEADER_FLAG_COMPRESSED).ping(1).bytes, false, 0},
      {"checksummed", EnetDatagram(kPeer, 4).ping(1).bytes, true, 1, true},
      {"checksummed, read without", EnetDatagram(kPeer, 4).ping(1).bytes, false, 0, false},
      {"checksummed header cut short", Bytes{0x00, 0x01, 0, 0, 0}, false, 0, true},
  };
}

TEST(DatagramScreen, RefusesWhatNoHonestSenderWrites) {
  std::vector<Case> cases = fragmentCases();
  for (Case& c : framingCases()) cases.push_back(std::move(c));
  for (const Case& c : cases) {
    // Exactly the datagram's bytes, so a read past its end is caught under ASan.
    const Bytes copy = c.bytes;
    // Seeded with 99, so a refusal must set it to 0 rather than leave it as it was.
    u32 commands = 99;
    EXPECT_EQ(honestDatagram(copy.data(), copy.size(), c.checksum, c.largest, commands), c.honest) << c.what;
    EXPECT_EQ(commands, c.honest ? c.commands : 0u) << c.what;
  }
  EXPECT_EQ(framingCases()[0].bytes.size(), 29u);
}

TEST(DatagramScreen, TheLargestHelloFitsWhatTheServerTakes) {
  // Each string is at its longest; the encoding comes to 2566 bytes.
  const HelloMsg longest{kProtocol, std::string(255, 'n'), 2, std::string(2048, 't'), std::string(255, 'v')};
  const std::vector<u8> bytes = encode(longest);
  ByteReader r;
  r.data = bytes.data();
  r.size = bytes.size();
  // Reading starts at 1, skipping the byte encode writes before the fields.
  r.pos = 1;
  HelloMsg back;
  ASSERT_TRUE(decode(r, back));
  EXPECT_EQ(bytes.size(), 2566u);
  // 2566 fits under the 4096 that the server cases above allow.
  EXPECT_LE(bytes.size(), kFromClient.largestMessage);
}

// What the hosts of one link saw of each other's datagrams.
struct Tally {
  int datagrams = 0;
  int refused = 0;
  int fragments = 0;
  u32 mostFragments = 0;
};
// The intercept is a plain function with no user data, so counts go through this global.
Tally tally;

// Tallies each datagram and its fragment commands, then screens it. Returning 1 tells ENet the
// datagram was handled, so ENet drops it; returning 0 lets ENet process it.
int ENET_CALLBACK screenAndCount(ENetHost* host, ENetEvent*) {
  // With a checksum callback set, 4 checksum bytes follow the header and forEachCommand must skip
  // them.
  const std::size_t checksumBytes = host->checksum ? 4 : 0;
  ++tally.datagrams;
  test::forEachCommand(
      host->receivedData, host->receivedDataLength,
      [](const test::EnetCommand& c) {
        if (c.number != ENET_PROTOCOL_COMMAND_SEND_FRAGMENT && c.number != ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT)
          return;
        ++tally.fragments;
        tally.mostFragments = std::max(tally.mostFragments, test::fragmentCount(c));
      },
      checksumBytes);
  u32 commands = 0;
  if (honestDatagram(host->receivedData, host->receivedDataLength, host->checksum != nullptr, kMaxPacketBytes, commands))
    return 0;
  ++tally.refused;
  return 1;
}

// Two ENet hosts on loopback, each behind the screen. `smallest`: the
// smallest MTU with checksums, the smallest fragments ENet sends.
struct Link {
  NetInit net;
  ENetHost* server = nullptr;
  ENetHost* client = nullptr;
  ENetPeer* toServer = nullptr;
  bool up = false;

  explicit Link(bool smallest) {
    ENetAddress bind{};
    enet_address_set_host_ip(&bind, "127.0.0.1");
    server = enet_host_create(&bind, 1, 2, 0, 0);
    client = enet_host_create(nullptr, 1, 2, 0, 0);
    if (!server || !client) return;
    // Lets the server take whole-mebibyte packets, so ENet's own limits refuse none of them.
    server->maximumPacketSize = server->maximumWaitingData = kMaxPacketBytes;
    for (ENetHost* h : {server, client}) {
      h->intercept = screenAndCount;
      if (smallest) h->checksum = enet_crc32;
    }
    ENetAddress to{};
    enet_socket_get_address(server->socket, &to);
    toServer = enet_host_connect(client, &to, 2, 0);
    if (!toServer) return;
    // As after agreeing on the smallest MTU, which the connect then announces.
    if (smallest) toServer->mtu = ENET_PROTOCOL_MINIMUM_MTU;
    // up is false if the server sees no connect within pump's 20 seconds.
    up = pump([&](const ENetEvent& ev) { return ev.type == ENET_EVENT_TYPE_CONNECT; });
  }
  ~Link() {
    if (client) enet_host_destroy(client);
    if (server) enet_host_destroy(server);
  }

  // Services both hosts until the server sees an event `done` accepts.
  bool pump(const std::function<bool(const ENetEvent&)>& done) {
    // Gives up after 20 seconds and returns false.
    const Clock::time_point end = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < end) {
      ENetEvent ev;
      // The client is drained without waiting; the server then waits up to 1 ms, so the loop does
      // not spin.
      while (enet_host_service(client, &ev, 0) > 0) {
      }
      while (enet_host_service(server, &ev, 1) > 0) {
        const bool finished = done(ev);
        // Every received packet is freed here, whether or not done accepted it, so done must not
        // keep the packet.
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        if (finished) return true;
      }
    }
    return false;
  }

  bool deliver(const Bytes& bytes, int channel, bool reliable) {
    if (!sendPacket(toServer, channel, bytes, reliable)) return false;
    return pump([&](const ENetEvent& ev) {
      return ev.type == ENET_EVENT_TYPE_RECEIVE && ev.channelID == channel && ev.packet->dataLength == bytes.size() &&
             std::equal(bytes.begin(), bytes.end(), ev.packet->data);
    });
  }
};

TEST(DatagramScreen, PassesEverythingEnetSendsForThreeFragmentsAndAMebibyte) {
  Bytes three(3000);
  // Multiplying by 7 gives neighbouring bytes different values, so a misplaced fragment fails
  // std::equal.
  for (std::size_t i = 0; i < three.size(); ++i) three[i] = static_cast<u8>(i * 7);
  {
    tally = {};
    Link link(false);
    ASSERT_TRUE(link.up);
    EXPECT_TRUE(link.deliver(three, 0, true));
    EXPECT_TRUE(link.deliver(three, 1, false));
    EXPECT_EQ(tally.refused, 0);
    // Three fragments for each of the two deliveries.
    EXPECT_EQ(tally.fragments, 6);
    EXPECT_EQ(tally.mostFragments, 3u);
  }
  {
    tally = {};
    Link link(true);
    ASSERT_TRUE(link.up);
    Bytes mebibyte(kMaxPacketBytes);
    // Adding i >> 11 shifts the pattern every 2048 bytes, so it does not simply repeat every 256.
    for (std::size_t i = 0; i < mebibyte.size(); ++i) mebibyte[i] = static_cast<u8>(i * 13 + (i >> 11));
    EXPECT_TRUE(link.deliver(mebibyte, 0, true));
    EXPECT_EQ(tally.refused, 0);
    // Exactly the most fragments the screen lets through.
    EXPECT_EQ(tally.mostFragments, 1928u);
    // At least, not exactly: any datagram seen twice counts its fragments again.
    EXPECT_GE(tally.fragments, 1928);
  }
}

// The screened client of the test below, keeping what it took.
struct ScreenedLink {
  test::ScreenedClient hosts;
  std::vector<RawPacketSeen> seen;

  ScreenedLink() {
    hosts.received = [this](const ENetPacket& packet, u8 channel) { seen.push_back({channel, packet.dataLength}); };
  }
  // The header word for the client peer with a sent time, so each datagram reads as coming from
  // the connected server.
  EnetDatagram datagram() const { return EnetDatagram(test::headerWord(*hosts.toClient, true)); }
  void send(const EnetDatagram& d) { hosts.send(d.bytes.data(), d.bytes.size()); }
  std::size_t waiting() const { return hosts.waiting(); }
};

// A one-byte reliable command that asks for an acknowledgement.
EnetDatagram& reliable(EnetDatagram& d, u8 channel, u16 number) {
  return d.command(ENET_PROTOCOL_COMMAND_SEND_RELIABLE | test::kAcknowledge, channel, number).be16(1).data(1);
}

// A one-byte unreliable command that waits on reliableNumber and carries the order number.
EnetDatagram& unreliable(EnetDatagram& d, u8 channel, u16 reliableNumber, u16 order) {
  return d.command(ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE, channel, reliableNumber).be16(order).be16(1).data(1);
}

TEST(DatagramScreen, AFullRoomRefusesMoreButTakesWhatComesInOrderAndWhatFillsTheGap) {
  // 256, going by the comment below: eight datagrams of 32 commands fill it.
  constexpr u32 kRoom = kFromServer.waitingCommands;
  ScreenedLink link;
  ASSERT_TRUE(link.hosts.connected());
  // Reliable messages 2 to 257 on channel 0: number 1 never came.
  for (u16 first = 2; first < 2 + kRoom; first += 32) {
    EnetDatagram d = link.datagram();
    for (u16 n = first; n < first + 32; ++n) reliable(d, 0, n);
    link.send(d);
  }
  EXPECT_EQ(link.waiting(), kRoom);
  EXPECT_TRUE(link.seen.empty());

  EnetDatagram beyond = link.datagram();
  // Number 300 is far ahead of number 1, which never came, so it could only wait.
  reliable(beyond, 0, 300);
  link.send(beyond);
  EnetDatagram ahead = link.datagram();
  // It waits on reliable number 1 of channel 1, which never came.
  unreliable(ahead, 1, 1, 1);
  link.send(ahead);
  EXPECT_EQ(link.waiting(), kRoom) << "a full room takes nothing more that would wait";

  EnetDatagram inOrder = link.datagram();
  // Reliable number 0 matches what channel 1 has delivered, so this is handed over at once.
  unreliable(inOrder, 1, 0, 1);
  link.send(inOrder);
  ASSERT_EQ(link.seen.size(), 1u) << "what is delivered at once never waits";
  EXPECT_EQ(link.seen[0].channel, 1);

  // Number 1 releases all 256, 258 follows them, and 260-279 may wait.
  EnetDatagram fill = link.datagram();
  reliable(fill, 0, 1);
  reliable(fill, 0, 258);
  // 259 is skipped, so these 20 stay waiting.
  for (u16 n = 260; n < 280; ++n) reliable(fill, 0, n);
  link.send(fill);
  // One earlier packet, plus the 256 released by number 1, plus 1 and 258 themselves.
  EXPECT_EQ(link.seen.size(), 1u + kRoom + 2);
  EXPECT_EQ(link.waiting(), 20u);
}

}  // namespace
}  // namespace zor
