// Base64url, Ed25519 public keys from PEM, and the offline check of a signed
// sign-in ticket (a compact JWT signed with EdDSA).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/vec2.h"

namespace zor {

// Claims of a ticket that passed every check; empty otherwise.
struct Ticket {
  std::string sub;
  std::string name;
  std::string jti;
  i64 iat = 0;
  i64 exp = 0;
};

enum class TicketProblem : u8 {
  Good = 0,
  NotATicket = 1,
  BadSignature = 2,
  WrongAudience = 3,
  Expired = 4,
  IssuedInFuture = 5,
  BadClaims = 6,
};

// Unpadded base64url.
std::string base64UrlEncode(std::string_view bytes);

// Accepts only the canonical unpadded encoding; `out` is emptied first.
bool base64UrlDecode(std::string_view text, std::string& out);

// The key of an Ed25519 PUBLIC KEY block; `key` is written only on success.
bool parsePublicKey(std::string_view pem, std::array<u8, 32>& key);

// `now` is unix seconds. On any verdict but Good, `out` is left empty.
TicketProblem checkTicket(std::string_view ticket, const std::array<u8, 32>& key, i64 now, Ticket& out);

const char* describe(TicketProblem problem);

}  // namespace zor
