#include "net/datagram_screen.h"

#include <cstddef>

namespace zor {
namespace {

// ENet cuts a message into fragments of its MTU (at least 576) less its
// header, the fragment command and a checksum, so none is smaller than this.
constexpr std::size_t kSmallestFragment =
    ENET_PROTOCOL_MINIMUM_MTU - sizeof(ENetProtocolHeader) - sizeof(ENetProtocolSendFragment) - sizeof(enet_uint32);
static_assert(kSmallestFragment == 544);

constexpr std::size_t mostFragments(std::size_t largestMessage) {
  return (largestMessage + kSmallestFragment - 1) / kSmallestFragment;
}
static_assert(mostFragments(kMaxPacketBytes) == 1928);

constexpr std::size_t kShortHeader = offsetof(ENetProtocolHeader, sentTime);
static_assert(kShortHeader == 2 && sizeof(ENetProtocolHeader) == 4);

u16 be16(const u8* p) { return static_cast<u16>((p[0] << 8) | p[1]); }

u32 be32(const u8* p) { return (u32{p[0]} << 24) | (u32{p[1]} << 16) | (u32{p[2]} << 8) | u32{p[3]}; }

// The fixed part of each command; 0 for a number ENet does not know.
std::size_t fixedSize(u8 command) {
  switch (command) {
    case ENET_PROTOCOL_COMMAND_ACKNOWLEDGE: return sizeof(ENetProtocolAcknowledge);
    case ENET_PROTOCOL_COMMAND_CONNECT: return sizeof(ENetProtocolConnect);
    case ENET_PROTOCOL_COMMAND_VERIFY_CONNECT: return sizeof(ENetProtocolVerifyConnect);
    case ENET_PROTOCOL_COMMAND_DISCONNECT: return sizeof(ENetProtocolDisconnect);
    case ENET_PROTOCOL_COMMAND_PING: return sizeof(ENetProtocolPing);
    case ENET_PROTOCOL_COMMAND_SEND_RELIABLE: return sizeof(ENetProtocolSendReliable);
    case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE: return sizeof(ENetProtocolSendUnreliable);
    case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT: return sizeof(ENetProtocolSendFragment);
    case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED: return sizeof(ENetProtocolSendUnsequenced);
    case ENET_PROTOCOL_COMMAND_BANDWIDTH_LIMIT: return sizeof(ENetProtocolBandwidthLimit);
    case ENET_PROTOCOL_COMMAND_THROTTLE_CONFIGURE: return sizeof(ENetProtocolThrottleConfigure);
    case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT: return sizeof(ENetProtocolSendFragment);
    default: return 0;
  }
}

// Where a command that carries data keeps its length; 0 for one without data.
std::size_t dataLengthAt(u8 command) {
  switch (command) {
    case ENET_PROTOCOL_COMMAND_SEND_RELIABLE: return offsetof(ENetProtocolSendReliable, dataLength);
    case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE: return offsetof(ENetProtocolSendUnreliable, dataLength);
    case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED: return offsetof(ENetProtocolSendUnsequenced, dataLength);
    case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
    case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT: return offsetof(ENetProtocolSendFragment, dataLength);
    default: return 0;
  }
}

bool isFragment(u8 command) {
  return command == ENET_PROTOCOL_COMMAND_SEND_FRAGMENT || command == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT;
}

bool honestFragment(const u8* command, u16 length, std::size_t largestMessage) {
  const u32 count = be32(command + offsetof(ENetProtocolSendFragment, fragmentCount));
  const u32 total = be32(command + offsetof(ENetProtocolSendFragment, totalLength));
  const u32 offset = be32(command + offsetof(ENetProtocolSendFragment, fragmentOffset));
  if (count == 0 || count > total || count > mostFragments(largestMessage) || total > largestMessage) return false;
  return u64{offset} + length <= total;
}

// Counts the commands on one of a channel's lists, stopping at `most`.
u32 listed(ENetList& list, u32 most) {
  u32 n = 0;
  for (ENetListIterator i = enet_list_begin(&list); i != enet_list_end(&list) && n < most; i = enet_list_next(i)) ++n;
  return n;
}

int ENET_CALLBACK dropFromServer(ENetHost* host, ENetEvent*) {
  const u8* data = host->receivedData;
  const std::size_t size = host->receivedDataLength;
  u32 commands = 0;
  u32 sends = 0;
  if (!honestDatagram(data, size, host->checksum != nullptr, kFromServer.largestMessage, commands, sends)) return 1;
  // The client's one peer is its server; nothing else may talk to it.
  const ENetPeer* peer = addressedPeer(host, be16(data));
  return peer && roomToWait(*peer, sends, kFromServer) ? 0 : 1;
}

}  // namespace

bool honestDatagram(const u8* data, std::size_t size, bool checksum, std::size_t largestMessage, u32& commands,
                    u32& sends) {
  commands = 0;
  sends = 0;
  if (size < kShortHeader) return false;
  const u16 word = be16(data);
  if (word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return false;
  std::size_t pos = (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : kShortHeader;
  if (checksum) pos += sizeof(enet_uint32);
  if (pos > size) return false;

  u32 count = 0;
  u32 carried = 0;
  while (pos < size) {
    const u8* command = data + pos;
    const u8 number = command[0] & ENET_PROTOCOL_COMMAND_MASK;
    const std::size_t fixed = fixedSize(number);
    if (fixed == 0 || size - pos < fixed) return false;
    pos += fixed;
    if (const std::size_t at = dataLengthAt(number)) {
      const u16 length = be16(command + at);
      if (size - pos < length) return false;
      if (isFragment(number) && !honestFragment(command, length, largestMessage)) return false;
      pos += length;
      ++carried;
    }
    ++count;
  }
  commands = count;
  sends = carried;
  return true;
}

ENetPeer* addressedPeer(ENetHost* host, u16 word) {
  const u16 id = word & kPeerIdMask;
  if (id >= host->peerCount) return nullptr;
  ENetPeer* peer = &host->peers[id];
  if (peer->state == ENET_PEER_STATE_DISCONNECTED || peer->state == ENET_PEER_STATE_ZOMBIE) return nullptr;
  if (host->receivedAddress.host != peer->address.host || host->receivedAddress.port != peer->address.port)
    return nullptr;
  const u16 session = (word & ENET_PROTOCOL_HEADER_SESSION_MASK) >> ENET_PROTOCOL_HEADER_SESSION_SHIFT;
  if (peer->outgoingPeerID < kNoPeer && session != peer->incomingSessionID) return nullptr;
  return peer;
}

// ENet delivers what arrives in order at once; only what arrives out of
// order or unfinished stays on the channel lists, so an honest peer's lists
// are nearly always empty and the count stops early.
bool roomToWait(const ENetPeer& peer, u32 sends, const PeerLimits& limits) {
  if (sends == 0) return true;
  if (sends > limits.waitingCommands) return false;
  const u32 room = limits.waitingCommands - sends;
  u32 waiting = 0;
  for (std::size_t c = 0; c < peer.channelCount && waiting <= room; ++c) {
    ENetChannel& channel = peer.channels[c];
    waiting += listed(channel.incomingReliableCommands, room + 1 - waiting);
    if (waiting <= room) waiting += listed(channel.incomingUnreliableCommands, room + 1 - waiting);
  }
  return waiting <= room;
}

void limitPeers(ENetHost* host, const PeerLimits& limits) {
  host->maximumPacketSize = limits.largestMessage;
  host->maximumWaitingData = limits.waitingBytes;
}

void screenDatagrams(ENetHost* host) {
  limitPeers(host, kFromServer);
  host->intercept = dropFromServer;
}

}  // namespace zor
