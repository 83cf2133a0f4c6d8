/*
 * Cleans text that arrives from outside and splits typed server addresses. Names and notices keep
 * only printable ASCII within fixed byte limits; notices also fold blanks into single spaces and
 * are cut at a word with "..." appended. parseAddress splits host and port at the last colon and
 * checks the port's range.
 */
#include "net/names.h"

#include "net/messages.h"

namespace zor {
namespace {

constexpr std::size_t kMaxName = 16;
constexpr std::size_t kMaxNotice = 120;

bool printable(unsigned char c) { return c >= 32 && c <= 126; }

// A notice too long for the wire ends with "..." after its last whole word
// that fits; a word longer than half the room is cut instead.
void shortenNotice(std::string& out) {
  constexpr std::size_t kRoom = kMaxNotice - 3;
  std::size_t keep = kRoom;
  // kRoom is 117. If out[117] is a space, the cut falls exactly there. Otherwise the last space
  // before it becomes the cut, if that space is at index 58 or later; if not, the text is cut hard
  // at 117.
  if (out[kRoom] != ' ') {
    const std::size_t space = out.rfind(' ', kRoom - 1);
    if (space != std::string::npos && space >= kRoom / 2) keep = space;
  }
  out.resize(keep);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  out += "...";
}

}  // namespace

std::string sanitizeName(const std::string& s) {
  std::string kept;
  for (unsigned char c : s) {
    // Counting stops after 16 kept bytes, so characters after that are never looked at.
    if (kept.size() == kMaxName) break;
    if (printable(c)) kept.push_back(static_cast<char>(c));
  }
  const std::size_t last = kept.find_last_not_of(' ');
  if (last == std::string::npos) return "Player";
  kept.erase(last + 1);
  kept.erase(0, kept.find_first_not_of(' '));
  return kept;
}

std::string sanitizeNotice(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    if (!printable(c)) continue;
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(static_cast<char>(c));
  }
  if (out.size() > kMaxNotice) shortenNotice(out);
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool parseAddress(const std::string& text, std::string& host, u16& port) {
  host = text;
  port = kDefaultPort;
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos) return !host.empty();
  host = text.substr(0, colon);
  if (host.empty()) return false;
  const std::string_view digits = std::string_view(text).substr(colon + 1);
  // With at most five digits the value stays below 100000 and cannot overflow; 0 and 65536 to
  // 99999 are refused below.
  if (digits.empty() || digits.size() > 5) return false;
  u32 value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<u32>(c - '0');
  }
  if (value < 1 || value > 65535) return false;
  port = static_cast<u16>(value);
  return true;
}

}  // namespace zor
