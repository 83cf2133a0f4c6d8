// Cleaning of texts that arrive from outside (player names, server notices)
// and splitting of a typed server address.
#pragma once

#include <string>

#include "core/vec2.h"

namespace zor {

// Printable ASCII only, at most 16 bytes, trimmed; "Player" when nothing is left.
std::string sanitizeName(const std::string& s);

// Printable ASCII with line breaks and runs of blanks folded into single
// spaces, at most 120 bytes, no space at either end. A longer text is cut
// after a whole word and ends with "...".
std::string sanitizeNotice(const std::string& s);

// "host" or "host:port" (split at the last ':'); the port defaults to
// kDefaultPort. host and port are meaningful only when true is returned.
bool parseAddress(const std::string& text, std::string& host, u16& port);

}  // namespace zor
