// Signs releases at test time with the test-only release key pair kept beside
// the tests, whose public half every test program is built to trust.
#pragma once

#include <sodium.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "net/ticket.h"

#ifndef TOLVEK_TEST_RELEASE_KEY
#error "the test program must name the test-only private release key"
#endif

namespace zor::test {

class ReleaseSigner {
 public:
  // The private key is PKCS#8 PEM: a fixed 16-byte DER prefix, then the seed.
  ReleaseSigner() {
    if (sodium_init() < 0) std::abort();
    std::ifstream in(TOLVEK_TEST_RELEASE_KEY);
    std::stringstream text;
    text << in.rdbuf();
    std::string body;
    for (std::string line; std::getline(text, line);) {
      if (!line.starts_with("-----")) body += line;
    }
    unsigned char der[64];
    size_t size = 0;
    if (sodium_base642bin(der, sizeof der, body.data(), body.size(), nullptr, &size, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        size != 48) {
      std::abort();
    }
    crypto_sign_seed_keypair(pub_.data(), secret_, der + 16);
  }

  const std::array<u8, 32>& publicKey() const { return pub_; }

  // The base64url signature over text, as the website publishes it.
  std::string sign(std::string_view text) const {
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(text.data()), text.size(), secret_);
    return base64UrlEncode(std::string_view(reinterpret_cast<const char*>(sig), sizeof sig));
  }

 private:
  std::array<u8, 32> pub_{};
  unsigned char secret_[crypto_sign_SECRETKEYBYTES]{};
};

}  // namespace zor::test
