// The game server's configuration and how tolvek-server fills it from its
// command line, its environment, the website's key file and the account socket.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/records.h"
#include "net/messages.h"
#include "server/account_store.h"

namespace zor {

// Copied by the game server, which applies its own clamps.
struct ServerConfig {
  u16 port = kDefaultPort;
  std::string bind;  // empty: all interfaces
  i32 maxPlayers = 16;
  i32 snapshotEvery = 2;
  i32 bots = 0;
  std::optional<std::array<u8, 32>> authKey;  // present: sign-in tickets are required
  std::shared_ptr<AccountStore> accounts;
  std::string version;  // empty: kGameVersion
  WorldConfig world;
};

// The three variables, read once; an unset one is empty.
struct ServerEnv {
  std::string authKey;
  std::string accountSocket;
  std::string noticeFile;
};

ServerEnv readServerEnv();

// What the command line, the environment and the key file made of a start.
// When `run` is false the program prints `err` on standard error, then `out`
// on standard output, and ends with `exitCode`.
struct ServerStart {
  bool run = false;
  int exitCode = 0;
  std::string out;
  std::string err;
  ServerConfig cfg;
  std::string keyPath;
  std::string socketPath;  // emptied when it cannot be used
  bool socketFromOption = false;
  std::string noticePath;
};

// `args` are the arguments after the program name. `seed` is the random world
// seed that stands unless --seed replaces it. Reads the key file, and creates
// the account store when there is a key and a socket path.
ServerStart readServerStart(const std::vector<std::string>& args, const ServerEnv& env, u32 seed);

// The first 4096 bytes of the file; empty when it cannot be read.
std::string readSmallFile(const std::string& path);

const std::string& usageText();
std::string versionText();

// The log lines that say whether players need tickets and whether their
// accounts are kept, once the server listens.
std::vector<std::string> admissionLogLines(const ServerStart& start);

}  // namespace zor
