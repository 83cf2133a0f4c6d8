// The Station's solid cells and the void beside them: translucent tube
// sections where a wall only borders corridors, plated bulkheads with beams
// and a decorated face toward the room below, and outside the hull girders,
// ledges with port lights, the tube's skin and beacons. Off the map is Void.
#include <cmath>

#include "art/station_internal.h"

namespace art {

using namespace station;

namespace {

using zor::Tile;

// Paints each wall cell and each void cell of the Station on a 40-pixel grid. StationArt::wall
// asks tube whether every walkable tile in the 3x3 block around the wall lies outside any room,
// with at least one such tile present. If so, tubeSection draws a translucent corridor skin.
// Otherwise bulkhead draws plating, beams toward neighbouring walls and, over a walkable cell, a
// face band holding either a window or a hashed fitting. StationArt::outside decorates void cells
// next to walls with girders, a tube skin or a ported ledge, and sometimes a beacon. Hashes of
// col, row and the map seed keep each cell's choices fixed from frame to frame, and c.time only
// animates.
constexpr gfx::Color kLamp = 0xffffe15c;
constexpr gfx::Color kHullEdge = 0xff50423a;
constexpr gfx::Color kRib = 0xff63534a;
constexpr gfx::Color kRibLight = 0xff87766b;
constexpr gfx::Color kTrim = 0xff77655a;
constexpr gfx::Color kTrimLight = 0xffa8968a;
constexpr gfx::Color kBeam = 0xff77655a;
constexpr gfx::Color kFace = 0xff342923;

// Draws in fixed layers: tinted fill, ribs, dark edges toward Void, lit trim toward walkable
// cells, and last the face band. Later layers cover earlier ones where they overlap.
void tubeSection(const Ctx& c, int col, int row, float x, float y) {
  const zor::Map& m = *c.map;
  const Tile up = m.tileAt(col, row - 1), down = m.tileAt(col, row + 1);
  const Tile left = m.tileAt(col - 1, row), right = m.tileAt(col + 1, row);
  gfx::rect(x, y, 40, 40, gfx::alpha(0xff2c1a0c, 0.6f));
  gfx::line({x + 6, y + 36}, {x + 30, y + 4}, 2, gfx::alpha(kWhite, 0.05f));

  // Ribs run vertically, on even columns, when the tube opens up or down or when neither side is
  // open. A tube open only left or right gets horizontal ribs on even rows instead. Example: left
  // walkable and the rest not, on row 4, gives a rib along the top edge.
  if (walkable(up) || walkable(down) || (!walkable(left) && !walkable(right))) {
    if (col % 2 == 0) {
      gfx::rect(x, y, 5, 40, kRib);
      gfx::rect(x, y, 1.5f, 40, kRibLight);
    }
  } else if (row % 2 == 0) {
    gfx::rect(x, y, 40, 5, kRib);
    gfx::rect(x, y, 40, 1.5f, kRibLight);
  }

  // Each side that faces Void gets a 3-pixel dark edge.
  if (up == Tile::Void) gfx::rect(x, y, 40, 3, kHullEdge);
  if (left == Tile::Void) gfx::rect(x, y, 3, 40, kHullEdge);
  if (right == Tile::Void) gfx::rect(x + 37, y, 3, 40, kHullEdge);
  if (down == Tile::Void) gfx::rect(x, y + 37, 40, 3, kHullEdge);

  // A lamp-tinted line sits just inside the trim of each walkable side. The right trim is scaled
  // to 0.85, so that side reads darker.
  const gfx::Color lit = gfx::alpha(kLamp, 0.45f);
  if (walkable(up)) {
    gfx::rect(x, y, 40, 5, kTrim);
    gfx::rect(x, y, 40, 1.5f, kTrimLight);
    gfx::rect(x, y + 5, 40, 1.5f, lit);
  }
  if (walkable(left)) {
    gfx::rect(x, y, 5, 40, kTrim);
    gfx::rect(x + 5, y, 1.5f, 40, lit);
  }
  if (walkable(right)) {
    gfx::rect(x + 35, y, 5, 40, gfx::scale(kTrim, 0.85f));
    gfx::rect(x + 33.5f, y, 1.5f, 40, lit);
  }
  // An open cell below gets a face band over the lower 15 pixels (y+25 to y+40). It is drawn after
  // the ribs so it covers them, and it carries its own rib on even columns.
  if (walkable(down)) {
    gfx::rect(x, y + 25, 40, 15, gfx::alpha(0xff4c3218, 0.55f));
    gfx::rect(x, y + 25, 40, 3, kTrim);
    gfx::rect(x, y + 25, 40, 1, kTrimLight);
    gfx::rect(x, y + 38, 40, 2, kHullEdge);
    if (col % 2 == 0) gfx::rect(x, y + 25, 5, 15, kRib);
    gfx::line({x + 14, y + 37}, {x + 22, y + 29}, 1.4f, gfx::alpha(kWhite, 0.12f));
  }
}

// The fitting of a panel facing the room below, by the wall's hash.
void fitting(const Ctx& c, float x, float y, unsigned h) {
  // h % 9 picks the look: 0 and 1 a lamp strip, 2 pipes, 3 a grille, 4 a readout, 5 a warning
  // sign. The remainders 6 to 8 give a bare line, so a third of panels stay plain.
  switch (h % 9) {
    case 0:
    case 1: {
      float level = 1;
      // A fifth of lamp panels, chosen by bits above 8, are faulty. For these, a hash of 14 * time
      // changes 14 times a second. The lamp stays full only while its fraction exceeds 0.4 and
      // otherwise dims to 0.1. The glow follows the lamp, but the spark shows every frame.
      const bool faulty = (h >> 8) % 5 == 0;
      if (faulty) level = n16(gfx::hash2(static_cast<int>(14 * c.time), static_cast<int>(h % 999), 3)) > 0.4f ? 1 : 0.1f;
      gfx::rect(x + 6, y + 30, 28, 5, 0xff1e1814);
      gfx::rect(x + 7, y + 31, 26, 3, gfx::alpha(gfx::mix(kLamp, kWhite, 0.45f), 0.85f * level));
      if (level > 0.5f) c.glow({x + 20, y + 44}, 44, gfx::alpha(kLamp, 0.13f));
      if (faulty) c.spark({x + 20, y + 33});
      break;
    }
    case 2:
      gfx::rect(x, y + 29, 40, 2.5f, 0xff6f6056);
      gfx::rect(x, y + 33.5f, 40, 2.5f, 0xff465a6b);
      gfx::rect(x + 16, y + 28, 4, 9, 0xff41352e);
      break;
    case 3:
      gfx::rect(x + 9, y + 28, 22, 10, 0xff181310);
      for (int k = 0; k < 3; ++k) gfx::rect(x + 10, y + 29.5f + 3 * fl(k), 20, 1.3f, 0xff66544a);
      // One grille in three, by (h >> 6) % 3, also vents steam.
      if ((h >> 6) % 3 == 0) c.steam({x + 20, y + 37});
      break;
    case 4: {
      gfx::rect(x + 8, y + 28, 24, 10, 0xff18130e);
      // A third of readouts are amber, by (h >> 5) % 3, and the rest green. Each of the three bars
      // swings between 4 and 18 pixels wide at its own rate, with h % 13 offsetting the phase per
      // wall.
      const gfx::Color z = (h >> 5) % 3 == 0 ? kAmber : kGreen;
      for (int k = 0; k < 3; ++k) {
        const float fk = fl(k);
        const float w = 4 + 14 * (0.5f + 0.5f * std::sin((1.5f + fk) * c.time + fu(h % 13) + fk));
        gfx::rect(x + 10, y + 29.5f + 2.8f * fk, w, 1.4f, gfx::alpha(z, 0.8f));
      }
      c.glow({x + 20, y + 34}, 22, gfx::alpha(z, 0.12f));
      break;
    }
    case 5:
      gfx::tri({x + 14, y + 37}, {x + 26, y + 37}, {x + 20, y + 28}, 0xff2fb5e5);
      gfx::rect(x + 19.3f, y + 31, 1.4f, 3.5f, 0xff1c1715);
      break;
    default: gfx::rect(x + 4, y + 31, 32, 1, gfx::scale(kFace, 1.4f)); break;
  }
}

// Frames a lit pane in the same lower 15-pixel band a panel face uses. A warm gradient fades
// downward, and a glow sits just below the cell.
void window(const Ctx& c, float x, float y) {
  constexpr gfx::Color kFrame = 0xff271f1a;
  gfx::rect(x, y + 25, 40, 4, kFrame);
  gfx::rect(x, y + 36, 40, 4, kFrame);
  gfx::rect(x, y + 25, 3, 15, kFrame);
  gfx::rect(x + 37, y + 25, 3, 15, kFrame);
  gfx::rect(x, y + 25, 40, 2, 0xff74645a);
  gfx::gradientV(x + 3, y + 29, 34, 7, gfx::alpha(0xffe0a86f, 0.28f), gfx::alpha(0xffe0a86f, 0.06f));
  gfx::rect(x + 3, y + 29, 34, 1.2f, gfx::alpha(0xffffd88f, 0.4f));
  gfx::line({x + 10, y + 36}, {x + 15, y + 29}, 1.4f, gfx::alpha(kWhite, 0.14f));
  c.glow({x + 20, y + 42}, 28, gfx::alpha(0xffffa87f, 0.06f));
}

// h is fixed per cell. It shades the hull between 0.95 and 1.03 of its base and chooses the centre
// plate, the status light and the fitting.
void bulkhead(const Ctx& c, int col, int row, float x, float y) {
  const zor::Map& m = *c.map;
  const Tile up = m.tileAt(col, row - 1), down = m.tileAt(col, row + 1);
  const Tile left = m.tileAt(col - 1, row), right = m.tileAt(col + 1, row);
  const unsigned h = gfx::hash2(col, row, m.seed ^ 0x77);
  const gfx::Color hull = gfx::scale(0xff5c4c43, 0.95f + 0.08f * n16(h));
  // The plate stops at 25 pixels over a walkable cell, leaving room for the face band drawn at the
  // end.
  gfx::rect(x, y, 40, walkable(down) ? 25 : 40, hull);
  gfx::rect(x, y, 40, 1, gfx::scale(hull, 0.8f));
  gfx::rect(x, y, 1, 40, gfx::scale(hull, 0.85f));
  const gfx::Color inner = gfx::scale(hull, 0.66f), rivet = gfx::scale(hull, 1.25f);

  // Void-facing sides get a darker inner strip with five rivets 8 pixels apart, at offsets 3, 11,
  // 19, 27 and 35. The bottom side gets a strip only.
  if (up == Tile::Void) {
    gfx::rect(x, y, 40, 5, inner);
    for (int k = 0; k < 5; ++k) gfx::rect(x + 3 + 8 * fl(k), y + 2, 1.5f, 1.5f, rivet);
  }
  if (left == Tile::Void) {
    gfx::rect(x, y, 5, 40, inner);
    for (int k = 0; k < 5; ++k) gfx::rect(x + 2, y + 3 + 8 * fl(k), 1.5f, 1.5f, rivet);
  }
  if (right == Tile::Void) {
    gfx::rect(x + 35, y, 5, 40, gfx::scale(inner, 0.85f));
    for (int k = 0; k < 5; ++k) gfx::rect(x + 36.5f, y + 3 + 8 * fl(k), 1.5f, 1.5f, rivet);
  }
  if (down == Tile::Void) gfx::rect(x, y + 36, 40, 4, gfx::scale(inner, 0.8f));

  // Walkable sides get an edge highlight: brighter above and on the left, darker (0.78) on the
  // right.
  if (walkable(up)) gfx::rect(x, y, 40, 3, gfx::scale(hull, 1.4f));
  if (walkable(left)) gfx::rect(x, y, 2, 40, gfx::scale(hull, 1.18f));
  if (walkable(right)) gfx::rect(x + 38, y, 2, 40, gfx::scale(hull, 0.78f));

  // Beams join neighbouring Wall cells; no other tile counts. A beam runs from each wall-facing
  // edge and otherwise stops 4 pixels past the middle. A wall on the left only gives a = 0 and b =
  // 24, a 24-pixel beam from the left edge.
  const bool across = left == Tile::Wall || right == Tile::Wall;
  const bool upright = up == Tile::Wall || down == Tile::Wall;
  if (across) {
    const float a = left == Tile::Wall ? 0 : 16, b = right == Tile::Wall ? 40 : 24;
    gfx::rect(x + a, y + 16, b - a, 8, kBeam);
    gfx::rect(x + a, y + 16, b - a, 1.5f, 0xff9c8a7e);
    gfx::rect(x + a, y + 22.5f, b - a, 1.5f, 0xff3e332c);
  }
  if (upright) {
    const float a = up == Tile::Wall ? 0 : 16, b = down == Tile::Wall ? 40 : 24;
    gfx::rect(x + 16, y + a, 8, b - a, kBeam);
    gfx::rect(x + 16, y + a, 1.5f, b - a, 0xff9c8a7e);
    gfx::rect(x + 22.5f, y + a, 1.5f, b - a, 0xff3e332c);
  }
  // Crossed beams get a junction plate. Without a crossing, one cell in six (h % 6) gets a larger,
  // darker plate instead.
  if (across && upright) gfx::rect(x + 15, y + 15, 10, 10, gfx::scale(kBeam, 1.12f));
  else if (h % 6 == 0) gfx::rect(x + 14, y + 14, 12, 12, gfx::scale(kBeam, 0.9f));

  // One cell in nine shows a status light on a 2.2 s cycle, lit for the first 1.65 s. h % 40
  // shifts the phase by up to 1.95 s.
  if (h % 9 == 1) {
    const bool on = std::fmod(fu(h % 40) * 0.05f + c.time, 2.2f) < 1.65f;
    gfx::circle({x + 20, y + 20}, 1.8f, on ? kGreen : gfx::scale(kGreen, 0.3f));
  }

  // Only walls over walkable cells get a face. The window test shares one hash across columns col
  // / 3 (0 to 2, 3 to 5, ...), and a value of 0 to 2 out of 5 gives a window. That applies only
  // where the cell above is Void; every other face becomes a panel with a fitting.
  if (!walkable(down)) return;
  // Windows come in runs of up to three columns.
  if (up != Tile::Void || gfx::hash2(col / 3, row, m.seed ^ 0x51) % 5 > 2) {
    gfx::rect(x, y + 25, 40, 15, kFace);
    gfx::rect(x, y + 25, 40, 2, 0xff74645a);
    gfx::rect(x, y + 38, 40, 2, 0xff1e1814);
    gfx::rect(x, y + 27, 1, 11, 0xff211a16);
    fitting(c, x, y, h);
  } else {
    window(c, x, y);
  }
}

}  // namespace

// Returns true only when the 3x3 block holds at least one walkable tile and none of its walkable
// tiles belongs to a room. The block includes diagonals and the cell itself. A single room tile
// returns false at once.
bool StationArt::tube(const Ctx& c, int col, int row) {
  bool corridor = false;
  for (int r = row - 1; r <= row + 1; ++r) {
    for (int k = col - 1; k <= col + 1; ++k) {
      if (!walkable(c.map->tileAt(k, r))) continue;
      if (c.roomAt(k, r) >= 0) return false;
      corridor = true;
    }
  }
  return corridor;
}

// Draws a 40-pixel lattice of four X-braced 10-pixel squares, with a rail along each long side at
// -1 and +9 across the band. horizontal chooses the axis the squares follow.
void StationArt::girder(float x, float y, bool horizontal) {
  constexpr gfx::Color kBrace = 0xff3b302a;
  for (int k = 0; k < 4; ++k) {
    const float o = 10 * fl(k);
    const Vec2 a = horizontal ? Vec2{x + o, y} : Vec2{x, y + o};
    gfx::line(a, a + Vec2{10, 10}, 1.2f, kBrace);
    gfx::line(a + Vec2{10, 0}, a + Vec2{0, 10}, 1.2f, kBrace);
  }
  if (horizontal) {
    gfx::rect(x, y - 1, 40, 2, kHullEdge);
    gfx::rect(x, y + 9, 40, 2, kHullEdge);
  } else {
    gfx::rect(x - 1, y, 2, 40, kHullEdge);
    gfx::rect(x + 9, y, 2, 40, kHullEdge);
  }
}

void StationArt::wall(const Ctx& c, int col, int row) const {
  // Cell corners sit at col * 40 and row * 40 pixels, the grid shared by every painter here.
  const float x = fl(col) * 40, y = fl(row) * 40;
  if (tube(c, col, row)) tubeSection(c, col, row, x, y);
  else bulkhead(c, col, row, x, y);
}

void StationArt::outside(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const float x = fl(col) * 40, y = fl(row) * 40;
  // Only Tile::Wall counts as a neighbour here; walkable tiles and Void don't.
  const auto wallAt = [&](int dc, int dr) { return m.tileAt(col + dc, row + dr) == Tile::Wall; };
  const bool up = wallAt(0, -1), down = wallAt(0, 1), left = wallAt(-1, 0), right = wallAt(1, 0);
  // A void cell that touches walls only at its corners gets a bracket in each such corner. It
  // never gets a girder or a beacon.
  if (!up && !down && !left && !right) {
    constexpr gfx::Color kBracket = 0xff41352e;
    if (wallAt(-1, -1)) gfx::rect(x + 6, y + 6, 10, 10, kBracket);
    if (wallAt(1, -1)) gfx::rect(x + 24, y + 6, 10, 10, kBracket);
    if (wallAt(-1, 1)) gfx::rect(x + 6, y + 24, 10, 10, kBracket);
    if (wallAt(1, 1)) gfx::rect(x + 24, y + 24, 10, 10, kBracket);
    return;
  }
  // This hash, salted apart from the bulkhead's, fixes the cell's ports and beacon.
  const unsigned h = gfx::hash2(col, row, m.seed ^ 0xe);
  // Each girder sits 6 pixels off the wall it follows: below at y+24, right at x+24 and left at
  // x+6.
  if (down) girder(x, y + 24, true);
  if (right) girder(x + 24, y, false);
  if (left) girder(x + 6, y, false);

  if (up && tube(c, col, row - 1)) {  // the tube's outer skin goes on
    // The skin is 13 pixels deep and ribbed on even columns, like the tube it continues.
    gfx::rect(x, y, 40, 13, gfx::alpha(0xff50351a, 0.55f));
    gfx::rect(x, y + 11, 40, 2, kHullEdge);
    if (col % 2 == 0) gfx::rect(x, y, 5, 13, kRib);
    gfx::line({x + 14, y + 11}, {x + 22, y + 2}, 1.2f, gfx::alpha(kWhite, 0.1f));
  } else if (up) {  // a ledge with two ports
    // The ledge is 17 pixels deep, with its own girder hung at y+21.
    gfx::rect(x, y, 40, 17, 0xff2d231d);
    gfx::rect(x, y, 40, 2, 0xff635349);
    gfx::rect(x, y + 15, 40, 2, 0xff1d1612);
    gfx::rect(x + 6, y + 5, 8, 7, 0xff41352e);
    gfx::rect(x + 26, y + 5, 8, 7, 0xff41352e);
    // An unlit port is dark. A lit port is warm when number % 5 == 1 and cool otherwise. The left
    // port is lit when h & 3 is nonzero, three in four. The right port uses bits 3 and 4, and h >>
    // 3 sets its tint.
    const auto port = [](bool lit, unsigned number) {
      if (!lit) return gfx::Color{0xff140e0b};
      return number % 5 == 1 ? gfx::alpha(0xffffe89f, 0.85f) : gfx::alpha(0xffa0d9ff, 0.85f);
    };
    gfx::rect(x + 7, y + 6, 6, 5, port((h & 3) != 0, h));
    gfx::rect(x + 27, y + 6, 6, 5, port((h & 0x18) != 0, h >> 3));
    girder(x, y + 21, true);
  }

  // About one such cell in eleven gets a beacon. It sits beside the first wall found among up,
  // down, right and left, in that order.
  if (h % 11 != 0) return;
  const Vec2 at = up ? Vec2{x + 20, y + 26} : down ? Vec2{x + 20, y + 29} : right ? Vec2{x + 29, y + 20} : Vec2{x + 11, y + 20};
  // A third of beacons are green, by bits above 8, and the rest red. Each is lit for 0.288 s of a
  // 1.6 s cycle, offset by up to 1.47 s from h % 50, and glows only while lit.
  const gfx::Color colour = (h >> 8) % 3 == 0 ? kGreen : kRed;
  if (std::fmod(fu(h % 50) * 0.03f + c.time, 1.6f) < 0.288f) {
    gfx::circle(at, 2.2f, colour);
    c.glow(at, 22, gfx::alpha(colour, 0.5f));
  } else {
    gfx::circle(at, 2.2f, gfx::scale(colour, 0.25f));
  }
}

}  // namespace art
