#include "server/entry.h"

#include <sys/random.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "core/rng.h"

namespace zor {
namespace {

// A signal handler may only touch a lock-free atomic.
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<bool> stopRequested{false};

void onSignal(int) { stopRequested.store(true, std::memory_order_release); }

std::string logLine(std::time_t when, const std::string& line) {
  std::tm local{};
  char stamp[16] = "??:??:??";
  if (localtime_r(&when, &local)) std::strftime(stamp, sizeof stamp, "%H:%M:%S", &local);
  return "[" + std::string(stamp) + "] " + line + "\n";
}

}  // namespace

void logToStdout(const std::string& line) {
  const std::string text = logLine(std::time(nullptr), line);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void installSignalHandlers() {
  std::signal(SIGPIPE, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A closed terminal stops the server as orderly as an operator would.
  sigaction(SIGHUP, &action, nullptr);
}

const std::atomic<bool>& stopRequest() { return stopRequested; }

u32 randomSeed() {
  u32 seed = 0;
  if (getrandom(&seed, sizeof seed, 0) == sizeof seed) return seed;
  // Without the kernel's source: still different on every start.
  const u64 t = static_cast<u64>(std::chrono::steady_clock::now().time_since_epoch().count());
  return fold32(splitmix64(t ^ (static_cast<u64>(getpid()) << 32)));
}

}  // namespace zor
