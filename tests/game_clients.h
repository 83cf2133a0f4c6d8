// Clients for tests of a game server on loopback: a raw ENet client that
// dials with the real cookie exchange and sends whatever the test gives it,
// a pump that advances a server in this process and any number of clients
// by the real time that passed, the demo bot's input as a frame's sample,
// and the website's key as a PEM file text.
#pragma once

#include <enet/enet.h>
#include <sodium.h>

#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/bot.h"
#include "net/cookie.h"
#include "net/messages.h"
#include "net/session.h"
#include "net/transport.h"
#include "server/game_server.h"

namespace zor::test {

struct RawPacket {
  u8 channel = 0;
  std::vector<u8> bytes;
};

class RawClient {
 public:
  // With `cookie` false it starts a plain ENet connect at once, which the
  // server's connect screen should never let through. `from` is the local
  // address to send from (any of 127.x.y.z on loopback), null for any.
  explicit RawClient(u16 port, bool cookie = true, const char* from = nullptr) {
    ENetAddress local{};
    if (from) enet_address_set_host_ip(&local, from);
    host = enet_host_create(from ? &local : nullptr, 1, 2, 0, 0);
    if (!host) return;
    ENetAddress server{};
    enet_address_set_host_ip(&server, "127.0.0.1");
    server.port = port;
    if (cookie) {
      dial.emplace(host, server);
    } else {
      peer = enet_host_connect(host, &server, 2, 0);
    }
  }
  ~RawClient() {
    if (!host) return;
    if (peer) enet_peer_disconnect_now(peer, 0);
    enet_host_destroy(host);
  }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  void service() {
    if (!host) return;
    if (dial && !peer) {
      peer = dial->poll(std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
      if (!peer) return;
    }
    ENetEvent ev;
    for (int errors = 0; errors < 64;) {
      const int result = enet_host_service(host, &ev, 0);
      if (result == 0) break;
      if (result < 0) {
        ++errors;
        continue;
      }
      if (ev.type == ENET_EVENT_TYPE_CONNECT) connected = true;
      if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
        received.push_back({ev.channelID, std::vector<u8>(ev.packet->data, ev.packet->data + ev.packet->dataLength)});
        enet_packet_destroy(ev.packet);
      }
      if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
        closed = true;
        reason = ev.data;
        peer = nullptr;
      }
    }
  }

  bool send(const std::vector<u8>& bytes, int channel = 0) {
    const bool ok = connected && sendPacket(peer, channel, bytes, channel == 0);
    enet_host_flush(host);
    return ok;
  }
  template <class Msg>
  bool send(const Msg& msg) {
    return send(encode(msg), 0);
  }

  std::vector<RawPacket> packetsOf(MsgType type) const {
    std::vector<RawPacket> out;
    for (const RawPacket& p : received)
      if (!p.bytes.empty() && p.bytes[0] == static_cast<u8>(type)) out.push_back(p);
    return out;
  }
  // The first message of the type that decodes.
  template <class Msg>
  std::optional<Msg> first(MsgType type) const {
    for (const RawPacket& p : packetsOf(type)) {
      ByteReader r;
      r.data = p.bytes.data();
      r.size = p.bytes.size();
      Msg m;
      if (decode(r, m)) return m;
    }
    return std::nullopt;
  }
  std::vector<MsgType> reliableTypes() const {
    std::vector<MsgType> out;
    for (const RawPacket& p : received)
      if (p.channel == 0 && !p.bytes.empty()) out.push_back(static_cast<MsgType>(p.bytes[0]));
    return out;
  }

  NetInit net;
  ENetHost* host = nullptr;
  std::optional<CookieDial> dial;
  ENetPeer* peer = nullptr;
  bool connected = false;
  bool closed = false;
  u32 reason = 0;  // the disconnect's data
  std::vector<RawPacket> received;
};

// Advances everything it holds by the real time since its previous pass.
// `input` gives a session its sample for a pass: (session index, seconds
// since the pump was made).
struct Pump {
  explicit Pump(GameServer* server = nullptr) : server(server) {}

  GameServer* server = nullptr;  // null when the server runs as a process
  std::vector<Session*> sessions;
  std::vector<RawClient*> raws;
  std::function<InputSample(size_t, double)> input;

  bool until(const std::function<bool()>& done, double seconds = 10) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(seconds));
    for (;;) {
      pass();
      if (done()) return true;
      if (Clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Runs for the whole time.
  void run(double seconds) {
    until([] { return false; }, seconds);
  }

  void pass() {
    const Clock::time_point now = Clock::now();
    const double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    if (server) server->update(dt);
    const double t = std::chrono::duration<double>(now - born).count();
    for (size_t i = 0; i < sessions.size(); ++i)
      sessions[i]->update(static_cast<f32>(dt), input ? input(i, t) : InputSample{});
    for (RawClient* r : raws) r->service();
  }

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point born = Clock::now();
  Clock::time_point last = born;
};

// What the client's demo mode hands a session each frame: the demo bot's
// decision on the session's own view.
inline InputSample demoInput(Bot& bot, const Session& session) {
  const PlayerInput in = bot.think(session.map(), session.view());
  InputSample s;
  s.moveX = in.moveX / 127.0f;
  s.moveY = in.moveY / 127.0f;
  const f32 len = std::sqrt(s.moveX * s.moveX + s.moveY * s.moveY);
  if (len > 1) {
    s.moveX /= len;
    s.moveY /= len;
  }
  s.aim = angleFromWire(in.aim);
  s.fire = in.buttons & button::kFire;
  s.dash = (in.buttons & button::kDash) != 0;
  s.ability = (in.buttons & button::kAbility) != 0;
  s.weaponSlot = in.weaponSlot == kNoWeaponSlot ? -1 : in.weaponSlot;
  return s;
}

// An Ed25519 public key as the website publishes it.
inline std::string publicKeyPem(const std::array<u8, 32>& key) {
  static const u8 kPrefix[] = {0x30, 0x2a, 0x30, 0x05, 0x06, 0x03, 0x2b, 0x65, 0x70, 0x03, 0x21, 0x00};
  std::vector<u8> der(std::begin(kPrefix), std::end(kPrefix));
  der.insert(der.end(), key.begin(), key.end());
  char text[128];
  sodium_bin2base64(text, sizeof text, der.data(), der.size(), sodium_base64_VARIANT_ORIGINAL);
  return "-----BEGIN PUBLIC KEY-----\n" + std::string(text) + "\n-----END PUBLIC KEY-----\n";
}

}  // namespace zor::test
