// The scoreboard while Tab is held and, for the last seconds before the next
// level, the standings: one table of the roster by score, the standings
// adding the points gained this level and who finishes on top.
#include "hud/hud_internal.h"
#include "platform/sys.h"

namespace {

using namespace hud;

// Column offsets from the table's left edge in multiples of s; < 0 for a
// column not drawn.
struct Columns {
  float gained = -1;
  float kills;
  float deaths;
  float ping = -1;
  float role = -1;
  float width;
};

Columns columnsFor(bool standings, bool local) {
  Columns c;
  c.kills = standings ? 492.0f : 382.0f;
  c.deaths = c.kills + 62;
  if (standings) c.gained = 382;
  if (!local && !standings) c.ping = c.deaths + 72;
  if (!local) c.role = c.ping >= 0 ? c.ping + 60 : c.deaths + 76;
  c.width = local ? c.deaths + 84 : c.role + 92;
  return c;
}

// Gained since the level started: the score over the last recorded start of
// the same player; the whole score without one, or when the score fell.
std::uint32_t gainedThisLevel(const HudState& hud, const zor::RosterEntry& r) {
  std::uint32_t start = 0;
  for (const auto& [id, score] : hud.levelStartScores)
    if (id == r.id) start = score;
  return r.score >= start ? r.score - start : r.score;
}

// Highest score first, equal scores in roster order. An insertion sort:
// stable, and unlike std::stable_sort it needs no buffer.
void sortByScore(std::vector<const zor::RosterEntry*>& rows) {
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const zor::RosterEntry* r = rows[i];
    std::size_t j = i;
    for (; j > 0 && rows[j - 1]->score < r->score; --j) rows[j] = rows[j - 1];
    rows[j] = r;
  }
}

void crown(float nameEnd, float ry, float s) { leaderCrown(nameEnd + 8 * s, ry + 3 * s, s); }

}  // namespace

namespace hud {

void drawScores(const zor::Session& session, const HudState& hud, float s, bool standings) {
  // Kept between frames so a held scoreboard allocates nothing.
  static std::vector<const zor::RosterEntry*> rows;
  rows.clear();
  for (const zor::RosterEntry& r : session.roster().entries) rows.push_back(&r);
  sortByScore(rows);
  const Columns col = columnsFor(standings, session.isLocal());
  const float n = static_cast<float>(rows.size());
  const float width = col.width * s;
  const float height = ((standings ? 104 : 78) + 26 * n + (standings ? 40 : 0)) * s;
  const float x = (sys::screenWidth() - width) / 2, y = (sys::screenHeight() - height) / 2;
  const zor::u16 self = session.selfId();
  const bool hasLeader = rows.size() >= 2 && rows[0]->score != 0;

  gfx::rect(x, y, width, height, standings ? 0xf2170f0b : 0xeb170f0b);
  gfx::rectLines({x, y, width, height}, 2, standings ? gfx::alpha(kGold, 0.6f) : 0xff44332a);
  float headers;
  if (standings) {
    gfx::textCentered(fmt("LEVEL %d CLEARED", session.level()), x + width / 2, y + 14 * s, 24 * s, kGold);
    std::string verdict = "Final standings";
    if (hasLeader) verdict = rows[0]->id == self ? "You finish on top" : rows[0]->name + " finishes on top";
    gfx::textCentered(verdict, x + width / 2, y + 46 * s, 12 * s, kLight);
    headers = y + 74 * s;
  } else {
    gfx::text(fmt("LEVEL %d", session.level()), x + 20 * s, y + 14 * s, 20 * s, kLight);
    headers = y + 48 * s;
  }
  const auto header = [&](const char* text, float at) {
    if (at >= 0) gfx::text(text, x + at * s, headers, 10 * s, kDim);
  };
  header("#", 20);
  header("PLAYER", 62);
  header("SCORE", 286);
  header("THIS LEVEL", col.gained);
  header("KILLS", col.kills);
  header("DEATHS", col.deaths);
  header("PING", col.ping);
  header("ROLE", col.role);

  for (std::size_t k = 0; k < rows.size(); ++k) {
    const zor::RosterEntry& r = *rows[k];
    const float ry = headers + 18 * s + 26 * s * static_cast<float>(k);
    const bool leader = k == 0 && hasLeader;
    const gfx::Color colour = gfx::playerColor(r.colour);
    if (r.id == self) gfx::rect(x + 8 * s, ry - 4 * s, width - 16 * s, 24 * s, gfx::alpha(colour, 0.14f));
    gfx::text(std::to_string(k + 1), x + 20 * s, ry, 15 * s, leader ? kGold : kDim);
    gfx::rect(x + 44 * s, ry + 2 * s, 8 * s, 12 * s, colour);
    gfx::text(r.name, x + 62 * s, ry, 15 * s, kLight);
    if (leader) crown(x + 62 * s + gfx::textWidth(r.name, 15 * s), ry, s);
    gfx::text(grouped(r.score), x + 286 * s, ry, 15 * s, leader ? kGold : kLight);
    if (col.gained >= 0) gfx::text("+" + grouped(gainedThisLevel(hud, r)), x + col.gained * s, ry, 15 * s, 0xffa1e38f);
    gfx::text(std::to_string(r.kills), x + col.kills * s, ry, 15 * s, kLight);
    gfx::text(std::to_string(r.deaths), x + col.deaths * s, ry, 15 * s, kLight);
    if (col.ping >= 0) gfx::text(std::to_string(r.ping), x + col.ping * s, ry, 15 * s, kDim);
    if (col.role >= 0) {
      const int cls = r.playerClass % 3;
      gfx::text(zor::classInfo(static_cast<zor::PlayerClass>(cls)).name, x + col.role * s, ry, 15 * s,
                gfx::roleColor(cls));
    }
  }
  if (standings && session.view().levelDone) {
    gfx::textCentered(fmt("NEXT LEVEL IN %d", ceilSeconds(session.view().levelCountdown)), x + width / 2,
                      y + height - 28 * s, 14 * s, kGold);
  }
}

}  // namespace hud
