// Feeds arbitrary text to the PEM public key reader; a key it reads must read
// back the same from a freshly written block.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/ticket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view pem(reinterpret_cast<const char*>(data), size);
  std::array<zor::u8, 32> key;
  key.fill(0xAA);
  const std::array<zor::u8, 32> before = key;
  if (!zor::parsePublicKey(pem, key)) {
    if (key != before) std::abort();
    return 0;
  }

  static const char kPrefix[] = "\x30\x2A\x30\x05\x06\x03\x2B\x65\x70\x03\x21\x00";
  std::string body =
      zor::base64UrlEncode(std::string(kPrefix, 12) + std::string(reinterpret_cast<const char*>(key.data()), 32));
  for (char& c : body) c = c == '-' ? '+' : c == '_' ? '/' : c;
  std::array<zor::u8, 32> again{};
  if (!zor::parsePublicKey("-----BEGIN PUBLIC KEY-----\n" + body + "=\n-----END PUBLIC KEY-----\n", again) ||
      again != key) {
    std::abort();
  }
  return 0;
}
