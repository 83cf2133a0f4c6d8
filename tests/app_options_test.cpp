/*
 * Table-driven checks on command-line reading: each case passes an argument list to
 * readCommandLine and compares the resulting launch kind, exit code, printed text, options and
 * window size with expected values. Option cases build their expected Options by applying a small
 * edit to a default-constructed record, so only the fields an argument should touch are named.
 * Further cases follow a parsed line through applyCommandLine into Settings, check
 * relaunchArguments and programArguments, and compare the help output with the usage file named by
 * ZOR_USAGE_FILE.
 */
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/settings.h"
#include "token_cases.h"

namespace {

using Args = std::vector<std::string>;

// Compares field by field rather than with one equality, so a failure names the exact option that
// differs.
void expectSame(const Options& got, const Options& want) {
  EXPECT_EQ(got.online, want.online);
  EXPECT_EQ(got.api, want.api);
  EXPECT_EQ(got.token, want.token);
  EXPECT_EQ(got.connect, want.connect);
  EXPECT_EQ(got.address, want.address);
  EXPECT_EQ(got.play, want.play);
  EXPECT_EQ(got.name, want.name);
  EXPECT_EQ(got.seedGiven, want.seedGiven);
  EXPECT_EQ(got.seed, want.seed);
  EXPECT_EQ(got.level, want.level);
  EXPECT_EQ(got.secretBoss, want.secretBoss);
  EXPECT_EQ(got.role, want.role);
  EXPECT_EQ(got.mute, want.mute);
  EXPECT_EQ(got.demo, want.demo);
  EXPECT_EQ(got.god, want.god);
  EXPECT_EQ(got.warp, want.warp);
  EXPECT_EQ(got.screenshot, want.screenshot);
  EXPECT_EQ(got.frames, want.frames);
  EXPECT_EQ(got.fast, want.fast);
  EXPECT_EQ(got.show, want.show);
}

// Brackets each argument so empty or spaced values stay visible in the trace; {"--name", ""}
// prints as "[--name][]".
std::string joined(const Args& args) {
  std::string text;
  for (const std::string& a : args) text += "[" + a + "]";
  return text;
}

TEST(CommandLine, OptionsFillTheRecord) {
  struct Row {
    Args args;
    // Applied to a default Options to build the expected record, so a row with an empty lambda
    // asserts that the arguments leave every field at its default.
    std::function<void(Options&)> change;  // from the defaults
  };
  // Seeds wrap modulo 2^32 however many digits they have: 4294967297 (2^32 + 1) gives 1. Leading
  // space and plus are accepted and trailing junk is dropped, so " +7x" gives 7. Level, frames and
  // fast are clamped to at least 1 and saturate at INT_MAX. A value that looks like an option is
  // still taken as the value, and the last repeat wins.
  const std::vector<Row> rows = {
      {{}, [](Options&) {}},
      {{"--play", "--online", "--secret-boss", "--mute", "--demo", "--god"},
       [](Options& o) { o.play = o.online = o.secretBoss = o.mute = o.demo = o.god = true; }},
      {{"--api", "https://a.test/", "--token", "t0k", "--warp", "boss", "--screenshot", "a.png", "--show", "pause"},
       [](Options& o) {
         o.api = "https://a.test/";
         o.token = "t0k";
         o.warp = "boss";
         o.screenshot = "a.png";
         o.show = "pause";
       }},
      {{"--connect", "host:1234"}, [](Options& o) { o.connect = true; o.address = "host:1234"; }},
      {{"--name", "--play"}, [](Options& o) { o.name = "--play"; }},
      {{"--name", "A", "--name", "B"}, [](Options& o) { o.name = "B"; }},
      {{"--name", ""}, [](Options&) {}},
      {{"--class", "dps"}, [](Options& o) { o.role = 0; }},
      {{"--class", "tank"}, [](Options& o) { o.role = 1; }},
      {{"--class", "healer", "--class", "tank"}, [](Options& o) { o.role = 1; }},
      {{"--seed", "42"}, [](Options& o) { o.seedGiven = true; o.seed = 42; }},
      {{"--seed", "abc"}, [](Options& o) { o.seedGiven = true; }},
      {{"--seed", "-5"}, [](Options& o) { o.seedGiven = true; }},
      {{"--seed", "4294967297"}, [](Options& o) { o.seedGiven = true; o.seed = 1; }},
      // 2^64 + 5: a reader that saturates at 64 bits would give 0xffffffff.
      {{"--seed", "18446744073709551621"}, [](Options& o) { o.seedGiven = true; o.seed = 5; }},
      {{"--seed", " +7x"}, [](Options& o) { o.seedGiven = true; o.seed = 7; }},
      {{"--level", "0"}, [](Options& o) { o.level = 1; }},
      {{"--level", "-5"}, [](Options& o) { o.level = 1; }},
      {{"--level", "x"}, [](Options& o) { o.level = 1; }},
      {{"--level", "7th"}, [](Options& o) { o.level = 7; }},
      // Wrapping instead of saturating would make this 2.
      {{"--level", "4294967298"}, [](Options& o) { o.level = INT_MAX; }},
      {{"--level", "-99999999999999999999"}, [](Options& o) { o.level = 1; }},
      {{"--fast", "4"}, [](Options& o) { o.fast = 4; }},
      {{"--fast", "0"}, [](Options& o) { o.fast = 1; }},
      {{"--frames", "0"}, [](Options& o) { o.frames = 1; }},
      {{"--frames", "-3"}, [](Options& o) { o.frames = 1; }},
      {{"--frames", "5"}, [](Options& o) { o.frames = 5; }},
      {{"--frames", "99999999999"}, [](Options& o) { o.frames = INT_MAX; }},
  };
  // Every row here must run with nothing printed, including rows with unreadable numbers, which
  // fall back to defaults or clamp instead of exiting.
  for (const Row& row : rows) {
    SCOPED_TRACE(joined(row.args));
    const CommandLine line = readCommandLine(row.args);
    EXPECT_EQ(line.launch, Launch::Run);
    EXPECT_EQ(line.out + line.err, "");
    Options want;
    row.change(want);
    expectSame(line.options, want);
  }
}

TEST(CommandLine, WindowSizeAndFullscreen) {
  struct Row {
    Args args;
    bool run;
    int width, height;
    bool fullscreenBefore;  // in the settings file
    bool fullscreenAfter;
    bool persist;
  };
  // Width must be at least 640 and height at least 360, separated by a lowercase x, with junk
  // after the height ignored. A --frames run always ends windowed and unpersisted, even after
  // --fullscreen: "--frames 0" still counts, as it clamps to 1.
  const std::vector<Row> rows = {
      {{}, true, 1280, 720, true, true, true},
      {{"--size", "800x600"}, true, 800, 600, false, false, true},
      {{"--size", "640x360"}, true, 640, 360, false, false, true},
      {{"--size", "1920x1080junk"}, true, 1920, 1080, false, false, true},
      {{"--size", "639x480"}, false, 0, 0, false, false, false},
      {{"--size", "800"}, false, 0, 0, false, false, false},
      {{"--size", "800x"}, false, 0, 0, false, false, false},
      {{"--size", "x600"}, false, 0, 0, false, false, false},
      {{"--size", "800x359"}, false, 0, 0, false, false, false},
      {{"--size", "800X600"}, false, 0, 0, false, false, false},
      {{"--size", "-800x600"}, false, 0, 0, false, false, false},
      {{"--fullscreen", "--windowed"}, true, 1280, 720, true, false, true},
      {{"--windowed", "--fullscreen"}, true, 1280, 720, false, true, true},
      {{"--fullscreen", "--frames", "0"}, true, 1280, 720, false, false, false},
      {{"--frames", "2"}, true, 1280, 720, true, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(joined(row.args));
    const CommandLine line = readCommandLine(row.args);
    // Rejected sizes exit before any size or settings exist, so the zero width, height and flags
    // in those rows are never compared.
    if (!row.run) {
      EXPECT_EQ(line.launch, Launch::Exit);
      EXPECT_EQ(line.exitCode, 2);
      EXPECT_EQ(line.err, "--size expects WIDTHxHEIGHT, at least 640x360\n");
      EXPECT_EQ(line.out, "");
      continue;
    }
    ASSERT_EQ(line.launch, Launch::Run);
    EXPECT_EQ(line.width, row.width);
    EXPECT_EQ(line.height, row.height);
    Settings settings;
    settings.fullscreen = row.fullscreenBefore;
    // The settings start from the row's stored fullscreen value, so the test shows whether the
    // command line overrides it or leaves it alone.
    applyCommandLine(line, settings);
    EXPECT_EQ(settings.fullscreen, row.fullscreenAfter);
    EXPECT_EQ(settings.persist, row.persist);
  }
}

TEST(CommandLine, TheFirstArgumentThatEndsTheProgramWins) {
  const std::string usage = usageText() + "\n";
  struct Row {
    Args args;
    int code;
    std::string err;
    std::string out;
  };
  // Arguments are read left to right and the first one that ends the program decides: "-h --bogus"
  // prints help with code 0, while "--play --bogus --help" stops at the unknown option. Unknown
  // options add a blank line to stderr and print usage to stdout; bad or missing values print no
  // usage. Class names are case-sensitive.
  const std::vector<Row> rows = {
      {{"--help"}, 0, "", usage},
      {{"-h", "--bogus"}, 0, "", usage},
      {{"--play", "--bogus", "--help"}, 2, "Unknown option: --bogus\n\n", usage},
      {{"-help"}, 2, "Unknown option: -help\n\n", usage},
      {{""}, 2, "Unknown option: \n\n", usage},
      {{"play"}, 2, "Unknown option: play\n\n", usage},
      {{"--class"}, 2, "Missing value for --class\n", ""},
      {{"--play", "--name"}, 2, "Missing value for --name\n", ""},
      {{"--class", "mage", "--help"}, 2, "--class expects dps, tank or healer\n", ""},
      {{"--class", "TANK"}, 2, "--class expects dps, tank or healer\n", ""},
      {{"--size", "10x10", "--bogus"}, 2, "--size expects WIDTHxHEIGHT, at least 640x360\n", ""},
      {{"--dump-audio"}, 2, "Missing value for --dump-audio\n", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(joined(row.args));
    const CommandLine line = readCommandLine(row.args);
    EXPECT_EQ(line.launch, Launch::Exit);
    EXPECT_EQ(line.exitCode, row.code);
    EXPECT_EQ(line.err, row.err);
    EXPECT_EQ(line.out, row.out);
  }
}

TEST(CommandLine, ATokenThatCouldNotBeSentEndsTheProgram) {
  const std::string refused = "--token expects a session token: printable ASCII without spaces, at most 4096 bytes\n";
  // Each shared token case is passed with --online after it, so an accepted token must also let
  // later options be read.
  for (const zor::test::TokenCase& c : zor::test::tokenCases()) {
    SCOPED_TRACE(c.name);
    const CommandLine line = readCommandLine({"--token", c.token, "--online"});
    if (c.usable) {
      EXPECT_EQ(line.launch, Launch::Run);
      EXPECT_EQ(line.options.token, c.token);
      EXPECT_TRUE(line.options.online);
    } else {
      EXPECT_EQ(line.launch, Launch::Exit);
      EXPECT_EQ(line.exitCode, 2);
      EXPECT_EQ(line.err, refused);
      EXPECT_EQ(line.out, "");
    }
  }
  // An empty value still means no token.
  const CommandLine none = readCommandLine({"--token", ""});
  EXPECT_EQ(none.launch, Launch::Run);
  EXPECT_EQ(none.options.token, "");
}

// Once --dump-audio and its folder are read, the remaining arguments are never checked, so the
// unknown option and the too-small size raise no error.
TEST(CommandLine, DumpAudioEndsTheReadingWhateverFollows) {
  const CommandLine line = readCommandLine({"--play", "--dump-audio", "out", "--bogus", "--size", "1x1"});
  EXPECT_EQ(line.launch, Launch::DumpAudio);
  EXPECT_EQ(line.dumpDir, "out");
  EXPECT_EQ(line.out + line.err, "");
  // The message and exit code come from a success flag, letting the caller report the outcome of
  // writing without reading the command line again.
  EXPECT_STREQ(dumpAudioText(true), "Audio written.");
  EXPECT_EQ(dumpAudioExitCode(true), 0);
  EXPECT_STREQ(dumpAudioText(false), "Could not write audio files (does the directory exist?)");
  EXPECT_EQ(dumpAudioExitCode(false), 1);
}

TEST(CommandLine, HelpEqualsTheCommittedUsageText) {
  std::ifstream in(ZOR_USAGE_FILE, std::ios::binary);
  ASSERT_TRUE(in) << ZOR_USAGE_FILE;
  std::ostringstream committed;
  committed << in.rdbuf();
  // Skips rather than fails when the build's kSiteUrl differs from the default named in the usage
  // file, since the help text embeds that URL.
  if (committed.str().find(std::string("(default ") + kSiteUrl + ")") == std::string::npos) {
    GTEST_SKIP() << "built with another site URL than the committed text names: " << kSiteUrl;
  }
  const CommandLine line = readCommandLine({"--help"});
  EXPECT_EQ(line.out, committed.str());
  int lines = 0;
  for (char c : line.out) lines += c == '\n';
  // The newline count catches usage changes that would also change the committed file.
  EXPECT_EQ(lines, 43);
}

TEST(CommandLine, RelaunchAddsOnlineOnlyForARequiredUpdate) {
  struct Row {
    Args args;
    bool updateRequired;
    Args relaunch;
  };
  // "--online" is appended only when an update is required and no argument equals it exactly. The
  // match is by whole string, so "--online" given as the value of --name suppresses the append,
  // while "--Online" does not.
  const std::vector<Row> rows = {
      {{"--name", "Bo"}, true, {"--name", "Bo", "--online"}},
      {{"--online", "--name", "Bo"}, true, {"--online", "--name", "Bo"}},
      {{"--name", "Bo"}, false, {"--name", "Bo"}},
      {{}, true, {"--online"}},
      {{}, false, {}},
      {{"--name", "--online"}, true, {"--name", "--online"}},
      {{"--Online"}, true, {"--Online", "--online"}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(relaunchArguments(row.args, row.updateRequired), row.relaunch) << joined(row.args);
  }
  // programArguments drops argv[0], the program path, and keeps the rest in order.
  const char* argv[] = {"/usr/bin/tolvek", "--name", "Bo"};
  EXPECT_EQ(programArguments(3, argv), (Args{"--name", "Bo"}));
}

}  // namespace
