// The input of a frame: a player's keyboard, mouse and gamepad on the game
// screen with the aim assist and the support classes' ally choice, the quick
// bar's and powerup choice's keys, or a bot's decision for the attract game
// and the demo.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/app.h"
#include "core/world.h"
#include "hud/hud.h"
#include "platform/sys.h"

namespace {

using sys::Key;
using sys::Pad;
using sys::PadAxis;

// Builds the per-frame InputSample: gatherInput merges keyboard, mouse and gamepad into move, aim,
// buttons and a weapon step, pulls the aim toward visible enemies through aimAssist, and asks
// supportTarget for the ally a support class aims at or hovers. quickBar reads the powerup offer
// and quick bar keys and sends their actions to the session directly, and botInput turns a bot's
// packed decision into the same kind of sample. padAiming, padAim and aimTargets are App members
// kept between frames.
constexpr int kWeaponSlots = 8;
constexpr float kPi = 3.1415927f;
constexpr float kTargetRange = 720;
constexpr float kDarkTargetRange = 450;
constexpr float kSupportRange = 480;
// Half-angle, in radians, of the cone around the aim inside which an ally can be chosen.
constexpr float kSupportCone = 0.55f;

// Roles as playerClass modulo 3.
enum Role { kDps = 0, kTank = 1, kHealer = 2 };

// The next carried weapon from the current one, stepping +1 or -1; the
// current one when no other is carried.
int cycledWeapon(int current, int step, unsigned owned) {
  // Tries the seven other slots in step order; the double modulo keeps negatives in range, so
  // stepping -1 from slot 0 checks 7 first. Current 2, step -1, owned slots 0 and 5 gives 0.
  for (int k = 1; k < kWeaponSlots; ++k) {
    const int slot = ((current + k * step) % kWeaponSlots + kWeaponSlots) % kWeaponSlots;
    if (owned & (1u << slot)) return slot;
  }
  return current;
}

// Unsigned gap between two angles, from 0 to pi: a of 3 and b of -3 differ by 6 but give about
// 0.28, the short way round.
float angleGap(float a, float b) {
  float r = std::fmod(a - b + kPi, 2 * kPi);
  if (r < 0) r += 2 * kPi;
  return std::fabs(r - kPi);
}

float stickLength(PadAxis x, PadAxis y, zor::Vec2& out) {
  out = {sys::padAxis(x), sys::padAxis(y)};
  return zor::length(out);
}

const zor::SnapPlayer* playerById(const zor::Snapshot& view, zor::u16 id) {
  for (const zor::SnapPlayer& p : view.players)
    if (p.id == id) return &p;
  return nullptr;
}

// Another player than the own one already beams this one.
bool beamedByAnother(const zor::Snapshot& view, zor::u16 id, zor::u16 self) {
  for (const zor::SnapPlayer& p : view.players)
    if (p.id != self && p.id != id && p.beamTarget == id) return true;
  return false;
}

// Bounds-checks the room index, so -1 or any index past the rooms counts as not dark.
bool darkAt(const zor::Map& map, zor::Vec2 p) {
  const int r = map.roomAt(p);
  return r >= 0 && r < static_cast<int>(map.rooms.size()) && map.rooms[r].dark;
}

// Keys or WASD, then walking relative to the cursor when that is on.
zor::Vec2 keyboardMove(zor::Vec2 toCursor, bool cursorMove) {
  const float y = (sys::keyDown(Key::W) || sys::keyDown(Key::Up) ? -1.0f : 0.0f) +
                  (sys::keyDown(Key::S) || sys::keyDown(Key::Down) ? 1.0f : 0.0f);
  const float x = (sys::keyDown(Key::A) || sys::keyDown(Key::Left) ? -1.0f : 0.0f) +
                  (sys::keyDown(Key::D) || sys::keyDown(Key::Right) ? 1.0f : 0.0f);
  // Without cursor movement the raw axes are returned unnormalised, so a diagonal has length about
  // 1.41.
  if (!cursorMove) return {x, y};
  const float r = zor::length(toCursor);
  if (r < 0.001f) return {0, 0};
  const zor::Vec2 u = toCursor / r;
  // W walks toward the cursor and stops 14 units short of it.
  float f = -y;
  // Forward motion ramps down near the cursor: at 34 units f is 0.5, at 14 or less 0; backing off
  // with S is not scaled.
  if (y < 0) f *= std::clamp((r - 14) / 40, 0.0f, 1.0f);
  // Rotates the key axes into the cursor's frame, f along the direction to the cursor and x across
  // it; the result is clamped to length 1.
  const zor::Vec2 move{u.x * f - x * u.y, x * u.x + u.y * f};
  const float l = zor::length(move);
  return l > 1 ? move / l : move;
}

}  // namespace

