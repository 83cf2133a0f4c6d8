// The tile pass of themes 0-2, the pit painter they share, the Complex cell
// painters, steam puffs, spark points and faulty lights. Every look is a
// function of the map, the cell, the seed and the clock; nothing is stored.
#include <algorithm>
#include <cmath>

#include "render/render_internal.h"
#include "render/renderer.h"

namespace {

using scenery::frac16;
using zor::Tile;
using zor::Vec2;

constexpr gfx::Color kBlack = 0xff000000;
constexpr float kPi = zor::kPi;

struct PitColours {
  gfx::Color base, rim, lip, edge;
};

constexpr PitColours kComplexPit{0xff070504, 0xff3a2a23, 0xff70564a, 0xff5c4439};
constexpr PitColours kTrenchPit{0xff12161c, 0xff2c3b4a, 0xff3c586e, 0xff242e3a};
constexpr PitColours kCityPit{0xff0b0605, 0xff30201c, 0xff2eb0ff, 0xff1c5f8a};

float fraction(float v) { return v - std::floor(v); }

bool tileIs(const zor::Map& m, int col, int row, Tile t) { return m.tileAt(col, row) == t; }

// Only called for cells taken from the tile loop, which is clamped to the map, so the index always
// lands inside propIndex.
bool propOn(const zor::Map& m, int col, int row) { return m.propIndex[m.index(col, row)] >= 0; }

// Callers treat any value outside 0..rooms-1 as no room; tiles() sends such City floor cells to
// cityBridge.
int roomOf(const zor::Map& m, int col, int row) { return m.roomIndex[m.index(col, row)]; }

// Rooms with markers: the City's landing pad, the Secret hexagram with its
// corridor stripes, the Boss ring.
void roomMarker(const Renderer& r, const zor::Map& m, int index, float t) {
  const zor::Room& room = m.rooms[index];
  // Centre of the room in pixels, and a cull radius of the longer side. For example, a room at
  // (4,2) sized 10x6 tiles has its centre at tile (9,5) and is tested with a 10-tile radius.
  const Vec2 c{(room.x + room.w * 0.5f) * zor::kTile, (room.y + room.h * 0.5f) * zor::kTile};
  if (!r.onScreen(c, std::max(room.w, room.h) * zor::kTile)) return;
  const ThemeId id = r.theme->id;
  // The City start room gets a translucent ring and an H of three rects: two uprights 14x104 and a
  // 64x14 crossbar.
  if (id == ThemeId::City && room.type == zor::RoomType::Start) {
    const gfx::Color pad = gfx::alpha(0xff31c5ff, 0.22f);
    gfx::ring(c, 150, 5, pad);
    gfx::rect(c.x - 46, c.y - 52, 14, 104, pad);
    gfx::rect(c.x + 32, c.y - 52, 14, 104, pad);
    gfx::rect(c.x - 32, c.y - 7, 64, 14, pad);
  }
  if (room.type == zor::RoomType::Secret) {
    // Alpha pulses between 0.14 and 0.26. The hexagon turns slowly forward, while two triangles
    // half a turn apart turn the other way, so together they make a hexagram.
    const gfx::Color hex = gfx::alpha(0xffff6cb5, 0.2f + 0.06f * std::sin(2 * t));
    gfx::polyLines(c, 6, 210, 0.1f * t, 3, hex);
    gfx::polyLines(c, 3, 150, -0.15f * t, 2, hex);
    gfx::polyLines(c, 3, 150, kPi - 0.15f * t, 2, hex);
    // Corridor i belongs to room i+1, as in corridorAt, so a Secret room's corridor is index-1.
    // The check skips room 0 and any room that has no corridor.
    if (index >= 1 && index - 1 < static_cast<int>(m.corridors.size())) {
      const zor::Rect& k = m.corridors[index - 1];
      const float x = k.x * zor::kTile, y = k.y * zor::kTile;
      // A 10 px stripe goes across the corridor on every second tile along its longer side. Adding
      // s to the phase makes neighbouring stripes pulse out of step.
      for (int s = 0; s < std::max(k.w, k.h); s += 2) {
        const gfx::Color stripe = gfx::alpha(0xff3dd2ff, 0.3f + 0.12f * std::sin(3 * t + s));
        if (k.h > k.w) gfx::rect(x, y + s * zor::kTile, k.w * zor::kTile, 10, stripe);
        else gfx::rect(x + s * zor::kTile, y, 10, k.h * zor::kTile, stripe);
      }
    }
  }
  if (room.type == zor::RoomType::Boss) {
    // Boss rooms get two rings and 12 ticks, one every 30 degrees, between radii 160 and 222. The
    // Trenches theme draws them stronger.
    const gfx::Color ring = gfx::alpha(0xff5e4dff, id == ThemeId::Trenches ? 0.24f : 0.16f);
    gfx::ring(c, 230, 4, ring);
    gfx::ring(c, 150, 2, ring);
    for (int k = 0; k < 12; ++k) {
      const float a = 2 * kPi * k / 12;
      const Vec2 d{std::cos(a), std::sin(a)};
      gfx::line(c + d * 160, c + d * 222, 3, ring);
    }
  }
}

// One of six floor decals of the Complex at p.
void complexDecal(const Renderer::Scenery& s, Vec2 p, unsigned f) {
  const gfx::Color dark = kBlack;
  // The kind comes from bits 20 and up. complexFloor gates on f%100 and places the decal with bits
  // 8..18, so the kind does not depend on either.
  switch ((f >> 20) % 6) {
    case 0: {
      const Vec2 q = p + Vec2{2, 1};
      gfx::line({p.x - 7, p.y - 4}, q, 1.5f, gfx::alpha(dark, 0.4f));
      gfx::line(q, {p.x + 4, p.y + 9}, 1.5f, gfx::alpha(dark, 0.4f));
      gfx::line(q, {p.x + 10, p.y - 2}, 1, gfx::alpha(dark, 0.3f));
      break;
    }
    case 1:
      gfx::circle(p, 9, gfx::alpha(dark, 0.22f));
      gfx::circle(p + Vec2{2, -1}, 5, gfx::alpha(dark, 0.2f));
      break;
    case 2:
      gfx::box(p, 7, 9, static_cast<float>(f % 7), gfx::alpha(0xffd8cec9, 0.5f));
      gfx::box(p + Vec2{5, 3}, 7, 9, static_cast<float>(f % 5 + 1), gfx::alpha(0xffc0b4ae, 0.4f));
      break;
    case 3:
      gfx::rect(p.x - 9, p.y - 6, 18, 12, gfx::alpha(dark, 0.45f));
      for (int i = 0; i < 4; ++i) gfx::rect(p.x - 7, p.y - 4 + 3 * i, 14, 1, gfx::alpha(0xff80665a, 0.7f));
      // A grate is also a steam source; steamPuffs, run at the end of tiles(), draws a puff over
      // it.
      s.renderer->steam.push_back(p);
      break;
    case 4:
      gfx::circle(p, 7, gfx::alpha(0xff4a6b3d, 0.25f));
      gfx::circle(p + Vec2{5, 3}, 4, gfx::alpha(0xff4a6b3d, 0.22f));
      break;
    default: {
      const gfx::Color grit = gfx::alpha(0xffa6938a, 0.5f);
      // off maps v%14 into -7..6, for example 3 gives -4, so the three grit specks stay within
      // about 7 px of p.
      auto off = [](unsigned v, int n) { return static_cast<float>(static_cast<int>(v % n) - 7); };
      gfx::rect(p.x + off(f, 14), p.y + off(f >> 2, 14), 3, 3, grit);
      gfx::rect(p.x + off(f >> 3, 14), p.y + off(f >> 6, 14), 3, 3, grit);
      gfx::rect(p.x + off(f >> 6, 14), p.y + off(f >> 10, 14), 3, 3, grit);
      break;
    }
  }
}

// The signal lamp or valve on the machinery behind a wall.
void edgeFixture(const Renderer::Scenery& s, Vec2 p, unsigned h) {
  // Two of the nine values of h%9 carry a fixture: 1 draws a lamp and 0 a valve. The other seven
  // leave the cell bare.
  if (h % 9 == 1) {
    gfx::rect(p.x - 5, p.y - 4, 10, 8, 0xff3b2b23);
    const gfx::Color lamp = (h & 0x100) ? 0xff3d4aff : 0xff2eb0ff;
    // One lamp in five, where (h>>5)%5 is 0, never lights. The others blink on for half of each
    // 1/0.6 ≈ 1.67 s cycle, offset by (h%100)/100 of a cycle.
    const bool lit = (h >> 5) % 5 != 0 && fraction(0.6f * s.time + 0.01f * (h % 100)) < 0.5f;
    if (lit) {
      gfx::circle(p, 1.8f, lamp);
      s.renderer->glowLater(p, 20, gfx::alpha(lamp, 0.3f));
    } else {
      gfx::circle(p, 1.8f, gfx::scale(lamp, 0.25f));
    }
  } else if (h % 9 == 0) {
    gfx::circle(p, 5, 0xff30221b);
    gfx::ring(p, 4, 1.5f, 0xff3a5a8a);
    gfx::line(p - Vec2{3, 3}, p + Vec2{3, 3}, 1.2f, 0xff3a5a8a);
    // Valves whose bit 5 is clear also puff steam.
    if (!(h & 0x20)) s.renderer->steam.push_back(p);
  }
}

// L-shaped brackets toward the walls that touch a Void cell only at a corner.
void edgeBrackets(const zor::Map& m, int c, int r, float x, float y) {
  constexpr gfx::Color k = 0xff49352b;
  // Used only when no wall touches the Void cell orthogonally. Each bracket hugs the corner facing
  // its diagonal wall; a wall at the lower right, for example, gets rects inside x+27..40 and
  // y+27..40.
  if (tileIs(m, c + 1, r + 1, Tile::Wall)) {
    gfx::rect(x + 27, y + 27, 13, 5, k);
    gfx::rect(x + 27, y + 27, 5, 13, k);
  }
  if (tileIs(m, c - 1, r + 1, Tile::Wall)) {
    gfx::rect(x, y + 27, 13, 5, k);
    gfx::rect(x + 8, y + 27, 5, 13, k);
  }
  if (tileIs(m, c + 1, r - 1, Tile::Wall)) {
    gfx::rect(x + 27, y + 5, 13, 4, k);
    gfx::rect(x + 27, y, 5, 9, k);
  }
  if (tileIs(m, c - 1, r - 1, Tile::Wall)) {
    gfx::rect(x, y + 5, 13, 4, k);
    gfx::rect(x + 8, y, 5, 9, k);
  }
}

}  // namespace

