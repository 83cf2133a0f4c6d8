// The Trenches' cell painters and the churned ground of no-man's land, which
// the ambience also lays around the level: duckboards along the corridors,
// litter, flooded cells, sandbag parapets and plank revetments.
#include <algorithm>
#include <cmath>

#include "render/render_internal.h"
#include "render/renderer.h"

namespace {

using scenery::frac16;
using zor::Vec2;

constexpr gfx::Color kBlack = 0xff000000;

// The ground colour at a corner point: two noises over two sizes, so the
// colour depends on the point alone and neighbouring cells agree.
gfx::Color groundAt(float x, float y, unsigned s) {
  // P blends the two base colours over its 0.36..0.745 range, for example P=0.5 gives a 0.364
  // blend. Q then mixes in up to 40% of a third colour.
  const float P = gfx::patchNoise(x, y, 230, s ^ 0xa1), Q = gfx::patchNoise(x, y, 470, s ^ 0xb7);
  const gfx::Color base = gfx::mix(0xff486c7d, 0xff3f8373, std::clamp((P - 0.36f) * 2.6f, 0.0f, 1.0f));
  return gfx::mix(base, 0xff5e8a9a, 0.4f * Q);
}

// One of the battlefield objects scattered on the ground, or nothing.
void battlefieldObject(float x, float y, unsigned D, gfx::Color f) {
  // 26 of the 150 values of E draw something, about 17%. Values 0-3 draw nested ellipses, 4-5
  // three crossed bars, 6-7 a round object, 8-10 and 19 two posts with a zigzag line, 11-16 and
  // 20-25 four blades, and 17-18 three grey circles.
  const unsigned E = (D >> 9) % 150;
  const Vec2 m{x + 20, y + 20};
  if (E <= 3) {
    gfx::ellipse(m.x - 1.5f, m.y - 1.5f, 17, 12.5f, gfx::scale(f, 1.2f));
    gfx::ellipse(m.x, m.y, 15.5f, 11, 0xff3a4854);
    gfx::ellipse(m.x + 1.5f, m.y + 1.5f, 10, 7, 0xff29323b);
  } else if (E <= 5) {
    constexpr gfx::Color steel = 0xff403d3a;
    gfx::ellipse(m.x + 3, m.y + 9, 13, 4, gfx::alpha(kBlack, 0.25f));
    gfx::line({m.x - 11, m.y + 8}, {m.x + 11, m.y - 10}, 3.5f, steel);
    gfx::line({m.x + 11, m.y + 8}, {m.x - 11, m.y - 10}, 3.5f, gfx::scale(steel, 1.25f));
    gfx::line({m.x, m.y + 10}, {m.x, m.y - 13}, 3, gfx::scale(steel, 0.8f));
  } else if (E <= 7) {
    gfx::ellipse(m.x + 3, m.y + 4, 9, 5, gfx::alpha(kBlack, 0.25f));
    gfx::circle(m, 7.5f, 0xff2a3c4e);
    gfx::circle(m - Vec2{0.5f, 0.5f}, 5, 0xff50708a);
    gfx::circle(m, 2, 0xff334a5e);
  } else if (E <= 10 || E == 19) {
    gfx::line({x + 5, y + 19}, {x + 5, y + 6}, 2.5f, 0xff30465a);
    gfx::line({x + 35, y + 33}, {x + 35, y + 20}, 2.5f, 0xff30465a);
    const Vec2 a{x + 5, y + 13}, b{x + 35, y + 27};
    // The seven points k=0..6 run from a to b and drop alternately 2 px and rise 4 px, so the six
    // segments zigzag.
    auto point = [&](int k) { return a + (b - a) * (k / 6.0f) + Vec2{0, k % 2 ? 2.0f : -4.0f}; };
    for (int k = 0; k < 6; ++k) gfx::line(point(k), point(k + 1), 1.2f, 0xff2e3539);
  } else if (E <= 16 || (E >= 20 && E <= 25)) {
    const gfx::Color blade = gfx::scale(0xff3a8a6f, 0.9f + 0.04f * (D % 5));
    // Each blade root takes its own bit slices, landing in a 24x20 px box, and the tips lean from
    // -1.5 to 1.5.
    const unsigned uv[4][2] = {{D, D >> 2}, {D >> 4, D >> 5}, {D >> 8, D >> 8}, {D >> 12, D >> 11}};
    const float tip[4] = {-1.5f, -0.5f, 0.5f, 1.5f};
    for (int k = 0; k < 4; ++k) {
      const Vec2 root{x + 8 + static_cast<float>(uv[k][0] % 24), y + 14 + static_cast<float>(uv[k][1] % 20)};
      gfx::line(root, root + Vec2{tip[k], -6}, 1.5f, blade);
    }
  } else if (E <= 18) {
    gfx::circle({m.x - 5, m.y + 3}, 5, 0xff6a767b);
    gfx::circle({m.x - 6, m.y + 2}, 2.5f, 0xff88959a);
    gfx::circle({m.x + 6, m.y - 2}, 3.5f, 0xff5c676c);
  }
}

// Planks across a corridor's centre line.
void duckboards(float x, float y, unsigned d, bool vertical) {
  constexpr gfx::Color rail = 0xff283a4a;
  // Rails run lengthwise 8 and 29 px in. Four 8 px planks cross them, spaced every 10 px, each
  // shaded 0.86..1.14 from its own bits of d.
  if (vertical) {
    gfx::rect(x + 8, y, 3, 40, rail);
    gfx::rect(x + 29, y, 3, 40, rail);
  } else {
    gfx::rect(x, y + 8, 40, 3, rail);
    gfx::rect(x, y + 29, 40, 3, rail);
  }
  for (int k = 0; k < 4; ++k) {
    const gfx::Color plank = gfx::scale(0xff49708e, 0.86f + 0.07f * ((d >> (2 * k)) % 5));
    const float along = 1.0f + 10 * k;
    if (vertical) {
      gfx::rect(x + 4, y + along, 32, 8, plank);
      gfx::rect(x + 4, y + along, 32, 1.5f, gfx::scale(plank, 1.18f));
    } else {
      gfx::rect(x + along, y + 4, 8, 32, plank);
      gfx::rect(x + along, y + 4, 8, 1.5f, gfx::scale(plank, 1.18f));
    }
  }
}

void litter(Vec2 p, unsigned d) {
  // The kind comes from bits 20 and up. trenchFloor gates on d%100 and places the litter with bits
  // 8..18, so they don't interact.
  switch ((d >> 20) % 6) {
    case 0: {
      static constexpr int shifts[5][2] = {{0, 1}, {3, 5}, {6, 9}, {9, 13}, {12, 17}};
      for (int k = 0; k < 5; ++k) {
        // Five small boxes scatter within -7..7 by -6..6 px, box k turned k radians.
        const Vec2 at = p + Vec2{static_cast<float>(static_cast<int>((d >> shifts[k][0]) % 15) - 7),
                                 static_cast<float>(static_cast<int>((d >> shifts[k][1]) % 13) - 6)};
        gfx::box(at, 4, 1.6f, static_cast<float>(k), 0xff48a5c9);
      }
      break;
    }
    case 1:
      gfx::ellipse(p.x + 1, p.y + 3, 8.5f, 4, gfx::alpha(kBlack, 0.3f));
      gfx::ellipse(p.x, p.y + 1, 8.5f, 5.5f, 0xff32584b);
      gfx::circle({p.x, p.y - 0.5f}, 5.5f, 0xff3d6e5e);
      gfx::circle({p.x - 1.5f, p.y - 2}, 1.8f, 0xff629a8a);
      break;
    // A single long box, turned 0..2.5 radians.
    case 2: gfx::box(p, 24, 5, 0.5f * static_cast<float>(d % 6), 0xff3e5f7a); break;
    case 3:
      gfx::ellipse(p.x, p.y, 12, 7, gfx::alpha(0xff20252a, 0.4f));
      gfx::ellipse(p.x - 2, p.y - 1, 6, 3, gfx::alpha(0xff83948c, 0.25f));
      break;
    case 4:
      gfx::circle(p, 7, gfx::alpha(0xff78a6b8, 0.5f));
      gfx::circle(p + Vec2{5, 3}, 4, gfx::alpha(0xff8ab8c9, 0.45f));
      break;
    default:
      for (const Vec2 o : {Vec2{-8, -3}, Vec2{0, 3}, Vec2{8, -3}})
        gfx::ellipse(p.x + o.x, p.y + o.y, 3.2f, 1.8f, gfx::alpha(kBlack, 0.25f));
      break;
  }
}

// Bag shades range 0.9..1.1 from v%5.
gfx::Color sandbag(unsigned v) { return gfx::scale(0xff78a6b8, 0.9f + 0.05f * (v % 5)); }

// A bag w x h at (x, y): body, top highlight, right shade, bottom line.
void bag(float x, float y, float w, float h, float top, unsigned v) {
  // top is the height of the highlight strip; the right and bottom get 1 px shades.
  const gfx::Color B = sandbag(v);
  gfx::rect(x, y, w, h, B);
  gfx::rect(x, y, w, top, gfx::scale(B, 1.16f));
  gfx::rect(x + w - 1, y, 1, h, gfx::scale(B, 0.66f));
  gfx::rect(x, y + h - 1, w, 1, gfx::scale(B, 0.72f));
}

}  // namespace

