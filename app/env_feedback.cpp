// The level-wide environment events: what their cues sound and look like,
// and the one warning line the HUD shows while they threaten the player.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/feedback_internal.h"
#include "core/environment.h"
#include "core/saturate.h"

namespace {

using feedback::kPi;
using zor::EnvKind;
using zor::EnvStage;

// What the wheel's prize does, by zor::WheelPrize.
constexpr const char* kBlurb[zor::kWheelPrizes] = {
    "Coins for everyone!",          "Faster, harder - for a while", "Send in the clowns!",
    "Pop goes the balloon...",      "Sweet! Health and shields refilled", "A powerup appears",
};

constexpr gfx::Color kPortal = 0xffcfff6b;
// Kinds are read modulo this count from the event's high bits, so any value maps to one of six
// kinds.
constexpr int kEnvKinds = 6;

// Every warp draws ring, glow and sparks, the ring's first two sizes swapped between a pass
// through (value above 0.5) and otherwise; only a pass through sounds, and only the own player
// (e.b) gets the plain sound, the toast and a camera snap.
void portalWarp(App& app, const feedback::Cue& c) {
  const zor::Event& e = c.e;
  const bool through = e.value > 0.5f;
  app.fx.ring(e.pos, through ? 70 : 10, through ? 10 : 70, 0.4f, kPortal, 5);
  app.fx.glow(e.pos, 90, kPortal, 0.3f);
  app.fx.sparks(e.pos, kPortal, 18, 260, 0.4f, 2.5f, 0, kPi);
  if (!through) return;
  if (!c.isOwn(e.b)) {
    c.at(Sfx::Warp, 0.7f);
    return;
  }
  c.plain(Sfx::Warp, 1.0f);
  c.toast("WARPED!", kPortal, 1.6f);
  app.snapCamera = true;
}

// One event's warning line: head, the seconds left when counted, tail.
struct Warning {
  // The event with the highest priority gives the line; 0 means no line.
  int priority = 0;  // 0: none
  const char* head = "";
  bool counted = false;
  const char* tail = "";
  gfx::Color color = 0xffffffff;
  float timer = 0;
};

// Priorities, high to low: exposed in a flare 7, meteor within 320 units 6, raid due in the own
// room or active breach there 5, flare countdown 4, breach stress 3, flare under cover 2, raid
// elsewhere 1.
Warning warningOf(const zor::EnvEvent& ev, int ownRoom, bool exposed, zor::Vec2 own) {
  const bool active = ev.stage != 0;
  // A negative own room matches no event's room.
  const bool here = ownRoom >= 0 && ev.room == ownRoom;
  const float t = ev.timer;
  switch (ev.kind) {
    case EnvKind::Raid:
      if (active) return {};
      if (!here) return {1, "AIR RAID SIREN  -  bombers inbound", false, "", 0xff5a8aff, t};
      return {5, "AIR RAID IN ", true, "  -  GET OUT OF THIS ROOM", 0xff3d5aff, t};
    case EnvKind::Flare:
      if (!active) return {4, "SOLAR FLARE IN ", true, "  -  GET UNDER A DOME OR INTO A TUNNEL", 0xff3dc2ff, t};
      if (exposed) return {7, "RADIATION!  GET UNDER COVER", false, "", 0xff3d6aff, t};
      return {2, "SOLAR FLARE  -  STAY UNDER COVER  ", true, "", 0xff3dc2ff, t};
    case EnvKind::Breach:
      if (!here) return {};
      if (active) return {5, "HULL BREACH  -  FIGHT THE PULL", false, "", 0xffffd67f, t};
      return {3, "HULL STRESS  -  STAND CLEAR OF THE WALL", false, "", 0xffffd67f, t};
    case EnvKind::Meteor:
      // Squared distances avoid a square root: 320 units is compared as 102400.
      if (active || zor::distSq(ev.pos, own) >= 320.0f * 320.0f) return {};
      return {6, "METEOR STRIKE IN ", true, "  -  MOVE!", 0xff3d8aff, t};
    default: return {};
  }
}

// Written into the HUD's own string, which keeps its storage between frames.
void writeLine(const Warning& w, std::string& out) {
  out.assign(w.head);
  if (!w.counted) return;
  out += std::to_string(zor::saturateInt(std::ceil(std::max(w.timer, 0.0f))));
  out += w.tail;
}

}  // namespace

