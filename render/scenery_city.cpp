// The City's cell painters: bridge decks over the city below, interiors,
// rooftops, canals, and walls that are partitions, building fronts with
// neon, or bare guard rails along the bridges. Void is never drawn here.
#include <algorithm>
#include <cmath>

#include "render/render_internal.h"
#include "render/renderer.h"

namespace {

using scenery::frac16;
using zor::Vec2;

constexpr gfx::Color kBlack = 0xff000000;
constexpr gfx::Color kBridgeNeon = 0xffffdc8f;

// The neon of a room; bridges (negative index) have their own.
gfx::Color neonOf(int room) {
  static constexpr gfx::Color tubes[5] = {0xffffe835, 0xffcb3dff, 0xff31c5ff, 0xffff6b9d, 0xffa2ff3d};
  // Negative indices are caught before the modulo, so the tube table is only ever indexed with 0
  // to 4. For example, room 7 takes tubes[2], and room 12 takes tubes[2] too.
  return room < 0 ? kBridgeNeon : tubes[room % 5];
}

// Cells off the map answer -1, which neonOf turns into the bridge colour.
int roomOf(const zor::Map& m, int col, int row) { return m.inside(col, row) ? m.roomIndex[m.index(col, row)] : -1; }

// Floor decals ask this so they never land on a tile that carries a prop.
bool propOn(const zor::Map& m, int col, int row) { return m.inside(col, row) && m.propIndex[m.index(col, row)] >= 0; }

bool validRoom(const zor::Map& m, int room) { return room >= 0 && room < static_cast<int>(m.rooms.size()); }

enum class WallKind { Partition, Building, Rail };

// The first interior among the eight neighbours makes a partition; streets
// alone make a rail; anything else is a building front.
WallKind wallKind(const zor::Map& m, int col, int row) {
  bool street = false, outdoor = false;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      // Only open neighbours count, so walls, void and cells off the map add nothing.
      if ((dx == 0 && dy == 0) || !scenery::open(m, col + dx, row + dy)) continue;
      const int room = m.roomIndex[m.index(col + dx, row + dy)];
      // A negative room index is street; an interior returns at once, so one interior outranks any
      // number of streets or rooftops.
      if (room < 0) street = true;
      else if (scenery::cityIndoors(m, room)) return WallKind::Partition;
      else outdoor = true;
    }
  }
  // A wall with only street neighbours becomes a Rail. One rooftop neighbour makes it a Building,
  // and so does a wall with no open neighbour at all, since street then stays false.
  return street && !outdoor ? WallKind::Rail : WallKind::Building;
}

void papers(Vec2 p, unsigned f) {
  // Two sheets, the second shifted by (5, 3), each taking its fourth box argument from a different
  // remainder of f, so neighbouring tiles scatter them differently.
  gfx::box(p, 7, 9, static_cast<float>(f % 7), gfx::alpha(0xffd8cec9, 0.5f));
  gfx::box(p + Vec2{5, 3}, 7, 9, static_cast<float>(f % 5 + 1), gfx::alpha(0xffc0b4ae, 0.4f));
}

}  // namespace

namespace scenery {

bool cityIndoors(const zor::Map& map, int room) {
  // Indices outside the room list count as outdoors.
  if (room < 0 || room >= static_cast<int>(map.rooms.size())) return false;
  switch (map.rooms[room].type) {
    case zor::RoomType::Start:
    case zor::RoomType::Boss: return false;
    case zor::RoomType::Side:
    case zor::RoomType::Secret: return true;
    // Ordinary rooms are indoors when the hash of the room index and map seed lands below 45 of
    // 100, so the choice stays fixed for a given seed.
    default: return gfx::hash2(room, 3, map.seed ^ 0x1d00) % 100 < 45;
  }
}

}  // namespace scenery

