/*
 * Wraps the few libsodium calls the game needs, and every entry point that touches libsodium first
 * calls ready() so that sodium_init has run. Sha256 keeps libsodium's hashing state inside its own
 * aligned byte buffer: the constructor builds and initialises the state there, add feeds it, and
 * finish writes the digest. Each step reaches the buffer through shaState.
 */
#include "net/crypto.h"

#include <sodium.h>

#include <new>

namespace zor::crypto {
namespace {

// sodium_init is idempotent, but one call per process is enough.
void ready() {
  // The static's initialiser runs only on the first call, and concurrent first calls wait for it
  // to finish.
  static const bool done = sodium_init() >= 0;
  (void)done;
}

// state_ is 128 bytes aligned to 16, so this guarantees the state fits there. A libsodium whose
// state grows stops the build instead.
static_assert(sizeof(crypto_hash_sha256_state) <= 128 && alignof(crypto_hash_sha256_state) <= 16);

crypto_hash_sha256_state* shaState(unsigned char* storage) {
  // std::launder is needed because the object was made by placement new inside raw bytes, so a
  // plain cast does not yield a usable pointer to it.
  return std::launder(reinterpret_cast<crypto_hash_sha256_state*>(storage));
}

}  // namespace

bool ed25519Check(const u8 (&signature)[64], const std::array<u8, 32>& key, std::string_view msg) {
  ready();
  return crypto_sign_verify_detached(signature, reinterpret_cast<const unsigned char*>(msg.data()),
                                     msg.size(), key.data()) == 0;
}

void blake2bKeyed4(const std::array<u8, 32>& key, const u8* msg, std::size_t size, u8 (&out)[4]) {
  ready();
  crypto_generichash(out, sizeof out, msg, size, key.data(), key.size());
}

Sha256::Sha256() {
  ready();
  crypto_hash_sha256_init(new (state_) crypto_hash_sha256_state);
}

void Sha256::add(const void* bytes, std::size_t size) {
  crypto_hash_sha256_update(shaState(state_), static_cast<const unsigned char*>(bytes), size);
}

std::array<u8, 32> Sha256::finish() {
  std::array<u8, 32> digest{};
  crypto_hash_sha256_final(shaState(state_), digest.data());
  return digest;
}

void randomBytes(void* out, std::size_t size) {
  ready();
  randombytes_buf(out, size);
}

}  // namespace zor::crypto
