// The night city under a City level, seen through its Void: streets with
// traffic, blocks of lit buildings and parks, the chase and the fire of the
// ambience, and the long shadow the level casts onto it. Drawn at 0.62 of
// world scale about the origin; everything but the events comes from the
// map seed and the clock.
#include <algorithm>
#include <cmath>
#include <vector>

#include "render/ambience.h"
#include "render/render_internal.h"

namespace {

using scenery::frac16;
using zor::Vec2;

// The scale of the picture; a world position becomes a city position when divided by it.
constexpr float kCity = 0.62f;
constexpr float kBlock = 360;  // a block and its streets
constexpr gfx::Color kShade = 0xff090302;
constexpr gfx::Color kHeadlight = 0xffd8f6ff;
// Where the level's shadow falls, in world units.
constexpr Vec2 kShadow{118, 152};

// A glow queued while drawing and drawn additively at the end, after the night tint.
struct Light {
  Vec2 pos;
  float radius;
  gfx::Color color;
};

// One picture's state: its lights, drawn together at the end, and the
// burning building once drawn.
struct Picture {
  // lights refers to the static vector in drawCity; burning keeps zero width unless the burning
  // block is in view and its building is not hidden by the level.
  const Ambience& ambience;
  std::vector<Light>& lights;
  unsigned seed;
  float t;
  gfx::RectF burning{0, 0, 0, 0};

