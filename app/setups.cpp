// Development set-ups of --warp and --show: the session set-ups as plain
// functions, and where the App applies them: at the single-player start, once
// the App is built, and on each frame of the game screen.
#include "app/setups.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string_view>

#include "app/app.h"
#include "online/api.h"
#include "platform/sys.h"

using zor::GearItem;
using zor::GearSlot;
using zor::PlayerClass;
using zor::Rarity;
using zor::Vec2;

namespace {

// The frame an environment show word starts its event when it has no '@' part; showEventFrame
// returns it, and framePresets compares the result with frameCount.
constexpr int kDefaultEventFrame = 30;

// Digits from the front of text, saturating at INT_MAX; 0 without any.
int leadingNumber(std::string_view text) {
  // n is a long long that never exceeds INT_MAX, so n * 10 + 9 cannot overflow before the clamp.
  // For example, "12x" gives 12, "99999999999" gives INT_MAX, and both "" and "x" give 0.
  long long n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    n = std::min<long long>(n * 10 + (c - '0'), INT_MAX);
  }
  return static_cast<int>(n);
}

// Indexes such as bossRoom, secretRoom and path entries may be negative or past the end of the
// room list. warpPoint uses this check to fall back to the own position instead of indexing.
bool validRoom(const zor::Map& map, int room) { return room >= 0 && room < static_cast<int>(map.rooms.size()); }

// Rooms are measured in tiles, so the centre is taken in tiles, possibly on a half tile, and then
// scaled by kTile. For example, x 4 and w 5 give 6.5 tiles across.
Vec2 roomCentre(const zor::Room& r) {
  return Vec2{r.x + r.w / 2.0f, r.y + r.h / 2.0f} * zor::kTile;
}

// The player's position becomes what map.moveCircle returns for the point, called with a 0.1-unit
// step along x and 13 as its last argument, not the raw point.
void place(const zor::Map& map, zor::Player& p, Vec2 point) { p.move.pos = map.moveCircle(point, {0.1f, 0}, 13); }

void armFully(zor::Player& p) {
  // Each weapon index from 1 to kWeapons - 1 is filled to its ammoCap; index 0's ammo is left as
  // it was.
  p.weaponMask = 63;
  for (int w = 1; w < zor::kWeapons; ++w) p.ammo[w] = static_cast<zor::u16>(zor::weaponInfo(static_cast<zor::WeaponId>(w)).ammoCap);
}

void fillAmmo(zor::Player& p, zor::WeaponId w) {
  // The OR keeps the weapons already owned and adds this weapon's bit; then only this weapon's
  // ammo is filled to its cap.
  p.weaponMask = static_cast<zor::u8>(p.weaponMask | (1u << zor::idx(w)));
  p.ammo[zor::idx(w)] = static_cast<zor::u16>(zor::weaponInfo(w).ammoCap);
}

// The trading loadout of "shop" and "closet", without a sound or message.
void tradingLoadout(zor::World& w, zor::Player& own, Vec2 at) {
  using enum GearSlot;
  // Coins and the worn bag are set directly. The items below go through giveGear, giveItem and
  // addConsumables with LootSource::Shop at the warp point.
  own.coins = 400;
  own.wornBag = {12, zor::BagRarity::Rare};
  // Ten pieces that mix slots, rarities, classes, levels and affixes.
  const GearItem pieces[] = {
      {Vest, Rarity::Quality, PlayerClass::Dps, 6, zor::Affix::None},
      {Headgear, Rarity::Epic, PlayerClass::Dps, 9, zor::Affix::Precision},
      {Boots, Rarity::Basic, PlayerClass::Dps, 3, zor::Affix::None},
      {ShieldGenerator, Rarity::Quality, PlayerClass::Dps, 5, zor::Affix::None},
      {Vest, Rarity::Epic, PlayerClass::Dps, 7, zor::Affix::Vitality},
      {Headgear, Rarity::Basic, PlayerClass::Tank, 2, zor::Affix::None},
      {Boots, Rarity::Quality, PlayerClass::Healer, 4, zor::Affix::None},
      {ShieldGenerator, Rarity::Basic, PlayerClass::Tank, 1, zor::Affix::None},
      {Pants, Rarity::Quality, PlayerClass::Dps, 6, zor::Affix::None},
      {Pants, Rarity::Basic, PlayerClass::Healer, 2, zor::Affix::None},
  };
  for (const GearItem& g : pieces) w.giveGear(own, g, zor::LootSource::Shop, at);
  w.giveItem(own, zor::Item::of(zor::BagItem{8, zor::BagRarity::Uncommon}), zor::LootSource::Shop, at);
  w.addConsumables(own, zor::Consumable::FieldRation, 14);
  // The events raised by these gifts are taken and dropped here, so none of them reaches the App's
  // event handlers.
  w.takeEvents();
}

