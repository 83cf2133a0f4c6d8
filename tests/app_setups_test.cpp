// The --warp and --show set-ups on headless local sessions: where they put
// the player, what they give, what they lay in the world, and that the same
// word and seed always set up the same scene.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "app/setups.h"
#include "core/tables.h"

namespace zor::test {
namespace {

// Tests build several sessions from the same seed and level, and rely on each one laying out the
// same map, such as the dark room or start position found in a twin.
LocalSession session(u32 seed, int level) {
  WorldConfig config;
  config.seed = seed;
  config.startLevel = level;
  config.nextLevelDelay = 10;
  config.envEnabled = 1;
  return LocalSession(config, "Tester");
}

Player& own(LocalSession& s) { return *s.world.player(s.ownId); }

// Room bounds are in tiles and kTile turns them into world units. A room at x 2 with width 5 is
// centred at 4.5 tiles.
Vec2 centre(const Room& r) { return Vec2{r.x + r.w / 2.0f, r.y + r.h / 2.0f} * kTile; }

// Compares squared distances, so no square root is taken. A distance exactly d counts as near.
bool near(Vec2 a, Vec2 b, float d) { return distSq(a, b) <= d * d; }

// Mask 63 is the six low bits set. Ammo is checked from weapon 1 upward against each cap, and
// weapon 0 is skipped.
bool fullyArmed(const Player& p) {
  if (p.weaponMask != 63) return false;
  for (int w = 1; w < kWeapons; ++w)
    if (p.ammo[w] != weaponInfo(static_cast<WeaponId>(w)).ammoCap) return false;
  return true;
}

// Counts worn slots that are not empty plus gear items lying in the bag.
int gearPieces(const Player& p) {
  int n = 0;
  for (const GearItem& g : p.worn) n += g.empty() ? 0 : 1;
  for (const Item& it : p.bag) n += it.kind == ItemKind::Gear ? 1 : 0;
  return n;
}

// boss puts the player 220 units below the boss room's centre. dark goes to the door tile of the
// first dark room in index order. An unknown word keeps the start but still arms the player. An
// empty word does nothing, leaving weapon mask 1.
TEST(WarpSetUp, PlacesThePlayerByTheWordAndArmsItFully) {
  LocalSession s = session(7, 3);
  const Map& map = s.world.map;
  ASSERT_GE(map.bossRoom, 0);
  warpSetUp(s, "boss");
  EXPECT_TRUE(near(own(s).move.pos, centre(map.rooms[map.bossRoom]) + Vec2{0, 220}, 20));
  EXPECT_TRUE(fullyArmed(own(s)));

  LocalSession dark = session(7, 3);
  int first = -1;
  for (int r = 0; r < static_cast<int>(dark.world.map.rooms.size()) && first < 0; ++r)
    if (dark.world.map.rooms[r].dark) first = r;
  ASSERT_GE(first, 0) << "the level has a dark room";
  const Room& room = dark.world.map.rooms[first];
  warpSetUp(dark, "dark");
  EXPECT_TRUE(near(own(dark).move.pos, tileCentre(room.doorX, room.doorY), 20));

  LocalSession plain = session(7, 3);
  const Vec2 start = own(plain).move.pos;
  warpSetUp(plain, "nowhere");
  EXPECT_TRUE(near(own(plain).move.pos, start, 1)) << "a word that names no place keeps the start";
  EXPECT_TRUE(fullyArmed(own(plain))) << "but still arms";

  LocalSession none = session(7, 3);
  warpSetUp(none, "");
  EXPECT_EQ(own(none).weaponMask, 1) << "no word, no set-up";
}

TEST(WarpSetUp, ADigitPicksASavePointAndAHugeNumberTheLast) {
  u32 seed = 1;
  int level = 1;
  auto saves = [&] { return session(seed, level).world.map.checkpoints.size(); };
  // Tries seeds 1 to 40 on each level from 1 to 10 until a map has exactly four save points, so
  // that index 3 is the last.
  while (level <= 10 && saves() != 4) {
    if (++seed > 40) {
      seed = 1;
      ++level;
    }
  }
  ASSERT_LE(level, 10) << "a level with four save points";
  struct Row {
    const char* word;
    int index;
  };
  // Digits are read up to the first other character, so 2x picks 2. Any number past the last
  // index, even one beyond 64 bits, picks index 3.
  for (const Row& r : {Row{"0", 0}, Row{"2", 2}, Row{"2x", 2}, Row{"99", 3}, Row{"99999999999999999999", 3}}) {
    LocalSession t = session(seed, level);
    warpSetUp(t, r.word);
    EXPECT_TRUE(near(own(t).move.pos, t.world.map.checkpoints[r.index].pos, 20)) << r.word;
  }
}

// Both words give the same loadout: 400 coins, a rare 12-slot bag worn, ten gear pieces, one
// uncommon 8-slot bag and 14 field rations. Neither the world's event list nor takeEvents may hold
// anything afterwards.
TEST(WarpSetUp, ShopAndClosetGiveTheTradingLoadoutSilently) {
  for (const char* word : {"shop", "closet"}) {
    LocalSession s = session(7, 1);
    ASSERT_TRUE(s.world.map.hasTerminal);
    warpSetUp(s, word);
    const Player& p = own(s);
    EXPECT_EQ(p.coins, 400u) << word;
    EXPECT_EQ(p.wornBag, (BagItem{12, BagRarity::Rare})) << word;
    EXPECT_EQ(gearPieces(p), 10) << word;
    int bags = 0;
    for (const Item& it : p.bag) bags += it.kind == ItemKind::Bag && it.bag == BagItem{8, BagRarity::Uncommon};
    EXPECT_EQ(bags, 1) << word;
    EXPECT_EQ(p.carried(Consumable::FieldRation), 14u) << word;
    EXPECT_TRUE(s.world.events.empty()) << word << ": the gifts make no sounds";
    EXPECT_TRUE(s.takeEvents().empty()) << word;
    // shop stands 46 units below the terminal. closet stands 40 units below the first closet, or
    // at the terminal spot when the map has no closets.
    const Vec2 spot = std::string(word) == "shop" || s.world.map.closets.empty()
                          ? s.world.map.terminal + Vec2{0, 46}
                          : s.world.map.closets[0].pos + Vec2{0, 40};
    EXPECT_TRUE(near(p.move.pos, spot, 20)) << word;
  }
}

// shop needs a terminal even when closets exist. closet falls back to the terminal, and with
// neither place the start is kept. The coins arrive in every row.
TEST(WarpSetUp, ShopAndClosetWithoutTheirPlacesKeepTheStart) {
  struct Row {
    const char* word;
    bool terminal, closets;
    bool atTerminal;
  };
  const Row rows[] = {
      {"shop", false, true, false},
      {"closet", true, false, true},
      {"closet", false, false, false},
  };
  for (const Row& r : rows) {
    LocalSession s = session(7, 1);
    Map& map = s.world.map;
    map.hasTerminal = r.terminal;
    if (!r.closets) map.closets.clear();
    const Vec2 start = own(s).move.pos;
    warpSetUp(s, r.word);
    const Vec2 expected = r.atTerminal ? map.terminal + Vec2{0, 46} : start;
    EXPECT_TRUE(near(own(s).move.pos, expected, 20)) << r.word << r.terminal << r.closets;
    EXPECT_EQ(own(s).coins, 400u) << "the loadout still comes";
  }
}

// mines lays three unlit mines (fuse -1), numbered 900, 901 and 902, around the centre of the
// second room on the main path. The middle one sits at offset 40, -70 and the player at -150, 30.
// fire and gas each put one hazard, of kind 1 or 2, in the third path room and make the player
// immortal.
TEST(WarpSetUp, MinesAndRoomHazardsAreLaidOnTheMainPath) {
  LocalSession s = session(7, 2);
  const Map& map = s.world.map;
  ASSERT_GE(map.path.size(), 3u);
  warpSetUp(s, "mines");
  ASSERT_EQ(s.world.mines.size(), 3u);
  const Vec2 c = centre(map.rooms[map.path[1]]);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.world.mines[i].number, 900 + i);
    EXPECT_EQ(s.world.mines[i].fuse, -1.0f);
    EXPECT_EQ(s.world.mines[i].exploded, 0);
  }
  EXPECT_TRUE(near(s.world.mines[1].pos, c + Vec2{40, -70}, 0.01f));
  EXPECT_TRUE(near(own(s).move.pos, c + Vec2{-150, 30}, 20));

