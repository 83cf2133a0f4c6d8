// Reading the client's command line. Numbers are read digit by digit, so a
// value too long for its field saturates (or, for the seed, keeps its low 32
// bits) instead of overflowing.
#include "app/options.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <utility>

#include "net/messages.h"
#include "online/signin.h"

#ifndef TOLVEK_SITE_URL
#error "TOLVEK_SITE_URL must name the built-in website"
#endif

// The built-in website, taken from the build setting; the usage text names it as the --api
// default.
const char* const kSiteUrl = TOLVEK_SITE_URL;

namespace {

// The first description line is printed beside the option, and each further line under it,
// indented to the same column.
struct UsageLine {
  const char* option;
  std::vector<std::string> description;
};

std::string usage() {
  const std::vector<UsageLine> player = {
      {"--play", {"skip the menu and start a single player game"}},
      {"--online", {"skip the menu: online play, joining at once if signed in"}},
      {"--name NAME", {"player name in single player, and with --connect"}},
      {"--class ROLE", {"online role: dps, tank or healer"}},
      {"--seed N", {"world seed for single player (default: random)"}},
      {"--level N", {"starting level for single player"}},
      {"--secret-boss", {"always generate the secret boss room"}},
      {"--fullscreen", {"start in borderless fullscreen"}},
      {"--windowed", {"start in a window"}},
      {"--mute", {"start with sound off (M toggles in game)"}},
      {"--help", {"show this text"}},
  };
  const std::vector<UsageLine> development = {
      {"--api URL",
       {std::string("the website to sign in with (default ") + kSiteUrl + "), which names the", "game server"}},
      {"--token TOKEN", {"sign in with this session token for this run, leaving the saved sign-in alone"}},
      {"--connect ADDR",
       {"skip the menu and join a game server without an account (host or host:port);",
        "only a server without --auth-key lets you in"}},
      {"--demo", {"let a bot play"}},
      {"--god", {"take no damage (single player)"}},
      {"--warp WHERE",
       {"start at 'boss', 'secret' or a save point number, fully armed;",
        "'gallery' lines up every character for an art check, 'guns' every weapon,",
        "'crowd' friends standing over you, one of them aimed at with --class healer or tank;",
        "'wardrobe' every role in the same outfits; 'bags' every bag on every role;",
        "'dark', 'fire', 'gas', 'mines', 'shop' and 'closet' start by that"}},
      {"--fast N", {"run N simulation steps per frame"}},
      {"--frames N", {"exit after N frames"}},
      {"--screenshot FILE", {"with --frames: save the last frame as a PNG"}},
      {"--show SCREEN",
       {"open 'settings', 'pause', 'scores', 'standings', 'gear', 'shop', 'debug' or 'error' directly",
        "('online': signed in, or as if; 'signin' and 'code': the sign-in's two steps; 'down': the",
        "server down, waiting to try again; 'connecting': joining; 'update': downloading a new",
        "version, 'update-page': one the game can't install itself, 'update-failed')",
        "('skills' / 'offer': powerups held / a choice of them; 'raid', 'meteor', 'portal', 'flare',",
        "'breach' or 'wheel', optionally @FRAME: start that environment event; 'tip0' to 'tip5':",
        "the mouse resting on that quick-bar key (tip6: on a waiting powerup); 'later': a powerup",
        "choice put off, waiting by the bar; 'outlet': at a power outlet, shield low; 'frame0' to",
        "'frame8': the mouse resting on that party frame; 'notice': a server notice counting down",
        "to a shutdown)"}},
      {"--size WxH", {"initial window size"}},
      {"--dump-audio DIR", {"write all synthesised sounds and music to DIR as WAV files"}},
  };

  std::string text = std::string("tol-vek ") + zor::kGameVersion + "\n\nUsage: tolvek [options]";
  // Two spaces, then the option padded to 21 characters, put every description at column 23;
  // continuation lines indent 23 spaces to match. resize would also cut an option longer than 21
  // characters, but none shown is. description[0] needs at least one line per entry, and every
  // entry has one.
  auto add = [&text](const std::vector<UsageLine>& lines) {
    for (const UsageLine& line : lines) {
      std::string option = line.option;
      option.resize(21, ' ');
      text += "\n  " + option + line.description[0];
      for (std::size_t i = 1; i < line.description.size(); ++i) text += "\n" + std::string(23, ' ') + line.description[i];
    }
  };
  add(player);
  text += "\n\nDevelopment:";
  add(development);
  return text;
}

// The same six characters isspace accepts in the C locale, with no dependence on the current
// locale.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal integer as scanf's %d reads one from `at`: leading blanks and a
// sign pass. Saturates at the int range. False, with `at` unmoved, when no
// digit follows.
bool readInt(const std::string& text, std::size_t& at, int& value) {
  std::size_t i = at;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // A lone sign, a letter or the end of the text leaves at unmoved and the value untouched.
  if (i >= text.size() || !isDigit(text[i])) return false;
  long long magnitude = 0;
  // A negative number may reach 2147483648, so "-2147483648" yields INT_MIN; "99999999999" stops
  // at 2147483647. Capping at each step keeps magnitude * 10 well inside long long.
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  for (; i < text.size() && isDigit(text[i]); ++i) magnitude = std::min(magnitude * 10 + (text[i] - '0'), limit);
  value = static_cast<int>(negative ? -magnitude : magnitude);
  at = i;
  return true;
}

// Text with no number, such as "abc", gives 0; the callers raise that to 1 with std::max.
int readIntOrZero(const std::string& text) {
  std::size_t at = 0;
  int value = 0;
  return readInt(text, at, value) ? value : 0;
}

// The low 32 bits of an unsigned decimal number; 0 without digits.
zor::u32 readSeed(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  zor::u32 value = 0;
  // Unsigned arithmetic wraps, so "4294967296" gives 0 and "4294967297" gives 1. A minus sign is
  // not read, so "-5" gives 0.
  for (; i < text.size() && isDigit(text[i]); ++i) value = value * 10u + static_cast<zor::u32>(text[i] - '0');
  return value;
}

// "%dx%d": a number, the letter x, a number; anything after is ignored.
bool readSize(const std::string& text, int& width, int& height) {
  std::size_t at = 0;
  if (!readInt(text, at, width)) return false;
  if (at >= text.size() || text[at] != 'x') return false;
  ++at;
  return readInt(text, at, height);
}

// The options read so far stay in the record; only the way the start goes on, its exit code and
// its texts change.
CommandLine exitWith(CommandLine line, int code, std::string err, std::string out = "") {
  line.launch = Launch::Exit;
  line.exitCode = code;
  line.err = std::move(err);
  line.out = std::move(out);
  return line;
}

}  // namespace

