// Game events turned, once each, into sounds, effects, floating texts,
// screen shake, toasts and announcements. The tables give each weapon's and
// prop's look; loot, skills and the environment have files of their own.
#include <algorithm>
#include <cmath>

#include "app/feedback_internal.h"
#include "core/saturate.h"
#include "render/icons.h"

namespace feedback {

// Turns each game event into its sounds, effects, floating texts, shake and HUD messages.
// App::handleEvent builds one Cue per event, which captures the own position and room once, then
// switches on the event kind to a handler here or to the loot, skill and environment handlers.
// Handlers draw effects through app.fx directly, while every sound, toast and announcement in this
// file goes through the Cue, which drops them unless live is set; shake is applied either way. The
// weapon and prop tables are indexed by masked low bits of the event.
Cue::Cue(App& a, const zor::Event& event, const zor::Session& s, bool l)
    : app(a), e(event), session(s), live(l), own(s.view().self.move.pos), ownRoom(s.map().roomAt(own)) {}

void Cue::at(Sfx sfx, float volume) const {
  if (live) app.audio.playAt(sfx, e.pos, own, volume);
}

void Cue::plain(Sfx sfx, float volume, float pitch) const {
  if (live) app.audio.play(sfx, volume, 0, pitch);
}

void Cue::either(zor::u16 id, Sfx sfx, float ownVolume, float otherVolume) const {
  if (isOwn(id)) {
    plain(sfx, ownVolume);
  } else {
    at(sfx, otherVolume);
  }
}

void Cue::toast(std::string text, gfx::Color color, float seconds) const {
  if (live) app.hud.toast(std::move(text), color, seconds);
}

void Cue::announce(std::string title, std::string subtitle, gfx::Color color, float seconds) const {
  if (live) app.hud.announce(std::move(title), std::move(subtitle), color, seconds);
}

// Adds to the shared trauma and caps it at 1, so 0.9 plus a kick of 0.24 gives 1.0; unlike the
// sound and HUD calls it ignores live.
void Cue::shake(float amount) const { app.fx.trauma = std::min(app.fx.trauma + amount, 1.0f); }

std::string Cue::name(zor::u16 id) const {
  for (const zor::RosterEntry& r : session.roster().entries)
    if (r.id == id) return r.name;
  return "Someone";
}

float Cue::distance() const { return zor::length(e.pos - own); }

// Used for the floating numbers; callers that want rounding round first, as hit does for heals.
std::string decimal(double value) { return std::to_string(zor::saturateInt(value)); }

}  // namespace feedback

