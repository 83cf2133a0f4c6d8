#include "net/datagram_screen.h"

#include <algorithm>
#include <array>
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

// Calls `each(command, number, length)` for every command of the datagram,
// in order, while it returns true. False when the framing is broken or
// `each` refused a command.
template <class Each>
bool walkCommands(const u8* data, std::size_t size, bool checksum, Each&& each) {
  if (size < kShortHeader) return false;
  const u16 word = be16(data);
  if (word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return false;
  std::size_t pos = (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : kShortHeader;
  if (checksum) pos += sizeof(enet_uint32);
  if (pos > size) return false;
  while (pos < size) {
    const u8* command = data + pos;
    const u8 number = command[0] & ENET_PROTOCOL_COMMAND_MASK;
    const std::size_t fixed = fixedSize(number);
    if (fixed == 0 || size - pos < fixed) return false;
    pos += fixed;
    u16 length = 0;
    if (const std::size_t at = dataLengthAt(number)) {
      length = be16(command + at);
      if (size - pos < length) return false;
      pos += length;
    }
    if (!each(command, number, length)) return false;
  }
  return true;
}

// A reliable number at or behind what the channel has delivered: a repeat,
// which ENet acknowledges and drops.
bool repeat(u16 number, u16 delivered) { return static_cast<u16>(number - delivered - 1) >= 0x7FFF; }

// Counts the commands on one of a channel's lists, stopping at `most`.
u32 listed(ENetList& list, u32 most) {
  u32 n = 0;
  for (ENetListIterator i = enet_list_begin(&list); i != enet_list_end(&list) && n < most; i = enet_list_next(i)) ++n;
  return n;
}

// The waiting reliable commands that follow `delivered` without a gap and
// are whole: ENet delivers them once `delivered` arrives. Moves `delivered`
// past them.
u32 released(ENetChannel& channel, u16& delivered) {
  u32 n = 0;
  for (ENetListIterator i = enet_list_begin(&channel.incomingReliableCommands);
       i != enet_list_end(&channel.incomingReliableCommands); i = enet_list_next(i)) {
    const auto* waiting = reinterpret_cast<const ENetIncomingCommand*>(i);
    if (waiting->reliableSequenceNumber != static_cast<u16>(delivered + 1) || waiting->fragmentsRemaining > 0) break;
    delivered = static_cast<u16>(waiting->reliableSequenceNumber + std::max<u32>(waiting->fragmentCount, 1) - 1);
    ++n;
  }
  return n;
}

int ENET_CALLBACK dropFromServer(ENetHost* host, ENetEvent*) {
  const u8* data = host->receivedData;
  const std::size_t size = host->receivedDataLength;
  const bool checksum = host->checksum != nullptr;
  u32 commands = 0;
  if (!honestDatagram(data, size, checksum, kFromServer.largestMessage, commands)) return 1;
  // The client's one peer is its server; nothing else may talk to it.
  const ENetPeer* peer = addressedPeer(host, be16(data));
  return peer && roomToWait(*peer, data, size, checksum, kFromServer) ? 0 : 1;
}

}  // namespace

bool honestDatagram(const u8* data, std::size_t size, bool checksum, std::size_t largestMessage, u32& commands) {
  u32 count = 0;
  const bool honest = walkCommands(data, size, checksum, [&](const u8* command, u8 number, u16 length) {
    ++count;
    return !isFragment(number) || honestFragment(command, length, largestMessage);
  });
  commands = honest ? count : 0;
  return honest;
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

// Plays the datagram's messages against the channels as ENet will: what
// comes in order is delivered at once, and a reliable command that fills a
// gap releases the run waiting behind it. Only the rest would wait. An honest
// peer's lists are nearly always empty, so the count stops early; a hostile
// one's are at most full, so each datagram costs a bounded walk.
bool roomToWait(const ENetPeer& peer, const u8* data, std::size_t size, bool checksum, const PeerLimits& limits) {
  std::array<u16, ENET_PROTOCOL_MAXIMUM_CHANNEL_COUNT> delivered;
  std::array<bool, ENET_PROTOCOL_MAXIMUM_CHANNEL_COUNT> drained;
  for (std::size_t c = 0; c < peer.channelCount; ++c) {
    delivered[c] = peer.channels[c].incomingReliableSequenceNumber;
    drained[c] = false;
  }
  u32 adds = 0;
  u32 freed = 0;
  walkCommands(data, size, checksum, [&](const u8* command, u8 number, u16) {
    const u8 c = command[offsetof(ENetProtocolCommandHeader, channelID)];
    // ENet refuses such a command and reads no further.
    if (dataLengthAt(number) == 0 || c >= peer.channelCount) return true;
    const u16 reliable = be16(command + offsetof(ENetProtocolCommandHeader, reliableSequenceNumber));
    switch (number) {
      case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
        if (repeat(reliable, delivered[c])) return true;
        if (reliable != static_cast<u16>(delivered[c] + 1)) break;
        delivered[c] = reliable;
        // Once a datagram: a datagram of gap after gap must not cost a walk each.
        if (!drained[c]) freed += released(peer.channels[c], delivered[c]);
        drained[c] = true;
        return true;
      case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
      case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
        // Delivered at once when it follows what came, dropped when older.
        // Of unfinished messages that follow, ENet keeps only the newest two.
        if (repeat(reliable, delivered[c])) return true;
        break;
      case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
        if (repeat(be16(command + offsetof(ENetProtocolSendFragment, startSequenceNumber)), delivered[c])) return true;
        break;
      default: break;
    }
    ++adds;
    return true;
  });
  if (adds == 0) return true;
  if (adds > limits.waitingCommands) return false;
  const u32 room = limits.waitingCommands - adds + freed;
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
