// An honest client on a bad link: it plays through a relay that loses a tenth
// of the datagrams each way and lets some overtake others, against a server
// in this process, and the server's datagram screen must not shut it out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "enet_datagrams.h"
#include "live_server.h"
#include "lossy_relay.h"
#include "screened_client.h"
#include "net/bot.h"
#include "net/datagram_screen.h"
#include "net/messages.h"
#include "net/remote_session.h"

namespace zor {
namespace {

using Clock = std::chrono::steady_clock;
using test::LinkFaults;
using test::LiveServer;
using test::LossyRelay;
using test::Pump;
using test::RawClient;

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// What the server's screen made of the datagrams of connected peers, and the
// most commands one of them would have had ENet keep waiting: those already
// waiting and the ones it brought.
struct ScreenWatch {
  ENetInterceptCallback screen = nullptr;
  long taken = 0;
  long refused = 0;
  u32 mostAsked = 0;
  bool loseNextSend = false;  // as the link would
};
ScreenWatch watch;

int ENET_CALLBACK watchedScreen(ENetHost* host, ENetEvent* event) {
  const u8* data = host->receivedData;
  const size_t size = host->receivedDataLength;
  const ENetPeer* peer = size >= 2 ? addressedPeer(host, static_cast<u16>((data[0] << 8) | data[1])) : nullptr;
  if (!peer || !peer->data) return watch.screen(host, event);
  u32 sends = 0;
  test::forEachCommand(data, size, [&](const test::EnetCommand& c) {
    sends += c.number >= ENET_PROTOCOL_COMMAND_SEND_RELIABLE && c.number <= ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED ? 1 : 0;
    sends += c.number == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT ? 1 : 0;
  });
  watch.mostAsked = std::max(watch.mostAsked, static_cast<u32>(test::waitingCommands(*peer)) + sends);
  if (watch.loseNextSend && sends > 0) {
    watch.loseNextSend = false;
    return 1;
  }
  const int verdict = watch.screen(host, event);
  ++(verdict == 0 ? watch.taken : watch.refused);
  return verdict;
}

void watchScreen(GameServer& server) {
  watch = {};
  watch.screen = server.host->intercept;
  server.host->intercept = watchedScreen;
}

bool offerPending(const SnapSelf& self) { return self.offer[0].skill < kSkills; }
bool offerPending(const Player& p) { return p.offer[0].skill < kSkills || !p.pendingOrbs.empty(); }

// Counts over fixed windows of a run.
struct Windows {
  double seconds;
  std::vector<long> counts;
  void add(double t, long n) { counts[std::min(counts.size() - 1, static_cast<size_t>(t / seconds))] += n; }
  double perSecond(size_t w) const { return static_cast<double>(counts[w]) / seconds; }
  double lowestPerSecond() const {
    return static_cast<double>(*std::min_element(counts.begin(), counts.end())) / seconds;
  }
  double meanPerSecond() const {
    long all = 0;
    for (long n : counts) all += n;
    return static_cast<double>(all) / (seconds * static_cast<double>(counts.size()));
  }
};

constexpr double kPlaySeconds = 20;
constexpr double kWindow = 2;
constexpr double kFrameSeconds = 1.0 / 60;
constexpr double kOrbEvery = 1.0;
constexpr double kAnswerEvery = 0.5;

// The demo bot plays through the relay for kPlaySeconds. The server hands the
// player a skill orb every so often and the client answers each offer as the
// game's demo does: a reliable action at once, and again every half second
// while its view still shows the offer. Checks that the client kept playing and the link was as bad
// as it claims; the caller judges the screen.
void playThrough(const LinkFaults& faults) {
  LiveServer live;
  ASSERT_TRUE(live.started) << live.error;
  watchScreen(live.server);
  LossyRelay relay(live.port(), faults);
  ASSERT_NE(relay.port(), 0);

  RemoteSession player("127.0.0.1", relay.port(), "Player", PlayerClass::Dps, "");
  Bot demo;
  Pump pump(&live.server);
  pump.sessions = {&player};
  pump.input = [&](size_t, double) { return test::demoInput(demo, player); };
  ASSERT_TRUE(pump.until([&] { return test::playing(player) && player.view().tick > 0; }, 20)) << player.error();
  const GameServer::Client* client = live.client(0);
  ASSERT_NE(client, nullptr);
  ASSERT_TRUE(client->inGame);

  // A snapshot counts when the client sees a newer one than before.
  Windows snapshots{kWindow, std::vector<long>(static_cast<size_t>(kPlaySeconds / kWindow))};
  Windows inputs = snapshots;
  u32 lastTick = player.view().tick;
  u32 lastSeq = client->lastInputSeq;
  u32 mostKept = 0;
  double walked = 0;
  const Player* self = live.server.world.player(client->playerId);
  ASSERT_NE(self, nullptr);
  Vec2 lastPos = self->move.pos;
  int orbs = 0;
  int answered = 0;
  double orbAt = -kOrbEvery;
  bool orbOut = false;
  double slowestAnswer = 0;
  long frame = -1;
  double lastAnswer = -1;
  const Clock::time_point begun = Clock::now();
  for (double t = 0; t < kPlaySeconds; t = since(begun)) {
    pump.pass();
    if (!test::playing(player) || live.client(0) != client) break;
    for (size_t i = 0; i < live.server.host->peerCount; ++i)
      mostKept = std::max(mostKept, static_cast<u32>(test::waitingCommands(live.server.host->peers[i])));

    const u32 tick = player.view().tick;
    if (tick != lastTick) snapshots.add(t, 1);
    lastTick = tick;
    inputs.add(t, static_cast<long>(client->lastInputSeq - lastSeq));
    lastSeq = client->lastInputSeq;

    if (static_cast<long>(t / kFrameSeconds) != frame) {
      frame = static_cast<long>(t / kFrameSeconds);
      if (offerPending(player.view().self) && t - lastAnswer >= kAnswerEvery) {
        player.action(ActionKind::LearnSkill, 0, 0);
        lastAnswer = t;
      }
    }

    Player* p = live.server.world.player(client->playerId);
    if (!p) continue;
    walked += length(p->move.pos - lastPos);
    lastPos = p->move.pos;
    if (orbOut && !offerPending(*p)) {
      orbOut = false;
      ++answered;
      slowestAnswer = std::max(slowestAnswer, t - orbAt);
    }
    if (!orbOut && !offerPending(*p) && t - orbAt >= kOrbEvery) {
      live.server.world.offerSkills(*p, 0);
      ++orbs;
      orbAt = t;
      orbOut = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const double played = since(begun);

  const LossyRelay::Tally& up = relay.toServer();
  const LossyRelay::Tally& down = relay.toClient();
  std::printf("played %.1f s; to the server %ld datagrams, %ld dropped, %ld overtaken; "
              "to the client %ld, %ld dropped, %ld overtaken\n",
              played, up.seen.load(), up.dropped.load(), up.overtaken.load(), down.seen.load(), down.dropped.load(),
              down.overtaken.load());
  std::printf("per %.0f s window: snapshots/s lowest %.1f mean %.1f; inputs/s lowest %.1f mean %.1f\n", kWindow,
              snapshots.lowestPerSecond(), snapshots.meanPerSecond(), inputs.lowestPerSecond(), inputs.meanPerSecond());
  std::printf("client datagrams taken %ld, refused %ld; most commands kept waiting %u, most asked %u of %u; "
              "offers %d, answered %d, slowest %.0f ms\n",
              watch.taken, watch.refused, mostKept, watch.mostAsked, kFromClient.waitingCommands, orbs, answered,
              slowestAnswer * 1000);

  EXPECT_GE(played, kPlaySeconds) << "the client left the game early";
  EXPECT_TRUE(test::playing(player)) << player.error();
  EXPECT_EQ(live.client(0), client);
  for (const std::string& line : live.lines) {
    EXPECT_EQ(line.find("for flooding"), std::string::npos) << line;
    EXPECT_EQ(line.find(" left"), std::string::npos) << line;
  }
  EXPECT_LT(mostKept, kFromClient.waitingCommands);
  EXPECT_GE(orbs, static_cast<int>(kPlaySeconds / kOrbEvery / 2));
  EXPECT_GE(answered, orbs - 1) << "an offer the server made went unanswered";
  EXPECT_GT(walked, 1000) << "the demo bot hardly moved on the server";
  for (size_t w = 0; w < snapshots.counts.size(); ++w) {
    SCOPED_TRACE("window " + std::to_string(w));
    EXPECT_GE(snapshots.perSecond(w), 20);
    EXPECT_GE(inputs.perSecond(w), 50);
  }

  // Otherwise the rest proves little.
  for (const LossyRelay::Tally* way : {&up, &down}) {
    SCOPED_TRACE(way == &up ? "to the server" : "to the client");
    ASSERT_GT(way->seen, 500);
    const double lost = static_cast<double>(way->dropped) / static_cast<double>(way->seen);
    EXPECT_GT(lost, 0.08);
    EXPECT_LT(lost, 0.12);
    EXPECT_GE(way->overtaken, 10);
  }
}

TEST(LossyLink, AnHonestClientPlaysThroughLossAndReorderingWithNothingRefused) {
  playThrough(LinkFaults{});
  EXPECT_EQ(watch.refused, 0) << "the screen refused datagrams of an honest client";
}

// 100 ms each way: ENet waits some hundreds of milliseconds before it sends a
// lost action again, more when that is lost too.
TEST(LossyLink, AnHonestClientPlaysThroughALongLossyLink) {
  LinkFaults faults;
  faults.delayMs = 100;
  playThrough(faults);
  EXPECT_EQ(watch.refused, 0) << "the screen refused datagrams of an honest client";
}

// One action lost with more sent behind it than the room holds: ENet
// delivers none of them until it has the lost one, so the screen must take it
// when it comes again, or the client is shut out for good while its pings
// still pass.
TEST(LossyLink, AResentActionIsTakenThoughTheQueueBehindItIsFull) {
  LiveServer live;
  ASSERT_TRUE(live.started) << live.error;
  watchScreen(live.server);
  RawClient raw(live.port());
  Pump pump(&live.server);
  pump.raws = {&raw};
  ASSERT_TRUE(test::joinRaw(pump, raw, "Ann"));
  ASSERT_NE(live.client(0), nullptr);
  const ENetPeer& atServer = *live.client(0)->peer;

  watch.loseNextSend = true;
  for (u32 i = 0; i < kFromClient.waitingCommands + 8; ++i)
    ASSERT_TRUE(raw.send(ActionMsg{ActionKind::LearnSkill, 0, 0}));
  const bool delivered = pump.until(
      [&] {
        return raw.peer && enet_list_empty(&raw.peer->sentReliableCommands) &&
               enet_list_empty(&raw.peer->outgoingCommands);
      },
      5);
  EXPECT_TRUE(delivered) << "refused " << watch.refused << ", " << test::waitingCommands(atServer)
                         << " commands still waiting at the server";
  EXPECT_EQ(test::waitingCommands(atServer), 0u);
  EXPECT_FALSE(raw.closed);
}

}  // namespace
}  // namespace zor
