// The fake website started by hand, to try the client against it:
//   fake_site SCENARIO [--server HOST:PORT]
// prints the site URL and the path of the ticket key for tolvek-server's
// --auth-key, then one line per request, until Ctrl-C or SIGTERM.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fake_site.h"

namespace {

constexpr const char* kUsage =
    "usage: fake_site SCENARIO [--server HOST:PORT]\n"
    "scenarios: online maintenance offline unreachable signed-out renamed\n"
    "           update unsigned elsewhere older same\n"
    "accounts: ann@example.com / correct horse; bo@example.com / battery staple, code 123456\n";

}  // namespace

int main(int argc, char** argv) {
  zor::test::SiteScenario scenario;
  if (argc < 2 || !zor::test::namedScenario(argv[1], scenario)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--server" && i + 1 < argc) {
      scenario.server = argv[++i];
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }

  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);  // before the server's threads start

  zor::test::FakeSite site(scenario, std::chrono::hours(24));
  if (!site.listening()) {
    std::fputs("fake_site: could not listen on 127.0.0.1\n", stderr);
    return 1;
  }
  site.log([](const zor::test::HttpSeen& seen, const zor::test::HttpReply& reply) {
    std::printf("%s %s %s-> %d\n", seen.method.c_str(), seen.target.c_str(),
                seen.body.empty() ? "" : (seen.body + " ").c_str(), reply.status);
    std::fflush(stdout);
  });
  const std::string keyPath = "/tmp/fake-site-" + std::to_string(::getpid()) + "-ticket-key.pem";
  std::ofstream(keyPath) << site.ticketKeyPem();
  std::printf("%s\nticket key: %s\nserver: %s\n", site.url().c_str(), keyPath.c_str(), scenario.server.c_str());
  std::fflush(stdout);

  int signal = 0;
  sigwait(&stop, &signal);
  std::remove(keyPath.c_str());
  return 0;
}
