// Feeds arbitrary text to the base64url decoder: whatever it accepts must be
// the one canonical encoding of what it decoded, and any bytes must survive
// an encode and decode unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/ticket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string out;
  if (zor::base64UrlDecode(text, out) && zor::base64UrlEncode(out) != text) std::abort();

  std::string back;
  if (!zor::base64UrlDecode(zor::base64UrlEncode(text), back) || back != text) std::abort();
  return 0;
}
