// tolvek-server: reads its command line and environment, then runs one game
// server until SIGINT, SIGTERM or SIGHUP.
#include <cstdio>
#include <string>
#include <vector>

#include "server/config.h"
#include "server/entry.h"
#include "server/game_server.h"

namespace {

using namespace zor;

// The keeper's last store call may outlast the flush; once it has returned,
// every account whose newest props never reached the website is named.
void reportUnsaved(GameServer& server) {
  if (!server.keeper) return;
  server.keeper->finish();
  for (const std::string& note : server.keeper->takeNotes()) server.say(note);
  for (const std::string& id : server.keeper->unsavedAccounts())
    server.say("Account " + id + " was not saved: its changes since the last save are lost");
}

int serve(const ServerStart& start) {
  GameServer server(start.cfg);
  server.log = logToStdout;
  std::string error;
  if (!server.start(&error)) {
    std::fprintf(stderr, "Failed to start server: %s\n", error.c_str());
    return 1;
  }
  for (const std::string& line : admissionLogLines(start)) server.say(line);
  NoticeWatch notice{start.noticePath, "", {}};
  runUntilStopped(server, notice, stopRequest());
  reportUnsaved(server);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const u32 seed = randomSeed();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  const ServerStart start = readServerStart(args, readServerEnv(), seed);
  std::fputs(start.err.c_str(), stderr);
  std::fputs(start.out.c_str(), stdout);
  if (!start.run) return start.exitCode;
  installSignalHandlers();
  return serve(start);
}
