// Runs the built tolvek-server as a child process with its own environment,
// collecting what it writes on standard output and standard error.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "core/vec2.h"

extern char** environ;

namespace zor::test {

class ServerProcess {
 public:
  ServerProcess() = default;
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  ~ServerProcess() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    closeFd(outFd);
    closeFd(errFd);
  }

  // `env` entries ("NAME=value") come on top of this process's environment,
  // from which every TOLVEK_ variable is removed first.
  bool start(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    int outPipe[2], errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0) return false;
    if (::pipe2(errPipe, O_CLOEXEC) != 0) return false;
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
      if (std::strncmp(*e, "TOLVEK_", 7) != 0) envText.push_back(*e);
    }
    envText.insert(envText.end(), env.begin(), env.end());
    std::vector<char*> argv{const_cast<char*>(TOLVEK_SERVER_PATH)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
      ::dup2(outPipe[1], 1);
      ::dup2(errPipe[1], 2);
      ::execve(TOLVEK_SERVER_PATH, argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    outFd = outPipe[0];
    errFd = errPipe[0];
    return true;
  }

  // Reads until standard output holds `text`.
  bool waitForOutput(const std::string& text, double seconds = 10) {
    const auto end = Clock::now() + toDuration(seconds);
    while (out.find(text) == std::string::npos) {
      if (Clock::now() > end || !readSome(end)) return false;
    }
    return true;
  }

  void signal(int sig) { ::kill(pid, sig); }
  pid_t processId() const { return pid; }

  // Closes the reading end of standard output: the server's next line meets a
  // broken pipe.
  void closeOutput() { closeFd(outFd); }

  // Collects the rest of the output and the exit; false after the time-out,
  // when the child is killed.
  bool wait(double seconds = 10) {
    const auto end = Clock::now() + toDuration(seconds);
    while (outFd >= 0 || errFd >= 0) {
      if (Clock::now() > end) break;
      readSome(end);
    }
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (Clock::now() > end) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
        return false;
      }
      ::usleep(1000);
    }
    pid = -1;
    exited = WIFEXITED(status);
    exitCode = exited ? WEXITSTATUS(status) : -1;
    return true;
  }

  std::string out;
  std::string err;
  bool exited = false;  // false: ended by a signal
  int exitCode = -1;

 private:
  using Clock = std::chrono::steady_clock;

  static Clock::duration toDuration(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  }

  static void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }

  // One wait for output on either pipe; false when both are closed.
  bool readSome(Clock::time_point end) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    if (outFd < 0 && errFd < 0) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (::poll(fds, 2, static_cast<int>(left > 0 ? left : 0)) <= 0) return true;
    drain(fds[0], outFd, out);
    drain(fds[1], errFd, err);
    return true;
  }

  static void drain(const pollfd& p, int& fd, std::string& into) {
    if (fd < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) return;
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      into.append(buf, static_cast<size_t>(n));
    } else {
      closeFd(fd);
    }
  }

  pid_t pid = -1;
  int outFd = -1;
  int errFd = -1;
};

// A UDP port that nothing on this machine used a moment ago.
inline u16 freeUdpPort() {
  const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_ANY);
  socklen_t len = sizeof addr;
  u16 port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    port = ntohs(addr.sin_port);
  }
  ::close(s);
  return port;
}

}  // namespace zor::test