  void light(Vec2 p, float r, gfx::Color c) { lights.push_back({p, r, c}); }
};

// Also in [0, 1) for negatives: -0.25 gives 0.75.
float fraction(float v) { return v - std::floor(v); }

// Floor division, so -10 falls in block -1 and not 0.
int blockOf(float v) { return static_cast<int>(std::floor(v / kBlock)); }

// A car along an axis direction d: body, roof, head and tail lights, cone.
void vehicle(Vec2 p, Vec2 d, float L, float W, gfx::Color body, gfx::Color roof) {
  // n is the left normal; vehicles are drawn only along an axis, and across picks whether the
  // length lies along x or y.
  const Vec2 n{-d.y, d.x};
  const bool across = d.x != 0;
  const float bw = across ? L : W, bh = across ? W : L;
  gfx::rect(p.x - bw / 2, p.y - bh / 2, bw, bh, body);
  // The roof is 55% of the body and set 0.08 lengths toward the back.
  const Vec2 r = p - d * (0.08f * L);
  gfx::rect(r.x - 0.55f * bw / 2, r.y - 0.55f * bh / 2, 0.55f * bw, 0.55f * bh, roof);
  const Vec2 front = p + d * (L / 2), back = p - d * (L / 2);
  gfx::circle(front + n * (0.32f * W), 1.8f, kHeadlight);
  gfx::circle(front - n * (0.32f * W), 1.8f, kHeadlight);
  gfx::circle(back + n * (0.32f * W), 1.6f, 0xff303bff);
  gfx::circle(back - n * (0.32f * W), 1.6f, 0xff303bff);
  // The headlight cone is 38 long and 22 wide at its end.
  gfx::tri(front, front + d * 38 + n * 11, front + d * 38 - n * 11, gfx::alpha(kHeadlight, 0.1f));
}

// The window light along one edge of a building.
Vec2 windowAt(unsigned O, float x, float y, float w, float h) {
  // Bits 8 and up choose a spot along the edge (0 to 0.999); bit 20 picks a side edge over the top
  // or bottom, and bit 21 the right or bottom one; the light sits 3 pixels outside the wall.
  const float R = static_cast<float>((O >> 8) % 1000) / 1000;
  const bool right = O & (1u << 21);
  if (O & (1u << 20)) return right ? Vec2{x + w + 3, y + R * h} : Vec2{x - 3, y + R * h};
  return right ? Vec2{x + R * w, y + h + 3} : Vec2{x + R * w, y - 3};
}

// Bits 10 and 9 choose one of four roofs: a glowing strip with five slots, a row of small panes, a
// ring with an H, or two boxes with offset shadows.
void roofFeature(Picture& pic, float x, float y, float w, float h, unsigned a, gfx::Color S) {
  const float t = pic.t;
  const bool b10 = a & (1u << 10), b9 = a & (1u << 9);
  if (b10 && !b9) {
    // The strip flickers between 0.6 and 1, with a phase set by the building's hash.
    const float g = 0.8f + 0.2f * std::sin(3 * t + a % 11);
    // The strip keeps a 10-pixel margin on each side and is never wider than 64.
    const float G = std::min(w - 20, 64.0f);
    gfx::rect(x + 10, y + 10, G, 14, gfx::alpha(S, 0.9f * g));
    for (int k = 0; k < 5; ++k) gfx::rect(x + 14 + k * (G - 8) / 5, y + 13, 5, 8, gfx::alpha(0xff140a12, 0.75f));
    pic.light({x + 10 + G / 2, y + 17}, 90, gfx::alpha(S, 0.2f * g));
  } else if (b10 && b9) {
    if (!(w > 60 && h > 60)) return;
    // From 2 to 4 panes, 16 apart; the loop stops at the first pane that would come within 8
    // pixels of the right wall, and bit i + 20 onward decides whether a pane is lit.
    const int n = 2 + static_cast<int>((a >> 18) % 3);
    for (int i = 0; i < n; ++i) {
      const float px = x + 14 + 16.0f * i;
      if (px + 10 > x + w - 8) break;
      const gfx::Color glass = (a >> (i + 20)) % 3 != 0 ? 0xff8ad9ff : 0xff261916;
      gfx::rect(px, y + h - 28, 10, 14, gfx::alpha(glass, 0.75f));
    }
    pic.light({x + 14 + 8.0f * n, y + h - 21}, 34, gfx::alpha(0xff8ad9ff, 0.12f));
  } else if (b9) {
    // Only roofs larger than 90 on both sides get the ring.
    if (!(w > 90 && h > 90)) return;
    const float cx = x + w / 2, cy = y + h / 2;
    const gfx::Color pad = gfx::alpha(0xff31c5ff, 0.5f);
    gfx::ring({cx, cy}, 30, 3, pad);
    gfx::rect(cx - 9, cy - 11, 4, 22, pad);
    gfx::rect(cx + 5, cy - 11, 4, 22, pad);
    gfx::rect(cx - 9, cy - 2, 18, 4, pad);
  } else {
    const gfx::Color shade = gfx::alpha(kShade, 0.6f);
    gfx::rect(x + 0.2f * w + 3, y + 0.25f * h + 4, 22, 16, shade);
    gfx::rect(x + 0.2f * w, y + 0.25f * h, 22, 16, 0xff392924);
    gfx::rect(x + 0.55f * w + 3, y + 0.5f * h + 4, 16, 16, shade);
    gfx::rect(x + 0.55f * w, y + 0.5f * h, 16, 16, 0xff2f2420);
  }
}

void building(Picture& pic, float x, float y, float w, float h, unsigned a, bool remembered = false) {
  static constexpr gfx::Color signs[5] = {0xffffe835, 0xffcb3dff, 0xff31c5ff, 0xffff6b9d, 0xffa2ff3d};
  // A building the level covers is skipped entirely, windows, shadow and lights included; the test
  // is in world units, so the rectangle is scaled by kCity first.
  if (pic.ambience.underLevel({kCity * x, kCity * y, kCity * w, kCity * h})) return;
  const float t = pic.t;
  // Wall brightness runs from 0.8 to 1.28, taken from a % 3 and bits 3 onward.
  const gfx::Color V = gfx::scale(0xff271916, 0.8f + 0.2f * (a % 3) + 0.02f * ((a >> 3) % 5));
  const gfx::Color S = signs[(a >> 5) % 5];
  // K is 14, 24 or 34; the shadow is cast as parallelograms off the right and bottom walls, 0.55 K
  // across and 0.75 K down.
  const float K = 14 + 10.0f * (a % 3);
  const gfx::Color shade = gfx::alpha(kShade, 0.6f);
  gfx::quad({x + w, y}, {x + w + 0.55f * K, y + 0.75f * K}, {x + w + 0.55f * K, y + h + 0.75f * K}, {x + w, y + h},
            shade);
  gfx::quad({x, y + h}, {x + w, y + h}, {x + w + 0.55f * K, y + h + 0.75f * K}, {x + 0.55f * K, y + h + 0.75f * K},
            shade);
  gfx::rect(x, y, w, h, V);
  gfx::rect(x, y, w, 2, gfx::scale(V, 1.5f));
  gfx::rect(x, y, 2, h, gfx::scale(V, 1.3f));
  // One window candidate per 26 units of half the perimeter, so 18 for a 244 by 244 building; only
  // O % 100 of 41 or less, about 42%, is lit.
  const int windows = static_cast<int>(std::floor((w + h) / 26));
  for (int i = 0; i < windows; ++i) {
    const unsigned O = gfx::hash2(i, static_cast<int>(x + y), a);
    if (O % 100 > 41) continue;
    const gfx::Color C = O % 9 == 0 ? 0xffffe835 : O % 13 == 0 ? 0xffcb3dff : 0xff8ad9ff;
    pic.light(windowAt(O, x, y, w, h), 13, gfx::alpha(C, 0.22f));
  }
  roofFeature(pic, x, y, w, h, a, S);
  // The trim in sign colour is drawn only when bits 12 and 13 are both clear.
  if (!(a & (1u << 12)) && !(a & (1u << 13))) {
    gfx::rectLines({x, y, w, h}, 2, gfx::alpha(S, 0.55f));
    pic.light({x + w / 2, y + h / 2}, 0.7f * std::max(w, h), gfx::alpha(S, 0.07f));
  }
  // One building in three has a beacon, lit for 35% of a cycle of about 1.43 s.
  if ((a >> 15) % 3 == 0 && fraction(0.7f * t + 0.1f * (a % 10)) < 0.35f) {
    gfx::circle({x + w - 12, y + 12}, 2.5f, 0xff3d4aff);
    pic.light({x + w - 12, y + 12}, 26, gfx::alpha(0xff303bff, 0.5f));
  }
  if (remembered) pic.burning = {x, y, w, h};
}

void block(Picture& pic, int i, int j, bool burning) {
  // The layout hashes only the grid cell and the map seed, so a block looks the same every frame.
  const unsigned A = gfx::hash2(i, j, pic.seed ^ 0xc17e);
  // The lot starts 100 into its 360-unit cell; with the 6-unit kerb it spans 94 to 366, leaving 6
  // to 94 of each cell as street, where the lanes at 30 and 70 lie.
  const float X = kBlock * i + 100, Y = kBlock * j + 100;
  gfx::rect(X - 6, Y - 6, 272, 272, 0xff1c1311);
  // The burning block always becomes one full building, remembered so the fire can be placed on
  // it.
  if (burning) {
    building(pic, X + 8, Y + 8, 244, 244, A, true);
    return;
  }
  // E from 0 to 59 shifts the split; with a 16-unit gap, E = 30 gives two halves of 118.
  const float E = static_cast<float>((A >> 6) % 60);
  switch (A % 5) {
    case 0: building(pic, X + 8, Y + 8, 244, 244, A); break;
    case 1:
      building(pic, X + 8, Y + 8, E + 88, 244, A);
      building(pic, X + E + 104, Y + 8, 148 - E, 244, A >> 7);
      break;
    case 2:
      building(pic, X + 8, Y + 8, 244, E + 88, A);
      building(pic, X + 8, Y + E + 104, 244, 148 - E, A >> 7);
      break;
    case 3:
      building(pic, X + 8, Y + 8, E + 88, E + 88, A);
      building(pic, X + E + 104, Y + 8, 148 - E, E + 88, A >> 5);
      building(pic, X + 8, Y + E + 104, E + 88, 148 - E, A >> 9);
      building(pic, X + E + 104, Y + E + 104, 148 - E, 148 - E, A >> 13);
      break;
    // A park: nine trees in a 3 by 3 grid, 96 apart, around one 68-unit building.
    default:
      gfx::rect(X + 8, Y + 8, 244, 244, 0xff17190e);
      for (int k = 0; k < 9; ++k)
        gfx::circle({X + 34 + 96.0f * (k % 3), Y + 34 + 96.0f * (k / 3)}, 17,
                    gfx::scale(0xff333a16, 0.85f + 0.3f * frac16(gfx::hash2(k, static_cast<int>(A & 0x7fff), A))));
      building(pic, X + 96, Y + 96, 68, 68, A >> 4);
      break;
  }
}

// Cars in the two lanes of every street in view, each lane at its own speed.
void traffic(const Picture& pic, Vec2 lo, Vec2 hi, int j0, int j1, int i0, int i1) {
  static constexpr gfx::Color paint[5] = {0xff40302b, 0xff30263a, 0xff3a3224, 0xff2a3840, 0xff3a3030};
  const unsigned s = pic.seed;
  auto lane = [&](int street, int L, float across, bool alongX, Vec2 d, unsigned salt, int key) {
    // Each lane gets its own speed, from 90 to 160 units a second; o is how far the whole line of
    // cars has moved, signed by the direction.
    const float sigma = 90 + 70 * frac16(gfx::hash2(street, L, s ^ 0xc17e));
    const float o = (d.x + d.y > 0 ? 1 : -1) * sigma * pic.t;
    const float from = alongX ? lo.x : lo.y, to = alongX ? hi.x : hi.y;
    // Slots lie every 170 units; starting one slot early and running to one past the far edge lets
    // cars drive in and out of view; the loop ends only by the break.
    for (int k = static_cast<int>(std::floor((from - o) / 170)) - 1;; ++k) {
      const float slot = k * 170.0f + o;
      if (!(slot < to + 170)) break;
      // The hash is keyed by slot index, so a car keeps its colour, offset and presence as its
      // slot moves.
      const unsigned H = gfx::hash2(k, key, s ^ salt);
      // About half the slots hold a car, each pushed up to 59 units along its slot.
      if (H % 100 > 49) continue;
      const float at = slot + static_cast<float>((H >> 8) % 60);
      vehicle(alongX ? Vec2{at, across} : Vec2{across, at}, d, 24, 11, paint[(H >> 16) % 5], 0xff1c1412);
    }
  };
  for (int j = j0; j <= j1; ++j) {
    // Across the city, eastbound cars run at 70 and westbound at 30 into the cell; down it,
    // southbound at 30 and northbound at 70; keys 2j and 2j + 1 keep the two lanes of a street
    // apart.
    lane(j, 0, kBlock * j + 70, true, {1, 0}, 0xc104, 2 * j);
    lane(j, 1, kBlock * j + 30, true, {-1, 0}, 0xc104, 2 * j + 1);
  }
  for (int i = i0; i <= i1; ++i) {
    lane(i, 2, kBlock * i + 30, false, {0, 1}, 0xc105, 2 * i);
    lane(i, 3, kBlock * i + 70, false, {0, -1}, 0xc105, 2 * i + 1);
  }
}

void chase(Picture& pic, const Ambience& am) {
  const float t = pic.t;
  // place swaps the along and across coordinates, so one body of code drives either axis.
  const Vec2 d = am.chaseAcross ? Vec2{am.chaseDir, 0} : Vec2{0, am.chaseDir};
  const Vec2 n{-d.y, d.x};
  auto place = [&](float along, float across) { return am.chaseAcross ? Vec2{along, across} : Vec2{across, along}; };
  // The chase follows the street's middle, 50 into the cell; the fleeing car weaves 12 units
  // either way, the pursuers 16.
  const float street = kBlock * am.chaseLane + 50;
  const Vec2 p = place(am.chasePos, street + 12 * std::sin(5 * t));
  // Five fading trail circles, alpha 0.25 down to 0.05, 13 units apart.
  for (int k = 1; k <= 5; ++k) gfx::circle(p - d * (13.0f * k), 4.5f, gfx::alpha(0xff31c5ff, 0.3f - 0.05f * k));
  vehicle(p, d, 28, 12, 0xff31c5ff, 0xff10232a);
  pic.light(p + d * 30, 60, gfx::alpha(kHeadlight, 0.25f));
  const std::uint32_t cs = am.chaseSeed;
  for (int m = 0; m < am.chasers; ++m) {
    // Pursuers follow in a column: the first 140 to 160 units behind, the second 230 to 250.
    const float behind =
        140 + 90.0f * m + 20 * frac16(gfx::hash2(m, static_cast<int>(cs & 0x7fff), cs));
    const Vec2 q = place(am.chasePos - am.chaseDir * behind, street + 16 * std::sin(4 * t + 1.7f * m));
    vehicle(q, d, 26, 12, 0xffece2dc, 0xff261a16);
    // The two lamps take turns, switching every twelfth of a second, and only the lit side casts a
    // glow.
    const bool lit = fraction(6 * t + 0.5f * m) < 0.5f;
    gfx::circle(q + n * 3.5f, 2.4f, lit ? 0xff303bff : 0xff12154a);
    gfx::circle(q - n * 3.5f, 2.4f, lit ? 0xff5a2814 : 0xffff7b3d);
    if (lit) pic.light(q + n * 3.5f, 80, gfx::alpha(0xff303bff, 0.6f));
    else pic.light(q - n * 3.5f, 80, gfx::alpha(0xffff7b3d, 0.6f));
  }
}

float fireIntensity(const Ambience& am) {
  // The fire reaches full strength over 3 s; past fireSpan it fades over 5 s, so with fireSpan 20
  // the intensity is 0.6 at age 22 and 0 from age 25.
  float I = std::clamp(am.fireAge / 3, 0.0f, 1.0f);
  if (am.fireAge > am.fireSpan) I *= std::clamp(1 - (am.fireAge - am.fireSpan) / 5, 0.0f, 1.0f);
  return I;
}

// A flame from its base b toward its tip: a disc and a triangle.
void flame(Vec2 b, Vec2 tip, float r, gfx::Color c) {
  gfx::circle(b, r, c);
  const Vec2 d = tip - b;
  const float len = zor::length(d);
  // A tip on top of the base leaves only the disc and avoids dividing by zero.
  if (len < 1e-6f) return;
  const Vec2 e{-d.y / len, d.x / len};
  gfx::tri(b + e * r, b - e * r, tip, c);
}

void fire(Picture& pic, const Ambience& am, float I) {
  const gfx::RectF& r = pic.burning;
  const float t = pic.t;
  const Vec2 c{r.x + r.w / 2, r.y + r.h / 2};
  // Z depends on the burning block and the seed, so G(i) gives fixed fractions and the flames keep
  // their places from frame to frame.
  const unsigned Z = gfx::hash2(am.fireBlock[0], am.fireBlock[1], pic.seed ^ 0xc18f);
  auto G = [Z](int i) { return frac16(gfx::hash2(i, static_cast<int>(Z & 0x7fff), Z)); };
  // A unit wind direction and its perpendicular; smoke, flames and embers all lean along it.
  const Vec2 wind{0.9438583f, 0.3303504f}, across{-0.3303504f, 0.9438583f};
  // Eight puffs, each cycling every 5 s: drifting 200 units downwind, growing from 26 to 106,
  // fading out.
  for (int k = 0; k < 8; ++k) {
    const float phi = fraction(0.2f * t + k / 8.0f);
    gfx::circle(c + wind * (200 * phi) + across * (16 * std::sin(9 * phi + k)), 26 + 80 * phi,
                gfx::alpha(0xff362c2c, 0.5f * I * (1 - phi)));
  }
  // Nine scorch marks; their size grows with the intensity.
  for (int k = 90; k <= 98; ++k)
    gfx::circle({r.x + r.w * (0.15f + 0.7f * G(k)), r.y + r.h * (0.15f + 0.7f * G(k + 10))}, I * (22 + 16 * G(k + 20)),
                gfx::alpha(0xff1a30a8, 0.45f * I));
  // The first pass draws the outer flames, the second a core on top with half the radius and 55%
  // of the reach.
  for (int pass = 0; pass < 2; ++pass) {
    const bool core = pass == 1;
    for (int k = 0; k < 18; ++k) {
      const Vec2 b{r.x + r.w * (0.12f + 0.76f * G(k)), r.y + r.h * (0.12f + 0.76f * G(k + 20))};
      const float q = 0.65f + 0.35f * std::sin(9 * t + 1.7f * k);
      // Flame size is 10 to 20 units, flickering and scaled by the intensity.
      const float H = I * (0.8f + 0.2f * q) * (10 + 10 * G(k + 40));
      const float sway = std::sin(3 * t + k);
      const float reach = (1.5f + 1.1f * q) * H;
      const Vec2 tip = core ? b + wind * (0.55f * reach) + across * (0.3f * sway * H)
                            : b + wind * reach + across * (0.5f * sway * H);
      flame(b, tip, core ? H / 2 : H, core ? gfx::alpha(0xff8ae3ff, 0.9f * I) : gfx::alpha(0xff1f5aff, 0.75f * I));
    }
  }
  // Ten embers, each rising 130 units downwind in a cycle of about 1.67 s and fading as it goes.
  for (int k = 0; k < 10; ++k) {
    const float phi = fraction(0.6f * t + G(k + 60));
    gfx::circle(Vec2{r.x + r.w * G(k + 70), r.y + r.h * G(k + 80)} + wind * (130 * phi) +
                    across * (12 * std::sin(7 * phi + k)),
                2, gfx::alpha(0xff6ac5ff, I * (1 - phi)));
  }
  pic.light(c, 300, gfx::alpha(0xff2b7aff, I * (0.26f + 0.06f * std::sin(11 * t))));
}

// Two engines ease in along the lane below the block, spray while the fire
// is strong, and speed off once it has died down.
void fireEngines(Picture& pic, const Ambience& am, float I) {
  const float t = pic.t;
  const int col = am.fireBlock[0], row = am.fireBlock[1];
  // The engines stop in the lane 30 units into the street below the burning row.
  const float y = kBlock * (row + 1) + 30;
  for (int e = 0; e < 2; ++e) {
    // Engine e starts arriving 2 + 1.6e s after the fire begins and takes 5 s; the squared ease
    // brings it in from up to 1000 units left, and after fireSpan + 2 + e it leaves by up to 1300
    // to the right.
    const float f = (am.fireAge - 2 - 1.6f * e) / 5;
    if (f <= 0) continue;
    const float o = std::clamp((am.fireAge - am.fireSpan - 2 - e) / 5, 0.0f, 1.0f);
    const float in = 1 - std::min(f, 1.0f);
    // Example: engine 0 at age 4.5 has f = 0.5, so in = 0.5 and it is still 250 units short of its
    // stop.
    const float x = kBlock * col + 170 + 110.0f * e - 1000 * in * in + 1300 * o * o;
    gfx::rect(x - 23, y - 8, 46, 16, 0xff1b23b3);
    gfx::rect(x + 12, y - 8, 11, 16, 0xff12177a);
    gfx::rect(x - 23, y - 1, 35, 2, 0xffdae4e8);
    gfx::rect(x - 19, y - 4, 27, 3, 0xffada09a);
    const bool lit = fraction(5 * t + 0.5f * e) < 0.5f;
    gfx::circle({x + 15, y}, 2.6f, lit ? 0xff303bff : kHeadlight);
    pic.light({x + 15, y}, 84, gfx::alpha(lit ? 0xff303bff : 0xffc8e9ff, 0.5f));
    // Spray only while parked, with both easings done, and while the fire is above 0.05.
    if (!(f >= 1 && o <= 0 && I > 0.05f)) continue;
    // The jet aims near the bottom of the lot and sways 14 units either way.
    const Vec2 target{kBlock * col + 190 + 80.0f * e + 14 * std::sin(1.3f * t + e), kBlock * row + 243};
    const Vec2 nozzle{x - 6, y - 6};
    const Vec2 d = target - nozzle;
    const float len = zor::length(d);
    // A zero-length jet gets a zero normal rather than a division by zero.
    const Vec2 n = len < 1e-6f ? Vec2{0, 0} : Vec2{-d.y / len, d.x / len};
    const gfx::Color jet = gfx::alpha(0xffffe79b, 0.65f);
    for (int k = 0; k < 8; ++k) {
      const float u0 = k / 8.0f, u1 = (k + 1) / 8.0f;
      // Eight segments whose half-width goes from 1.1 at the ends to 2.1 in the middle.
      const float w0 = 1.1f + std::sin(zor::kPi * u0), w1 = 1.1f + std::sin(zor::kPi * u1);
      const Vec2 a = nozzle + d * u0, b = nozzle + d * u1;
      gfx::quad(a + n * w0, b + n * w1, b - n * w1, a - n * w0, jet);
    }
    gfx::circle(target, 9 + 2 * std::sin(14 * t), gfx::alpha(0xfffff3cf, 0.35f));
  }
}

// Solid cells cast the shadow; bridge rails (walls whose open neighbours
// all lie outside every room) do not.
bool solid(const zor::Map& m, int col, int row) {
  if (!m.inside(col, row)) return false;
  const zor::Tile tile = m.tiles[m.index(col, row)];
  if (tile == zor::Tile::Void) return false;
  if (tile != zor::Tile::Wall) return true;
  // A wall with no open neighbour at all, inside the map's solid mass, still counts as solid.
  bool anyOpen = false;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      if ((dx == 0 && dy == 0) || !scenery::open(m, col + dx, row + dy)) continue;
      if (m.roomIndex[m.index(col + dx, row + dy)] >= 0) return true;
      anyOpen = true;
    }
  return !anyOpen;
}