  for (const char* word : {"fire", "gas"}) {
    LocalSession h = session(7, 2);
    warpSetUp(h, word);
    ASSERT_EQ(h.world.roomHazards.size(), 1u) << word;
    EXPECT_EQ(h.world.roomHazards[0].kind, std::string(word) == "fire" ? 1 : 2);
    EXPECT_EQ(h.world.roomHazards[0].room, h.world.map.path[2]);
    EXPECT_EQ(own(h).immortal, 1) << word;
  }
}

// skills, any tip word, offer and later share one loadout of skills, quick bar, cooldowns and
// consumables. offer and later also roll an offer, and only later adds a pending orb. scores gets
// none of it.
TEST(ShowSetUp, SkillWordsFillTheSkillsAndTheQuickBarAndOffersRoll) {
  for (const char* show : {"skills", "tip3", "offer", "later"}) {
    LocalSession s = session(7, 1);
    showSetUp(s, show);
    const Player& p = own(s);
    EXPECT_EQ(p.skill(SkillId::LongDash).rarity, 2) << show;
    EXPECT_EQ(p.skill(SkillId::LongDash).level, 4) << show;
    EXPECT_EQ(p.skill(SkillId::Might).level, 3) << show;
    EXPECT_EQ(p.activeSkills[0], static_cast<u8>(SkillId::StunPulse));
    EXPECT_EQ(p.activeSkills[1], static_cast<u8>(SkillId::ArcLightning));
    EXPECT_EQ(p.activeCooldowns[1], 3.0f);
    EXPECT_EQ(p.classSkillCooldown, 4.0f);
    EXPECT_EQ(p.carried(Consumable::FieldRation), 3u);
    EXPECT_EQ(p.carried(Consumable::ShieldCell), 1u);
    const std::string word = show;
    EXPECT_EQ(p.offer[0].skill != kNoSkill, word == "offer" || word == "later") << show;
    EXPECT_EQ(p.pendingOrbs.size(), word == "later" ? 1u : 0u) << show;
  }
  LocalSession other = session(7, 1);
  showSetUp(other, "tipping");
  EXPECT_EQ(own(other).skill(SkillId::LongDash).level, 4) << "every word that begins with tip";
  LocalSession plain = session(7, 1);
  showSetUp(plain, "scores");
  EXPECT_EQ(own(plain).skill(SkillId::LongDash).level, 0);
}

