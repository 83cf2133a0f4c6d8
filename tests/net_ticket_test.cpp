/*
 * Tests the ticket layer: unpadded base64url encoding and its strict decoder, the Ed25519 and
 * keyed BLAKE2b primitives against fixed known answers, PEM public key parsing, and checkTicket's
 * verdicts. Tickets come from the fixture's signTicket, built from header and claims JSON, so each
 * case changes one part of an otherwise good ticket. The ticket cases fix the order of checks:
 * shape, header, signature, payload, time window, then individual claims. A refused key must leave
 * its output array untouched, and a refused ticket must clear every claim field.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "net/crypto.h"
#include "net/ticket.h"
#include "ticket_fixture.h"

namespace zor {
namespace {

using test::b64;
using test::claims;
using test::kHeader;
using test::signTicket;
using test::TicketKeys;

// Fixed clock for the ticket checks; every time claim in the cases is an offset from it, so
// verdicts never depend on the real time.
constexpr i64 kNow = 1767222000;
// 2^40 seconds, the largest time the checks accept: a ticket whose exp equals it passes, and one
// second more is refused as bad claims.
constexpr i64 k2p40 = i64{1} << 40;

// Builds a string from raw byte values so high bytes such as 0xFB can be written without escapes;
// each value is narrowed to char.
std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// Turns each pair of hex digits into one byte; a trailing odd digit is dropped because the loop
// needs two characters left.
std::vector<u8> hex(std::string_view h) {
  std::vector<u8> out;
  for (std::size_t i = 0; i + 1 < h.size(); i += 2) {
    out.push_back(static_cast<u8>(std::stoi(std::string(h.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

// Output has ceil(4n/3) characters and no '=': one byte gives two characters, two bytes give
// three, three bytes give four.
TEST(Base64Url, EncodesWithoutPadding) {
  EXPECT_EQ(base64UrlEncode(""), "");
  EXPECT_EQ(base64UrlEncode("f"), "Zg");
  EXPECT_EQ(base64UrlEncode("fo"), "Zm8");
  EXPECT_EQ(base64UrlEncode("foo"), "Zm9v");
  EXPECT_EQ(base64UrlEncode("foobar"), "Zm9vYmFy");
  // 0xFB 0xFF splits into the 6-bit values 62, 63 and 60, so the two url-safe characters '-' and
  // '_' both appear.
  EXPECT_EQ(base64UrlEncode(bytes({0xFB, 0xFF})), "-_8");
}

// Only text the encoder could have produced is accepted: no padding, whitespace or NUL, no '+' or
// '/', no length with remainder 1 mod 4, and zero spare bits in the last character. "Zh" and "Zg"
// both carry one byte, but the last character of "Zh" leaves nonzero bits below that byte, so only
// "Zg" decodes.
TEST(Base64Url, DecodesOnlyTheCanonicalText) {
  struct Case {
    std::string text;
    bool ok;
    std::string bytes;
  };
  const Case cases[] = {
      {"", true, ""},
      {"Zg", true, "f"},
      {"Zm8", true, "fo"},
      {"Zm9v", true, "foo"},
      {"-_8", true, bytes({0xFB, 0xFF})},
      {"Zh", false, ""},    // spare bits set
      {"Zm9", false, ""},   // spare bits set
      {"Z", false, ""},     // remainder 1
      {"Zm9vY", false, ""},
      {"Zg==", false, ""},
      {"+/8", false, ""},
      {"Zm 9", false, ""},
      {"Zm9v\n", false, ""},
      {std::string("Zm\0v", 4), false, ""},
  };
  for (const Case& c : cases) {
    // Output starts non-empty so a success must replace it, not append to it; on failure its
    // contents are not checked.
    std::string out = "stale";
    EXPECT_EQ(base64UrlDecode(c.text, out), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(out, c.bytes) << c.text;
    }
  }
}

TEST(Base64Url, RoundTripsEveryByteAtEveryLength) {
  std::string all;
  // Bytes run from 255 down to 0, so every byte value appears, and prefixes of length 0 to 256
  // cover all three length remainders mod 3.
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(255 - i));
  for (std::size_t n = 0; n <= all.size(); ++n) {
    std::string out;
    ASSERT_TRUE(base64UrlDecode(base64UrlEncode(all.substr(0, n)), out)) << n;
    EXPECT_EQ(out, all.substr(0, n));
  }
}

// RFC 8032 test vector 2 and RFC 7693 BLAKE2b (checked against another
// implementation), so the primitives are the standard ones.
TEST(Crypto, MatchesKnownAnswers) {
  std::array<u8, 32> pub{};
  const std::vector<u8> pk = hex("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c");
  std::copy(pk.begin(), pk.end(), pub.begin());
  u8 sig[64];
  const std::vector<u8> s = hex(
      "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
      "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00");
  std::copy(s.begin(), s.end(), sig);
  // Checks the one-byte message the vector signs, then a message one bit away, then the right
  // message with one bit of the signature flipped.
  EXPECT_TRUE(crypto::ed25519Check(sig, pub, "\x72"));
  EXPECT_FALSE(crypto::ed25519Check(sig, pub, "\x73"));
  sig[63] ^= 0x01;
  EXPECT_FALSE(crypto::ed25519Check(sig, pub, "\x72"));

  std::array<u8, 32> key{};
  for (int i = 0; i < 32; ++i) key[i] = static_cast<u8>(i);
  u8 msg[14];
  for (int i = 0; i < 14; ++i) msg[i] = static_cast<u8>(i);
  u8 digest[4];
  // Key bytes are 0 to 31 and message bytes 0 to 13; only a four-byte digest is produced and
  // compared.
  crypto::blake2bKeyed4(key, msg, sizeof msg, digest);
  EXPECT_EQ(std::vector<u8>(digest, digest + 4), hex("a0b5b410"));
}

// Standard base64 with padding, as PEM writes it.
std::string pemBase64(std::string_view der) {
  // Reuses the url-safe encoder, maps '-' to '+' and '_' to '/', then pads to a multiple of four;
  // 44 bytes give 59 characters plus one '='.
  std::string s = base64UrlEncode(der);
  for (char& c : s) c = c == '-' ? '+' : c == '_' ? '/' : c;
  while (s.size() % 4) s.push_back('=');
  return s;
}

// Twelve bytes placed before the 32 key bytes to form the 44-byte structure parsePublicKey reads;
// changing index 8 gives the case labelled x25519, which must be refused.
constexpr u8 kPrefix[12] = {0x30, 0x2A, 0x30, 0x05, 0x06, 0x03, 0x2B, 0x65, 0x70, 0x03, 0x21, 0x00};

std::string der(const std::array<u8, 32>& key, std::string_view prefix = {reinterpret_cast<const char*>(kPrefix), 12}) {
  return std::string(prefix) + std::string(reinterpret_cast<const char*>(key.data()), key.size());
}

std::string block(std::string_view body) {
  return "-----BEGIN PUBLIC KEY-----\n" + std::string(body) + "\n-----END PUBLIC KEY-----\n";
}

TEST(PublicKey, ReadsPemBodiesInAnyLineLayoutAndRefusesOtherKeys) {
  std::array<u8, 32> key{};
  for (int i = 0; i < 32; ++i) key[i] = static_cast<u8>(0xD0 + i);
  const std::string body = pemBase64(der(key));  // 60 characters, one '='
  ASSERT_EQ(body.back(), '=');
  // The body without its single '=', to show that padding is optional.
  const std::string bare = body.substr(0, body.size() - 1);
  std::string x25519Prefix(reinterpret_cast<const char*>(kPrefix), 12);
  x25519Prefix[8] = 0x6E;
  std::array<u8, 32> allOnes;
  allOnes.fill(0xFF);

  struct Case {
    const char* what;
    std::string pem;
    bool ok;
  };
  // Accepted: any split across lines, leading spaces and tabs, CRLF, missing or extra trailing
  // '=', and text outside the block. Refused: other whitespace, '=' before the end, nonzero spare
  // bits, a different prefix, a decoded length other than 44, missing or misordered markers, a
  // different label, and the url-safe alphabet.
  const Case cases[] = {
      {"one line", block(body), true},
      {"split", block(body.substr(0, 20) + "\n" + body.substr(20, 20) + "\n" + body.substr(40)), true},
      {"indented", block("  " + body.substr(0, 30) + "\n\t" + body.substr(30)), true},
      {"crlf", "-----BEGIN PUBLIC KEY-----\r\n" + body.substr(0, 32) + "\r\n" + body.substr(32) +
                   "\r\n-----END PUBLIC KEY-----\r\n", true},
      {"no padding", block(bare), true},
      {"much padding", block(bare + "====="), true},
      {"text around", "key follows\n" + block(body) + "trailer", true},
      {"form feed", block(body.substr(0, 30) + "\f" + body.substr(30)), false},
      {"padding inside", block(body.substr(0, 30) + "=" + body.substr(30)), false},
      {"spare bits", block(bare.substr(0, bare.size() - 1) + "B"), false},
      {"x25519", block(pemBase64(der(key, x25519Prefix))), false},
      {"43 bytes", block(pemBase64(der(key).substr(0, 43))), false},
      {"45 bytes", block(pemBase64(der(key) + "!")), false},
      {"no end", "-----BEGIN PUBLIC KEY-----\n" + body + "\n", false},
      {"no begin", body + "\n-----END PUBLIC KEY-----\n", false},
      {"end first", "-----END PUBLIC KEY-----\n" + body + "\n-----BEGIN PUBLIC KEY-----\n", false},
      {"rsa block", "-----BEGIN RSA PUBLIC KEY-----\n" + body + "\n-----END RSA PUBLIC KEY-----\n", false},
      {"url alphabet", block(b64(der(allOnes))), false},
  };
  // Output is pre-filled with 0xAA so the loop can check that a refused PEM leaves it unchanged
  // and an accepted one writes exactly key.
  std::array<u8, 32> untouched;
  untouched.fill(0xAA);
  for (const Case& c : cases) {
    std::array<u8, 32> got = untouched;
    const bool ok = parsePublicKey(c.pem, got);
    EXPECT_EQ(ok, c.ok) << c.what;
    EXPECT_EQ(got, ok ? key : untouched) << c.what;
  }
  // All-0xFF key bytes put '/' into the standard encoding, the character that the url alphabet
  // case writes as '_' and expects refused.
  ASSERT_TRUE(parsePublicKey(block(pemBase64(der(allOnes))), key));  // '/' in standard form
  EXPECT_EQ(key, allOnes);
}


// A signed ticket of exactly `size` bytes that would otherwise be good, padded
// through an extra header member and an extra claim.
std::string ticketOfSize(const TicketKeys& keys, std::size_t size) {
  // Tries header pad lengths 0 to 3 and payload pad lengths up to 1999 until the two encodings
  // plus 88 reach size; 88 is two dots plus the 86 characters of an unpadded 64-byte signature.
  // Returns an empty string if nothing fits, which the size assertions then catch.
  for (std::size_t h = 0; h < 4; ++h) {
    const std::string header = R"({"alg":"EdDSA","pad":")" + std::string(h, 'h') + "\"}";
    for (std::size_t p = 0; p < 2000; ++p) {
      const std::string payload = claims(kNow, kNow + 600, R"("pad":")" + std::string(p, 'p') + "\"");
      if (b64(header).size() + b64(payload).size() + 88 == size) return signTicket(keys, header, payload);
    }
  }
  return {};
}

TEST(Ticket, VerdictsFollowTheRulesInOrder) {
  const TicketKeys keys;
  const TicketKeys other;
  // Lives exactly 600 s from kNow, the longest lifetime the checks accept.
  const std::string good = signTicket(keys, kHeader, claims(kNow, kNow + 600));
  const std::string goodHead = good.substr(0, good.find('.'));
  const std::string goodSig = good.substr(good.rfind('.') + 1);
  const std::string signingInput = good.substr(0, good.rfind('.'));
  // Signatures of 63 and 65 bytes made from the real one, so only their length is wrong.
  const std::string sig63 = b64(test::signBytes(keys, signingInput).substr(0, 63));
  const std::string sig65 = b64(test::signBytes(keys, signingInput) + "!");
  const auto signedWith = [&](std::string_view header, std::string_view payload) {
    return signTicket(keys, header, payload);
  };
  const auto payload = [&](std::string_view json) { return signedWith(kHeader, json); };
  // times varies iat and exp; more appends extra claim text to the fixture's default claims.
  const auto times = [&](i64 iat, i64 exp, std::string_view more = "") { return payload(claims(iat, exp, more)); };

  struct Case {
    const char* what;
    std::string ticket;
    TicketProblem want;
    // Clock handed to checkTicket; the time edge cases override it.
    i64 now = kNow;
  };
  // Guards the padding search so the 2048 and 2049 byte cases really have those sizes.
  ASSERT_EQ(ticketOfSize(keys, 2048).size(), 2048u);
  ASSERT_EQ(ticketOfSize(keys, 2049).size(), 2049u);
  using P = TicketProblem;
  // Cases follow the check order: header cases are signed by another key yet must report
  // NotATicket, so the header is judged before the signature, and another key with bad claims must
  // report BadSignature, so the signature comes before the payload. Time rules traced: a lifetime
  // over 600 s or exp before iat is BadClaims, while expiry, iat and nbf each get 60 s of leeway,
  // so 60 s passes and 61 s fails.
  const Case cases[] = {
      {"good", good, P::Good},
      {"typ absent", signedWith(R"({"alg":"EdDSA"})", claims(kNow, kNow + 600)), P::Good},
      {"2048 bytes", ticketOfSize(keys, 2048), P::Good},
      // shape
      {"empty", "", P::NotATicket},
      {"2049 bytes", ticketOfSize(keys, 2049), P::NotATicket},
      {"one dot", signingInput, P::NotATicket},
      {"three dots", good + ".", P::NotATicket},
      {"empty header", good.substr(good.find('.')), P::NotATicket},
      {"empty signature", signingInput + ".", P::NotATicket},
      {"signature 63 bytes", signingInput + "." + sig63, P::NotATicket},
      {"signature 65 bytes", signingInput + "." + sig65, P::NotATicket},
      {"padded signature", good + "==", P::NotATicket},
      {"padded header", goodHead + "=" + good.substr(goodHead.size()), P::NotATicket},
      // header, checked before the signature: these are signed by another key
      {"alg none", signTicket(other, R"({"alg":"none"})", claims(kNow, kNow + 600)), P::NotATicket},
      {"alg missing", signTicket(other, R"({"typ":"JWT"})", claims(kNow, kNow + 600)), P::NotATicket},
      {"alg HS256", signTicket(other, R"({"alg":"HS256"})", claims(kNow, kNow + 600)), P::NotATicket},
      {"crit", signTicket(other, R"({"alg":"EdDSA","crit":[]})", claims(kNow, kNow + 600)), P::NotATicket},
      {"typ JOSE", signTicket(other, R"({"alg":"EdDSA","typ":"JOSE"})", claims(kNow, kNow + 600)), P::NotATicket},
      {"typ number", signTicket(other, R"({"alg":"EdDSA","typ":1})", claims(kNow, kNow + 600)), P::NotATicket},
      {"header not json", signTicket(other, "EdDSA", claims(kNow, kNow + 600)), P::NotATicket},
      // signature
      {"another key", signTicket(other, kHeader, claims(kNow, kNow + 600)), P::BadSignature},
      {"another key, bad claims", signTicket(other, kHeader, "{}"), P::BadSignature},
      {"another payload", goodHead + "." + b64(claims(kNow, kNow + 601)) + "." + goodSig, P::BadSignature},
      // payload
      {"payload not json", payload("{\"sub\":"), P::NotATicket},
      {"payload an array", payload("[1]"), P::NotATicket},
      {"aud in array", times(kNow, kNow + 600, R"("aud":["web","tolvek-game"])"), P::Good},
      {"aud longer", times(kNow, kNow + 600, R"("aud":"tolvek-gamex")"), P::WrongAudience},
      {"aud number", times(kNow, kNow + 600, R"("aud":7)"), P::WrongAudience},
      {"aud other array", times(kNow, kNow + 600, R"("aud":["web",7,null])"), P::WrongAudience},
      {"aud missing", payload(R"({"sub":"42","name":"Ann","jti":"a","iat":1,"exp":2})"), P::WrongAudience},
      // time window
      {"lives 601 s", times(kNow, kNow + 601), P::BadClaims},
      {"exp before iat", times(kNow, kNow - 1), P::BadClaims},
      {"expired 61 s ago", times(kNow - 661, kNow - 61), P::Expired},
      {"expired 60 s ago", times(kNow - 660, kNow - 60), P::Good},
      {"issued 61 s ahead", times(kNow + 61, kNow + 661), P::IssuedInFuture},
      {"issued 60 s ahead", times(kNow + 60, kNow + 660), P::Good},
      {"nbf 61 s ahead", times(kNow, kNow + 600, "\"nbf\":" + std::to_string(kNow + 61)), P::IssuedInFuture},
      {"nbf 60 s ahead", times(kNow, kNow + 600, "\"nbf\":" + std::to_string(kNow + 60)), P::Good},
      {"nbf negative", times(kNow, kNow + 600, R"("nbf":-1)"), P::BadClaims},
      {"nbf not integer", times(kNow, kNow + 600, R"("nbf":"soon")"), P::Good},
      {"exp missing", payload(R"({"sub":"42","name":"Ann","jti":"a","aud":"tolvek-game","iat":1})"), P::BadClaims},
      {"iat negative", times(-1, 10), P::BadClaims, 5},
      {"exp as float", times(kNow, kNow, R"("exp":1.7e9)"), P::BadClaims},
      {"exp as string", times(kNow, kNow, R"("exp":"1767222600")"), P::BadClaims},
      {"times at 2^40", times(k2p40 - 600, k2p40), P::Good, k2p40},
      {"exp past 2^40", times(k2p40 - 599, k2p40 + 1), P::BadClaims, k2p40},
      {"now past 2^40", times(k2p40 - 600, k2p40), P::BadClaims, k2p40 + 1},
      {"now negative", times(0, 1), P::BadClaims, -1},
      // claims
      {"sub missing", payload(R"({"name":"A","jti":"a","aud":"tolvek-game","iat":1,"exp":2})"), P::BadClaims, 1},
      {"sub a number", times(kNow, kNow + 600, R"("sub":42)"), P::BadClaims},
      {"name empty", times(kNow, kNow + 600, R"("name":"")"), P::BadClaims},
      {"jti 64", times(kNow, kNow + 600, "\"jti\":\"" + std::string(64, 'j') + "\""), P::Good},
      {"jti 65", times(kNow, kNow + 600, "\"jti\":\"" + std::string(65, 'j') + "\""), P::BadClaims},
      {"jti dot", times(kNow, kNow + 600, R"("jti":"a.b")"), P::BadClaims},
      {"jti space", times(kNow, kNow + 600, R"("jti":"a b")"), P::BadClaims},
      {"jti empty", times(kNow, kNow + 600, R"("jti":"")"), P::BadClaims},
      {"jti missing", payload(R"({"sub":"42","name":"Ann","aud":"tolvek-game","iat":1,"exp":2})"), P::BadClaims, 1},
  };
  for (const Case& c : cases) {
    // out starts with non-empty claims, so any verdict other than Good is checked to clear every
    // field, not merely to leave it unwritten.
    Ticket out{"stale", "stale", "stale", 1, 2};
    EXPECT_EQ(checkTicket(c.ticket, keys.pub, c.now, out), c.want) << c.what;
    if (c.want != P::Good) {
      EXPECT_TRUE(out.sub.empty() && out.name.empty() && out.jti.empty() && out.iat == 0 && out.exp == 0)
          << c.what << ": claims left behind";
    }
  }
}

TEST(Ticket, GoodTicketYieldsItsClaims) {
  const TicketKeys keys;
  Ticket out;
  // The name holds a non-ASCII letter and markup; sub and jti come from the fixture's defaults.
  const std::string t = signTicket(keys, kHeader, claims(kNow - 10, kNow + 590, R"("name":"Zoë <b>")"));
  ASSERT_EQ(checkTicket(t, keys.pub, kNow, out), TicketProblem::Good);
  EXPECT_EQ(out.sub, "42");
  EXPECT_EQ(out.name, "Zoë <b>");  // cleaning the name is the server's job
  EXPECT_EQ(out.jti, "t-1_X");
  EXPECT_EQ(out.iat, kNow - 10);
  EXPECT_EQ(out.exp, kNow + 590);
}

TEST(Ticket, DescribesEveryVerdict) {
  const std::pair<int, const char*> texts[] = {
      {0, "good"},
      {1, "not a ticket"},
      {2, "signature does not match"},
      {3, "not meant for the game"},
      {4, "expired"},
      {5, "issued in the future"},
      {6, "claims missing or wrong"},
      {7, "?"},
      {255, "?"},
  };
  // Values 0 to 6 each have their own text; any other value, such as 7 or 255, yields "?".
  for (const auto& [value, text] : texts) EXPECT_STREQ(describe(static_cast<TicketProblem>(value)), text) << value;
}

}  // namespace
}  // namespace zor
