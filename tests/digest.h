// FNV-1a over raw bytes: the fingerprint of an event stream or of a world's
// state in the replay tests. Events are mixed field by field, never with
// their padding.
#pragma once

#include <cstddef>

#include "core/records.h"

namespace zor::test {

struct Digest {
  u64 h = 0xcbf29ce484222325ULL;

  template <class T>
  void value(const T& v) {
    const auto* b = reinterpret_cast<const u8*>(&v);
    for (std::size_t i = 0; i < sizeof v; ++i) h = (h ^ b[i]) * 0x100000001b3ULL;
  }
  void event(const Event& e) {
    value(e.kind);
    value(e.pos);
    value(e.value);
    value(e.a);
    value(e.b);
  }
};

}  // namespace zor::test
