#include "app/random_seed.h"

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

zor::u32 randomSeed() {
  zor::u32 seed = 0;
  ssize_t got = -1;
  do {
    got = getrandom(&seed, sizeof seed, 0);
  } while (got < 0 && errno == EINTR);
  if (got != static_cast<ssize_t>(sizeof seed)) {
    // Without the kernel's source: still a different world on every start.
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    seed = static_cast<zor::u32>(ticks) ^ static_cast<zor::u32>(ticks >> 32) ^ static_cast<zor::u32>(getpid());
  }
  return seed & 0x7fffffffu;
}
