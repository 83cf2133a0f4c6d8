// The game server with 64 clients on loopback, playing a busy level with
// scripted input: the server's time per tick (network,
// world, snapshots, sends) in this process, and tolvek-server's own memory
// and CPU as a real process. TOLVEK_BENCH_SECONDS shortens the real-time
// parts (the smoke run in the test suite sets it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game_clients.h"
#include "net/session.h"
#include "server/game_server.h"
#include "server_process.h"

namespace {

using namespace zor;
using Clock = std::chrono::steady_clock;

constexpr int kPlayers = 64;
constexpr u32 kSeed = 77;
constexpr int kLevel = 6;

double benchSeconds(double normal) {
  const char* v = std::getenv("TOLVEK_BENCH_SECONDS");
  return v ? std::atof(v) : normal;
}

// Each player heads out its own way from the spawn, then walks in circles,
// aiming round and firing most of the time.
InputSample scripted(size_t who, double t) {
  const double heading = static_cast<double>(who) * 6.2831853 / kPlayers;
  const double turn = t < 4 ? 0 : 0.8 * (t - 4);
  InputSample in;
  in.moveX = static_cast<f32>(std::cos(heading + turn));
  in.moveY = static_cast<f32>(std::sin(heading + turn));
  in.aim = static_cast<f32>(heading + 1.7 * t);
  in.fire = std::fmod(t + static_cast<double>(who) * 0.05, 3.0) < 2.2 ? 1 : 0;
  in.aimDistance = 300;
  return in;
}

// A client as the server sees one: the cookie dial, the hello, then one
// input message a tick carrying the newest three inputs on channel 1. It
// counts what it receives and keeps nothing, so 64 of them cost little.
struct LoadClient {
  // One address holds at most 16 peers, so the clients spread over four.
  LoadClient(u16 port, int index)
      : raw(port, true, ("127.0.0." + std::to_string(2 + index / 16)).c_str()), index(index) {}

  void step(double t) {
    raw.service();
    for (const test::RawPacket& p : raw.received) {
      received += p.bytes.size();
      if (!p.bytes.empty() && p.bytes[0] == static_cast<u8>(MsgType::LevelStart)) joined = true;
    }
    raw.received.clear();
    if (raw.connected && !helloSent) {
      raw.send(HelloMsg{kProtocol, "P" + std::to_string(index), static_cast<u8>(index % 3), "", kGameVersion});
      helloSent = true;
    }
    if (!joined) return;
    const InputSample sample = scripted(static_cast<size_t>(index), t);
    PlayerInput in = packInput(sample, sample.fire != 0, false, false, -1);
    in.seq = ++seq;
    if (msg.inputs.size() == 3) msg.inputs.erase(msg.inputs.begin());
    msg.inputs.push_back(in);
    raw.send(encode(msg), 1);
  }

