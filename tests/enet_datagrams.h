// ENet datagrams written by hand, as an attacker writes them: a header
// (optionally with its sent time), then commands appended one by one in
// ENet's big-endian wire layout; and a reader that lists a datagram's
// commands, so a test can see what a host answered.
#pragma once

#include <enet/enet.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "core/vec2.h"

namespace zor::test {

inline constexpr u8 kAcknowledge = ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE;
inline constexpr u8 kUnsequenced = ENET_PROTOCOL_COMMAND_FLAG_UNSEQUENCED;

struct EnetDatagram {
  std::vector<u8> bytes;

  // `word`: peer id, session bits and flags; the sent-time flag adds 2 bytes.
  explicit EnetDatagram(u16 word, std::size_t checksumBytes = 0) {
    be16(word);
    if (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) be16(0x1234);
    bytes.resize(bytes.size() + checksumBytes, 0);
  }

  // The sent time a receiver echoes in its acknowledgements; only for a
  // header with the sent-time flag.
  EnetDatagram& sentTime(u16 ms) {
    bytes[2] = static_cast<u8>(ms >> 8);
    bytes[3] = static_cast<u8>(ms);
    return *this;
  }

  EnetDatagram& be16(u16 v) {
    bytes.push_back(static_cast<u8>(v >> 8));
    bytes.push_back(static_cast<u8>(v));
    return *this;
  }
  EnetDatagram& be32(u32 v) {
    be16(static_cast<u16>(v >> 16));
    return be16(static_cast<u16>(v));
  }
  EnetDatagram& command(u8 number, u8 channel, u16 sequence) {
    bytes.push_back(number);
    bytes.push_back(channel);
    return be16(sequence);
  }
  EnetDatagram& data(std::size_t n, u8 fill = 0x5A) {
    bytes.resize(bytes.size() + n, fill);
    return *this;
  }

  // One fragment with `dataBytes` of data behind it (its length field says
  // `length`). Reliable fragments ask for an acknowledgement.
  EnetDatagram& fragment(bool reliable, u8 channel, u16 start, u32 count, u32 number, u32 total, u32 offset,
                         u16 length, std::size_t dataBytes) {
    const u8 number8 = reliable ? (ENET_PROTOCOL_COMMAND_SEND_FRAGMENT | kAcknowledge)
                                : ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT;
    command(number8, channel, reliable ? start : 0).be16(start).be16(length);
    be32(count).be32(number).be32(total).be32(offset);
    return data(dataBytes);
  }
  EnetDatagram& fragment(bool reliable, u8 channel, u16 start, u32 count, u32 number, u32 total, u32 offset,
                         u16 length) {
    return fragment(reliable, channel, start, count, number, total, offset, length, length);
  }

  // A one-byte unsequenced message.
  EnetDatagram& unsequenced(u8 channel, u16 group, u8 byte) {
    command(ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED | kUnsequenced, channel, 0);
    be16(group).be16(1);
    bytes.push_back(byte);
    return *this;
  }

  EnetDatagram& ping(u16 sequence) {
    return command(ENET_PROTOCOL_COMMAND_PING | kAcknowledge, 0xFF, sequence);
  }
};

// The header word a connected ENet peer puts on its datagrams.
inline u16 headerWord(const ENetPeer& peer, bool sentTime) {
  u16 word = static_cast<u16>(peer.outgoingPeerID | (peer.outgoingSessionID << ENET_PROTOCOL_HEADER_SESSION_SHIFT));
  if (sentTime) word |= ENET_PROTOCOL_HEADER_FLAG_SENT_TIME;
  return word;
}

// What the host's intercept (its datagram screen) answers for a datagram from
// `from`, called the way ENet calls it on receipt: 0 hands it to ENet, 1 eats it.
inline int interceptVerdict(ENetHost* host, u8* data, std::size_t size, const ENetAddress& from) {
  host->receivedData = data;
  host->receivedDataLength = size;
  host->receivedAddress = from;
  ENetEvent ev{};
  const int verdict = host->intercept(host, &ev);
  host->receivedData = nullptr;
  host->receivedDataLength = 0;
  return verdict;
}

inline void sendRaw(ENetHost* from, const ENetAddress& to, const std::vector<u8>& bytes) {
  ENetBuffer b;
  b.data = const_cast<u8*>(bytes.data());
  b.dataLength = bytes.size();
  enet_socket_send(from->socket, &to, &b, 1);
}

struct EnetCommand {
  u8 number = 0;  // without flags
  u8 channel = 0;
  const u8* at = nullptr;  // the command's first byte
};

// Calls `each` for every command of an uncompressed datagram, as far as the
// datagram holds whole commands.
inline void forEachCommand(const u8* data, std::size_t size, const std::function<void(const EnetCommand&)>& each,
                           std::size_t checksumBytes = 0) {
  static const std::size_t kFixed[] = {0, 8, 48, 44, 8, 4, 6, 8, 24, 8, 12, 16, 24};
  static const std::size_t kLengthAt[] = {0, 0, 0, 0, 0, 0, 4, 6, 6, 6, 0, 0, 6};
  if (size < 2) return;
  std::size_t pos = ((data[0] & 0x80) ? 4 : 2) + checksumBytes;
  while (pos + 4 <= size) {
    const u8 number = data[pos] & ENET_PROTOCOL_COMMAND_MASK;
    if (number >= ENET_PROTOCOL_COMMAND_COUNT || kFixed[number] == 0 || pos + kFixed[number] > size) return;
    std::size_t length = kFixed[number];
    if (const std::size_t at = kLengthAt[number]) length += static_cast<std::size_t>((data[pos + at] << 8) | data[pos + at + 1]);
    if (pos + length > size) return;
    each(EnetCommand{number, data[pos + 1], data + pos});
    pos += length;
  }
}

// The sequence number an ACKNOWLEDGE command acknowledges.
inline u16 acknowledged(const EnetCommand& c) { return static_cast<u16>((c.at[4] << 8) | c.at[5]); }

// The fragment count a fragment command claims.
inline u32 fragmentCount(const EnetCommand& c) {
  return (u32{c.at[8]} << 24) | (u32{c.at[9]} << 16) | (u32{c.at[10]} << 8) | u32{c.at[11]};
}

}  // namespace zor::test