// The point a warp word names; the own position when the map lacks it.
// Mines and room hazards are laid on the way.
Vec2 warpPoint(zor::World& w, zor::Player& own, const std::string& word) {
  const zor::Map& map = w.map;
  const Vec2 here = own.move.pos;
  const auto& path = map.path;
  // The boss point is 220 units below the boss room's centre. A missing or out-of-range boss room
  // leaves the player where it is.
  if (word == "boss") return validRoom(map, map.bossRoom) ? roomCentre(map.rooms[map.bossRoom]) + Vec2{0, 220} : here;
  if (word == "secret") {
    return validRoom(map, map.secretRoom) ? roomCentre(map.rooms[map.secretRoom]) + Vec2{0, 200} : here;
  }
  if (word == "dark") {
    // The first dark room in list order is used, and the player lands on the centre of its door
    // tile.
    for (const zor::Room& r : map.rooms)
      if (r.dark) return zor::tileCentre(r.doorX, r.doorY);
    return here;
  }
  // The shop point is 46 units below the terminal and is only used when the map has a terminal.
  if (word == "shop") return map.hasTerminal ? map.terminal + Vec2{0, 46} : here;
  if (word == "closet") {
    // The closet word falls back to the shop point when the map has no closets.
    if (!map.closets.empty()) return map.closets[0].pos + Vec2{0, 40};
    return map.hasTerminal ? map.terminal + Vec2{0, 46} : here;
  }
  if (word == "mines") {
    // The second path room is used when the path has two or more rooms, else the first. Three
    // mines with ids 900 to 902 go at fixed offsets around its centre, and the player ends 150
    // left of it and 30 below.
    const int k = path.size() >= 2 ? 1 : 0;
    if (path.empty() || !validRoom(map, path[k])) return here;
    const Vec2 c = roomCentre(map.rooms[path[k]]);
    const Vec2 spots[] = {{-60, 20}, {40, -70}, {110, 60}};
    for (int i = 0; i < 3; ++i) w.mines.push_back({static_cast<zor::u16>(900 + i), c + spots[i], -1, 0});
    return c + Vec2{-150, 30};
  }
  if (word == "fire" || word == "gas") {
    // k is the third path room, or the last one when the path is shorter: size 5 gives 2, size 2
    // gives 1, size 1 gives 0. An empty path yields 0 but returns before k is used. The hazard
    // starts off-centre, with kind 1 for fire and 2 for gas.
    const std::size_t k = std::min<std::size_t>(2, path.empty() ? 0 : path.size() - 1);
    if (path.empty() || !validRoom(map, path[k])) return here;
    const Vec2 c = roomCentre(map.rooms[path[k]]);
    w.startRoomHazard(path[k], c + Vec2{70, 40}, word == "fire" ? 1 : 2);
    // The player ends at the room's centre with immortal set.
    own.immortal = 1;
    return c;
  }
  // word is never empty here, because warpSetUp returns on an empty word. A leading digit picks a
  // checkpoint by number, clamped to the last one: "7" with four checkpoints gives index 3, and
  // "2b" gives 2.
  if (word[0] >= '0' && word[0] <= '9') {
    if (map.checkpoints.empty()) return here;
    const std::size_t last = map.checkpoints.size() - 1;
    return map.checkpoints[std::min<std::size_t>(static_cast<std::size_t>(leadingNumber(word)), last)].pos;
  }
  // Any other word, including the art-check words, leaves the point at the own position.
  return here;
}

