// Admission: a connected client's hello is checked (protocol and version,
// sign-in ticket, player limit), its account loaded when the website keeps
// accounts, and then it joins under a name nobody else has.
#include <algorithm>
#include <ctime>

#include "core/tables.h"
#include "net/names.h"
#include "net/ticket.h"
#include "server/game_server.h"

namespace zor {
namespace {

// Longest name uniqueName builds; a suffix takes room from the end of the wanted name, so
// "ABCDEFGHIJKLMNOP" (16) becomes "ABCDEFGHIJKLMN#2".
constexpr size_t kNameMax = 16;
// The client's version string is cut to this many characters before it is cleaned and quoted back
// in the refusal.
constexpr size_t kQuotedVersionMax = 24;
// Tickets and their ids are kept a little past their expiry.
constexpr i64 kTicketSlack = 60;

// Bits of LevelStartMsg::genFlags, set in levelStartBytes from the world's generation options.
constexpr u8 kGenSecretBoss = 0x01;
constexpr u8 kGenNoRandomSecret = 0x02;

// Timeout limits for a replaced peer, so the old connection goes even if it never acknowledges the
// disconnect.
constexpr enet_uint32 kReplacedMinMs = 500;
constexpr enet_uint32 kReplacedMaxMs = 2000;

bool nameTaken(const World& world, const std::string& name) {
  return std::any_of(world.players.begin(), world.players.end(), [&](const Player& p) { return p.name == name; });
}

// Sam, Sam#2, Sam#3 ... each within 16 characters.
std::string uniqueName(const World& world, const std::string& wanted) {
  std::string name = wanted;
  // The loop starts at 2, so a free name comes back unchanged and the first retry is "#2". Each
  // try cuts the original wanted name, not the last try, and std::min keeps the subtraction from
  // wrapping.
  for (int n = 2; nameTaken(world, name); ++n) {
    const std::string suffix = "#" + std::to_string(n);
    name = wanted.substr(0, kNameMax - std::min(kNameMax, suffix.size())) + suffix;
  }
  return name;
}

}  // namespace

// Checks run in order: version, then the ticket when an auth key is set, then the player limit;
// each failure sends a reject and returns. An admitted client joins at once, or first waits for
// its account when a keeper is present.
void GameServer::handleHello(Client& client, const HelloMsg& hello) {
  if (hello.protocol != kProtocol || hello.version != cfg.version) {
    // When nothing printable is left of their version, the generic out-of-date message is used
    // instead.
    const std::string theirs = sanitizeNotice(hello.version.substr(0, kQuotedVersionMax));
    const std::string reason =
        theirs.empty() ? "This game is out of date: the server runs version " + cfg.version + ". Update the game to play."
                       : "The server runs version " + cfg.version + " of the game, and this is " + theirs + ".";
    refuse(client, reason, RejectKind::VersionMismatch);
    return;
  }

  // With a ticket, admitTicket overwrites this with the ticket's own name.
  std::string name = sanitizeName(hello.name);
  if (cfg.authKey) {
    std::string error;
    if (!admitTicket(client, hello.ticket, name, error)) {
      refuse(client, error, RejectKind::Refused);
      return;
    }
  }

  // Clients still loading their account hold a place too. A connection replaced in admitTicket has
  // both flags cleared, so it frees its place before this count.
  const auto counted = std::count_if(clients.begin(), clients.end(), [](const std::unique_ptr<Client>& c) {
    return c->waitingForAccount || c->inGame;
  });
  if (counted >= cfg.maxPlayers) {
    refuse(client, "Server is full", RejectKind::Refused);
    return;
  }

  // Only 0, 1 and 2 are classes; any other byte falls back to Dps.
  const PlayerClass wanted = hello.playerClass < 3 ? static_cast<PlayerClass>(hello.playerClass) : PlayerClass::Dps;
  // The load is asynchronous: name and class are parked on the client, and pollAccounts later
  // matches the result by serial and calls join.
  if (keeper) {
    client.waitingForAccount = true;
    client.name = std::move(name);
    client.wantedClass = static_cast<u8>(wanted);
    keeper->load(client.serial, client.accountId);
    return;
  }
  join(client, std::move(name), wanted, nullptr);
}

// Returns false with a message for the player in error; on success sets the client's account id
// and replaces name with the ticket's.
bool GameServer::admitTicket(Client& client, const std::string& ticket, std::string& name, std::string& error) {
  if (ticket.empty()) {
    error = std::string("This server takes ") + kSiteName + " accounts only: sign in under Online.";
    return false;
  }
  const i64 now = static_cast<i64>(std::time(nullptr));
  // Used ids are purged 60 s after their expiry, e.g. one with exp 1000 goes at now 1061, which
  // keeps the list to ids still worth checking.
  std::erase_if(usedTickets, [&](const auto& used) { return used.second + kTicketSlack < now; });

  Ticket t;
  const TicketProblem problem = checkTicket(ticket, *cfg.authKey, now, t);
  if (problem != TicketProblem::Good) {
    say(std::string("Refused a join: the ticket is ") + describe(problem));
    // Only an expired ticket gets its own message; every other problem shares one.
    error = problem == TicketProblem::Expired
                ? "Your sign-in ticket ran out before it reached the server. Try again."
                : "The server could not check your sign-in. Try again, or sign out and back in.";
    return false;
  }
  // A ticket made more than 60 s before startTime is refused whether or not its id was seen, e.g.
  // iat 940 with startTime 1001.
  if (t.iat + kTicketSlack < startTime) {
    say("Refused a join: ticket " + t.jti + " is older than the server");
    error = "The server restarted since your sign-in ticket was made. Try again.";
    return false;
  }
  if (std::any_of(usedTickets.begin(), usedTickets.end(), [&](const auto& used) { return used.first == t.jti; })) {
    say("Refused a join: ticket " + t.jti + " was used already");
    error = "That sign-in ticket was used already. Try again.";
    return false;
  }
  // Stored with its expiry so the purge above drops it once the ticket could no longer pass
  // checkTicket.
  usedTickets.emplace_back(t.jti, t.exp);

  // The newest connection for an account wins: any other one in game or still loading is replaced,
  // and replace clears its accountId so it cannot match again.
  for (const auto& other : clients) {
    if (other.get() != &client && (other->inGame || other->waitingForAccount) && other->accountId == t.sub)
      replace(*other);
  }
  client.accountId = t.sub;
  name = sanitizeName(t.name);
  return true;
}

// Makes the name unique, adds the player, applies account props when given, then sends welcome,
// level start and any notice before logging the join.
void GameServer::join(Client& client, std::string name, PlayerClass wanted, const AccountProps* props) {
  name = uniqueName(world, name);
  // Bots are re-roled with the wanted class as reservedClass around addPlayer, then with -1 once
  // the player exists.
  assignBotRoles(static_cast<int>(wanted));
  client.playerId = world.addPlayer(name, wanted);
  assignBotRoles(-1);
  Player* player = world.player(client.playerId);
  if (props && player) {
    applyAccountProps(*player, *props);
    // lastSaved starts equal to what the player holds, so saveAccount skips the first save unless
    // something changed.
    client.lastSaved = accountProps(*player);
    client.nextSave = clock + 20;
  }
  client.inGame = true;
  // A fresh connection counts its input sequence from zero.
  client.lastInputSeq = 0;

  sendPacket(client.peer, 0, encode(WelcomeMsg{client.playerId, 60, static_cast<u8>(cfg.snapshotEvery),
                                               world.config.online != 0}),
             true);
  sendLevelStart(client);
  // A notice goes out only when there is a message or a planned stop.
  if (!notice.empty() || noticeStop >= 0) sendPacket(client.peer, 0, noticeBytes(), true);
  rosterDirty = true;

  // The player may get another class than wanted; the log then says it waits for a slot.
  const PlayerClass actual = player ? player->playerClass : wanted;
  std::string line = name + " joined as " + classInfo(actual).name;
  if (actual != wanted) line += std::string(" (waiting for a ") + classInfo(wanted).name + " slot)";
  say(line + " (" + std::to_string(playerCount()) + " online)");
}

void GameServer::refuse(Client& client, const std::string& reason, RejectKind kind) {
  // Only a version mismatch carries the server's version in the reject.
  const std::string version = kind == RejectKind::VersionMismatch ? cfg.version : std::string();
  sendPacket(client.peer, 0, encode(RejectMsg{reason, kind, version}), true);
  // disconnect_later lets ENet send the queued reject before the disconnect.
  enet_peer_disconnect_later(client.peer, static_cast<u32>(DisconnectReason::Dropped));
}

std::vector<u8> GameServer::levelStartBytes() const {
  LevelStartMsg msg;
  msg.levelSerial = world.levelSerial;
  msg.level = static_cast<u16>(world.level);
  msg.seed = world.map.seed;
  msg.genFlags = static_cast<u8>((world.config.gen.secretBoss ? kGenSecretBoss : 0) |
                                 (world.config.gen.noRandomSecret ? kGenNoRandomSecret : 0));
  msg.mapHash = world.map.hash();
  msg.spawn = static_cast<u8>(world.checkpoint);
  // Indices of props with propAlive 0, so a joining client can remove what was already destroyed.
  for (size_t i = 0; i < world.map.propAlive.size(); ++i)
    if (world.map.propAlive[i] == 0) msg.destroyedProps.push_back(static_cast<u16>(i));
  return encode(msg);
}

void GameServer::sendLevelStart(Client& client) {
  sendPacket(client.peer, 0, levelStartBytes(), true);
  // A client never gets events of an older level.
  client.events.clear();
}

// Saves and removes the player of an older connection for the same account, then marks the client
// gone so dropSilentJoins and account results skip it.
void GameServer::replace(Client& client) {
  if (client.inGame) {
    saveAccount(client);
    const Player* p = world.player(client.playerId);
    say((p ? p->name : std::string("?")) + " joined again from elsewhere: the older connection goes");
    world.removePlayer(client.playerId);
  }
  client.inGame = false;
  client.gone = true;
  client.waitingForAccount = false;
  client.accountId.clear();
  client.events.clear();
  enet_peer_disconnect(client.peer, static_cast<u32>(DisconnectReason::Replaced));
  // Goes quickly even when the old client no longer answers.
  enet_peer_timeout(client.peer, 0, kReplacedMinMs, kReplacedMaxMs);
  // The removed player freed a class, so bot roles are recomputed with no reservation.
  assignBotRoles(-1);
  rosterDirty = true;
}

}  // namespace zor