namespace {

using feedback::Cue;
using feedback::kGold;
using feedback::kPi;
using feedback::kWhite;

// How one weapon's shot looks and sounds; kWeapons holds one row per weapon id.
struct WeaponLook {
  Sfx sound;
  gfx::Color color;
  // Trauma added only by the own player's shot; the row with Sfx::Heal has none.
  float kick;
  // Volume factor, scaled by 0.85 for the own shot and by 0.7 for another player's.
  float loud;
};

// By zor::WeaponId.
constexpr WeaponLook kWeapons[zor::kWeapons] = {
    {Sfx::Rifle, 0xff8ad9ff, 0.05f, 1},    {Sfx::Shotgun, 0xff5ca9ff, 0.24f, 1},
    {Sfx::Smg, 0xffa8f2ff, 0.03f, 1},      {Sfx::Rail, 0xffffe066, 0.3f, 1},
    {Sfx::Rocket, 0xff5c8aff, 0.22f, 1},   {Sfx::Plasma, 0xff9aff6b, 0.06f, 1},
    {Sfx::Heal, 0xffb4ff7d, 0, 0.35f},     {Sfx::Fortify, 0xffffe15c, 0.12f, 0.8f},
};

// Debris by zor::PropKind.
constexpr gfx::Color kPropDebris[zor::kPropKinds] = {
    0xff3c6b9a, 0xff313ac4, 0xff7f6556, 0xff626b4f, 0xffb0e02f, 0xff5aa837, 0xff3d7aff, 0xff4ae07b,
};

// The particle cap of the effects: a larger debris count only spends time.
constexpr int kMostDebris = 5000;

// Offset of the given length in the direction of angle; along(0, 16) is (16, 0). Pushes glows
// ahead of a shot and spreads the boss explosions.
zor::Vec2 along(float angle, float length) { return {std::cos(angle) * length, std::sin(angle) * length}; }

// e.a below 100 selects the weapon row, e.value is the direction for the glow offset and the
// sparks, and e.b is matched against the own id.
void shot(App& app, const Cue& c) {
  const zor::Event& e = c.e;
  const float v = e.value;
  // Enemy shots: k of 7 plays the bolt, below 8 the ordinary shot and 8 or more the boss shot, so
  // e.a of 107 gives EnemyBolt and 110 BossShot. They use one fixed glow and no table row.
  if (e.a >= 100) {
    const int k = e.a - 100;
    c.at(k == 7 ? Sfx::EnemyBolt : k < 8 ? Sfx::EnemyShot : Sfx::BossShot, 0.6f);
    app.fx.glow(e.pos + along(v, 16), 18, 0xff4d6aff, 0.08f);
    return;
  }
  // The mask keeps w in 0 to 7, inside the table's eight rows.
  const int w = e.a & 7;
  const WeaponLook& look = kWeapons[w];
  const bool wide = w == zor::idx(zor::WeaponId::Shotgun) || w == zor::idx(zor::WeaponId::Railgun);
  app.fx.glow(e.pos + along(v, 8), wide ? 38 : 24, look.color, 0.07f);
  app.fx.sparks(e.pos, look.color, w == zor::idx(zor::WeaponId::Shotgun) ? 9 : 3, 300, 0.12f, 2, v, 0.4f);
  // Another player's shot is heard at its position; only the own shot gets shake and the HUD shot
  // flash.
  if (!c.isOwn(e.b)) {
    c.at(look.sound, look.loud * 0.7f);
    return;
  }
  c.plain(look.sound, look.loud * 0.85f);
  c.shake(look.kick);
  app.hud.shotFlash = 1;
}

// Flags in e.a are checked in order: a heal wins over a wall hit, and both return before the
// damage path, so neither flashes the enemy given by e.b.
void hit(App& app, const Cue& c) {
  const zor::Event& e = c.e;
  if (e.a & zor::HitFlag::Heal) {
    const gfx::Color healer = gfx::roleColor(2);
    app.fx.sparks(e.pos, healer, 5, 140, 0.3f, 2.5f, 0, kPi);
    // Heals below 0.5 show no number; 12.4 is rounded and shown as +12.
    if (e.value >= 0.5f) app.fx.text(e.pos - zor::Vec2{0, 26}, "+" + feedback::decimal(std::round(e.value)), healer, 10, 0.5f);
    return;
  }
  if (e.a & zor::HitFlag::Wall) {
    app.fx.sparks(e.pos, 0xffa0d9ff, 4, 190, 0.18f, 2, 0, kPi);
    c.at(Sfx::WallHit, 0.5f);
    return;
  }
  const bool shielded = e.a & zor::HitFlag::Shield;
  const bool crit = e.a & zor::HitFlag::Crit;
  app.fx.flashEnemy(e.b);
  app.fx.sparks(e.pos, shielded ? 0xffffe15c : 0xff8ab0ff, 5, 230, 0.2f, 2.5f, 0, kPi);
  // Colour precedence is shield, then crit, then plain, so a shielded crit uses the shield colour
  // and its text below reads IMMUNE, not CRIT.
  if (e.value >= 0.5f) app.fx.damage(e.b, e.pos, e.value, shielded ? 0xffffe15c : crit ? 0xff2e9aff : 0xffa8f2ff);
  if (shielded) {
    app.fx.text(e.pos - zor::Vec2{0, 30}, "IMMUNE", 0xffffe15c, 10, 0.5f);
  } else if (crit) {
    app.fx.text(e.pos - zor::Vec2{0, 34}, "CRIT", 0xff2e9aff, 10, 0.5f);
  }
  c.at(shielded ? Sfx::ShieldHit : Sfx::Hit, 0.5f);
}

void enemyKilled(App& app, const Cue& c) {
  const zor::Event& e = c.e;
  const gfx::Color colour = gfx::enemyColor(e.a, e.b);
  // The boss path: seven explosions on a widening spiral at angle 0.9 times i and distance 14
  // times i, so the last sits 84 units out, plus full shake.
  if (e.a == zor::idx(zor::EnemyKind::Boss)) {
    for (int i = 0; i < 7; ++i) app.fx.explosion(e.pos + along(0.9f * i, 14.0f * i), 80);
    app.fx.ring(e.pos, 30, 620, 1.0f, kWhite, 9);
    app.fx.debris(e.pos, colour, 40, 520);
    c.shake(1);
    c.plain(Sfx::BossDeath, 1.0f);
    return;
  }
  const float r = e.value;
  // The debris count grows with e.value and is capped at the particle limit before the fixed 6 is
  // added: e.value of 20 gives 8 plus 6, so 14 pieces, and the ring call gets 10 and 52.
  app.fx.debris(e.pos, colour, std::min(zor::saturateInt(r * 0.4), kMostDebris) + 6, 270);
  app.fx.sparks(e.pos, colour, 12, 320, 0.4f, 2.5f, 0, kPi);
  app.fx.ring(e.pos, r * 0.5f, r * 2.6f, 0.25f, colour, 3);
  app.fx.smoke(e.pos, 3, r, 0x8c302a2a);
  c.at(Sfx::EnemyDeath, 0.8f);
}

// The first spark colour is only for e.a of 0. For the own player e.a of 2 is a soft hurt, 1 a
// shield hit, and 0 or any other value the full hurt.
void playerHurt(App& app, const Cue& c) {
  const zor::Event& e = c.e;
  app.fx.sparks(e.pos, e.a == 0 ? 0xff5a5aff : 0xffffe15c, 8, 250, 0.25f, 2.5f, 0, kPi);
  // For anyone else only a positional hit sound; flashes and shake are for the own player.
  if (!c.isOwn(e.b)) {
    c.at(Sfx::Hit, 0.5f);
    return;
  }
  if (e.a == 2) {
    // max keeps a stronger flash already showing from being cut down to 0.45.
    app.hud.hurtFlash = std::max(app.hud.hurtFlash, 0.45f);
    c.plain(Sfx::Hurt, 0.35f);
  } else if (e.a == 1) {
    app.hud.shieldFlash = 1;
    c.plain(Sfx::ShieldHurt, 0.8f);
  } else {
    // e.value of 10 gives a flash of 0.75; 20 or more reaches the cap of 1.
    app.hud.hurtFlash = std::min(e.value / 40 + 0.5f, 1.0f);
    c.plain(Sfx::Hurt, 0.9f);
  }
  // Applies to all three own cases; e.value of 22 adds 0.42 trauma.
  c.shake(e.value / 110 + 0.22f);
}

// The own death gets a plain sound and no toast; another player's gets a positional sound and a
// toast with the roster name.
void playerDown(App& app, const Cue& c) {
  app.fx.explosion(c.e.pos, 60);
  if (c.isOwn(c.e.b)) {
    c.plain(Sfx::Death, 1.0f);
    return;
  }
  c.at(Sfx::Death, 0.6f);
  c.toast(c.name(c.e.b) + " went down", 0xff8a8aff, 2.6f);
}

void playerSpawned(App& app, const Cue& c) {
  app.fx.ring(c.e.pos, 10, 70, 0.5f, 0xffd2ff4d, 3);
  app.fx.sparks(c.e.pos, 0xffd2ff4d, 14, 220, 0.5f, 2.5f, 0, kPi);
  c.either(c.e.b, Sfx::Respawn, 0.7f, 0.5f);
}

void dashed(App& app, const Cue& c) {
  app.fx.smoke(c.e.pos, 3, 14, 0x5aded3c9);
  app.fx.sparks(c.e.pos, kWhite, 6, 220, 0.2f, 2, c.e.value + kPi, 0.5f);
  c.either(c.e.b, Sfx::Dash, 0.7f, 0.5f);
}

// The ring shows in every game, but the return before the toast skips the roster lookup when not
// live. The own player or a local session gets the fixed text.
void checkpointReached(App& app, const Cue& c) {
  app.fx.ring(c.e.pos, 10, 130, 0.8f, 0xffd2ff4d, 4);
  if (!c.live) return;
  const bool plain = c.isOwn(c.e.b) || c.session.isLocal();
  c.toast(plain ? "SAVE POINT REACHED" : c.name(c.e.b) + " reached a save point", 0xffd2ff4d, 3.0f);
  c.plain(Sfx::Checkpoint, 0.8f);
}

void propDestroyed(App& app, const Cue& c) {
  // The mask keeps the index within the eight debris colours.
  app.fx.debris(c.e.pos, kPropDebris[c.e.b & 7], 10, 250);
  app.fx.smoke(c.e.pos, 3, 18, 0x78403a3a);
  c.at(Sfx::PropBreak, 0.8f);
}

// Nonzero e.b selects the secret wording and colour. There is no live check here: announce and
// plain drop themselves when not live, while the shake still lands.
void bossAwoke(const Cue& c) {
  const bool secret = c.e.b != 0;
  c.announce(zor::bossName(static_cast<zor::u8>(c.e.a)),
             secret ? "A secret boss stirs. You can still walk away." : "Defeat it to clear the level",
             secret ? 0xffff9cc5 : 0xff5a5aff, 3.6f);
  c.plain(Sfx::BossRoar, 1.0f);
  c.shake(0.5f);
}

void bossDefeated(const Cue& c) {
  const bool secret = c.e.b != 0;
  c.announce(secret ? "SECRET BOSS DEFEATED" : "BOSS DEFEATED",
             secret ? "Claim your reward" : "Level cleared - grab the loot", kGold, 3.6f);
  c.plain(Sfx::Victory, 1.0f);
}

void abilityUsed(App& app, const Cue& c) {
  const gfx::Color colour = gfx::roleColor(c.e.a);
  // e.a modulo 3 equal to 1 gets the wider ring, 190 instead of 90.
  app.fx.ring(c.e.pos, 14, c.e.a % 3 == 1 ? 190 : 90, 0.5f, colour, 5);
  app.fx.sparks(c.e.pos, colour, 16, 260, 0.5f, 2.5f, 0, kPi);
  c.either(c.e.b, Sfx::Ability, 0.8f, 0.6f);
}

void classChanged(App& app, const Cue& c) {
  const gfx::Color colour = gfx::roleColor(c.e.a);
  app.fx.ring(c.e.pos, 10, 110, 0.7f, colour, 5);
  app.fx.sparks(c.e.pos, colour, 24, 300, 0.6f, 2.5f, 0, kPi);
  // e.a modulo 3 picks the class whose name is shown; the own player gets an announcement and a
  // sound, others only a toast.
  const std::string role = zor::classInfo(static_cast<zor::PlayerClass>(c.e.a % 3)).name;
  if (c.isOwn(c.e.b)) {
    c.announce("YOU ARE NOW THE " + role, "A slot opened up - your role has changed", colour, 3.5f);
    c.plain(Sfx::Powerup, 1.0f);
  } else {
    c.toast(c.name(c.e.b) + " is now the " + role, colour, 3.5f);
  }
}

void drainPulse(App& app, const Cue& c) {
  constexpr gfx::Color kDrain = 0xffff6cb5;
  const float r = c.e.value;
  // Both rings use e.value, the first as its first size argument and the second as its second, and
  // the glow takes 0.8 of it.
  app.fx.ring(c.e.pos, r, 20, 0.45f, kDrain, 8);
  app.fx.ring(c.e.pos, 30, r, 0.5f, kDrain, 4);
  app.fx.glow(c.e.pos, r * 0.8f, kDrain, 0.25f);
  c.at(Sfx::Drain, 1.0f);
  c.shake(0.2f);
}

void roomHazardStarted(App& app, const Cue& c) {
  const bool fire = c.e.a == 1;
  const gfx::Color colour = fire ? 0xff3d7aff : 0xff4ae07b;
  app.fx.ring(c.e.pos, 20, 260, 0.6f, colour, 7);
  app.fx.sparks(c.e.pos, colour, 40, 420, 0.8f, 3, 0, kPi);
  if (!fire) app.fx.smoke(c.e.pos, 14, 60, 0x6e4ae07b);
  // Effects show in every game; the sound, announcement and shake only when live, and the last two
  // only when the own room, fixed when the Cue was built, equals e.b. Outside any room ownRoom is
  // -1 and never matches.
  if (!c.live) return;
  c.at(fire ? Sfx::Fire : Sfx::Gas, 1.0f);
  if (c.ownRoom != c.e.b) return;
  if (fire) {
    c.announce("FIRE!", "The room is burning - get out", colour, 2.8f);
  } else {
    c.announce("GAS!", "Toxic gas - it goes straight through shields. Get out", colour, 2.8f);
  }
  c.shake(0.35f);
}

// Everyone gets the toast and the sound; only the wording and volume differ for the own player.
void leadTaken(const Cue& c) {
  if (c.isOwn(c.e.b)) {
    c.toast("YOU TAKE THE LEAD", kGold, 4.5f);
    c.plain(Sfx::Lead, 1.0f);
  } else {
    c.toast(c.name(c.e.b) + " takes the lead", kGold, 4.5f);
    c.plain(Sfx::Lead, 0.6f);
  }
}

void coinsGained(App& app, const Cue& c) {
  app.fx.sparks(c.e.pos, kGold, 8, 190, 0.3f, 2.5f, 0, kPi);
  app.fx.text(c.e.pos - zor::Vec2{0, 22}, "+" + feedback::decimal(c.e.value), kGold, 12, 1.0f);
  c.either(c.e.b, Sfx::Coin, 0.7f, 0.5f);
}

void bagFull(App& app, const Cue& c) {
  // Only the own player sees or hears it, and the text sits 40 units above the own position rather
  // than the event's.
  if (!c.isOwn(c.e.b) || !c.live) return;
  app.fx.text(c.own - zor::Vec2{0, 40}, "BAGS FULL", 0xff5c6bff, 15, 1.4f);
  c.toast("Bags full: sell, drop or use something to make room", 0xff7a8aff, 2.4f);
  c.plain(Sfx::Denied, 0.6f);
}

}  // namespace

