// The game server's members and connections: construction, the host behind
// the connect screen, servicing ENet, client datagrams and leaving clients,
// and the operator's notice.
#include "server/game_server.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "net/cookie.h"
#include "net/datagram_screen.h"
#include "net/names.h"
#include "server/notice.h"

namespace zor {
namespace {

constexpr size_t kMaxPeers = 4095;
constexpr size_t kPeersPerAddress = 16;

// However many addresses an attacker has, all its peers together hold little.
static_assert(kMaxPeers * mostHeldBytes(kFromClient) <= (64u << 20));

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

// However busy the network, a poll returns so the tick runs.
constexpr int kMaxEventsPerPoll = 1024;

std::string hostIp(const ENetAddress& address) {
  char text[64] = "";
  if (enet_address_get_host_ip(&address, text, sizeof text) != 0) return "?";
  return text;
}

std::string addressText(const ENetAddress& address) { return hostIp(address) + ":" + std::to_string(address.port); }

// The connect screen; the meter below runs it for datagrams without a peer.
ENetInterceptCallback connectScreen = nullptr;

bool withinBudget(GameServer::Client& client, u32 commands) {
  if (client.flooding) return false;
  // An empty datagram still costs a read.
  const u32 cost = std::max<u32>(commands, 1);
  if (cost <= client.commandTokens) {
    client.commandTokens -= cost;
    return true;
  }
  client.flooding = true;
  return false;
}

// The server's intercept: the connect screen for datagrams without a peer;
// for a peer's, the honesty screen, the room it has to keep commands waiting
// and the client's command budget, so a flood is cut before ENet spends
// anything on it. The poll drops flooders.
int ENET_CALLBACK meterClients(ENetHost* host, ENetEvent* event) {
  const u8* data = host->receivedData;
  const size_t size = host->receivedDataLength;
  if (size < 2) return connectScreen(host, event);
  const u16 word = static_cast<u16>((data[0] << 8) | data[1]);
  if ((word & kPeerIdMask) == kNoPeer) return connectScreen(host, event);

  const bool checksum = host->checksum != nullptr;
  u32 commands = 0;
  if (!honestDatagram(data, size, checksum, kFromClient.largestMessage, commands)) return 1;
  ENetPeer* peer = addressedPeer(host, word);
  if (!peer) return 1;
  // Still shaking hands, it is not metered yet: ENet takes nothing from it
  // but the handshake. A datagram refused for want of room still costs.
  if (peer->data && !withinBudget(*static_cast<GameServer::Client*>(peer->data), commands)) return 1;
  return roomToWait(*peer, data, size, checksum, kFromClient) ? 0 : 1;
}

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
  std::string text = "Cannot listen on " + addressText(address);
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
  connectScreen = host->intercept;
  host->intercept = meterClients;
  host->duplicatePeers = kPeersPerAddress;
  limitPeers(host, kFromClient);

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
  for (int events = 0; host && events < kMaxEventsPerPoll; ++events) {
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
  dropFlooders();
}

// At once: a flooder gets no graceful goodbye that its flood would delay.
void GameServer::dropFlooders() {
  for (size_t i = 0; i < clients.size();) {
    Client& c = *clients[i];
    if (!c.flooding) {
      ++i;
      continue;
    }
    ENetPeer* peer = c.peer;
    const Player* p = c.inGame ? world.player(c.playerId) : nullptr;
    const std::string name = p ? p->name : c.name;
    say("Dropped " + addressText(peer->address) + (name.empty() ? "" : " (" + name + ")") + " for flooding");
    removeClient(peer);
    enet_peer_disconnect_now(peer, static_cast<u32>(DisconnectReason::Dropped));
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
