/*
 * Builds the website requests and reads raw HTTP responses into Answers. Every request URL goes
 * through url(), which yields an empty string for any site that siteAllowed rejects. read applies
 * the same check first, so a refused site gets a message instead of a status. The login steps are
 * POSTs with a two-field JSON body; ticket and signOut carry only a bearer token, and status is a
 * GET whose answer serverState interprets.
 */
#include "online/api.h"

namespace online {
namespace {

constexpr std::string_view kHttps = "https://";
constexpr std::string_view kHttp = "http://";

// Returns an empty string for a rejected site; the caller still gets a request, only without a
// URL.
std::string url(std::string_view site, std::string_view path) {
  if (!siteAllowed(site)) return {};
  std::string out(site);
  out += path;
  return out;
}

// Builds {name1:value1,name2:value2}, with each name and value passed through json::quote.
std::string body(std::string_view name1, std::string_view value1, std::string_view name2,
                 std::string_view value2) {
  return "{" + zor::json::quote(name1) + ":" + zor::json::quote(value1) + "," + zor::json::quote(name2) + ":" +
         zor::json::quote(value2) + "}";
}

HttpRequest post(std::string_view site, std::string_view path, std::string body) {
  HttpRequest request;
  request.method = "POST";
  request.url = url(site, path);
  request.body = std::move(body);
  // Ten seconds unless the caller changes it afterwards; signOut lowers it to 5.
  request.timeoutSeconds = 10;
  return request;
}

bool isLocalHost(std::string_view host) { return host == "127.0.0.1" || host == "localhost" || host == "[::1]"; }

}  // namespace

bool siteAllowed(std::string_view url) {
  // Any https address with something after the scheme passes, and its host is not examined.
  if (url.starts_with(kHttps)) return url.size() > kHttps.size();
  if (!url.starts_with(kHttp)) return false;
  std::string_view authority = url.substr(kHttp.size());
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // An '@' means a user part, which is refused even for a local host.
  if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
  std::string_view hostPart;
  if (authority.front() == '[') {
    const std::size_t close = authority.find(']');
    // A bracketed IPv6 host keeps its brackets so that it can match [::1]; with no closing bracket
    // hostPart stays empty and the check fails.
    if (close != std::string_view::npos) hostPart = authority.substr(0, close + 1);
  } else {
    hostPart = authority.substr(0, authority.find(':'));
  }
  return isLocalHost(hostPart);
}

HttpRequest signIn(std::string_view site, std::string_view login, std::string_view password) {
  return post(site, "/api/game/login", body("login", login, "password", password));
}

HttpRequest secondFactor(std::string_view site, std::string_view pending, std::string_view code) {
  return post(site, "/api/game/login/2fa", body("pending", pending, "code", code));
}

HttpRequest ticket(std::string_view site, std::string_view token) {
  HttpRequest request = post(site, "/api/game/ticket", {});
  request.token = token;
  return request;
}

HttpRequest signOut(std::string_view site, std::string_view token) {
  HttpRequest request = post(site, "/api/game/logout", {});
  request.token = token;
  request.timeoutSeconds = 5;
  return request;
}

HttpRequest status(std::string_view site) {
  HttpRequest request;
  request.method = "GET";
  request.url = url(site, "/api/status");
  request.timeoutSeconds = 6;
  return request;
}

std::string host(std::string_view site) {
  const std::size_t scheme = site.find("://");
  std::string_view rest = scheme == std::string_view::npos ? site : site.substr(scheme + 3);
  rest = rest.substr(0, rest.find('/'));
  // A "user:password@" part stays off the screen.
  const std::size_t at = rest.rfind('@');
  if (at != std::string_view::npos) rest.remove_prefix(at + 1);
  return std::string(rest);
}

Answer read(std::string_view site, const HttpResponse& response) {
  Answer answer;
  const std::string where = host(site);
  // Checked before the status is looked at, so a refused site always gets this message whatever
  // came back.
  if (!siteAllowed(site)) {
    answer.message = where + " isn't a secure (https) address, so the game won't talk to it.";
    return answer;
  }
  answer.status = response.status;
  // Status 0 means there was no HTTP answer at all; the transport's error text is appended when
  // there is one.
  if (response.status == 0) {
    answer.message = "Can't reach " + where + ". Check your internet connection.";
    if (!response.error.empty()) answer.message += " (" + response.error + ")";
    return answer;
  }
  const bool success = response.status >= 200 && response.status <= 299;
  zor::json::Value value;
  if (zor::json::parse(response.body, value)) {
    const bool object = value.kind == zor::json::Kind::Object;
    // A non-2xx JSON object naming an error is Refused; it uses the site's own message, or a
    // fallback that names the error code.
    if (!success && object && value.find("error")) {
      answer.kind = AnswerKind::Refused;
      answer.error = value.str("error");
      answer.message = value.str("message");
      if (answer.message.empty()) answer.message = "The website said no (" + answer.error + ").";
      return answer;
    }
    if (success && object) {
      answer.kind = AnswerKind::Ok;
      answer.value = std::move(value);
      return answer;
    }
  } else if (success && response.body.empty()) {
    answer.kind = AnswerKind::Ok;
    return answer;
  }
  // Every other case stays Unreachable, with the status number in the message.
  answer.message = where + " isn't answering the game right now (" + std::to_string(response.status) +
                   "). Try again later.";
  return answer;
}

ServerState serverState(const Answer& answer, std::string& message) {
  message.clear();
  if (answer.kind != AnswerKind::Ok) return ServerState::Unknown;
  // The message is copied even when the status word is not recognised and Unknown is returned.
  message = answer.value.str("message");
  const std::string state = answer.value.str("status");
  if (state == "online") return ServerState::Online;
  if (state == "offline") return ServerState::Offline;
  if (state == "maintenance") return ServerState::Maintenance;
  return ServerState::Unknown;
}

}  // namespace online
