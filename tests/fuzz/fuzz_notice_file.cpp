// Feeds arbitrary bytes to the notice file reader: a message it keeps is a
// clean notice, and a planned stop is never less than a second away.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/names.h"
#include "server/notice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string message;
  double seconds = -1;
  if (!zor::parseNoticeFile(text, 1700000000, message, seconds)) return 0;
  if (message != zor::sanitizeNotice(message) || message.size() > 120) std::abort();
  if (seconds != 0 && seconds < 1) std::abort();
  return 0;
}
