#include "net/crypto.h"

#include <sodium.h>

namespace zor::crypto {
namespace {

// sodium_init is idempotent, but one call per process is enough.
void ready() {
  static const bool done = sodium_init() >= 0;
  (void)done;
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

void randomBytes(void* out, std::size_t size) {
  ready();
  randombytes_buf(out, size);
}

}  // namespace zor::crypto
