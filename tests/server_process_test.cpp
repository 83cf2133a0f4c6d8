// tolvek-server as a process: its command line, exit codes, texts, log and
// signals.
#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server_files.h"
#include "server_process.h"

namespace zor {
namespace {

using test::ServerProcess;
using test::TempFile;
using Args = std::vector<std::string>;

// Compared byte for byte with standard output for --help, -h and an unknown option, so any change
// to the server's help text must be made here too.
constexpr const char* kUsage = R"(tol-vek dedicated server

Usage: tolvek-server [options]
  --port N          UDP port to listen on (default 27960)
  --bind ADDR       local address to bind (default: all interfaces)
  --max-players N   player limit, 1-64 (default 16)
  --bots N          add N companion bots that follow the players (0-15);
                    they fill the tank and healer roles nobody has taken
  --seed N          world seed (default: random)
  --level N         starting level (default 1)
  --secret-boss     always generate the secret boss room
  --auth-key FILE   take only players signed in to an account: FILE is the
                    website's Ed25519 public key (PEM), whose tickets they join
                    with. Without it anyone can join, under any name.
  --account-socket PATH
                    with --auth-key: the website's Unix socket where accounts keep
                    their bag, coins and consumables between visits. Players join
                    once theirs is loaded, and the terminal charges online prices.
  --version         print the version and protocol, then exit
  --help            show this text

Environment:
  TOLVEK_AUTH_KEY     the same as --auth-key, which wins over it
  TOLVEK_ACCOUNT_SOCKET  the same as --account-socket, which wins over it
  TOLVEK_NOTICE_FILE  a file whose message every player sees, read every second:
                      the unix time the server will stop (0: not planned) on the
                      first line, the message on the second; missing or empty: none

SIGTERM and SIGINT disconnect everyone with a reason, then stop.
)";

// Logged once start-up is done when no key is given; several tests wait for it to know the server
// is listening.
constexpr const char* kAnyone = "Anyone can join, under any name: no --auth-key";

// The log's lines without their "[HH:MM:SS] " stamps; a line without a stamp
// is kept whole so that the comparison shows it.
std::vector<std::string> logTexts(const std::string& out) {
  // The stamp "[HH:MM:SS] " is exactly 11 characters, which is why a matching line is cut at 11:
  // "[12:03:45] Shutting down" becomes "Shutting down".
  static const std::regex stamp(R"(^\[\d\d:\d\d:\d\d\] )");
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(std::regex_search(line, stamp) ? line.substr(11) : "unstamped: " + line);
  }
  return lines;
}