void Renderer::Scenery::cityBridge(int col, int row) const {
  const float x = col * zor::kTile, y = row * zor::kTile;
  const scenery::Corridor k = scenery::corridorAt(*map, col, row);
  // The lane offset is measured from rect->x + 1 (vertical) or rect->y + 1. With rect->x = 10,
  // column 11 is the centre (0), column 10 gives -1 and column 12 gives +1. With no rect the
  // offset is 0.
  const int offset = !k.rect ? 0 : k.vertical ? col - (k.rect->x + 1) : row - (k.rect->y + 1);
  const gfx::Color D = gfx::scale(0xff372a26, 0.93f + 0.1f * frac16(gfx::hash2(col, row, map->seed)));
  gfx::rect(x, y, 40, 40, gfx::scale(D, 0.7f));
  // The darker square under a 39-unit one leaves a one-unit seam on the right and bottom edges.
  gfx::rect(x, y, 39, 39, D);
  // Side lanes get only a guard stripe on their outer edge, at 4 or 34, and skip the planking.
  if (offset != 0) {
    const gfx::Color guard = gfx::alpha(0xff2eb0ff, 0.55f);
    if (k.vertical) gfx::rect(offset < 0 ? x + 4 : x + 34, y, 2, 40, guard);
    else gfx::rect(x, offset < 0 ? y + 4 : y + 34, 40, 2, guard);
    return;
  }
  if (k.vertical) {
    gfx::rect(x + 9, y, 22, 40, 0xff1c1412);
    // Five slats at an 8-unit pitch sit at 3, 11, 19, 27 and 35 across the centre strip.
    for (int s = 0; s < 5; ++s) gfx::rect(x + 9, y + 3 + 8 * s, 22, 2, 0xff54403a);
  } else {
    gfx::rect(x, y + 9, 40, 22, 0xff1c1412);
    for (int s = 0; s < 5; ++s) gfx::rect(x + 3 + 8 * s, y + 9, 2, 22, 0xff54403a);
  }
}

void Renderer::Scenery::cityIndoor(int col, int row, int room) const {
  if (!validRoom(*map, room)) {
    cityBridge(col, row);
    return;
  }
  const zor::Room& r = map->rooms[room];
  const float x = col * zor::kTile, y = row * zor::kTile;
  // Per-tile brightness is 0.95 plus 0.08 times frac16 of the tile hash.
  const float m = 0.95f + 0.08f * frac16(gfx::hash2(col, row, map->seed));
  // This hash picks whether a decal appears, its position and its kind, each from a different bit
  // range.
  const unsigned f = gfx::hash2(col, row, map->seed ^ 0xc1);
  const bool odd = (col + row) & 1;
  // Secret rooms map to 4 and Side rooms to 3, and both fall to the default case. Every other room
  // picks one of three floors by style.
  const int kind = r.type == zor::RoomType::Secret ? 4 : r.type == zor::RoomType::Side ? 3 : r.style % 3;
  switch (kind) {
    case 0: {
      const gfx::Color o = gfx::scale(0xff44222c, m);
      gfx::rect(x, y, 40, 40, o);
      for (const Vec2 s : {Vec2{8, 8}, Vec2{28, 8}, Vec2{8, 28}, Vec2{28, 28}})
        gfx::rect(x + s.x, y + s.y, 4, 4, gfx::scale(o, 1.28f));
      break;
    }
    case 1: {
      const gfx::Color o = gfx::scale(odd ? 0xff4a3630 : 0xff3b2b26, m);
      gfx::rect(x, y, 40, 40, gfx::scale(o, 0.8f));
      gfx::rect(x, y, 39, 39, o);
      gfx::tri({x + 4, y + 16}, {x + 16, y + 4}, {x + 4, y + 4}, gfx::alpha(gfx::kWhite, 0.05f));
      break;
    }
    case 2: {
      const gfx::Color o = gfx::scale(0xff2c2f3d, m), line = gfx::scale(o, 0.7f);
      gfx::rect(x, y, 40, 40, o);
      for (int k = 0; k < 4; ++k) gfx::rect(x, y + 10 * k, 40, 1, line);
      // Seam offsets come from f % 30 and (f >> 5) % 30, so each stays between 4 and 33 units into
      // the tile.
      gfx::rect(x + 4 + f % 30, y, 1, 10, line);
      gfx::rect(x + 4 + (f >> 5) % 30, y + 20, 1, 10, line);
      break;
    }
    default: {
      // Side rooms alternate brightness on a checkerboard; Secret rooms stay flat.
      const gfx::Color o = kind == 3 ? gfx::scale(0xff1f343a, m + (odd ? 0.05f : 0.0f)) : gfx::scale(0xff381e2a, m);
      gfx::rect(x, y, 40, 40, gfx::scale(o, 0.76f));
      gfx::rect(x, y, 39, 39, o);
      break;
    }
  }
  // A ceiling glow sits every fifth tile, two tiles in from the room origin. With r.x = 10 that is
  // columns 12, 17, 22 and so on. Cells left of or above the origin give a negative remainder and
  // never match.
  if ((col - r.x) % 5 == 2 && (row - r.y) % 5 == 2)
    renderer->glowLater({x + 20, y + 20}, 120, gfx::alpha(0xffb0e2ff, 0.085f));
  // Decals appear on 7 of every 100 hash values, placed 9 to 28 units into the tile and chosen
  // among papers, a lamp in the room's neon, or a stain.
  if (f % 100 <= 6 && !propOn(*map, col, row)) {
    const Vec2 p{x + 9 + static_cast<float>((f >> 8) % 20), y + 9 + static_cast<float>((f >> 14) % 20)};
    switch ((f >> 20) % 3) {
      case 0: papers(p, f); break;
      case 1:
        gfx::circle(p, 4, 0xff1d1614);
        gfx::circle(p, 2.4f, gfx::alpha(neonOf(room), 0.9f));
        renderer->glowLater(p, 18, gfx::alpha(neonOf(room), 0.22f));
        break;
      default:
        gfx::circle(p, 7, gfx::alpha(kBlack, 0.2f));
        gfx::circle(p + Vec2{5, 3}, 4, gfx::alpha(kBlack, 0.18f));
        break;
    }
  }
  // Called after the floor and decal so whatever it draws lands on top of them.
  wallShadow(col, row);
}