namespace scenery {

void trenchSurface(const zor::Map& map, int col, int row, bool decorated) {
  const unsigned s = map.seed;
  const float x = col * zor::kTile, y = row * zor::kTile;
  // The colour at each corner depends only on that point. Drawing the cell as two triangles with
  // these corner colours makes the ground shade smoothly across cell borders.
  const gfx::Color tl = groundAt(x, y, s), tr = groundAt(x + 40, y, s), bl = groundAt(x, y + 40, s),
                   br = groundAt(x + 40, y + 40, s);
  gfx::tri({x, y}, tl, {x + 40, y}, tr, {x + 40, y + 40}, br);
  gfx::tri({x, y}, tl, {x + 40, y + 40}, br, {x, y + 40}, bl);
  // f, the colour at the cell's centre, shades the specks and the objects.
  const gfx::Color f = gfx::mix(tl, br, 0.5f);
  const unsigned D = gfx::hash2(col, row, s ^ 0x5e);
  // D&31 keeps both specks within x+4..x+35.
  gfx::rect(x + 4 + (D & 31), y + 4 + ((D >> 3) & 31), 3, 2, gfx::scale(f, 0.84f));
  gfx::rect(x + 4 + ((D >> 7) & 31), y + 4 + ((D >> 10) & 31), 4, 2, gfx::scale(f, 1.14f));
  if (decorated) battlefieldObject(x, y, D, f);
}

}  // namespace scenery

