/*
 * Tests of skill offers, skill orbs, learning, the quick bar, class skills and active skills, each
 * on a fresh Arena room with players and enemies placed by hand. Most tests call one World method
 * directly (offerSkills, nextOffer, learnSkill, useSlot, classSkill, activeSkill) or go through
 * playerAction. They then read the outcome from player and enemy fields and from the event queue.
 * takeEvents empties that queue, so a test that checks a later step calls it first to drop the
 * events of its setup. The helpers below filter events by kind while keeping their order, so tests
 * can compare the emission order directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "tests/world_arena.h"

namespace zor {
namespace {

using test::Arena;
using test::room;

// Standard player spot on the row y 180; enemies are placed by their distance from it, such as 300
// + r along that row.
constexpr Vec2 kHere{300, 180};
// Skill indices of the two active skills the quick-bar tests use, both in activeSkills slots and
// in the skills array.
constexpr u8 kStun = idx(SkillId::StunPulse);
constexpr u8 kArc = idx(SkillId::ArcLightning);

// Keeps emission order, so tests can index the result or compare it with an ordered vector.
std::vector<Event> only(const std::vector<Event>& events, EventKind kind) {
  std::vector<Event> out;
  for (const Event& e : events)
    if (e.kind == kind) out.push_back(e);
  return out;
}

// The a field of a SkillCue event holds the cue id; this lists them in emission order.
std::vector<u16> cues(const std::vector<Event>& events) {
  std::vector<u16> out;
  for (const Event& e : only(events, EventKind::SkillCue)) out.push_back(e.a);
  return out;
}

// Converts a cue to the u16 held in Event::a so the two can be compared.
constexpr u16 cue(SkillCue c) { return static_cast<u16>(c); }

// Rarity 2 with level 10 counts as maxed in these tests, so such a skill is never offered; tests
// then re-set only the skills they want on offer.
void maxAll(Player& p) {
  for (Skill& s : p.skills) s = {2, 10};
}

// For each orb the share of one-, two- and three-option offers and of each rarity must land within
// 0.02 of the table. Orb 7 is expected to use the same odds as orb 2.
TEST(SkillOffers, OptionCountsAndRaritiesFollowTheOrbOdds) {
  const struct {
    u8 orb;
    f64 counts[3];    // one, two, three options
    f64 rarities[3];  // per option
  } cases[] = {
      {0, {0.15, 0.35, 0.50}, {0.65, 0.28, 0.07}},
      {1, {0.15, 0.35, 0.50}, {0.45, 0.40, 0.15}},
      {2, {0, 0, 1}, {0.15, 0.50, 0.35}},
      {7, {0, 0, 1}, {0.15, 0.50, 0.35}},
  };
  // With 10000 offers a share near 0.5 has a standard deviation of sqrt(0.25 / 10000) = 0.005, so
  // the 0.02 tolerance is four deviations. Rarities are counted per option, which gives an even
  // larger sample.
  constexpr int kOffers = 10000;
  for (const auto& c : cases) {
    Arena a = room(40 + c.orb);
    Player& p = a.player(a.add(PlayerClass::Dps, kHere));
    int counts[3] = {}, rarities[3] = {}, options = 0;
    for (int i = 0; i < kOffers; ++i) {
      // Each call emits exactly one SkillOffered event: a is the orb, b the player id and value
      // the number of options.
      a.w.offerSkills(p, c.orb);
      const auto offered = only(a.w.takeEvents(), EventKind::SkillOffered);
      ASSERT_EQ(offered.size(), 1u);
      EXPECT_EQ(offered[0].a, c.orb);
      EXPECT_EQ(offered[0].b, p.id);
      const int n = static_cast<int>(offered[0].value);
      ASSERT_TRUE(n >= 1 && n <= 3);
      counts[n - 1] += 1;
      std::set<u8> seen;
      for (int k = 0; k < 3; ++k) {
        const SkillOption& o = p.offer[k];
        // Slots past the option count must hold kNoSkill.
        if (k >= n) {
          EXPECT_EQ(o.skill, kNoSkill);
          continue;
        }
        ASSERT_LT(o.skill, kSkills);
        EXPECT_EQ(o.level, 1);
        seen.insert(o.skill);
        rarities[o.rarity] += 1;
        options += 1;
      }
      // The options within one offer must be distinct skills.
      EXPECT_EQ(seen.size(), static_cast<std::size_t>(n));
      // Clears the current offer. Without this call, later orbs would queue behind the open offer
      // (see the pending-orb test) instead of being offered.
      a.w.nextOffer(p);
    }
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(counts[k] / f64{kOffers}, c.counts[k], 0.02) << int{c.orb} << " options " << k + 1;
      EXPECT_NEAR(rarities[k] / f64(options), c.rarities[k], 0.02) << int{c.orb} << " rarity " << k;
    }
  }
}

// Orb 2 always gives three options, so no kNoSkill ever enters the set, and 200 offers must
// together reach every one of the kSkills skills.
TEST(SkillOffers, EverySkillCanBeOffered) {
  Arena a = room(3);
  Player& p = a.player(a.add(PlayerClass::Dps, kHere));
  std::set<u8> seen;
  for (int i = 0; i < 200; ++i) {
    a.w.offerSkills(p, 2);
    for (const SkillOption& o : p.offer) seen.insert(o.skill);
    a.w.nextOffer(p);
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kSkills));
}

// At world level 4 with every other skill maxed, the expected offer level is the higher of the
// world level and the learned level plus one. Unlearned Vitality gives 4, Might at 6 gives 7, and
// Aegis at 2 gives 4. LongDash at 10 stays at 10. Four candidates fill only three options, and the
// default branch fails on any skill outside them.
TEST(SkillOffers, LevelsFollowTheWorldAndWhatIsLearned) {
  Arena a = room();
  Player& p = a.player(a.add(PlayerClass::Dps, kHere));
  a.w.level = 4;
  maxAll(p);
  p.skills[idx(SkillId::Vitality)] = {0, 0};
  p.skills[idx(SkillId::Might)] = {1, 6};
  p.skills[idx(SkillId::Aegis)] = {0, 2};
  p.skills[idx(SkillId::LongDash)] = {1, 10};  // rarity below 2: not maxed
  a.w.offerSkills(p, 2);
  int found = 0;
  for (const SkillOption& o : p.offer) {
    switch (static_cast<SkillId>(o.skill)) {
      case SkillId::Vitality: EXPECT_EQ(o.level, 4); ++found; break;
      case SkillId::Might: EXPECT_EQ(o.level, 7); EXPECT_GE(o.rarity, 1); ++found; break;
      case SkillId::Aegis: EXPECT_EQ(o.level, 4); ++found; break;
      case SkillId::LongDash: EXPECT_EQ(o.level, 10); EXPECT_GE(o.rarity, 1); ++found; break;
      default: ADD_FAILURE() << "offered " << int{o.skill};
    }
  }
  EXPECT_EQ(found, 3);
}

// In the third case both slots hold Stun, so an unlearned Arc has no slot and is excluded. In the
// fourth case Stun is maxed and drops out, while Arc, already learned, is still offered.
TEST(SkillOffers, ActiveSkillsNeedAFreeQuickBarSlotUnlessAlreadyLearned) {
  const struct {
    const char* name;
    u8 slots[2];
    Skill stun, arc;
    std::set<u8> offered;
  } cases[] = {
      {"a free slot takes either", {kStun, kNoSkill}, {0, 3}, {0, 0}, {kStun, kArc}},
      {"both learned stay on offer", {kStun, kArc}, {0, 3}, {2, 9}, {kStun, kArc}},
      {"full bar, nothing new", {kStun, kArc}, {0, 3}, {0, 0}, {kStun}},
      {"maxed is never offered", {kStun, kArc}, {2, 10}, {1, 1}, {kArc}},
  };
  for (const auto& c : cases) {
    Arena a = room();
    Player& p = a.player(a.add(PlayerClass::Dps, kHere));
    maxAll(p);
    p.activeSkills[0] = c.slots[0];
    p.activeSkills[1] = c.slots[1];
    p.skills[kStun] = c.stun;
    p.skills[kArc] = c.arc;
    std::set<u8> seen;
    // Fifty orb-2 offers of three options each are enough to bring up every skill that is allowed.
    for (int i = 0; i < 50; ++i) {
      a.w.offerSkills(p, 2);
      for (const SkillOption& o : p.offer)
        if (o.skill != kNoSkill) seen.insert(o.skill);
      a.w.nextOffer(p);
    }
    EXPECT_EQ(seen, c.offered) << c.name;
  }
}

// When every skill is maxed, an orb pays 60 coins at world level 3 to every player, the downed one
// included. The unchanged rng state shows that the payout is chosen before any random draw. A
// single CoinsGained event names the taker in b.
TEST(SkillOffers, EverySkillMaxedPaysEveryoneInstead) {
  Arena a = room();
  const u16 taker = a.add(PlayerClass::Dps, kHere);
  const u16 other = a.add(PlayerClass::Dps, {600, 180});
  a.player(other).alive = 0;
  a.w.level = 3;
  Player& p = a.player(taker);
  maxAll(p);
  const u64 rngBefore = a.w.rng.state;
  a.w.offerSkills(p, 1);
  EXPECT_EQ(a.w.rng.state, rngBefore);
  EXPECT_EQ(p.coins, 60u);
  EXPECT_EQ(a.player(other).coins, 60u);
  EXPECT_EQ(p.offer[0].skill, kNoSkill);
  const auto events = a.w.takeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, EventKind::CoinsGained);
  EXPECT_EQ(events[0].value, 60);
  EXPECT_EQ(events[0].b, taker);
}

// The first orb opens an offer. The nine that follow queue silently, and the queue keeps only
// eight of them. Learning option 0 emits the SkillLearned cue and then at once offers the oldest
// queued orb: i = 0 gives orb 1 + 0 % 2 = 1.
TEST(SkillOffers, OrbsWaitWhileAnOfferIsPendingAndTheNinthIsLost) {
  Arena a = room();
  Player& p = a.player(a.add(PlayerClass::Dps, kHere));
  a.w.offerSkills(p, 0);
  a.w.takeEvents();
  for (int i = 0; i < 9; ++i) a.w.offerSkills(p, static_cast<u8>(1 + i % 2));
  EXPECT_TRUE(a.w.takeEvents().empty());
  ASSERT_EQ(p.pendingOrbs.size(), 8u);

  const u8 first = p.offer[0].skill;
  a.w.playerAction(p.id, ActionKind::LearnSkill, 0, 0);
  EXPECT_EQ(p.skills[first].level, 1);
  const auto events = a.w.takeEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, EventKind::SkillCue);
  EXPECT_EQ(events[0].a, cue(SkillCue::SkillLearned));
  EXPECT_EQ(events[1].kind, EventKind::SkillOffered);
  EXPECT_EQ(events[1].a, 1);  // the oldest waiting orb
  EXPECT_EQ(p.pendingOrbs.size(), 7u);
  EXPECT_LT(p.offer[0].skill, kSkills);
}

// An automatic player learns the first option of each offer in turn. Orb 0 plus the two queued
// orbs give three offers and three new skills at level 1, so the levels sum to 3. It ends with an
// empty queue and no open offer.
TEST(SkillOffers, CompanionBotsLearnTheFirstOptionAndWorkThroughTheirQueue) {
  Arena a = room();
  Player& bot = a.player(a.add(PlayerClass::Dps, kHere));
  bot.automatic = 1;
  bot.pendingOrbs = {1, 2};
  a.w.offerSkills(bot, 0);
  int learned = 0;
  for (const Skill& s : bot.skills) learned += s.level;
  EXPECT_EQ(learned, 3);
  EXPECT_TRUE(bot.pendingOrbs.empty());
  EXPECT_EQ(bot.offer[0].skill, kNoSkill);
  EXPECT_EQ(only(a.w.takeEvents(), EventKind::SkillOffered).size(), 3u);
}

// An orb dropped at x 35, inside the wall, must be pushed out to x 52 or more and must never
// expire. Walking over it opens an offer; orb 2 gives three options.
TEST(SkillOrbs, DropOutOfWallsNeverExpireAndOpenAnOffer) {
  Arena a = room();
  Player& p = a.player(a.add(PlayerClass::Dps, {60, 180}));
  a.w.dropSkillOrb({35, 180}, 2);  // inside the left wall
  ASSERT_EQ(a.w.pickups.size(), 1u);
  const Pickup& orb = a.w.pickups[0];
  EXPECT_EQ(orb.kind, PickupKind::SkillOrb);
  EXPECT_EQ(orb.sub, 2);
  EXPECT_FALSE(orb.expires);
  EXPECT_GE(orb.pos.x, 52);
  a.w.collectPickups(p);
  EXPECT_LT(p.offer[0].skill, kSkills);
  const auto offered = only(a.w.takeEvents(), EventKind::SkillOffered);
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].value, 3);
}

// Option fields are skill, rarity, level. Learning never lowers a value: Might at {2, 5} keeps
// both against {1, 3}. A level of 14 is clamped to 10. Skill 9 and kNoSkill are refused. A new
// active skill takes the first free quick-bar slot, and raising a learned one takes no second
// slot. When the bar is full the skill is still learned but gets no slot.
TEST(Learning, RaisesRarityAndLevelAndFillsTheQuickBar) {
  Arena a = room();
  Player& p = a.player(a.add(PlayerClass::Dps, kHere));
  p.skills[idx(SkillId::Might)] = {2, 5};
  EXPECT_TRUE(a.w.learnSkill(p, {idx(SkillId::Might), 1, 3}));
  EXPECT_EQ(p.skill(SkillId::Might).rarity, 2);
  EXPECT_EQ(p.skill(SkillId::Might).level, 5);
  EXPECT_TRUE(a.w.learnSkill(p, {idx(SkillId::Swiftness), 0, 0}));
  EXPECT_EQ(p.skill(SkillId::Swiftness).level, 1);
  EXPECT_TRUE(a.w.learnSkill(p, {idx(SkillId::Swiftness), 1, 14}));
  EXPECT_EQ(p.skill(SkillId::Swiftness).level, 10);
  EXPECT_FALSE(a.w.learnSkill(p, {9, 0, 1}));
  EXPECT_FALSE(a.w.learnSkill(p, {kNoSkill, 0, 1}));

  EXPECT_TRUE(a.w.learnSkill(p, {kArc, 0, 1}));
  EXPECT_TRUE(a.w.learnSkill(p, {kArc, 0, 2}));  // improving takes no second slot
  EXPECT_TRUE(a.w.learnSkill(p, {kStun, 0, 1}));
  EXPECT_EQ(p.activeSkills[0], kArc);
  EXPECT_EQ(p.activeSkills[1], kStun);

  Player& q = a.player(a.add(PlayerClass::Dps, kHere));
  q.activeSkills[0] = q.activeSkills[1] = kArc;
  EXPECT_TRUE(a.w.learnSkill(q, {kStun, 0, 1}));
  EXPECT_EQ(q.skill(SkillId::StunPulse).level, 1);
  EXPECT_EQ(q.activeSkills[1], kArc);
}

// Vitality at level 1 raises max health from 100 to 108 and keeps the half-full fraction, so 50
// becomes 54; shield is untouched. Aegis at rarity 2 multiplies max shield by 1 + 0.12 * 2.2 =
// 1.264, so a shield of 10 becomes 12.64 and health stays the same.
TEST(Learning, VitalityAndAegisKeepTheHealthAndShieldFractions) {
  Arena a = room();
  Player& p = a.player(a.add(PlayerClass::Dps, kHere));
  p.hp = 50;
  p.shield = 10;
  a.w.learnSkill(p, {idx(SkillId::Vitality), 0, 1});
  EXPECT_FLOAT_EQ(p.maxHp(), 108);
  EXPECT_FLOAT_EQ(p.hp, 54);
  EXPECT_EQ(p.shield, 10);
  a.w.learnSkill(p, {idx(SkillId::Aegis), 2, 1});
  EXPECT_FLOAT_EQ(p.maxShield(), 50 * (1 + 0.12f * 2.2f));
  EXPECT_FLOAT_EQ(p.shield, 10 * (1 + 0.12f * 2.2f));
  EXPECT_FLOAT_EQ(p.hp, 54);
  // Improving a learned Vitality rescales again; a full player stays full.
  p.hp = p.maxHp();
  a.w.learnSkill(p, {idx(SkillId::Vitality), 0, 10});
  EXPECT_FLOAT_EQ(p.hp, p.maxHp());
}

// Slot 3 eats a ration, slot 4 spends a shield cell, and each cue comes in the order of use. Each
// updateQuickBar call takes 1/60 s off the timers: after 60 calls the 0.5 s and 1 s timers are at
// zero and the 2 s one is at 1. After 160 calls the 2.5 s meal has restored 50 of 100 health, from
// 20 to 70. Vitality at level 1 then regenerates 0.6 health over 60 calls, and it stops at the
// maximum.
TEST(QuickBar, TimersRunDownAndEatingChargingAndVitalityRestore) {
  Arena a = room();
  Player& p = a.player(a.add(PlayerClass::Dps, kHere));
  p.classSkillCooldown = 0.5f;
  p.activeCooldowns[0] = 1;
  p.warpCooldown = 0.2f;
  p.bagFullCooldown = 2;
  p.bag = {Item::of(Consumable::FieldRation, 1), Item::of(Consumable::ShieldCell, 1)};
  p.hp = 20;
  p.shield = 0;
  a.w.useSlot(p, 3);
  a.w.useSlot(p, 4);
  EXPECT_EQ(cues(a.w.takeEvents()), (std::vector<u16>{cue(SkillCue::Eat), cue(SkillCue::ShieldCharge)}));
  EXPECT_TRUE(p.bag.empty());
  EXPECT_EQ(p.buffs[idx(BuffId::Armor)], 6);
  for (int t = 0; t < 60; ++t) a.w.updateQuickBar(p);
  EXPECT_NEAR(p.shield, 50, 1e-3);
  EXPECT_NEAR(p.chargeTime, 0, 1e-5);
  EXPECT_EQ(p.classSkillCooldown, 0);
  EXPECT_EQ(p.warpCooldown, 0);
  EXPECT_NEAR(p.activeCooldowns[0], 0, 1e-5);
  EXPECT_NEAR(p.bagFullCooldown, 1, 1e-5);
  for (int t = 0; t < 100; ++t) a.w.updateQuickBar(p);
  EXPECT_EQ(p.eatTime, 0);
  EXPECT_NEAR(p.hp, 70, 0.35);  // half the maximum over 2.5 s, plus at most one tick's rounding

  p.skills[idx(SkillId::Vitality)] = {0, 1};
  p.hp = 50;
  for (int t = 0; t < 60; ++t) a.w.updateQuickBar(p);
  EXPECT_NEAR(p.hp, 50.6f, 1e-3);
  p.hp = p.maxHp();
  a.w.updateQuickBar(p);
  EXPECT_EQ(p.hp, p.maxHp());
}

TEST(QuickBar, UsesThatCannotTakeEffectAreDeniedOrIgnored) {
  const Item ration = Item::of(Consumable::FieldRation, 1);
  const Item cell = Item::of(Consumable::ShieldCell, 1);
  const struct {
    const char* name;
    int slot;
    std::function<void(World&, Player&)> setup;
    std::vector<u16> cues;  // empty: nothing at all
    f32 cooldown;           // of the used active slot afterwards
  } cases[] = {
      {"a downed player", 0, [](World&, Player& p) { p.alive = 0; }, {}, 0},
      {"a cleared level", 3, [&](World& w, Player& p) { w.levelDone = 1; p.hp = 1; p.bag = {ration}; }, {}, 0},
      {"a slot past the bar", 5, [](World&, Player&) {}, {}, 0},
      {"a negative slot", -1, [](World&, Player&) {}, {}, 0},
      {"the class skill cooling down", 0, [](World&, Player& p) { p.classSkillCooldown = 1; },
       {cue(SkillCue::Denied)}, 0},
      {"an empty active slot", 1, [](World&, Player&) {}, {cue(SkillCue::Denied)}, 0},
      {"an active slot cooling down", 2,
       [](World&, Player& p) { p.activeSkills[1] = kStun; p.skills[kStun] = {0, 1}; p.activeCooldowns[1] = 3; },
       {cue(SkillCue::Denied)}, 3},
      {"arc lightning with nobody in front", 1,
       [](World&, Player& p) { p.activeSkills[0] = kArc; p.skills[kArc] = {0, 1}; }, {cue(SkillCue::Denied)}, 0},
      {"a passive skill in an active slot", 1,
       [](World&, Player& p) { p.activeSkills[0] = 0; p.skills[0] = {0, 1}; }, {cue(SkillCue::Denied)}, 0},
      {"stun pulse with nobody near", 1,
       [](World&, Player& p) { p.activeSkills[0] = kStun; p.skills[kStun] = {0, 1}; },
       {cue(SkillCue::StunPulse)}, skillCooldown(SkillId::StunPulse, 1)},
      {"a ration without rations", 3, [&](World&, Player& p) { p.hp = 1; p.bag = {cell}; }, {cue(SkillCue::Denied)},
       0},
      {"a ration at full health", 3, [&](World&, Player& p) { p.bag = {ration}; }, {cue(SkillCue::Denied)}, 0},
      {"a cell at full shield while armored", 4, [&](World&, Player& p) { p.bag = {cell}; p.buffs[2] = 1; },
       {cue(SkillCue::Denied)}, 0},
      {"a cell at full shield for its armor", 4, [&](World&, Player& p) { p.bag = {cell}; },
       {cue(SkillCue::ShieldCharge)}, 0},
      {"a cell while armored but short of shield", 4,
       [&](World&, Player& p) { p.bag = {cell}; p.buffs[2] = 1; p.shield = 49; }, {cue(SkillCue::ShieldCharge)}, 0},
  };
  // Slots are numbered 0 for the class skill, 1 and 2 for the active skills, 3 for rations and 4
  // for shield cells; 5 lies past the bar.
  for (const auto& c : cases) {
    Arena a = room();
    Player& p = a.player(a.add(PlayerClass::Dps, kHere));
    c.setup(a.w, p);
    const std::size_t bag = p.bag.size();
    // The u8 cast turns -1 into 255, so the negative case also calls useSlot with -1 directly.
    a.w.playerAction(p.id, ActionKind::UseSlot, static_cast<u8>(c.slot), 0);
    if (c.slot < 0) a.w.useSlot(p, c.slot);
    const auto events = a.w.takeEvents();
    EXPECT_EQ(cues(events), c.cues) << c.name;
    // A use that is ignored must emit nothing at all, not even a Denied cue.
    if (c.cues.empty()) {
      EXPECT_TRUE(events.empty()) << c.name;
    }
    // Active slot n keeps its cooldown in activeCooldowns[n - 1].
    if (c.slot == 1 || c.slot == 2) {
      EXPECT_FLOAT_EQ(p.activeCooldowns[c.slot - 1], c.cooldown) << c.name;
    }
    // A consumable leaves the bag only when its use produced a cue other than Denied.
    const bool used = !c.cues.empty() && c.cues[0] != cue(SkillCue::Denied);
    if (c.slot >= 3) {
      EXPECT_EQ(p.bag.size(), used ? bag - 1 : bag) << c.name;
    }
  }
}

// Every case is consistent with a throw of four units per aimDistance step, clamped to 90 to 430,
// and 258 when aimDistance is 0. Step 10 gives 40, raised to 90, and step 200 gives 800, cut to
// 430. Step 50 from x 600 would pass the wall at 760 and stops 14 short of it. The Fury buff
// scales the 75 damage by 1.75.
TEST(ClassSkills, GrenadeFlightAndLanding) {
  const struct {
    Vec2 from;
    u8 aimDistance;
    Vec2 lands;
  } cases[] = {
      {{100, 180}, 0, {358, 180}},   // no aim distance: 258 units
      {{100, 180}, 10, {190, 180}},  // at least 90
      {{100, 180}, 200, {530, 180}}, // at most 430
      {{600, 180}, 50, {746, 180}},  // 14 units short of the wall at 760
  };
  for (const auto& c : cases) {
    Arena a = room();
    Player& p = a.player(a.add(PlayerClass::Dps, c.from));
    p.lastInput.aimDistance = c.aimDistance;
    p.buffs[idx(BuffId::Fury)] = 1;
    a.w.playerAction(p.id, ActionKind::UseSlot, 0, 0);
    ASSERT_EQ(a.w.hazards.size(), 1u);
    const Hazard& h = a.w.hazards[0];
    EXPECT_NEAR(h.pos.x, c.lands.x, 1e-3) << int{c.aimDistance};
    EXPECT_NEAR(h.pos.y, c.lands.y, 1e-3);
    EXPECT_EQ(h.kind, HazardKind::Grenade);
    EXPECT_EQ(h.radius, 125);
    EXPECT_EQ(h.fuse, 0.8f);
    EXPECT_EQ(h.fuseTotal, 0.8f);
    EXPECT_FLOAT_EQ(h.damage, 75 * 1.75f);
    EXPECT_EQ(h.owner, p.id);
    EXPECT_EQ(p.classSkillCooldown, 8);
    const auto events = a.w.takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].a, cue(SkillCue::Grenade));
    EXPECT_EQ(events[0].pos, h.pos);
    // The cue carries the fuse time in value and the landing point in pos.
    EXPECT_EQ(events[0].value, 0.8f);
  }
}

// Fortify reaches 266 units, or 425.6 = 266 * 1.6 with the Reach buff; Renewal reaches 270. A
// player exactly on the radius is affected and one a unit beyond is not. The casting costs 25 or
// 30 of the 100 energy and resets energyIdle.
TEST(ClassSkills, FortifyAndRenewalReachPlayersAroundForEnergy) {
  const struct {
    PlayerClass cls;
    bool reach;
    f32 radius, cost;
    SkillCue cue;
    f32 cooldown;
  } cases[] = {
      {PlayerClass::Tank, false, 266, 25, SkillCue::Fortify, 18},
      {PlayerClass::Tank, true, 425.6f, 25, SkillCue::Fortify, 18},
      {PlayerClass::Healer, false, 270, 30, SkillCue::Renewal, 15},
  };
  for (const auto& c : cases) {
    Arena a = room();
    const u16 ids[] = {
        a.add(c.cls, {100, 180}),
        a.add(PlayerClass::Dps, {100 + c.radius, 180}),  // on the edge
        a.add(PlayerClass::Dps, {101 + c.radius, 180}),
    };
    Player& caster = a.player(ids[0]);
    Player& in = a.player(ids[1]);
    Player& out = a.player(ids[2]);
    caster.buffs[idx(BuffId::Reach)] = c.reach ? 5.0f : 0.0f;
    caster.energyIdle = 3;
    for (Player* q : {&in, &out}) {
      q->hp = 10;
      q->shield = 0;
      q->debuffs[0] = 5;
    }
    a.w.playerAction(caster.id, ActionKind::UseSlot, 0, 0);
    const auto events = a.w.takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].a, cue(c.cue));
    EXPECT_FLOAT_EQ(events[0].value, c.radius);
    EXPECT_EQ(caster.energy, 100 - c.cost);
    EXPECT_EQ(caster.energyIdle, 0);
    EXPECT_EQ(caster.classSkillCooldown, c.cooldown);
    EXPECT_EQ(out.hp, 10);
    EXPECT_EQ(out.shield, 0);
    EXPECT_EQ(out.debuffs[0], 5);
    // Fortify gives the ally 22.5 shield and both players 4 armor, even the caster, whose shield
    // is already full. Renewal heals 35, from 10 to 45, and clears the ally's first debuff.
    if (c.cls == PlayerClass::Tank) {
      EXPECT_FLOAT_EQ(in.shield, 22.5f);
      EXPECT_EQ(in.buffs[idx(BuffId::Armor)], 4);
      EXPECT_EQ(caster.buffs[idx(BuffId::Armor)], 4);  // full itself, still armored
      EXPECT_EQ(caster.score, 42u);
    } else {
      EXPECT_FLOAT_EQ(in.hp, 45);
      EXPECT_EQ(in.debuffs[0], 0);
      EXPECT_EQ(caster.score, 192u);
    }
  }
}

// Any one of these blocks the Tank's support skill: under 25 energy (24.9 fails), drainLock, or
// exhausted. A refused skill sets no cooldown.
TEST(ClassSkills, SupportSkillsNeedEnergyAndNoDrain) {
  const struct {
    const char* name;
    std::function<void(Player&)> setup;
  } cases[] = {
      {"too little energy", [](Player& p) { p.energy = 24.9f; }},
      {"drained", [](Player& p) { p.drainLock = 1; }},
      {"exhausted", [](Player& p) { p.exhausted = 1; }},
  };
  for (const auto& c : cases) {
    Arena a = room();
    Player& p = a.player(a.add(PlayerClass::Tank, kHere));
    c.setup(p);
    EXPECT_FALSE(a.w.classSkill(p)) << c.name;
    EXPECT_EQ(p.classSkillCooldown, 0) << c.name;
  }
}

// Enemy helpers that keep the enemies alive through a skill.
u16 sturdy(Arena& a, Vec2 pos, f32 radius = 12, EnemyKind kind = EnemyKind::Scout) {
  // Ten thousand health keeps the enemy alive through any skill here, so its stun and health can
  // still be read afterwards.
  return a.enemy(pos, 10000, radius, kind);
}

// For Hit events, b is the enemy that was struck, listed in the order of the hits.
std::vector<u16> hitIds(const std::vector<Event>& events) {
  std::vector<u16> ids;
  for (const Event& e : only(events, EventKind::Hit)) ids.push_back(e.b);
  return ids;
}

// The enemy on the edge sits at r + 11.9 with a radius of 12, so its rim lies 0.1 inside the
// pulse; the one beyond has its rim 0.1 outside. Enemies that are warping in or dead are skipped.
// The pulse replaces the edge enemy's shorter stun of 0.2 with t and cancels its telegraph.
TEST(ActiveSkills, StunPulseStunsWhatItReachesAndCancelsWindUps) {
  Arena a = room();
  Player& p = a.player(a.add(PlayerClass::Dps, kHere));
  const f32 power = 1.5f;
  const f32 r = stunRadius(power), t = stunTime(power);  // 194, 1.225
  const u16 edge = sturdy(a, {300 + r + 11.9f, 180});    // its rim inside
  const u16 beyond = sturdy(a, {300 - r - 12.1f, 180});
  const u16 boss = sturdy(a, {300, 260}, 46, EnemyKind::Boss);
  const u16 warping = sturdy(a, {330, 180});
  const u16 dead = sturdy(a, {270, 180});
  a.w.enemy(warping)->warpIn = 1;
  a.w.enemy(dead)->dead = 1;
  a.w.enemy(edge)->telegraph = 1;
  a.w.enemy(edge)->stun = 0.2f;
  a.w.enemy(boss)->stun = 2;
  p.buffs[idx(BuffId::Fury)] = 1;

  EXPECT_TRUE(a.w.activeSkill(p, SkillId::StunPulse, power));
  EXPECT_FLOAT_EQ(a.w.enemy(edge)->stun, t);
  EXPECT_EQ(a.w.enemy(edge)->telegraph, 0);
  EXPECT_EQ(a.w.enemy(boss)->stun, 2);  // a boss gets only 35 percent, and keeps a longer stun
  a.w.enemy(boss)->stun = 0;
  EXPECT_EQ(a.w.enemy(beyond)->stun, 0);
  EXPECT_EQ(a.w.enemy(warping)->stun, 0);
  EXPECT_EQ(a.w.enemy(dead)->stun, 0);
  const auto events = a.w.takeEvents();
  EXPECT_EQ(hitIds(events), (std::vector<u16>{edge, boss}));
  // Each hit deals power * 6, scaled by 1.75 under Fury: 1.5 * 6 * 1.75 = 15.75.
  for (const Event& e : only(events, EventKind::Hit)) EXPECT_FLOAT_EQ(e.value, power * 6 * 1.75f);
  ASSERT_EQ(only(events, EventKind::SkillCue).size(), 1u);
  EXPECT_FLOAT_EQ(only(events, EventKind::SkillCue)[0].value, r);

  // With its stun now at zero, the boss takes 0.35 * t, about 0.43.
  a.w.activeSkill(p, SkillId::StunPulse, power);
  EXPECT_FLOAT_EQ(a.w.enemy(boss)->stun, t * 0.35f);
}

// An aim of 0 points along +x. With only an enemy behind and one off the cone, the skill is
// refused and emits nothing. Each bolt cue carries the hit point in pos, the truncated jump length
// in b, and in value the angle from the target back to where the bolt came from. For the first
// bolt that angle is atan2(0, -200) = pi.
TEST(ActiveSkills, ArcLightningStartsInFrontAndJumpsToTheNearest) {
  Arena a = room();
  Player& p = a.player(a.add(PlayerClass::Dps, {100, 180}));
  p.aim = 0;
  const u16 behind = sturdy(a, {60, 180});
  const u16 offCone = sturdy(a, {130, 260});  // 1.21 rad off the aim
  EXPECT_FALSE(a.w.activeSkill(p, SkillId::ArcLightning, 1));
  EXPECT_TRUE(a.w.takeEvents().empty());

  const u16 aside = sturdy(a, {330, 240});  // in the cone, but a worse start than the line
  const u16 line[] = {sturdy(a, {300, 180}), sturdy(a, {400, 180}), sturdy(a, {500, 180}), sturdy(a, {600, 180}),
                      sturdy(a, {700, 180})};
  EXPECT_TRUE(a.w.activeSkill(p, SkillId::ArcLightning, 1));
  const auto events = a.w.takeEvents();
  // Power 1: the first hit and three jumps, each to the nearest not hit yet.
  EXPECT_EQ(hitIds(events), (std::vector<u16>{line[0], aside, line[1], line[2]}));
  // At power 1 each hit deals 28.
  for (const Event& e : only(events, EventKind::Hit)) EXPECT_FLOAT_EQ(e.value, 28);
  const auto bolts = only(events, EventKind::SkillCue);
  ASSERT_EQ(bolts.size(), 4u);
  EXPECT_EQ(bolts[0].pos, (Vec2{300, 180}));
  EXPECT_EQ(bolts[0].a, cue(SkillCue::ArcLightning));
  EXPECT_EQ(bolts[0].b, 200);
  EXPECT_FLOAT_EQ(bolts[0].value, kPi);
  EXPECT_EQ(bolts[1].pos, (Vec2{330, 240}));
  EXPECT_EQ(bolts[1].b, 67);  // sqrt(30^2 + 60^2), truncated
  EXPECT_FLOAT_EQ(bolts[1].value, std::atan2(-60.0f, -30.0f));
  for (const u16 id : {behind, offCone, line[3], line[4]}) EXPECT_EQ(a.w.enemy(id)->hp, 10000);
}

TEST(ActiveSkills, ArcLightningNeedsSightAndAFreeRayForEveryJump) {
  Arena a({
      "####################",
      "#..................#",
      "#......#...........#",
      "#......#...........#",
      "#......#...........#",
      "#..................#",
      "####################",
  });
  Player& p = a.player(a.add(PlayerClass::Dps, {100, 140}));
  p.aim = 0;
  const u16 hidden = sturdy(a, {340, 140});  // behind the pillar
  // Power 3 is refused when the only enemy in the cone is hidden behind the pillar.
  EXPECT_FALSE(a.w.activeSkill(p, SkillId::ArcLightning, 3));
  const u16 seen = sturdy(a, {250, 60});  // over the pillar's top, 0.49 rad off the aim
  EXPECT_TRUE(a.w.activeSkill(p, SkillId::ArcLightning, 3));
  const auto ids = hitIds(a.w.takeEvents());
  // The hidden one is near the first target but the ray between them is blocked.
  EXPECT_EQ(ids, (std::vector<u16>{seen}));
  EXPECT_EQ(a.w.enemy(hidden)->hp, 10000);
}

TEST(ActiveSkills, PulseAndArcRightAfterEnemiesDiedTouchOnlyTheLiving) {
  Arena a = room();
  Player& p = a.player(a.add(PlayerClass::Dps, kHere));
  p.aim = 0;
  p.activeSkills[0] = kStun;
  p.activeSkills[1] = kArc;
  p.skills[kStun] = {2, 10};
  p.skills[kArc] = {2, 10};
  // The doomed come first: once they are gone every index the grid held
  // before the tick's end is shifted or past the end of the list.
  for (int i = 0; i < 10; ++i) a.enemy({360.0f + 8 * i, 260}, 1);
  std::vector<u16> living;
  for (int i = 0; i < 6; ++i) living.push_back(sturdy(a, {340.0f + 30 * i, 150.0f + 10 * i}));
  // The blast kills the ten one-health enemies, and the step then removes them, as the size check
  // confirms.
  a.w.explode({400, 260}, 50, 100, 0, 0);
  a.w.step();
  ASSERT_EQ(a.w.enemies.size(), living.size());
  a.w.enemies.shrink_to_fit();  // so a read past the end is outside the allocation
  a.w.takeEvents();

  // Slot 1 holds the pulse and slot 2 the arc; the pulse's cue comes first and both slots start a
  // cooldown.
  a.w.playerAction(p.id, ActionKind::UseSlot, 1, 0);
  a.w.playerAction(p.id, ActionKind::UseSlot, 2, 0);
  const auto events = a.w.takeEvents();
  const auto hits = hitIds(events);
  EXPECT_FALSE(hits.empty());
  for (const u16 id : hits) EXPECT_NE(std::find(living.begin(), living.end(), id), living.end()) << id;
  EXPECT_EQ(only(events, EventKind::SkillCue).front().a, cue(SkillCue::StunPulse));
  EXPECT_GT(p.activeCooldowns[0], 0);
  EXPECT_GT(p.activeCooldowns[1], 0);
}

}  // namespace
}  // namespace zor