void giveSkillsAndBar(zor::World& w, zor::Player& own) {
  using zor::SkillId;
  // learn writes the rarity and level straight into the skill slot, with no offer or event.
  auto learn = [&](SkillId id, zor::u8 rarity, zor::u8 level) { own.skills[zor::idx(id)] = {rarity, level}; };
  learn(SkillId::Might, 1, 3);
  learn(SkillId::Swiftness, 0, 2);
  learn(SkillId::LongDash, 2, 4);
  learn(SkillId::StunPulse, 0, 3);
  learn(SkillId::ArcLightning, 1, 2);
  // Both active slots get skills. Slot 0 has no cooldown, while slot 1 and the class skill still
  // have cooldowns left.
  own.activeSkills[0] = static_cast<zor::u8>(SkillId::StunPulse);
  own.activeSkills[1] = static_cast<zor::u8>(SkillId::ArcLightning);
  own.activeCooldowns[0] = 0;
  own.activeCooldowns[1] = 3;
  own.classSkillCooldown = 4;
  w.addConsumables(own, zor::Consumable::FieldRation, 3);
  w.addConsumables(own, zor::Consumable::ShieldCell, 1);
}

// Class, wanted class, place, aim and no dash.
void pose(zor::World& w, zor::Player& p, PlayerClass cls, Vec2 at, float aim) {
  // setClass runs first; wantedClass is then matched to it, and any dash state is cleared.
  w.setClass(p, cls);
  p.wantedClass = cls;
  p.move.pos = at;
  p.move.dashTime = 0;
  p.move.dashDir = {};
  p.aim = aim;
}

zor::Player& model(zor::World& w, const std::string& name, PlayerClass cls, Vec2 at, float aim) {
  // Adds a named player of the given class, poses it, and returns the reference for further
  // dressing.
  zor::Player& p = *w.player(w.addPlayer(name, cls));
  pose(w, p, cls, at, aim);
  return p;
}

void bags(zor::World& w, zor::u16 ownId) {
  // kBags[k] is the bag for column k, from size 4 up to 16, and kRows gives each row's class.
  const zor::BagItem kBags[7] = {{4, zor::BagRarity::Common}, {6, zor::BagRarity::Common},
                                 {8, zor::BagRarity::Uncommon}, {10, zor::BagRarity::Rare},
                                 {12, zor::BagRarity::Epic},    {14, zor::BagRarity::Epic},
                                 {16, zor::BagRarity::Epic}};
  const PlayerClass kRows[3] = {PlayerClass::Dps, PlayerClass::Tank, PlayerClass::Healer};
  zor::Player& own = *w.player(ownId);
  const Vec2 start = own.move.pos;
  // The own player takes row 0, column 3: 110 units above its start, wearing the smallest bag.
  pose(w, own, PlayerClass::Dps, start + Vec2{0, -110}, 1.2f);
  own.wornBag = kBags[0];
  for (int r = 0; r < 3; ++r) {
    for (int k = 0; k < 7; ++k) {
      if (r == 0 && k == 3) continue;  // the own player's place
      // Columns are 80 units apart around column 3, and rows are 100 apart. k 0 gives x - 240 and
      // k 6 gives x + 240; rows sit at y - 110, - 10 and + 90. Row 1 faces the other way.
      const Vec2 at{start.x + 80.0f * (k - 3), start.y - 110 + 100.0f * r};
      model(w, "Model", kRows[r], at, r == 1 ? -1.6f : 1.2f).wornBag = kBags[k];
    }
  }
}

