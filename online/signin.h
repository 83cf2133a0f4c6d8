// A sign-in kept across runs: the account's display name and the website's
// bearer token, stored as one small text per site.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace online {

inline constexpr std::size_t kMaxTokenBytes = 4096;

// Whether a bearer token from the website or the command line may be used:
// 1 to kMaxTokenBytes bytes, each printable ASCII other than a space, so it
// goes into a header line as it is and survives being kept.
bool usableToken(std::string_view token);

struct SignIn {
  std::string name;   // as the website sent it; may be empty
  std::string token;  // empty: not signed in

  // "tol-vek 1\n", the name, "\n", the token; nothing is checked.
  std::string pack() const;
  // Empty unless the text has the header, a line feed after the name and a
  // token holding no space, carriage return or line feed.
  static SignIn unpack(std::string_view text);

  static SignIn load(std::string_view key);
  bool save(std::string_view key) const;
  static void forget(std::string_view key);
};

}  // namespace online
