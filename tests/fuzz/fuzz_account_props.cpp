// Feeds arbitrary text to the account props reader: whatever it accepts must
// be a valid bag with counts inside their caps, and must read back unchanged
// from what the server would write for it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "server/account_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  zor::AccountProps props;
  if (!zor::parseAccountProps(text, props)) return 0;
  if (!props.bag.valid() || props.rations > 320 || props.cells > 320) std::abort();

  zor::AccountProps back;
  if (!zor::parseAccountProps(zor::accountPropsJson(props), back) || !(back.bag == props.bag) ||
      back.coins != props.coins || back.rations != props.rations || back.cells != props.cells) {
    std::abort();
  }
  return 0;
}
