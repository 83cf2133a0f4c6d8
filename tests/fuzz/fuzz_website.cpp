// Feeds arbitrary bytes to everything that reads what the website or the
// secret store hands back: a website answer, the release manifest in it, the
// service state, and a kept sign-in text. Checks the few promises callers
// rely on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "online/api.h"
#include "online/release.h"
#include "online/signin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks the status, the rest is the body.
  static constexpr int kStatuses[8] = {200, 204, 299, 302, 401, 404, 500, 0};
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  HttpResponse response;
  response.status = kStatuses[data[0] % 8];
  response.body = std::string(text);
  const online::Answer answer = online::read("https://tolvek.example", response);
  if ((answer.kind == online::AnswerKind::Ok) != answer.message.empty()) std::abort();

  std::string message;
  online::serverState(answer, message);

  const update::Release release = update::release(answer.value, update::platform(), update::releaseKeys());
  if (release.url.empty() != (release.size == 0) || release.url.empty() != release.sha256.empty()) std::abort();
  if (release.size < 0 || release.size > 1073741824 || (release.signatureGood && release.url.empty())) std::abort();
  update::compare(text, release.version);

  const online::SignIn in = online::SignIn::unpack(text);
  if (in.token.empty() && !in.name.empty()) std::abort();
  if (!in.token.empty()) {
    const online::SignIn back = online::SignIn::unpack(in.pack());
    if (back.name != in.name || back.token != in.token) std::abort();
  }
  return 0;
}