// The nearest outlet is chosen by squared distance from the start, with the earlier one winning a
// tie. The player lands 36 units below it with a fifth of the maximum shield, and a map with no
// outlets keeps the start.
TEST(ShowSetUp, OutletPlacesThePlayerAtTheNearestOutletWithAFifthOfItsShield) {
  LocalSession s = session(7, 3);
  const Map& map = s.world.map;
  ASSERT_FALSE(map.outlets.empty());
  const Vec2 start = own(s).move.pos;
  const Outlet* nearest = &map.outlets[0];
  for (const Outlet& o : map.outlets)
    if (distSq(o.pos, start) < distSq(nearest->pos, start)) nearest = &o;
  showSetUp(s, "outlet");
  EXPECT_TRUE(near(own(s).move.pos, nearest->pos + Vec2{0, 36}, 20));
  EXPECT_FLOAT_EQ(own(s).shield, own(s).maxShield() / 5);

  LocalSession bare = session(7, 3);
  bare.world.map.outlets.clear();
  const Vec2 here = own(bare).move.pos;
  showSetUp(bare, "outlet");
  EXPECT_TRUE(near(own(bare).move.pos, here, 0.01f)) << "no outlet: the start is kept";
}

// A word is an event name, optionally followed by @ and a frame. With no @ the frame is 30. Digits
// stop at the first other character, an empty frame gives 0, and a huge number clamps to INT_MAX.
// Text before the name, as in xraid, gives None.
TEST(ShowWords, EventWordsNameTheirKindAndFrame) {
  struct Row {
    const char* show;
    EnvKind kind;
    int frame;
  };
  const Row rows[] = {
      {"raid", EnvKind::Raid, 30},           {"raid@90", EnvKind::Raid, 90},
      {"meteor@5", EnvKind::Meteor, 5},      {"portal", EnvKind::Portal, 30},
      {"flare@0", EnvKind::Flare, 0},        {"breach@12x", EnvKind::Breach, 12},
      {"wheel@", EnvKind::Wheel, 0},         {"raid@99999999999999", EnvKind::Raid, INT_MAX},
      {"", EnvKind::None, 30},               {"shop", EnvKind::None, 30},
      {"xraid", EnvKind::None, 30},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(s_envShowKind(r.show), r.kind) << r.show;
    EXPECT_EQ(showEventFrame(r.show), r.frame) << r.show;
  }
}