void Renderer::Scenery::trenchFloor(int col, int row) const {
  static constexpr gfx::Color tones[5] = {0xff33414e, 0xff2f4655, 0xff353f48, 0xff31464c, 0xff3a4a58};
  const unsigned s = map->seed;
  const float x = col * zor::kTile, y = row * zor::kTile;
  // Cells outside the map count as having no room and no prop.
  const int room = map->inside(col, row) ? map->roomIndex[map->index(col, row)] : -1;
  const bool inRoom = room >= 0 && room < static_cast<int>(map->rooms.size());
  gfx::Color tone = 0xff303b46;
  if (inRoom) {
    const zor::Room& r = map->rooms[room];
    switch (r.type) {
      case zor::RoomType::Start: tone = 0xff364a4b; break;
      case zor::RoomType::Side: tone = 0xff3a5562; break;
      case zor::RoomType::Secret: tone = 0xff4a3645; break;
      case zor::RoomType::Boss: tone = 0xff2a2e40; break;
      default: tone = tones[r.style % 5]; break;
    }
  }
  // The brightness factor is 0.9, plus up to 0.16 of patch noise, plus up to 0.04 of cell hash.
  const gfx::Color g = gfx::scale(
      tone, 0.9f + 0.16f * gfx::patchNoise(x, y, 120, s ^ 0x31) + 0.04f * frac16(gfx::hash2(col, row, s)));
  gfx::rect(x, y, 40, 40, g);
  const unsigned d = gfx::hash2(col, row, s ^ 0xc1);
  // at maps a value to a 3..35 px offset inside the cell.
  auto at = [](unsigned v) { return 3.0f + static_cast<float>(v % 33); };
  gfx::rect(x + at(d), y + at(d >> 3), 2, 2, gfx::scale(g, 0.78f));
  gfx::rect(x + at(d >> 6), y + at(d >> 9), 3, 2, gfx::scale(g, 1.22f));
  gfx::rect(x + at(d >> 12), y + at(d >> 15), 2, 2, gfx::scale(g, 0.78f));
  if (room < 0) {
    const scenery::Corridor k = scenery::corridorAt(*map, col, row);
    // Duckboards lie only on the corridor's second column (vertical) or second row. Those cells
    // skip litter.
    if (k.rect && (k.vertical ? col == k.rect->x + 1 : row == k.rect->y + 1)) {
      duckboards(x, y, d, k.vertical);
      wallShadow(col, row);
      return;
    }
  }
  const bool hasProp = map->inside(col, row) && map->propIndex[map->index(col, row)] >= 0;
  // Ten cells in 100 without a prop get litter, offset 9..28 px on each axis.
  if (d % 100 <= 9 && !hasProp)
    litter({x + 9 + static_cast<float>((d >> 8) % 20), y + 9 + static_cast<float>((d >> 14) % 20)}, d);
  wallShadow(col, row);
}

