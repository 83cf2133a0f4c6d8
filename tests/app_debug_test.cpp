// The debug menu's choices on headless local sessions: the event buttons by
// level, the item maker's wrap-around, and changes that show in the view of
// a paused game.
#include <gtest/gtest.h>

#include "app/debug_menu.h"
#include "core/tables.h"

namespace zor::test {
namespace {

// Every test starts from the same config: seed 21, the requested start level, a next-level delay
// of 10 and environment events switched on, with one player named Tester.
LocalSession session(int level) {
  WorldConfig config;
  config.seed = 21;
  config.startLevel = level;
  config.nextLevelDelay = 10;
  config.envEnabled = 1;
  return LocalSession(config, "Tester");
}

// Levels 4 and 14 both give a Raid, and levels 10 and 20 both give Flare with Breach, so in these
// rows the event table repeats within each ten; the other levels here get None in both fields.
TEST(DebugMenu, EventButtonsFollowTheLevelWithinItsTen) {
  struct Row {
    int level;
    EnvKind first, second;
  };
  const EnvKind none = EnvKind::None;
  const Row rows[] = {
      {1, none, none},           {3, none, none},           {4, EnvKind::Raid, none},
      {5, none, none},           {6, EnvKind::Meteor, none}, {7, EnvKind::Portal, none},
      {8, none, none},           {9, EnvKind::Wheel, none},  {10, EnvKind::Flare, EnvKind::Breach},
      {14, EnvKind::Raid, none}, {18, none, none},           {20, EnvKind::Flare, EnvKind::Breach},
  };
  for (const Row& r : rows) {
    const LevelEvents e = levelEvents(r.level);
    // The level is streamed into the failure message to tell the rows apart.
    EXPECT_EQ(e.first, r.first) << r.level;
    EXPECT_EQ(e.second, r.second) << r.level;
  }
}

// stepGear moves one field of a piece by dir (-1 or +1) and wraps at both ends. Quality steps also
// govern the affix: stepping to Basic drops it, stepping a Quality piece up to Epic fills it with
// Might, and on a Quality piece the ExtraStat row leaves the item unchanged.
TEST(DebugMenu, TheItemMakerWrapsEveryRowAndKeepsExtraStatsToEpicPieces) {
  // The base piece sits at level 10 and at Epic, so single steps up from it test the wrap to the
  // bottom.
  const GearItem start{GearSlot::Vest, Rarity::Epic, PlayerClass::Dps, 10, Affix::Might};
  struct Row {
    const char* name;
    GearItem from;
    GearRow row;
    int dir;
    GearItem to;
  };
  // with copies start and applies one edit, so each row differs from the base only in the fields
  // it names.
  auto with = [&](auto edit) {
    GearItem g = start;
    edit(g);
    return g;
  };
  const Row rows[] = {
      {"Level 1 stepped down gives 10", with([](GearItem& g) { g.level = 1; }), GearRow::Level, -1,
       with([](GearItem& g) { g.level = 10; })},
      {"Level 10 stepped up gives 1", start, GearRow::Level, 1, with([](GearItem& g) { g.level = 1; })},
      {"Boots stepped up give Headgear", with([](GearItem& g) { g.slot = GearSlot::Boots; }), GearRow::Slot, 1,
       with([](GearItem& g) { g.slot = GearSlot::Headgear; })},
      {"HEALER stepped up gives DPS", with([](GearItem& g) { g.role = PlayerClass::Healer; }), GearRow::MadeFor, 1,
       start},
      {"Basic stepped down gives Epic", with([](GearItem& g) { g.rarity = Rarity::Basic, g.affix = Affix::None; }),
       GearRow::Quality, -1, start},
      {"Epic stepped up gives Basic and drops the stat", start, GearRow::Quality, 1,
       with([](GearItem& g) { g.rarity = Rarity::Basic, g.affix = Affix::None; })},
      {"a Quality piece raised to Epic gets affix 4",
       with([](GearItem& g) { g.rarity = Rarity::Quality, g.affix = Affix::None; }), GearRow::Quality, 1, start},
      {"a Quality piece's extra stat does not step",
       with([](GearItem& g) { g.rarity = Rarity::Quality, g.affix = Affix::None; }), GearRow::ExtraStat, 1,
       with([](GearItem& g) { g.rarity = Rarity::Quality, g.affix = Affix::None; })},
      {"affix 1 stepped down gives 7", with([](GearItem& g) { g.affix = Affix::Vitality; }), GearRow::ExtraStat, -1,
       with([](GearItem& g) { g.affix = Affix::Swiftness; })},
      {"affix 7 stepped up gives 1", with([](GearItem& g) { g.affix = Affix::Swiftness; }), GearRow::ExtraStat, 1,
       with([](GearItem& g) { g.affix = Affix::Vitality; })},
  };
  // Comparing whole items also catches a step that changes a field other than its row, such as the
  // affix on a level step.
  for (const Row& r : rows) EXPECT_EQ(stepGear(r.from, r.row, r.dir), r.to) << r.name;
  // fitAffix gives an Epic piece with no affix the same Might that the Quality-to-Epic step
  // produces.
  EXPECT_EQ(fitAffix(with([](GearItem& g) { g.affix = Affix::None; })).affix, Affix::Might);
}

// The session is paused, so the view can only show the gear changes that the debug calls push into
// it themselves.
TEST(DebugMenu, GearChangesShowInThePausedViewWithHealthAndShieldRefilled) {
  LocalSession s = session(3);
  s.setPaused(true);
  Player& p = *s.world.player(s.ownId);
  // Lowering health first makes the refill to maxHp visible.
  p.hp = 10;
  const GearItem epic{GearSlot::Boots, Rarity::Epic, PlayerClass::Tank, 8, Affix::Barrier};
  // wearAll puts a copy of the piece in every slot, each with its slot field set to that slot's
  // index.
  wearAll(s, epic);
  for (int slot = 0; slot < kGearSlots; ++slot) {
    GearItem expected = epic;
    expected.slot = static_cast<GearSlot>(slot);
    EXPECT_EQ(s.view().self.worn[slot], expected.pack()) << slot;
  }
  EXPECT_EQ(p.hp, p.maxHp());
  EXPECT_EQ(p.shield, p.maxShield());
  // The worn pieces must feed at least one of the player's gear totals.
  EXPECT_GT(p.gear.health + p.gear.shield + p.gear.armour, 0.0f);

  // A paused update must not wipe what the view shows.
  s.update(0.2f, InputSample{});
  EXPECT_NE(s.view().self.worn[0], 0) << "the paused view keeps it";

  const GearItem vest{GearSlot::Vest, Rarity::Basic, PlayerClass::Dps, 2};
  // wearPiece replaces only the slot the piece names, here index 1 for the vest.
  wearPiece(s, vest);
  EXPECT_EQ(s.view().self.worn[1], vest.pack());
  EXPECT_NE(s.view().self.worn[4], 0) << "only its own slot";

  // takeAll empties every slot and brings the gear health total back to 0.
  takeAll(s);
  for (int slot = 0; slot < kGearSlots; ++slot) EXPECT_EQ(s.view().self.worn[slot], 0) << slot;
  EXPECT_EQ(p.gear.health, 0.0f);
}

// Infinite ammo sets the flag, sets the weapon mask to 255 and fills each weapon from index 1 up
// to its ammo cap. Index 0 is not checked. Switching it off clears only the flag, so the weapons
// stay. Immortal is a plain flag toggle.
TEST(DebugMenu, InfiniteAmmoHandsOverEveryWeaponAndSwitchedOffKeepsThem) {
  LocalSession s = session(1);
  s.setPaused(true);
  setInfiniteAmmo(s, true);
  const Player& p = *s.world.player(s.ownId);
  EXPECT_EQ(p.infiniteAmmo, 1);
  EXPECT_EQ(s.view().self.weaponMask, 255);
  for (int w = 1; w < kWeapons; ++w)
    EXPECT_EQ(p.ammo[w], weaponInfo(static_cast<WeaponId>(w)).ammoCap) << w;
  setInfiniteAmmo(s, false);
  EXPECT_EQ(p.infiniteAmmo, 0);
  EXPECT_EQ(p.weaponMask, 255);

  setImmortal(s, true);
  EXPECT_EQ(p.immortal, 1);
  setImmortal(s, false);
  EXPECT_EQ(p.immortal, 0);
}

TEST(DebugMenu, SuppliesOrbsEventsAndLevelLoads) {
  LocalSession s = session(4);
  s.setPaused(true);
  const Player& p = *s.world.player(s.ownId);
  giveSupplies(s);
  // giveSupplies leaves 20 of each checked consumable.
  EXPECT_EQ(p.carried(Consumable::FieldRation), 20u);
  EXPECT_EQ(p.carried(Consumable::ShieldCell), 20u);

  const std::size_t pickups = s.world.pickups.size();
  // dropDebugOrb appends exactly one pickup at the back of the list.
  dropDebugOrb(s);
  ASSERT_EQ(s.world.pickups.size(), pickups + 1);
  EXPECT_EQ(s.world.pickups.back().kind, PickupKind::SkillOrb);
  EXPECT_EQ(s.world.pickups.back().sub, 2);
  // The orb must land within 30 units of the point 60 units ahead along the aim. Squared distances
  // are compared, so no square root is needed.
  EXPECT_LT(distSq(s.world.pickups.back().pos, p.move.pos + Vec2{std::cos(p.aim), std::sin(p.aim)} * 60), 30 * 30);

  EXPECT_TRUE(startDebugEvent(s, EnvKind::Raid));
  // The event must be in the view at once, with no tick, since the session stays paused.
  EXPECT_FALSE(s.view().envEvents.empty()) << "the raid shows at once";

  // loadDebugLevel updates both the session's level and the level in its view.
  loadDebugLevel(s, 9);
  EXPECT_EQ(s.level(), 9);
  EXPECT_EQ(s.view().level, 9);
}

}  // namespace
}  // namespace zor::test
