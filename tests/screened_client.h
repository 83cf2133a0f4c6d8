// A client host behind the client's datagram screen, connected on loopback to
// a plain host that plays its server and sends it datagrams written by hand;
// and the count of what ENet keeps waiting on a peer's channels.
#pragma once

#include <enet/enet.h>

#include <chrono>
#include <cstddef>
#include <functional>

#include "core/vec2.h"
#include "net/datagram_screen.h"
#include "net/transport.h"
#include "tests/enet_datagrams.h"

namespace zor::test {

// Every command ENet keeps waiting on the peer's channels.
inline std::size_t waitingCommands(const ENetPeer& peer) {
  std::size_t n = 0;
  for (std::size_t c = 0; c < peer.channelCount; ++c)
    n += enet_list_size(&peer.channels[c].incomingReliableCommands) +
         enet_list_size(&peer.channels[c].incomingUnreliableCommands);
  return n;
}

struct ScreenedClient {
  NetInit net;
  ENetHost* server = nullptr;
  ENetHost* client = nullptr;
  ENetPeer* toClient = nullptr;  // the server's peer for the client
  ENetAddress serverAt{};
  ENetAddress clientAt{};
  std::function<void(const ENetPacket&, u8 channel)> received;  // each message the client takes

  ScreenedClient() {
    ENetAddress bind{};
    enet_address_set_host_ip(&bind, "127.0.0.1");
    server = enet_host_create(&bind, 1, 2, 0, 0);
    client = enet_host_create(&bind, 1, 2, 0, 0);
    if (!server || !client) return;
    screenDatagrams(client);
    enet_socket_get_address(server->socket, &serverAt);
    enet_socket_get_address(client->socket, &clientAt);
    connect();
  }
  ~ScreenedClient() {
    if (client) enet_host_destroy(client);
    if (server) enet_host_destroy(server);
  }
  ScreenedClient(const ScreenedClient&) = delete;
  ScreenedClient& operator=(const ScreenedClient&) = delete;

  bool connected() const {
    return toClient && toClient->state == ENET_PEER_STATE_CONNECTED &&
           client->peers[0].state == ENET_PEER_STATE_CONNECTED;
  }

  // Connects anew unless both ends are connected; false when that fails.
  bool connect() {
    if (!server || !client) return false;
    if (connected()) return true;
    enet_peer_reset(&client->peers[0]);
    if (toClient) enet_peer_reset(toClient);
    toClient = nullptr;
    if (!enet_host_connect(client, &serverAt, 2, 0)) return false;
    // Loopback answers at once, so spinning ends in a few rounds.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!connected() && std::chrono::steady_clock::now() < end) service();
    return connected();
  }

  // Both hosts, without waiting.
  void service() {
    ENetEvent ev;
    for (int i = 0; i < 256 && enet_host_service(server, &ev, 0) > 0; ++i) {
      if (ev.type == ENET_EVENT_TYPE_CONNECT) toClient = ev.peer;
      if (ev.type == ENET_EVENT_TYPE_DISCONNECT) toClient = nullptr;
      if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
    }
    for (int i = 0; i < 1024 && enet_host_service(client, &ev, 0) > 0; ++i) {
      if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
      if (received) received(*ev.packet, ev.channelID);
      enet_packet_destroy(ev.packet);
    }
  }

  // From the server's socket to the client, which then reads it through its
  // screen and ENet.
  void send(const u8* data, std::size_t size) {
    ENetBuffer b;
    b.data = const_cast<u8*>(data);
    b.dataLength = size;
    enet_socket_send(server->socket, &clientAt, &b, 1);
    service();
  }

  // The screen alone, as ENet calls it for a datagram from the server.
  int screen(u8* data, std::size_t size) { return interceptVerdict(client, data, size, serverAt); }

  std::size_t waiting() const { return waitingCommands(client->peers[0]); }
};

}  // namespace zor::test