// Each case starts a fresh server and waits for it to end on its own, then checks a normal exit,
// the code and both streams exactly. Exit code 2 is a command-line error and 1 is a key that
// cannot be read.
TEST(ServerProcess, CommandLineErrorsAndInformationEndWithTheirCodeAndExactTexts) {
  const TempFile key(test::kExamplePem);
  const TempFile notAKey("not a key\n");
  struct Case {
    Args args;
    std::vector<std::string> env;
    int exit;
    std::string err;
    std::string out;
  };
  // Printed to standard output by --version, with nothing on standard error.
  const std::string kVersion = "tolvek-server 0.4.0 (protocol 20)\n";
  // Options are taken in order and the first decisive one wins: "-h" before a bad port prints the
  // help with code 0, while a bad port before "--help" ends with code 2. In the key case the
  // command-line path is the one named, so --auth-key wins over TOLVEK_AUTH_KEY.
  const Case cases[] = {
      {{"--version"}, {}, 0, "", kVersion},
      {{"--help"}, {}, 0, "", kUsage},
      {{"-h", "--port", "0"}, {}, 0, "", kUsage},
      {{"--frobnicate"}, {}, 2, "Unknown option: --frobnicate\n\n", kUsage},
      {{"--port", "0"}, {}, 2, "Invalid or missing value for --port\n", ""},
      {{"--port", "65536"}, {}, 2, "Invalid or missing value for --port\n", ""},
      {{"--port", "12x"}, {}, 2, "Invalid or missing value for --port\n", ""},
      {{"--max-players", "0"}, {}, 2, "Invalid or missing value for --max-players\n", ""},
      {{"--max-players", "65"}, {}, 2, "Invalid or missing value for --max-players\n", ""},
      {{"--bots", "16"}, {}, 2, "Invalid or missing value for --bots\n", ""},
      {{"--bots", "-1"}, {}, 2, "Invalid or missing value for --bots\n", ""},
      {{"--level", "0"}, {}, 2, "Invalid or missing value for --level\n", ""},
      {{"--level", "1000"}, {}, 2, "Invalid or missing value for --level\n", ""},
      {{"--seed", "-1"}, {}, 2, "Invalid or missing value for --seed\n", ""},
      {{"--seed", "2147483648"}, {}, 2, "Invalid or missing value for --seed\n", ""},
      {{"--level"}, {}, 2, "Invalid or missing value for --level\n", ""},
      {{"--bind"}, {}, 2, "Missing value for --bind\n", ""},
      {{"--auth-key"}, {}, 2, "Missing value for --auth-key\n", ""},
      {{"--account-socket"}, {}, 2, "Missing value for --account-socket\n", ""},
      {{"--port", "0", "--help"}, {}, 2, "Invalid or missing value for --port\n", ""},
      {{"--account-socket", "/run/acc.sock"}, {}, 2,
       "--account-socket needs --auth-key: accounts are known by their tickets\n", ""},
      {{"--auth-key", notAKey.path}, {"TOLVEK_AUTH_KEY=" + key.path}, 1,
       "Cannot read an Ed25519 public key (PEM) from " + notAKey.path + "\n", ""},
      {{}, {"TOLVEK_AUTH_KEY=/nonexistent/key.pem"}, 1,
       "Cannot read an Ed25519 public key (PEM) from /nonexistent/key.pem\n", ""},
  };
  for (const Case& c : cases) {
    std::string name;
    // The arguments joined as "[--port][0]" name the failing case; the environment is not part of
    // the name.
    for (const std::string& a : c.args) name += "[" + a + "]";
    ServerProcess server;
    // start() fails only if a pipe or the fork fails; a server that cannot be executed shows up
    // instead as exit code 127.
    ASSERT_TRUE(server.start(c.args, c.env)) << name;
    // Every case is expected to end without a signal; one still running after the default ten
    // seconds is killed and fails here.
    ASSERT_TRUE(server.wait()) << name;
    EXPECT_TRUE(server.exited) << name;
    EXPECT_EQ(server.exitCode, c.exit) << name;
    EXPECT_EQ(server.err, c.err) << name;
    EXPECT_EQ(server.out, c.out) << name;
  }
}

// A hang-up (a closed terminal) stops the server as orderly as SIGTERM and
// SIGINT do: same log, exit code 0.
TEST(ServerProcess, GoodStartsRunUntilASignalAndExitWithZero) {
  const TempFile key(test::kExamplePem);
  struct Case {
    const char* name;
    Args args;
    std::vector<std::string> env;
    // The expected log lines after the listening line, up to but not including "Shutting down",
    // which is appended later.
    std::vector<std::string> lines;  // from the start to "Shutting down"
  };
  // "every option" also passes level 999, which the world clamps to 10 (checked below). In "socket
  // variable without a key" TOLVEK_AUTH_KEY is set but empty, and the server is expected to start
  // open to anyone rather than refuse the socket as it does on the command line.
  const Case cases[] = {
      {"every option", {"--bind", "127.0.0.1", "--max-players", "64", "--bots", "15", "--seed", "2147483647",
                        "--level", "999", "--secret-boss"},
       {}, {kAnyone}},
      {"no option", {}, {}, {kAnyone}},
      {"socket variable without a key", {}, {"TOLVEK_ACCOUNT_SOCKET=/run/acc.sock", "TOLVEK_AUTH_KEY="}, {kAnyone}},
      {"key", {"--auth-key", key.path}, {},
       {"Players join with their accounts (key " + key.path + ")",
        "Nothing is kept between visits: no --account-socket"}},
      {"key and socket from the environment", {}, {"TOLVEK_AUTH_KEY=" + key.path,
                                                   "TOLVEK_ACCOUNT_SOCKET=/run/acc.sock"},
       {"Players join with their accounts (key " + key.path + ")",
        "Accounts keep their bags, coins and consumables on the website (/run/acc.sock)"}},
  };
  // Every case runs once per signal, fifteen server runs in all, and each must produce the same
  // orderly log and exit code.
  const std::pair<int, const char*> signals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
  for (const auto& [signal, signalName] : signals) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + signalName);
      Args args = c.args;
      // A plus sign is allowed; a free port keeps parallel runs apart.
      const std::string port = std::to_string(test::freeUdpPort());
      // The port goes in front, so c.args keeps its own positions for the --bind check below.
      args.insert(args.begin(), {"--port", "+" + port});
      ServerProcess server;
      ASSERT_TRUE(server.start(args, c.env));
      // The last expected line marks the end of start-up; only after it is the signal sent, so the
      // whole start log is present.
      ASSERT_TRUE(server.waitForOutput(c.lines.back() + "\n")) << server.out << server.err;
      server.signal(signal);
      ASSERT_TRUE(server.wait());
      EXPECT_TRUE(server.exited);
      EXPECT_EQ(server.exitCode, 0);
      EXPECT_EQ(server.err, "");
      const std::vector<std::string> log = logTexts(server.out);
      // At least the expected lines plus "Shutting down"; fewer would make the tail iterator below
      // run before the start.
      ASSERT_GE(log.size(), c.lines.size() + 1) << server.out;
      // Lines the game server writes once it listens may come first.
      std::vector<std::string> tail(log.end() - static_cast<long>(c.lines.size()) - 1, log.end());
      std::vector<std::string> want = c.lines;
      want.push_back("Shutting down");
      EXPECT_EQ(tail, want);
      // The world clamps the start level; the game server lists its bots.
      if (c.args.size() > 1 && c.args[1] == "127.0.0.1") {
        EXPECT_EQ(log[0], "Listening on UDP port " + port + " at 127.0.0.1, level 10, seed 2147483647, 15 bots");
      }
      // rfind at position 0 tests for the prefix, so any line that lacked a stamp fails here.
      for (const std::string& line : log) EXPECT_EQ(line.rfind("unstamped", 0), std::string::npos) << line;
    }
  }
}

