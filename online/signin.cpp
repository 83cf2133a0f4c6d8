/*
 * Converts a SignIn to the text kept under a site's key and back, and checks tokens. pack writes a
 * versioned header line, then the name and the token. unpack accepts only text with that header
 * and treats the first line feed as the end of the name. load, save and forget pass this text to
 * secrets.
 */
#include "online/signin.h"

#include <algorithm>

#include "online/secrets.h"

namespace online {
namespace {

constexpr std::string_view kHeader = "tol-vek 1\n";

}  // namespace

bool usableToken(std::string_view token) {
  if (token.empty() || token.size() > kMaxTokenBytes) return false;
  return std::all_of(token.begin(), token.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x21 && u <= 0x7E;
  });
}

std::string SignIn::pack() const {
  std::string text(kHeader);
  text += name;
  text += '\n';
  text += token;
  return text;
}

SignIn SignIn::unpack(std::string_view text) {
  SignIn out;
  if (!text.starts_with(kHeader)) return out;
  text.remove_prefix(kHeader.size());
  // Because the first line feed ends the name, a name can never contain one.
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos) return out;
  const std::string_view token = text.substr(end + 1);
  if (token.empty() || token.find_first_of(" \r\n") != std::string_view::npos) return out;
  out.name = std::string(text.substr(0, end));
  out.token = std::string(token);
  return out;
}

SignIn SignIn::load(std::string_view key) {
  const std::optional<std::string> text = secrets::load(key);
  // A missing item and unreadable text both give an empty SignIn, meaning not signed in.
  return text ? unpack(*text) : SignIn{};
}

bool SignIn::save(std::string_view key) const { return secrets::save(key, pack()); }

void SignIn::forget(std::string_view key) { secrets::erase(key); }

}  // namespace online
