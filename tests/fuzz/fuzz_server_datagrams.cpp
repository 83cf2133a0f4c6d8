// Feeds arbitrary datagrams, as if from its server, to a client host behind
// the client's screen and lets ENet take what passes. Whatever the server
// sends, the client's peer may hold no more commands and data waiting than
// its limits allow; nothing may crash or read outside the datagram.
#include <enet/enet.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net/datagram_screen.h"
#include "net/transport.h"

namespace {

struct Link {
  zor::NetInit net;
  ENetHost* server = nullptr;
  ENetHost* client = nullptr;
  ENetPeer* toClient = nullptr;  // the server's peer for the client
  ENetAddress clientAt{};

  Link() {
    ENetAddress bind{};
    enet_address_set_host_ip(&bind, "127.0.0.1");
    server = enet_host_create(&bind, 1, 2, 0, 0);
    client = enet_host_create(&bind, 1, 2, 0, 0);
    if (!server || !client) std::abort();
    zor::screenDatagrams(client);
    enet_socket_get_address(client->socket, &clientAt);
  }

  void service(ENetHost* host) {
    ENetEvent ev;
    for (int i = 0; i < 256 && enet_host_service(host, &ev, 0) > 0; ++i) {
      if (ev.type == ENET_EVENT_TYPE_CONNECT && host == server) toClient = ev.peer;
      if (ev.type == ENET_EVENT_TYPE_DISCONNECT && host == server) toClient = nullptr;
      if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
    }
  }

  // A fresh connection whenever a datagram ended the last one.
  void connect() {
    if (toClient && toClient->state == ENET_PEER_STATE_CONNECTED && client->peers[0].state == ENET_PEER_STATE_CONNECTED)
      return;
    enet_peer_reset(&client->peers[0]);
    if (toClient) enet_peer_reset(toClient);
    toClient = nullptr;
    ENetAddress to{};
    enet_socket_get_address(server->socket, &to);
    if (!enet_host_connect(client, &to, 2, 0)) std::abort();
    for (int round = 0; round < 1000 && (!toClient || client->peers[0].state != ENET_PEER_STATE_CONNECTED); ++round) {
      service(client);
      service(server);
    }
    if (!toClient) std::abort();
  }

  // Every command the client's peer keeps in its channels.
  size_t waitingCommands() const {
    const ENetPeer& peer = client->peers[0];
    size_t n = 0;
    for (size_t c = 0; c < peer.channelCount; ++c)
      n += enet_list_size(&peer.channels[c].incomingReliableCommands) +
           enet_list_size(&peer.channels[c].incomingUnreliableCommands);
    return n;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Link link;
  if (size < 2 || size > ENET_PROTOCOL_MAXIMUM_MTU) return 0;
  link.connect();
  // Addressed to the client's peer, with the input's own header flags.
  std::vector<uint8_t> datagram(data, data + size);
  const uint16_t word = static_cast<uint16_t>(
      link.toClient->outgoingPeerID | (link.toClient->outgoingSessionID << ENET_PROTOCOL_HEADER_SESSION_SHIFT) |
      (((data[0] << 8) | data[1]) & (ENET_PROTOCOL_HEADER_FLAG_SENT_TIME | ENET_PROTOCOL_HEADER_FLAG_COMPRESSED)));
  datagram[0] = static_cast<uint8_t>(word >> 8);
  datagram[1] = static_cast<uint8_t>(word);
  ENetBuffer buffer;
  buffer.data = datagram.data();
  buffer.dataLength = datagram.size();
  enet_socket_send(link.server->socket, &link.clientAt, &buffer, 1);
  link.service(link.client);
  link.service(link.server);

  const ENetPeer& peer = link.client->peers[0];
  if (link.waitingCommands() > zor::kFromServer.waitingCommands) std::abort();
  if (peer.totalWaitingData > zor::kFromServer.waitingBytes + zor::kFromServer.largestMessage) std::abort();
  return 0;
}
