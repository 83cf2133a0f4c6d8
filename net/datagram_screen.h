// Screening of a peer's datagrams before ENet parses them. ENet 1.3 sizes a
// fragmented packet's bookkeeping by the count its first fragment claims and
// checks little else, so one 29-byte datagram could make it hold 128 KiB; a
// datagram whose commands no honest ENet sender writes is dropped whole.
#pragma once

#include <enet/enet.h>

#include <cstddef>

#include "core/vec2.h"

namespace zor {

// A datagram's first header word names its peer in the low 12 bits; kNoPeer
// there means none yet (a connect).
inline constexpr u16 kPeerIdMask = 0x0FFF;
inline constexpr u16 kNoPeer = ENET_PROTOCOL_MAXIMUM_PEER_ID;

// The largest message either program takes, and the most data one peer may
// have waiting in ENet.
inline constexpr std::size_t kMaxPacketBytes = 1u << 20;

// Walks the commands of one ENet datagram (`checksum`: the host puts a 4-byte
// checksum in the header). False when the header is compressed, a command is
// unknown or runs past the end, or a fragment could not come from an honest
// sender of messages up to kMaxPacketBytes: no fragments, more fragments than
// bytes or than such a message needs, a total above it, or data past the
// total. Otherwise true, with `commands` set to the number of commands.
bool honestDatagram(const u8* data, std::size_t size, bool checksum, u32& commands);

// Makes a client's host drop every datagram honestDatagram refuses.
void screenDatagrams(ENetHost* host);

}  // namespace zor
