/*
 * Tests the release-manifest reader and its helpers. release() turns a parsed manifest into a
 * Release for this platform: it keeps the download only when url, sha256 and size pass their
 * checks, and sets signatureGood only when the signature verifies over signedText with one of the
 * keys given. Manifests are written as JSON text in which "$SIG" is replaced by the test signer's
 * signature over a chosen text, so each case decides what was signed separately from what the
 * manifest claims. Further tests cover version comparison, allowed download addresses, the
 * latest-release request and hashing a file in blocks.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "online/release.h"
#include "release_fixture.h"

namespace update {
namespace {

namespace fs = std::filesystem;
using zor::test::ReleaseSigner;

// A fixed 64-digit lowercase hex digest used as the sha256 field; only its form matters here.
constexpr char kDigest[] = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
constexpr char kUrl[] = "https://dl.tolvek.example/tolvek-0.5.0-linux-x86_64.tar.gz";

// One shared signer, so every signature here comes from the single key that releaseKeys() holds.
const ReleaseSigner& signer() {
  static const ReleaseSigner s;
  return s;
}

// The search resumes after the inserted text, so a replacement that contains from is not scanned
// again.
std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

// A manifest whose "$SIG" is a signature over signedFor.
zor::json::Value manifest(const std::string& text, const std::string& signedFor) {
  zor::json::Value value;
  EXPECT_TRUE(zor::json::parse(replaceAll(text, "$SIG", signer().sign(signedFor)), value)) << text;
  return value;
}

// size and signature are raw JSON, so a case can pass a string, a fraction or null in their place.
std::string entry(std::string_view url, std::string_view sha, std::string_view size,
                  std::string_view signature = "\"$SIG\"") {
  return "{\"url\":\"" + std::string(url) + "\",\"sha256\":\"" + std::string(sha) + "\",\"size\":" +
         std::string(size) + ",\"signature\":" + std::string(signature) + "}";
}

// version and page are raw JSON too, and an empty page or downloads leaves that key out
// altogether.
std::string doc(std::string_view version, std::string_view downloads, std::string_view page = "") {
  std::string out = "{\"version\":" + std::string(version);
  if (!page.empty()) out += ",\"page\":" + std::string(page);
  if (!downloads.empty()) out += ",\"downloads\":" + std::string(downloads);
  return out + "}";
}

// A base64url text of n bytes, in quotes.
std::string quotedBytes(std::size_t n) { return "\"" + zor::base64UrlEncode(std::string(n, 'x')) + "\""; }

// The empty macos entry shows that only this platform's key is read.
std::string onLinux(std::string_view e) { return "{\"macos\":{},\"linux-x86_64\":" + std::string(e) + "}"; }

TEST(ReleaseKeys, TestProgramsTrustTheTestOnlyKey) {
  const std::vector<Key>& keys = releaseKeys();
  // Exactly one trusted key, and it is the test signer's.
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0], signer().publicKey());
  // The same vector comes back on every call.
  EXPECT_EQ(&releaseKeys(), &keys);
}

TEST(ReleaseCheck, ReadsTheManifestOfThisPlatform) {
  const std::string good = signedText("0.5.0", "linux-x86_64", 1234, kDigest);
  const std::string upper = "9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08";
  // 24 and 25 characters respectively, on either side of the longest version accepted.
  const std::string v24 = "\"1.2.3.4.5.6.7.8.9.10.111\"";
  const std::string v25 = "\"1.2.3.4.5.6.7.8.9.10.1111\"";
  struct Case {
    const char* what;
    std::string json;
    std::string signedFor;
    Release want;
  };
  const Release full{"0.5.0", "https://tolvek.example/news", kUrl, kDigest, 1234, true};
  const Release unsigned_{"0.5.0", "", kUrl, kDigest, 1234, false};
  // What a manifest with a good version but no usable download yields: the version is kept and
  // every download field is empty.
  const Release noFile{"0.5.0", "", "", "", 0, false};
  const std::string goodEntry = entry(kUrl, kDigest, "1234");
  const std::string pageHttps = "\"https://tolvek.example/news\"";
  const Case cases[] = {
      {"complete", doc("\"0.5.0\"", onLinux(goodEntry), pageHttps), good, full},
      {"plain http page", doc("\"0.5.0\"", onLinux(goodEntry), "\"http://tolvek.example\""), good,
       {"0.5.0", "http://tolvek.example", kUrl, kDigest, 1234, true}},
      {"other page scheme", doc("\"0.5.0\"", onLinux(goodEntry), "\"ftp://tolvek.example\""), good,
       {"0.5.0", "", kUrl, kDigest, 1234, true}},
      {"page no string", doc("\"0.5.0\"", onLinux(goodEntry), "7"), good, {"0.5.0", "", kUrl, kDigest, 1234, true}},
      {"24-character version", doc(v24, onLinux(entry(kUrl, kDigest, "1234"))),
       signedText("1.2.3.4.5.6.7.8.9.10.111", "linux-x86_64", 1234, kDigest),
       {"1.2.3.4.5.6.7.8.9.10.111", "", kUrl, kDigest, 1234, true}},
      {"25-character version", doc(v25, onLinux(goodEntry), pageHttps), good, {}},
      {"letter in version", doc("\"0.5.0a\"", onLinux(goodEntry), pageHttps), good, {}},
      {"hyphen in version", doc("\"0.5-0\"", onLinux(goodEntry), pageHttps), good, {}},
      {"empty version", doc("\"\"", onLinux(goodEntry), pageHttps), good, {}},
      {"numeric version", doc("5", onLinux(goodEntry), pageHttps), good, {}},
      {"no version", "{\"downloads\":" + onLinux(goodEntry) + "}", good, {}},
      {"not an object", "[\"0.5.0\"]", good, {}},
      {"no downloads", doc("\"0.5.0\"", ""), good, noFile},
      {"other platforms only", doc("\"0.5.0\"", "{\"macos\":" + goodEntry + "}"), good, noFile},
      {"entry no object", doc("\"0.5.0\"", onLinux("\"" + std::string(kUrl) + "\"")), good, noFile},
      {"size 0", doc("\"0.5.0\"", onLinux(entry(kUrl, kDigest, "0"))), good, noFile},
      {"negative size", doc("\"0.5.0\"", onLinux(entry(kUrl, kDigest, "-1234"))), good, noFile},
      {"size over 1 GiB", doc("\"0.5.0\"", onLinux(entry(kUrl, kDigest, "1073741825"))), good, noFile},
      {"fractional size", doc("\"0.5.0\"", onLinux(entry(kUrl, kDigest, "1234.5"))), good, noFile},
      {"size as text", doc("\"0.5.0\"", onLinux(entry(kUrl, kDigest, "\"1234\""))), good, noFile},
      {"size of 1 GiB", doc("\"0.5.0\"", onLinux(entry(kUrl, kDigest, "1073741824"))),
       signedText("0.5.0", "linux-x86_64", 1073741824, kDigest), {"0.5.0", "", kUrl, kDigest, 1073741824, true}},
      {"upper-case digest", doc("\"0.5.0\"", onLinux(entry(kUrl, upper, "1234"))), good,
       {"0.5.0", "", kUrl, kDigest, 1234, true}},
      {"signed over the upper-case digest", doc("\"0.5.0\"", onLinux(entry(kUrl, upper, "1234"))),
       "tol-vek release 0.5.0 linux-x86_64 1234 " + upper, {"0.5.0", "", kUrl, kDigest, 1234, false}},
      {"63-digit digest", doc("\"0.5.0\"", onLinux(entry(kUrl, std::string(kDigest).substr(1), "1234"))), good,
       noFile},
      {"65-digit digest", doc("\"0.5.0\"", onLinux(entry(kUrl, std::string(kDigest) + "0", "1234"))), good, noFile},
      {"non-hex digest", doc("\"0.5.0\"", onLinux(entry(kUrl, "g" + std::string(kDigest).substr(1), "1234"))), good,
       noFile},
      {"plain http download", doc("\"0.5.0\"", onLinux(entry("http://dl.tolvek.example/f", kDigest, "1234"))), good,
       noFile},
      {"download on this machine", doc("\"0.5.0\"", onLinux(entry("http://127.0.0.1:8080/f", kDigest, "1234"))),
       good, {"0.5.0", "", "http://127.0.0.1:8080/f", kDigest, 1234, true}},
      {"no url", doc("\"0.5.0\"", onLinux("{\"sha256\":\"" + std::string(kDigest) + "\",\"size\":1234}")), good,
       noFile},
      {"signed for another size", doc("\"0.5.0\"", onLinux(goodEntry)),
       signedText("0.5.0", "linux-x86_64", 1235, kDigest), unsigned_},
      {"signed for another platform", doc("\"0.5.0\"", onLinux(goodEntry)),
       signedText("0.5.0", "macos", 1234, kDigest), unsigned_},
      {"signed for another version", doc("\"0.5.0\"", onLinux(goodEntry)),
       signedText("0.5.1", "linux-x86_64", 1234, kDigest), unsigned_},
      {"padded signature", doc("\"0.5.0\"", onLinux(entry(kUrl, kDigest, "1234", "\"$SIG==\""))), good, unsigned_},
      {"63-byte signature", doc("\"0.5.0\"", onLinux(entry(kUrl, kDigest, "1234", quotedBytes(63)))), good,
       unsigned_},
      {"65-byte signature", doc("\"0.5.0\"", onLinux(entry(kUrl, kDigest, "1234", quotedBytes(65)))), good,
       unsigned_},
      {"no signature", doc("\"0.5.0\"", onLinux(entry(kUrl, kDigest, "1234", "null"))), good, unsigned_},
  };
  // Each field is compared separately so a failure names the field that differs.
  for (const Case& c : cases) {
    const Release got = release(manifest(c.json, c.signedFor), platform(), releaseKeys());
    EXPECT_EQ(got.version, c.want.version) << c.what;
    EXPECT_EQ(got.page, c.want.page) << c.what;
    EXPECT_EQ(got.url, c.want.url) << c.what;
    EXPECT_EQ(got.sha256, c.want.sha256) << c.what;
    EXPECT_EQ(got.size, c.want.size) << c.what;
    EXPECT_EQ(got.signatureGood, c.want.signatureGood) << c.what;
    // Without keys, nothing is ever good.
    EXPECT_FALSE(release(manifest(c.json, c.signedFor), platform(), {}).signatureGood) << c.what;
  }
}

TEST(ReleaseCheck, SignedTextIsExact) {
  EXPECT_EQ(signedText("0.5.0", platform(), 1234, kDigest),
            std::string("tol-vek release 0.5.0 linux-x86_64 1234 ") + kDigest);
  EXPECT_EQ(platformName(), "Linux");
  // Signed by hand from the literal layout, so any drift in signedText's format breaks the check.
  const std::string sig = signer().sign("tol-vek release 1 linux-x86_64 1 " + std::string(kDigest));
  EXPECT_TRUE(signatureGood(signedText("1", "linux-x86_64", 1, kDigest), sig, releaseKeys()));
  EXPECT_FALSE(signatureGood(signedText("1", "linux-x86_64", 1, kDigest), sig, {}));
  // A key list tries every key in turn.
  Key other{};
  other[0] = 1;
  EXPECT_TRUE(signatureGood(signedText("1", "linux-x86_64", 1, kDigest), sig, {other, releaseKeys()[0]}));
  EXPECT_FALSE(signatureGood(signedText("1", "linux-x86_64", 1, kDigest), sig, {other}));
}

TEST(ReleaseCheck, ComparesVersionsComponentByComponent) {
  struct Case {
    const char* a;
    const char* b;
    int want;
  };
  // Components are compared as numbers, and missing components count as 0; "1.2a" equals "1.2" and
  // "1-2" equals "1.2". Only the first nine digits of a component count, so "1234567890" equals
  // "1234567899".
  const Case cases[] = {
      {"0.4.0", "0.4.0", 0},   {"0.4.0", "0.4", 0},       {"0.4", "0.4.0.0", 0},   {"1.10", "1.9", 1},
      {"2", "10", -1},         {"0.4.1", "0.4.0", 1},     {"0.3.9", "0.4", -1},    {"", "0", 0},
      {"", "0.0.1", -1},       {"1..2", "1.0.2", 0},      {"1-2", "1.2", 0},       {"1.2a", "1.2", 0},
      {"1234567890", "1234567899", 0},  // only nine digits count
      {"1.1234567890", "1.1234567891", 0}, {"123456789", "123456788", 1}, {"0.10.0", "0.9.9", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compare(c.a, c.b), c.want) << c.a << " vs " << c.b;
    // Swapping the arguments must negate the result.
    EXPECT_EQ(compare(c.b, c.a), -c.want) << c.b << " vs " << c.a;
  }
}

TEST(ReleaseCheck, AllowsDownloadsOnlyOverHttpsOrFromThisMachine) {
  // Only https with a non-empty host is allowed, or plain http to this machine by name or address;
  // user info, longer host names beginning with "localhost" and other schemes are refused.
  const std::pair<const char*, bool> cases[] = {
      {"https://dl.tolvek.example/f.tar.gz", true},
      {"https://", false},
      {"https://x", true},
      {"http://127.0.0.1:8080/f", true},
      {"http://localhost/f", true},
      {"http://[::1]:9/f", true},
      {"http://user@127.0.0.1/f", false},
      {"http://localhost.evil.example/f", false},
      {"http://localhostx/f", false},
      {"http://dl.tolvek.example/f", false},
      {"ftp://127.0.0.1/f", false},
      {"", false},
  };
  for (const auto& [url, allowed] : cases) EXPECT_EQ(downloadAllowed(url), allowed) << url;
}

TEST(ReleaseCheck, AsksTheSiteForTheLatestRelease) {
  const HttpRequest request = latest("https://tolvek.example");
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.url, "https://tolvek.example/api/game/latest");
  EXPECT_EQ(request.body, "");
  EXPECT_EQ(request.token, "");
  // The check for a new release gives up after six seconds and is sent without a sign-in token.
  EXPECT_EQ(request.timeoutSeconds, 6);
  // A site that is not https gets no request address at all.
  EXPECT_EQ(latest("http://tolvek.example").url, "");
}

TEST(ReleaseCheck, HashesFilesInBlocks) {
  const fs::path dir = fs::temp_directory_path() / ("tolvek-sha-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto write = [&](const char* name, std::string_view bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  };
  // 65537 bytes is one more than a 65536-byte block, so the two files check an exact block and a
  // block plus one byte. The values (i*7+3) % 251 stop the pattern from lining up with the block
  // size.
  std::string pattern(65537, '\0');
  for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<char>((i * 7 + 3) % 251);

  // The empty file and "abc" check the digest at its smallest sizes.
  EXPECT_EQ(sha256(write("empty", "")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256(write("abc", "abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(sha256(write("block", std::string_view(pattern).substr(0, 65536))),
            "93d1a595bb5828c088e99c53df8dca5511567b7724bc2325cf3e54d725fa069b");
  EXPECT_EQ(sha256(write("block1", pattern)), "1f97534600bc110bc61e3d51829deadef8a1ec24e00bb2becc3f9f75b9527e79");
  // A missing file and a folder both give an empty digest rather than a hash of nothing.
  EXPECT_EQ(sha256((dir / "missing").string()), "");
  EXPECT_EQ(sha256(dir.string()), "");  // a folder opens but cannot be read
  fs::remove_all(dir);
}

}  // namespace
}  // namespace update
