// What the client's datagram screen costs per datagram: an honest one to a
// peer with nothing waiting, and a hostile one to a peer whose room is full,
// which walks the most the screen ever walks.
#include <benchmark/benchmark.h>

#include <vector>

#include "net/datagram_screen.h"
#include "net/transport.h"

namespace {

using zor::u16;
using zor::u8;

struct Link {
  zor::NetInit net;
  ENetHost* server = nullptr;
  ENetHost* client = nullptr;
  ENetPeer* toClient = nullptr;
  ENetAddress serverAt{};
  ENetAddress clientAt{};

  Link() {
    ENetAddress bind{};
    enet_address_set_host_ip(&bind, "127.0.0.1");
    server = enet_host_create(&bind, 1, 2, 0, 0);
    client = enet_host_create(&bind, 1, 2, 0, 0);
    zor::screenDatagrams(client);
    enet_socket_get_address(server->socket, &serverAt);
    enet_socket_get_address(client->socket, &clientAt);
    enet_host_connect(client, &serverAt, 2, 0);
    for (int i = 0; i < 2000 && (!toClient || client->peers[0].state != ENET_PEER_STATE_CONNECTED); ++i) {
      ENetEvent ev;
      while (enet_host_service(server, &ev, 1) > 0)
        if (ev.type == ENET_EVENT_TYPE_CONNECT) toClient = ev.peer;
      while (enet_host_service(client, &ev, 0) > 0) {
      }
    }
  }
  ~Link() {
    enet_host_destroy(client);
    enet_host_destroy(server);
  }

  std::vector<u8> header() const {
    const u16 word = static_cast<u16>(toClient->outgoingPeerID |
                                      (toClient->outgoingSessionID << ENET_PROTOCOL_HEADER_SESSION_SHIFT) |
                                      ENET_PROTOCOL_HEADER_FLAG_SENT_TIME);
    return {static_cast<u8>(word >> 8), static_cast<u8>(word), 0x12, 0x34};
  }

  // Through ENet, so the client's peer really keeps what it sends.
  void deliver(const std::vector<u8>& datagram) {
    ENetBuffer b;
    b.data = const_cast<u8*>(datagram.data());
    b.dataLength = datagram.size();
    enet_socket_send(server->socket, &clientAt, &b, 1);
    ENetEvent ev;
    for (int i = 0; i < 3; ++i)
      while (enet_host_service(client, &ev, 1) > 0)
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
  }

  // The screen alone, as ENet calls it for a datagram just read.
  int screen(std::vector<u8>& datagram) {
    client->receivedData = datagram.data();
    client->receivedDataLength = datagram.size();
    client->receivedAddress = serverAt;
    ENetEvent ev{};
    const int verdict = client->intercept(client, &ev);
    client->receivedData = nullptr;
    client->receivedDataLength = 0;
    return verdict;
  }
};

void put(std::vector<u8>& d, std::initializer_list<u8> bytes) { d.insert(d.end(), bytes); }

void reliable(std::vector<u8>& d, u16 number) {
  constexpr u8 kCommand = static_cast<u8>(ENET_PROTOCOL_COMMAND_SEND_RELIABLE) | ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE;
  put(d, {kCommand, 0, static_cast<u8>(number >> 8), static_cast<u8>(number), 0, 0});
}

// A snapshot-sized unreliable message in order, the server's every datagram.
void BM_ScreenHonestDatagram(benchmark::State& state) {
  Link link;
  std::vector<u8> d = link.header();
  put(d, {ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE, 1, 0, 0, 0, 1, 0x04, 0x00});
  d.resize(d.size() + 1024, 0x5A);
  int taken = 0;
  for (auto _ : state) taken += link.screen(d) == 0 ? 1 : 0;
  state.counters["taken"] = benchmark::Counter(taken, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScreenHonestDatagram);

// 64 reliable commands past a gap to a peer already keeping 256.
void BM_ScreenHostileDatagramToAFullRoom(benchmark::State& state) {
  Link link;
  for (u16 first = 2; first < 2 + zor::kFromServer.waitingCommands; first += 32) {
    std::vector<u8> d = link.header();
    for (u16 n = first; n < first + 32; ++n) reliable(d, n);
    link.deliver(d);
  }
  std::vector<u8> d = link.header();
  for (u16 n = 1000; n < 1064; ++n) reliable(d, n);
  int refused = 0;
  for (auto _ : state) refused += link.screen(d) == 1 ? 1 : 0;
  state.counters["refused"] = benchmark::Counter(refused, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScreenHostileDatagramToAFullRoom);

}  // namespace