float faulty(float time, unsigned seed) {
  // s runs through a 5-unit window every 5/0.37 ≈ 13.5 s, and seed%97 shifts its phase. For s
  // above 1.3 the light is steady at 1.
  const float s = std::fmod(0.37f * time + static_cast<float>(seed % 97), 5.0f);
  if (s > 1.3f) return 1;
  // In the first 1.3 of each window (about 3.5 s) the light flickers. The hash input changes every
  // 1/17 s, and each step picks full light or 0.08.
  return frac16(gfx::hash2(static_cast<int>(17 * time), static_cast<int>(seed % 1000), 7)) > 0.45f ? 1.0f : 0.08f;
}

namespace scenery {

Corridor corridorAt(const zor::Map& m, int col, int row) {
  // The empty check keeps size()-1 from wrapping around on size_t. Corridors without a matching
  // room i+1 are never searched.
  const std::size_t n = std::min(m.corridors.size(), m.rooms.empty() ? 0 : m.rooms.size() - 1);
  for (std::size_t i = 0; i < n; ++i) {
    const zor::Rect& k = m.corridors[i];
    if (col < k.x || col >= k.x + k.w || row < k.y || row >= k.y + k.h) continue;
    // The first corridor holding the cell wins. A parent index outside the rooms gives no corridor
    // at all.
    const int parent = m.rooms[i + 1].parent;
    if (parent < 0 || parent >= static_cast<int>(m.rooms.size())) return {nullptr, false};
    const zor::Room& p = m.rooms[parent];
    // The flag is set when the corridor's columns overlap its parent's, so the corridor runs up or
    // down from the parent. For example, a parent at x=10 w=10 and a corridor at x=14 w=3 give
    // 14<20 and 10<17, so the flag is true.
    return {&k, k.x < p.x + p.w && p.x < k.x + k.w};
  }
  return {nullptr, false};
}

}  // namespace scenery

