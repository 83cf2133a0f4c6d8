// Checks tickets against a fixed key. The first byte picks the form: 0 feeds
// the rest as a ticket as it is; anything else reads the rest as a header and
// a payload JSON text split at the first zero byte, and signs them with the
// key, so the claim rules behind the signature get explored too.
#include <sodium.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/ticket.h"

namespace {

constexpr zor::i64 kNow = 1767222000;

struct Keys {
  std::array<zor::u8, 32> pub{};
  unsigned char secret[crypto_sign_SECRETKEYBYTES]{};
  Keys() {
    unsigned char seed[crypto_sign_SEEDBYTES];
    for (unsigned char& b : seed) b = 0x42;
    if (sodium_init() < 0) std::abort();
    crypto_sign_seed_keypair(pub.data(), secret, seed);
  }
};

std::string signedTicket(const Keys& keys, std::string_view header, std::string_view payload) {
  const std::string input = zor::base64UrlEncode(header) + "." + zor::base64UrlEncode(payload);
  unsigned char sig[crypto_sign_BYTES];
  crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(input.data()), input.size(),
                       keys.secret);
  return input + "." + zor::base64UrlEncode(std::string_view(reinterpret_cast<const char*>(sig), sizeof sig));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Keys keys;
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string ticket(rest);
  if (data[0] != 0) {
    const std::size_t split = rest.find('\0');
    ticket = split == std::string_view::npos ? signedTicket(keys, rest, "")
                                             : signedTicket(keys, rest.substr(0, split), rest.substr(split + 1));
  }

  zor::Ticket out{"stale", "stale", "stale", 1, 2};
  const zor::TicketProblem verdict = zor::checkTicket(ticket, keys.pub, kNow, out);
  const bool empty = out.sub.empty() && out.name.empty() && out.jti.empty() && out.iat == 0 && out.exp == 0;
  if (verdict == zor::TicketProblem::Good) {
    if (out.sub.empty() || out.name.empty() || out.jti.empty() || out.jti.size() > 64) std::abort();
    if (out.exp < out.iat || out.exp - out.iat > 600 || kNow > out.exp + 60 || out.iat > kNow + 60) std::abort();
  } else if (!empty) {
    std::abort();
  }
  if (zor::describe(verdict)[0] == '?') std::abort();
  return 0;
}