  test::RawClient raw;
  int index;
  bool helloSent = false;
  bool joined = false;
  u32 seq = 0;
  InputMsg msg;
  size_t received = 0;
};

std::vector<std::unique_ptr<LoadClient>> makeClients(u16 port) {
  std::vector<std::unique_ptr<LoadClient>> clients;
  for (int i = 0; i < kPlayers; ++i) clients.push_back(std::make_unique<LoadClient>(port, i));
  return clients;
}

// Steps the clients in real time until all have joined; the server in this
// process, when given, along with them.
bool joinAll(std::vector<std::unique_ptr<LoadClient>>& clients, GameServer* server) {
  const Clock::time_point end = Clock::now() + std::chrono::seconds(30);
  Clock::time_point last = Clock::now();
  for (;;) {
    bool all = true;
    for (auto& c : clients) {
      c->step(0);
      all = all && c->joined;
    }
    if (all) return true;
    const Clock::time_point now = Clock::now();
    if (server) server->update(std::chrono::duration<double>(now - last).count());
    last = now;
    if (now > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Kilobytes from a line of /proc/<pid>/status, such as "VmHWM:".
double statusKb(pid_t pid, const std::string& key) {
  std::ifstream in(pid > 0 ? "/proc/" + std::to_string(pid) + "/status" : std::string("/proc/self/status"));
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size());
  return 0;
}

// User plus system CPU seconds of a process.
double cpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
  double utime = 0, stime = 0;
  fields >> utime >> stime;
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The server in this process, stepped in lockstep with its 64 clients: one
// input from every client, then one server update of exactly one tick. The
// bytes per client count what the server's host sent, protocol included.
void BM_ServerTick64Players(benchmark::State& state) {
  ServerConfig cfg;
  cfg.port = test::freeUdpPort();
  cfg.bind = "127.0.0.1";
  cfg.maxPlayers = kPlayers;
  cfg.world.seed = kSeed;
  cfg.world.startLevel = kLevel;
  GameServer server(cfg);
  std::string error;
  if (!server.start(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto clients = makeClients(cfg.port);
  if (!joinAll(clients, &server)) {
    state.SkipWithError("the clients did not all join");
    return;
  }

  u64 tick = 0;
  auto clientsStep = [&] {
    const double t = static_cast<double>(tick) / 60.0;
    for (auto& c : clients) c->step(t);
    ++tick;
  };
  const u64 warmTicks = static_cast<u64>(benchSeconds(10) * 60);
  for (u64 i = 0; i < warmTicks; ++i) {
    clientsStep();
    server.update(kTickSeconds);
  }

  const u32 sentBefore = server.host->totalSentData;
  double snapshotBytes = 0;
  int snapshotSamples = 0;
  u64 ticks = 0;
  for (auto _ : state) {
    clientsStep();
    const Clock::time_point t0 = Clock::now();
    server.update(kTickSeconds);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    ++ticks;
    if (ticks % 60 == 0) {
      for (const auto& c : server.clients) {
        const Snapshot s = buildSnapshot(server.world, c->playerId, kViewRadius);
        snapshotBytes += static_cast<double>(encodeSnapshot(s).size());
        ++snapshotSamples;
      }
    }
  }
  const double sent = static_cast<double>(static_cast<u32>(server.host->totalSentData - sentBefore));

  // Where a tick's time goes: the same steps as an update, timed one by one
  // (receiving the inputs, the tick with its world step, snapshots and
  // queued sends, and the flush that puts the datagrams on the wire); then
  // the world step and the snapshots alone on the same world.
  double receiveUs = 0, tickUs = 0, flushUs = 0;
  constexpr int kSplitTicks = 120;
  for (int i = 0; i < kSplitTicks; ++i) {
    clientsStep();
    const Clock::time_point a = Clock::now();
    server.poll(0);
    const Clock::time_point b = Clock::now();
    server.clock += kTickSeconds;
    server.tick();
    const Clock::time_point c = Clock::now();
    enet_host_flush(server.host);
    const Clock::time_point d = Clock::now();
    receiveUs += std::chrono::duration<double, std::micro>(b - a).count() / kSplitTicks;
    tickUs += std::chrono::duration<double, std::micro>(c - b).count() / kSplitTicks;
    flushUs += std::chrono::duration<double, std::micro>(d - c).count() / kSplitTicks;
  }
  World copy = server.world;
  Clock::time_point t0 = Clock::now();
  for (int i = 0; i < 120; ++i) copy.step();
  const double worldUs = std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / 120;
  Snapshot scratch;
  t0 = Clock::now();
  for (int round = 0; round < 10; ++round)
    for (const auto& c : server.clients) {
      buildSnapshot(server.world, c->playerId, scratch, kViewRadius);
      benchmark::DoNotOptimize(encodeSnapshot(scratch).data());
    }
  const double snapshotsUs = std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / 10;

  state.counters["players"] = static_cast<double>(server.playerCount());
  state.counters["enemies"] = static_cast<double>(server.world.enemies.size());
  state.counters["bullets"] = static_cast<double>(server.world.bullets.size());
  state.counters["bytes_per_snapshot"] = snapshotSamples ? snapshotBytes / snapshotSamples : 0;
  state.counters["bytes_per_client_s"] = ticks ? sent / kPlayers / (static_cast<double>(ticks) / 60.0) : 0;
  state.counters["receive_us"] = receiveUs;
  state.counters["tick_us"] = tickUs;
  state.counters["flush_us"] = flushUs;
  state.counters["world_step_us"] = worldUs;
  state.counters["all_snapshots_us"] = snapshotsUs;
  state.counters["process_peak_rss_MB"] = statusKb(0, "VmHWM:") / 1024.0;
}
BENCHMARK(BM_ServerTick64Players)->UseManualTime()->Unit(benchmark::kMicrosecond);

// tolvek-server as a process with 64 clients in real time: its peak RSS and
// its CPU time per tick over the whole loop, idle waits included.
void BM_ServerProcess64Players(benchmark::State& state) {
  const double playSeconds = benchSeconds(20);
  for (auto _ : state) {
    test::ServerProcess server;
    const u16 port = test::freeUdpPort();
    if (!server.start({"--port", std::to_string(port), "--bind", "127.0.0.1", "--seed", std::to_string(kSeed),
                       "--level", std::to_string(kLevel), "--max-players", std::to_string(kPlayers)}) ||
        !server.waitForOutput("Listening on UDP port")) {
      state.SkipWithError("tolvek-server did not start");
      return;
    }
    auto clients = makeClients(port);
    if (!joinAll(clients, nullptr)) {
      state.SkipWithError("the clients did not all join");
      return;
    }
    // Real time: a client steps once per 1/60 s, as a game would.
    const double cpuBefore = cpuSeconds(server.processId());
    const Clock::time_point begun = Clock::now();
    size_t receivedBefore = 0;
    for (const auto& c : clients) receivedBefore += c->received;
    for (u64 tick = 0; tick < static_cast<u64>(playSeconds * 60); ++tick) {
      for (auto& c : clients) c->step(static_cast<double>(tick) / 60.0);
      std::this_thread::sleep_until(begun + std::chrono::microseconds((tick + 1) * 1000000 / 60));
    }
    const double cpu = cpuSeconds(server.processId()) - cpuBefore;
    size_t received = 0;
    for (const auto& c : clients) received += c->received;
    state.counters["server_peak_rss_MB"] = statusKb(server.processId(), "VmHWM:") / 1024.0;
    state.counters["server_rss_MB"] = statusKb(server.processId(), "VmRSS:") / 1024.0;
    state.counters["server_cpu_us_per_tick"] = cpu * 1e6 / (playSeconds * 60.0);
    state.counters["received_bytes_per_client_s"] =
        static_cast<double>(received - receivedBefore) / kPlayers / playSeconds;
    size_t connected = 0;
    for (const auto& c : clients) connected += c->raw.closed ? 0 : 1;
    state.counters["still_connected"] = static_cast<double>(connected);
    server.signal(SIGTERM);
    server.wait(15);
  }
}
BENCHMARK(BM_ServerProcess64Players)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