void wearOutfit(zor::World& w, zor::Player& p, int row) {
  struct Outfit {
    Rarity rarity;
    PlayerClass role;
    zor::u8 level;
  };
  // Row 0 has level 0, which leaves each slot empty. Rows 1 to 3 fill each slot with that row's
  // rarity, class and level, so row must be 0 to 3.
  const Outfit kOutfits[4] = {{Rarity::Basic, PlayerClass::Dps, 0},
                              {Rarity::Basic, PlayerClass::Dps, 3},
                              {Rarity::Quality, PlayerClass::Tank, 6},
                              {Rarity::Epic, PlayerClass::Healer, 10}};
  const Outfit& o = kOutfits[row];
  for (int s = 0; s < zor::kGearSlots; ++s) {
    p.worn[s] = o.level == 0 ? GearItem{} : GearItem{static_cast<GearSlot>(s), o.rarity, o.role, o.level};
  }
  // refreshGear runs once, after all the slots are written.
  w.refreshGear(p);
}

void wardrobe(zor::World& w, zor::u16 ownId) {
  const PlayerClass kColumns[6] = {PlayerClass::Dps, PlayerClass::Tank, PlayerClass::Healer,
                                   PlayerClass::Dps, PlayerClass::Tank, PlayerClass::Healer};
  zor::Player& own = *w.player(ownId);
  // The own player is moved 200 left and 150 up and becomes cell 0,0 with the empty outfit; the
  // loop skips that cell.
  pose(w, own, PlayerClass::Dps, own.move.pos + Vec2{-200, -150}, 1.2f);
  wearOutfit(w, own, 0);
  const Vec2 origin = own.move.pos;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 6; ++c) {
      if (r == 0 && c == 0) continue;
      // Cells are 80 units across and 95 down. Columns 0 to 2 face one way and 3 to 5 the other,
      // and each row wears its own outfit.
      zor::Player& p = model(w, "Model", kColumns[c], origin + Vec2{80.0f * c, 95.0f * r}, c < 3 ? 1.2f : -1.6f);
      wearOutfit(w, p, r);
    }
  }
}

void crowd(zor::World& w, zor::u16 ownId, int role) {
  const Vec2 start = w.player(ownId)->move.pos;
  // resolveCircle may shift gunnerAt before the awake Gunner is spawned there. framePresets pins
  // the mouse at this same offset for the DPS role.
  Vec2 gunnerAt = start + Vec2{-190, 80};
  w.map.resolveCircle(gunnerAt, 16);
  w.spawnEnemy(zor::EnemyKind::Gunner, gunnerAt, -1, 0, 0).awake = 1;

  struct Friend {
    Vec2 offset;
    PlayerClass cls;
  };
  const Friend kFriends[6] = {{{12, 4}, PlayerClass::Dps},   {{-24, -10}, PlayerClass::Healer},
                              {{4, 30}, PlayerClass::Tank},  {{30, -40}, PlayerClass::Dps},
                              {{-90, 20}, PlayerClass::Dps}, {{160, -60}, PlayerClass::Dps}};
  // Six friends cluster around the start, all aiming at 0.3. The last one stands at 160, -60,
  // where framePresets pins the mouse for the other roles.
  for (const Friend& f : kFriends) model(w, "Friend", f.cls, start + f.offset, 0.3f);

  zor::Player& own = *w.player(ownId);
  // role is clamped before the cast, so 5 gives Healer and -1 gives DPS.
  const PlayerClass cls = static_cast<PlayerClass>(std::clamp(role, 0, 2));
  pose(w, own, cls, start, 0.3f);
  // conformWeapons runs after the class is set. After it, a tank or healer gets its class weapon
  // filled and held.
  w.conformWeapons(own);
  if (cls == PlayerClass::Tank) {
    fillAmmo(own, zor::WeaponId::Bastion);
    own.weapon = zor::WeaponId::Bastion;
    // Each player within 240 units of the start, the friends and the own player included, gets
    // bastionGuard 2.5.
    for (zor::Player& q : w.players)
      if (zor::distSq(q.move.pos, start) <= 240.0f * 240.0f) q.bastionGuard = 2.5f;
  } else if (cls == PlayerClass::Healer) {
    fillAmmo(own, zor::WeaponId::Remedy);
    own.weapon = zor::WeaponId::Remedy;
    const zor::WeaponInfo& remedy = zor::weaponInfo(zor::WeaponId::Remedy);
    // Three Remedy bullets are placed along the direction of their shared velocity. They are owned
    // by the own player and use the weapon's damage and life.
    for (const Vec2 at : {Vec2{37.5f, -14.0f}, Vec2{73.0f, -27.4f}, Vec2{108.6f, -40.7f}})
      w.spawnBullet(remedy.bullet, start + at, {711.6f, -266.9f}, remedy.damage, remedy.life, true, ownId);
  }
}

