// Connect cookies: before an ENet connection is allowed, the client asks for a
// cookie bound to its address, port and a 10-second time bucket, and the
// server lets only a CONNECT carrying a good one reach ENet.
#pragma once

#include <enet/enet.h>

#include <array>
#include <cstddef>

#include "core/vec2.h"

namespace zor {

namespace cookie {

// Bytes 0-3: 0xFF 0xFF "tq", 4-7 the nonce, 8-11 zero (all big-endian).
std::array<u8, 12> request(u32 nonce);

// True for a 12-byte answer ("tc") carrying `nonce`; `cookie` is taken from
// any well-formed answer, matching or not.
bool readAnswer(const u8* data, std::size_t size, u32 nonce, u32& cookie);

u32 make(const std::array<u8, 32>& key, u32 host, u16 port, u64 bucket);

// Good for the given bucket or the one before it.
bool good(const std::array<u8, 32>& key, u32 host, u16 port, u32 cookie, u64 bucket);

}  // namespace cookie

// Makes the process's cookie key if needed and installs the screening
// intercept on the host: a connect needs a good cookie, and a peer's datagram
// must be one an honest ENet sender writes (honestDatagram).
void screenConnects(ENetHost* host);

// The client's side: sends cookie requests on the host's own socket until the
// server answers, then starts the ENet connect with the cookie as its data.
struct CookieDial {
  ENetHost* host = nullptr;  // not owned; null once the connect has started
  ENetAddress server{};
  u32 nonce = 0;
  double nextSend = 0;  // session clock, seconds

  CookieDial(ENetHost* host, const ENetAddress& server);

  // The peer of the started connect, once; null otherwise.
  ENetPeer* poll(double now);
};

}  // namespace zor
