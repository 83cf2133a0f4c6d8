// Little-endian byte writer and bounds-checked reader shared by every game
// datagram. The reader never looks past `size`; once a read fails it stays bad.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/vec2.h"

namespace zor {

struct ByteWriter {
  std::vector<zor::u8> bytes;

  void u8(zor::u8 v);
  void u16(zor::u16 v);
  void u32(zor::u32 v);
  void u64(zor::u64 v);
  // One length byte, then at most the first 255 bytes of s.
  void str(std::string_view s);
  // Appends s as it is, without a length.
  void raw(std::string_view s);
};

struct ByteReader {
  const zor::u8* data = nullptr;
  std::size_t size = 0;
  std::size_t pos = 1;  // byte 0 is the message type, read by the dispatcher
  bool ok = true;

  std::size_t remaining() const { return pos < size ? size - pos : 0; }
  bool atEnd() const { return pos == size; }

  // Fixed-size reads yield 0 on shortfall and turn the reader bad.
  zor::u8 u8();
  zor::u16 u16();
  zor::u32 u32();
  zor::u64 u64();
  // A one-byte length and that many bytes; empty on shortfall.
  std::string str();
  // Exactly n bytes; empty on shortfall.
  std::string raw(std::size_t n);

 private:
  bool take(std::size_t n);
};

}  // namespace zor