void guns(zor::World& w, zor::u16 ownId) {
  zor::Player& own = *w.player(ownId);
  const Vec2 start = own.move.pos;
  // The own player moves through moveCircle to column 0 of the top row, and the models fill the
  // rest.
  own.move.pos = w.map.moveCircle(start, {-260, -55}, 13);
  own.weapon = zor::WeaponId::Rifle;
  own.aim = 0.12f;
  for (int n = 1; n <= 15; ++n) {
    // n % 8 picks the weapon. n 1 to 7 fill the top row, and n 8 to 15 fill the bottom row with
    // weapons 0 to 7. For example, n 9 gets weapon 1 at x - 184, y + 55, facing 3.03.
    const auto weapon = static_cast<zor::WeaponId>(n % 8);
    // Remedy goes to a healer and Bastion to a tank, so each model's class matches its gun.
    const PlayerClass cls = weapon == zor::WeaponId::Remedy    ? PlayerClass::Healer
                            : weapon == zor::WeaponId::Bastion ? PlayerClass::Tank
                                                               : PlayerClass::Dps;
    const Vec2 at{start.x - 260 + 76.0f * (n % 8), start.y + (n < 8 ? -55.0f : 55.0f)};
    zor::Player& p = model(w, "Gun " + std::to_string(n), cls, at, n < 8 ? 0.12f : 3.03f);
    fillAmmo(p, weapon);
    p.weapon = weapon;
  }
}

void gallery(zor::World& w, zor::u16 ownId) {
  using enum zor::EnemyKind;
  // Twelve enemies: the first seven stand in a row 120 units above, the other five 95 below, 62
  // apart. i 7 starts the lower row at column 0.
  const zor::EnemyKind kKinds[12] = {Scout, Scout, Gunner, Gunner, Bomber, Bomber, Lancer, Lancer, Healer, Healer, Tank, Elite};
  const float kFacing[4] = {0.5f, 2.6f, 1.5f, -1.5f};
  const Vec2 start = w.player(ownId)->move.pos;
  for (int i = 0; i < 12; ++i) {
    const Vec2 at{start.x - 190 + 62.0f * (i % 7), i < 7 ? start.y - 120 : start.y + 95};
    zor::Enemy& e = w.spawnEnemy(kKinds[i], at, -1, 0.6f, 0);
    // Facing cycles through the four angles by i % 4.
    e.facing = kFacing[i % 4];
    e.awake = 1;
  }
  model(w, "TANK", PlayerClass::Tank, start + Vec2{-60, 10}, 2.4f);
  model(w, "HEALER", PlayerClass::Healer, start + Vec2{60, 10}, 0.9f);
  w.player(ownId)->aim = 1.3f;
  // The loop covers each player, the own one included. Healers get 12 energy, 35 hp and an ability
  // time of at least 1; tanks get 0 energy, 30 shield and 3.
  for (zor::Player& p : w.players) {
    if (p.playerClass == PlayerClass::Healer) {
      p.energy = 12;
      p.hp = 35;
      p.abilityTime = std::max(zor::classInfo(PlayerClass::Healer).abilityTime, 1.0f);
    } else if (p.playerClass == PlayerClass::Tank) {
      p.energy = 0;
      p.shield = 30;
      p.abilityTime = 3;
    }
  }
  // A DrainPulse hazard with radius 120 and a 1.2 fuse goes 260 right and 40 below the start, with
  // its id taken from nextHazardId.
  zor::Hazard drain;
  drain.id = zor::World::takeId(w.nextHazardId);
  drain.kind = zor::HazardKind::DrainPulse;
  drain.pos = start + Vec2{260, 40};
  drain.radius = 120;
  drain.fuse = drain.fuseTotal = 1.2f;
  w.hazards.push_back(drain);
}

}  // namespace