std::vector<std::string> programArguments(int argc, const char* const* argv) {
  std::vector<std::string> args;
  // Starts at 1 so that argv[0], the program path, is left out.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

const std::string& usageText() {
  // Built on the first call and kept for the rest of the run.
  static const std::string text = usage();
  return text;
}

CommandLine readCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  Options& o = line.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The next argument is taken as the value whatever it looks like, so "--name --play" sets the
    // name to "--play".
    const bool takesValue = arg == "--api" || arg == "--token" || arg == "--connect" || arg == "--name" ||
                            arg == "--class" || arg == "--seed" || arg == "--level" || arg == "--warp" ||
                            arg == "--fast" || arg == "--frames" || arg == "--screenshot" || arg == "--show" ||
                            arg == "--dump-audio" || arg == "--size";
    std::string value;
    if (takesValue) {
      if (i + 1 >= args.size()) return exitWith(std::move(line), 2, "Missing value for " + arg + "\n");
      value = args[++i];
    }

    if (arg == "--play") {
      o.play = true;
    } else if (arg == "--online") {
      o.online = true;
    } else if (arg == "--api") {
      o.api = value;
    } else if (arg == "--token") {
      // It goes into a header line: refuse what could not go there as it is.
      if (!value.empty() && !online::usableToken(value)) {
        return exitWith(std::move(line), 2,
                        "--token expects a session token: printable ASCII without spaces, at most " +
                            std::to_string(online::kMaxTokenBytes) + " bytes\n");
      }
      o.token = value;
    } else if (arg == "--connect") {
      o.connect = true;
      o.address = value;
    } else if (arg == "--name") {
      o.name = value;
    } else if (arg == "--class") {
      // Case matters: "DPS" is refused.
      if (value == "dps") {
        o.role = 0;
      } else if (value == "tank") {
        o.role = 1;
      } else if (value == "healer") {
        o.role = 2;
      } else {
        return exitWith(std::move(line), 2, "--class expects dps, tank or healer\n");
      }
    } else if (arg == "--seed") {
      // seedGiven tells a seed of 0 apart from no seed at all.
      o.seedGiven = true;
      o.seed = readSeed(value);
    } else if (arg == "--level") {
      o.level = std::max(1, readIntOrZero(value));
    } else if (arg == "--secret-boss") {
      o.secretBoss = true;
    } else if (arg == "--fullscreen") {
      // The later of --fullscreen and --windowed wins, since each overwrites the optional.
      line.fullscreen = true;
    } else if (arg == "--windowed") {
      line.fullscreen = false;
    } else if (arg == "--mute") {
      o.mute = true;
    } else if (arg == "--demo") {
      o.demo = true;
    } else if (arg == "--god") {
      o.god = true;
    } else if (arg == "--warp") {
      o.warp = value;
    } else if (arg == "--fast") {
      o.fast = std::max(1, readIntOrZero(value));
    } else if (arg == "--frames") {
      o.frames = std::max(1, readIntOrZero(value));
    } else if (arg == "--screenshot") {
      o.screenshot = value;
    } else if (arg == "--show") {
      o.show = value;
    } else if (arg == "--dump-audio") {
      // Returns at once, so any argument after it, even an unknown one, is never read.
      line.launch = Launch::DumpAudio;
      line.dumpDir = value;
      return line;
    } else if (arg == "--size") {
      int width = 0;
      int height = 0;
      // Anything that does not parse, or is smaller than 640 by 360, ends the program with code 2.
      if (!readSize(value, width, height) || width < 640 || height < 360) {
        return exitWith(std::move(line), 2, "--size expects WIDTHxHEIGHT, at least 640x360\n");
      }
      line.width = width;
      line.height = height;
    } else if (arg == "--help" || arg == "-h") {
      return exitWith(std::move(line), 0, "", usageText() + "\n");
    } else {
      // An unknown option gets its message on standard error, the usage on standard output, and
      // exit code 2.
      return exitWith(std::move(line), 2, "Unknown option: " + arg + "\n\n", usageText() + "\n");
    }
  }
  return line;
}

