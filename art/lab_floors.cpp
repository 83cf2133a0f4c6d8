// The Old Lab's walkable cells: tiled floors whose pattern and colours follow
// the room, litter, hazard bands at pit edges and guide lines along corridor
// walls; glowing green ooze for water; broken floor over black drops for pits.
#include <algorithm>
#include <cmath>

#include "art/lab_internal.h"

namespace art {

using namespace lab;

namespace {

// A floor palette: by room type, and for Path rooms by their style.
struct Palette {
  // pattern picks the routine in LabArt::floor: 4 draws corridor tiles, 3 a tread plate, 2 large
  // plates, and any other value small tiles. grime is a ceiling: floor multiplies it by a noise
  // factor clamped to 0..1. checker makes small tiles alternate toneA and toneB by quarter instead
  // of using toneA for about one tile in nine.
  int pattern;
  float grime;
  gfx::Color grout, toneA, toneB;
  bool checker;
};

// Used for every cell that roomAt reports as outside any room (index below 0).
constexpr Palette kCorridor{4, 0.9f, 0xff252722, 0xff43473f, 0xff3f433a, false};
constexpr Palette kStart{0, 0.35f, 0xff2e302a, 0xff575f58, 0xff5c604d, false};
constexpr Palette kSide{1, 0.5f, 0xff162225, 0xff2e4346, 0xff365057, true};
constexpr Palette kSecret{0, 0.3f, 0xff1c1116, 0xff442e38, 0xff39282f, false};
constexpr Palette kBoss{1, 0.7f, 0xff19191e, 0xff35343a, 0xff3c3e4a, true};
// Indexed by a room's style, capped at 4, so a style of 7 uses the last entry.
constexpr Palette kPath[5] = {
    {1, 0.8f, 0xff2a2c26, 0xff505a58, 0xff565a48, true},  {2, 1.0f, 0xff272b2a, 0xff4c5555, 0xff454a49, false},
    {0, 0.7f, 0xff2b2e29, 0xff595e4c, 0xff545c58, false}, {3, 0.8f, 0xff27251f, 0xff535248, 0xff49483e, false},
    {0, 0.7f, 0xff2d2f27, 0xff595f55, 0xff585c4a, false},
};
// Spill colours for litter, chosen by two hash bits ((h >> 5) & 3).
constexpr gfx::Color kSpills[4] = {0xff3ae07b, 0xff3ad2e8, 0xffe05aa0, 0xffe0d83a};

using gfx::scale;
using gfx::mix;
using gfx::alpha;

// Besides floor, pit uses this lookup to colour its rim, so pit edges take the palette of their
// room. Start, Side, Secret and Boss rooms have fixed palettes; any other room type falls through
// to kPath by style.
const Palette& paletteAt(const Ctx& c, int col, int row) {
  const int index = c.roomAt(col, row);
  if (index < 0) return kCorridor;
  const zor::Room& r = c.map->rooms[index];
  switch (r.type) {
    case zor::RoomType::Start: return kStart;
    case zor::RoomType::Side: return kSide;
    case zor::RoomType::Secret: return kSecret;
    case zor::RoomType::Boss: return kBoss;
    default: return kPath[std::min<int>(r.style, 4)];
  }
}

// A hazard band along a side from o: a runs along it, n into the cell.
void hazardEdge(Vec2 o, Vec2 a, Vec2 n) {
  // far is the strip's opposite corner, 40 units along a and 5 into the cell. Taking the minimum
  // and the absolute difference lets one rect call work for any signs of a and n. Example: the
  // bottom side, o=(0,40), a=(1,0), n=(0,-1), gives far=(40,35) and a rect at (0,35), 40 wide and
  // 5 tall.
  const Vec2 far = o + a * 40 + n * 5;
  gfx::rect(std::min(o.x, far.x), std::min(o.y, far.y), std::fabs(far.x - o.x), std::fabs(far.y - o.y),
            alpha(kAmber, 0.55f));
  // Four slanted stripes start 9 units apart. Each quad leans 5 units across the band, so the
  // last, at u=28, ends at 37 and stays inside the 40-unit side.
  for (float u : {1.0f, 10.0f, 19.0f, 28.0f})
    gfx::quad(o + a * u + n * 5, o + a * (u + 4) + n * 5, o + a * (u + 9), o + a * (u + 5), alpha(kHazardBlack, 0.55f));
}

// The bitwise test gives the same answer for negative sums as for positive ones.
bool odd(int v) { return (v & 1) != 0; }

// Neighbouring cells alternate toneA and toneB by the parity of col+row. t sets a small brightness
// change and half the grime mixes in dirt. Because the coloured rect is 39 wide, a one-unit grout
// line shows on the right and bottom edges.
void corridorTiles(const Ctx& c, int col, int row, const Palette& p, float grime, float t) {
  const zor::Map& m = *c.map;
  const gfx::Color tone = odd(col + row) ? p.toneB : p.toneA;
  const gfx::Color colour = mix(scale(tone, 0.95f + 0.07f * t), kDirt, grime * 0.5f);
  gfx::rect(0, 0, 40, 40, p.grout);
  gfx::rect(0, 0, 39, 39, colour);
  const u32 h = cellHash(col, row, m.seed, 0x11f);
  // About a third of corridor cells, by hash, get a faint dark bar, turned by a hash byte.
  if (h % 3 == 0) gfx::box({20, 20}, 16, 2, byteOf(h, 4) * 3, alpha(kBlack, 0.12f));
  const gfx::Color guide = alpha(kAmber, 0.2f);
  if (closed(m, col, row - 1)) gfx::rect(0, 6, 40, 2.5f, guide);
  if (closed(m, col, row + 1)) gfx::rect(0, 31.5f, 40, 2.5f, guide);
  if (closed(m, col - 1, row)) gfx::rect(6, 0, 2.5f, 40, guide);
  if (closed(m, col + 1, row)) gfx::rect(31.5f, 0, 2.5f, 40, guide);
}

// Shares the parity checker of corridorTiles but uses less grime (0.35 against 0.5). The four bars
// sit at ±0.785 radians, with diagonal corners mirrored, and a rivet goes at each corner.
void treadPlate(int col, int row, const Palette& p, float grime, float t) {
  const gfx::Color tone = odd(col + row) ? p.toneB : p.toneA;
  const gfx::Color colour = mix(scale(tone, 0.95f + 0.08f * t), kDirt, grime * 0.35f);
  gfx::rect(0, 0, 40, 40, p.grout);
  gfx::rect(1, 1, 38, 38, colour);
  const gfx::Color bar = scale(colour, 1.18f), rivet = scale(colour, 1.3f);
  gfx::box({10, 10}, 10, 2, 0.785f, bar);
  gfx::box({30, 10}, 10, 2, -0.785f, bar);
  gfx::box({10, 30}, 10, 2, -0.785f, bar);
  gfx::box({30, 30}, 10, 2, 0.785f, bar);
  for (Vec2 at : {Vec2{4, 4}, Vec2{36, 4}, Vec2{4, 36}, Vec2{36, 36}}) gfx::circle(at, 1.3f, rivet);
}

// One plate covers 2×2 cells. The tone comes from the parity of row/2 + col/2, and grout is drawn
// only on the left edge of even columns and the top edge of even rows, so seams fall every 80
// units.
void largePlates(const Ctx& c, int col, int row, const Palette& p, float grime, float t) {
  const zor::Map& m = *c.map;
  const gfx::Color tone = odd(row / 2 + col / 2) ? p.toneB : p.toneA;
  const gfx::Color colour = mix(scale(tone, 0.95f + 0.07f * t), kDirt, grime * 0.45f);
  gfx::rect(0, 0, 40, 40, colour);
  const u32 h = cellHash(col, row, m.seed, 0xc0c);
  if (col % 2 == 0) gfx::rect(0, 0, 1.5f, 40, p.grout);
  if (row % 2 == 0) gfx::rect(0, 0, 40, 1.5f, p.grout);
  // Three 2×2 specks, placed from overlapping 5-bit slices of the hash taken 3 bits apart, each at
  // 4 plus a value from 0 to 31.
  gfx::rect(fu(4 + (h & 31)), fu(4 + ((h >> 3) & 31)), 2, 2, scale(colour, 0.8f));
  gfx::rect(fu(4 + ((h >> 6) & 31)), fu(4 + ((h >> 9) & 31)), 2, 2, scale(colour, 1.15f));
  gfx::rect(fu(4 + ((h >> 12) & 31)), fu(4 + ((h >> 15) & 31)), 2, 2, scale(colour, 0.8f));
  const int index = c.roomAt(col, row);
  if (index >= 0) {
    const zor::Room& r = m.rooms[index];
    // Amber seam on the right edge of every fourth column counted from the room's left, where col
    // − r.x is 3, 7 and so on, skipped on the room's last column. Example: a room at x=10 with
    // w=12 gets seams at 13 and 17, while 21 is its last column and gets none.
    if ((col - r.x) % 4 == 3 && col != r.x + r.w - 1) gfx::rect(37, 0, 3, 40, alpha(kAmber, 0.16f));
  }
  // About one cell in 23 gets a dark stain whose radius grows with a hash byte.
  if (h % 23 == 0)
    gfx::circle({fu(12 + ((h >> 5) & 15)), fu(14 + (h >> 9) % 14)}, 6 + 6 * byteOf(h, 12), alpha(kBlack, 0.14f));
}

// One small tile of a quarter; its corner at o.
void smallTile(Vec2 o, u32 hq, gfx::Color tone, const Palette& p, float grime) {
  // About one quarter in 131 is drawn as a missing tile: a grout-coloured fill with one chip. It
  // returns before the normal shading.
  if (hq % 131 == 0) {
    gfx::rect(o.x, o.y, 18.5f, 18.5f, mix(p.grout, 0xff3c4445, 0.5f));
    gfx::rect(o.x + fu(3 + (hq >> 8) % 9), o.y + fu(4 + (hq >> 12) % 9), 4, 3, scale(p.toneB, 0.8f));
    return;
  }
  // Brightness and dirt vary per tile from different hash bytes, so neighbouring tiles on the same
  // palette differ.
  const gfx::Color colour = mix(scale(tone, 0.88f + 0.1f * byteOf(hq, 4)), kDirt, grime * (0.2f + 0.3f * byteOf(hq, 12)));
  gfx::rect(o.x, o.y, 18.5f, 18.5f, colour);
  gfx::rect(o.x, o.y, 18.5f, 1, scale(colour, 1.13f));
  // Residue 1 of 29 chips the top-left corner, and residue 0 draws a crack with three branches
  // from the top edge through k. The two cases can never both occur.
  if (hq % 29 == 1) gfx::tri(o, o + Vec2{7, 0}, o + Vec2{0, 6}, scale(p.grout, 1.1f));
  if (hq % 29 == 0) {
    const Vec2 k = o + Vec2{7 + 5 * byteOf(hq, 20), 9};
    gfx::line(o + Vec2{2 + 6 * byteOf(hq, 16), 0.5f}, k, 1, alpha(kBlack, 0.45f));
    gfx::line(k, {k.x - 2, o.y + 18}, 1, alpha(kBlack, 0.4f));
    gfx::line(k, o + Vec2{18, 5 + 8 * fu(hq >> 24) / 255}, 0.8f, alpha(kBlack, 0.35f));
  }
}

// Each cell holds four 18.5-unit tiles on a 20-unit pitch, offset by 1, over a grout base that
// shows in the gaps. Quarter q sits at column q&1 and row q/2. Doubling col and row in the hash
// gives every quarter on the map its own value.
void smallTiles(const Ctx& c, int col, int row, const Palette& p, float grime) {
  gfx::rect(0, 0, 40, 40, mix(p.grout, kDirt, grime * 0.5f));
  for (int q = 0; q < 4; ++q) {
    const u32 hq = lowbias32(gfx::hash2(col * 2 + (q & 1), row * 2 + q / 2, c.map->seed ^ 0x7113u));
    gfx::Color tone;
    // Checker example: odd(q + q/2) is even for q=0 and q=3 and odd for q=1 and q=2, so toneA sits
    // on one diagonal and toneB on the other.
    if (p.checker)
      tone = odd(q + q / 2) ? p.toneB : p.toneA;
    else
      tone = hq % 9 == 0 ? p.toneA : p.toneB;
    smallTile({fu(1 + 20 * (q & 1)), fu(1 + 20 * (q / 2))}, hq, tone, p, grime);
  }
}

// Litter on a floor cell (local units): cracks, spills, papers, glass,
// cables, tape and drains.
void litter(const Ctx& c, int col, int row, bool outsideRooms) {
  const u32 h = cellHash(col, row, c.map->seed, 0x11c);
  // Roughly 8% of cells outside rooms and 10% inside get any litter: h % 100 must fall below 8 or
  // 10.
  if (h % 100 >= (outsideRooms ? 8u : 10u)) return;
  const Vec2 o{col * 40.0f, row * 40.0f};
  // P is a point 10 to 29 units into the cell on each axis. a is an angle from a hash byte,
  // d=(cs,sn) its direction, and (-sn,cs) the perpendicular used to turn each shape.
  const Vec2 P{fu(10 + (h >> 7) % 20), fu(10 + (h >> 12) % 20)};
  const float a = byteOf(h, 3) * kTwoPi, cs = std::cos(a), sn = std::sin(a);
  const Vec2 d{cs, sn};
  // Three hash bits pick the item: 0 a crack, 1 and 2 a spill (twice as likely), 3 papers, 4
  // glass, 5 a cable, 6 tape, and 7 a drain.
  switch ((h >> 17) & 7) {
    case 0: {
      const gfx::Color k = alpha(kBlack, 0.42f);
      const Vec2 bend{P.x + 9 * cs + 4 * sn, P.y + 9 * sn - 4 * cs};
      gfx::line({P.x - 13 * cs - 3 * sn, P.y - 13 * sn + 3 * cs}, P, 1.5f, k);
      gfx::line(P, bend, 1.3f, k);
      gfx::line(bend, P + d * 15, 1, k);
      gfx::line(P, {P.x - 8 * sn + 2 * cs, P.y + 8 * cs + 2 * sn}, 1, k);
      break;
    }
    case 1:
    case 2: {
      const gfx::Color k = kSpills[(h >> 5) & 3];
      gfx::circle(P, 8, alpha(k, 0.2f));
      gfx::circle(P + d * 7, 5.5f, alpha(k, 0.2f));
      gfx::circle({P.x + 2 * cs + 6 * sn, P.y + 2 * sn - 6 * cs}, 4, alpha(k, 0.18f));
      gfx::circle({P.x + 12 * cs - 3 * sn, P.y + 12 * sn + 3 * cs}, 1.8f, alpha(k, 0.25f));
      gfx::circle(P - Vec2{2, 3}, 2, alpha(kWhite, 0.16f));
      break;
    }
    case 3:
      gfx::box(P, 8, 10, a, alpha(0xffbeccc9, 0.5f));
      gfx::box({P.x + 6 * cs - 3 * sn, P.y + 6 * sn + 3 * cs}, 8, 10, a + 0.6f, alpha(0xffa8b8b4, 0.45f));
      gfx::box({P.x + 6 * cs - 2 * sn, P.y + 6 * sn + 2 * cs}, 5, 1, a + 0.6f, alpha(0xff4c5450, 0.4f));
      break;
    case 4: {
      for (int i = 0; i < 4; ++i) {
        const float at = a + 1.7f * i, b = a + 2.3f * i;
        const Vec2 Q = P + dir(at) * fu(2 + 3 * i);
        gfx::tri(Q, Q + dir(b) * 5, Q + Vec2{-std::sin(b), std::cos(b)} * 3, alpha(kGlass, 0.4f));
      }
      // Only the positive half of the sine counts, and cubing it gives a brief, sharp glint. The
      // alpha runs from 0.2 to 0.8.
      const float n = std::max(std::sin(1.3f * c.time + 3 * a), 0.0f);
      gfx::circle(P + d * 3, 1.2f, alpha(kWhite, 0.2f + 0.6f * n * n * n));
      break;
    }
    case 5: {
      const Vec2 side{-sn, cs};
      Vec2 from = P - d * 18;
      // The cable starts 18 units behind P and steps 7 units along d five times, weaving up to 4
      // units sideways. It ends 17 units past P at a plug. Cables spark when (h >> 9) % 3 is 0.
      for (int k = 1; k <= 5; ++k) {
        const Vec2 to = P - d * 18 + d * fu(7 * k) + side * (4 * std::sin(a + 1.7f * k));
        gfx::line(from, to, 2.6f, 0xff161714);
        from = to;
      }
      gfx::circle(from, 1.8f, 0xff3a70b0);
      if ((h >> 9) % 3 == 0) c.spark(o + from);
      break;
    }
    case 6: {
      // Four tape strips at −9 to 9 along d, drifting 0 to 3.6 units sideways and turning 0.08
      // radians more each, in alternating amber and black.
      constexpr float kAlong[4] = {-9, -3, 3, 9}, kAcross[4] = {0, 0.4f, 1.6f, 3.6f};
      for (int k = 0; k < 4; ++k)
        gfx::box({P.x + kAlong[k] * cs - kAcross[k] * sn, P.y + kAlong[k] * sn + kAcross[k] * cs}, 6, 4, a + 0.08f * k,
                 alpha(k % 2 == 0 ? kAmber : kHazardBlack, 0.4f));
      break;
    }
    default:
      gfx::circle(P, 7, 0xff20221e);
      gfx::circle(P, 5.5f, 0xff0d0e0c);
      for (float dy : {-3.1f, -0.6f, 1.9f}) gfx::rect(P.x - 5, P.y + dy, 10, 1.2f, 0xff3c403a);
      // Steam rises from drains whose hash bit 9 is clear.
      if (!(h & 0x200)) c.steam(o + P);
  }
}

}  // namespace

// Draws one floor cell in order: base pattern, hazard bands, litter, then the wall shadow after
// the transform is popped.
void LabArt::floor(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const float x = col * 40.0f, y = row * 40.0f;
  const Palette& p = paletteAt(c, col, row);
  // Noise of 0.3 or below gives a clean floor. The factor reaches 1 at about 0.89. Example: noise
  // 0.6 gives (0.3 × 1.7) = 0.51 of the palette's grime.
  const float grime = p.grime * std::clamp((gfx::patchNoise(x, y, 170, m.seed ^ 0x6du) - 0.3f) * 1.7f, 0.0f, 1.0f);
  const float t = frac16(gfx::hash2(col, row, m.seed));
  // Until popTransform, all drawing uses local units 0..40 with the cell's corner at the origin.
  gfx::pushTransform({x, y}, 1);
  switch (p.pattern) {
    case 4: corridorTiles(c, col, row, p, grime, t); break;
    case 3: treadPlate(col, row, p, grime, t); break;
    case 2: largePlates(c, col, row, p, grime, t); break;
    default: smallTiles(c, col, row, p, grime);
  }
  // Each side that borders a Pit tile gets a hazard band inside this cell. Up to four bands can
  // overlap at corners.
  const auto pit = [&](int dc, int dr) { return m.tileAt(col + dc, row + dr) == zor::Tile::Pit; };
  if (pit(0, -1)) hazardEdge({0, 0}, {1, 0}, {0, 1});
  if (pit(0, 1)) hazardEdge({0, 40}, {1, 0}, {0, -1});
  if (pit(-1, 0)) hazardEdge({0, 0}, {0, 1}, {1, 0});
  if (pit(1, 0)) hazardEdge({40, 0}, {0, 1}, {-1, 0});
  // Litter is skipped where the cell has a prop (propIndex 0 or more). Cells outside rooms use the
  // lower litter chance.
  if (m.propIndex[m.index(col, row)] < 0) litter(c, col, row, c.roomAt(col, row) < 0);
  gfx::popTransform();
  c.wallShadow(col, row);
}

// Two blobs drift on a phase a that advances 0.6 per second from a per-cell offset, so
// neighbouring cells do not move in step.
void LabArt::water(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const u32 h = cellHash(col, row, m.seed, 0xe2);
  const float a = 0.6f * c.time + byteOf(h, 0) * kTwoPi, t = c.time;
  gfx::pushTransform({col * 40.0f, row * 40.0f}, 1);
  gfx::rect(0, 0, 40, 40, 0xff1c5a2a);
  gfx::rect(19.5f, 0, 1, 40, alpha(0xff0e3a15, 0.7f));
  gfx::rect(0, 19.5f, 40, 1, alpha(0xff0e3a15, 0.7f));

  gfx::circle({14 + 5 * std::sin(a), 13 + 4 * std::cos(0.8f * a)}, 8, alpha(0xff268f4e, 0.55f));
  gfx::circle({28 + 4 * std::cos(0.7f * a), 27 + 4 * std::sin(1.1f * a)}, 6, alpha(0xff2ca25f, 0.45f));
  gfx::rect(6 + 4 * std::sin(1.3f * a), 9, 12, 1.6f, alpha(0xff9affd8, 0.25f + 0.1f * std::sin(2 * a)));
  gfx::rect(20 + 4 * std::cos(1.1f * a), 31, 9, 1.4f, alpha(0xff9affd8, 0.2f));

  // period and phase are not times: they are bit offsets handed to byteOf to read this cell's
  // hash.
  struct Bubble {
    int period, phase;
    Vec2 at;
  };
  const Bubble bubbles[2] = {{1, 5, {fu(7 + h % 26), fu(7 + (h >> 4) % 26)}},
                             {10, 14, {fu(7 + (h >> 9) % 26), fu(7 + (h >> 13) % 26)}}};
  for (const Bubble& b : bubbles) {
    const float T = 1.6f + 1.6f * byteOf(h, b.period);
    // f is the share of the current cycle. For the first 80% the bubble grows from radius 1, and
    // for the last 20% it pops as a ring that widens from 4 to 10 and fades. Example: f=0.85 gives
    // k=0.25, a ring of radius 5.5 at alpha 0.45.
    const float f = std::fmod(4 * byteOf(h, b.phase) + t, T) / T;
    if (f < 0.8f) {
      const float r = 1 + 4.5f * f;
      gfx::circle(b.at, r, alpha(0xff4ae89c, 0.8f));
      gfx::circle(b.at - Vec2{0.35f * r, 0.35f * r}, 0.35f * r, alpha(kWhite, 0.5f));
    } else {
      const float k = (f - 0.8f) / 0.2f;
      gfx::ring(b.at, 4 + 6 * k, 1.2f, alpha(0xff7affc8, 0.6f * (1 - k)));
    }
  }

  // A rim and a bright line go on each side whose neighbour is any tile other than Water.
  const auto bank = [&](int dc, int dr) { return m.tileAt(col + dc, row + dr) != zor::Tile::Water; };
  constexpr gfx::Color kRim = 0xff224a3d;
  const gfx::Color line = alpha(0xff5ad8b8, 0.45f);
  if (bank(0, -1)) gfx::rect(0, 0, 40, 3, kRim), gfx::rect(0, 3, 40, 1.5f, line);
  if (bank(0, 1)) gfx::rect(0, 37, 40, 3, kRim), gfx::rect(0, 35.5f, 40, 1.5f, line);
  if (bank(-1, 0)) gfx::rect(0, 0, 3, 40, kRim), gfx::rect(3, 0, 1.5f, 40, line);
  if (bank(1, 0)) gfx::rect(37, 0, 3, 40, kRim), gfx::rect(35.5f, 0, 1.5f, 40, line);
  gfx::popTransform();
  // The glow is placed after the pop, in map units at the cell's centre.
  c.glow({col * 40.0f + 20, row * 40.0f + 20}, 36, alpha(0xff3aff8c, 0.07f + 0.02f * std::sin(2 * a)));
  c.wallShadow(col, row);
}

// Only an open top side gets the deep lip with its gradient, hanging chunks and lines. Open left,
// right and bottom sides get a thin rim with small teeth.
void LabArt::pit(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const u32 h = cellHash(col, row, m.seed, 0x9177);
  const gfx::Color rim = scale(paletteAt(c, col, row).toneB, 0.9f);
  const Vec2 o{col * 40.0f, row * 40.0f};
  gfx::pushTransform(o, 1);
  gfx::rect(0, 0, 40, 40, 0xff040403);
  // One pit in three gets a faint ledge stripe. When h & 3 is 1 it gets a dim ellipse instead of
  // being eligible for the hanging cable.
  if (h % 3 == 0) gfx::rect(0, fu(18 + (h >> 3) % 12), 40, 4, 0xff12130e);
  if ((h & 3) == 1) gfx::ellipse(fu(12 + ((h >> 5) & 15)), 26, 6, 2.5f, alpha(0xff3aff8c, 0.12f));

  const auto open = [&](int dc, int dr) { return m.tileAt(col + dc, row + dr) != zor::Tile::Pit; };
  const bool top = open(0, -1);
  if (top) {
    constexpr gfx::Color kLip = 0xff4b514e;
    gfx::gradientV(0, 9, 40, 18, 0xff1c1e1a, alpha(0xff040403, 0));
    gfx::rect(0, 0, 40, 9, kLip);
    gfx::rect(0, 0, 40, 2, rim);
    // Three chunks hang below the lip at about x 3, 15 and 27, plus up to 4, reaching 12 to 15
    // units down.
    const u32 w[3] = {3 + h % 5, 15 + (h >> 3) % 5, 27 + (h >> 6) % 5};
    const u32 d[3] = {h & 3, (h >> 4) & 3, (h >> 8) & 3};
    for (int i = 0; i < 3; ++i) gfx::tri({fu(w[i]), 9}, {fu(w[i] + 9), 9}, {fu(w[i] + 3), fu(12 + d[i])}, kLip);
    const float r1 = fu(9 + (h >> 1) % 6), r2 = fu(27 + (h >> 6) % 6);
    gfx::line({r1, 5}, {r1 + 2, fu(13 + (h >> 2) % 6)}, 1.6f, 0xff304a6e);
    gfx::line({r2, 5}, {r2 + 2, fu(13 + (h >> 5) % 6)}, 1.6f, 0xff304a6e);
  }

  // Three teeth of rim along a side, pointing in.
  const auto teeth = [&](Vec2 base, Vec2 along, Vec2 in) {
    // The same hash bits serve every side, so left, right and bottom teeth in one cell share their
    // offsets and depths. Teeth start at 2, 15 and 28 along the side, plus 0 to 3, are 10 wide and
    // point 3 to 6 units inward.
    const u32 offsets[3] = {(h >> 7) & 3, (h >> 9) & 3, (h >> 11) & 3};
    const u32 depths[3] = {3 + ((h >> 11) & 3), 3 + ((h >> 14) & 3), 3 + ((h >> 17) & 3)};
    for (int n = 0; n < 3; ++n) {
      const float s = 2 + 13.0f * n, off = fu(offsets[n]);
      gfx::tri(base + along * (s + off), base + along * (s + 10 + off), base + along * (s + 4 + off) + in * fu(depths[n]),
               rim);
    }
  };
  if (open(-1, 0)) gfx::rect(0, 0, 2, 40, rim), teeth({2, 0}, {0, 1}, {1, 0});
  if (open(1, 0)) gfx::rect(38, 0, 2, 40, rim), teeth({38, 0}, {0, 1}, {-1, 0});
  if (open(0, 1)) gfx::rect(0, 37, 40, 3, rim), teeth({0, 37}, {1, 0}, {0, -1});

  // When h & 3 is 0 and the top is open, a cable hangs from the lip to y=28 and swings with time,
  // ending in a plug. It sparks when hash bit 4 is clear.
  if ((h & 3) == 0 && top) {
    const float u = std::sin(1.4f * c.time + byteOf(h, 2) * 6), cx = fu(8 + (h >> 9) % 24);
    const Vec2 end{cx + 3 * u, 28};
    gfx::line({cx, 8}, {cx + 1.5f * u, 18}, 2, 0xff1c1d1a);
    gfx::line({cx + 1.5f * u, 18}, end, 2, 0xff1c1d1a);
    gfx::circle(end, 1.4f, 0xff3a70b0);
    if (!(h & 0x10)) c.spark(o + end);
  }
  gfx::popTransform();
}

}  // namespace art