void Renderer::Scenery::tiles(const Bounds& b) const {
  const ThemeId id = renderer->theme->id;
  // The caller's bounds are clamped to the map, so every index below is valid.
  const int x0 = std::max(b.x0, 0), y0 = std::max(b.y0, 0);
  const int x1 = std::min(b.x1, map->width - 1), y1 = std::min(b.y1, map->height - 1);
  const int rooms = static_cast<int>(map->rooms.size());
  for (int row = y0; row <= y1; ++row) {
    for (int col = x0; col <= x1; ++col) {
      switch (map->tiles[map->index(col, row)]) {
        case Tile::Water:
          if (id == ThemeId::Trenches) trenchWater(col, row);
          else if (id == ThemeId::City) cityWater(col, row);
          else complexWater(col, row);
          break;
        case Tile::Pit: {
          const PitColours& p =
              id == ThemeId::Trenches ? kTrenchPit : id == ThemeId::City ? kCityPit : kComplexPit;
          pit(col, row, p.base, p.rim, p.lip, p.edge);
          break;
        }
        case Tile::Floor: {
          if (id == ThemeId::Trenches) {
            trenchFloor(col, row);
            break;
          }
          if (id != ThemeId::City) {
            complexFloor(col, row);
            break;
          }
          const int room = roomOf(*map, col, row);
          // A City floor cell outside any valid room is a bridge. Otherwise the room decides
          // between indoors and roof.
          if (room < 0 || room >= rooms) cityBridge(col, row);
          else if (scenery::cityIndoors(*map, room)) cityIndoor(col, row, room);
          else cityRoof(col, row, room);
          break;
        }
        case Tile::Void:
          // Void cells are drawn only in the Complex; other themes leave the clear colour showing.
          if (id == ThemeId::Complex) complexEdge(col, row);
          break;
        default: break;
      }
    }
  }
  // Markers come after all floors and before walls, so wall cells cover any part of a marker that
  // overlaps them. roomMarker culls off-screen rooms itself.
  for (int i = 0; i < rooms; ++i) roomMarker(*renderer, *map, i, time);
  for (int row = y0; row <= y1; ++row) {
    for (int col = x0; col <= x1; ++col) {
      if (map->tiles[map->index(col, row)] != Tile::Wall) continue;
      if (id == ThemeId::Trenches) trenchWall(col, row);
      else if (id == ThemeId::City) cityWall(col, row);
      else complexWall(col, row);
    }
  }
  // Puffs come last so they sit over walls. They use the steam points queued by decals and
  // fixtures during the passes above.
  steamPuffs();
}

