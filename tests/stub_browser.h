// A stub xdg-open put first on PATH: it records each URL the client asks the
// desktop to open, one per line, instead of starting a browser.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "config_home.h"

namespace zor::test {

class StubBrowser {
 public:
  StubBrowser() {
    char name[] = "/tmp/tolvek-browser-XXXXXX";
    dir = mkdtemp(name) ? name : "";
    const std::string script = dir + "/xdg-open";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >>\"" << dir << "/opened\"\n";
    std::filesystem::permissions(script, std::filesystem::perms(0755));
    const char* old = getenv("PATH");
    path.set(dir + ":" + (old ? old : "/usr/bin:/bin"));
  }
  ~StubBrowser() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  StubBrowser(const StubBrowser&) = delete;
  StubBrowser& operator=(const StubBrowser&) = delete;

  // The URLs opened so far, waiting up to `seconds` for at least `count`.
  std::vector<std::string> opened(size_t count = 1, double seconds = 5) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      std::ifstream in(dir + "/opened");
      std::stringstream text;
      text << in.rdbuf();
      // Only whole lines: the stub may be writing the last one.
      std::vector<std::string> urls;
      const std::string all = text.str();
      for (size_t from = 0, end; (end = all.find('\n', from)) != std::string::npos; from = end + 1)
        urls.push_back(all.substr(from, end - from));
      if (urls.size() >= count || std::chrono::steady_clock::now() > end) return urls;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  std::string dir;
  EnvVar path{"PATH"};
};

}  // namespace zor::test
