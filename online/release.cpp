/*
 * Turns the latest-release manifest into a Release, keeping each field only after it passes its
 * check, and leaving the download fields empty when any of them fails. The signature is checked
 * last, over signedText of the kept fields, and one matching key is enough. compare orders dotted
 * version strings one number at a time. sha256 hashes a downloaded file in 64 KiB blocks so that
 * it can be matched against the manifest's digest.
 */
#include "online/release.h"

#include <cstdio>
#include <vector>

#include "net/crypto.h"
#include "net/ticket.h"
#include "online/api.h"

namespace update {

// The PEM text of the release key, compiled in from a build setting; each
// program links the one it trusts.
extern const char* const kReleaseKeyPem;

namespace {

constexpr std::size_t kMaxVersion = 24;
// 2^30 bytes, the largest size a manifest may give.
constexpr std::int64_t kMaxSize = 1073741824;
constexpr std::size_t kBlock = 65536;
// Nine digits reach at most 999999999, which still fits the uint32_t that component builds.
constexpr int kMaxComponentDigits = 9;

class Sha256 {
 public:
  void add(const void* bytes, std::size_t size) { hash_.add(bytes, size); }

  // Writes two digits per byte, high half first, so a byte 0xA7 becomes "a7".
  std::string finish() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : hash_.finish()) {
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 15]);
    }
    return out;
  }

 private:
  zor::crypto::Sha256 hash_;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f'); }

// Only the length and the characters are checked, so "1..2" passes, and compare reads its empty
// run as 0.
bool versionText(std::string_view v) {
  if (v.empty() || v.size() > kMaxVersion) return false;
  for (char c : v) {
    if (!isDigit(c) && c != '.') return false;
  }
  return true;
}

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Needs lower case, which is why release lowers the manifest's digest before checking it.
bool digestText(std::string_view s) {
  if (s.size() != 64) return false;
  for (char c : s) {
    if (!isHex(c)) return false;
  }
  return true;
}

// One numeric component at pos (an empty run is 0; digits past the ninth are
// passed over), then one separator.
std::uint32_t component(std::string_view s, std::size_t& pos) {
  std::uint32_t value = 0;
  int digits = 0;
  for (; pos < s.size() && isDigit(s[pos]); ++pos) {
    if (digits < kMaxComponentDigits) {
      value = value * 10 + static_cast<std::uint32_t>(s[pos] - '0');
      ++digits;
    }
  }
  // Steps past the separator so that the next call starts on digits.
  if (pos < s.size()) ++pos;
  return value;
}

}  // namespace

// The URL stays empty when the site isn't allowed.
HttpRequest latest(std::string_view site) {
  HttpRequest request;
  request.method = "GET";
  if (online::siteAllowed(site)) request.url = std::string(site) + "/api/game/latest";
  request.timeoutSeconds = 6;
  return request;
}

// Returns early with whatever was set so far, so a Release holding only a version means there is
// no usable download for this platform. A missing size reads as 0 and fails the size check.
Release release(const zor::json::Value& manifest, std::string_view platform, const std::vector<Key>& keys) {
  Release out;
  const std::string version = manifest.str("version");
  if (!versionText(version)) return out;
  out.version = version;
  const std::string page = manifest.str("page");
  if (page.starts_with("https://") || page.starts_with("http://")) out.page = page;

  const zor::json::Value* downloads = manifest.find("downloads");
  const zor::json::Value* entry = downloads ? downloads->find(platform) : nullptr;
  if (!entry) return out;
  const std::string url = entry->str("url");
  const std::string digest = lowerAscii(entry->str("sha256"));
  const std::int64_t size = entry->integerOr("size", 0);
  if (!downloadAllowed(url) || !digestText(digest) || size < 1 || size > kMaxSize) return out;
  out.url = url;
  out.sha256 = digest;
  out.size = size;
  out.signatureGood = signatureGood(signedText(version, platform, size, digest), entry->str("signature"), keys);
  return out;
}

// Missing components count as 0. So "1.10" against "1.9" compares 1 with 1, then 10 with 9, and
// gives 1; "1.2" against "1.2.0" gives 0.
int compare(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() || j < b.size()) {
    const std::uint32_t x = component(a, i);
    const std::uint32_t y = component(b, j);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

std::string signedText(std::string_view version, std::string_view platform, std::int64_t size,
                       std::string_view sha256) {
  std::string text = "tol-vek release ";
  text += version;
  text += ' ';
  text += platform;
  text += ' ';
  text += std::to_string(size);
  text += ' ';
  text += lowerAscii(sha256);
  return text;
}

// The signature must decode to exactly 64 bytes; with no keys nothing is ever good.
bool signatureGood(std::string_view text, std::string_view signature, const std::vector<Key>& keys) {
  std::string raw;
  if (!zor::base64UrlDecode(signature, raw) || raw.size() != 64 || keys.empty()) return false;
  std::uint8_t sig[64];
  for (std::size_t i = 0; i < 64; ++i) sig[i] = static_cast<std::uint8_t>(raw[i]);
  for (const Key& key : keys) {
    if (zor::crypto::ed25519Check(sig, key, text)) return true;
  }
  return false;
}

bool downloadAllowed(std::string_view url) { return online::siteAllowed(url); }

std::string sha256(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return {};
  std::vector<unsigned char> block(kBlock);
  Sha256 hash;
  for (;;) {
    const std::size_t n = std::fread(block.data(), 1, block.size(), file);
    hash.add(block.data(), n);
    // A short read means either end of file or an error, and ferror below tells the two apart.
    if (n < block.size()) break;
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return failed ? std::string() : hash.finish();
}

// Holds at most one key, and none when the PEM doesn't parse.
const std::vector<Key>& releaseKeys() {
  static const std::vector<Key> keys = [] {
    std::vector<Key> out;
    Key key{};
    if (zor::parsePublicKey(kReleaseKeyPem, key)) out.push_back(key);
    return out;
  }();
  return keys;
}

// This word goes into signedText, so a signature covers one platform only.
std::string_view platform() { return "linux-x86_64"; }
std::string_view platformName() { return "Linux"; }

}  // namespace update
