// Feeds arbitrary datagrams to the snapshot reader. A body that reads must
// encode to a datagram that reads again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net/snapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zor::ByteReader r{data, size};
  zor::Snapshot first;
  if (!zor::readSnapshot(r, first)) return 0;
  const std::vector<zor::u8> bytes = zor::encodeSnapshot(first);
  zor::ByteReader again{bytes.data(), bytes.size()};
  zor::Snapshot second;
  if (!zor::readSnapshot(again, second) || zor::encodeSnapshot(second) != bytes) std::abort();
  return 0;
}
