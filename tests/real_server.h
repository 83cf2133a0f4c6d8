// tolvek-server as the game server a website join leads to: started on
// 127.0.0.1 with the fake website's ticket key, so it admits exactly the
// players that site signed tickets for, and stopped with SIGTERM.
#pragma once

#include <signal.h>

#include <string>

#include "server_files.h"
#include "server_process.h"

namespace zor::test {

class RealServer {
 public:
  explicit RealServer(const std::string& ticketKeyPem, u16 port = freeUdpPort()) : key(ticketKeyPem), port(port) {}

  // True once it listens.
  bool start() {
    return process.start({"--bind", "127.0.0.1", "--port", std::to_string(port), "--auth-key", key.path}) &&
           process.waitForOutput("Listening on UDP port");
  }

  // SIGTERM; true when it then ended by itself with exit code 0.
  bool stop() {
    process.signal(SIGTERM);
    return process.wait() && process.exited && process.exitCode == 0;
  }

  std::string address() const { return "127.0.0.1:" + std::to_string(port); }

  TempFile key;
  u16 port;
  ServerProcess process;  // its `out` is the server's log
};

}  // namespace zor::test