zor::EnvKind s_envShowKind(const std::string& show) {
  // Position k among the prefixes is cast to EnvKind value k, so the words' order ties to that
  // enum. Matching is by prefix and the first match wins, so "meteor@90" gives value 1.
  const char* const kWords[] = {"raid", "meteor", "portal", "flare", "breach", "wheel"};
  for (int k = 0; k < 6; ++k)
    if (show.starts_with(kWords[k])) return static_cast<zor::EnvKind>(k);
  return zor::EnvKind::None;
}

int showEventFrame(const std::string& show) {
  const std::size_t at = show.find('@');
  // "meteor@90" gives 90 and "meteor" gives 30, while "meteor@" and "meteor@x" both give 0.
  return at == std::string::npos ? kDefaultEventFrame : leadingNumber(std::string_view(show).substr(at + 1));
}

void warpSetUp(zor::LocalSession& session, const std::string& word) {
  zor::World& w = session.world;
  zor::Player* own = w.player(session.ownId);
  if (word.empty() || !own) return;
  // The point is found first, which can lay mines or a hazard. The player is then placed and
  // armed, and the loadout is given at that same point.
  const Vec2 point = warpPoint(w, *own, word);
  place(w.map, *own, point);
  armFully(*own);
  if (word == "shop" || word == "closet") tradingLoadout(w, *own, point);
}

void showSetUp(zor::LocalSession& session, const std::string& show) {
  zor::World& w = session.world;
  zor::Player* own = w.player(session.ownId);
  if (!own) return;
  // "tip" matches any word starting with it. "later" asks for two offers in turn, with 2 and then
  // 1.
  if (show == "skills" || show == "offer" || show == "later" || show.starts_with("tip")) {
    giveSkillsAndBar(w, *own);
    if (show == "offer") w.offerSkills(*own, 2);
    if (show == "later") {
      w.offerSkills(*own, 2);
      w.offerSkills(*own, 1);
    }
  }
  if (show == "outlet") {
    const zor::Outlet* nearest = nullptr;
    // The strict < keeps the first of several equally near outlets.
    for (const zor::Outlet& o : w.map.outlets)
      if (!nearest || zor::distSq(o.pos, own->move.pos) < zor::distSq(nearest->pos, own->move.pos)) nearest = &o;
    if (nearest) place(w.map, *own, nearest->pos + Vec2{0, 36});
    // The shield drops to a fifth of maxShield even when there is no outlet and the player stays
    // put.
    own->shield = own->maxShield() / 5;
  }
}

ArtCheck artCheckSetUp(zor::LocalSession& session, const std::string& word, int role) {
  zor::World& w = session.world;
  const zor::u16 ownId = session.ownId;
  const bool known = word == "bags" || word == "wardrobe" || word == "crowd" || word == "guns" || word == "gallery";
  // An unknown word or a missing own player returns both flags false and leaves the world
  // untouched.
  if (!known || !w.player(ownId)) return {};
  // Enemies and pending enemies are cleared, so only the posed enemies remain.
  w.enemies.clear();
  w.pendingEnemies.clear();
  if (word == "bags") bags(w, ownId);
  if (word == "wardrobe") wardrobe(w, ownId);
  if (word == "crowd") crowd(w, ownId, role);
  if (word == "guns") guns(w, ownId);
  if (word == "gallery") gallery(w, ownId);
  // Events raised by the set-up are dropped, the views are rebuilt and the session is paused. Only
  // "guns" leaves partyView off.
  w.takeEvents();
  session.rebuildViews();
  session.setPaused(true);
  return {true, word != "guns"};
}

void App::setUpSingle(zor::LocalSession& session) {
  // options.warp goes to both warpSetUp and artCheckSetUp, so an art-check word also passes
  // through place and armFully at the unchanged position.
  warpSetUp(session, options.warp);
  showSetUp(session, options.show);
  const ArtCheck check = artCheckSetUp(session, options.warp, role);
  // These flags are only ever set here, never cleared.
  if (check.holdPaused) holdPaused = true;
  if (check.partyView) renderer.forceNames = true;
  // The first frames show the world as the set-ups left it.
  session.rebuildViews();
}

