// The tolvek program as a process: what it prints and how it ends, with and
// without a display. The cases that open a window run under Xvfb, each as its
// own CTest; the others take the display away from the child.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/png_fixture.h"

extern char** environ;

namespace zor::test {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code = -1;  // -1: did not end by itself in time
  std::string out;
  std::string err;
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A scratch folder that goes with the test.
struct Scratch {
  Scratch() {
    char name[] = "/tmp/tolvek-run-XXXXXX";
    root = mkdtemp(name) ? name : "";
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  std::string root;
};

// Runs tolvek with the arguments. The child's configuration folder is
// `config`; names in `drop` leave its environment (the display, to run
// without one).
Outcome tolvek(const std::vector<std::string>& args, const std::string& config, const std::vector<std::string>& drop = {},
           int seconds = 600) {
  const std::string outPath = config + "/stdout", errPath = config + "/stderr";
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string key = entry.substr(0, entry.find('='));
    bool dropped = key == "XDG_CONFIG_HOME" || key == "HOME";
    for (const std::string& d : drop) dropped = dropped || key == d;
    if (!dropped) env.push_back(entry);
  }
  env.push_back("XDG_CONFIG_HOME=" + config);
  env.push_back("HOME=" + config + "/home");
  env.push_back("SDL_AUDIO_DRIVER=dummy");

  std::vector<char*> argv{const_cast<char*>(TOLVEK_PATH)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  Outcome run;
  const pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0) _exit(126);
    dup2(out, 1);
    dup2(err, 2);
    execve(TOLVEK_PATH, argv.data(), envp.data());
    _exit(127);
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      status = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (status != -1 && WIFEXITED(status)) run.code = WEXITSTATUS(status);
  run.out = slurp(outPath);
  run.err = slurp(errPath);
  return run;
}

const std::vector<std::string> kDisplay{"DISPLAY", "WAYLAND_DISPLAY"};

bool settingsWritten(const std::string& config) { return fs::exists(config + "/tol-vek"); }

// Distinct colours in a sparse grid of samples; a blank frame has one.
std::size_t colours(const Picture& p) {
  std::set<int> seen;
  for (int y = 0; y < p.h; y += 7)
    for (int x = 0; x < p.w; x += 7) {
      const Picture::Rgb c = p.at(x, y);
      seen.insert(c.r << 16 | c.g << 8 | c.b);
    }
  return seen.size();
}

TEST(TolvekWithoutDisplay, DumpAudioWritesTheFilesAndSaysSo) {
  Scratch config, out;
  const Outcome run = tolvek({"--dump-audio", out.root, "--play"}, config.root, kDisplay);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "Audio written.\n");
  EXPECT_EQ(run.err, "");
  int wavs = 0;
  for (const auto& entry : fs::directory_iterator(out.root)) wavs += entry.path().extension() == ".wav";
  EXPECT_EQ(wavs, 81);
  EXPECT_FALSE(settingsWritten(config.root));
}

TEST(TolvekWithoutDisplay, DumpAudioIntoAMissingFolderFails) {
  Scratch config;
  const Outcome run = tolvek({"--dump-audio", config.root + "/missing"}, config.root, kDisplay);
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out, "Could not write audio files (does the directory exist?)\n");
  EXPECT_EQ(run.err, "");
}

TEST(TolvekWithoutDisplay, AnswersTheCommandLineAndFailsWithoutAWindow) {
  struct Row {
    std::vector<std::string> args;
    int code;
    std::string err;
  };
  const std::string usage = slurp(ZOR_USAGE_FILE);  // ends in the newline the printing adds
  const Row rows[] = {
      {{"--help"}, 0, ""},
      {{"--frames", "3", "--bogus", "--help"}, 2, "Unknown option: --bogus\n\n"},
      {{"--size", "639x480"}, 2, "--size expects WIDTHxHEIGHT, at least 640x360\n"},
      {{"--play", "--frames", "1"}, 1, "Could not create a window (is a display available?)\n"},
  };
  for (const Row& r : rows) {
    Scratch config;
    const Outcome run = tolvek(r.args, config.root, kDisplay);
    EXPECT_EQ(run.code, r.code) << r.args[0];
    if (r.code == 1) {
      EXPECT_NE(run.err.find(r.err), std::string::npos) << run.err;
      EXPECT_EQ(run.out, "");
    } else {
      EXPECT_EQ(run.err, r.err) << r.args[0];
      EXPECT_EQ(run.out, r.code == 0 || r.err.rfind("Unknown", 0) == 0 ? usage : "") << r.args[0];
    }
    EXPECT_FALSE(settingsWritten(config.root));
  }
}