// A room index past the room list, which map generation never makes, is
// drawn as a bridge deck.
void Renderer::Scenery::cityRoof(int col, int row, int room) const {
  static constexpr gfx::Color tones[5] = {0xff2d2321, 0xff30221e, 0xff292024, 0xff26261e, 0xff2a2226};
  if (!validRoom(*map, room)) {
    cityBridge(col, row);
    return;
  }
  const zor::Room& r = map->rooms[room];
  const float x = col * zor::kTile, y = row * zor::kTile;
  // Start and Boss rooms have fixed tones; other rooms pick one of five by style.
  const gfx::Color tone = r.type == zor::RoomType::Start ? 0xff302a1c
                          : r.type == zor::RoomType::Boss ? 0xff221c2e
                                                          : tones[r.style % 5];
  const float odd = ((col + row) & 1) ? 0.03f : 0.0f;
  const gfx::Color f = gfx::scale(tone, 0.93f + 0.1f * frac16(gfx::hash2(col, row, map->seed)) + odd);
  gfx::rect(x, y, 40, 40, gfx::scale(f, 0.74f));
  gfx::rect(x, y, 39, 39, f);
  const gfx::Color g = neonOf(room);
  // Every fourth tile, two in from the room origin, carries a neon strip. Its alpha pulses between
  // 0.40 and 0.70, phased by column plus row.
  if ((col - r.x) % 4 == 2 && (row - r.y) % 4 == 2) {
    gfx::rect(x + 6, y + 19, 28, 2, gfx::alpha(g, 0.55f + 0.15f * std::sin(2 * time + col + row)));
  } else {
    const unsigned o = gfx::hash2(col, row, map->seed ^ 0xc1);
    // Rooftop clutter uses the same hash as interior floors but appears on 10 of every 100 values,
    // and never on a strip tile.
    if (o % 100 <= 9 && !propOn(*map, col, row)) {
      const Vec2 p{x + 9 + static_cast<float>((o >> 8) % 20), y + 9 + static_cast<float>((o >> 14) % 20)};
      switch ((o >> 20) % 5) {
        case 0:
          gfx::rect(p.x - 10, p.y - 8, 20, 16, 0xff1b1412);
          gfx::rect(p.x - 8, p.y - 6, 16, 12, 0xff45332e);
          gfx::rect(p.x - 8, p.y - 6, 16, 2, 0xff634b44);
          gfx::rect(p.x - 2, p.y - 1, 4, 2, 0xff1b1412);
          break;
        case 1: {
          gfx::ellipse(p.x, p.y, 14, 8, gfx::alpha(0xff130c0a, 0.85f));
          const float a = 0.3f + 0.12f * std::sin(3 * time + o % 9);
          gfx::rect(p.x - 8, p.y - 2, 9, 1.5f, gfx::alpha(g, a));
          // The second stripe runs at 0.8 of the first one's alpha, so both flicker together.
          gfx::rect(p.x - 1, p.y + 1.5f, 8, 1.5f, gfx::alpha(0xffcb3dff, 0.8f * a));
          break;
        }
        case 2:
          gfx::line({p.x - 12, p.y - 4}, {p.x + 2, p.y + 2}, 1.6f, 0xff18110f);
          gfx::line({p.x + 2, p.y + 2}, {p.x + 13, p.y - 1}, 1.6f, 0xff18110f);
          gfx::rect(p.x, p.y, 5, 5, 0xff4e3b35);
          break;
        case 3:
          gfx::rect(p.x - 9, p.y - 6, 18, 12, gfx::alpha(kBlack, 0.55f));
          for (int k = 0; k < 4; ++k) gfx::rect(p.x - 7, p.y - 4 + 3 * k, 14, 1, gfx::alpha(0xff66504a, 0.8f));
          // Each drawn vent appends its centre to the renderer's steam list.
          renderer->steam.push_back(p);
          break;
        default: {
          gfx::box(p, 7, 9, static_cast<float>(o % 7), gfx::alpha(0xffa0908a, 0.35f));
          const gfx::Color chip = gfx::alpha(0xff726059, 0.6f);
          // The three chips take x from 4-bit fields of o, giving -8 to +7 around p, and y from
          // remainders of 9, giving -4 to +4.
          gfx::rect(p.x - 8 + (o & 15), p.y + 4 - o % 9, 2, 2, chip);
          gfx::rect(p.x - 8 + ((o >> 3) & 15), p.y + 4 - (o >> 4) % 9, 2, 2, chip);
          gfx::rect(p.x - 8 + ((o >> 6) & 15), p.y + 4 - (o >> 8) % 9, 2, 2, chip);
          break;
        }
      }
    }
  }
  wallShadow(col, row);
}