void Renderer::Scenery::steamPuffs() const {
  for (const Vec2 p : renderer->steam) {
    // The point's hash gives each puff its own period of 6..11 s and a phase. For example,
    // h%100=50 and h%6=2 give a period of 8 and an offset of 5 s; the puff shows only in the first
    // 1.9 s of its period.
    const unsigned h = gfx::hash2(static_cast<int>(p.x), static_cast<int>(p.y), 0x57);
    const float s = std::fmod(time + 0.1f * (h % 100), static_cast<float>(6 + h % 6));
    if (s > 1.9f) continue;
    const float u = s / 1.9f;
    const gfx::Color c = gfx::alpha(0xfff2e6dd, 0.17f * (1 - u));
    // As u goes from 0 to 1 the puff rises from 5 to 33 px above p, grows from radius 5 to 15 and
    // fades from 0.17 alpha to 0.
    const float d = -5 - 28 * u, R = 5 + 10 * u;
    gfx::circle({p.x + 4 * std::sin(3 * s), p.y + d}, R, c);
    gfx::circle({p.x + 4 * std::sin(3 * s + 2.1f), p.y + d - 7}, R + 2, c);
    gfx::circle({p.x + 4 * std::sin(3 * s + 4.2f), p.y + d - 14}, R + 4, c);
  }
}

