/*
 * Turns the arguments after the program name, the three environment variables and the key file
 * into a ServerStart. readServerStart seeds the start with the random seed and the environment's
 * paths, lets each option overwrite them in turn, then reads the key file and creates the account
 * store only once a key has parsed. A bad, unknown or informative option ends the parse at once
 * through ending, which clears run and carries the exit code and both texts. Once the server
 * listens, admissionLogLines reports what the finished start admits.
 */
#include "server/config.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "net/ticket.h"

namespace zor {
namespace {

// A longer file is cut to this many bytes, not refused.
constexpr size_t kSmallFileMax = 4096;

std::string envText(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable gives empty text, which readServerStart treats as not given.
  return value ? value : "";
}

// Base 10 as strtol reads it (leading blanks and a sign pass), the whole text.
bool readNumber(const std::string& text, long lo, long hi, long& out) {
  // Needed because strtol on empty text stops at its end, so the end check below would pass it as
  // 0.
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // The end must reach the last character: "80x" stops at 'x' and fails, and trailing blanks fail
  // too.
  if (errno == ERANGE || end != text.c_str() + text.size()) return false;
  // Bounds are inclusive: "--port 70000" parses but fails here.
  if (value < lo || value > hi) return false;
  out = value;
  return true;
}

// Takes start by value so the fields parsed so far travel on with the ending.
ServerStart ending(ServerStart start, int exitCode, std::string err, std::string out = "") {
  start.run = false;
  start.exitCode = exitCode;
  start.err = std::move(err);
  start.out = std::move(out);
  return start;
}

// setNumber tells options apart by address, so a NumberOption must be one of the five constants
// below.
struct NumberOption {
  const char* name;
  long lo;
  long hi;
};

constexpr NumberOption kPort{"--port", 1, 65535};
constexpr NumberOption kMaxPlayers{"--max-players", 1, 64};
constexpr NumberOption kBots{"--bots", 0, 15};
constexpr NumberOption kSeed{"--seed", 0, 2147483647};
constexpr NumberOption kLevel{"--level", 1, 999};

const NumberOption* numberOption(const std::string& arg) {
  // Matches whole arguments only, so "--port=80" is not found here and ends as an unknown option.
  for (const NumberOption* o : {&kPort, &kMaxPlayers, &kBots, &kSeed, &kLevel}) {
    if (arg == o->name) return o;
  }
  return nullptr;
}

void setNumber(ServerConfig& cfg, const NumberOption* option, long value) {
  // Each cast keeps the value, since readNumber already held it within that option's range.
  if (option == &kPort) cfg.port = static_cast<u16>(value);
  if (option == &kMaxPlayers) cfg.maxPlayers = static_cast<i32>(value);
  if (option == &kBots) cfg.bots = static_cast<i32>(value);
  if (option == &kSeed) cfg.world.seed = static_cast<u32>(value);
  if (option == &kLevel) cfg.world.startLevel = static_cast<i32>(value);
}

// Points at the field the value goes into, so a repeated option or an environment value is
// overwritten by the last one given.
std::string* textOption(ServerStart& start, const std::string& arg) {
  if (arg == "--bind") return &start.cfg.bind;
  if (arg == "--auth-key") return &start.keyPath;
  if (arg == "--account-socket") return &start.socketPath;
  return nullptr;
}

}  // namespace

ServerEnv readServerEnv() {
  return ServerEnv{envText("TOLVEK_AUTH_KEY"), envText("TOLVEK_ACCOUNT_SOCKET"), envText("TOLVEK_NOTICE_FILE")};
}

ServerStart readServerStart(const std::vector<std::string>& args, const ServerEnv& env, u32 seed) {
  ServerStart start;
  // Stands unless --seed replaces it.
  start.cfg.world.seed = seed;
  start.keyPath = env.authKey;
  start.socketPath = env.accountSocket;
  start.noticePath = env.noticeFile;

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (const NumberOption* option = numberOption(arg)) {
      long value = 0;
      if (!hasValue || !readNumber(args[i + 1], option->lo, option->hi, value)) {
        return ending(std::move(start), 2, "Invalid or missing value for " + arg + "\n");
      }
      setNumber(start.cfg, option, value);
      // Skips the value just consumed.
      ++i;
    } else if (std::string* text = textOption(start, arg)) {
      if (!hasValue) return ending(std::move(start), 2, "Missing value for " + arg + "\n");
      *text = args[++i];
      // Marks the socket as given on the command line, which decides below whether a socket
      // without a key is an error.
      if (arg == "--account-socket") start.socketFromOption = true;
    } else if (arg == "--secret-boss") {
      start.cfg.world.gen.secretBoss = 1;
    } else if (arg == "--version") {
      // Ends before later arguments are looked at, so "--help --bogus" still exits 0.
      return ending(std::move(start), 0, "", versionText());
    } else if (arg == "--help" || arg == "-h") {
      return ending(std::move(start), 0, "", usageText());
    } else {
      // The reason goes to standard error and the usage text to standard output, with exit code 2.
      return ending(std::move(start), 2, "Unknown option: " + arg + "\n\n", usageText());
    }
  }

