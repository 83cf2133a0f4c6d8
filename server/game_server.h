// The dedicated server's core: one ENet host behind the connect screen, the
// clients on it, the one authoritative world with its companion bots, and the
// account keeper when the website keeps accounts. Everything runs on the main
// thread; the keeper's worker never touches it.
#pragma once

#include <enet/enet.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/world.h"
#include "net/messages.h"
#include "net/snapshot.h"
#include "net/transport.h"
#include "server/account_keeper.h"
#include "server/companion.h"
#include "server/config.h"

namespace zor {

// The website whose accounts a server with a key takes, as players know it.
inline constexpr const char* kSiteName = "tol-vek";

// One tick as the world counts it (the f32 1/60 s), as a double.
inline constexpr double kTickSeconds = static_cast<double>(kDt);

// A client at 60 Hz sends about 65 ENet commands a second (an input a tick,
// acknowledgements, pings). A connection, joined or not, may send up to 600
// a second, counted in ticks so that a server run faster than real time
// counts its clients' ticks alike.
inline constexpr u32 kCommandsPerTick = 10;
inline constexpr u32 kCommandBurst = 60 * kCommandsPerTick;

class GameServer {
 public:
  struct Client {
    ENetPeer* peer = nullptr;  // its user data points back here
    u16 playerId = 0;
    bool inGame = false;
    bool gone = false;  // replaced by a newer connection of its account
    bool helloSeen = false;
    std::string accountId;
    u64 serial = 0;
    bool waitingForAccount = false;
    std::string name;  // kept while the account loads
    u8 wantedClass = 0;
    AccountProps lastSaved{kStarterBag, 0, 0, 0};
    double nextSave = 0;
    u32 lastInputSeq = 0;
    double age = 0;
    f32 actionTokens = 8.0f;
    std::vector<Event> events;  // for its next snapshot
    // ENet commands it may still send (the tick refills them); one beyond
    // marks it as flooding, and its datagrams are dropped from then on.
    u32 commandTokens = kCommandBurst;
    bool flooding = false;
  };

  using BotSlot = zor::BotSlot;

  explicit GameServer(const ServerConfig& config);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Opens the host; a second call does nothing.
  bool start(std::string* error);
  void poll(unsigned timeoutMs);
  size_t playerCount() const;
  size_t connections() const;
  bool isBot(u16 playerId) const;
  void say(const std::string& line) const;

  // The seconds since the previous call: network, finished account work and
  // the 60 Hz ticks.
  void update(double dt);
  // Disconnects everyone with the stopping reason, waits up to `seconds` for
  // them to go, then stops.
  void shutdown(double seconds);
  // At once; also run by the destructor.
  void stop();

  void setNotice(const std::string& message, double seconds);
  std::vector<u8> noticeBytes() const;

  // Connections.
  void handlePacket(Client& client, const u8* data, size_t size);
  void removeClient(ENetPeer* peer);

  // Admission.
  void handleHello(Client& client, const HelloMsg& hello);
  bool admitTicket(Client& client, const std::string& ticket, std::string& name, std::string& error);
  void join(Client& client, std::string name, PlayerClass wanted, const AccountProps* props);
  void refuse(Client& client, const std::string& reason, RejectKind kind);
  void sendLevelStart(Client& client);
  void replace(Client& client);

  // Tick, roster and accounts.
  void tick();
  void broadcastRoster(bool force);
  void pollAccounts();
  void saveAccount(Client& client);

  // Companion bots.
  void assignBotRoles(int reservedClass);
  void driveBots();

  std::function<void(const std::string&)> log;
  Snapshot snap;  // rebuilt for each viewer in turn
  ServerConfig cfg;
  NetInit net;
  World world;
  ENetHost* host = nullptr;
  std::vector<std::unique_ptr<Client>> clients;  // in order of connection
  std::unique_ptr<AccountKeeper> keeper;         // only with an account store
  u64 nextSerial = 0;
  std::vector<BotSlot> bots;
  std::vector<u8> lastRoster;
  double tickAccumulator = 0;
  double clock = 0;
  u32 tickCount = 0;
  bool rosterDirty = false;
  bool shuttingDown = false;
  std::vector<std::pair<std::string, i64>> usedTickets;  // ticket id, expiry
  i64 startTime = 0;
  std::string notice;
  double noticeStop = -1;

 private:
  struct Viewer {
    Client* client = nullptr;
    Vec2 pos;
  };

  std::vector<u8> levelStartBytes() const;
  void dropFlooders();
  void routeEvents();
  void sendSnapshots();
  void dropSilentJoins();

  // Kept between ticks and datagrams so that neither allocates.
  std::vector<Viewer> viewers;
  ByteWriter wire;
  InputMsg inputs;
};

}  // namespace zor