// Only queues p in renderer->sparks; nothing is drawn here.
void Renderer::Scenery::sparkAt(Vec2 p) const { renderer->sparks.push_back(p); }

void Renderer::Scenery::pit(int col, int row, gfx::Color base, gfx::Color rim, gfx::Color lip,
                            gfx::Color edge) const {
  const float x = col * zor::kTile, y = row * zor::kTile;
  gfx::rect(x, y, 40, 40, base);
  // Only the top side facing a non-pit cell gets the rim gradient and lip, which gives the pit a
  // far wall. The other open sides get a 2 px edge line.
  if (!tileIs(*map, col, row - 1, Tile::Pit)) {
    gfx::gradientV(x, y, 40, 18, rim, base);
    gfx::rect(x, y, 40, 2, lip);
  }
  if (!tileIs(*map, col, row + 1, Tile::Pit)) gfx::rect(x, y + 38, 40, 2, edge);
  if (!tileIs(*map, col - 1, row, Tile::Pit)) gfx::rect(x, y, 2, 40, edge);
  if (!tileIs(*map, col + 1, row, Tile::Pit)) gfx::rect(x + 38, y, 2, 40, edge);
}

void Renderer::Scenery::complexFloor(int col, int row) const {
  static constexpr gfx::Color tones[5] = {0xff3b2b24, 0xff272b2d, 0xff34301f, 0xff32262f, 0xff2b3127};
  const float x = col * zor::kTile, y = row * zor::kTile;
  const unsigned seed = map->seed;
  const int room = roomOf(*map, col, row);
  // Cells outside any valid room, corridors among them, keep this default tone. Rooms of other
  // types take tones[style%5].
  gfx::Color tone = 0xff2d211c;
  if (room >= 0 && room < static_cast<int>(map->rooms.size())) {
    const zor::Room& r = map->rooms[room];
    switch (r.type) {
      case zor::RoomType::Start: tone = 0xff3b3121; break;
      case zor::RoomType::Side: tone = 0xff1f3135; break;
      case zor::RoomType::Secret: tone = 0xff361f2b; break;
      case zor::RoomType::Boss: tone = 0xff251f35; break;
      default: tone = tones[r.style % 5]; break;
    }
  }
  // Odd-parity cells are 0.035 brighter, and the hash adds 0..0.12. Drawing the darker 40x40 under
  // a 39x39 leaves a 1 px seam on the right and bottom.
  const float odd = ((col + row) & 1) ? 0.035f : 0.0f;
  const gfx::Color b = gfx::scale(tone, 0.92f + 0.12f * frac16(gfx::hash2(col, row, seed)) + odd);
  gfx::rect(x, y, 40, 40, gfx::scale(b, 0.78f));
  gfx::rect(x, y, 39, 39, b);
  const unsigned f = gfx::hash2(col, row, seed ^ 0xc1);
  // The xor gives a second hash stream. About 9 cells in 100 (f%100 of 0..8) without a prop get a
  // decal, offset 8..27 px on each axis.
  if (f % 100 <= 8 && !propOn(*map, col, row))
    complexDecal(*this, {x + 8 + static_cast<float>((f >> 8) % 20), y + 8 + static_cast<float>((f >> 14) % 20)}, f);
  // The shadow is drawn after the decal so it covers it too.
  wallShadow(col, row);
}