// Under Xvfb: a single-player level drawn for 60 frames and saved.
TEST(TolvekOnDisplay, PlaysALevelAndSavesItsLastFrame) {
  Scratch config;
  const std::string shot = picturePath("tolvek_play_level9.png");
  fs::remove(shot);
  const Outcome run =
      tolvek({"--play", "--seed", "1", "--level", "9", "--frames", "60", "--screenshot", shot}, config.root);
  if (run.code == 1 && run.err.find("Could not") != std::string::npos) GTEST_SKIP() << run.err;
  EXPECT_EQ(run.code, 0) << run.err;
  const Picture pic = readPng(shot);
  EXPECT_EQ(pic.w, 1280);
  EXPECT_EQ(pic.h, 720);
  EXPECT_GT(colours(pic), 20u) << "looks blank";
  EXPECT_FALSE(settingsWritten(config.root)) << "a --frames run writes no settings";
}

// Under Xvfb: five seconds of level 1 with the player's figure walking.
TEST(TolvekOnDisplay, PlaysLevelOneForFiveSecondsAndSavesItsLastFrame) {
  Scratch config;
  const std::string shot = picturePath("tolvek_play_level1.png");
  fs::remove(shot);
  const Outcome run =
      tolvek({"--play", "--seed", "7", "--level", "1", "--frames", "300", "--screenshot", shot}, config.root);
  if (run.code == 1 && run.err.find("Could not") != std::string::npos) GTEST_SKIP() << run.err;
  EXPECT_EQ(run.code, 0) << run.err;
  const Picture pic = readPng(shot);
  EXPECT_EQ(pic.w, 1280);
  EXPECT_EQ(pic.h, 720);
  EXPECT_GT(colours(pic), 20u) << "looks blank";
}

// Under Xvfb: a bot plays level 4 for ten seconds or more, into a fight with
// enemies shooting back; four steps a frame, as drawing is most of the time.
TEST(TolvekOnDisplay, PlaysIntoAFight) {
  Scratch config;
  const std::string shot = picturePath("tolvek_fight.png");
  fs::remove(shot);
  const Outcome run = tolvek(
      {"--play", "--demo", "--seed", "9", "--level", "4", "--fast", "4", "--frames", "150", "--screenshot", shot},
      config.root);
  if (run.code == 1 && run.err.find("Could not") != std::string::npos) GTEST_SKIP() << run.err;
  EXPECT_EQ(run.code, 0) << run.err;
  const Picture pic = readPng(shot);
  EXPECT_EQ(pic.w, 1280);
  EXPECT_EQ(pic.h, 720);
  EXPECT_GT(colours(pic), 20u) << "looks blank";
}

// Under Xvfb: the menu over its attract game.
TEST(TolvekOnDisplay, ShowsTheMenuOverTheAttractGame) {
  Scratch config;
  const std::string shot = picturePath("tolvek_menu.png");
  fs::remove(shot);
  const Outcome run = tolvek({"--frames", "120", "--screenshot", shot}, config.root);
  if (run.code == 1 && run.err.find("Could not") != std::string::npos) GTEST_SKIP() << run.err;
  EXPECT_EQ(run.code, 0) << run.err;
  const Picture pic = readPng(shot);
  EXPECT_EQ(pic.w, 1280);
  EXPECT_GT(colours(pic), 20u) << "looks blank";
}

// Under Xvfb: ten seconds of a bot playing, four steps a frame.
TEST(TolvekOnDisplay, TheDemoRunsItsFramesAndEndsCleanly) {
  Scratch config;
  const Outcome run = tolvek({"--demo", "--fast", "4", "--frames", "150"}, config.root);
  if (run.code == 1 && run.err.find("Could not") != std::string::npos) GTEST_SKIP() << run.err;
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(settingsWritten(config.root));
}

}  // namespace
}  // namespace zor::test
