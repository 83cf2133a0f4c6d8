// A scripted game server for remote-session tests: a raw ENet host on
// loopback behind the real connect screen. It records everything the client
// sends and sends only what the test tells it to, so every reply, refusal and
// disconnect of a real server can be staged in the test process.
#pragma once

#include <enet/enet.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/mapgen.h"
#include "net/cookie.h"
#include "net/messages.h"
#include "net/session.h"
#include "net/snapshot.h"
#include "net/transport.h"

namespace zor::test {

struct FakePacket {
  u8 channel = 0;
  std::vector<u8> bytes;
};

class FakeGameServer {
 public:
  enum class Mode {
    Answer,          // answers cookie requests and accepts the connect
    Silent,          // never reads its socket: no cookie answer, no connect
    RefuseConnects,  // answers cookies, then refuses the ENet connect itself
  };

  explicit FakeGameServer(Mode mode = Mode::Answer) : mode(mode) {
    ENetAddress bind{};
    enet_address_set_host_ip(&bind, "127.0.0.1");
    host = enet_host_create(&bind, 4, 2, 0, 0);
    if (!host) return;
    screenConnects(host);
    if (mode == Mode::RefuseConnects) {
      screen() = host->intercept;
      host->intercept = refuseScreened;
    }
    ENetAddress bound{};
    enet_socket_get_address(host->socket, &bound);
    port = bound.port;
  }

  ~FakeGameServer() {
    if (!host) return;
    if (peer) enet_peer_disconnect_now(peer, 0);
    enet_host_destroy(host);
  }

  FakeGameServer(const FakeGameServer&) = delete;
  FakeGameServer& operator=(const FakeGameServer&) = delete;

  // Handles everything waiting, without blocking.
  void service() {
    if (!host || mode == Mode::Silent) return;
    ENetEvent ev;
    for (int errors = 0; errors < 64;) {
      const int result = enet_host_service(host, &ev, 0);
      if (result == 0) break;
      if (result < 0) {
        ++errors;
        continue;
      }
      if (ev.type == ENET_EVENT_TYPE_CONNECT) {
        peer = ev.peer;
        ++connects;
      } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
        received.push_back({ev.channelID, std::vector<u8>(ev.packet->data, ev.packet->data + ev.packet->dataLength)});
        enet_packet_destroy(ev.packet);
      } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
        if (ev.peer == peer) peer = nullptr;
        clientLeft = true;
      }
    }
  }

  // Channel 0 goes reliable, channel 1 unreliable, as a real server sends them.
  bool send(const std::vector<u8>& bytes, int channel = 0) {
    const bool ok = sendPacket(peer, channel, bytes, channel == 0);
    enet_host_flush(host);
    return ok;
  }
  template <class Msg>
  bool send(const Msg& msg) {
    return send(encode(msg), 0);
  }
  bool sendSnapshot(const Snapshot& s) { return send(encodeSnapshot(s), 1); }

  // After everything already queued, as a real server leaves a client.
  void disconnect(DisconnectReason reason) {
    if (peer) enet_peer_disconnect_later(peer, static_cast<u32>(reason));
    enet_host_flush(host);
  }

  // A refusal: the reject, then the disconnect.
  void refuse(const std::string& reason, RejectKind kind, const std::string& version) {
    send(RejectMsg{reason, kind, version});
    disconnect(DisconnectReason::Dropped);
  }

  void welcome(u16 playerId, u8 snapshotEvery = 2, bool online = true) {
    send(WelcomeMsg{playerId, 60, snapshotEvery, online});
  }

  // The level start of a level generated here; `map` receives that level.
  LevelStartMsg startLevel(u32 serial, u16 level, u32 seed, Map* map = nullptr, u8 genFlags = 0, u8 spawn = 0,
                           std::vector<u16> destroyed = {}) {
    GenOptions opts;
    opts.secretBoss = genFlags & 1;
    opts.noRandomSecret = (genFlags >> 1) & 1;
    Map generated = generateMap(seed, level, opts);
    LevelStartMsg msg{serial, level, seed, genFlags, generated.hash(), spawn, std::move(destroyed)};
    send(msg);
    if (map) *map = std::move(generated);
    return msg;
  }

  // The packets received whose first byte is `type`.
  std::vector<FakePacket> packetsOf(MsgType type) const {
    std::vector<FakePacket> out;
    for (const FakePacket& p : received)
      if (!p.bytes.empty() && p.bytes[0] == static_cast<u8>(type)) out.push_back(p);
    return out;
  }

  std::optional<HelloMsg> hello() const {
    for (const FakePacket& p : packetsOf(MsgType::Hello)) {
      HelloMsg m;
      ByteReader r = reader(p);
      if (decode(r, m)) return m;
    }
    return std::nullopt;
  }

  // Every input received, each sequence number once, in the order first seen.
  std::vector<PlayerInput> inputs() const {
    std::vector<PlayerInput> out;
    for (const FakePacket& p : packetsOf(MsgType::Input)) {
      InputMsg m;
      ByteReader r = reader(p);
      if (!decode(r, m)) continue;
      for (const PlayerInput& in : m.inputs)
        if (out.empty() || static_cast<i32>(in.seq - out.back().seq) > 0) out.push_back(in);
    }
    return out;
  }

  static ByteReader reader(const FakePacket& p) {
    ByteReader r;
    r.data = p.bytes.data();
    r.size = p.bytes.size();
    r.pos = 1;
    return r;
  }

  NetInit net;
  Mode mode;
  ENetHost* host = nullptr;
  u16 port = 0;
  ENetPeer* peer = nullptr;  // the connected client
  int connects = 0;
  bool clientLeft = false;  // the client's disconnect has come through
  std::vector<FakePacket> received;

 private:
  static ENetInterceptCallback& screen() {
    static ENetInterceptCallback real = nullptr;
    return real;
  }

  // Behind the real connect screen: a CONNECT that passed it is answered with
  // an ENet DISCONNECT addressed to the connecting peer, so the client's
  // connect fails while it is still connecting, as no ENet server call can
  // make happen on demand.
  static int ENET_CALLBACK refuseScreened(ENetHost* host, ENetEvent* event) {
    const int verdict = screen()(host, event);
    if (verdict != 0) return verdict;
    const u8* data = host->receivedData;
    const u16 word = static_cast<u16>((data[0] << 8) | data[1]);
    if ((word & 0x0FFF) != ENET_PROTOCOL_MAXIMUM_PEER_ID) return 0;
    const std::size_t header = (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;
    // The CONNECT's first field after its command header: the client's peer index.
    const u8* connectorId = data + header + 4;
    constexpr u8 kCommand = static_cast<u8>(ENET_PROTOCOL_COMMAND_DISCONNECT) |
                            static_cast<u8>(ENET_PROTOCOL_COMMAND_FLAG_UNSEQUENCED);
    // Header without flags or session, then the command: channel 0xFF,
    // sequence 0, disconnect data 0.
    u8 reply[10] = {connectorId[0], connectorId[1], kCommand, 0xFF};
    ENetBuffer buffer;
    buffer.data = reply;
    buffer.dataLength = sizeof reply;
    enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
    return 1;
  }
};

// Alternates session updates of dt 0 (so no session time passes) with server
// passes until done() holds; false when `seconds` of real time pass first.
template <class Done>
bool pumpUntil(Session& session, FakeGameServer& server, Done&& done, double seconds = 5.0) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(seconds));
  const InputSample idle;
  for (;;) {
    session.update(0, idle);
    server.service();
    if (done()) return true;
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

}  // namespace zor::test