// The server reads the notice file once a second; each step waits for its line.
TEST(ServerProcess, RewritingTheNoticeFileReachesTheLog) {
  const TempFile notice("", false);
  ServerProcess server;
  const std::string port = std::to_string(test::freeUdpPort());
  // Without a plus sign this time, and a fixed seed so the expected log below can name it.
  ASSERT_TRUE(server.start({"--port", port, "--seed", "77"}, {"TOLVEK_NOTICE_FILE=" + notice.path}));
  ASSERT_TRUE(server.waitForOutput(std::string(kAnyone) + "\n"));
  notice.write("0\nDouble coins all weekend\n");
  // The closing bracket of the stamp is part of the text, so only a whole log line matches.
  ASSERT_TRUE(server.waitForOutput("] Notice: Double coins all weekend\n")) << server.out;
  // The same text again: the final log holds just one Notice line, so this write must not add
  // another.
  notice.write("0\nDouble coins all weekend\n");
  notice.write("12a\nBroken\n");
  // Matches the end of "Ignoring <path>: ...", the line for a first line that is not a number.
  ASSERT_TRUE(server.waitForOutput(": the first line is not a unix time\n")) << server.out;
  // A missing file means no notice, which the server logs as cleared.
  notice.remove();
  ASSERT_TRUE(server.waitForOutput("] Notice cleared\n")) << server.out;
  server.signal(SIGTERM);
  ASSERT_TRUE(server.wait());
  EXPECT_EQ(server.exitCode, 0);
  EXPECT_EQ(logTexts(server.out), (std::vector<std::string>{
                                      "Listening on UDP port " + port + " at 0.0.0.0, level 1, seed 77",
                                      kAnyone,
                                      "Notice: Double coins all weekend",
                                      "Ignoring " + notice.path + ": the first line is not a unix time",
                                      "Notice cleared",
                                      "Shutting down",
                                  }));
}

TEST(ServerProcess, AClosedStandardOutputDoesNotEndTheServer) {
  const TempFile notice("", false);
  ServerProcess server;
  ASSERT_TRUE(server.start({"--port", std::to_string(test::freeUdpPort())},
                           {"TOLVEK_NOTICE_FILE=" + notice.path}));
  ASSERT_TRUE(server.waitForOutput(std::string(kAnyone) + "\n"));
  // Only the reading end is closed; standard error stays open and is still collected.
  server.closeOutput();
  // The next log line meets the broken pipe.
  notice.write("0\nhello\n");
  // Longer than the one-second reading of the notice file, so the failing write happens before
  // SIGTERM arrives.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  server.signal(SIGTERM);
  ASSERT_TRUE(server.wait());
  // A server killed by SIGPIPE would end by a signal; the test wants it to keep running and stop
  // normally with code 0.
  EXPECT_TRUE(server.exited) << "ended by a signal";
  EXPECT_EQ(server.exitCode, 0);
}

}  // namespace
}  // namespace zor
