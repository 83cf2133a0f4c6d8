/*
 * Checks compact EdDSA-signed sign-in tickets offline and supplies the base64 helpers they need.
 * checkTicket enforces size and an exact three-part shape, decodes each part with the strict
 * decoder, vets the header, and verifies the Ed25519 signature over the header and payload text.
 * Only after that does it parse the claims for audience, time window and identity fields.
 * parsePublicKey turns a PEM block into the 32-byte key that checkTicket takes, using the same
 * decoder with the standard alphabet. No helper keeps state between calls.
 */
#include "net/ticket.h"

#include <cstring>
#include <optional>

#include "net/crypto.h"
#include "net/json.h"

namespace zor {
namespace {

// A character's index here is its 6-bit value; positions 62 and 63 are the same two letters that
// base64UrlDecode passes to decodeBase64.
constexpr char kUrlAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::string_view kAudience = "tolvek-game";
constexpr std::string_view kPemBegin = "-----BEGIN PUBLIC KEY-----";
constexpr std::string_view kPemEnd = "-----END PUBLIC KEY-----";
constexpr u8 kEd25519Prefix[12] = {0x30, 0x2A, 0x30, 0x05, 0x06, 0x03, 0x2B, 0x65, 0x70, 0x03, 0x21, 0x00};
// Longer tickets are refused before any decoding or parsing is done.
constexpr std::size_t kMaxTicket = 2048;
// Claim times and now must lie in [0, 2^40], so sums such as exp + kSkew stay far from i64
// overflow.
constexpr i64 kMaxTime = i64{1} << 40;
constexpr i64 kMaxLifetime = 600;
// Seconds of clock difference tolerated both for expiry and for issue times ahead of now.
constexpr i64 kSkew = 60;

// The 6-bit value of c in base64 with the given two last letters, or -1.
int sextet(char c, char c62, char c63) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == c62) return 62;
  if (c == c63) return 63;
  return -1;
}

// Strict unpadded base64: any stray character or non-zero spare bits fail,
// so each byte string has exactly one accepted text.
bool decodeBase64(std::string_view text, char c62, char c63, std::string& out) {
  out.clear();
  // A length of 4k+1 leaves one character, whose 6 bits are too few for a byte, so no text of that
  // length can be canonical.
  if (text.size() % 4 == 1) return false;
  out.reserve(text.size() / 4 * 3 + 2);
  u32 bits = 0;
  int count = 0;
  for (char c : text) {
    const int v = sextet(c, c62, c63);
    if (v < 0) return false;
    // Old bits shift out of the top of the u32; only the low `count` bits are ever still needed.
    bits = (bits << 6) | static_cast<u32>(v);
    count += 6;
    // Once 8 or more bits are pending, the top 8 become a byte; e.g. after two characters 12 bits
    // are pending, one byte is emitted and 4 remain.
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<char>((bits >> count) & 0xFF));
    }
  }
  // The 0, 2 or 4 spare bits must all be zero; e.g. a two-character tail leaves 4 spare bits, and
  // a non-zero one would let a second text decode to the same byte.
  return (bits & ((1u << count) - 1)) == 0;
}

// aud may be one string or an array that contains the game's audience among other entries; a
// missing aud fails.
bool audienceMatches(const json::Value* aud) {
  if (!aud) return false;
  if (aud->kind == json::Kind::String) return aud->text == kAudience;
  if (aud->kind != json::Kind::Array) return false;
  for (const json::Value& item : aud->items) {
    if (item.kind == json::Kind::String && item.text == kAudience) return true;
  }
  return false;
}

// Only a JSON number flagged as an integer counts; a fraction or a quoted number reads as absent.
std::optional<i64> integerClaim(const json::Value& claims, std::string_view key) {
  const json::Value* v = claims.find(key);
  if (!v || v->kind != json::Kind::Number || !v->isInteger) return std::nullopt;
  return v->integer;
}

bool inTimeRange(i64 t) { return t >= 0 && t <= kMaxTime; }

bool goodJti(std::string_view jti) {
  if (jti.empty() || jti.size() > 64) return false;
  for (char c : jti) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_';
    if (!ok) return false;
  }
  return true;
}

// Header checks happen before any signature work.
bool goodHeader(const std::string& headerJson) {
  json::Value header;
  if (!json::parse(headerJson, header)) return false;
  const json::Value* alg = header.find("alg");
  if (!alg || alg->kind != json::Kind::String || alg->text != "EdDSA") return false;
  // A header carrying crit is refused, whatever it lists.
  if (header.find("crit")) return false;
  const json::Value* typ = header.find("typ");
  return !typ || (typ->kind == json::Kind::String && typ->text == "JWT");
}

TicketProblem checkTimes(const json::Value& claims, i64 now) {
  const std::optional<i64> exp = integerClaim(claims, "exp");
  const std::optional<i64> iat = integerClaim(claims, "iat");
  const std::optional<i64> nbf = integerClaim(claims, "nbf");
  // exp and iat are required and nbf is optional, but every time that is present, and now, must be
  // in range.
  if (!exp || !iat || !inTimeRange(*exp) || !inTimeRange(*iat)) return TicketProblem::BadClaims;
  if (nbf && !inTimeRange(*nbf)) return TicketProblem::BadClaims;
  // With iat 1000, exp may be anywhere from 1000 to 1600; exp 999 or 1601 gives BadClaims.
  if (!inTimeRange(now) || *exp < *iat || *exp - *iat > kMaxLifetime) return TicketProblem::BadClaims;
  // With exp 1600 the ticket is still accepted at now 1660 and is Expired from 1661.
  if (now > *exp + kSkew) return TicketProblem::Expired;
  // At now 1000, an iat or nbf of 1061 gives IssuedInFuture, while 1060 passes.
  if (*iat > now + kSkew || (nbf && *nbf > now + kSkew)) return TicketProblem::IssuedInFuture;
  return TicketProblem::Good;
}

}  // namespace

