// Screening of a peer's datagrams before ENet parses them. ENet 1.3 sizes a
// fragmented packet's bookkeeping by the count its first fragment claims and
// checks little else, so one 29-byte datagram could make it hold 128 KiB; a
// datagram whose commands no honest ENet sender writes is dropped whole. ENet
// also keeps, without counting them, every command that arrives ahead of one
// it still waits for, so what a peer may have waiting is bounded here too.
#pragma once

#include <enet/enet.h>

#include <cstddef>

#include "core/vec2.h"

namespace zor {

// A datagram's first header word names its peer in the low 12 bits; kNoPeer
// there means none yet (a connect).
inline constexpr u16 kPeerIdMask = 0x0FFF;
inline constexpr u16 kNoPeer = ENET_PROTOCOL_MAXIMUM_PEER_ID;

// What one peer may make its host hold: the largest message it may send, the
// bytes of its messages ENet may keep (it checks before taking a message, so
// one more message can pass the figure), and the commands ENet may keep
// waiting for earlier ones: after a gap in the reliable numbers, behind a
// reliable command not yet delivered, or a message not yet whole.
struct PeerLimits {
  std::size_t largestMessage;
  std::size_t waitingBytes;
  u32 waitingCommands;
};

// What a client takes from its server: one peer, so room to spare for level
// starts and bursts of reliable messages after a lost datagram.
inline constexpr PeerLimits kFromServer{1u << 20, 1u << 20, 256};

// What the server takes from each client. The largest message a client sends
// is its hello, at most 2566 bytes with the longest ticket the server reads;
// the rest are inputs and actions of a few dozen bytes, read as they come.
inline constexpr PeerLimits kFromClient{4096, 4096, 32};

// The largest message either program takes.
inline constexpr std::size_t kMaxPacketBytes = kFromServer.largestMessage;

// What ENet spends on one command it keeps (the command, its packet, the
// fragment bits and their allocations), rounded up.
inline constexpr std::size_t kHeldCommandBytes = 256;

// The most one peer can make its host hold beyond its fixed peer record.
constexpr std::size_t mostHeldBytes(const PeerLimits& limits) {
  return limits.waitingBytes + limits.largestMessage + limits.waitingCommands * kHeldCommandBytes;
}

// Walks the commands of one ENet datagram (`checksum`: the host puts a 4-byte
// checksum in the header). False when the header is compressed, a command is
// unknown or runs past the end, or a fragment could not come from an honest
// sender of messages up to `largestMessage`: no fragments, more fragments than
// bytes or than such a message needs, a total above it, or data past the
// total. Otherwise true, with `commands` set to the number of commands.
bool honestDatagram(const u8* data, std::size_t size, bool checksum, std::size_t largestMessage, u32& commands);

// The live peer a datagram with header word `word` is for, found as ENet
// finds it; null when ENet would ignore the datagram.
ENetPeer* addressedPeer(ENetHost* host, u16 word);

// Whether ENet may take an honest datagram from `peer`: the commands it would
// then keep waiting in the peer's channels, beside those already waiting and
// less those the datagram lets it deliver, stay within `limits`.
bool roomToWait(const ENetPeer& peer, const u8* data, std::size_t size, bool checksum, const PeerLimits& limits);

// Sets the host's own message and waiting-data limits to `limits`.
void limitPeers(ENetHost* host, const PeerLimits& limits);

// Makes a client's host take only honest datagrams from its server, within
// kFromServer.
void screenDatagrams(ENetHost* host);

}  // namespace zor
