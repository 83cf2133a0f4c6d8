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
#include "tests/enet_datagrams.h"
#include "tests/screened_client.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static zor::test::ScreenedClient link;
  if (size < 2 || size > ENET_PROTOCOL_MAXIMUM_MTU) return 0;
  // A fresh connection whenever a datagram ended the last one.
  if (!link.connect()) std::abort();
  // Addressed to the client's peer, with the input's own header flags.
  std::vector<uint8_t> datagram(data, data + size);
  const uint16_t word = static_cast<uint16_t>(
      zor::test::headerWord(*link.toClient, false) |
      (((data[0] << 8) | data[1]) & (ENET_PROTOCOL_HEADER_FLAG_SENT_TIME | ENET_PROTOCOL_HEADER_FLAG_COMPRESSED)));
  datagram[0] = static_cast<uint8_t>(word >> 8);
  datagram[1] = static_cast<uint8_t>(word);
  link.send(datagram.data(), datagram.size());

  const ENetPeer& peer = link.client->peers[0];
  if (link.waiting() > zor::kFromServer.waitingCommands) std::abort();
  if (peer.totalWaitingData > zor::kFromServer.waitingBytes + zor::kFromServer.largestMessage) std::abort();
  return 0;
}
