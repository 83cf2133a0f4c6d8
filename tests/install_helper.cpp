// Stands in for the game in the end-to-end update test. Placed by the test as
// <tmp>/tol-vek/bin/tolvek, it installs the release whose manifest it reads
// on standard input, prints the phases it saw, and starts the new version
// with its own arguments, as the game does after an update.
#include <chrono>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "online/install.h"

int main(int argc, char** argv) {
  const std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  zor::json::Value manifest;
  if (!zor::json::parse(text, manifest)) {
    std::cout << "unreadable manifest\n";
    return 2;
  }
  std::string reason;
  if (!update::canReplace(reason)) {
    std::cout << reason << "\n";
    return 2;
  }
  const update::Release release = update::release(manifest, update::platform(), update::releaseKeys());
  std::vector<int> phases;
  {
    update::Install install(release);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      const int phase = install.state->phase;
      if (phases.empty() || phases.back() != phase) phases.push_back(phase);
      if (phase == update::Install::Done) break;
      if (phase == update::Install::Failed || std::chrono::steady_clock::now() > deadline) {
        std::lock_guard lock(install.state->mutex);
        std::cout << "failed: " << install.state->error << "\n";
        return 3;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  httpSettle(1000);
  std::cout << "phases:";
  for (int phase : phases) std::cout << " " << phase;
  std::cout << "\n";
  update::relaunch(std::vector<std::string>(argv + 1, argv + argc));
  std::cout << "could not start again\n";
  return 4;
}