void Renderer::Scenery::trenchWater(int col, int row) const {
  const float x = col * zor::kTile, y = row * zor::kTile;
  gfx::rect(x, y, 40, 40, 0xff4c6155);
  // The ripples move slower than the Complex's and are 1.5 px thin; positions are not snapped to
  // whole pixels.
  const float phi = 1.1f * time + 6.28f * frac16(gfx::hash2(col, row, 5));
  const gfx::Color ripple = gfx::alpha(0xff9ab7a9, 0.3f + 0.1f * std::sin(1.3f * phi));
  gfx::rect(x + 7 + 4 * std::sin(0.6f * phi), y + 11 + 2 * std::sin(phi), 15, 1.5f, ripple);
  gfx::rect(x + 7 + 4 * std::sin(0.6f * phi + 2), y + 28 + 2 * std::sin(phi + 1), 15, 1.5f, ripple);
  constexpr gfx::Color rim = 0xff2c373d;
  auto water = [this](int c, int r) { return map->tileAt(c, r) == zor::Tile::Water; };
  if (!water(col, row - 1)) gfx::rect(x, y, 40, 3, rim);
  if (!water(col, row + 1)) gfx::rect(x, y + 38, 40, 2, rim);
  if (!water(col - 1, row)) gfx::rect(x, y, 2, 40, rim);
  if (!water(col + 1, row)) gfx::rect(x + 38, y, 2, 40, rim);
}

// The ground, then sandbags toward every open side and a plank face below.
void Renderer::Scenery::trenchWall(int col, int row) const {
  // The ground is drawn undecorated first. Each bag then shades from its own shift of f.
  scenery::trenchSurface(*map, col, row, false);
  const float x = col * zor::kTile, y = row * zor::kTile;
  const unsigned f = gfx::hash2(col, row, map->seed ^ 0x3b);
  if (scenery::open(*map, col, row - 1))
    for (int k = 0; k < 3; ++k) bag(x + 13.4f * k, y, 13, 6, 1.8f, f >> k);
  if (scenery::open(*map, col - 1, row))
    for (int k = 0; k < 3; ++k) bag(x, y + 13.4f * k, 6, 13, 2, f >> (3 + k));
  if (scenery::open(*map, col + 1, row))
    for (int k = 0; k < 3; ++k) bag(x + 34, y + 13.4f * k, 6, 13, 2, f >> (6 + k));
  if (scenery::open(*map, col, row + 1)) {
    // An open side below gets a 15 px plank face with a seam every 8 px and a light rail at y+33,
    // topped by a row of bags at y+18.
    gfx::rect(x, y + 25, 40, 15, 0xff2f4357);
    for (int k = 0; k < 5; ++k) gfx::rect(x + 3 + 8 * k, y + 25, 1.5f, 15, 0xff212f3e);
    gfx::rect(x, y + 33, 40, 2, 0xff40607a);
    for (int k = 0; k < 3; ++k) bag(x + 13.4f * k, y + 18, 13, 7, 2, f >> (9 + k));
  }
}
