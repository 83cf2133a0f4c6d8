// Game events turned into what the player sees and hears, against the App's
// real HudState, Fx and mixer: a table of crafted events, played (live) and
// in the attract game; and the environment warning line with its cover rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "core/environment.h"
#include "core/items.h"
#include "core/world.h"
#include "render/icons.h"
#include "tests/app_fixture.h"

namespace zor::test {
namespace {

class Feedback : public AppTest {};

// A linear scan that returns the first floating text equal to s, or nullptr, so tests can also
// check that a text is absent.
const Fx::Text* fxText(const Fx& fx, const std::string& s) {
  for (const Fx::Text& t : fx.texts)
    if (t.text == s) return &t;
  return nullptr;
}

// Only the newest toast counts. An empty list reads as "", the same value the rows use for no
// toast.
std::string toastText(const HudState& hud) { return hud.toasts.empty() ? "" : hud.toasts.back().text; }
// A title counts only while its duration is above zero, so an expired title reads as none.
std::string titleText(const HudState& hud) { return hud.duration > 0 ? hud.title : ""; }

// The meaning of value, a and b depends on kind. For a pickup, for example, a holds the packed
// pickup and b the player id, where 1 is the viewer in these tests.
Event event(EventKind kind, Vec2 pos, float value, u16 a, u16 b) {
  Event e;
  e.kind = kind;
  e.pos = pos;
  e.value = value;
  e.a = a;
  e.b = b;
  return e;
}

// Packs a pickup as the kind index times 256 plus sub, so sub sits in the low byte. For example, a
// kind index of 3 with sub 6 gives 774. A sub above 255 would spill into the kind.
u16 pickup(PickupKind kind, int sub) { return static_cast<u16>(idx(kind) * 256 + sub); }

// Each row is one event handled alone, either live or as the attract game (live false). It is
// checked for the newest toast, the title, the exact set of sounds heard, and any extra App state
// in check.
TEST_F(Feedback, EventsGiveTheirTextsEffectsAndSoundsLiveAndNot) {
  App app(quietOptions(), settings);
  FakeSession s(7, 1);
  s.addPlayer(s.roomCentre(0));  // 1, the viewer: p1
  s.addPlayer(s.roomCentre(0) + Vec2{100, 0});  // 2: p2
  const Vec2 own = s.snap.self.move.pos;
  const Vec2 there = own + Vec2{100, 0};
  // ItemGained carries the packed item in the event's float value, so these u16 packs are passed
  // there.
  const u16 epicVest = GearItem{GearSlot::Vest, Rarity::Epic, PlayerClass::Dps, 5, Affix::Might}.pack();
  const u16 rations = Item::of(Consumable::FieldRation, 3).pack();

  struct Row {
    const char* name;
    Event e;
    bool live;
    std::string toast;  // the newest toast, "" none
    std::string title;  // the announcement, "" none
    std::vector<Sfx> sounds;
    // Extra assertions on the App after the event; none asserts nothing.
    std::function<void(const App&)> check;
  };
  const auto none = [](const App&) {};
  // Pairs of rows bracket thresholds: a heal of 0.49 shows no number but 0.5 shows +1, a curse 149
  // units away gets the CURSED title but one 151 away does not, and a booby trap at 300 gets its
  // title while one at 330 only shakes. Rows with 1e30 show clamping: texts to 2147483647,
  // particles to 5000, and hurt flash and trauma to 1.
  const Row rows[] = {
      {"the own shot in the attract game flashes and shakes silently", event(EventKind::Shot, own, 0, 0, 1), false,
       "", "", {}, [](const App& a) {
         // Outside live play the own shot still flashes and adds a small shake, but the row
         // expects no sound.
         EXPECT_EQ(a.hud.shotFlash, 1.0f);
         EXPECT_FLOAT_EQ(a.fx.trauma, 0.05f);
         EXPECT_FALSE(a.fx.particles.empty());
       }},
      {"the own shotgun shot kicks", event(EventKind::Shot, own, 0, 1, 1), true, "", "", {Sfx::Shotgun},
       [](const App& a) {
         // In these rows a selects the weapon; the shotgun shake of 0.24 is far above the plain
         // shot's 0.05.
         EXPECT_FLOAT_EQ(a.fx.trauma, 0.24f);
         EXPECT_NEAR(plainVolume(a.audio, Sfx::Shotgun), 0.85f, 1e-4f);
       }},
      {"another player's shot does not kick", event(EventKind::Shot, there, 0, 3, 2), true, "", "", {Sfx::Rail},
       [](const App& a) { EXPECT_EQ(a.fx.trauma, 0.0f); }},
      {"an enemy's bolt", event(EventKind::Shot, there, 0, 107, 1), true, "", "", {Sfx::EnemyBolt},
       [](const App& a) { EXPECT_EQ(a.hud.shotFlash, 0.0f) << "an enemy id equal to the own one is no own shot"; }},
      {"IMMUNE wins over CRIT", event(EventKind::Hit, there, 12, HitFlag::Enemy | HitFlag::Shield | HitFlag::Crit, 5),
       true, "", "", {Sfx::ShieldHit}, [](const App& a) {
         ASSERT_NE(fxText(a.fx, "IMMUNE"), nullptr);
         EXPECT_EQ(fxText(a.fx, "IMMUNE")->color, 0xffffe15cu);
         EXPECT_EQ(fxText(a.fx, "CRIT"), nullptr);
         EXPECT_EQ(a.fx.texts.front().enemyId, 5) << "the damage number in the shield colour";
         EXPECT_EQ(a.fx.texts.front().color, 0xffffe15cu);
       }},
      {"a critical hit", event(EventKind::Hit, there, 12, HitFlag::Enemy | HitFlag::Crit, 5), true, "", "", {Sfx::Hit},
       [](const App& a) { EXPECT_NE(fxText(a.fx, "CRIT"), nullptr); }},
      {"a hit of 0.4 shows no number", event(EventKind::Hit, there, 0.4f, HitFlag::Enemy, 5), true, "", "",
       {Sfx::Hit}, [](const App& a) {
         EXPECT_TRUE(a.fx.texts.empty());
         // Below the number threshold the hit still spawns its 5 particles.
         EXPECT_EQ(a.fx.particles.size(), 5u);
       }},
      {"a heal below 0.5 shows no number", event(EventKind::Hit, there, 0.49f, HitFlag::Heal, 2), true, "", "", {},
       [](const App& a) {
         EXPECT_TRUE(a.fx.texts.empty());
         EXPECT_EQ(a.fx.particles.size(), 5u);
       }},
      {"a heal of 0.5 rounds up", event(EventKind::Hit, there, 0.5f, HitFlag::Heal, 2), true, "", "", {},
       [](const App& a) { EXPECT_NE(fxText(a.fx, "+1"), nullptr); }},
      {"a DPS picking up the Remedy gets Rockets", event(EventKind::PickedUp, own, 0, pickup(PickupKind::Weapon, 6), 1),
       true, "Rockets", "", {Sfx::WeaponGet}, [](const App& a) { EXPECT_NE(fxText(a.fx, "Rockets"), nullptr); }},
      {"a pickup in the attract game still floats its text", event(EventKind::PickedUp, own, 0, pickup(PickupKind::Ammo, 0), 1),
       false, "", "", {}, [](const App& a) { EXPECT_NE(fxText(a.fx, "AMMO"), nullptr); }},
      {"a buff pickup is no toast", event(EventKind::PickedUp, own, 0, pickup(PickupKind::Buff, 8), 1), true, "", "",
       {Sfx::Powerup}, [](const App& a) { EXPECT_NE(fxText(a.fx, "ARMOR!"), nullptr); }},
      {"another player's pickup", event(EventKind::PickedUp, there, 0, pickup(PickupKind::Upgrade, 1), 2), true, "", "",
       {Sfx::Pickup}, [](const App& a) { EXPECT_TRUE(a.fx.texts.empty()); }},
      {"someone else's save point in single player", event(EventKind::CheckpointReached, there, 0, 1, 2), true,
       "SAVE POINT REACHED", "", {Sfx::Checkpoint}, none},
      {"a stack bought at the terminal", event(EventKind::ItemGained, own, rations, idx(LootSource::Shop), 1), true,
       "Bought: Field ration  x3", "", {}, [](const App& a) { EXPECT_TRUE(a.fx.particles.empty()); }},
      {"a stack picked up", event(EventKind::ItemGained, own, rations, idx(LootSource::Ground), 1), true,
       "Picked up: Field ration  x3", "", {Sfx::Loot}, [](const App& a) { EXPECT_EQ(a.fx.particles.size(), 14u); }},
      {"an epic piece bought still congratulates", event(EventKind::ItemGained, own, epicVest, idx(LootSource::Shop), 1),
       true, "", "CONGRATULATIONS!", {Sfx::EpicLoot}, [](const App& a) {
         // A bought epic piece gets the title and sound, but no particles or rings.
         EXPECT_TRUE(a.fx.particles.empty());
         EXPECT_TRUE(a.fx.rings.empty());
       }},
      {"another player's epic piece", event(EventKind::ItemGained, there, epicVest, idx(LootSource::Boss), 2), true, "",
       "CONGRATULATIONS p2!", {Sfx::EpicLoot}, none},
      {"items gained in the attract game pass silently", event(EventKind::ItemGained, own, epicVest, 0, 1), false, "",
       "", {}, [](const App& a) { EXPECT_TRUE(a.fx.particles.empty()); }},
      {"a player who left is Someone", event(EventKind::LeadTaken, there, 0, 0, 99), true, "Someone takes the lead", "",
       {Sfx::Lead}, none},
      {"a curse 149 units away", event(EventKind::ClosetOpened, own + Vec2{149, 0}, 0, idx(ClosetOutcome::Curse), 2), true,
       "", "CURSED", {Sfx::Closet, Sfx::Curse}, none},
      {"a curse 151 units away", event(EventKind::ClosetOpened, own + Vec2{151, 0}, 0, idx(ClosetOutcome::Curse), 2), true,
       "", "", {Sfx::Closet, Sfx::Curse}, [](const App& a) {
         // Beyond the title range the curse still draws one ring and 26 particles.
         EXPECT_EQ(a.fx.rings.size(), 1u);
         EXPECT_EQ(a.fx.particles.size(), 26u) << "sparks and smoke";
       }},
      {"a booby trap 330 units away", event(EventKind::ClosetOpened, own + Vec2{330, 0}, 0, idx(ClosetOutcome::BoobyTrap), 2),
       true, "", "", {Sfx::Closet}, [](const App& a) { EXPECT_FLOAT_EQ(a.fx.trauma, 0.5f); }},
      {"a booby trap 300 units away", event(EventKind::ClosetOpened, own + Vec2{300, 0}, 0, idx(ClosetOutcome::BoobyTrap), 2),
       true, "", "BOOBY TRAP!", {Sfx::Closet}, none},
      {"the own boss roar", event(EventKind::BossAwoke, there, 0, 2, 1), true, "", "SIEGE CORE", {Sfx::BossRoar},
       [](const App& a) {
         EXPECT_EQ(a.hud.subtitle, "A secret boss stirs. You can still walk away.");
         // The own boss roar comes with the same 0.5 shake that the attract-game boss gets without
         // title or sound.
         EXPECT_FLOAT_EQ(a.fx.trauma, 0.5f);
       }},
      {"a boss in the attract game shakes silently", event(EventKind::BossAwoke, there, 0, 0, 0), false, "", "", {},
       [](const App& a) { EXPECT_FLOAT_EQ(a.fx.trauma, 0.5f); }},
      {"a player down in the attract game", event(EventKind::PlayerDown, there, 0, 0, 2), false, "", "", {},
       [](const App& a) { EXPECT_FALSE(a.fx.particles.empty()); }},
      {"a player down", event(EventKind::PlayerDown, there, 0, 0, 2), true, "p2 went down", "", {Sfx::Death}, none},
      {"an own poison hurt", event(EventKind::PlayerHurt, own, 3, 2, 1), true, "", "", {Sfx::Hurt}, [](const App& a) {
         EXPECT_FLOAT_EQ(a.hud.hurtFlash, 0.45f);
         // Own hurt trauma grows with damage: 3 damage gives 3/110 + 0.22, about 0.247, alongside
         // a hurt flash of 0.45.
         EXPECT_NEAR(a.fx.trauma, 3.0f / 110 + 0.22f, 1e-6f);
       }},
      {"a role change", event(EventKind::ClassChanged, own, 0, 1, 1), true, "", "YOU ARE NOW THE TANK",
       {Sfx::Powerup}, none},
      {"an own bag full", event(EventKind::BagFull, own, 0, 0, 1), true,
       "Bags full: sell, drop or use something to make room", "", {Sfx::Denied},
       [](const App& a) { EXPECT_NE(fxText(a.fx, "BAGS FULL"), nullptr); }},
      {"a kind above 29", event(static_cast<EventKind>(30), own, 5, 1, 1), true, "", "", {},
       [](const App& a) { EXPECT_TRUE(a.fx.particles.empty() && a.fx.rings.empty()); }},
      // Values no world sends; a server could.
      {"a packed item of 1e30 names no item", event(EventKind::ItemGained, own, 1e30f, 0, 1), true, "", "", {},
       [](const App& a) { EXPECT_TRUE(a.fx.particles.empty()); }},
      {"a packed item of -1e30 names no item", event(EventKind::ItemGained, own, -1e30f, 0, 1), true, "", "", {}, none},
      {"coins of 1e30", event(EventKind::CoinsGained, own, 1e30f, 0, 1), true, "", "", {Sfx::Coin},
       [](const App& a) { EXPECT_NE(fxText(a.fx, "+2147483647"), nullptr); }},
      {"closet coins of 1e30", event(EventKind::ClosetOpened, own, 1e30f, idx(ClosetOutcome::Coins), 1), true,
       "Closet: 2147483647 coins", "", {Sfx::Closet, Sfx::Coin}, none},
      {"a closet buff of -1e30", event(EventKind::ClosetOpened, own, -1e30f, idx(ClosetOutcome::Buff), 1), true,
       "Closet: REGEN for 30s", "", {Sfx::Closet, Sfx::Powerup}, none},
      {"a closet upgrade of 1e30", event(EventKind::ClosetOpened, own, 1e30f, idx(ClosetOutcome::Upgrade), 1), true,
       "Closet: SPEED UP", "", {Sfx::Closet, Sfx::Powerup}, none},
      {"a curse of -1e30 close by", event(EventKind::ClosetOpened, own, -1e30f, idx(ClosetOutcome::Curse), 1), true, "",
       "CURSED", {Sfx::Closet, Sfx::Curse},
       [](const App& a) { EXPECT_EQ(a.hud.subtitle, "The closet was trapped - you are SLOWED"); }},
      {"a heal of 1e30", event(EventKind::Hit, there, 1e30f, HitFlag::Heal, 2), true, "", "", {},
       [](const App& a) { EXPECT_NE(fxText(a.fx, "+2147483647"), nullptr); }},
      {"food healing 1e30", event(EventKind::PickedUp, own, 1e30f, pickup(PickupKind::Food, 0), 1), true, "", "",
       {Sfx::Heal}, [](const App& a) { EXPECT_NE(fxText(a.fx, "+2147483647 HEALTH"), nullptr); }},
      {"a body radius of 1e30", event(EventKind::EnemyKilled, there, 1e30f, 1, 0), true, "", "", {Sfx::EnemyDeath},
       [](const App& a) { EXPECT_EQ(a.fx.particles.size(), 5000u); }},
      {"own damage of 1e30", event(EventKind::PlayerHurt, own, 1e30f, 0, 1), true, "", "", {Sfx::Hurt},
       [](const App& a) {
         EXPECT_EQ(a.hud.hurtFlash, 1.0f);
         EXPECT_EQ(a.fx.trauma, 1.0f);
       }},
  };
  for (const Row& r : rows) {
    // The HUD and effects are reset for each row, so toasts, texts and particles from earlier rows
    // don't leak in.
    app.hud = HudState{};
    app.fx.clear();
    app.audio.clock += 1;  // past every sound's repeat guard
    app.handleEvent(r.e, s, r.live);
    // SCOPED_TRACE names the row in every failure below it, including those raised inside check.
    SCOPED_TRACE(r.name);
    EXPECT_EQ(toastText(app.hud), r.toast);
    EXPECT_EQ(titleText(app.hud), r.title);
    // The expected sounds are sorted before they are compared with heardAll, so a row may list
    // them in any order.
    std::vector<Sfx> sounds = r.sounds;
    std::sort(sounds.begin(), sounds.end());
    EXPECT_EQ(heardAll(app.audio), sounds);
    r.check(app);
  }
}

// Weapon names depend on the viewer's class: sub 4 for a Tank reads Bastion, sub 7 after the class
// change reads Remedy, and sub 1 stays Shotgun. Save-point toasts name another player only when
// the session is online.
TEST_F(Feedback, NamesDependOnTheSessionAndTheOwnClass) {
  App app(quietOptions(), settings);
  FakeSession s(7, 1);
  s.addPlayer(s.roomCentre(0), 0, PlayerClass::Tank);
  s.addPlayer(s.roomCentre(0) + Vec2{100, 0});
  const Vec2 own = s.snap.self.move.pos;

  app.handleEvent(event(EventKind::PickedUp, own, 0, pickup(PickupKind::Weapon, 4), 1), s, true);
  EXPECT_EQ(toastText(app.hud), "Bastion") << "a TANK's class-bound weapon";
  // The class is changed on the snapshot without re-adding the player.
  s.snap.self.playerClass = 2;
  app.handleEvent(event(EventKind::PickedUp, own, 0, pickup(PickupKind::Weapon, 7), 1), s, true);
  EXPECT_EQ(toastText(app.hud), "Remedy");
  app.handleEvent(event(EventKind::PickedUp, own, 0, pickup(PickupKind::Weapon, 1), 1), s, true);
  EXPECT_EQ(toastText(app.hud), "Shotgun") << "other weapons keep their names";

  // With local false the session counts as online, so another player's save point is named, unlike
  // the single-player toast in the table above.
  s.local = false;
  app.handleEvent(event(EventKind::CheckpointReached, own, 0, 1, 2), s, true);
  EXPECT_EQ(toastText(app.hud), "p2 reached a save point") << "online";
  app.handleEvent(event(EventKind::CheckpointReached, own, 0, 1, 1), s, true);
  EXPECT_EQ(toastText(app.hud), "SAVE POINT REACHED") << "the own one";
}

// A portal warp snaps the camera even in the attract game, while its toast and sound need live
// play. A raid strike shakes harder when b names the own room.
TEST_F(Feedback, TheOwnPortalWarpSnapsTheCameraAndEnvironmentCuesShake) {
  App app(quietOptions(), settings);
  FakeSession s(7, 1);
  s.addPlayer(s.roomCentre(0));
  const Vec2 own = s.snap.self.move.pos;
  // cue packs like pickup does: the kind index times 256 plus the stage number.
  const auto cue = [](EnvKind k, EnvStage st) { return static_cast<u16>(idx(k) * 256 + static_cast<int>(st)); };

  // snapCamera is cleared first, so the check proves that handleEvent set it.
  app.snapCamera = false;
  app.handleEvent(event(EventKind::EnvCue, own, 1, cue(EnvKind::Portal, EnvStage::Warp), 1), s, false);
  EXPECT_TRUE(app.snapCamera) << "the attract game's camera jumps too";
  EXPECT_TRUE(app.hud.toasts.empty());

  // Advancing the clock puts the Warp sound past its repeat guard, as in the table loop.
  app.audio.clock += 1;
  app.handleEvent(event(EventKind::EnvCue, own, 1, cue(EnvKind::Portal, EnvStage::Warp), 1), s, true);
  EXPECT_EQ(toastText(app.hud), "WARPED!");
  EXPECT_TRUE(heard(app.audio, Sfx::Warp));

  app.fx.trauma = 0;
  // b carries the room index of the player's tile, so the strike counts as one on the own room.
  app.handleEvent(event(EventKind::EnvCue, own + Vec2{2000, 0}, 0, cue(EnvKind::Raid, EnvStage::Strike),
                        static_cast<u16>(s.mapData.roomAt(own))), s, false);
  EXPECT_FLOAT_EQ(app.fx.trauma, 0.85f) << "a strike on the own room";
  app.fx.trauma = 0;
  // 0xffff does not match the own room, so the shake drops to 0.55 (0.25 + 0.6 * 0.5) for a strike
  // 450 units away.
  app.handleEvent(event(EventKind::EnvCue, own + Vec2{450, 0}, 0, cue(EnvKind::Raid, EnvStage::Strike), 0xffff), s, false);
  EXPECT_FLOAT_EQ(app.fx.trauma, 0.25f + 0.6f * 0.5f);

  app.audio.clock += 1;
  // In live play, the wheel's Prize stage with b of 9 sets this title and subtitle and plays
  // WheelStop.
  app.handleEvent(event(EventKind::EnvCue, own, 0, cue(EnvKind::Wheel, EnvStage::Prize), 9), s, true);
  EXPECT_EQ(app.hud.title, "BALLOON BOMBS");
  EXPECT_EQ(app.hud.subtitle, "Pop goes the balloon...");
  EXPECT_TRUE(heard(app.audio, Sfx::WheelStop));
}

// The view's environment events, one warning line a frame.
class Warnings : public AppTest {
 protected:
  // Active maps to stage 1 and anything else to stage 0, the warning phase. Rows below use room -1
  // for events that are map-wide or tied to a position.
  static EnvEvent env(EnvKind kind, bool active, int room, float timer, Vec2 pos = {}) {
    EnvEvent e;
    e.kind = kind;
    e.stage = active ? 1 : 0;
    e.room = static_cast<i16>(room);
    e.timer = timer;
    e.pos = pos;
    return e;
  }
};

// The player stands in the first covered room. other is a room index different from it, used to
// test raids elsewhere.
TEST_F(Warnings, TheMostUrgentEventGivesTheLine) {
  App app(quietOptions(), settings);
  FakeSession s(7, 4);
  int covered = -1, exposed = -1;
  // The first room open to the sky and the first room that is not are picked; the ASSERTs stop the
  // test if the map lacks either.
  for (int i = 0; i < static_cast<int>(s.mapData.rooms.size()); ++i) {
    if (openToSky(s.mapData, i) && exposed < 0) exposed = i;
    if (!openToSky(s.mapData, i) && covered < 0) covered = i;
  }
  ASSERT_GE(covered, 0);
  ASSERT_GE(exposed, 0);
  s.addPlayer(s.roomCentre(covered));
  const Vec2 own = s.snap.self.move.pos;
  const int other = covered == 0 ? 1 : 0;

  struct Row {
    const char* name;
    std::vector<EnvEvent> events;
    int room;  // where the player stands
    std::string line;
    gfx::Color color;
  };
  // Countdowns round up (2.2 shows 3, 4.01 shows 5, 1.5 shows 2) and clamp to 0 below and
  // 2147483647 above. A meteor warns at 319 units but not at 320. A raid on the player's room
  // beats both a breach warning and a raid elsewhere in any order, ties keep the first event, and
  // an active breach ties with a raid here.
  const Row rows[] = {
      {"a raid on another room", {env(EnvKind::Raid, false, other, 9)}, covered, "AIR RAID SIREN  -  bombers inbound",
       0xff5a8aff},
      {"a flare over the covered player", {env(EnvKind::Flare, true, -1, 2.2f)}, covered,
       "SOLAR FLARE  -  STAY UNDER COVER  3", 0xff3dc2ff},
      {"hull stress here", {env(EnvKind::Breach, false, covered, 3)}, covered, "HULL STRESS  -  STAND CLEAR OF THE WALL",
       0xffffd67f},
      {"a coming flare", {env(EnvKind::Flare, false, -1, 4.01f)}, covered,
       "SOLAR FLARE IN 5  -  GET UNDER A DOME OR INTO A TUNNEL", 0xff3dc2ff},
      {"a raid on this room", {env(EnvKind::Raid, false, covered, 4)}, covered,
       "AIR RAID IN 4  -  GET OUT OF THIS ROOM", 0xff3d5aff},
      {"a breach here", {env(EnvKind::Breach, true, covered, 3)}, covered, "HULL BREACH  -  FIGHT THE PULL", 0xffffd67f},
      {"a meteor 319 units off", {env(EnvKind::Meteor, false, -1, 1.5f, own + Vec2{319, 0})}, covered,
       "METEOR STRIKE IN 2  -  MOVE!", 0xff3d8aff},
      {"a meteor 320 units off", {env(EnvKind::Meteor, false, -1, 1.5f, own + Vec2{320, 0})}, covered, "", 0xffffffff},
      {"a flare over the exposed player", {env(EnvKind::Flare, true, -1, 2)}, exposed, "RADIATION!  GET UNDER COVER",
       0xff3d6aff},
      {"active raids, meteors, portals and wheels say nothing",
       {env(EnvKind::Raid, true, covered, 1), env(EnvKind::Meteor, true, -1, 1, own), env(EnvKind::Portal, false, -1, 1),
        env(EnvKind::Wheel, false, -1, 1)},
       covered, "", 0xffffffff},
      {"the higher priority wins whatever the order",
       {env(EnvKind::Raid, false, covered, 4), env(EnvKind::Breach, false, covered, 3),
        env(EnvKind::Raid, false, other, 1)},
       covered, "AIR RAID IN 4  -  GET OUT OF THIS ROOM", 0xff3d5aff},
      {"equal priorities keep the first",
       {env(EnvKind::Raid, false, covered, 4), env(EnvKind::Raid, false, covered, 9)}, covered,
       "AIR RAID IN 4  -  GET OUT OF THIS ROOM", 0xff3d5aff},
      {"a breach first, then a raid of equal priority",
       {env(EnvKind::Breach, true, covered, 4), env(EnvKind::Raid, false, covered, 9)}, covered,
       "HULL BREACH  -  FIGHT THE PULL", 0xffffd67f},
      {"a countdown of 1e30", {env(EnvKind::Raid, false, covered, 1e30f)}, covered,
       "AIR RAID IN 2147483647  -  GET OUT OF THIS ROOM", 0xff3d5aff},
      {"a countdown below 0", {env(EnvKind::Flare, false, -1, -3)}, covered,
       "SOLAR FLARE IN 0  -  GET UNDER A DOME OR INTO A TUNNEL", 0xff3dc2ff},
  };
  // The HUD is not reset between rows, so each envWarning call must overwrite both the line and
  // the colour, using "" and 0xffffffff when nothing applies.
  for (const Row& r : rows) {
    s.snap.self.move.pos = s.roomCentre(r.room);
    s.snap.envEvents = r.events;
    app.envWarning(s);
    EXPECT_EQ(app.hud.warning, r.line) << r.name;
    EXPECT_EQ(app.hud.warningColor, r.color) << r.name;
  }

  s.snap.self.move.pos = s.roomCentre(covered);
  s.snap.envEvents = {env(EnvKind::Raid, false, covered, 4)};
  // A finished level clears the warning, even with a raid on this room.
  s.snap.levelDone = true;
  app.envWarning(s);
  EXPECT_EQ(app.hud.warning, "") << "the level is cleared";
  EXPECT_EQ(app.hud.warningColor, 0xffffffffu);
}

// Under an active flare, the exposed line at every room centre of twelve generated maps (seeds 1,
// 7 and 2024 at levels 1, 4, 7 and 10) must agree with World::exposedToSun.
TEST_F(Warnings, TheCoverRuleIsTheWorldsSunRule) {
  App app(quietOptions(), settings);
  int exposedRooms = 0, rooms = 0;
  for (u32 seed : {1u, 7u, 2024u}) {
    for (int level = 1; level <= 10; level += 3) {
      WorldConfig config;
      config.seed = seed;
      config.startLevel = level;
      const World world(config);
      // The fake session is built from world.map, so both sides judge the same tiles.
      FakeSession s(world.map);
      s.addPlayer({0, 0});
      EnvEvent flare;
      flare.kind = EnvKind::Flare;
      flare.stage = 1;
      // A timer of 3 gives the countdown 3 in the covered line checked after the room loop.
      flare.timer = 3;
      s.snap.envEvents = {flare};
      for (int i = 0; i < static_cast<int>(world.map.rooms.size()); ++i) {
        s.snap.self.move.pos = s.roomCentre(i);
        // Guards that the room centre really lies in room i before the comparison.
        ASSERT_EQ(world.map.roomAt(s.snap.self.move.pos), i);
        app.envWarning(s);
        const bool exposed = app.hud.warning == "RADIATION!  GET UNDER COVER";
        EXPECT_EQ(exposed, world.exposedToSun(s.snap.self.move.pos)) << seed << " " << level << " room " << i;
        exposedRooms += exposed ? 1 : 0;
        ++rooms;
      }
      // A point at negative coordinates lies off the map.
      s.snap.self.move.pos = {-100, -100};
      app.envWarning(s);
      EXPECT_EQ(app.hud.warning, "SOLAR FLARE  -  STAY UNDER COVER  3") << "off the map is covered";
    }
  }
  // The two bounds make sure that both exposed and covered rooms appeared in the sample, so both
  // outcomes were compared.
  EXPECT_GT(exposedRooms, 10);
  EXPECT_LT(exposedRooms, rooms);

  // A tile naming a room the map does not have counts as out in the open.
  FakeSession odd(7, 4);
  odd.addPlayer(odd.roomCentre(0));
  const Vec2 p = odd.snap.self.move.pos;
  // The player's tile gets rooms.size(), the first index past the end of the room list.
  odd.mapData.roomIndex[odd.mapData.index(tileOf(p.x), tileOf(p.y))] = static_cast<i8>(odd.mapData.rooms.size());
  EnvEvent flare;
  flare.kind = EnvKind::Flare;
  flare.stage = 1;
  // The timer is left at its default, since only the exposed line is checked here.
  odd.snap.envEvents = {flare};
  app.envWarning(odd);
  EXPECT_EQ(app.hud.warning, "RADIATION!  GET UNDER COVER");
}

}  // namespace
}  // namespace zor::test