// One Cue per event serves every handler; kinds not listed fall to default and do nothing.
void App::handleEvent(const zor::Event& event, const zor::Session& session, bool live) {
  using K = zor::EventKind;
  const Cue c(*this, event, session, live);
  const zor::Event& e = event;
  switch (e.kind) {
    case K::Shot: shot(*this, c); break;
    case K::Hit: hit(*this, c); break;
    case K::Explosion:
      fx.explosion(e.pos, e.value);
      c.at(Sfx::Explosion, 1.0f);
      // Shake falls off linearly with distance: 0.55 at the blast, 0.275 at 375 units, none from
      // 750 on.
      c.shake(0.55f * std::clamp(1 - c.distance() / 750, 0.0f, 1.0f));
      break;
    case K::EnemyKilled: enemyKilled(*this, c); break;
    case K::WarpIn:
      fx.ring(e.pos, 80, 8, 0.9f, 0xff6b6bff, 3);
      c.at(Sfx::Teleport, 0.6f);
      break;
    case K::PlayerHurt: playerHurt(*this, c); break;
    case K::PlayerDown: playerDown(*this, c); break;
    case K::PlayerSpawned: playerSpawned(*this, c); break;
    case K::PickedUp: feedback::pickedUp(*this, c); break;
    case K::Dashed: dashed(*this, c); break;
    case K::CheckpointReached: checkpointReached(*this, c); break;
    case K::PropDestroyed: propDestroyed(*this, c); break;
    case K::BossAwoke: bossAwoke(c); break;
    case K::BossDefeated: bossDefeated(c); break;
    case K::AbilityUsed: abilityUsed(*this, c); break;
    case K::ClassChanged: classChanged(*this, c); break;
    case K::DrainPulse: drainPulse(*this, c); break;
    case K::RoomHazardStarted: roomHazardStarted(*this, c); break;
    case K::MineBlast:
      fx.ring(e.pos, 6, 100, 0.5f, 0xff303bff, 4);
      c.at(Sfx::Mine, 1.0f);
      break;
    case K::LeadTaken: leadTaken(c); break;
    case K::RunComplete:
      c.announce("RUN COMPLETE", "Back to level 1 - your gear keeps its quality, and your coins are yours", kGold, 6.0f);
      c.plain(Sfx::Victory, 1.0f);
      break;
    case K::ItemGained: feedback::itemGained(*this, c); break;
    case K::CoinsGained: coinsGained(*this, c); break;
    case K::ClosetOpened: feedback::closetOpened(*this, c); break;
    case K::Blink:
      fx.ring(e.pos, 70, 6, 0.3f, 0xffff9cc5, 4);
      fx.glow(e.pos, 80, 0xffff9cc5, 0.2f);
      c.at(Sfx::Teleport, 0.7f);
      break;
    case K::Bounce:
      fx.sparks(e.pos, 0xff9aff6b, 4, 170, 0.15f, 2, 0, kPi);
      c.at(Sfx::Bounce, 0.6f);
      break;
    // These two get the raw event, session and live flag instead of the Cue.
    case K::SkillCue: skillEvent(e, session, live); break;
    case K::EnvCue: envEvent(e, session, live); break;
    case K::SkillOffered:
      // Only the own player's offer, and only when live, gets the sound and ring.
      if (!c.isOwn(e.b) || !live) break;
      c.plain(Sfx::SkillOffer, 0.9f);
      fx.ring(e.pos, 10, 90, 0.5f, rarityColor(e.a), 4);
      break;
    case K::BagFull: bagFull(*this, c); break;
    default: break;
  }
}
