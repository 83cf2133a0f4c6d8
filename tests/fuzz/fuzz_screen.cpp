// Feeds arbitrary raw datagrams to the connect screen of a real ENet host, as
// if they came from one loopback sender. A request must be answered and
// consumed; nothing may crash or read outside the datagram.
#include <enet/enet.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net/cookie.h"
#include "net/transport.h"
#include "tests/enet_datagrams.h"

namespace {

struct Server {
  zor::NetInit net;
  ENetHost* host = nullptr;
  ENetSocket sink = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
  ENetAddress sinkAddr{};

  Server() {
    ENetAddress bind{};
    enet_address_set_host_ip(&bind, "127.0.0.1");
    host = enet_host_create(&bind, 4, 2, 0, 0);
    enet_socket_bind(sink, &bind);
    enet_socket_set_option(sink, ENET_SOCKOPT_NONBLOCK, 1);
    enet_socket_get_address(sink, &sinkAddr);
    if (!host || sink == ENET_SOCKET_NULL) std::abort();
    zor::screenConnects(host);
  }

  // Keeps the sink's queue short so the answers keep being delivered.
  void drain() const {
    unsigned char buf[64];
    ENetBuffer b;
    b.data = buf;
    b.dataLength = sizeof buf;
    ENetAddress from;
    for (int i = 0; i < 64 && enet_socket_receive(sink, &from, &b, 1) != 0; ++i) {
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Server server;
  // A copy of exactly `size` bytes, so reading past it is caught.
  std::vector<uint8_t> datagram(data, data + size);
  const int verdict = zor::test::interceptVerdict(server.host, datagram.data(), datagram.size(), server.sinkAddr);

  if (verdict != 0 && verdict != 1) std::abort();
  const bool request = size == 12 && data[0] == 0xFF && data[1] == 0xFF && data[2] == 't' && data[3] == 'q';
  if (request && verdict != 1) std::abort();
  server.drain();
  return 0;
}
