#include "net/transport.h"

#include <atomic>

namespace zor {
namespace {

std::atomic<int> liveGuards{0};

}  // namespace

NetInit::NetInit() {
  if (liveGuards.fetch_add(1) == 0) enet_initialize();
}

NetInit::~NetInit() {
  if (liveGuards.fetch_sub(1) == 1) enet_deinitialize();
}

bool sendPacket(ENetPeer* peer, int channel, const std::vector<u8>& bytes, bool reliable) {
  if (!peer || bytes.empty()) return false;
  const enet_uint32 flags = reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
  if (!packet) return false;
  // A refused packet was never taken by ENet, so it is still ours to free.
  if (enet_peer_send(peer, static_cast<enet_uint8>(channel & 0xFF), packet) < 0) {
    enet_packet_destroy(packet);
    return false;
  }
  return true;
}

}  // namespace zor
