// The remote session's connection: the cookie dial, the ENet connect and
// hello, the join time-outs, every server message and the failure texts.
#include "net/remote_session.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/mapgen.h"
#include "core/tables.h"
#include "net/datagram_screen.h"
#include "net/names.h"

namespace zor {
namespace {

// Both count from construction, not from the start of the phase.
constexpr f64 kDialLimit = 8.0;
constexpr f64 kJoinLimit = 24.0;

constexpr enet_uint32 kTimeoutLimit = 32;
constexpr enet_uint32 kTimeoutMinimumMs = 4000;
constexpr enet_uint32 kTimeoutMaximumMs = 12000;

// ENet reports a datagram it had to drop (one above its 4096-byte buffer,
// say) as a failed service; that is no reason to stop reading the rest, but
// a socket that keeps failing must not hold up the frame.
constexpr int kMaxServiceErrors = 64;

// However fast a server sends, a frame reads only so much of it.
constexpr int kMaxEventsPerUpdate = 1024;

constexpr u8 kGenSecretBoss = 0x01;
constexpr u8 kGenNoRandomSecret = 0x02;

}  // namespace

RemoteSession::RemoteSession(const std::string& hostName, u16 port, const std::string& playerName,
                             PlayerClass wantedClass, std::string signInTicket)
    : dial(nullptr, ENetAddress{}),
      name(sanitizeName(playerName)),
      ticket(std::move(signInTicket)),
      wanted(wantedClass) {
  host = enet_host_create(nullptr, 1, 2, 0, 0);
  if (!host) {
    fail("Could not create a network socket");
    return;
  }
  // A hostile server must not make ENet hold memory for messages it never
  // finishes or commands it never lets ENet deliver.
  screenDatagrams(host);

  ENetAddress server{};
  if (enet_address_set_host(&server, hostName.c_str()) != 0) {
    fail("Could not resolve host '" + hostName + "'");
    return;
  }
  server.port = port;
  dial = CookieDial(host, server);
}

RemoteSession::~RemoteSession() {
  if (peer) enet_peer_disconnect_now(peer, 0);
  if (host) {
    enet_host_flush(host);
    enet_host_destroy(host);
  }
}

SessionState RemoteSession::state() const {
  switch (phase) {
    case Phase::Playing: return SessionState::Playing;
    case Phase::Failed: return SessionState::Failed;
    default: return SessionState::Connecting;
  }
}

std::vector<Event> RemoteSession::takeEvents() { return std::exchange(events, {}); }

void RemoteSession::action(ActionKind kind, u8 arg, u16 item) {
  if (phase != Phase::Playing || !peer) return;
  sendPacket(peer, 0, encode(ActionMsg{kind, arg, item}), true);
}

f32 RemoteSession::pingMs() const { return peer ? static_cast<f32>(peer->roundTripTime) : 0.0f; }

f32 RemoteSession::shutdownIn() const {
  if (stopAt < 0) return -1;
  return static_cast<f32>(std::max(stopAt - clock, 0.0));
}

void RemoteSession::fail(const std::string& text) {
  if (phase == Phase::Failed) return;
  phase = Phase::Failed;
  errorText = text;
}

void RemoteSession::update(f32 dt, const InputSample& sample) {
  clock += dt;
  service();

  if (phase == Phase::Playing) {
    playClock += dt;
    dashLatch = dashLatch || sample.dash;
    fireLatch = fireLatch || sample.fire;
    abilityLatch = abilityLatch || sample.ability;
    // Latched with the buttons, so a switch asked for in a frame too short
    // for a tick still reaches the next tick.
    if (sample.weaponSlot >= 0) {
      slotWanted = sample.weaponSlot;
      slotResend = kSlotResendTicks;
    }
    acc = std::min(acc + dt, 0.25f);
    while (acc >= kDt) {
      tickInput(sample);
      acc -= kDt;
    }
    visualOffset *= std::exp(-10.0f * dt);
    buildView(acc / kDt, sample.aim);
    // The tick's datagrams leave now rather than at the next service.
    enet_host_flush(host);
    return;
  }

  if (phase == Phase::Dialing && clock > kDialLimit) fail("Could not reach the server");
  if ((phase == Phase::Joining || phase == Phase::Welcomed) && clock > kJoinLimit)
    fail("The server did not respond");
}

void RemoteSession::service() {
  if (!host) return;
  if (phase == Phase::Dialing && !peer) {
    peer = dial.poll(clock);
    if (!peer) return;
    reached = true;
  }

  ENetEvent ev;
  int errors = 0;
  for (int events = 0; host && events < kMaxEventsPerUpdate; ++events) {
    const int result = enet_host_service(host, &ev, 0);
    if (result == 0) break;
    if (result < 0) {
      if (++errors >= kMaxServiceErrors) break;
      continue;
    }
    switch (ev.type) {
      case ENET_EVENT_TYPE_RECEIVE:
        handlePacket(ev.packet->data, ev.packet->dataLength);
        enet_packet_destroy(ev.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT: onDisconnect(ev.data); break;
      case ENET_EVENT_TYPE_CONNECT: onConnect(); break;
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
}

void RemoteSession::onConnect() {
  enet_peer_timeout(peer, kTimeoutLimit, kTimeoutMinimumMs, kTimeoutMaximumMs);
  reached = true;
  const HelloMsg hello{kProtocol, name, static_cast<u8>(wanted), ticket, kGameVersion};
  sendPacket(peer, 0, encode(hello), true);
  ticket.clear();
  if (phase == Phase::Dialing) phase = Phase::Joining;
}

void RemoteSession::onDisconnect(u32 reason) {
  peer = nullptr;
  switch (static_cast<DisconnectReason>(reason)) {
    case DisconnectReason::Replaced: fail("Your account joined the game from somewhere else."); return;
    case DisconnectReason::ServerStopping:
      fail(noticeText.empty() ? std::string("The server shut down.") : "The server shut down. " + noticeText);
      return;
    default:
      // While dialing the ENet connect itself failed.
      fail(phase == Phase::Dialing ? "Could not reach the server" : "Disconnected from server");
      return;
  }
}

void RemoteSession::handlePacket(const u8* data, std::size_t length) {
  if (length == 0) return;
  ByteReader r;
  r.data = data;
  r.size = length;
  r.pos = 1;
  switch (static_cast<MsgType>(data[0])) {
    case MsgType::Welcome: {
      WelcomeMsg m;
      if (decode(r, m)) onWelcome(m);
      return;
    }
    case MsgType::Reject: {
      RejectMsg m;
      if (decode(r, m)) onReject(m);
      return;
    }
    case MsgType::LevelStart: {
      LevelStartMsg m;
      if (decode(r, m)) onLevelStart(m);
      return;
    }
    case MsgType::PropDestroyed: {
      PropDestroyedMsg m;
      if (decode(r, m)) onPropDestroyed(m);
      return;
    }
    case MsgType::Roster: {
      RosterMsg m;
      if (decode(r, m)) rosterMsg = std::move(m);
      return;
    }
    case MsgType::Snapshot: {
      Snapshot s;
      if (readSnapshot(r, s)) onSnapshot(std::move(s));
      return;
    }
    case MsgType::Notice: {
      NoticeMsg m;
      if (!decode(r, m)) return;
      noticeText = std::move(m.text);
      stopAt = m.seconds != 0 ? clock + m.seconds : -1.0;
      return;
    }
    default: return;
  }
}

void RemoteSession::onWelcome(const WelcomeMsg& msg) {
  ownId = msg.playerId;
  onlineFlag = msg.online;
  const int every = std::clamp(static_cast<int>(msg.snapshotEvery), 1, 6);
  delay = static_cast<f32>(every) * kDt * 2.0f + 0.012f;
  if (phase == Phase::Joining) phase = Phase::Welcomed;
}

void RemoteSession::onReject(const RejectMsg& msg) {
  if (msg.kind == RejectKind::VersionMismatch) serverVersion = msg.version.empty() ? "?" : msg.version;
  fail(msg.reason.empty() ? "Rejected by server" : msg.reason);
}

void RemoteSession::onLevelStart(const LevelStartMsg& msg) {
  if (phase == Phase::Failed) return;
  GenOptions opts;
  opts.secretBoss = (msg.genFlags & kGenSecretBoss) ? 1 : 0;
  opts.noRandomSecret = (msg.genFlags & kGenNoRandomSecret) ? 1 : 0;
  levelMap = generateMap(msg.seed, msg.level, opts);
  if (levelMap.hash() != msg.mapHash) {
    fail("Level data mismatch - client and server builds differ");
    return;
  }
  for (u16 prop : msg.destroyedProps) levelMap.destroyProp(prop);
  curSerial = msg.levelSerial;
  curLevel = msg.level;

  // Whatever belonged to the old level goes, events not yet taken included.
  buffer.clear();
  history.clear();
  events.clear();
  synced = false;
  visualOffset = {0, 0};
  lastAlive = false;

  // Until the first snapshot the own player stands at the spawn with full health.
  const ClassInfo& info = classInfo(wanted);
  shown = Snapshot{};
  shown.levelSerial = msg.levelSerial;
  shown.level = msg.level;
  shown.checkpoint = msg.spawn;
  shown.selfId = ownId;
  shown.self.alive = true;
  shown.self.playerClass = static_cast<u8>(wanted);
  shown.self.hp = shown.self.maxHp = info.hp;
  shown.self.maxShield = info.shield;
  if (!levelMap.checkpoints.empty()) {
    const std::size_t spawn = std::min<std::size_t>(levelMap.checkpoints.size() - 1, msg.spawn);
    shown.self.move.pos = levelMap.checkpoints[spawn].pos;
    predicted = predictedPrev = shown.self.move;
  }
  phase = Phase::Playing;
}

void RemoteSession::onPropDestroyed(const PropDestroyedMsg& msg) {
  if (msg.levelSerial != curSerial || msg.prop >= levelMap.props.size() || levelMap.propAlive[msg.prop] != 1) return;
  const Prop prop = levelMap.props[msg.prop];
  levelMap.destroyProp(msg.prop);
  events.push_back(Event{EventKind::PropDestroyed, tileCentre(prop.col, prop.row), 0.0f, msg.prop,
                         static_cast<u16>(prop.kind)});
}

}  // namespace zor
