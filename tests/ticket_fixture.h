// Makes Ed25519 key pairs and signed tickets at test time, standing in for the
// website that issues them.
#pragma once

#include <sodium.h>

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/vec2.h"
#include "net/ticket.h"

namespace zor::test {

struct TicketKeys {
  std::array<u8, 32> pub{};
  unsigned char secret[crypto_sign_SECRETKEYBYTES]{};

  TicketKeys() {
    if (sodium_init() < 0) std::abort();
    crypto_sign_keypair(pub.data(), secret);
  }
};

inline std::string b64(std::string_view s) { return base64UrlEncode(s); }

// The 64 raw signature bytes over `signingInput`.
inline std::string signBytes(const TicketKeys& keys, std::string_view signingInput) {
  unsigned char sig[crypto_sign_BYTES];
  crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(signingInput.data()),
                       signingInput.size(), keys.secret);
  return std::string(reinterpret_cast<const char*>(sig), sizeof sig);
}

// header.payload.signature from the two JSON texts.
inline std::string signTicket(const TicketKeys& keys, std::string_view headerJson, std::string_view payloadJson) {
  const std::string input = b64(headerJson) + "." + b64(payloadJson);
  return input + "." + b64(signBytes(keys, input));
}

inline constexpr std::string_view kHeader = R"({"alg":"EdDSA","typ":"JWT"})";

// A payload with the usual claims; `more` is spliced in as extra members
// (",\"nbf\":5"), and any usual member can be replaced by writing it there
// first, since only the first of duplicate keys counts.
inline std::string claims(i64 iat, i64 exp, std::string_view more = "") {
  return "{" + std::string(more) + (more.empty() ? "" : ",") +
         R"("sub":"42","name":"Ann","jti":"t-1_X","aud":"tolvek-game","iat":)" + std::to_string(iat) +
         ",\"exp\":" + std::to_string(exp) + "}";
}

}  // namespace zor::test
