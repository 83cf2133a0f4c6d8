// Files the server's tests hand to tolvek-server: a website key and scratch
// files that go away with the test.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "core/vec2.h"

namespace zor::test {

// RFC 8410's example Ed25519 public key; its key bytes run 0x19 ... 0xE1.
inline constexpr const char* kExamplePem =
    "-----BEGIN PUBLIC KEY-----\n"
    "MCowBQYDK2VwAyEAGb9ECWmEzf6FQbrBZ9w7lshQhqowtrbLDFw4rXAxZuE=\n"
    "-----END PUBLIC KEY-----\n";
inline constexpr u8 kExampleKeyFirst = 0x19;
inline constexpr u8 kExampleKeyLast = 0xE1;

// A file under /tmp with a unique name, removed on destruction. Starts with
// `bytes`, or missing when `exists` is false.
class TempFile {
 public:
  explicit TempFile(const std::string& bytes, bool exists = true) {
    char name[] = "/tmp/tolvek-test-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    path = name;
    if (exists) {
      write(bytes);
    } else {
      remove();
    }
  }
  ~TempFile() { remove(); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Whole at once: a reader never sees the file half written.
  void write(const std::string& bytes) const {
    const std::string next = path + ".next";
    std::ofstream(next, std::ios::binary | std::ios::trunc) << bytes;
    std::rename(next.c_str(), path.c_str());
  }
  void remove() const { std::remove(path.c_str()); }

  std::string path;
};

}  // namespace zor::test