void App::envEvent(const zor::Event& event, const zor::Session& session, bool live) {
  const feedback::Cue c(*this, event, session, live);
  const zor::Event& e = event;
  // e.a packs the kind from bit 8 up and the stage in the low byte; e.g. 0x0203 gives kind 2,
  // stage 3.
  const auto kind = static_cast<EnvKind>((e.a >> 8) % kEnvKinds);
  const auto stage = static_cast<EnvStage>(e.a & 0xff);
  // Strength falls off linearly with distance: 1 at the player, 0.5 at 450 units, 0 from 900 on.
  const float t = std::clamp(1 - c.distance() / 900, 0.0f, 1.0f);
  const bool ownRoom = c.ownRoom >= 0 && c.ownRoom == e.b;
  switch (kind) {
    case EnvKind::Raid:
      if (stage == EnvStage::Begin) c.plain(Sfx::Siren, 0.9f);
      if (stage == EnvStage::Strike) {
        c.plain(Sfx::AirStrike, 0.5f + 0.5f * t);
        // Inside the own room the raid shakes at a fixed 0.85; elsewhere from 0.25 up to 0.85 as
        // it nears.
        c.shake(ownRoom ? 0.85f : 0.25f + 0.6f * t);
      }
      break;
    case EnvKind::Meteor:
      if (stage == EnvStage::Begin) c.at(Sfx::MeteorFall, 1.0f);
      if (stage == EnvStage::Strike) {
        fx.explosion(e.pos, 144);
        fx.ring(e.pos, 20, 264, 0.6f, 0xff3d8aff, 8);
        fx.debris(e.pos, 0xff555c6a, 24, 600);
        fx.smoke(e.pos, 20, 144, 0xaa40404a);
        c.plain(Sfx::MeteorImpact, 0.4f + 0.6f * t);
        c.shake(0.2f + 0.8f * t);
      }
      break;
    case EnvKind::Portal:
      if (stage == EnvStage::Begin) c.at(Sfx::PortalOpen, 1.0f);
      if (stage == EnvStage::Warp) portalWarp(*this, c);
      break;
    case EnvKind::Flare:
      if (stage == EnvStage::Begin) c.plain(Sfx::FlareAlarm, 0.9f);
      if (stage == EnvStage::End) c.toast("The flare has passed", 0xffa8e9ff, 2.4f);
      break;
    case EnvKind::Breach:
      if (stage == EnvStage::Begin) c.at(Sfx::Breach, 0.6f);
      if (stage == EnvStage::Strike) {
        c.plain(Sfx::Breach, 0.4f + 0.6f * t);
        fx.debris(e.pos, 0xffb0a39a, 20, 500);
        c.shake(0.2f + 0.5f * t);
      }
      if (stage == EnvStage::End && ownRoom) c.toast("Breach sealed", 0xffffd67f, 2.0f);
      break;
    case EnvKind::Wheel:
      if (stage == EnvStage::Begin) {
        c.plain(Sfx::WheelSpin, 0.8f);
        c.toast("The wheel of fortune is spinning...", 0xffc85aff, 2.6f);
      }
      if (stage == EnvStage::Prize) {
        // The modulo keeps the prize inside kBlurb's six entries.
        const int prize = e.b % zor::kWheelPrizes;
        c.plain(Sfx::WheelStop, 0.9f);
        c.announce(zor::wheelPrizeName(static_cast<zor::WheelPrize>(prize)), kBlurb[prize], 0xff3dd2ff, 3.0f);
      }
      break;
    default: break;
  }
}

void App::envWarning(const zor::Session& session) {
  const zor::Snapshot& view = session.view();
  const zor::Map& map = session.map();
  const zor::Vec2 own = view.self.move.pos;
  const int room = map.roomAt(own);
  // The world's sun rule; a room index that names no room is out in the open.
  const bool exposed = room >= static_cast<int>(map.rooms.size()) || zor::openToSky(map, room);
  Warning line;
  // No warnings once the level is done; the strict > keeps the first of two equal priorities, and
  // with none the default Warning writes an empty line.
  if (!view.levelDone) {
    for (const zor::EnvEvent& ev : view.envEvents) {
      const Warning w = warningOf(ev, room, exposed, own);
      if (w.priority > line.priority) line = w;
    }
  }
  writeLine(line, hud.warning);
  hud.warningColor = line.color;
}
