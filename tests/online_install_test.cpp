/*
 * Tests the self-updater end to end against a local HTTP server. Each UpdateInstall test builds a
 * fake installed tree in a fresh temporary folder, serves a release archive, starts an Install
 * from a signed manifest and waits for its worker to reach a final phase. The server's handler
 * reads replies_ under mutex_ on its own threads, so serve() can change an answer between cases
 * inside one test. StagedTree tests call the unpack, treeSound and removeTree steps directly on a
 * staging folder. expectUntouched is the shared check that a failed run left the old tree, the
 * root folder and TMPDIR exactly as SetUp made them.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sodium.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "http_server.h"
#include "online/install.h"
#include "release_archive.h"
#include "release_fixture.h"

// Passed to posix_spawn so the spawned helper inherits this process's environment, including the
// TMPDIR that SetUp points at root/tmp.
extern char** environ;

namespace update {
namespace {

namespace fs = std::filesystem;
using zor::test::HttpReply;
using zor::test::HttpSeen;
using zor::test::HttpServer;
using zor::test::ReleaseArchive;
using zor::test::ReleaseSigner;

// Every served release uses this request target, so one serve() call per case replaces the
// previous answer.
constexpr char kPath[] = "/releases/tol-vek-0.4.1-linux-x86_64.tar.xz";

// Built once on first use and shared by every manifest in this file; its key must be one that
// releaseKeys() trusts, or no manifest here would verify.
const ReleaseSigner& signer() {
  static const ReleaseSigner s;
  return s;
}

// Lowercase hex of the SHA-256, two characters per digest byte with the high nibble first, so a
// byte 0xa5 becomes "a5"; the manifest needs this form to match the downloaded bytes.
std::string hexDigest(const std::string& bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : digest) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

// The manifest the website would answer for a release of these bytes.
std::string manifestFor(const std::string& version, const std::string& url, const std::string& bytes,
                        std::int64_t signedSize = -1) {
  // The digest and size always describe the real bytes, so the download checks pass whenever the
  // signature does.
  const std::string sha = hexDigest(bytes);
  const auto size = static_cast<std::int64_t>(bytes.size());
  // With signedSize at its default of -1 the true size is signed; any other value is signed
  // instead while the manifest still states the real size. For example, signedSize 1 for a
  // 2000-byte file makes the signature cover size 1, so verification fails.
  const std::string signature =
      signer().sign(signedText(version, platform(), signedSize < 0 ? size : signedSize, sha));
  return "{\"version\":\"" + version + "\",\"downloads\":{\"" + std::string(platform()) + "\":{\"url\":\"" + url +
         "\",\"sha256\":\"" + sha + "\",\"size\":" + std::to_string(size) + ",\"signature\":\"" + signature +
         "\"}}}";
}

// Goes through the same release() reader and trusted keys that the game uses, so signatureGood and
// the address checks come out as they would in the field.
Release releaseFor(const std::string& version, const std::string& url, const std::string& bytes,
                   std::int64_t signedSize = -1) {
  zor::json::Value value;
  EXPECT_TRUE(zor::json::parse(manifestFor(version, url, bytes, signedSize), value));
  return release(value, platform(), releaseKeys());
}

// A missing file gives an empty string, because reading from a stream that failed to open yields
// nothing.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream is flushed and closed at the end of its statement, before the permissions
// are changed.
void writeFile(const fs::path& path, const std::string& bytes, fs::perms perms = fs::perms(0644)) {
  std::ofstream(path, std::ios::binary) << bytes;
  fs::permissions(path, perms);
}

// Sorted so that comparisons with expected vectors do not depend on the order of directory
// entries.
std::vector<std::string> listing(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// lstat reads a link's own mode rather than its target's; the mask keeps the permission, setuid,
// setgid and sticky bits, and a missing path reads as 0.
mode_t modeOf(const fs::path& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Waits for the worker's final phase.
int settle(Install::State& state) {
  // Waits for Done or any later phase, which includes Failed because tests expect Failed back from
  // here; after the 60-second limit the current phase is still returned, so a hang shows up as an
  // earlier phase in the assertion.
  std::unique_lock lock(state.mutex);
  state.settled.wait_for(lock, std::chrono::seconds(60), [&] { return state.phase >= Install::Done; });
  return state.phase;
}

// Taken under the lock because the worker thread writes the error text.
std::string errorOf(Install::State& state) {
  std::lock_guard lock(state.mutex);
  return state.error;
}

// A temporary folder holding a running game's tree at root/tol-vek, which the
// installer is pointed at, and the temporary folder its work folders go to.
class UpdateInstall : public ::testing::Test {
 protected:
  // mkdtemp fills in the X's to make a folder unique to this run; the old tree gets an executable
  // program and a second file so expectUntouched can detect any change to either.
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "tolvek-install-XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    root = name;
    app = root / "tol-vek";
    tmp = root / "tmp";
    fs::create_directories(app / "bin");
    fs::create_directories(app / "lib");
    fs::create_directories(tmp);
    writeFile(app / "bin" / "tolvek", "old program", fs::perms(0755));
    writeFile(app / "lib" / "old.txt", "old file");
    ::setenv("TMPDIR", tmp.c_str(), 1);
    // Makes the installer treat app as the running game's tree instead of locating the test
    // binary.
    detail::useAppFolder(app.string());
  }

  void TearDown() override {
    // Undone before the tree is removed, so later tests do not inherit this app folder.
    detail::useAppFolder("");
    ::unsetenv("TMPDIR");
    detail::removeTree(root.string());
  }

  // Replaces any earlier reply for the same target; the lock is needed because server threads read
  // the map while tests run.
  void serve(const std::string& path, HttpReply reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
  }

  void serve(const std::string& path, const std::string& bytes) {
    HttpReply reply;
    reply.body = bytes;
    serve(path, std::move(reply));
  }

  // Nothing left of a failed install: the old tree as it was, no staging
  // folder beside it, no work folder, nothing written anywhere else.
  void expectUntouched(const std::string& what) {
    EXPECT_EQ(readFile(app / "bin" / "tolvek"), "old program") << what;
    EXPECT_EQ(readFile(app / "lib" / "old.txt"), "old file") << what;
    EXPECT_EQ(listing(app), (std::vector<std::string>{"bin", "lib"})) << what;
    // Only tmp and the tree may remain in root, so any staging or backup folder left beside the
    // app fails here.
    EXPECT_EQ(listing(root), (std::vector<std::string>{"tmp", "tol-vek"})) << what;
    EXPECT_TRUE(fs::is_empty(tmp)) << what;
  }

  // Before the server, whose threads use them until it is gone.
  std::mutex mutex_;
  std::map<std::string, HttpReply> replies_;

  fs::path root, app, tmp;
  // Declared last, so the server is destroyed first, before the map and the mutex that its handler
  // uses.
  HttpServer server{[this](const HttpSeen& seen) {
    std::lock_guard lock(mutex_);
    const auto found = replies_.find(seen.target);
    // The reply is copied out while the lock is held; unknown targets get 404, which the "no file
    // there" case relies on.
    return found == replies_.end() ? HttpReply::json(404, "{}") : found->second;
  }};
};

// Holds a setuid program, a 0600 library, relative links that stay inside the tree, a
// "./"-prefixed link to the tree itself, and a file whose parent folders have no entries of their
// own; the first test checks how each one is installed.
ReleaseArchive newGame() {
  ReleaseArchive a;
  a.game("new program", 04755)
      .folder("tol-vek/lib/")
      .file("tol-vek/lib/libgame.so.1", "library", 0600)
      .link("tol-vek/lib/libgame.so", "libgame.so.1")
      .link("tol-vek/bin/lib", "../lib")
      .link("./tol-vek/top", ".")
      .file("tol-vek/share/notes/readme", "implicit folders");
  return a;
}

TEST_F(UpdateInstall, PutsTheNewTreeInPlaceOfTheRunningOne) {
  const std::string bytes = newGame().tarXz();
  serve(kPath, bytes);
  Install install(releaseFor("0.4.1", server.url(kPath), bytes));
  // The error text is printed only if the install did not finish.
  ASSERT_EQ(settle(*install.state), Install::Done) << errorOf(*install.state);
  EXPECT_EQ(errorOf(*install.state), "");
  // received counts the whole download.
  EXPECT_EQ(install.state->received, static_cast<std::int64_t>(bytes.size()));

  EXPECT_EQ(readFile(app / "bin" / "tolvek"), "new program");
  // The archive gives the program 04755, so the installed mode shows the extra bits removed.
  EXPECT_EQ(modeOf(app / "bin" / "tolvek"), 0755u) << "the setuid bit is dropped";
  // The library arrives as 0600 and is installed as 0644.
  EXPECT_EQ(modeOf(app / "lib" / "libgame.so.1"), 0644u);
  // Folders that only appear inside file names are created as 0755.
  EXPECT_EQ(modeOf(app / "share" / "notes"), 0755u);
  EXPECT_EQ(fs::read_symlink(app / "lib" / "libgame.so"), "libgame.so.1");
  EXPECT_EQ(readFile(app / "bin" / "lib" / "libgame.so"), "library");
  // top links to the tree itself, so this path reaches the readme through the link.
  EXPECT_EQ(readFile(app / "top" / "share" / "notes" / "readme"), "implicit folders");
  EXPECT_FALSE(fs::exists(app / "lib" / "old.txt")) << "the old tree is gone";
  EXPECT_EQ(listing(root), (std::vector<std::string>{"tmp", "tol-vek"}));
  EXPECT_TRUE(fs::is_empty(tmp));
  EXPECT_FALSE(install.cancel()) << "nothing to cancel once done";
  // Exactly one request shows that the archive was fetched once and nothing else was asked for.
  ASSERT_EQ(server.seen().size(), 1u);
  EXPECT_EQ(server.seen()[0].target, kPath);
}

TEST_F(UpdateInstall, EachFailureEndsWithItsTextAndLeavesNothingBehind) {
  const std::string good = ReleaseArchive().game("new program").tarXz();
  std::string damaged = good;
  // Flipping one bit keeps the size unchanged, so only the hash check can catch the damage.
  damaged.back() ^= 1;
  const std::string garbage(4000, 'g');
  const std::string plainTar = ReleaseArchive().game("new program").tar();
  const std::string url = server.url(kPath);
  const std::string copyFailed = "Could not copy the new version out of the disk image";
  // An absolute path inside root but outside the tree, so an escape would show up in
  // expectUntouched.
  const std::string abs = (root / "escaped").string();

  ReleaseArchive tooMany;
  tooMany.game("new program");
  // The game plus ten thousand empty files, far more entries than the unpacker accepts.
  for (int i = 0; i < 10000; ++i) tooMany.file("tol-vek/f" + std::to_string(i), "");
  // Appends runs of up to 200 'n's, each followed by '/', until the name reaches 1025 bytes:
  // "tol-vek/" is 8 bytes, and one run takes it to 209. It is then cut to exactly 1025.
  std::string longName = "tol-vek/";
  while (longName.size() < 1025) longName += std::string(std::min<std::size_t>(200, 1025 - longName.size()), 'n') + "/";
  longName.resize(1025);
  // A trailing slash would make the entry a folder, so the cut must end on a letter.
  ASSERT_NE(longName.back(), '/');

  struct Case {
    const char* what;
    std::string served;  // what the website sends
    Release release;
    std::string error;
  };
  const Case cases[] = {
      {"the version running", good, releaseFor("0.4.0", url, good), "It isn't newer than the version running"},
      {"an older version", good, releaseFor("0.3.9", url, good), "It isn't newer than the version running"},
      {"a signature for another size", good, releaseFor("0.4.1", url, good, 1),
       "The download isn't signed as a release of the game"},
      {"an address not allowed", good, Release{"0.4.1", "", "http://example.com/x", hexDigest(good),
                                               static_cast<std::int64_t>(good.size()), true},
       "The download isn't signed as a release of the game"},
      {"one byte short", good.substr(0, good.size() - 1), releaseFor("0.4.1", url, good),
       "The download was cut short"},
      {"one byte long", good + "x", releaseFor("0.4.1", url, good), "The download is larger than it should be"},
      {"a wrong hash", damaged, releaseFor("0.4.1", url, good),
       "The download is damaged: it isn't what the website said it would be"},
      {"no file there", "", releaseFor("0.4.1", server.url("/elsewhere.tar.xz"), good), "The website answered 404"},
      {"not an archive", garbage, releaseFor("0.4.1", url, garbage), "Could not open the downloaded disk image"},
      {"a tar without xz", plainTar, releaseFor("0.4.1", url, plainTar), "Could not open the downloaded disk image"},
  };
  // Each case reuses the same fixture. serve() swaps the reply, and the tree is checked after
  // every case so that a leftover is blamed on the case that made it.
  for (const Case& c : cases) {
    serve(kPath, c.served);
    Install install(c.release);
    EXPECT_EQ(settle(*install.state), Install::Failed) << c.what;
    EXPECT_EQ(errorOf(*install.state), c.error) << c.what;
    // cancel() returns true on a failed install, which is how the Back button leaves it.
    EXPECT_TRUE(install.cancel()) << "Back leaves a failed install: " << c.what;
    expectUntouched(c.what);
  }

  struct Hostile {
    const char* what;
    ReleaseArchive archive;
  };
  // Every archive here is refused during unpacking, and all of them report the same copy error.
  const Hostile hostile[] = {
      {"no program", ReleaseArchive().folder("tol-vek/").file("tol-vek/bin/other", "x", 0755)},
      {"nothing at all", ReleaseArchive()},
      {"an absolute name", ReleaseArchive().game("p").file(abs, "x")},
      {"a name climbing out", ReleaseArchive().game("p").file("../escaped", "x")},
      {"a name climbing out of the tree", ReleaseArchive().game("p").file("tol-vek/../../escaped", "x")},
      {"a name outside tol-vek/", ReleaseArchive().game("p").file("other/x", "x")},
      {"the top a file", ReleaseArchive().file("tol-vek", "x").game("p")},
      {"a link to /etc", ReleaseArchive().game("p").link("tol-vek/etc", "/etc")},
      {"a link to ../..", ReleaseArchive().game("p").link("tol-vek/up", "../..").file("tol-vek/up/escaped", "x")},
      {"a link climbing through a link",
       ReleaseArchive().game("p").link("tol-vek/here", ".").link("tol-vek/out", "here/..").file("tol-vek/out/x", "x")},
      {"a file written through a link",
       ReleaseArchive().game("p").link("tol-vek/lib", "bin").file("tol-vek/lib/x", "x")},
      {"a hard link", ReleaseArchive().game("p").hardLink("tol-vek/bin/copy", "tol-vek/bin/tolvek")},
      {"a hard link out", ReleaseArchive().game("p").hardLink("tol-vek/passwd", "/etc/passwd")},
      {"a character device", ReleaseArchive().game("p").node("tol-vek/null", AE_IFCHR)},
      {"a block device", ReleaseArchive().game("p").node("tol-vek/disk", AE_IFBLK)},
      {"a FIFO", ReleaseArchive().game("p").node("tol-vek/pipe", AE_IFIFO)},
      {"a name past the length cap", ReleaseArchive().game("p").file(longName, "x")},
      {"an entry past the count cap", tooMany},
  };
  for (const Hostile& h : hostile) {
    const std::string bytes = h.archive.tarXz();
    serve(kPath, bytes);
    Install install(releaseFor("0.4.1", url, bytes));
    EXPECT_EQ(settle(*install.state), Install::Failed) << h.what;
    EXPECT_EQ(errorOf(*install.state), copyFailed) << h.what;
    expectUntouched(h.what);
  }

  // Unpacked, but not fit to run.
  const Hostile unfit[] = {
      {"the program a folder", ReleaseArchive().folder("tol-vek/bin/tolvek/")},
      {"the program not executable", ReleaseArchive().game("p", 0644)},
      {"the program behind a link",
       ReleaseArchive().folder("tol-vek/real/").file("tol-vek/real/tolvek", "p", 0755).link("tol-vek/bin", "real")},
  };
  for (const Hostile& h : unfit) {
    const std::string bytes = h.archive.tarXz();
    serve(kPath, bytes);
    Install install(releaseFor("0.4.1", url, bytes));
    EXPECT_EQ(settle(*install.state), Install::Failed) << h.what;
    EXPECT_EQ(errorOf(*install.state), "The new version's signature doesn't check out") << h.what;
    expectUntouched(h.what);
  }
}

TEST_F(UpdateInstall, CancelStopsASlowDownload) {
  HttpReply slow;
  // Streams 1 MiB with a delay between chunks, so the download is still running when it is
  // cancelled.
  slow.streamBytes = 1 << 20;
  slow.chunkDelayMs = 100;
  serve(kPath, slow);
  // The expected bytes never matter here, because the download is stopped before any check is
  // made.
  const Release release = releaseFor("0.4.1", server.url(kPath), std::string(1 << 20, 'z'));

  Install install(release);
  // Spins until the first bytes arrive or the worker leaves Downloading, so cancel() is tried
  // mid-download.
  while (install.state->received == 0 && install.state->phase == Install::Downloading) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(install.cancel());
  EXPECT_EQ(settle(*install.state), Install::Failed);
  EXPECT_EQ(errorOf(*install.state), "Cancelled");
  // Cancelling an install that has already failed still returns true.
  EXPECT_TRUE(install.cancel());
  expectUntouched("cancelled");

  // Dropping an install while it downloads cancels it too.
  std::shared_ptr<Install::State> state;
  {
    // The state is shared, so it outlives the Install and lets the test watch what the destructor
    // caused.
    Install dropped(release);
    state = dropped.state;
  }
  EXPECT_EQ(settle(*state), Install::Failed);
  EXPECT_EQ(errorOf(*state), "Cancelled");
  expectUntouched("dropped");
}

TEST_F(UpdateInstall, CannotBeCancelledWhileInstallingAndIsAwaitedWhenDropped) {
  // Enough to unpack that the replacement lasts long enough to be seen.
  const std::string bytes = ReleaseArchive().game("new program").zeros("tol-vek/data", 96 << 20).tarXz();
  serve(kPath, bytes);
  std::shared_ptr<Install::State> state;
  std::vector<int> phases;
  {
    Install install(releaseFor("0.4.1", server.url(kPath), bytes));
    state = install.state;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls until Installing is seen, a final phase is reached, or 60 seconds pass; only the first
    // phase observed and the last one are recorded.
    while (state->phase != Install::Installing && state->phase < Install::Done &&
           std::chrono::steady_clock::now() < deadline) {
      if (phases.empty()) phases.push_back(state->phase);
      std::this_thread::yield();
    }
    phases.push_back(state->phase);
    ASSERT_EQ(state->phase, Install::Installing) << errorOf(*state);
    // Once the new tree is being put in place, cancel() refuses.
    EXPECT_FALSE(install.cancel());
  }
  // The drop waited for the replacement to finish.
  EXPECT_EQ(state->phase, Install::Done) << errorOf(*state);
  // Shows that Downloading was observed first and that the loop ended on Installing.
  EXPECT_EQ(phases, (std::vector<int>{Install::Downloading, Install::Installing}));
  EXPECT_EQ(readFile(app / "bin" / "tolvek"), "new program");
  EXPECT_EQ(fs::file_size(app / "data"), 96u << 20);
  EXPECT_EQ(listing(root), (std::vector<std::string>{"tmp", "tol-vek"}));
  EXPECT_TRUE(fs::is_empty(tmp));
}

// The whole update as the game goes through it, in a process of its own: a
// program at root/tol-vek/bin/tolvek installs the release and relaunches,
// and the new bin/tolvek records how it was started.
TEST_F(UpdateInstall, TheInstalledGameStartsTheNewVersionWithItsArguments) {
  // With no app folder set, the helper works out its tree from its own location at
  // root/tol-vek/bin/tolvek.
  detail::useAppFolder("");  // the helper finds itself
  // The helper program replaces the old bin/tolvek, so it runs from inside the tree it is about to
  // replace.
  fs::copy_file(TOLVEK_INSTALL_HELPER, app / "bin" / "tolvek", fs::copy_options::overwrite_existing);
  fs::permissions(app / "bin" / "tolvek", fs::perms(0755));
  // The new program records $0 and then each argument in brackets. ${0%/tol-vek/bin/tolvek} strips
  // that suffix from its own path, so root/tol-vek/bin/tolvek writes to root/relaunched.
  const std::string recorder =
      "#!/bin/sh\n"
      "{ printf '%s\\n' \"$0\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; }"
      " >\"${0%/tol-vek/bin/tolvek}/relaunched\"\n";
  const std::string bytes = ReleaseArchive().game(recorder).tarXz();
  serve(kPath, bytes);
  writeFile(root / "manifest.json", manifestFor("0.4.1", server.url(kPath), bytes));

  const std::string program = (app / "bin" / "tolvek").string();
  // An empty argument, one with a space and non-ASCII bytes check that the relaunch passes every
  // argument through unchanged.
  const std::vector<std::string> args = {program, "--online", "", "two words", "ünï"};
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // The manifest is fed to the helper on stdin, and its stdout goes to helper.out for the checks
  // and failure messages below.
  posix_spawn_file_actions_addopen(&files, 0, (root / "manifest.json").c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, (root / "helper.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = -1;
  ASSERT_EQ(::posix_spawn(&child, program.c_str(), &files, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&files);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  const std::string out = readFile(root / "helper.out");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;

  // Checks only the first and last phase values that the helper printed.
  EXPECT_TRUE(out.starts_with("phases: 0 ") && out.ends_with(" 2\n")) << out;
  // The relaunch used the same program path and the same arguments in the same order.
  EXPECT_EQ(readFile(root / "relaunched"), program + "\n[--online]\n[]\n[two words]\n[ünï]\n");
  EXPECT_EQ(readFile(app / "bin" / "tolvek"), recorder);
  EXPECT_FALSE(fs::exists(app / "lib")) << "the old tree is gone";
  // Beside the tree, only the files this test made itself may remain.
  EXPECT_EQ(listing(root), (std::vector<std::string>{"helper.out", "manifest.json", "relaunched", "tmp", "tol-vek"}));
  EXPECT_TRUE(fs::is_empty(tmp));
}

TEST_F(UpdateInstall, OnlyAProgramInATolVekAppMayReplaceItself) {
  const std::string notFromApp = "The game isn't running from its app, so it can't update itself.";
  std::string reason;
  // SetUp's tree sits in a folder named tol-vek, which canReplace accepts.
  EXPECT_TRUE(canReplace(reason)) << reason;

  // An executable bin/tolvek inside a folder with another name is refused with the app reason.
  fs::create_directories(root / "local" / "bin");
  writeFile(root / "local" / "bin" / "tolvek", "program", fs::perms(0755));
  detail::useAppFolder((root / "local").string());
  EXPECT_FALSE(canReplace(reason));
  EXPECT_EQ(reason, notFromApp);

  // The test program itself runs from the build tree.
  detail::useAppFolder("");
  reason.clear();
  EXPECT_FALSE(canReplace(reason));
  EXPECT_EQ(reason, notFromApp);
  EXPECT_FALSE(relaunch({"--online"}));
  std::string error;
  // replace() stops at locating the game, before it touches the archive path.
  EXPECT_FALSE(detail::replace("/nonexistent.tar.xz", error));
  EXPECT_EQ(error, "The game can't find itself to update");
}

TEST_F(UpdateInstall, AFolderItCannotWriteIsNamed) {
  // Skipped as root, because root can write to a folder with mode 0555.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any folder";
  // A read-only parent means nothing can be created beside the tree, and the reason names that
  // folder.
  fs::permissions(root, fs::perms(0555));
  std::string reason;
  EXPECT_FALSE(canReplace(reason));
  EXPECT_EQ(reason, "The game can't change " + root.string() + ", so it can't update itself there.");
  std::string error;
  EXPECT_FALSE(detail::replace("/nonexistent.tar.xz", error));
  EXPECT_EQ(error, reason);
  // Write access is restored so that TearDown can remove the tree.
  fs::permissions(root, fs::perms(0755));
}

// Characters such as '?', '=', ' ', '&' and non-ASCII bytes are dropped from the last part of the
// address, so "get?file=a b&v=1" becomes "getfileabv1". A name that is empty, made only of dropped
// characters or starting with a dot falls back to the default name.
TEST(UpdateDownload, IsNamedAfterTheLastPartOfItsAddress) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://dl.example/releases/tol-vek-0.4.1-linux-x86_64.tar.xz", "tol-vek-0.4.1-linux-x86_64.tar.xz"},
      {"https://dl.example/get?file=a b&v=1", "getfileabv1"},
      {"https://dl.example/.hidden", "tol-vek-update"},
      {"https://dl.example/%%%", "tol-vek-update"},
      {"https://dl.example/", "tol-vek-update"},
      {"no-slash_at.all", "no-slash_at.all"},
      {"https://dl.example/ünï-x", "n-x"},
  };
  for (const auto& [url, name] : cases) EXPECT_EQ(detail::imageName(url), name) << url;
}

class StagedTree : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "tolvek-stage-XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    root = name;
    archive = (root / "release.tar.xz").string();
    staging = root / "staging";
  }
  void TearDown() override { detail::removeTree(root.string()); }

  // The staging folder is emptied and the archive rewritten on every call, so cases cannot see
  // each other's output.
  detail::Unpacked unpack(const ReleaseArchive& a, const detail::UnpackCaps& caps) {
    detail::removeTree(staging.string());
    fs::create_directory(staging);
    writeFile(archive, a.tarXz());
    return detail::unpack(archive, staging.string(), caps);
  }

  fs::path root, staging;
  std::string archive;
};

TEST_F(StagedTree, EveryCapHoldsAtItsFigureAndRefusesOneMore) {
  using detail::Unpacked;
  detail::UnpackCaps caps;
  // The caps are 5 entries, 1000 bytes of content and 40 bytes per name or link target.
  caps.entries = 5;
  caps.bytes = 1000;
  caps.pathBytes = 40;
  // 8 bytes of prefix plus 32 'n's makes exactly 40 bytes.
  const std::string name40 = "tol-vek/" + std::string(32, 'n');
  struct Case {
    const char* what;
    ReleaseArchive archive;
    Unpacked want;
  };
  const Case cases[] = {
      {"entries at the cap", ReleaseArchive().game("p").file("tol-vek/a", "").file("tol-vek/b", ""), Unpacked::Ok},
      {"one entry more", ReleaseArchive().game("p").file("tol-vek/a", "").file("tol-vek/b", "").folder("tol-vek/c"),
       Unpacked::Refused},
      {"bytes at the cap", ReleaseArchive().game(std::string(400, 'p')).file("tol-vek/a", std::string(600, 'a')),
       Unpacked::Ok},
      {"one byte more", ReleaseArchive().game(std::string(400, 'p')).file("tol-vek/a", std::string(601, 'a')),
       Unpacked::Refused},
      {"a name at the cap", ReleaseArchive().game("p").file(name40, ""), Unpacked::Ok},
      {"a name one longer", ReleaseArchive().game("p").file(name40 + "n", ""), Unpacked::Refused},
      {"a link target at the cap", ReleaseArchive().game("p").link("tol-vek/l", std::string(40, 'l')), Unpacked::Ok},
      {"a link target one longer", ReleaseArchive().game("p").link("tol-vek/l", std::string(41, 'l')),
       Unpacked::Refused},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unpack(c.archive, caps), c.want) << c.what;
    // Whatever happened, it happened inside the staging folder.
    EXPECT_EQ(listing(root), (std::vector<std::string>{"release.tar.xz", "staging"})) << c.what;
  }
}

TEST_F(StagedTree, OnlyASoundTreeMayRun) {
  // Rebuilds a minimal tree with an executable bin/tolvek, applies one change to it, and reports
  // whether treeSound accepts the result.
  const auto tree = [&](const std::function<void(const fs::path&)>& change) {
    const fs::path t = root / "tree";
    detail::removeTree(t.string());
    fs::create_directories(t / "bin");
    writeFile(t / "bin" / "tolvek", "program", fs::perms(0755));
    change(t);
    return detail::treeSound(t.string());
  };
  const auto setuid = [](const fs::path& p) { ::chmod(p.c_str(), 04755); };
  // A relative folder link that stays inside the tree is acceptable.
  EXPECT_TRUE(tree([](const fs::path& t) { fs::create_directory_symlink("../bin", t / "bin" / "up"); }));
  EXPECT_FALSE(tree([&](const fs::path& t) { setuid(t / "bin" / "tolvek"); }));
  // A setgid file that is not the program is also refused.
  EXPECT_FALSE(tree([&](const fs::path& t) {
    writeFile(t / "bin" / "helper", "x");
    ::chmod((t / "bin" / "helper").c_str(), 02755);
  }));
  EXPECT_FALSE(tree([](const fs::path& t) { fs::permissions(t / "bin" / "tolvek", fs::perms(0644)); }));
  EXPECT_FALSE(tree([](const fs::path& t) { fs::create_symlink("/etc", t / "etc"); }));
  EXPECT_FALSE(tree([](const fs::path& t) { fs::create_symlink("../..", t / "bin" / "up"); }));
  EXPECT_FALSE(tree([](const fs::path& t) { ::mkfifo((t / "pipe").c_str(), 0644); }));
  // The program is reached only through a linked bin folder, which is refused even though the file
  // itself is sound.
  EXPECT_FALSE(tree([](const fs::path& t) {
    fs::rename(t / "bin", t / "real");
    fs::create_directory_symlink("real", t / "bin");
  }));
}

TEST_F(StagedTree, RemovingATreeLeavesWhatItsLinksPointAt) {
  fs::create_directories(root / "keep");
  writeFile(root / "keep" / "file", "kept");
  fs::create_directories(staging / "deep" / "er");
  writeFile(staging / "deep" / "er" / "file", "x");
  // Both links point outside the tree being removed, and their targets must survive.
  fs::create_directory_symlink(root / "keep", staging / "deep" / "keep");
  fs::create_symlink(root / "keep" / "file", staging / "file");
  EXPECT_TRUE(detail::removeTree(staging.string()));
  // symlink_status also catches a link left behind, which exists() would not report if its target
  // were gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(staging)));
  EXPECT_EQ(readFile(root / "keep" / "file"), "kept");
  EXPECT_TRUE(detail::removeTree(staging.string())) << "nothing there is nothing to remove";
}

}  // namespace
}  // namespace update
