// The game server's members and connections: construction, the host behind
// the connect screen, servicing ENet, client datagrams and leaving clients,
// and the operator's notice.
#include "server/game_server.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "net/cookie.h"
#include "net/names.h"
#include "server/notice.h"

namespace zor {
namespace {

constexpr size_t kMaxPeers = 4095;
constexpr size_t kPeersPerAddress = 16;
constexpr size_t kMaxPacketBytes = 1u << 20;

// Half-open connections must not hold slots for long.
constexpr enet_uint32 kHandshakeLimit = 32;
constexpr enet_uint32 kHandshakeMinMs = 1000;
constexpr enet_uint32 kHandshakeMaxMs = 3000;
constexpr enet_uint32 kClientLimit = 32;
constexpr enet_uint32 kClientMinMs = 4000;
constexpr enet_uint32 kClientMaxMs = 12000;

// ENet 1.3.17 reports a datagram above its receive buffer as a failed
// service; that is no reason to stop, but a socket that keeps failing must
// not hold up the loop.
constexpr int kMaxServiceErrors = 64;

ServerConfig prepared(ServerConfig cfg) {
  // Accounts are known by their tickets, so a store needs the key.
  if (!cfg.authKey) cfg.accounts.reset();
  cfg.world.online = cfg.accounts ? 1 : 0;
  cfg.maxPlayers = std::clamp(cfg.maxPlayers, 1, 64);
  cfg.snapshotEvery = std::clamp(cfg.snapshotEvery, 1, 6);
  cfg.bots = std::clamp(cfg.bots, 0, kMaxBots);
  if (cfg.version.empty()) cfg.version = kGameVersion;
  return cfg;
}

bool handshaking(const ENetPeer& peer) {
  return peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT || peer.state == ENET_PEER_STATE_CONNECTION_PENDING ||
         peer.state == ENET_PEER_STATE_CONNECTION_SUCCEEDED;
}

ByteReader bodyReader(const u8* data, size_t size) {
  ByteReader r;
  r.data = data;
  r.size = size;
  r.pos = 1;
  return r;
}

std::string hostIp(const ENetAddress& address) {
  char text[64] = "";
  if (enet_address_get_host_ip(&address, text, sizeof text) != 0) return "?";
  return text;
}

// enet_host_create does not say why it failed; a plain socket bound to the
// same address learns the system's reason. 0 when that bind succeeds.
int bindError(const ENetAddress& address) {
  const ENetSocket probe = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
  if (probe == ENET_SOCKET_NULL) return errno;
  const int error = enet_socket_bind(probe, &address) < 0 ? errno : 0;
  enet_socket_destroy(probe);
  return error;
}

std::string listenFailure(const ENetAddress& address) {
  const std::string port = std::to_string(address.port);
  const int error = bindError(address);
  if (error == EADDRINUSE) return "Cannot listen on UDP port " + port + " (already in use?)";
  std::string text = "Cannot listen on " + hostIp(address) + ":" + port;
  if (error != 0) text += std::string(": ") + std::strerror(error);
  return text;
}

}  // namespace

GameServer::GameServer(const ServerConfig& config) : cfg(prepared(config)), world(cfg.world) {
  startTime = static_cast<i64>(std::time(nullptr));
  if (cfg.accounts) keeper = std::make_unique<AccountKeeper>(cfg.accounts);
  addBots(world, bots, cfg.bots);
  assignBotRoles(-1);
  world.events.clear();
}

bool GameServer::start(std::string* error) {
  if (host) return true;
  auto fail = [&](std::string text) {
    if (error) *error = std::move(text);
    return false;
  };
  std::string keeperError;
  if (keeper && !keeper->started(keeperError)) return fail(keeperError);

  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = cfg.port;
  if (!cfg.bind.empty() && enet_address_set_host(&address, cfg.bind.c_str()) != 0)
    return fail("Cannot resolve bind address '" + cfg.bind + "'");
  host = enet_host_create(&address, kMaxPeers, 2, 0, 0);
  if (!host) return fail(listenFailure(address));

  screenConnects(host);
  host->duplicatePeers = kPeersPerAddress;
  host->maximumPacketSize = kMaxPacketBytes;
  host->maximumWaitingData = kMaxPacketBytes;

  std::string line = "Listening on UDP port " + std::to_string(cfg.port) + " at " + hostIp(address) + ", level " +
                     std::to_string(world.level) + ", seed " + std::to_string(cfg.world.seed);
  if (!bots.empty()) line += ", " + std::to_string(bots.size()) + " bots";
  say(line);
  return true;
}

void GameServer::poll(unsigned timeoutMs) {
  if (!host) return;
  for (size_t i = 0; i < host->peerCount; ++i) {
    ENetPeer& peer = host->peers[i];
    if (handshaking(peer)) enet_peer_timeout(&peer, kHandshakeLimit, kHandshakeMinMs, kHandshakeMaxMs);
  }

  ENetEvent ev;
  int errors = 0;
  enet_uint32 wait = timeoutMs;
  while (host) {
    const int result = enet_host_service(host, &ev, wait);
    wait = 0;
    if (result == 0) break;
    if (result < 0) {
      if (++errors >= kMaxServiceErrors) break;
      continue;
    }
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        if (shuttingDown) {
          enet_peer_disconnect_now(ev.peer, static_cast<u32>(DisconnectReason::ServerStopping));
          break;
        }
        auto client = std::make_unique<Client>();
        client->peer = ev.peer;
        client->serial = ++nextSerial;
        ev.peer->data = client.get();
        enet_peer_timeout(ev.peer, kClientLimit, kClientMinMs, kClientMaxMs);
        clients.push_back(std::move(client));
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE:
        if (ev.peer->data) handlePacket(*static_cast<Client*>(ev.peer->data), ev.packet->data, ev.packet->dataLength);
        enet_packet_destroy(ev.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT: removeClient(ev.peer); break;
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
}

void GameServer::handlePacket(Client& client, const u8* data, size_t size) {
  if (shuttingDown || client.gone || size == 0) return;
  ByteReader r = bodyReader(data, size);
  switch (static_cast<MsgType>(data[0])) {
    case MsgType::Hello: {
      if (client.helloSeen) return;
      HelloMsg hello;
      if (!decode(r, hello)) return;  // a later hello may still come
      client.helloSeen = true;
      handleHello(client, hello);
      return;
    }
    case MsgType::Input: {
      if (!client.inGame || !decode(r, inputs)) return;
      // Each message repeats the newest inputs; only newer ones count.
      for (const PlayerInput& input : inputs.inputs) {
        if (static_cast<i32>(input.seq - client.lastInputSeq) <= 0) continue;
        client.lastInputSeq = input.seq;
        world.pushInput(client.playerId, input);
      }
      return;
    }
    case MsgType::Action: {
      if (!client.inGame) return;
      ActionMsg msg;
      if (!decode(r, msg) || client.actionTokens < 1.0f) return;
      client.actionTokens -= 1.0f;
      world.playerAction(client.playerId, msg.kind, msg.arg, msg.item);
      return;
    }
    default: return;
  }
}

void GameServer::removeClient(ENetPeer* peer) {
  Client* client = static_cast<Client*>(peer->data);
  if (!client) return;
  if (client->inGame) {
    saveAccount(*client);
    const Player* p = world.player(client->playerId);
    say((p ? p->name : std::string("?")) + " left (" + std::to_string(playerCount() - 1) + " online)");
    world.removePlayer(client->playerId);
    assignBotRoles(-1);
    rosterDirty = true;
  }
  peer->data = nullptr;
  std::erase_if(clients, [&](const std::unique_ptr<Client>& c) { return c.get() == client; });
}

size_t GameServer::playerCount() const {
  return static_cast<size_t>(
      std::count_if(clients.begin(), clients.end(), [](const std::unique_ptr<Client>& c) { return c->inGame; }));
}

size_t GameServer::connections() const {
  if (!host) return 0;
  size_t n = 0;
  for (size_t i = 0; i < host->peerCount; ++i)
    if (host->peers[i].state != ENET_PEER_STATE_DISCONNECTED) ++n;
  return n;
}

bool GameServer::isBot(u16 playerId) const {
  return zor::isBot(bots, playerId);
}

void GameServer::say(const std::string& line) const {
  if (log) log(line);
}

void GameServer::setNotice(const std::string& message, double seconds) {
  notice = sanitizeNotice(message);
  noticeStop = seconds > 0 ? clock + seconds : -1;
  say(noticeLogLine(notice, seconds));
  if (!host) return;
  const std::vector<u8> bytes = noticeBytes();
  for (const auto& c : clients)
    if (c->inGame) sendPacket(c->peer, 0, bytes, true);
}

std::vector<u8> GameServer::noticeBytes() const {
  return encode(NoticeMsg{notice, noticeSecondsLeft(noticeStop, clock)});
}

}  // namespace zor