// A paused session does not tick: its world stays where the set-up left it.
bool holdsStill(LocalSession& s) {
  const u32 tick = s.world.tick;
  s.update(0.5f, InputSample{});
  return s.world.tick == tick;
}

// Each word is warped to first and then posed. Every pose pauses the world, sends no events and
// shows its players in the view at once. Only guns turns the party view off. A word outside the
// art checks, such as boss, neither pauses nor clears the enemies.
TEST(ArtCheckSetUp, PosesModelsInAPausedWorldWithFreshViews) {
  struct Row {
    const char* word;
    std::size_t players, enemies;
    bool partyView;
  };
  const Row rows[] = {
      {"bags", 21, 0, true},   {"wardrobe", 24, 0, true}, {"crowd", 7, 1, true},
      {"guns", 16, 0, false},  {"gallery", 3, 12, true},
  };
  for (const Row& r : rows) {
    LocalSession s = session(7, 2);
    ASSERT_FALSE(s.world.enemies.empty()) << "the level starts with enemies";
    warpSetUp(s, r.word);
    const ArtCheck check = artCheckSetUp(s, r.word, 0);
    EXPECT_TRUE(check.holdPaused) << r.word;
    EXPECT_EQ(check.partyView, r.partyView) << r.word;
    EXPECT_EQ(s.world.players.size(), r.players) << r.word;
    EXPECT_EQ(s.world.enemies.size(), r.enemies) << r.word;
    EXPECT_TRUE(s.world.events.empty()) << r.word;
    EXPECT_EQ(s.view().players.size(), r.players) << r.word << ": the view shows them at once";
    EXPECT_TRUE(holdsStill(s)) << r.word;
  }
  LocalSession other = session(7, 2);
  const ArtCheck none = artCheckSetUp(other, "boss", 0);
  EXPECT_FALSE(none.holdPaused);
  EXPECT_FALSE(other.world.enemies.empty());
}

