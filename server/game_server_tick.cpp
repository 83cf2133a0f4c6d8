// The running game server: the fixed-step update, the 60 Hz tick with its
// event routing, snapshots and roster, finished account work, periodic saves
// and the orderly stop.
#include <algorithm>
#include <chrono>

#include "core/tables.h"
#include "server/game_server.h"

namespace zor {
namespace {

// Caps the backlog, so after a stall at most 0.25 s of ticks are caught up and the rest is
// dropped.
constexpr double kMaxAccumulated = 0.25;
// Seconds a client may stay out of the game before it is dropped; a client still loading its
// account gets the longer limit.
constexpr double kJoinLimit = 6.0;
constexpr double kAccountJoinLimit = 20.0;
// Action tokens grow by 8/60 each tick, 8 a second at 60 ticks a second, and stop at 16.
constexpr f32 kTokensPerTick = 8.0f / 60.0f;
constexpr f32 kMaxTokens = 16.0f;
// Per-client cap on queued events; past it, further events are dropped for that client until a
// snapshot empties the queue.
constexpr size_t kEventQueueMax = 160;
constexpr u32 kRosterEvery = 60;
constexpr double kSaveEvery = 20.0;
constexpr double kFlushSeconds = 5.0;
constexpr u16 kMaxPingMs = 9999;

// Kinds every player hears of, wherever they happen.
constexpr u32 kEveryoneKinds = (1u << static_cast<int>(EventKind::PlayerDown)) |
                               (1u << static_cast<int>(EventKind::CheckpointReached)) |
                               (1u << static_cast<int>(EventKind::BossAwoke)) |
                               (1u << static_cast<int>(EventKind::BossDefeated)) |
                               (1u << static_cast<int>(EventKind::ClassChanged)) |
                               (1u << static_cast<int>(EventKind::LeadTaken)) |
                               (1u << static_cast<int>(EventKind::RunComplete)) |
                               (1u << static_cast<int>(EventKind::ItemGained)) |
                               (1u << static_cast<int>(EventKind::EnvCue));
// Each event kind must have a bit in the 32-bit mask.
static_assert(kEventKindCount <= 32);

bool forEveryone(EventKind kind) { return (kEveryoneKinds >> static_cast<int>(kind)) & 1u; }

// Bags are compared in packed form; equal props let saveAccount skip a write.
bool sameProps(const AccountProps& a, const AccountProps& b) {
  return a.bag.pack() == b.bag.pack() && a.coins == b.coins && a.rations == b.rations && a.cells == b.cells;
}

}  // namespace

GameServer::~GameServer() { stop(); }

// Network input and account results are taken once per call, then whole ticks run; at 1/60 s a
// tick, a dt of 0.05 gives 3 ticks and leaves the remainder for the next call.
void GameServer::update(double dt) {
  if (!host) return;
  poll(0);
  clock += dt;
  pollAccounts();
  tickAccumulator = std::min(tickAccumulator + dt, kMaxAccumulated);
  while (tickAccumulator >= kTickSeconds) {
    tick();
    tickAccumulator -= kTickSeconds;
  }
  // Checked again so nothing is flushed once the host is gone.
  if (host) enet_host_flush(host);
}

// Age grows by a tick's time on every tick, even with no players, so a client that never finishes
// joining is still dropped.
void GameServer::dropSilentJoins() {
  for (const auto& c : clients) {
    c->age += kTickSeconds;
    if (c->inGame || c->gone) continue;
    if (c->age <= (c->waitingForAccount ? kAccountJoinLimit : kJoinLimit)) continue;
    // Once: a refused client is already on its way out.
    if (c->peer->state != ENET_PEER_STATE_CONNECTED) continue;
    // Cleared so a late account result finds no waiting client and is skipped in pollAccounts.
    c->waitingForAccount = false;
    enet_peer_disconnect_later(c->peer, static_cast<u32>(DisconnectReason::Dropped));
  }
}

void GameServer::tick() {
  if (!host) return;
  // Command tokens refill even while nobody plays, unlike action tokens below.
  for (const auto& c : clients) c->commandTokens = std::min(c->commandTokens + kCommandsPerTick, kCommandBurst);
  dropSilentJoins();
  if (playerCount() == 0) return;  // the world stands still while nobody plays

  // Kept to see whether world.step began a new level.
  const u32 serial = world.levelSerial;
  for (const auto& c : clients) c->actionTokens = std::min(c->actionTokens + kTokensPerTick, kMaxTokens);
  driveBots();
  world.step();
  ++tickCount;

  // On a new level each client in game gets the level start and loses events queued from the old
  // level.
  if (world.levelSerial != serial) {
    say("Level " + std::to_string(world.level) + " started");
    const std::vector<u8> start = levelStartBytes();
    for (const auto& c : clients) {
      if (!c->inGame) continue;
      sendPacket(c->peer, 0, start, true);
      c->events.clear();
    }
    rosterDirty = true;
  }
  routeEvents();
  // tickCount only advances on played ticks, so snapshots follow them.
  if (tickCount % static_cast<u32>(cfg.snapshotEvery) == 0) sendSnapshots();
  // A dirty roster is sent forced; otherwise every 60 ticks it goes out only if its bytes differ
  // from the last one.
  if (rosterDirty || tickCount % kRosterEvery == 0) {
    broadcastRoster(rosterDirty);
    rosterDirty = false;
  }
}

// The world's events of this tick go to the players near them, or to all.
void GameServer::routeEvents() {
  // Viewers are rebuilt each tick from clients in game whose player still exists, with the
  // player's position.
  viewers.clear();
  for (const auto& c : clients) {
    if (!c->inGame) continue;
    if (const Player* p = world.player(c->playerId)) viewers.push_back(Viewer{c.get(), p->move.pos});
  }
  // Squared radius, so distances compare without a square root.
  const f32 reach = kViewRadius * kViewRadius;
  for (const Event& e : world.events) {
    // Logged and marks the roster, then is still routed below like other events.
    if (e.kind == EventKind::ClassChanged) {
      const Player* p = world.player(e.b);
      say((p ? p->name : std::string("?")) + " is now the " + classInfo(static_cast<PlayerClass>(e.a)).name);
      rosterDirty = true;
    }
    // A destroyed prop is sent reliably to every client in game at once and skips the queue and
    // distance test.
    if (e.kind == EventKind::PropDestroyed) {
      const std::vector<u8> bytes = encode(PropDestroyedMsg{world.levelSerial, e.a});
      for (const auto& c : clients)
        if (c->inGame) sendPacket(c->peer, 0, bytes, true);
      continue;
    }
    const bool everyone = forEveryone(e.kind);
    for (const Viewer& v : viewers) {
      if (v.client->events.size() >= kEventQueueMax) continue;
      const f32 dx = e.pos.x - v.pos.x;
      const f32 dy = e.pos.y - v.pos.y;
      // Strict less-than: an event exactly at the view radius is not sent unless its kind goes to
      // everyone.
      if (everyone || dx * dx + dy * dy < reach) v.client->events.push_back(e);
    }
  }
  // Cleared rather than taken, so the list keeps its storage.
  world.events.clear();
}

void GameServer::sendSnapshots() {
  for (const auto& c : clients) {
    if (!c->inGame) continue;
    buildSnapshot(world, c->playerId, snap, kViewRadius);
    // The swap hands the queued events to the snapshot; clearing afterwards leaves the client with
    // the shared buffer's old storage, so neither vector gives up capacity.
    std::swap(snap.events, c->events);
    c->events.clear();
    wire.bytes.clear();
    wire.u8(static_cast<u8>(MsgType::Snapshot));
    writeSnapshot(wire, snap);
    // Channel 1, unreliable: a lost snapshot is replaced by the next one.
    sendPacket(c->peer, 1, wire.bytes, false);
  }
}

void GameServer::broadcastRoster(bool force) {
  RosterMsg roster;
  auto row = [&](const Player& p, u16 ping) {
    roster.entries.push_back(RosterEntry{p.id, p.name, p.colour, p.score, p.kills, p.deaths, ping,
                                         static_cast<u8>(p.playerClass)});
  };
  // Bots come first and report a ping of 0.
  for (const BotSlot& b : bots)
    if (const Player* p = world.player(b.playerId)) row(*p, 0);
  for (const auto& c : clients) {
    if (!c->inGame) continue;
    if (const Player* p = world.player(c->playerId))
      row(*p, static_cast<u16>(std::min<enet_uint32>(c->peer->roundTripTime, kMaxPingMs)));
  }
  std::vector<u8> bytes = encode(roster);
  if (!force && bytes == lastRoster) return;
  for (const auto& c : clients)
    if (c->inGame) sendPacket(c->peer, 0, bytes, true);
  lastRoster = std::move(bytes);
}

// Logs the keeper's notes, joins or refuses each client whose account load finished, then saves
// players whose save time has come.
void GameServer::pollAccounts() {
  if (!keeper) return;
  for (const std::string& note : keeper->takeNotes()) say(note);
  for (AccountKeeper::Loaded& loaded : keeper->poll()) {
    auto it = std::find_if(clients.begin(), clients.end(), [&](const std::unique_ptr<Client>& c) {
      return c->waitingForAccount && c->serial == loaded.serial;
    });
    // It left, timed out or was replaced meanwhile.
    if (it == clients.end() || shuttingDown) continue;
    Client& client = **it;
    // Cleared on every result, so dropSilentJoins now applies the shorter limit to a refused
    // client.
    client.waitingForAccount = false;
    if (loaded.status == AccountStore::Ok) {
      join(client, client.name, static_cast<PlayerClass>(client.wantedClass), &loaded.props);
      continue;
    }
    if (loaded.status == AccountStore::NotFound) {
      say("Refused " + client.name + ": account " + client.accountId + " is not on the website");
    } else {
      say("Refused " + client.name + ": account " + client.accountId + " could not be loaded: " + loaded.error);
    }
    // Missing and failed accounts get the same message for the player; only the log tells them
    // apart.
    refuse(client, "Your bag and coins could not be loaded from your account. Try again in a moment.",
           RejectKind::Refused);
  }
  for (const auto& c : clients)
    if (c->inGame && clock >= c->nextSave) saveAccount(*c);
}

void GameServer::saveAccount(Client& client) {
  // Set first, so even a skipped save waits another 20 s before the next try.
  client.nextSave = clock + kSaveEvery;
  if (!keeper || !client.inGame || client.accountId.empty()) return;
  const Player* p = world.player(client.playerId);
  if (!p) return;
  const AccountProps props = accountProps(*p);
  if (sameProps(props, client.lastSaved)) return;
  keeper->save(client.accountId, props);
  client.lastSaved = props;
}

// Saves and politely disconnects each client, polls in 10 ms steps until clients is empty or the
// given seconds pass, then stops hard.
void GameServer::shutdown(double seconds) {
  if (!host) return;
  shuttingDown = true;
  if (!clients.empty()) say("Shutting down: disconnecting " + std::to_string(clients.size()) + " clients");
  for (const auto& c : clients) {
    saveAccount(*c);
    enet_peer_disconnect(c->peer, static_cast<u32>(DisconnectReason::ServerStopping));
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point begun = Clock::now();
  while (!clients.empty() && std::chrono::duration<double>(Clock::now() - begun).count() < seconds) poll(10);
  stop();
}

// Saves again, drops every peer at once, destroys the host, then waits up to 5 s for the keeper to
// write what is pending.
void GameServer::stop() {
  if (!host) return;
  for (const auto& c : clients) {
    saveAccount(*c);
    enet_peer_disconnect_now(c->peer, static_cast<u32>(DisconnectReason::ServerStopping));
    // The peer's pointer is cleared before clients.clear() destroys the Client it points to.
    c->peer->data = nullptr;
  }
  clients.clear();
  enet_host_destroy(host);
  host = nullptr;
  if (!keeper) return;
  // flush returns how many accounts were still unsaved when it gave up.
  const size_t unsaved = keeper->flush(kFlushSeconds);
  for (const std::string& note : keeper->takeNotes()) say(note);
  if (unsaved > 0) say("Stopped with " + std::to_string(unsaved) + " accounts unsaved");
}

}  // namespace zor
