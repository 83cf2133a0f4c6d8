/*
 * Tests `readServerStart`, which turns the arguments and three environment paths into a
 * `ServerStart`. The result says whether to run, the exit code, the text for standard output and
 * standard error, the paths taken, and the config. All calls go through `read`, which passes a
 * fixed seed to use when no `--seed` is given. It also checks `readSmallFile` and the admission
 * lines logged at start.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/world.h"
#include "server/config.h"
#include "server_files.h"

namespace zor {
namespace {

using Args = std::vector<std::string>;
using test::kExamplePem;
using test::TempFile;

// A seed above 2147483647 is rejected from `--seed` (see the 2147483648 case), yet it must still
// pass through unchanged as the default.
constexpr u32 kDrawnSeed = 0xFEEDBEEF;  // above 2147483647, as a drawn seed may be

ServerStart read(const Args& args, const ServerEnv& env = {}) { return readServerStart(args, env, kDrawnSeed); }

// With no arguments and no environment, every field keeps its default and nothing is printed.
TEST(ServerOptions, DefaultsKeepTheDrawnSeed) {
  const ServerStart s = read({});
  ASSERT_TRUE(s.run);
  EXPECT_EQ(s.cfg.port, 27960);
  EXPECT_EQ(s.cfg.bind, "");
  EXPECT_EQ(s.cfg.maxPlayers, 16);
  EXPECT_EQ(s.cfg.snapshotEvery, 2);
  EXPECT_EQ(s.cfg.bots, 0);
  EXPECT_FALSE(s.cfg.authKey);
  EXPECT_FALSE(s.cfg.accounts);
  EXPECT_EQ(s.cfg.version, "");
  EXPECT_EQ(s.cfg.world.seed, kDrawnSeed);
  EXPECT_EQ(s.cfg.world.startLevel, 1);
  EXPECT_EQ(s.cfg.world.nextLevelDelay, 10.0f);
  EXPECT_EQ(s.cfg.world.envEnabled, 1);
  EXPECT_EQ(s.cfg.world.online, 0);
  EXPECT_EQ(s.cfg.world.gen.secretBoss, 0);
  EXPECT_EQ(s.cfg.world.gen.noRandomSecret, 0);
  EXPECT_EQ(s.out + s.err, "");
}

// Repeated options keep the last value: `--max-players` 64 then 1, `--bots` 15 then 0, `--seed` 5
// then 2147483647. A leading `+` or space is accepted, though a trailing space is not.
TEST(ServerOptions, EveryOptionSetsItsFieldAndTheLastOneWins) {
  const ServerStart s =
      read({"--port", "+27961", "--bind", "127.0.0.1", "--max-players", "64", "--bots", "15", "--seed", "5",
            "--seed", "2147483647", "--level", " 999", "--secret-boss", "--max-players", "1", "--bots", "0"});
  ASSERT_TRUE(s.run) << s.err;
  EXPECT_EQ(s.cfg.port, 27961);
  EXPECT_EQ(s.cfg.bind, "127.0.0.1");
  EXPECT_EQ(s.cfg.maxPlayers, 1);
  EXPECT_EQ(s.cfg.bots, 0);
  EXPECT_EQ(s.cfg.world.seed, 2147483647u);
  EXPECT_EQ(s.cfg.world.startLevel, 999);
  EXPECT_EQ(s.cfg.world.gen.secretBoss, 1);
  // The world holds the start level to the ten it has.
  EXPECT_EQ(World(s.cfg.world).level, 10);
}

// `--bind` takes the next argument as text, so `--port` here is a value and the next `--port` is
// read as an option.
TEST(ServerOptions, ATextValueIsTakenEvenWhenItLooksLikeAnOption) {
  const ServerStart s = read({"--bind", "--port", "--port", "65535"});
  ASSERT_TRUE(s.run) << s.err;
  EXPECT_EQ(s.cfg.bind, "--port");
  EXPECT_EQ(s.cfg.port, 65535);
}

// Parsing stops at the first bad argument. Bad or missing values exit with 2 and print no usage.
// Unknown options add a blank line on standard error and print the usage on standard output.
// `--help` and `-h` exit with 0 only if they come before the bad argument, and `--version` exits
// with 0 whatever follows it. An unreadable key file exits with 1.
TEST(ServerOptions, TheFirstBadArgumentEndsTheStart) {
  struct Case {
    Args args;
    int exit;
    const char* err;
    bool usage;  // on standard output
  };
  const Case cases[] = {
      {{"--port", "0"}, 2, "Invalid or missing value for --port\n", false},
      {{"--port", "65536"}, 2, "Invalid or missing value for --port\n", false},
      {{"--port", "12x"}, 2, "Invalid or missing value for --port\n", false},
      {{"--port", "27961 "}, 2, "Invalid or missing value for --port\n", false},
      {{"--port", ""}, 2, "Invalid or missing value for --port\n", false},
      {{"--port", "99999999999999999999"}, 2, "Invalid or missing value for --port\n", false},
      {{"--max-players", "0"}, 2, "Invalid or missing value for --max-players\n", false},
      {{"--max-players", "65"}, 2, "Invalid or missing value for --max-players\n", false},
      {{"--bots", "16"}, 2, "Invalid or missing value for --bots\n", false},
      {{"--bots", "-1"}, 2, "Invalid or missing value for --bots\n", false},
      {{"--level", "0"}, 2, "Invalid or missing value for --level\n", false},
      {{"--level", "1000"}, 2, "Invalid or missing value for --level\n", false},
      {{"--seed", "-1"}, 2, "Invalid or missing value for --seed\n", false},
      {{"--seed", "2147483648"}, 2, "Invalid or missing value for --seed\n", false},
      {{"--seed", "0x10"}, 2, "Invalid or missing value for --seed\n", false},
      {{"--port", "5000", "--level"}, 2, "Invalid or missing value for --level\n", false},
      {{"--level", "--port", "5"}, 2, "Invalid or missing value for --level\n", false},
      {{"--bind"}, 2, "Missing value for --bind\n", false},
      {{"--auth-key"}, 2, "Missing value for --auth-key\n", false},
      {{"--account-socket"}, 2, "Missing value for --account-socket\n", false},
      {{"--Port", "5"}, 2, "Unknown option: --Port\n\n", true},
      {{"--port=5"}, 2, "Unknown option: --port=5\n\n", true},
      {{"-p"}, 2, "Unknown option: -p\n\n", true},
      {{""}, 2, "Unknown option: \n\n", true},
      {{"--bots", "99", "--help"}, 2, "Invalid or missing value for --bots\n", false},
      {{"--help", "--bots", "99"}, 0, "", true},
      {{"-h"}, 0, "", true},
      {{"--version", "--nonsense"}, 0, "", false},
      {{"--account-socket", "/tmp/x.sock"}, 2,
       "--account-socket needs --auth-key: accounts are known by their tickets\n", false},
      {{"--auth-key", "/nonexistent/key.pem"}, 1,
       "Cannot read an Ed25519 public key (PEM) from /nonexistent/key.pem\n", false},
  };
  for (const Case& c : cases) {
    std::string name;
    // Wrapping each argument in brackets makes an empty argument show up in the failure name as
    // `[]`.
    for (const std::string& a : c.args) name += "[" + a + "]";
    const ServerStart s = read(c.args);
    EXPECT_FALSE(s.run) << name;
    EXPECT_EQ(s.exitCode, c.exit) << name;
    EXPECT_EQ(s.err, c.err) << name;
    if (c.usage) {
      EXPECT_EQ(s.out, usageText()) << name;
    } else if (c.args[0] == "--version") {
      EXPECT_EQ(s.out, "tolvek-server 0.4.0 (protocol 20)\n");
    } else {
      EXPECT_EQ(s.out, "") << name;
    }
  }
}

// `ServerEnv` holds the key path, the socket path and the notice path, in that order. Options
// replace variables. A socket variable without a key is dropped quietly, but a socket option
// without a key exits with 2. A bad key file exits with 1, even over a good key variable. A
// directory does not count as a key.
TEST(ServerOptions, KeyAndAccountSocketComeFromOptionsOverTheEnvironment) {
  const TempFile key(kExamplePem);
  const TempFile notAKey("-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n");
  struct Case {
    const char* name;
    Args args;
    ServerEnv env;
    int exit;  // -1: runs
    bool key;
    bool store;
    std::string keyPath;
    std::string socketPath;
  };
  const Case cases[] = {
      {"nothing", {}, {}, -1, false, false, "", ""},
      {"empty variables", {}, {"", "", ""}, -1, false, false, "", ""},
      {"key from the environment", {}, {key.path, "", ""}, -1, true, false, key.path, ""},
      {"key and socket from the environment", {}, {key.path, "/run/a.sock", ""}, -1, true, true, key.path,
       "/run/a.sock"},
      {"socket variable without a key is forgotten", {}, {"", "/run/a.sock", ""}, -1, false, false, "", ""},
      {"socket option without a key", {"--account-socket", "/run/b.sock"}, {"", "/run/a.sock", ""}, 2, false,
       false, "", ""},
      {"option replaces a good key variable", {"--auth-key", notAKey.path}, {key.path, "", ""}, 1, false, false,
       notAKey.path, ""},
      {"option replaces a bad key variable", {"--auth-key", key.path}, {notAKey.path, "", ""}, -1, true, false,
       key.path, ""},
      {"socket option replaces the variable", {"--account-socket", "/run/b.sock"}, {key.path, "/run/a.sock", ""},
       -1, true, true, key.path, "/run/b.sock"},
      {"a directory is no key", {"--auth-key", "/tmp"}, {}, 1, false, false, "/tmp", ""},
  };
  for (const Case& c : cases) {
    const ServerStart s = read(c.args, c.env);
    // A run is mapped to -1, so a single comparison covers both running and the exit codes.
    EXPECT_EQ(s.run ? -1 : s.exitCode, c.exit) << c.name << ": " << s.err;
    if (!s.run) continue;
    EXPECT_EQ(bool(s.cfg.authKey), c.key) << c.name;
    EXPECT_EQ(bool(s.cfg.accounts), c.store) << c.name;
    EXPECT_EQ(s.keyPath, c.keyPath) << c.name;
    EXPECT_EQ(s.socketPath, c.socketPath) << c.name;
    // Only the first and last key bytes are checked, against those of the example key.
    if (s.cfg.authKey) {
      EXPECT_EQ(s.cfg.authKey->front(), test::kExampleKeyFirst) << c.name;
      EXPECT_EQ(s.cfg.authKey->back(), test::kExampleKeyLast) << c.name;
    }
  }
}

// The notice path comes only from the environment. `--notice-file` is an unknown option and exits
// with 2.
TEST(ServerOptions, NoticeFileComesOnlyFromTheEnvironment) {
  EXPECT_EQ(read({}, {"", "", "/srv/notice.txt"}).noticePath, "/srv/notice.txt");
  EXPECT_EQ(read({"--notice-file", "x"}, {"", "", "/srv/notice.txt"}).exitCode, 2);
}

TEST(ServerOptions, SmallFilesAreReadToTheirFirst4096Bytes) {
  std::string big;
  // A 5000-byte pattern is long enough to be cut at 4096. A NUL and a CR/LF must come through
  // unchanged, and a missing file gives an empty string.
  for (int i = 0; i < 5000; ++i) big.push_back(static_cast<char>(i % 251));
  const TempFile file(big);
  EXPECT_EQ(readSmallFile(file.path), big.substr(0, 4096));
  const TempFile small(std::string("a\0b\r\n", 5));
  EXPECT_EQ(readSmallFile(small.path), std::string("a\0b\r\n", 5));
  EXPECT_EQ(readSmallFile("/nonexistent/file"), "");
}

// Without a key the log has one line. With a key it has two, and the second line depends on
// whether an account socket is set.
TEST(ServerOptions, StartLogSaysWhoMayJoinAndWhatIsKept) {
  const TempFile key(kExamplePem);
  EXPECT_EQ(admissionLogLines(read({})),
            (std::vector<std::string>{"Anyone can join, under any name: no --auth-key"}));
  EXPECT_EQ(admissionLogLines(read({"--auth-key", key.path})),
            (std::vector<std::string>{"Players join with their accounts (key " + key.path + ")",
                                      "Nothing is kept between visits: no --account-socket"}));
  EXPECT_EQ(admissionLogLines(read({"--auth-key", key.path, "--account-socket", "/run/acc.sock"})),
            (std::vector<std::string>{
                "Players join with their accounts (key " + key.path + ")",
                "Accounts keep their bags, coins and consumables on the website (/run/acc.sock)"}));
}

}  // namespace
}  // namespace zor