std::string base64UrlEncode(std::string_view bytes) {
  std::string out;
  // Four characters per three bytes, rounded up; e.g. a 64-byte signature needs (256 + 2) / 3 =
  // 86.
  out.reserve((bytes.size() * 4 + 2) / 3);
  u32 bits = 0;
  int count = 0;
  for (char c : bytes) {
    bits = (bits << 8) | static_cast<u8>(c);
    count += 8;
    while (count >= 6) {
      count -= 6;
      out.push_back(kUrlAlphabet[(bits >> count) & 0x3F]);
    }
  }
  // The last 2 or 4 pending bits are padded with zeros on the right, as decodeBase64 requires, and
  // no '=' is appended.
  if (count > 0) out.push_back(kUrlAlphabet[(bits << (6 - count)) & 0x3F]);
  return out;
}

bool base64UrlDecode(std::string_view text, std::string& out) { return decodeBase64(text, '-', '_', out); }

bool parsePublicKey(std::string_view pem, std::array<u8, 32>& key) {
  const std::size_t begin = pem.find(kPemBegin);
  const std::size_t end = pem.find(kPemEnd);
  // Both markers must be present with END after BEGIN; otherwise nothing is decoded and key is
  // left as it was.
  if (begin == std::string_view::npos || end == std::string_view::npos || end < begin + kPemBegin.size()) {
    return false;
  }
  std::string body;
  // Blanks and line breaks are dropped, and then trailing '=' padding is removed, because
  // decodeBase64 rejects both.
  for (char c : pem.substr(begin + kPemBegin.size(), end - begin - kPemBegin.size())) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') body.push_back(c);
  }
  while (!body.empty() && body.back() == '=') body.pop_back();

  std::string der;
  if (!decodeBase64(body, '+', '/', der)) return false;
  // The DER must be exactly the 12-byte prefix followed by 32 key bytes; any other length or
  // prefix fails.
  if (der.size() != sizeof kEd25519Prefix + key.size()) return false;
  if (std::memcmp(der.data(), kEd25519Prefix, sizeof kEd25519Prefix) != 0) return false;
  std::memcpy(key.data(), der.data() + sizeof kEd25519Prefix, key.size());
  return true;
}

TicketProblem checkTicket(std::string_view ticket, const std::array<u8, 32>& key, i64 now, Ticket& out) {
  // Cleared first, so every early return below leaves out empty.
  out = Ticket{};
  if (ticket.empty() || ticket.size() > kMaxTicket) return TicketProblem::NotATicket;
  const std::size_t dot1 = ticket.find('.');
  // dot2 stays npos when there is no first dot; with the check below, this demands exactly two
  // dots, so "a.b" and "a.b.c.d" are both NotATicket.
  const std::size_t dot2 = dot1 == std::string_view::npos ? dot1 : ticket.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos || ticket.find('.', dot2 + 1) != std::string_view::npos) {
    return TicketProblem::NotATicket;
  }

  std::string header, payload, signature;
  if (!base64UrlDecode(ticket.substr(0, dot1), header) ||
      !base64UrlDecode(ticket.substr(dot1 + 1, dot2 - dot1 - 1), payload) ||
      !base64UrlDecode(ticket.substr(dot2 + 1), signature) || signature.size() != 64) {
    return TicketProblem::NotATicket;
  }
  if (!goodHeader(header)) return TicketProblem::NotATicket;

  u8 sig[64];
  std::memcpy(sig, signature.data(), sizeof sig);
  // The signed message is the encoded text up to the second dot, that is, header and payload with
  // the dot between them.
  if (!crypto::ed25519Check(sig, key, ticket.substr(0, dot2))) return TicketProblem::BadSignature;

  json::Value claims;
  // The payload is parsed as JSON only after the signature has matched.
  if (!json::parse(payload, claims) || claims.kind != json::Kind::Object) return TicketProblem::NotATicket;
  if (!audienceMatches(claims.find("aud"))) return TicketProblem::WrongAudience;
  const TicketProblem times = checkTimes(claims, now);
  if (times != TicketProblem::Good) return times;

  out.sub = claims.str("sub");
  out.name = claims.str("name");
  out.jti = claims.str("jti");
  // checkTimes returned Good, so integer iat and exp are present here.
  out.iat = *integerClaim(claims, "iat");
  out.exp = *integerClaim(claims, "exp");
  if (out.sub.empty() || out.name.empty() || !goodJti(out.jti)) {
    // Reset again so that a failed identity check leaves no partly filled claims behind.
    out = Ticket{};
    return TicketProblem::BadClaims;
  }
  return TicketProblem::Good;
}

const char* describe(TicketProblem problem) {
  switch (problem) {
    case TicketProblem::Good: return "good";
    case TicketProblem::NotATicket: return "not a ticket";
    case TicketProblem::BadSignature: return "signature does not match";
    case TicketProblem::WrongAudience: return "not meant for the game";
    case TicketProblem::Expired: return "expired";
    case TicketProblem::IssuedInFuture: return "issued in the future";
    case TicketProblem::BadClaims: return "claims missing or wrong";
  }
  // Reached only for a value outside the listed enumerators.
  return "?";
}

}  // namespace zor