void Renderer::Scenery::complexWater(int col, int row) const {
  const float x = col * zor::kTile, y = row * zor::kTile;
  gfx::rect(x, y, 40, 40, 0xff5a4014);
  // The phase uses salt 5 rather than the map seed. The ripples sway ±5 px sideways and ±3 px up
  // and down, and trunc snaps them to whole pixels.
  const float phi = 1.6f * time + 6.28f * frac16(gfx::hash2(col, row, 5));
  const gfx::Color ripple = gfx::alpha(0xffffd87f, 0.28f + 0.12f * std::sin(1.3f * phi));
  gfx::rect(std::trunc(x + 6 + 5 * std::sin(0.7f * phi)), std::trunc(y + 10 + 3 * std::sin(phi)), 16, 2, ripple);
  gfx::rect(std::trunc(x + 6 + 5 * std::sin(0.7f * phi + 2)), std::trunc(y + 28 + 3 * std::sin(phi + 1)), 16, 2,
            ripple);
  const gfx::Color rim = gfx::alpha(0xffffe38f, 0.4f);
  // A rim goes on each side facing non-water; the top one is 3 px, the others 2.
  if (!tileIs(*map, col, row - 1, Tile::Water)) gfx::rect(x, y, 40, 3, rim);
  if (!tileIs(*map, col, row + 1, Tile::Water)) gfx::rect(x, y + 38, 40, 2, rim);
  if (!tileIs(*map, col - 1, row, Tile::Water)) gfx::rect(x, y, 2, 40, rim);
  if (!tileIs(*map, col + 1, row, Tile::Water)) gfx::rect(x + 38, y, 2, 40, rim);
}

// The machinery behind the walls: pipes toward each wall beside the cell.
void Renderer::Scenery::complexEdge(int col, int row) const {
  const float x = col * zor::kTile, y = row * zor::kTile;
  const bool up = tileIs(*map, col, row - 1, Tile::Wall), down = tileIs(*map, col, row + 1, Tile::Wall);
  const bool left = tileIs(*map, col - 1, row, Tile::Wall), right = tileIs(*map, col + 1, row, Tile::Wall);
  // With no orthogonal wall there are no pipes and no fixture, only corner brackets.
  if (!up && !down && !left && !right) {
    edgeBrackets(*map, col, row, x, y);
    return;
  }
  constexpr gfx::Color pipe = 0xff49352b, shine = 0xff6f5244, groove = 0xff30221b, deep = 0xff211611,
                       clamp = 0xff664b3d;
  // The gradients fade into the theme's clear colour, so the machinery sinks into the background.
  const gfx::Color tint = renderer->theme->clearColor;
  const unsigned h = gfx::hash2(col, row, map->seed ^ 0x9e);
  if (up) {
    gfx::gradientV(x, y, 40, 30, 0xff30211a, tint);
    gfx::rect(x, y, 40, 2, 0xff47342a);
    gfx::rect(x, y + 5, 40, 4, pipe);
    gfx::rect(x, y + 5, 40, 1, shine);
    // Each of the three drips under the top pipe appears for 2 values in 3 of its own hash slice,
    // and is 14..29 px long.
    if (h % 3 != 0) gfx::gradientV(x + 6, y + 9, 2, static_cast<float>((h & 15) + 14), 0xff30221b, tint);
    if ((h >> 1) % 3 != 0) gfx::gradientV(x + 19, y + 9, 2, static_cast<float>(((h >> 4) & 15) + 14), 0xff30221b, tint);
    if ((h >> 2) % 3 != 0) gfx::gradientV(x + 32, y + 9, 2, static_cast<float>(((h >> 8) & 15) + 14), 0xff30221b, tint);
  }
  if (down) {
    gfx::gradientV(x, y + 18, 40, 22, tint, deep);
    gfx::rect(x, y + 27, 40, 5, pipe);
    gfx::rect(x, y + 27, 40, 1.5f, shine);
    gfx::rect(x, y + 35, 40, 2.5f, groove);
    // h&3 chooses one clamp: 0 on the bottom pipe, 1 on the right, 2 on the left, 3 none. Only one
    // can show.
    if ((h & 3) == 0) gfx::rect(x + 14, y + 25, 4, 9, clamp);
  }
  if (right) {
    gfx::gradientH(x + 18, y, 22, 40, tint, deep);
    gfx::rect(x + 27, y, 5, 40, pipe);
    gfx::rect(x + 27, y, 1.5f, 40, shine);
    gfx::rect(x + 35, y, 2.5f, 40, groove);
    if ((h & 3) == 1) gfx::rect(x + 25, y + 14, 9, 4, clamp);
  }
  if (left) {
    gfx::gradientH(x, y, 22, 40, deep, tint);
    gfx::rect(x + 8, y, 5, 40, pipe);
    gfx::rect(x + 8, y, 1.5f, 40, shine);
    gfx::rect(x + 2.5f, y, 2.5f, 40, groove);
    if ((h & 3) == 2) gfx::rect(x + 6, y + 20, 9, 4, clamp);
  }
  // The fixture sits on the first pipe found, checking down, up, right, left. For example, walls
  // above and to the right put it at (x+24, y+7) on the top pipe.
  const Vec2 p = down ? Vec2{x + 24, y + 29.5f} : up ? Vec2{x + 24, y + 7} : right ? Vec2{x + 29.5f, y + 22}
                                                                                : Vec2{x + 10.5f, y + 22};
  edgeFixture(*this, p, h);
}