zor::InputSample App::gatherInput(const zor::Session& session) {
  const zor::Snapshot& view = session.view();
  const zor::Map& map = session.map();
  const zor::SnapSelf& self = view.self;
  const zor::Vec2 own = self.move.pos;
  const bool pad = sys::padAvailable();
  zor::InputSample in;

  in.fire = sys::mouseDown(sys::Mouse::Left);
  in.dash = sys::keyDown(Key::Space) || sys::keyDown(Key::LeftShift) || sys::mouseDown(sys::Mouse::Right);
  in.ability = sys::keyDown(Key::F) || sys::mouseDown(sys::Mouse::Middle);

  const zor::Vec2 moved = sys::mouseDelta();
  // A mouse move of more than one pixel in total, or a left click, hands aiming back to the mouse.
  if (std::fabs(moved.x) + std::fabs(moved.y) > 1 || sys::mouseDown(sys::Mouse::Left)) padAiming = false;

  const gfx::Camera& cam = renderer.camera;
  // Screen position to world through the camera's anchor, zoom and focus.
  const zor::Vec2 mouse = (sys::mousePosition() - cam.anchor) / cam.zoom + cam.focus;
  const zor::Vec2 d = mouse - own;
  float aim = std::atan2(d.y, d.x);
  zor::Vec2 move = keyboardMove(d, settings.cursor_move && !padAiming);

  int step = 0;
  if (pad) {
    zor::Vec2 stick;
    // The left stick adds to the keyboard move past a 0.25 dead zone and the right stick aims past
    // 0.3; with the right stick released, the aim keeps the last stick angle while padAiming
    // holds.
    if (stickLength(PadAxis::LeftX, PadAxis::LeftY, stick) > 0.25f) {
      move += stick;
      padAiming = true;
    }
    if (stickLength(PadAxis::RightX, PadAxis::RightY, stick) > 0.3f) {
      aim = std::atan2(stick.y, stick.x);
      padAim = aim;
      padAiming = true;
    } else if (padAiming) {
      aim = padAim;
    }
    if (sys::padAxis(PadAxis::RightTrigger) > 0.6f || sys::padDown(Pad::RightTrigger)) in.fire = 1;
    if (sys::padDown(Pad::South) || sys::padDown(Pad::LeftTrigger)) in.dash = 1;
    if (sys::padDown(Pad::West)) in.ability = 1;
    if (sys::padPressed(Pad::RightShoulder)) step = 1;
    if (sys::padPressed(Pad::LeftShoulder)) step = -1;
  }
  in.moveX = move.x;
  in.moveY = move.y;

  aimTargets.clear();
  if (self.alive) {
    for (const zor::SnapEnemy& e : view.enemies) {
      if (e.flags & 0x02) continue;
      const float dist = zor::length(e.pos - own);
      // Enemies beyond 720 units, or whose raycast returns true, are skipped; in a dark room the
      // limit is 450.
      if (dist > kTargetRange || map.raycast(own, e.pos, nullptr, false)) continue;
      if (dist > kDarkTargetRange && darkAt(map, e.pos)) continue;
      const int kind = e.kind & 7;
      // A secret boss gets a fixed target radius of 34 instead of its kind's radius.
      const bool bigBoss = kind == zor::idx(zor::EnemyKind::Boss) && (e.flags & zor::EnemyFlag::Secret);
      aimTargets.push_back({e.id, e.pos, bigBoss ? 34.0f : zor::enemyInfo(static_cast<zor::EnemyKind>(kind)).radius});
    }
  }
  // Assist strength: none when the setting is off, 0.65 with the pad, 0.5 with the mouse.
  const float strength = !settings.aim_assist ? 0.0f : padAiming ? 0.65f : 0.5f;
  aim = aimAssist.apply(own, aim, aimTargets, strength);
  renderer.aimedEnemy = self.alive ? aimAssist.lock : 0xffff;

  in.target = supportTarget(session, aim);
  in.aim = aim;
  // The pad has no cursor, so a fixed 300 is sent.
  in.aimDistance = padAiming ? 300.0f : zor::length(mouse - own);

  // Wheel and R or Q are read after the shoulders and override them; wheel down or R steps
  // forward.
  if (sys::mouseWheel() < -0.1f || sys::keyPressed(Key::R)) step = 1;
  if (sys::mouseWheel() > 0.1f || sys::keyPressed(Key::Q)) step = -1;
  if (step != 0) {
    const int current = self.weapon;
    const int next = cycledWeapon(current, step, self.weaponMask);
    // Only a different slot is written into the sample.
    if (next != current) in.weaponSlot = next;
  }
  return in;
}

