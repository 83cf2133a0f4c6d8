// Feeds arbitrary datagrams to every message decoder. A body that decodes must
// encode to a datagram that decodes again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net/messages.h"

namespace {

template <class M>
void check(const uint8_t* data, size_t size) {
  zor::ByteReader r{data, size};
  M first;
  if (!zor::decode(r, first)) return;
  const std::vector<zor::u8> bytes = zor::encode(first);
  zor::ByteReader again{bytes.data(), bytes.size()};
  M second;
  if (!zor::decode(again, second) || zor::encode(second) != bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  check<zor::HelloMsg>(data, size);
  check<zor::InputMsg>(data, size);
  check<zor::ActionMsg>(data, size);
  check<zor::WelcomeMsg>(data, size);
  check<zor::RejectMsg>(data, size);
  check<zor::LevelStartMsg>(data, size);
  check<zor::PropDestroyedMsg>(data, size);
  check<zor::RosterMsg>(data, size);
  check<zor::NoticeMsg>(data, size);
  return 0;
}
