// The Reef's rock and the open water around it: wall cells as coral-grown
// reef rock with a lumpy rim and, above walkable ground, a front face with
// its dwellers; void cells as water shaded by their depth, with a slate
// shelf, underwater cliffs and boulders close to the rock.
#include <algorithm>
#include <cmath>

#include "art/reef_internal.h"

namespace art {

using namespace reef;

namespace {

// The barnacle shade that barnacles() scales to three brightnesses, one per dot.
constexpr gfx::Color kBarnacle = 0xff7a858a;

// Places three lumps along the edge a to b, at t = j/3 + 1/6 (1/6, 1/2 and 5/6 of the way), each
// nudged by 0.18 times the hash's offset from one half. The radius is 2.4 plus up to 1.4. Position
// draws use salt+j and radius draws salt+3+j. The callers pass 10, 20 and 30, so the three edges
// use the salt ranges 10–15, 20–25 and 30–35, which never overlap.
void rimLumps(u32 hw, Vec2 a, Vec2 b, gfx::Color colour, int salt) {
  for (int j = 0; j < 3; ++j) {
    const float t = fl(j) / 3 + 1.0f / 6 + 0.18f * (hashUnit(hw, salt + j) - 0.5f);
    gfx::circle(a + (b - a) * t, 2.4f + 1.4f * hashUnit(hw, salt + 3 + j), colour);
  }
}

// Three small polys to the left of q, just below it and to its right, growing brighter from left
// to right (0.8, 0.95, 1.1) with different fourth arguments.
void barnacles(Vec2 q) {
  gfx::poly(q - Vec2{2.6f, 0}, 5, 1.4f, 0, gfx::scale(kBarnacle, 0.8f));
  gfx::poly(q + Vec2{0, 1.5f}, 5, 1.8f, 0.3f, gfx::scale(kBarnacle, 0.95f));
  gfx::poly(q + Vec2{2.6f, 0}, 5, 1.4f, 0.6f, gfx::scale(kBarnacle, 1.1f));
}

// A dark hole at (x0+20, F+8) with a head that bobs down by up to 3 units as e swings between 0
// and 1, one swing every 2π/0.5 ≈ 12.6 s. m clamps the faster sine at zero, so the mouth opens
// during only half of each cycle, growing from 0.6 to 2 units tall. hw sets both phases, so
// neighbouring morays move out of step.
void moray(float x0, float F, u32 hw, float time) {
  gfx::ellipse(x0 + 20, F + 8, 6, 4.5f, 0xff100a0c);
  const float e = 0.5f + 0.5f * std::sin(0.5f * time + kTwoPi * hashUnit(hw, 1));
  const float m = std::max(0.0f, std::sin(2.3f * time + 6 * hashUnit(hw, 2)));
  const Vec2 h{x0 + 20, F + 9 + 3 * e};
  gfx::ellipse(h.x, h.y, 3.6f, 3 + e, 0xff3a7a6e);
  gfx::circle(h + Vec2{-1.4f, -0.5f}, 0.8f, 0xff70e0f0);
  gfx::circle(h + Vec2{1.4f, -0.5f}, 0.8f, 0xff70e0f0);
  gfx::rect(h.x - 1.8f, h.y + 1.5f, 3.6f, 0.6f + 1.4f * m, 0xff14141a);
}

// The rock's face towards the walkable cell below, F its top.
void frontFace(const Ctx& c, float x0, float F, u32 hw, gfx::Color K) {
  // wall() passes F = y0 + 25, so this 15-unit face fills the part of the cell below the 25-unit
  // rock top, darkening downward from 0.58 to 0.34 of K.
  gfx::gradientV(x0, F, 40, 15, gfx::scale(K, 0.58f), gfx::scale(K, 0.34f));
  gfx::rect(x0, F, 40, 1.5f, gfx::scale(K, 1.2f));
  // Three recesses sit near x0+5, +19 and +33, each shifted 0–4 units and with a radius of 3–5.
  // They get brighter from left to right.
  gfx::circle({x0 + 5 + fu(hw % 5), F + 8 + fu((hw >> 9) % 3)}, fu((hw >> 4) % 3 + 3), gfx::scale(K, 0.42f));
  gfx::circle({x0 + 19 + fu((hw >> 3) % 5), F + 8 + fu((hw >> 11) % 3)}, fu((hw >> 5) % 3 + 3), gfx::scale(K, 0.5f));
  gfx::circle({x0 + 33 + fu((hw >> 6) % 5), F + 8 + fu((hw >> 13) % 3)}, fu((hw >> 6) % 3 + 3), gfx::scale(K, 0.58f));
  // The two barnacle clusters and the dot read different bit fields of hw, so each lands somewhere
  // between x0+4 and x0+35.
  barnacles({x0 + 4 + fu((hw >> 13) & 31), F + 4 + fu((hw >> 17) & 7)});
  barnacles({x0 + 4 + fu((hw >> 17) & 31), F + 4 + fu((hw >> 20) & 7)});
  gfx::circle({x0 + 4 + fu((hw >> 21) & 31), F + 4 + fu((hw >> 23) & 7)}, 2, gfx::scale(0xff8a6ac8, 0.7f));
  // About one face in 19 gets a moray. Because of the else, only the other faces can get an
  // anemone, when hw % 7 == 3.
  if (hw % 19 == 0)
    moray(x0, F, hw, c.time);
  else if (hw % 7 == 3)
    anemone({x0 + 12 + fu((hw >> 7) & 15), F + 7}, 5.5f, coral(hw >> 3), c.time, hw, false);
  // A dark 1.5-unit strip at the face's foot, where it meets the walkable cell.
  gfx::rect(x0, F + 13.5f, 40, 1.5f, gfx::alpha(kBlack, 0.35f));
}

// The fan covers angles from 200+w to 340+w in degrees, as the rib conversion through kPi/180
// shows, so w sways the whole fan. A shadow copy is drawn first at an offset of (2, 1.5).
void seaFan(Vec2 o, float R, float w, gfx::Color k) {
  gfx::sector(o + Vec2{2, 1.5f}, R, 200 + w, 340 + w, 10, gfx::alpha(kBlack, 0.22f));
  gfx::sector(o, R, 200 + w, 340 + w, 10, gfx::alpha(gfx::scale(k, 0.75f), 0.9f));
  const gfx::Color rib = gfx::scale(k, 1.2f);
  // Six ribs at 205, 231, …, 335 degrees stay inside the arc's span. Each stops one unit short of
  // the rim.
  for (int j = 0; j < 6; ++j) gfx::line(o, o + dir((205 + w + 26 * fl(j)) * zor::kPi / 180) * (R - 1), 1.1f, rib);
  gfx::ringArc(o, 0.55f * R, 0.55f * R + 1.1f, 205 + w, 335 + w, rib);
  gfx::circle(o, 2.2f, gfx::scale(k, 0.45f));
}

void discCoral(Vec2 pos, float size, u32 seed, gfx::Color k) {
  // (seed >> 24) % 3 is 0–2, so q is 11, 12 or 13 times size.
  const float q = size * fu(11 + (seed >> 24) % 3);
  gfx::circle(pos + Vec2{2.5f, 3}, q, gfx::alpha(kBlack, 0.3f));
  gfx::circle(pos, q, gfx::scale(k, 0.7f));
  gfx::circle(pos - Vec2{0.6f, 0.6f}, q - 1.5f, k);
  // Seven spokes 2π/7 apart, starting at 0.3 rad, are q−2 long, so they end inside the inner disc
  // of radius q−1.5.
  for (int j = 0; j < 7; ++j) gfx::line(pos, pos + dir(0.3f + kTwoPi * fl(j) / 7) * (q - 2), 1, gfx::scale(k, 0.75f));
  gfx::circle(pos, 2.4f, gfx::mix(k, kWhite, 0.3f));
}

// The water's veil near the reef and far out, worked out once.
const gfx::Color kShallow = gfx::alpha(0xffa88c2c, 0.2f);
const gfx::Color kDeep = gfx::alpha(0xff110801, 0.62f);

// The water's veil and the shelf's shade at one corner depth.
gfx::Color veil(float d) { return gfx::mix(kShallow, kDeep, smooth(clamp01((d - 0.8f) / 11.2f))); }
// The shelf is 0.85 opaque at depth 0.45 or less and fully clear by depth 1.9 (0.45 + 1.45). Only
// corners close to rock show it. veil, by contrast, runs from shallow at 0.8 to deep at 12.
gfx::Color skirt(float d) { return gfx::alpha(0xff48342c, 0.85f * (1 - smooth(clamp01((d - 0.45f) / 1.45f)))); }

// Splits the cell along its top-left to bottom-right diagonal into two triangles with a colour at
// each corner. The shade then blends across the cell, and because neighbouring cells share corner
// depths their edges match. d and k use the order TL, TR, BL, BR, matching a, b, c and e.
void cornerQuad(float x0, float y0, const float d[4], gfx::Color (*shade)(float)) {
  const gfx::Color k[4] = {shade(d[0]), shade(d[1]), shade(d[2]), shade(d[3])};
  const Vec2 a{x0, y0}, b{x0 + 40, y0}, c{x0, y0 + 40}, e{x0 + 40, y0 + 40};
  gfx::tri(a, k[0], b, k[1], e, k[3]);
  gfx::tri(a, k[0], e, k[3], c, k[2]);
}

void footBoulders(u32 he, gfx::Color Q, Vec2 a, Vec2 b, int salt) {
  for (int j = 0; j < 2; ++j) {
    // The two boulders sit near 0.25 and 0.75 of the way from a to b, each shifted by 0.3 times
    // its hash's offset from one half. Their radius is 4.5 plus up to 4.
    const Vec2 p = a + (b - a) * (0.25f + 0.5f * fl(j) + 0.3f * (hashUnit(he, salt + j) - 0.5f));
    const float q = 4.5f + 4 * hashUnit(he, salt + 2 + j);
    gfx::circle(p, q, Q);
    gfx::circle(p - Vec2{0.3f * q, 0.3f * q}, 0.55f * q, gfx::scale(Q, 1.2f));
    // When a boulder's hash is below 0.35 it gets a coral dot. The shift (salt + j) & 31 stays
    // below 32, which keeps it valid for a 32-bit value.
    if (hashUnit(he, salt + 4 + j) < 0.35f)
      gfx::circle({p.x + 0.5f * q, p.y - 0.2f * q}, 2.6f, gfx::mix(coral(he >> ((salt + j) & 31)), kWaterTint, 0.5f));
  }
}

void cliff(float x0, float y0, u32 he) {
  // Fades from rock colour at the top edge to fully clear at the bottom, so the wall above seems
  // to drop away into the water.
  gfx::gradientV(x0, y0, 40, 40, 0xff34242a, gfx::alpha(gfx::mix(0xff34242a, kWaterTint, 0.5f), 0));
  // Three ledge lines at y0+8, +17 and +26 grow fainter downward (0.3, 0.23, 0.16). Each starts
  // 0–11 units in and is 14–29 units long.
  gfx::rect(x0 + fu(he % 12), y0 + 8, fu(((he >> 1) & 15) + 14), 1.5f, gfx::alpha(kBlack, 0.3f));
  gfx::rect(x0 + fu((he >> 4) % 12), y0 + 17, fu(((he >> 4) & 15) + 14), 1.5f, gfx::alpha(kBlack, 0.23f));
  gfx::rect(x0 + fu((he >> 8) % 12), y0 + 26, fu(((he >> 7) & 15) + 14), 1.5f, gfx::alpha(kBlack, 0.16f));
  if (he % 3 == 0) gfx::circle({x0 + 8 + 24 * hashUnit(he, 9), y0 + 5}, 3, gfx::mix(coral(he >> 5), kWaterTint, 0.35f));
  // Cells with he & 3 == 1 get a short slanted stroke hanging from the top edge, offset by up to
  // 20 units.
  if ((he & 3) == 1) {
    const float u = 20 * hashUnit(he, 10);
    gfx::line({x0 + 10 + u, y0}, {x0 + 12 + u, y0 + 14}, 1.5f, gfx::mix(0xff3a7a5e, kWaterTint, 0.4f));
  }
}

// Matches only the Wall tile. wall() uses solid() to test its neighbours instead.
bool wallAt(const zor::Map& m, int col, int row) { return m.tileAt(col, row) == zor::Tile::Wall; }

}  // namespace

void ReefArt::coralAt(const Ctx& c, int col, int row, u32 seed, int kind, Vec2 pos, float size, float H) const {
  const gfx::Color k = coral(seed >> 12);
  // Kinds 0–1 and 3–4 share a case, so brain and branch corals come up twice as often as the
  // others. Kinds 9 and above draw nothing.
  switch (kind) {
    case 0:
    case 1: brainCoral(pos, size * fu(9 + ((seed >> 24) & 3)), k); break;
    case 2: {
      // A sway of up to ±9 degrees, with its phase set by col and row so neighbouring fans move
      // out of step.
      const float w = 9 * std::sin(1.1f * c.time + 0.7f * fl(col) + 0.3f * fl(row));
      // The fan's base ignores pos.y. It sits at 40*row + H − 5, five units above the bottom of
      // the rock top: y0+20 over a front face, otherwise y0+35.
      seaFan({pos.x, 40 * fl(row) + H - 5}, 13 * size, w, k);
      break;
    }
    case 3:
    case 4: branchCoral(pos, size * 13, k, seed); break;
    case 5: anemone(pos, size * 10, k, c.time, seed, false); break;
    case 6: tubeSponge(pos, size * 11, k, seed); break;
    case 7: discCoral(pos, size, seed, k); break;
    // Soft coral is lowered by 6*size from pos.
    case 8: softCoral({pos.x, pos.y + 6 * size}, size * 13, k, c.time, seed); break;
    default: break;
  }
}

void ReefArt::wall(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const u32 seed = m.seed;
  const float x0 = 40 * fl(col), y0 = 40 * fl(row), x1 = x0 + 40;
  const u32 hw = gfx::hash2(col, row, seed ^ 0x77);
  // When the cell below is not solid, the rock top takes 25 units and frontFace fills the
  // remaining 15.
  const bool faceBelow = !solid(m, col, row + 1);
  const int H = faceBelow ? 25 : 40;
  const float Hf = fl(H);
  // uh is used as a modulus below. Every modulus (uh−13, uh−7, uh−17, uh−15) is still positive at
  // H = 25, where they are 12, 18, 8 and 10.
  const u32 uh = static_cast<u32>(H);

  // v comes from the low 16 bits of a second hash and scales K between 0.9 and 1.06.
  const float v = fu(gfx::hash2(col, row, seed ^ 0x3d) & 0xffff) / 65535.0f;
  // patchNoise is sampled at a 180-unit scale, so neighbouring cells get similar rock tones.
  const gfx::Color K =
      gfx::scale(gfx::mix(0xff5a404c, 0xff584c3d, gfx::patchNoise(x0, y0, 180, seed ^ 0x3c)), 0.9f + 0.16f * v);
  gfx::rect(x0, y0, 40, 40, K);

  const float radii[3] = {5, 6.5f, 8};
  const unsigned shifts[3][2] = {{0, 2}, {5, 7}, {10, 12}};
  const gfx::Color shade = gfx::scale(K, 0.8f);
  // Three blobs with radii 5, 6.5 and 8, each over a shadow offset by 1.5 units, sit between x0+7
  // and x0+32. Each blob reads its own pair of shift amounts from hw. The middle blob is darker
  // (0.9) and the others brighter (1.1).
  for (int i = 0; i < 3; ++i) {
    const Vec2 p{x0 + 7 + fu((hw >> shifts[i][0]) % 26), y0 + 7 + fu((hw >> shifts[i][1]) % (uh - 13))};
    gfx::circle(p + Vec2{1.5f, 1.5f}, radii[i], shade);
    gfx::circle(p, radii[i], gfx::scale(K, i == 1 ? 0.9f : 1.1f));
  }

  // Rims appear only on sides whose neighbour is not solid. The top is brightest (1.45), the left
  // next (1.28) and the right darkest (0.68). The side rims run Hf tall, so they stop where a
  // front face begins.
  if (!solid(m, col, row - 1)) {
    rimLumps(hw, {x0, y0 + 1}, {x1, y0 + 1}, gfx::scale(K, 1.3f), 10);
    gfx::rect(x0, y0, 40, 2.5f, gfx::scale(K, 1.45f));
  }
  if (!solid(m, col - 1, row)) {
    rimLumps(hw, {x0 + 1, y0}, {x0 + 1, y0 + Hf}, gfx::scale(K, 1.15f), 20);
    gfx::rect(x0, y0, 2, Hf, gfx::scale(K, 1.28f));
  }
  if (!solid(m, col + 1, row)) {
    rimLumps(hw, {x1 - 1, y0}, {x1 - 1, y0 + Hf}, gfx::scale(K, 0.9f), 30);
    gfx::rect(x1 - 2, y0, 2, Hf, gfx::scale(K, 0.68f));
  }

  // Three coral specks with radii 1.6, 2.1 and 2.6. Their y is limited by uh−7, which keeps them
  // inside the rock top.
  gfx::circle({x0 + 4 + fu((hw >> 1) & 31), y0 + 4 + fu((hw >> 3) % (uh - 7))}, 1.6f, coral(hw >> 7));
  gfx::circle({x0 + 4 + fu((hw >> 6) & 31), y0 + 4 + fu((hw >> 8) % (uh - 7))}, 2.1f, coral(hw >> 10));
  gfx::circle({x0 + 4 + fu((hw >> 11) & 31), y0 + 4 + fu((hw >> 13) % (uh - 7))}, 2.6f, coral(hw >> 13));

  // The main coral's kind is (hw >> 4) % 11, and 9 or 10 draws nothing, so about 2 cells in 11
  // skip it. Its size is 0.85 plus up to 0.3.
  coralAt(c, col, row, hw, static_cast<int>((hw >> 4) % 11),
          {x0 + 12 + fu((hw >> 16) % 17), y0 + 9 + fu((hw >> 20) % (uh - 17))}, 0.85f + 0.3f * hashUnit(hw, 40), Hf);
  const u32 h2 = gfx::hash2(col, row, seed ^ 0x78);
  // h2 % 5 <= 1 gives a smaller second coral (size 0.55, kinds 0–8) to about 2 cells in 5.
  if (h2 % 5 <= 1)
    coralAt(c, col, row, h2, static_cast<int>((h2 >> 4) % 9),
            {x0 + 8 + fu((h2 >> 16) % 25), y0 + 8 + fu((h2 >> 20) % (uh - 15))}, 0.55f, Hf);

  // The face is drawn last so it covers any blob that reaches past y0+25.
  if (faceBelow) frontFace(c, x0, y0 + 25, hw, K);
}

void ReefArt::outside(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const float x0 = 40 * fl(col), y0 = 40 * fl(row), x1 = x0 + 40, y1 = y0 + 40;
  // Corners: top-left, top-right, bottom-left, bottom-right.
  float d[4] = {8, 8, 8, 8};
  // With no depth data every corner keeps depth 8. That is deeper than 2, so the cell gets only
  // the veil.
  if (!depth.empty()) {
    float cell[3][3];
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) cell[j][i] = cellDepth(col - 1 + i, row - 1 + j);
    for (int k = 0; k < 4; ++k) {
      // Corner k averages the four cells that meet at it. For example, k = 3 (bottom-right) gives
      // i = j = 1, which averages this cell and the cells to its right, below and below-right.
      const int i = k & 1, j = k >> 1;
      d[k] = (cell[j][i] + cell[j][i + 1] + cell[j + 1][i] + cell[j + 1][i + 1]) / 4;
    }
  }
  cornerQuad(x0, y0, d, veil);
  // Deeper than 2 at every corner means no shelf, cliff or boulders.
  if (std::min(std::min(d[0], d[1]), std::min(d[2], d[3])) > 2) return;
  cornerQuad(x0, y0, d, skirt);
  const u32 he = gfx::hash2(col, row, m.seed ^ 0xe7);
  const gfx::Color Q = gfx::mix(0xff58424a, kWaterTint, 0.45f);
  if (wallAt(m, col, row - 1)) cliff(x0, y0, he);
  // Boulders sit 6 units inside each edge that touches a wall. The salts 0, 10 and 20 keep the
  // three edges from repeating each other.
  if (wallAt(m, col, row + 1)) footBoulders(he, Q, {x0, y1 - 6}, {x1, y1 - 6}, 0);
  if (wallAt(m, col - 1, row)) footBoulders(he, Q, {x0 + 6, y0}, {x0 + 6, y1}, 10);
  if (wallAt(m, col + 1, row)) footBoulders(he, Q, {x1 - 6, y0}, {x1 - 6, y1}, 20);
}

}  // namespace art
