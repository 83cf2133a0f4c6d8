// Reading and writing settings.ini. Values are read exactly as written (no
// trimming, case matters); the file is replaced whole, so a crash or a full
// disk during a save never leaves it half written.
#include "app/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

constexpr std::size_t kNameBytes = 16;

std::string join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string environment(const char* variable) {
  const char* value = std::getenv(variable);
  return value ? value : "";
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A decimal number as the C library reads one, independent of the locale:
// leading blanks and a plus sign pass, whatever follows the number is ignored.
// Infinities, NaN and numbers out of a float's range count as unreadable.
bool readVolume(const std::string& text, float& volume) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  while (first != last && isBlank(*first)) ++first;
  if (last - first >= 2 && first[0] == '+' && first[1] != '-') ++first;
  float value = 0;
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (error != std::errc() || !std::isfinite(value)) return false;
  volume = value > 0 ? std::min(value, 1.0f) : 0.0f;
  return true;
}

std::string volumeText(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return std::string(buffer, result.ptr);
}

const char* roleWord(int role) {
  if (role == 1) return "tank";
  if (role == 2) return "healer";
  return "dps";
}

void readLine(Settings& s, const std::string& line) {
  const std::size_t equals = line.find('=');
  if (equals == std::string::npos) return;
  const std::string key = line.substr(0, equals);
  std::string value = line.substr(equals + 1);
  while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.pop_back();

  if (key == "name") {
    if (!value.empty()) s.name = value.substr(0, kNameBytes);
  } else if (key == "master") {
    readVolume(value, s.master);
  } else if (key == "music") {
    readVolume(value, s.music);
  } else if (key == "sfx") {
    readVolume(value, s.sfx);
  } else if (key == "fullscreen") {
    s.fullscreen = value == "1";
  } else if (key == "shake") {
    s.shake = value == "1";
  } else if (key == "fps") {
    s.fps = value == "1";
  } else if (key == "aim_assist") {
    s.aim_assist = value == "1";
  } else if (key == "cursor_move") {
    s.cursor_move = value == "1";
  } else if (key == "role") {
    s.role = value == "tank" ? 1 : value == "healer" ? 2 : 0;
  }
}

std::string fileText(const Settings& s) {
  std::string text;
  auto line = [&text](const char* key, const std::string& value) {
    text += key;
    text += '=';
    text += value;
    text += '\n';
  };
  auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
  line("name", s.name);
  line("master", volumeText(s.master));
  line("music", volumeText(s.music));
  line("sfx", volumeText(s.sfx));
  line("fullscreen", flag(s.fullscreen));
  line("shake", flag(s.shake));
  line("fps", flag(s.fps));
  line("cursor_move", flag(s.cursor_move));
  line("aim_assist", flag(s.aim_assist));
  line("role", roleWord(s.role));
  return text;
}

// A fresh file beside `path` that no one else has opened; -1 when none can
// be made.
int createTemporary(const std::string& path, std::string& temporary) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = path + "." + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes and syncs a temporary file, then renames it over `path`; on any
// failure the temporary goes and `path` is left as it was.
void replaceFile(const std::string& path, const std::string& bytes) {
  std::string temporary;
  const int fd = createTemporary(path, temporary);
  if (fd < 0) return;
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
}

}  // namespace

std::string Settings::path() {
  std::string folder;
  const std::string config = environment("XDG_CONFIG_HOME");
  const std::string home = environment("HOME");
  if (!config.empty() && config.front() == '/') {
    folder = join(config, "tol-vek");
  } else if (!home.empty()) {
    folder = join(join(home, ".config"), "tol-vek");
  } else {
    folder = ".";
  }
  return join(folder, "settings.ini");
}

void Settings::load() {
  std::ifstream in(path(), std::ios::binary);
  if (!in) return;
  std::string line;
  while (std::getline(in, line)) readLine(*this, line);
}

void Settings::save() const {
  if (!persist) return;
  const std::string file = path();
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ignored);
  replaceFile(file, fileText(*this));
}
