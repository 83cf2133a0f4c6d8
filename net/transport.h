// The process-wide ENet guard and the one way either program sends a game
// datagram: channel 0 reliable, channel 1 unreliable but in sequence.
#pragma once

#include <enet/enet.h>

#include <vector>

#include "core/vec2.h"

namespace zor {

// ENet is initialised by the first live guard and shut down with the last.
class NetInit {
 public:
  NetInit();
  ~NetInit();
  NetInit(const NetInit&) = delete;
  NetInit& operator=(const NetInit&) = delete;
};

// Queues a copy of `bytes` on the channel. Unreliable packets carry only the
// unreliable-fragment flag, so ENet keeps them sequenced and splits large ones
// into unreliable fragments rather than sending them reliably.
bool sendPacket(ENetPeer* peer, int channel, const std::vector<u8>& bytes, bool reliable);

}  // namespace zor
