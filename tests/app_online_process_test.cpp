// The tolvek program online, as a process under Xvfb: a join through the fake
// website to a real tolvek-server, saved as a picture; an update installed
// into a copy of the program in its own app folder, which then starts the
// new version; and the pictures of the online screens, checked together.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/fake_site.h"
#include "tests/png_fixture.h"
#include "tests/real_server.h"

extern char** environ;

namespace zor::test {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A scratch folder that goes with the test.
struct Scratch {
  Scratch() {
    char name[] = "/tmp/tolvek-online-XXXXXX";
    root = mkdtemp(name) ? name : "";
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  fs::path root;
};

struct Outcome {
  int code = -1;  // -1: did not end by itself in time
  std::string err;
};

// Runs a tolvek program with its configuration and temporary folders in
// `scratch`, its standard error kept.
Outcome run(const std::string& program, const std::vector<std::string>& args, const fs::path& scratch) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string key = entry.substr(0, entry.find('='));
    if (key != "XDG_CONFIG_HOME" && key != "HOME" && key != "TMPDIR") env.push_back(entry);
  }
  fs::create_directories(scratch / "tmp");
  env.push_back("XDG_CONFIG_HOME=" + (scratch / "config").string());
  env.push_back("HOME=" + (scratch / "home").string());
  env.push_back("TMPDIR=" + (scratch / "tmp").string());
  env.push_back("SDL_AUDIO_DRIVER=dummy");
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  const std::string errPath = (scratch / "stderr").string();
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  Outcome outcome;
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return outcome;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(180);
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
  if (status != -1 && WIFEXITED(status)) outcome.code = WEXITSTATUS(status);
  outcome.err = slurp(errPath);
  return outcome;
}

bool noDisplay(const Outcome& o) { return o.code == 1 && o.err.find("Could not") != std::string::npos; }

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

TEST(TolvekOnline, JoinsARealServerThroughTheWebsite) {
  SiteScenario scenario;
  namedScenario("same", scenario);
  FakeSite site(scenario);
  RealServer server(site.ticketKeyPem());
  ASSERT_TRUE(server.start()) << server.process.out << server.process.err;
  site.change([&](SiteScenario& s) { s.server = server.address(); });
  Scratch scratch;
  const std::string shot = picturePath("online_join.png");
  fs::remove(shot);
  const Outcome o = run(TOLVEK_PATH,
                        {"--api", site.url(), "--token", "tok-ann", "--online", "--class", "tank", "--frames", "240",
                         "--screenshot", shot},
                        scratch.root);
  if (noDisplay(o)) GTEST_SKIP() << o.err;
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_TRUE(server.process.waitForOutput("Ann joined as TANK")) << server.process.out;
  EXPECT_TRUE(server.process.waitForOutput("Ann left")) << server.process.out;
  std::vector<std::string> seen;
  for (const HttpSeen& r : site.requests()) seen.push_back(r.method + " " + r.target + " " + r.header("Authorization"));
  EXPECT_EQ(seen, (std::vector<std::string>{"GET /api/game/latest ", "POST /api/game/ticket Bearer tok-ann"}));
  EXPECT_FALSE(fs::exists(scratch.root / "config" / "tol-vek")) << "a --frames run writes no settings";
  EXPECT_TRUE(server.stop()) << server.process.out;
  const Picture pic = readPng(shot);
  EXPECT_EQ(pic.w, 1280);
  EXPECT_EQ(pic.h, 720);
  EXPECT_GT(colours(pic), 20u) << "looks blank";
}

// A copy of a tolvek that trusts the test-only release key, placed as
// <scratch>/tol-vek/bin/tolvek, joins, is told to update, installs the new
// version over its own folder and starts it with its arguments.
TEST(TolvekOnline, UpdatesItsOwnAppFolderAndStartsTheNewVersion) {
  SiteScenario scenario;
  namedScenario("update", scenario);
  FakeSite site(scenario);
  Scratch scratch;
  const fs::path program = scratch.root / "tol-vek" / "bin" / "tolvek";
  fs::create_directories(program.parent_path());
  fs::create_directories(scratch.root / "tol-vek" / "share");
  std::ofstream(scratch.root / "tol-vek" / "share" / "old.txt") << "old";
  fs::copy_file(TOLVEK_TEST_KEY_PATH, program);
  const std::vector<std::string> args = {"--api", site.url(), "--token", "tok-ann", "--online", "--frames", "100000"};
  const Outcome o = run(program.string(), args, scratch.root);
  if (noDisplay(o)) GTEST_SKIP() << o.err;
  EXPECT_EQ(o.code, 0) << o.err;
  std::string relaunched = program.string() + "\n";
  for (const std::string& a : args) relaunched += "[" + a + "]\n";
  EXPECT_EQ(slurp(scratch.root / "relaunched"), relaunched) << "--online is there once";
  EXPECT_EQ(slurp(program), scenario.release.program);
  EXPECT_FALSE(fs::exists(scratch.root / "tol-vek" / "share")) << "the old folder is gone";
  EXPECT_EQ(site.requests("/download/tol-vek-update.tar.xz").size(), 1u);
}

// The screens' pictures, each saved by a CTest of its own: right size, not
// blank, and no two alike.
TEST(OnlineShots, AreTheRightSizeNotBlankAndPairwiseDistinct) {
  const std::vector<std::string> names = {"online",          "signin",        "code",  "down", "connecting", "update",
                                          "update-page",     "update-failed", "error", "join"};
  std::vector<Picture> pictures;
  for (const std::string& name : names) {
    const Picture pic = readPng(picturePath(name == "join" ? "online_join.png" : "online_show_" + name + ".png"));
    EXPECT_EQ(pic.w, 1280) << name;
    EXPECT_EQ(pic.h, 720) << name;
    EXPECT_GT(colours(pic), 20u) << name << " looks blank";
    pictures.push_back(pic);
  }
  for (size_t i = 0; i < pictures.size(); ++i)
    for (size_t j = i + 1; j < pictures.size(); ++j)
      EXPECT_NE(pictures[i].rgb, pictures[j].rgb) << names[i] << " and " << names[j] << " are alike";
}

}  // namespace
}  // namespace zor::test