void Renderer::Scenery::complexWall(int col, int row) const {
  const float x = col * zor::kTile, y = row * zor::kTile;
  const unsigned seed = map->seed;
  // The wall tone is jittered by a factor of 0.94..1.04.
  const gfx::Color a = gfx::scale(0xff664b3d, 0.94f + 0.1f * frac16(gfx::hash2(col, row, seed ^ 0x77)));
  gfx::rect(x, y, 40, 40, a);
  // Bevels: sides facing an open cell get a lit top (1.35), a lighter left (1.15) and a darker
  // right (0.8).
  if (scenery::open(*map, col, row - 1)) gfx::rect(x, y, 40, 3, gfx::scale(a, 1.35f));
  if (scenery::open(*map, col - 1, row)) gfx::rect(x, y, 2, 40, gfx::scale(a, 1.15f));
  if (scenery::open(*map, col + 1, row)) gfx::rect(x + 38, y, 2, 40, gfx::scale(a, 0.8f));
  // With nothing open below, the cell is wall interior. One in seven gets an inset square, and no
  // face or lamp is drawn.
  if (!scenery::open(*map, col, row + 1)) {
    if (gfx::hash2(col, row, seed ^ 9) % 7 == 0) gfx::rectLines(x + 6, y + 6, 28, 28, gfx::scale(a, 0.82f));
    return;
  }
  gfx::rect(x, y + 25, 40, 15, gfx::scale(a, 0.52f));
  gfx::rect(x, y + 25, 40, 2, gfx::scale(a, 0.72f));
  const unsigned o = gfx::hash2(col, row, seed);
  // The front face holds a lamp in one cell of five. Of these, three in four have bit 8 or 9 set
  // and stay dimly lit; the rest flicker through faulty.
  if (o % 5 != 0) return;
  constexpr gfx::Color lamp = 0xffffd966;
  if (o & 0x300) {
    gfx::rect(x + 8, y + 31, 24, 3, gfx::alpha(lamp, 0.25f));
    return;
  }
  const float b = faulty(time, o);
  gfx::rect(x + 8, y + 31, 24, 3, gfx::alpha(lamp, 0.45f * b));
  sparkAt({x + 20, y + 32.5f});
  // The spark is always queued, but the glow only when faulty returns full light.
  if (b > 0.5f) renderer->glowLater({x + 20, y + 40.5f}, 26, gfx::alpha(lamp, 0.1f));
}