// The ally a support class's ability goes to: chosen by aim, or hovered on
// the party frames. Returns the sample's beam target.
zor::u16 App::supportTarget(const zor::Session& session, float aim) {
  const zor::Snapshot& view = session.view();
  const zor::SnapSelf& self = view.self;
  const zor::u16 me = session.selfId();
  const int role = self.playerClass % 3;
  const bool support = self.alive && role != kDps;

  // A healer whose beam already holds another player keeps that one. Otherwise each living ally
  // within 480 units and the cone is scored by angle gap minus a bonus for missing hp: gap 0.2 at
  // full hp scores 0.2, gap 0.3 at hp 0 scores 0.0 and wins. A healer skips allies another player
  // already beams.
  zor::u16 chosen = 0;
  const zor::SnapPlayer* mine = playerById(view, me);
  if (support && role == kHealer && mine && mine->beamTarget != 0 && mine->beamTarget != me) {
    chosen = mine->beamTarget;
  } else if (support) {
    float best = 0;
    for (const zor::SnapPlayer& p : view.players) {
      if (p.id == me || !(p.flags & zor::PlayerFlag::Alive)) continue;
      if (role == kHealer && beamedByAnother(view, p.id, me)) continue;
      const zor::Vec2 d = p.pos - self.move.pos;
      const float gap = angleGap(std::atan2(d.y, d.x), aim);
      if (zor::length(d) > kSupportRange || gap >= kSupportCone) continue;
      const float score = gap - 0.3f * (1 - p.hp / 255.0f);
      if (chosen == 0 || score < best) {
        chosen = p.id;
        best = score;
      }
    }
  }
  // The aim choice feeds only the renderer's highlight; the returned target comes from the hover
  // alone, and with an ally hovered the highlight becomes hud.targetAlly.
  renderer.aimedPlayer = chosen;

  hud.hoverAlly = 0;
  hud.targetAlly = 0;
  hud.hoverNote = nullptr;
  const bool beaming = role == kHealer && self.abilityTime > 0;
  // No hover while aiming with the pad or while a healer's ability time runs.
  const zor::u16 hovered = support && !padAiming && !beaming ? partyFrameAt(session, sys::mousePosition()) : 0;
  const zor::SnapPlayer* ally = hovered ? playerById(view, hovered) : nullptr;
  if (!ally) return 0;
  hud.hoverAlly = hovered;
  hud.hoverColor = role == kTank ? 0xffffe15c : gfx::roleColor(kHealer);
  // A hovered dead ally is marked as hovered but gets no note and no target.
  if (ally->flags & zor::PlayerFlag::Alive) {
    if (session.map().raycast(self.move.pos, ally->pos, nullptr, false)) {
      hud.hoverNote = "OUT OF SIGHT";
    } else if (zor::length(ally->pos - self.move.pos) > kSupportRange) {
      hud.hoverNote = "TOO FAR";
    } else if (role == kHealer && beamedByAnother(view, hovered, me)) {
      hud.hoverNote = "BEAMED";
    } else {
      hud.targetAlly = hovered;
    }
  }
  renderer.aimedPlayer = hud.targetAlly;
  // The world decides whether the ally can be reached; the hover is sent as is.
  return hovered;
}

