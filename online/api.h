// The website's JSON API: the requests the client sends and the reading of
// every answer into a sentence the player can be shown. Nothing here sends or
// waits; the App runs the requests through HttpCall.
#pragma once

#include <string>
#include <string_view>

#include "net/json.h"
#include "online/http.h"

namespace online {

enum class AnswerKind : int {
  Ok = 0,           // 2xx with a JSON object, or 2xx with an empty body
  Refused = 1,      // another status with an object naming an "error"
  Unreachable = 2,  // no HTTP answer, or not the website's JSON
};

struct Answer {
  AnswerKind kind = AnswerKind::Unreachable;
  int status = 0;
  std::string error;    // the website's error code, only when Refused
  std::string message;  // for the player; empty only when Ok
  zor::json::Value value;  // only when Ok; null for an empty answer
};

enum class ServerState : int { Online = 0, Offline = 1, Maintenance = 2, Unknown = 3 };

// The one rule for addresses that may carry secrets or code: "https://" and
// something after it, or plain http only to this machine (127.0.0.1,
// localhost, [::1]) with no user part. Requests to any other site get an
// empty URL, so nothing is sent.
bool siteAllowed(std::string_view url);

HttpRequest signIn(std::string_view site, std::string_view login, std::string_view password);
HttpRequest secondFactor(std::string_view site, std::string_view pending, std::string_view code);
HttpRequest ticket(std::string_view site, std::string_view token);
HttpRequest signOut(std::string_view site, std::string_view token);
HttpRequest status(std::string_view site);

// The site's host (and port) for messages; never any user part.
std::string host(std::string_view site);

Answer read(std::string_view site, const HttpResponse& response);

// Unknown unless the answer is Ok; `message` is the service's own sentence.
ServerState serverState(const Answer& answer, std::string& message);

}  // namespace online