void Renderer::Scenery::cityWater(int col, int row) const {
  static constexpr gfx::Color reflections[3] = {0xffffe835, 0xffcb3dff, 0xffffe835};
  const float x = col * zor::kTile, y = row * zor::kTile;
  gfx::rect(x, y, 40, 40, 0xff2c1e0c);
  // The phase hashes the tile with a fixed 5 rather than the map seed, so ripple timing is the
  // same on every map.
  const float phi = 1.4f * time + 6.28f * frac16(gfx::hash2(col, row, 5));
  for (int k = 0; k < 3; ++k)
    gfx::rect(x + 5 + 5 * std::sin(0.7f * phi + 2 * k) + 4 * k, y + 7 + 12 * k, 16, 2,
              gfx::alpha(reflections[k], 0.24f + 0.14f * std::sin(1.3f * phi + k)));
  const gfx::Color rim = gfx::alpha(0xffffe835, 0.45f);
  auto water = [this](int c, int r) { return map->tileAt(c, r) == zor::Tile::Water; };
  // A bright rim is drawn on each side whose neighbour is not water; the top rim is 3 units thick,
  // the others 2.
  if (!water(col, row - 1)) gfx::rect(x, y, 40, 3, rim);
  if (!water(col, row + 1)) gfx::rect(x, y + 38, 40, 2, rim);
  if (!water(col - 1, row)) gfx::rect(x, y, 2, 40, rim);
  if (!water(col + 1, row)) gfx::rect(x + 38, y, 2, 40, rim);
}