void applyCommandLine(const CommandLine& line, Settings& settings) {
  if (line.fullscreen) settings.fullscreen = *line.fullscreen;
  // A --frames run is always windowed, even after --fullscreen, and with persist false,
  // Settings::save writes nothing.
  if (line.options.frames > 0) settings.fullscreen = false;
  settings.persist = line.options.frames == 0;
}

const char* dumpAudioText(bool written) {
  return written ? "Audio written." : "Could not write audio files (does the directory exist?)";
}

// The settings load first so that the command line applies over them.
int startUp(const std::vector<std::string>& args, Settings& settings, CommandLine& line) {
  settings.load();
  line = readCommandLine(args);
  // Both texts are printed even when the program goes on; they are empty then.
  std::fputs(line.err.c_str(), stderr);
  std::fputs(line.out.c_str(), stdout);
  if (line.launch == Launch::Exit) return line.exitCode;
  applyCommandLine(line, settings);
  return -1;
}

std::vector<std::string> relaunchArguments(const std::vector<std::string>& args, bool updateRequired) {
  std::vector<std::string> next = args;
  bool online = false;
  for (const std::string& arg : args) online = online || arg == "--online";
  // "--online" is added at most once, and only when the update was required and the old arguments
  // lack it.
  if (updateRequired && !online) next.emplace_back("--online");
  return next;
}
