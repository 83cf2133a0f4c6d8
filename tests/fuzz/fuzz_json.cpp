// Feeds arbitrary text to the JSON reader, and checks that any bytes quoted as
// a JSON string read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  zor::json::Value v;
  zor::json::parse(text, v);

  zor::json::Value quoted;
  if (!zor::json::parse(zor::json::quote(text), quoted) || quoted.kind != zor::json::Kind::String ||
      quoted.text != text) {
    std::abort();
  }
  return 0;
}
