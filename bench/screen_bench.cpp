// What the client's datagram screen costs per datagram: an honest one to a
// peer with nothing waiting, and a hostile one to a peer whose room is full,
// which walks the most the screen ever walks.
#include <benchmark/benchmark.h>

#include "net/datagram_screen.h"
#include "tests/enet_datagrams.h"
#include "tests/screened_client.h"

namespace {

using zor::test::EnetDatagram;
using zor::test::ScreenedClient;

EnetDatagram fromServer(const ScreenedClient& link) { return EnetDatagram(zor::test::headerWord(*link.toClient, true)); }

// A snapshot-sized unreliable message in order, the server's every datagram.
void BM_ScreenHonestDatagram(benchmark::State& state) {
  ScreenedClient link;
  EnetDatagram d = fromServer(link);
  d.command(ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE, 1, 0).be16(1).be16(1024).data(1024);
  int taken = 0;
  for (auto _ : state) taken += link.screen(d.bytes.data(), d.bytes.size()) == 0 ? 1 : 0;
  state.counters["taken"] = benchmark::Counter(taken, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScreenHonestDatagram);

// 64 reliable commands past a gap to a peer already keeping 256.
void BM_ScreenHostileDatagramToAFullRoom(benchmark::State& state) {
  constexpr zor::u8 kReliable = ENET_PROTOCOL_COMMAND_SEND_RELIABLE | zor::test::kAcknowledge;
  ScreenedClient link;
  for (zor::u16 first = 2; first < 2 + zor::kFromServer.waitingCommands; first += 32) {
    EnetDatagram d = fromServer(link);
    for (zor::u16 n = first; n < first + 32; ++n) d.command(kReliable, 0, n).be16(0);
    link.send(d.bytes.data(), d.bytes.size());
  }
  EnetDatagram d = fromServer(link);
  for (zor::u16 n = 1000; n < 1064; ++n) d.command(kReliable, 0, n).be16(0);
  int refused = 0;
  for (auto _ : state) refused += link.screen(d.bytes.data(), d.bytes.size()) == 1 ? 1 : 0;
  state.counters["refused"] = benchmark::Counter(refused, benchmark::Counter::kAvgIterations);
  state.counters["waiting"] = static_cast<double>(link.waiting());
}
BENCHMARK(BM_ScreenHostileDatagramToAFullRoom);

}  // namespace
