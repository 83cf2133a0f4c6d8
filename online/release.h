// The release check: the latest-release request, the reading of its manifest,
// version comparison, the signed text of a release and its Ed25519 check
// against the keys built into the game, and the SHA-256 of a downloaded file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/json.h"
#include "online/http.h"

namespace update {

using Key = std::array<std::uint8_t, 32>;

struct Release {
  std::string version;  // digits and dots; empty: no usable release
  std::string page;     // http(s) page about it, or empty
  std::string url;      // this platform's file; empty when none passed the checks
  std::string sha256;   // 64 lower-case hex digits; empty with url
  std::int64_t size = 0;  // 1 to 1073741824; 0 with url
  bool signatureGood = false;
};

HttpRequest latest(std::string_view site);

Release release(const zor::json::Value& manifest, std::string_view platform, const std::vector<Key>& keys);

// -1, 0 or 1 as a is older than, equal to or newer than b.
int compare(std::string_view a, std::string_view b);

std::string signedText(std::string_view version, std::string_view platform, std::int64_t size,
                       std::string_view sha256);
bool signatureGood(std::string_view text, std::string_view signature, const std::vector<Key>& keys);

// https, or plain http only to this machine; the website's own rule.
bool downloadAllowed(std::string_view url);

// Lower-case hex of the file's SHA-256; empty when it cannot be read whole.
std::string sha256(const std::string& path);

// The keys releases must be signed with; built once, empty when the game was
// built without a usable one (then no release is ever good).
const std::vector<Key>& releaseKeys();

std::string_view platform();      // the manifest's key and the signed text's word
std::string_view platformName();  // for sentences

}  // namespace update
