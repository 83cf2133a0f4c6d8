/*
 * Checks how Settings finds, reads and writes its file. It covers the path rule over
 * XDG_CONFIG_HOME and HOME, how load reads each kind of line (checked against defaults changed by
 * hand), the fixed ten-line text that save writes, and the cases where save must leave the disk
 * alone: persist off, a --frames run, and a write that fails partway. Each test builds a
 * ConfigHome and, where the path matters, EnvVar guards. load and save then go through the file
 * these place, and read and entries check it.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/settings.h"
#include "config_home.h"

namespace {

using zor::test::ConfigHome;
using zor::test::EnvVar;

// Compares all eleven fields one by one, so a failure names the field that differs. The trace
// label, which is the file text in the table test, tells which row failed.
void expectSame(const Settings& got, const Settings& want, const std::string& label) {
  SCOPED_TRACE(label);
  EXPECT_EQ(got.name, want.name);
  EXPECT_EQ(got.master, want.master);
  EXPECT_EQ(got.music, want.music);
  EXPECT_EQ(got.sfx, want.sfx);
  EXPECT_EQ(got.fullscreen, want.fullscreen);
  EXPECT_EQ(got.shake, want.shake);
  EXPECT_EQ(got.fps, want.fps);
  EXPECT_EQ(got.aim_assist, want.aim_assist);
  EXPECT_EQ(got.cursor_move, want.cursor_move);
  EXPECT_EQ(got.role, want.role);
  EXPECT_EQ(got.persist, want.persist);
}

// The rows show the rules. An absolute XDG_CONFIG_HOME is used, with a trailing slash dropped. A
// relative or empty one falls back to HOME plus .config. HOME "/" gives "/.config" with no doubled
// slash. With no usable HOME, even a relative XDG_CONFIG_HOME gives way to the current folder.
TEST(Settings, FilePathFollowsConfigHomeThenHomeThenCurrentFolder) {
  EnvVar config("XDG_CONFIG_HOME");
  EnvVar home("HOME");
  struct Row {
    const char* config;  // nullptr: unset
    const char* home;
    const char* path;
  };
  const Row rows[] = {
      {"/cfg", "/home/bo", "/cfg/tol-vek/settings.ini"},
      {"/cfg/", "/home/bo", "/cfg/tol-vek/settings.ini"},
      {"relative/cfg", "/home/bo", "/home/bo/.config/tol-vek/settings.ini"},
      {"", "/home/bo", "/home/bo/.config/tol-vek/settings.ini"},
      {nullptr, "/home/bo/", "/home/bo/.config/tol-vek/settings.ini"},
      {nullptr, "/", "/.config/tol-vek/settings.ini"},
      {nullptr, nullptr, "./settings.ini"},
      {nullptr, "", "./settings.ini"},
      {"relative/cfg", nullptr, "./settings.ini"},
  };
  for (const Row& row : rows) {
    // Every row sets or unsets both variables, so no value carries over from the row before.
    row.config ? config.set(row.config) : config.unset();
    row.home ? home.set(row.home) : home.unset();
    EXPECT_EQ(Settings::path(), row.path) << (row.config ? row.config : "(unset)") << " "
                                          << (row.home ? row.home : "(unset)");
  }
}

// Each row writes the file, loads it over default Settings, and compares the result with the
// defaults after the row's change. Names are cut to 16 characters: the 20-letter name becomes
// ABCDEFGHIJKLMNOP. Only the line's trailing \r and \n are trimmed, so "B\ro\r\r\n" keeps its
// inner \r. Keys match only exactly. Volumes take the leading number and clamp it to 0..1, and
// nan, inf or out-of-range text keeps the value. Only the exact text 1 turns a flag on, while an
// empty value turns shake off. A later line wins, but an unrecognised role word brings back the
// default role.
TEST(Settings, LoadReadsValuesExactlyAsWritten) {
  struct Row {
    std::string file;
    std::function<void(Settings&)> change;  // from the defaults
  };
  const std::vector<Row> rows = {
      {"name=\n", [](Settings&) {}},
      {"name=ABCDEFGHIJKLMNOPQRST\n", [](Settings& s) { s.name = "ABCDEFGHIJKLMNOP"; }},
      {"name=Bo", [](Settings& s) { s.name = "Bo"; }},
      {"name=a=b\n", [](Settings& s) { s.name = "a=b"; }},
      {"name=B\ro\r\r\n", [](Settings& s) { s.name = "B\ro"; }},
      {"name= Bo \n", [](Settings& s) { s.name = " Bo "; }},
      {" name=Bo\nName=Bo\nname =Bo\n", [](Settings&) {}},
      {"no equals sign\n\n=\nname=Bo\n", [](Settings& s) { s.name = "Bo"; }},
      {"master=1.5\n", [](Settings& s) { s.master = 1; }},
      {"master=-2\n", [](Settings& s) { s.master = 0; }},
      {"master=-0\n", [](Settings& s) { s.master = 0; }},
      {"master=abc\n", [](Settings&) {}},
      {"master=\n", [](Settings&) {}},
      {"master=0.3xyz\n", [](Settings& s) { s.master = 0.3f; }},
      {"master= \t0.25\n", [](Settings& s) { s.master = 0.25f; }},
      {"master=+.5\n", [](Settings& s) { s.master = 0.5f; }},
      {"master=5e-1\n", [](Settings& s) { s.master = 0.5f; }},
      {"master=0x1p-1\n", [](Settings& s) { s.master = 0; }},
      {"master=nan\nmusic=inf\nsfx=-infinity\n", [](Settings&) {}},
      {"master=1e999\nmusic=1e-999\nsfx=+-1\n", [](Settings&) {}},
      {"music=0.1\nsfx=0.2\n", [](Settings& s) { s.music = 0.1f; s.sfx = 0.2f; }},
      {"fullscreen=1\nshake=0\nfps=1\naim_assist=0\ncursor_move=1\n",
       [](Settings& s) { s.fullscreen = s.fps = s.cursor_move = true; s.shake = s.aim_assist = false; }},
      {"fullscreen=true\nfps=01\nshake=\ncursor_move=1 \n", [](Settings& s) { s.shake = false; }},
      {"fullscreen=1\r\nfps=1\r\n", [](Settings& s) { s.fullscreen = s.fps = true; }},
      {"role=tank\n", [](Settings& s) { s.role = 1; }},
      {"role=healer\n", [](Settings& s) { s.role = 2; }},
      {"role=healer\nrole=TANK\n", [](Settings&) {}},
      {"name=Al\nname=Bo\nmaster=0.1\nmaster=x\n", [](Settings& s) { s.name = "Bo"; s.master = 0.1f; }},
  };
  for (const Row& row : rows) {
    ConfigHome home;
    home.write(row.file);
    Settings got;
    got.load();
    Settings want;
    row.change(want);
    expectSame(got, want, row.file);
  }
}

// load only overwrites what the file names, so with no file the hand-set values survive.
TEST(Settings, LoadWithoutAFileKeepsEveryValue) {
  ConfigHome home;
  Settings got;
  got.name = "Zed";
  got.master = 0.1f;
  got.role = 2;
  got.fullscreen = true;
  const Settings before = got;
  got.load();
  expectSame(got, before, "no file");
}

// Defaults and changed values both come out in one fixed key order. Floats print with six
// significant digits, so 0.123456789 becomes 0.123457. An out-of-range role of 7 is written as
// dps.
TEST(Settings, SaveWritesTheTenLinesInTheirOrder) {
  ConfigHome home;
  Settings s;
  s.save();
  EXPECT_EQ(home.read(),
            "name=Player\nmaster=0.8\nmusic=0.55\nsfx=0.8\nfullscreen=0\nshake=1\nfps=0\ncursor_move=0\n"
            "aim_assist=1\nrole=dps\n");
  s.name = "Bo";
  s.master = 1;
  s.music = 0;
  s.sfx = 0.123456789f;
  s.fullscreen = s.fps = s.cursor_move = true;
  s.shake = s.aim_assist = false;
  s.role = 2;
  s.save();
  EXPECT_EQ(home.read(),
            "name=Bo\nmaster=1\nmusic=0\nsfx=0.123457\nfullscreen=1\nshake=0\nfps=1\ncursor_move=1\n"
            "aim_assist=0\nrole=healer\n");
  s.role = 7;
  s.save();
  EXPECT_NE(home.read().find("\nrole=dps\n"), std::string::npos);
  EXPECT_EQ(home.entries(), 1) << "no temporary file is left";
}

// Values such as 1e-7 and 0.999 must survive the text round trip exactly.
TEST(Settings, SavedSettingsReadBackAsHeld) {
  ConfigHome home;
  Settings s;
  s.name = "Bo Dee";
  s.master = 0.3f;
  s.music = 1e-7f;
  s.sfx = 0.999f;
  s.fullscreen = s.cursor_move = true;
  s.aim_assist = false;
  s.role = 1;
  s.save();
  Settings back;
  back.load();
  expectSame(back, s, "read back");
}

// The a/b folders under the new config home do not exist beforehand, and the second save must
// replace the first file's contents.
TEST(Settings, SaveCreatesMissingFoldersAndReplacesTheFile) {
  ConfigHome home;
  EnvVar config("XDG_CONFIG_HOME");
  config.set(home.root + "/a/b");
  Settings s;
  s.name = "First";
  s.save();
  s.name = "Second";
  s.save();
  Settings back;
  back.load();
  EXPECT_EQ(back.name, "Second");
}

// With persist off, save creates no file, and it leaves an existing file byte for byte as it was.
TEST(Settings, WithoutPersistNothingIsWritten) {
  ConfigHome home;
  Settings s;
  s.persist = false;
  s.save();
  EXPECT_EQ(home.entries(), 0);

  home.write("name=Kept\n");
  s.name = "Changed";
  s.save();
  EXPECT_EQ(home.read(), "name=Kept\n");
}

// --windowed turns fullscreen off in memory, yet after the --frames run the saved file, including
// its line order, is unchanged.
TEST(Settings, AFramesRunLeavesAnExistingFileUntouched) {
  ConfigHome home;
  home.write("fullscreen=1\nname=Kept\n");
  Settings s;
  s.load();
  applyCommandLine(readCommandLine({"--frames", "5", "--windowed", "--name", "Other"}), s);
  EXPECT_FALSE(s.fullscreen);
  s.save();
  EXPECT_EQ(home.read(), "fullscreen=1\nname=Kept\n");
}

// The file limit stops the write after a few bytes, as a full disk would.
TEST(Settings, ASaveFailingMidwayLeavesTheOldFileWhole) {
  ConfigHome home;
  const std::string old = "name=Old\nmaster=0.5\nrole=tank\n";
  home.write(old);
  // The fork keeps the file size limit and the ignored SIGXFSZ in the child, so the test process
  // can still write and read. With the signal ignored, a write past 20 bytes fails instead of
  // killing the child.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{20, 20};
    setrlimit(RLIMIT_FSIZE, &limit);
    Settings s;
    s.name = "New";
    s.save();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // The child must exit normally, so save returns after the failed write rather than crashing.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(home.read(), old);
  EXPECT_EQ(home.entries(), 1) << "the temporary file is removed";
}

}  // namespace
