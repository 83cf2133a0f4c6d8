// The few primitives of libsodium the game uses, behind one small face so
// that nothing else includes its headers.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "core/vec2.h"

namespace zor::crypto {

// Ed25519 (RFC 8032) verification of a detached signature over msg.
bool ed25519Check(const u8 (&signature)[64], const std::array<u8, 32>& key, std::string_view msg);

// Keyed BLAKE2b with a 4-byte digest (the digest length is a BLAKE2b
// parameter, so this is not a cut-down longer digest).
void blake2bKeyed4(const std::array<u8, 32>& key, const u8* msg, std::size_t size, u8 (&out)[4]);

// Incremental SHA-256 (FIPS 180-4); the state is libsodium's, kept opaque here.
class Sha256 {
 public:
  Sha256();
  void add(const void* bytes, std::size_t size);
  std::array<u8, 32> finish();

 private:
  alignas(16) unsigned char state_[128];
};

// Bytes from the system's random source.
void randomBytes(void* out, std::size_t size);

}  // namespace zor::crypto
