// The client's command line: what `tolvek` was asked to do, read into a plain
// record before any window opens, so every answer to a bad command line is a
// text and an exit code.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/settings.h"
#include "core/vec2.h"

// The website the client signs in with unless --api names another; a build
// setting (TOLVEK_SITE_URL).
extern const char* const kSiteUrl;

struct Options {
  bool online = false;
  std::string api;       // empty: kSiteUrl
  std::string token;
  bool connect = false;
  std::string address;   // host, or host:port
  bool play = false;
  std::string name;
  bool seedGiven = false;
  zor::u32 seed = 0;
  int level = 1;         // at least 1
  bool secretBoss = false;
  int role = -1;         // -1 none given, else zor::PlayerClass
  bool mute = false;
  bool demo = false;
  bool god = false;
  std::string warp;
  std::string screenshot;
  int frames = 0;        // 0: run until quit
  int fast = 1;          // simulation steps per frame, at least 1
  std::string show;
};

// How a start goes on after its command line.
enum class Launch : int {
  Run,        // open the window
  Exit,       // print `err` on standard error, `out` on standard output, end with `exitCode`
  DumpAudio,  // write the synthesised sounds into `dumpDir`, open no window
};

struct CommandLine {
  Launch launch = Launch::Run;
  int exitCode = 0;
  std::string out;
  std::string err;
  Options options;
  int width = 1280;  // window size in points
  int height = 720;
  std::optional<bool> fullscreen;  // set by --fullscreen or --windowed, the last wins
  std::string dumpDir;
};

// The arguments after the program path.
std::vector<std::string> programArguments(int argc, const char* const* argv);

// Reads the arguments in order; the first one that ends the program (help,
// an error, --dump-audio) ends the reading.
CommandLine readCommandLine(const std::vector<std::string>& args);

// The usage text, without a final newline.
const std::string& usageText();

// What the command line changes in the settings: the fullscreen choice
// (never fullscreen in a --frames run), and a --frames run writes nothing.
void applyCommandLine(const CommandLine& line, Settings& settings);

// The one line printed after an audio dump, and its exit code.
const char* dumpAudioText(bool written);
inline int dumpAudioExitCode(bool written) { return written ? 0 : 1; }

// Start-up before the window: loads the settings, reads the command line
// over them and prints what it says. Returns the exit code when the program
// ends here, or -1 to go on (with `line.launch` Run or DumpAudio).
int startUp(const std::vector<std::string>& args, Settings& settings, CommandLine& line);

// The arguments the new version starts with after an installed update: the
// same ones, with "--online" added when a server asked for the update.
std::vector<std::string> relaunchArguments(const std::vector<std::string>& args, bool updateRequired);