// The parallelogram from a cell edge to the same edge moved by the shadow.
void shadowFrom(Vec2 a, Vec2 b) {
  // Everything is drawn under the 0.62 scale, so offsets and corners are divided by kCity to land
  // kShadow world units away on screen.
  const Vec2 off{kShadow.x / kCity, kShadow.y / kCity};
  const Vec2 A = a * (1 / kCity), B = b * (1 / kCity);
  const gfx::Color near = gfx::alpha(kShade, 0.7f), far = gfx::alpha(kShade, 0.5f);
  // Two triangles make the parallelogram, shading from 0.7 at the edge to 0.5 at the far side.
  gfx::tri(A, near, B, near, B + off, far);
  gfx::tri(A, near, B + off, far, A + off, far);
}

void levelShadow(const zor::Map& m, const Ambience::View& v) {
  // Cells up to kShadow above and left of the view can still cast into it, so the range reaches
  // back that far, plus a cell of margin.
  const int c0 = static_cast<int>(std::floor((v.minX - kShadow.x) / zor::kTile)) - 1;
  const int c1 = static_cast<int>(std::floor(v.maxX / zor::kTile)) + 1;
  const int r0 = static_cast<int>(std::floor((v.minY - kShadow.y) / zor::kTile)) - 1;
  const int r1 = static_cast<int>(std::floor(v.maxY / zor::kTile)) + 1;
  for (int row = std::max(r0, 0); row <= std::min(r1, m.height - 1); ++row) {
    for (int col = std::max(c0, 0); col <= std::min(c1, m.width - 1); ++col) {
      if (!solid(m, col, row)) continue;
      const float x = col * zor::kTile, y = row * zor::kTile;
      // Since the shadow falls down and right, only right and bottom edges with no solid neighbour
      // cast; edges between solid cells would be covered anyway.
      if (!solid(m, col + 1, row)) shadowFrom({x + 40, y}, {x + 40, y + 40});
      if (!solid(m, col, row + 1)) shadowFrom({x, y + 40}, {x + 40, y + 40});
    }
  }
}

}  // namespace

