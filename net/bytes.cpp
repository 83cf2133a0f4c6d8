/*
 * Integers are written little-endian, lowest byte first, so u16(0x1234) appends 0x34 then 0x12.
 * The reader decodes the same layout from a borrowed buffer, and each read first asks take whether
 * enough bytes remain.
 */
#include "net/bytes.h"

#include <algorithm>

namespace zor {

void ByteWriter::u8(zor::u8 v) { bytes.push_back(v); }

void ByteWriter::u16(zor::u16 v) {
  bytes.push_back(static_cast<zor::u8>(v));
  bytes.push_back(static_cast<zor::u8>(v >> 8));
}

void ByteWriter::u32(zor::u32 v) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<zor::u8>(v >> (8 * i)));
}

void ByteWriter::u64(zor::u64 v) {
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<zor::u8>(v >> (8 * i)));
}

void ByteWriter::str(std::string_view s) {
  // A 300-byte string writes a length of 255 and then its first 255 bytes.
  const std::size_t n = std::min<std::size_t>(s.size(), 255);
  u8(static_cast<zor::u8>(n));
  raw(s.substr(0, n));
}

void ByteWriter::raw(std::string_view s) { bytes.insert(bytes.end(), s.begin(), s.end()); }

// Only checks for room: pos is left alone, and the caller reads and then advances it. A failure
// latches ok to false, so later reads fail even where bytes remain.
bool ByteReader::take(std::size_t n) {
  if (!ok || remaining() < n) {
    ok = false;
    return false;
  }
  return true;
}

zor::u8 ByteReader::u8() {
  if (!take(1)) return 0;
  return data[pos++];
}

zor::u16 ByteReader::u16() {
  if (!take(2)) return 0;
  const zor::u16 v = static_cast<zor::u16>(data[pos] | data[pos + 1] << 8);
  pos += 2;
  return v;
}

zor::u32 ByteReader::u32() {
  if (!take(4)) return 0;
  zor::u32 v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<zor::u32>(data[pos + i]) << (8 * i);
  pos += 4;
  return v;
}

zor::u64 ByteReader::u64() {
  if (!take(8)) return 0;
  zor::u64 v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<zor::u64>(data[pos + i]) << (8 * i);
  pos += 8;
  return v;
}

std::string ByteReader::str() {
  const zor::u8 n = u8();
  return raw(n);
}

std::string ByteReader::raw(std::size_t n) {
  // take runs before the n == 0 test, so a reader that has gone bad fails even for zero bytes.
  if (!take(n) || n == 0) return {};
  std::string s(reinterpret_cast<const char*>(data + pos), n);
  pos += n;
  return s;
}

}  // namespace zor
