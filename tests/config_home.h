// A throwaway configuration folder: XDG_CONFIG_HOME and HOME point where a
// test says for its lifetime, and everything written there goes with it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace zor::test {

class EnvVar {
 public:
  explicit EnvVar(const char* name) : name_(name) {
    if (const char* v = getenv(name)) old_ = v;
  }
  ~EnvVar() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

  void set(const std::string& value) const { setenv(name_, value.c_str(), 1); }
  void unset() const { unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class ConfigHome {
 public:
  ConfigHome() {
    char name[] = "/tmp/tolvek-config-XXXXXX";
    root = mkdtemp(name) ? name : "";
    config.set(root);
    home.set(root + "/home");
  }
  ~ConfigHome() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  ConfigHome(const ConfigHome&) = delete;
  ConfigHome& operator=(const ConfigHome&) = delete;

  std::string settingsFile() const { return root + "/tol-vek/settings.ini"; }

  void write(const std::string& bytes) const {
    std::filesystem::create_directories(root + "/tol-vek");
    std::ofstream(settingsFile(), std::ios::binary | std::ios::trunc) << bytes;
  }

  // The file's bytes; empty when it does not exist.
  std::string read() const {
    std::ifstream in(settingsFile(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // Every entry of the settings folder, to see that no temporary is left.
  int entries() const {
    int n = 0;
    std::error_code ignored;
    for (auto it = std::filesystem::directory_iterator(root + "/tol-vek", ignored);
         it != std::filesystem::directory_iterator(); ++it) {
      ++n;
    }
    return n;
  }

  EnvVar config{"XDG_CONFIG_HOME"};
  EnvVar home{"HOME"};
  std::string root;
};

}  // namespace zor::test