void App::startPresets() {
  const std::string& show = options.show;
  // These three words open the online screens first. "online" with no token fakes a signed-in
  // account. "signin" and "code" clear the account; "code" then sets a pending code, and "signin"
  // fills the form with a failed attempt.
  if (show == "online" || show == "signin" || show == "code") {
    openOnline();
    if (show == "online" && account.token.empty()) {
      account.name = "Sample";  // signed in "as if": no website issued this
      account.token = "DUMMY";
    } else if (show != "online") {
      account = {};
    }
    if (show == "code") pending = "DUMMY";
    if (show == "signin") {
      login = "player@example.com";
      password = "demo-password";
      onlineMessage = "That name or email and password don't match an account.";
    }
  } else if (show == "down") {
    screen = Screen::ServerDown;
    downTitle = "DOWN FOR MAINTENANCE";
    downText = "Back in 5 minutes: a new version is on its way.";
    downTimer = 42;
  } else if (show == "connecting") {
    screen = Screen::Connecting;
    connectTitle = "SIGNING IN";
  } else if (show == "update" || show == "update-page" || show == "update-failed") {
    release.version = "0.9.0";
    screen = Screen::Update;
    updateDone = 7300000;
    updateTotal = 18400000;
    // updateView is 1 for "update", 0 for "update-page" and 3 for "update-failed".
    updateView = show == "update" ? 1 : show == "update-page" ? 0 : 3;
    if (show == "update-page") updateText = "This build of the game doesn't update itself.";
    if (show == "update-failed") updateText = "The download is damaged: it isn't what the website said it would be.";
  } else if (show == "help") {
    screen = Screen::Help;
  } else if (show == "settings") {
    screen = Screen::Settings;
  } else if (show == "pause") {
    // Pause needs a game, and the game itself is paused only when it is local.
    if (game) {
      screen = Screen::Pause;
      if (game->isLocal()) game->setPaused(true);
    }
  } else if (show == "scores") {
    hud.scoreboard = true;
  } else if (show == "standings") {
    hud.standings = true;
  } else if (show == "notice") {
    hud.showNotice = true;
  } else if (show == "error") {
    showError("COULD NOT CONNECT",
              "Could not reach the game server, nor " + online::host(site) + ". Check your internet connection.", true);
  }
}

void App::framePresets() {
  const std::string& show = options.show;
  // This runs each frame, so these panel flags are set again on every frame while the word is
  // given.
  if (show == "character") gear.characterOpen = true;
  if (show == "gear") gear.characterOpen = gear.bagOpen = gear.previewFirst = true;
  if (show == "inventory") gear.bagOpen = gear.previewFirst = true;
  if (show == "shop") gear.bagOpen = gear.tradeOpen = true;
  // The debug view opens once, on frame 30, and only when there is a game.
  if (show == "debug" && frameCount == 30 && game) openDebug();

  if (options.warp == "crowd" && game) {
    const Vec2 own = game->view().self.move.pos;
    // The DPS role aims at the Gunner's offset from crowd, and other roles aim at the last
    // friend's offset. The world point is mapped to the screen as (point - focus) * zoom + anchor.
    const Vec2 target = own + (role == static_cast<int>(PlayerClass::Dps) ? Vec2{-190, 80} : Vec2{160, -60});
    const gfx::Camera& cam = renderer.camera;
    sys::pinMouse((target - cam.focus) * cam.zoom + cam.anchor);
  }
  if (show == "later") hud.offerDeferred = true;

  const zor::EnvKind env = s_envShowKind(show);
  // Matching frameCount exactly starts the event once, and only a local session's world receives
  // it.
  if (env != zor::EnvKind::None && frameCount == showEventFrame(show)) {
    if (auto* local = dynamic_cast<zor::LocalSession*>(game.get())) local->world.startEnv(env);
  }
}