void Renderer::Scenery::cityWall(int col, int row) const {
  const WallKind kind = wallKind(*map, col, row);
  if (kind == WallKind::Rail) {
    cityRail(col, row);
    return;
  }
  const bool partition = kind == WallKind::Partition;
  const float x = col * zor::kTile, y = row * zor::kTile, t = time;
  // This one hash drives the wall's brightness, flicker, glow and which facade detail appears.
  const unsigned H = gfx::hash2(col, row, map->seed ^ 0x77);
  const gfx::Color b = gfx::scale(partition ? 0xff57403a : 0xff372622, 0.93f + 0.12f * frac16(H));
  gfx::rect(x, y, 40, 40, b);
  // Edges toward void are darkened on partitions and brightened on building fronts.
  const gfx::Color edge = gfx::scale(b, partition ? 0.6f : 1.55f);
  auto outside = [this](int c, int r) { return map->tileAt(c, r) == zor::Tile::Void; };
  if (outside(col, row - 1)) gfx::rect(x, y, 40, 3, edge);
  if (outside(col, row + 1)) gfx::rect(x, y + 37, 40, 3, edge);
  if (outside(col - 1, row)) gfx::rect(x, y, 3, 40, edge);
  if (outside(col + 1, row)) gfx::rect(x + 37, y, 3, 40, edge);

  struct Trim {
    int dc, dr;
    gfx::RectF strip;
    Vec2 glow;
  };
  // Only the top, left and right sides get trim; the bottom side gets the facade drawn further
  // down.
  const Trim trims[3] = {{0, -1, {x, y, 40, 2.5f}, {x + 20, y - 6}},
                         {-1, 0, {x, y, 2.5f, 40}, {x - 6, y + 20}},
                         {1, 0, {x + 37.5f, y, 2.5f, 40}, {x + 46, y + 20}}};
  for (const Trim& trim : trims) {
    const int nc = col + trim.dc, nr = row + trim.dr;
    if (!scenery::open(*map, nc, nr)) continue;
    if (partition) {
      gfx::rect(trim.strip, gfx::scale(b, 0.55f));
      continue;
    }
    const gfx::Color n = neonOf(roomOf(*map, nc, nr));
    // One wall in 13 flickers through faulty. The rest pulse between 0.64 and 1.0, phased by the
    // neighbour's position so adjacent strips ripple.
    const float q = H % 13 == 0 ? faulty(t, H) : 0.82f + 0.18f * std::sin(2.2f * t + 0.4f * (nc + nr));
    gfx::rect(trim.strip, gfx::alpha(n, q));
    // Only walls whose hash is divisible by 3 add a glow, scaled by the same flicker.
    if (H % 3 == 0) renderer->glowLater(trim.glow, 44, gfx::alpha(n, 0.11f * q));
  }

  // The facade below is drawn only when the cell beneath is open, and it takes the neon of that
  // cell's room.
  if (!scenery::open(*map, col, row + 1)) return;
  const gfx::Color v = neonOf(roomOf(*map, col, row + 1));
  if (partition) {
    gfx::rect(x, y + 25, 40, 15, 0xff31221e);
    gfx::rect(x, y + 25, 40, 2, 0xff69514a);
    gfx::rect(x, y + 36, 40, 1.5f, 0xff45312c);
    // Remainders 3 to 5 leave the counter bare, so half of the hash values draw no fixture.
    switch (H % 6) {
      case 0: {
        const gfx::Color screen = (H & 0x10) ? 0xffcb3dff : 0xffffe835;
        gfx::rect(x + 8, y + 28, 24, 8, gfx::alpha(screen, 0.75f * (0.8f + 0.2f * std::sin(5 * t + H % 9))));
        gfx::rect(x + 10, y + 30, 12, 1.5f, gfx::alpha(gfx::kWhite, 0.5f));
        renderer->glowLater({x + 20, y + 41}, 40, gfx::alpha(v, 0.1f));
        break;
      }
      case 1:
        gfx::rect(x + 11, y + 28, 18, 8, 0xff160f0d);
        gfx::rect(x + 12.5f, y + 29.5f, 15, 5, gfx::scale(v, 0.45f));
        break;
      case 2:
        gfx::rect(x + 17, y + 29, 6, 4, 0xffb0e2ff);
        renderer->glowLater({x + 20, y + 37}, 46, gfx::alpha(0xff8ad9ff, 0.16f));
        break;
      default: break;
    }
    return;
  }
  gfx::rect(x, y + 25, 40, 15, 0xff18100e);
  gfx::rect(x, y + 25, 40, 2, gfx::alpha(v, 0.85f));
  switch (H % 6) {
    case 0: {
      // A third of signs count as broken; they flicker through faulty and throw sparks.
      const bool broken = (H >> 5) % 3 == 0;
      const float j = broken ? faulty(t, H) : 0.85f + 0.15f * std::sin(3 * t + H % 7);
      const gfx::Color K = ((H >> 8) & 2) ? 0xff31c5ff : 0xffcb3dff;
      gfx::rect(x + 5, y + 29, 30, 9, gfx::alpha(K, 0.9f * j));
      for (int k = 0; k < 4; ++k)
        gfx::rect(x + 8 + 6.5f * k, y + 31, static_cast<float>(3 + (H >> (2 * k)) % 3), 5,
                  gfx::alpha(0xff1c0e1a, 0.8f));
      renderer->glowLater({x + 20, y + 41}, 50, gfx::alpha(K, 0.16f * j));
      if (broken) sparkAt({x + 20, y + 34});
      break;
    }
    case 1:
      for (int k = 0; k < 3; ++k) gfx::rect(x + 9, y + 30 + 3 * k, 22, 1.2f, 0xff402f2a);
      break;
    case 2: gfx::rect(x + 4, y + 34, 32, 2, 0xff382823); break;
    default: break;
  }
}