// bags fills 21 grid cells, 7 columns by 3 rows, with 20 models and the own player. Columns are 80
// units apart with column 3 at the start, and rows are 100 units apart from 110 above it, where
// the own player moves. A model at offset -160, 90 works out to column 1 and row 2: class 2, aim
// 1.2 and a 6-slot bag.
TEST(ArtCheckSetUp, BagsAndWardrobeDressTheirGridsByColumnAndRow) {
  LocalSession s = session(7, 2);
  const Vec2 start = own(s).move.pos;
  artCheckSetUp(s, "bags", 0);
  EXPECT_EQ(own(s).wornBag, (BagItem{4, BagRarity::Common}));
  EXPECT_TRUE(near(own(s).move.pos, start + Vec2{0, -110}, 0.01f));
  int found = 0;
  for (const Player& p : s.world.players) {
    if (p.id == s.ownId) continue;
    const int column = static_cast<int>(std::lround((p.move.pos.x - start.x) / 80)) + 3;
    const int row = static_cast<int>(std::lround((p.move.pos.y - start.y + 110) / 100));
    ASSERT_TRUE(column >= 0 && column < 7 && row >= 0 && row < 3) << p.name;
    EXPECT_EQ(static_cast<int>(p.playerClass), row);
    EXPECT_EQ(p.aim, row == 1 ? -1.6f : 1.2f);
    const u8 slots[7] = {4, 6, 8, 10, 12, 14, 16};
    EXPECT_EQ(p.wornBag.slots, slots[column]);
    EXPECT_EQ(p.name, "Model");
    ++found;
  }
  EXPECT_EQ(found, 20);

  LocalSession w = session(7, 2);
  artCheckSetUp(w, "wardrobe", 0);
  for (const Player& p : w.world.players) {
    // wardrobe rows are 95 units apart from the own player, who is included here, and every worn
    // piece in a row has that row's level.
    const int row = static_cast<int>(std::lround((p.move.pos.y - own(w).move.pos.y) / 95));
    const u8 levels[4] = {0, 3, 6, 10};
    for (const GearItem& g : p.worn) EXPECT_EQ(g.level, levels[row]) << p.name << " row " << row;
  }
}

// The role picks the own player's class and weapon. The first enemy is an awake gunner. A healer
// has three bullets in flight. A tank puts a bastion guard on all seven players, the own one
// included.
TEST(ArtCheckSetUp, TheCrowdFitsTheOwnPlayerToItsRole) {
  for (int role = 0; role < 3; ++role) {
    LocalSession s = session(7, 2);
    artCheckSetUp(s, "crowd", role);
    const Player& p = own(s);
    EXPECT_EQ(static_cast<int>(p.playerClass), role);
    EXPECT_EQ(s.world.enemies[0].kind, EnemyKind::Gunner);
    EXPECT_EQ(s.world.enemies[0].awake, 1);
    const bool healer = role == 2, tank = role == 1;
    EXPECT_EQ(p.weapon, healer ? WeaponId::Remedy : tank ? WeaponId::Bastion : WeaponId::Rifle) << role;
    EXPECT_EQ(s.world.bullets.size(), healer ? 3u : 0u) << role;
    int guarded = 0;
    for (const Player& q : s.world.players) guarded += q.bastionGuard > 0;
    EXPECT_EQ(guarded, tank ? 7 : 0) << "every friend stands within 240 units";
  }
}

// Two sessions from seed 11 on level 5 must match index by index, so the order of the spawned
// players and enemies counts too.
TEST(ArtCheckSetUp, TheSameWordAndSeedSetUpTheSameScene) {
  for (const char* word : {"shop", "mines", "gallery", "guns", "crowd"}) {
    LocalSession a = session(11, 5), b = session(11, 5);
    warpSetUp(a, word);
    warpSetUp(b, word);
    artCheckSetUp(a, word, 1);
    artCheckSetUp(b, word, 1);
    ASSERT_EQ(a.world.players.size(), b.world.players.size());
    for (std::size_t i = 0; i < a.world.players.size(); ++i) {
      EXPECT_EQ(a.world.players[i].move.pos, b.world.players[i].move.pos) << word;
      EXPECT_EQ(a.world.players[i].aim, b.world.players[i].aim) << word;
    }
    ASSERT_EQ(a.world.enemies.size(), b.world.enemies.size());
    for (std::size_t i = 0; i < a.world.enemies.size(); ++i)
      EXPECT_EQ(a.world.enemies[i].pos, b.world.enemies[i].pos) << word;
  }
}

}  // namespace
}  // namespace zor::test