bool Ambience::underLevel(gfx::RectF r) const {
  if (!map) return false;
  for (const zor::Room& room : map->rooms) {
    // Each room grows by one tile and 26 more units on every side; strict comparisons mean that
    // merely touching edges do not count.
    const float x0 = (room.x - 1) * zor::kTile - 26, y0 = (room.y - 1) * zor::kTile - 26;
    const float x1 = (room.x + room.w + 1) * zor::kTile + 26, y1 = (room.y + room.h + 1) * zor::kTile + 26;
    if (r.x < x1 && r.x + r.w > x0 && r.y < y1 && r.y + r.h > y0) return true;
  }
  return false;
}

void Ambience::drawCity(const gfx::Camera& camera, float time) const {
  if (!map) return;
  // Kept between calls so the vector reuses its storage; cleared at the start of each picture.
  static std::vector<Light> lights;
  lights.clear();
  Picture pic{*this, lights, map->seed, time};
  gfx::beginCamera(camera);
  gfx::pushTransform({0, 0}, kCity);
  // The view in city coordinates, with a 40-unit margin.
  const Vec2 lo{view.minX / kCity - 40, view.minY / kCity - 40};
  const Vec2 hi{view.maxX / kCity + 40, view.maxY / kCity + 40};
  gfx::rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y, 0xff150d0b);
  // Blocks start one cell early on each axis because a lot's kerb and building shadows reach past
  // their own cell into the next.
  const int j0 = blockOf(lo.y) - 1, j1 = blockOf(hi.y), i0 = blockOf(lo.x) - 1, i1 = blockOf(hi.x);

  const gfx::Color dash = gfx::alpha(0xff47c5e8, 0.22f);
  for (int j = j0; j <= j1; ++j)
    for (float X = 64 * std::floor(lo.x / 64); X < hi.x; X += 64) gfx::rect(X, kBlock * j + 49, 28, 2, dash);
  for (int i = i0; i <= i1; ++i)
    for (float Y = 64 * std::floor(lo.y / 64); Y < hi.y; Y += 64) gfx::rect(kBlock * i + 49, Y, 2, 28, dash);

  traffic(pic, lo, hi, j0, j1, i0, i1);
  if (chaseOn) chase(pic, *this);
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) block(pic, i, j, fireOn && fireBlock[0] == i && fireBlock[1] == j);
  if (fireOn) {
    const float I = fireIntensity(*this);
    // No flames if the burning building was never drawn: out of view or under the level.
    if (I > 0 && pic.burning.w > 0) fire(pic, *this, I);
    // The engines are drawn even at zero intensity, so they can still drive away after the fire
    // dies.
    fireEngines(pic, *this, I);
  }
  // The night tint covers everything so far, but not the glows, which come after it and stay
  // bright.
  gfx::rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y, gfx::alpha(0xff160807, 0.34f));
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1 + 1; ++i) {
      // Street lamps along each street running across, at 140 and 310 into the cell; i runs one
      // further so the last lamps in view are lit.
      pic.light({kBlock * i + 140, kBlock * j + 8}, 40, gfx::alpha(0xff8ad9ff, 0.13f));
      pic.light({kBlock * i + 310, kBlock * j + 8}, 40, gfx::alpha(0xff8ad9ff, 0.13f));
    }
  // The level's shadow goes over the tint but under the glows, so lights still show inside it.
  levelShadow(*map, view);

  gfx::beginBlend(gfx::Blend::Additive);
  for (const Light& l : lights) gfx::glow(l.pos, l.radius, l.color);
  gfx::endBlend();
  gfx::popTransform();
  gfx::endCamera();
}
