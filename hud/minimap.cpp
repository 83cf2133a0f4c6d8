// Where to go: the minimap in the top-right corner, drawing the level as far
// as the player has found it, and the arrow round the screen centre toward
// the door of the next main-path room not yet entered.
#include <algorithm>
#include <cmath>

#include "hud/hud_internal.h"
#include "platform/sys.h"

namespace {

using namespace hud;

// World units per map tile: world positions divided by it land on map tiles, and tile coordinates
// times it give world positions.
constexpr float kTileUnits = 40;
constexpr float kMinimapW = 250;
// The arrow is hidden once the player is within this many world units of the target door.
constexpr float kPointerHides = 330;

gfx::Color roomColour(zor::RoomType type) {
  switch (type) {
    case zor::RoomType::Start: return 0xffa8bf4d;
    case zor::RoomType::Side: return 0xff4db2d9;
    case zor::RoomType::Secret: return 0xffff6cb5;
    case zor::RoomType::Boss: return 0xff4b43e0;
    default: return 0xff8c6b5a;
  }
}

}  // namespace

namespace hud {

// Any index outside the visited list, negative ones included, counts as not visited.
bool roomVisited(const std::vector<std::uint8_t>& visited, int room) {
  return room >= 0 && room < static_cast<int>(visited.size()) && visited[room] != 0;
}

// A room is known when it, its parent or any room whose parent it is has been visited. Children
// are found by scanning every room, so each call costs one pass over the rooms.
bool roomKnown(const zor::Map& map, const std::vector<std::uint8_t>& visited, int room) {
  if (room < 0 || room >= static_cast<int>(map.rooms.size())) return false;
  if (roomVisited(visited, room) || roomVisited(visited, map.rooms[room].parent)) return true;
  for (std::size_t i = 0; i < map.rooms.size(); ++i) {
    if (map.rooms[i].parent == room && roomVisited(visited, static_cast<int>(i))) return true;
  }
  return false;
}

void drawPathPointer(const zor::Session& session, const std::vector<std::uint8_t>& visited, float s, float t) {
  const zor::Map& map = session.map();
  int next = -1;
  // The target is the first room along map.path not yet visited; when all are visited, or the
  // index lies outside the rooms, nothing is drawn.
  for (const zor::i32 r : map.path) {
    if (!roomVisited(visited, r)) {
      next = r;
      break;
    }
  }
  if (next < 0 || next >= static_cast<int>(map.rooms.size())) return;
  const zor::Room& room = map.rooms[next];
  // The centre of the door tile: with doorX 3 the target x is 3.5 × 40 = 140.
  const zor::Vec2 target{(room.doorX + 0.5f) * kTileUnits, (room.doorY + 0.5f) * kTileUnits};
  const zor::Vec2 d = target - session.view().self.move.pos;
  const float dist = zor::length(d);
  if (dist <= kPointerHides) return;
  const float W = static_cast<float>(sys::screenWidth()), H = static_cast<float>(sys::screenHeight());
  const zor::Vec2 u = d / dist, n{-u.y, u.x};
  // The arrow sits at 0.36 of the shorter screen side from the centre, 259.2 points on a 1280 ×
  // 720 window, and points along u; n spans the base.
  const zor::Vec2 P = zor::Vec2{W / 2, H / 2} + u * (0.36f * std::min(W, H));
  const float L = 11 * s;
  const gfx::Color c =
      gfx::alpha(room.type == zor::RoomType::Boss ? 0xff5a5aff : kLight, 0.35f + 0.2f * std::sin(4 * t));
  gfx::tri(P + u * L, P - u * (L / 2) + n * L, P - u * (L / 2) - n * L, c);
}

// Matches the panel's left edge in drawMinimap, x0 minus the 6s margin.
float minimapLeft(float screenW, float s) { return screenW - kMinimapW * s - 18 * s - 6 * s; }

void drawMinimap(const zor::Session& session, const std::vector<std::uint8_t>& visited, float s, float t) {
  const zor::Map& map = session.map();
  const zor::Snapshot& view = session.view();
  const float W = static_cast<float>(sys::screenWidth());
  const float mw = kMinimapW * s, mh = 136 * s;
  const float x0 = W - mw - 18 * s, y0 = 18 * s;
  gfx::rect(x0 - 6 * s, y0 - 6 * s, mw + 12 * s, mh + 12 * s, 0xc8170f0b);
  gfx::rectLines(x0 - 6 * s, y0 - 6 * s, mw + 12 * s, mh + 12 * s, 0xff44332a);
  if (map.width <= 0 || map.height <= 0) return;
  // k is points per tile, fitting the whole map into the panel while keeping its aspect. For a 100
  // × 40 map at s 1, k = min(2.5, 3.4) = 2.5, so the map is 100 points high and oy adds 18 to
  // centre it.
  const float k = std::min(mw / map.width, mh / map.height);
  const float ox = x0 + (mw - map.width * k) / 2, oy = y0 + (mh - map.height * k) / 2;
  const auto atWorld = [&](zor::Vec2 p) { return zor::Vec2{ox + p.x / kTileUnits * k, oy + p.y / kTileUnits * k}; };
  const auto roomRect = [&](const zor::Room& r) {
    return gfx::RectF{ox + r.x * k, oy + r.y * k, r.w * k, r.h * k};
  };

  for (std::size_t i = 0; i < map.rooms.size(); ++i) {
    const int index = static_cast<int>(i);
    if (!roomKnown(map, visited, index)) continue;
    // Corridor i − 1 is drawn together with room i, and only once that room is known; room 0 draws
    // no corridor.
    if (i > 0 && i - 1 < map.corridors.size()) {
      const zor::Rect& c = map.corridors[i - 1];
      gfx::rect(ox + c.x * k, oy + c.y * k, std::max(c.w * k, 1.0f), std::max(c.h * k, 1.0f), 0xff5c463a);
    }
    const zor::Room& room = map.rooms[i];
    const gfx::Color c = roomColour(room.type);
    const gfx::RectF r = roomRect(room);
    const bool been = roomVisited(visited, index);
    if (been) {
      gfx::rect(r, gfx::alpha(c, 0.75f));
    } else {
      gfx::rectLines(r.x, r.y, r.w, r.h, gfx::alpha(c, 0.8f));
    }
    if (room.dark) gfx::rect(r, gfx::alpha(kBlack, been ? 0.55f : 0.35f));
    if (!been && (room.type == zor::RoomType::Secret || room.type == zor::RoomType::Boss)) {
      const zor::Vec2 m{r.x + r.w / 2, r.y + r.h / 2};
      gfx::line(m - zor::Vec2{3 * s, 3 * s}, m + zor::Vec2{3 * s, 3 * s}, 1.5f * s, c);
      gfx::line(m + zor::Vec2{3 * s, -3 * s}, m + zor::Vec2{-3 * s, 3 * s}, 1.5f * s, c);
    }
  }

  for (std::size_t j = 0; j < map.checkpoints.size(); ++j) {
    const zor::Checkpoint& cp = map.checkpoints[j];
    if (cp.room < 0 || !roomVisited(visited, cp.room)) continue;
    // Checkpoints show only in visited rooms; those with index up to view.checkpoint are lit.
    gfx::circle(atWorld(cp.pos), 2.2f * s, j <= view.checkpoint ? 0xffd2ff4d : 0xff2e221b);
  }

  for (const zor::SnapPlayer& p : view.players) {
    if (p.id == session.selfId()) continue;
    const gfx::Color c = gfx::roleColor(p.playerClass);
    const zor::Vec2 at = atWorld(p.pos);
    switch (p.playerClass) {
      case 2:
        gfx::box(at, 7 * s, 2.4f * s, 0, c);
        gfx::box(at, 2.4f * s, 7 * s, 0, c);
        break;
      case 1: gfx::box(at, 6 * s, 6 * s, 0, c); break;
      default: gfx::circle(at, 2.6f * s, c); break;
    }
  }

  for (const zor::SnapRoomHazard& h : view.roomHazards) {
    // Hazards naming a room outside the map are skipped.
    if (h.room >= map.rooms.size()) continue;
    const gfx::Color c = h.kind == 1 ? 0xff3d7aff : 0xff4ae07b;
    gfx::rect(roomRect(map.rooms[h.room]), gfx::alpha(c, 0.45f + 0.3f * std::sin(9 * t)));
  }

  // The player's own dot pulses between radii 2s and 4s.
  gfx::circle(atWorld(view.self.move.pos), (3 + std::sin(6 * t)) * s, gfx::kWhite);
}

}  // namespace hud
