// Bearer tokens a website (or a command line) might hand the client, with
// what becomes of each: whether the client takes it at all, and whether the
// HTTP layer would still send it in a header when asked to.
#pragma once

#include <string>
#include <vector>

namespace zor::test {

struct TokenCase {
  const char* name;
  std::string token;
  bool usable;    // signed in with and kept
  bool sendable;  // goes out in the Authorization header unchanged
};

inline std::vector<TokenCase> tokenCases() {
  return {
      {"good", "tok-9f.A_b~c!#$%&'*+/=?^`{|}", true, true},
      {"longest", std::string(4096, 'a'), true, true},
      {"CR LF", "t0k\r\nX-Injected: yes", false, false},
      {"LF", "t0k\nX-Injected: yes", false, false},
      {"CR", "t0k\rX-Injected: yes", false, false},
      {"space", "t0k X-Injected", false, true},
      {"tab", "t0k\tx", false, true},
      {"NUL", std::string("t0k\0X-Injected: yes", 19), false, false},
      {"DEL", "t0k\x7f", false, true},
      {"8-bit", "t0k\xc3\xa9", false, true},
      {"too long", std::string(4097, 'a'), false, true},
  };
}

}  // namespace zor::test
