// A game server in the test process, started on a free loopback port with
// its log kept, and the clients that join it.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game_clients.h"
#include "net/remote_session.h"
#include "server/game_server.h"
#include "server_process.h"

namespace zor::test {

inline constexpr u32 kLiveSeed = 4242;

inline ServerConfig onLoopback(ServerConfig cfg = {}) {
  cfg.port = freeUdpPort();
  cfg.bind = "127.0.0.1";
  cfg.world.seed = kLiveSeed;
  return cfg;
}

struct LiveServer {
  explicit LiveServer(const ServerConfig& cfg = onLoopback()) : server(cfg) {
    server.log = [this](const std::string& line) { lines.push_back(line); };
    started = server.start(&error);
  }
  u16 port() const { return server.cfg.port; }
  GameServer::Client* client(size_t i) const { return i < server.clients.size() ? server.clients[i].get() : nullptr; }
  bool logged(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

  std::vector<std::string> lines;  // before the server, which logs while it stops
  GameServer server;
  bool started = false;
  std::string error;
};

inline std::unique_ptr<RemoteSession> session(const LiveServer& live, const std::string& name,
                                              PlayerClass cls = PlayerClass::Dps, std::string ticket = "") {
  return std::make_unique<RemoteSession>("127.0.0.1", live.port(), name, cls, std::move(ticket));
}

inline bool playing(const Session& s) { return s.state() == SessionState::Playing; }
inline bool failed(const Session& s) { return s.state() == SessionState::Failed; }

inline HelloMsg hello(const std::string& name, u8 cls = 0, std::string ticket = "") {
  return HelloMsg{kProtocol, name, cls, std::move(ticket), kGameVersion};
}

// Connects, sends the hello and waits for the level start.
inline bool joinRaw(Pump& pump, RawClient& raw, const std::string& name) {
  if (!pump.until([&] { return raw.connected; })) return false;
  raw.send(hello(name));
  return pump.until([&] { return !raw.packetsOf(MsgType::LevelStart).empty(); });
}

}  // namespace zor::test
