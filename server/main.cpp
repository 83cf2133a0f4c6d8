// tolvek-server: reads its command line and environment, then runs one game
// server until SIGINT or SIGTERM.
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "net/names.h"
#include "server/config.h"
#include "server/entry.h"

namespace {

using namespace zor;

// Stands in for zor::GameServer until it exists: it keeps the loop, the
// notices and the stop request working, but opens no port and hosts nobody.
struct StandInServer {
  void say(const std::string& line) const { logToStdout(line); }
  void setNotice(const std::string& message, double seconds) {
    say(noticeLogLine(sanitizeNotice(message), seconds));
  }
  void update(double) {}
  void poll(unsigned timeoutMs) { std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs)); }
  size_t playerCount() const { return 0; }
  void shutdown(double) {}
};

// The game server's part of the run. Still to come here: build
// zor::GameServer from start.cfg, install logToStdout as its log, start it
// (on failure "Failed to start server: <error>\n" on standard error, exit 1),
// and drive it in place of the stand-in.
int serve(const ServerStart& start) {
  StandInServer server;
  for (const std::string& line : admissionLogLines(start)) server.say(line);
  NoticeWatch notice{start.noticePath, "", {}};
  runUntilStopped(server, notice, stopRequest());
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