// No body of its own: the city shows between plinths, posts and rails.
void Renderer::Scenery::cityRail(int col, int row) const {
  const float x = col * zor::kTile, y = row * zor::kTile;
  // The rail neon pulses between 0.6 and 1.0, phased by half of column plus row so it ripples
  // along the bridge.
  const gfx::Color L = gfx::alpha(kBridgeNeon, 0.8f + 0.2f * std::sin(2 * time + 0.5f * (col + row)));
  constexpr gfx::Color plinth = 0xff251a17, brace = 0xff402f2a;
  // Each open side adds its own piece, so a rail with open cells on several sides layers several
  // pieces. The piece below glows only on even columns.
  if (scenery::open(*map, col, row + 1)) {
    gfx::rect(x, y + 36, 40, 4, plinth);
    for (int k = 0; k < 3; ++k) gfx::rect(x + 5 + 14 * k, y + 24, 2, 13, 0xff54403a);
    gfx::rect(x, y + 23, 40, 2.5f, L);
    if (col % 2 == 0) renderer->glowLater({x + 20, y + 28}, 34, gfx::alpha(kBridgeNeon, 0.1f));
  }
  if (scenery::open(*map, col, row - 1)) {
    gfx::rect(x, y, 40, 2.5f, L);
    gfx::rect(x, y + 2.5f, 40, 9, plinth);
    // Five braces run diagonally from the plinth's bottom edge, each spanning 8 units.
    for (int k = 0; k < 5; ++k) gfx::line({x + 8 * k, y + 11.5f}, {x + 8 * k + 8, y + 3}, 1.2f, brace);
    gfx::rect(x, y + 11.5f, 40, 1.5f, brace);
  }
  if (scenery::open(*map, col + 1, row)) {
    gfx::rect(x + 36, y, 4, 40, plinth);
    gfx::rect(x + 37, y, 2.5f, 40, L);
  }
  if (scenery::open(*map, col - 1, row)) {
    gfx::rect(x, y, 4, 40, plinth);
    gfx::rect(x + 0.5f, y, 2.5f, 40, L);
  }
}