  // Read after the loop so only the final key path is opened; readSmallFile gives empty text for
  // an unreadable file, and any failure to parse yields the same message.
  if (!start.keyPath.empty()) {
    std::array<u8, 32> key{};
    if (!parsePublicKey(readSmallFile(start.keyPath), key)) {
      // The text first: the order arguments are built in is the compiler's.
      std::string err = "Cannot read an Ed25519 public key (PEM) from " + start.keyPath + "\n";
      return ending(std::move(start), 1, std::move(err));
    }
    start.cfg.authKey = key;
    // The store exists only with both a parsed key and a socket path.
    if (!start.socketPath.empty()) start.cfg.accounts = websiteAccounts(start.socketPath);
  } else if (!start.socketPath.empty()) {
    // Without a key, a socket from the environment is cleared without complaint, but one from the
    // command line ends with exit code 2.
    if (start.socketFromOption) {
      return ending(std::move(start), 2, "--account-socket needs --auth-key: accounts are known by their tickets\n");
    }
    start.socketPath.clear();
  }
  start.run = true;
  return start;
}

std::string readSmallFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "";
  std::string bytes(kSmallFileMax, '\0');
  size_t got = 0;
  // fread may return fewer bytes than asked, so reading repeats until the buffer is full or
  // nothing more comes.
  while (got < bytes.size()) {
    const size_t n = std::fread(bytes.data() + got, 1, bytes.size() - got, f);
    if (n == 0) break;
    got += n;
  }
  std::fclose(f);
  // Trims the zero padding past the bytes read.
  bytes.resize(got);
  return bytes;
}

const std::string& usageText() {
  // Built once, on the first call.
  static const std::string text =
      "tol-vek dedicated server\n"
      "\n"
      "Usage: tolvek-server [options]\n"
      "  --port N          UDP port to listen on (default 27960)\n"
      "  --bind ADDR       local address to bind (default: all interfaces)\n"
      "  --max-players N   player limit, 1-64 (default 16)\n"
      "  --bots N          add N companion bots that follow the players (0-15);\n"
      "                    they fill the tank and healer roles nobody has taken\n"
      "  --seed N          world seed (default: random)\n"
      "  --level N         starting level (default 1)\n"
      "  --secret-boss     always generate the secret boss room\n"
      "  --auth-key FILE   take only players signed in to an account: FILE is the\n"
      "                    website's Ed25519 public key (PEM), whose tickets they join\n"
      "                    with. Without it anyone can join, under any name.\n"
      "  --account-socket PATH\n"
      "                    with --auth-key: the website's Unix socket where accounts keep\n"
      "                    their bag, coins and consumables between visits. Players join\n"
      "                    once theirs is loaded, and the terminal charges online prices.\n"
      "  --version         print the version and protocol, then exit\n"
      "  --help            show this text\n"
      "\n"
      "Environment:\n"
      "  TOLVEK_AUTH_KEY     the same as --auth-key, which wins over it\n"
      "  TOLVEK_ACCOUNT_SOCKET  the same as --account-socket, which wins over it\n"
      "  TOLVEK_NOTICE_FILE  a file whose message every player sees, read every second:\n"
      "                      the unix time the server will stop (0: not planned) on the\n"
      "                      first line, the message on the second; missing or empty: none\n"
      "\n"
      "SIGTERM and SIGINT disconnect everyone with a reason, then stop.\n";
  return text;
}

std::string versionText() {
  return "tolvek-server " + std::string(kGameVersion) + " (protocol " + std::to_string(kProtocol) + ")\n";
}

std::vector<std::string> admissionLogLines(const ServerStart& start) {
  std::vector<std::string> lines;
  if (start.cfg.authKey) {
    lines.push_back("Players join with their accounts (key " + start.keyPath + ")");
  } else {
    lines.push_back("Anyone can join, under any name: no --auth-key");
  }
  // The "nothing is kept" line appears only when tickets are required, since without a key no
  // store exists.
  if (start.cfg.accounts) {
    lines.push_back("Accounts keep their bags, coins and consumables on the website (" + start.socketPath + ")");
  } else if (start.cfg.authKey) {
    lines.push_back("Nothing is kept between visits: no --account-socket");
  }
  return lines;
}

}  // namespace zor