void App::quickBar(zor::Session& session) {
  const zor::SnapSelf& self = session.view().self;
  const bool pad = sys::padAvailable();
  // An offer is pending while the first card holds a valid skill.
  const bool pending = self.offer[0].skill < zor::kSkills;
  if (!pending) {
    hud.offerDeferred = false;
  } else {
    const bool toggle = sys::keyPressed(Key::P) || (pad && sys::padPressed(Pad::RightStick));
    const bool click = sys::mousePressed(sys::Mouse::Left);
    // While deferred, P, the right stick or a click on the pending orb brings the cards back;
    // otherwise the quick bar works as usual.
    if (hud.offerDeferred) {
      const bool onButton = click && !toggle && hud.pendingOrbAt(sys::mousePosition(), self, showsEnergyBar(session));
      if (onButton || toggle) {
        hud.offerDeferred = false;
        audio.play(Sfx::SkillOffer, 0.6f, 0, 1);
        return;
      }
    } else {
      // Not deferred: P or back defers the cards; else the keys pick a card and the quick bar is
      // skipped, as 1 to 3 mean cards here.
      if (toggle || takeBack()) {
        hud.offerDeferred = true;
        audio.play(Sfx::UiClick, 0.6f, 0, 1);
        return;
      }
      chooseSkill(session, click);
      return;
    }
  }
  useSlots(session, pad);
}

// Keys 1-3, the d-pad or a click on a card pick one of the powerup cards.
void App::chooseSkill(zor::Session& session, bool click) {
  const zor::SkillOption* o = session.view().self.offer;
  int choice = -1;
  const Key keys[3] = {Key::Digit1, Key::Digit2, Key::Digit3};
  for (int k = 0; k < 3; ++k)
    if (sys::keyPressed(keys[k]) && o[k].skill < zor::kSkills) choice = k;
  if (sys::padAvailable()) {
    const Pad pads[3] = {Pad::DpadLeft, Pad::DpadUp, Pad::DpadRight};
    for (int k = 0; k < 3; ++k)
      if (sys::padPressed(pads[k])) choice = k;
  }
  if (click) {
    const int card = hud.offerCardAt(sys::mousePosition(), session.view().self);
    if (card >= 0) choice = card;
  }
  if (choice >= 0 && o[choice].skill < zor::kSkills) {
    session.action(zor::ActionKind::LearnSkill, static_cast<zor::u8>(choice), 0);
  }
}

// Keys 1-5 or the pad's buttons use the quick bar's slots; the tile flashes.
void App::useSlots(zor::Session& session, bool pad) {
  int slot = -1;
  const Key keys[5] = {Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4, Key::Digit5};
  for (int k = 0; k < 5; ++k)
    if (sys::keyPressed(keys[k])) slot = k;
  if (pad) {
    const Pad pads[5] = {Pad::East, Pad::DpadUp, Pad::DpadRight, Pad::DpadDown, Pad::DpadLeft};
    for (int k = 0; k < 5; ++k)
      if (sys::padPressed(pads[k])) slot = k;
  }
  if (slot < 0) return;
  session.action(zor::ActionKind::UseSlot, static_cast<zor::u8>(slot), 0);
  // Slot k flashes tile k + 1.
  hud.tileFlash[slot + 1] = 1;
}

zor::InputSample App::botInput(zor::Bot& bot, const zor::Session& session) {
  const zor::PlayerInput decided = bot.think(session.map(), session.view());
  zor::InputSample in;
  // Bot axes are scaled from 127 to 1 and shortened to length 1: 127 and 127 give 1 and 1, then
  // about 0.707 each.
  in.moveX = decided.moveX / 127.0f;
  in.moveY = decided.moveY / 127.0f;
  const float length = std::sqrt(in.moveX * in.moveX + in.moveY * in.moveY);
  if (length > 1) {
    in.moveX /= length;
    in.moveY /= length;
  }
  // 65536 aim steps make a full turn, so 16384 gives pi/2.
  in.aim = decided.aim * (2 * std::numbers::pi_v<float>) / 65536.0f;
  in.fire = decided.buttons & 1u;
  in.dash = (decided.buttons >> 1) & 1u;
  in.ability = (decided.buttons >> 2) & 1u;
  // 0xff means no weapon change and is sent as -1.
  in.weaponSlot = decided.weaponSlot == 0xff ? -1 : decided.weaponSlot;
  in.aimDistance = 0;
  in.target = 0;
  return in;
}
