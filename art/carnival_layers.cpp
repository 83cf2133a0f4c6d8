// The Carnival above the cells: room emblems on the floor, the props as
// fairground stalls and machines, bulb garlands along the rooms' top walls,
// and overhead the corner strings of lit rooms and the drifting balloon.
#include <algorithm>
#include <cmath>
#include <string>

#include "art/carnival_internal.h"

namespace art {

using namespace carnival;

namespace {

// Trim colour shared by the popcorn cart's rail and wheel rims, the stall counters, the fortune
// teller's ledge and the two thin rings of the boss-room emblem.
constexpr gfx::Color kBrass = 0xff40a0c9;
// Dark colour of the garland cords and of the socket drawn behind each garland bulb in ground.
constexpr gfx::Color kCord = 0xff16121a;

float fl(int v) { return static_cast<float>(v); }

// Converts a room's cell rectangle to its pixel centre at 40 pixels per cell; a room at x 2 with w
// 5 gets centre x 40 × 4.5 = 180.
Vec2 centreOf(const zor::Room& r) {
  return {40 * (fl(r.x) + fl(r.w) / 2), 40 * (fl(r.y) + fl(r.h) / 2)};
}

// The room's centre within its larger side of the view.
bool roomNear(const Ctx& c, const zor::Room& r) {
  // reach is the larger side in pixels, so an 8 by 5 room stays near until its centre is 320
  // pixels past an edge of the view bounds; ground and overhead use this to skip far rooms.
  const Vec2 centre = centreOf(r);
  const float reach = 40 * fl(std::max(r.w, r.h));
  const Renderer::Bounds& b = c.bounds;
  return centre.x > b.minX - reach && centre.x < b.maxX + reach && centre.y > b.minY - reach &&
         centre.y < b.maxY + reach;
}

// Draws in the 40-pixel cell whose top-left is x, y. prop sends only odd g here, so g & 7 is 1, 3,
// 5 or 7 and the tint factor runs 0.905 to 1.055; bit 3 picks a row of five circles on the lid,
// otherwise higher bits place and colour a figure built of circles.
void prizeBox(float x, float y, unsigned g) {
  const gfx::Color N = gfx::scale(0xff34567a, 0.88f + 0.025f * fu(g & 7));
  gfx::rect(x + 3, y + 7, 34, 30, gfx::scale(N, 0.55f));
  gfx::rect(x + 5, y + 9, 30, 26, N);
  gfx::rect(x + 5, y + 9, 30, 2, gfx::scale(N, 1.3f));
  gfx::rect(x + 5, y + 18, 30, 1, gfx::scale(N, 0.7f));
  gfx::rect(x + 5, y + 27, 30, 1, gfx::scale(N, 0.7f));
  star({x + 20, y + 24}, 7, gfx::alpha(0xff50c0e8, 0.75f));
  // With bit 3 set the row of circles ends the drawing and the figure is skipped.
  if (g & 8) {
    for (int k = 0; k < 5; ++k)
      gfx::circle({x + 10 + 4.5f * fl(k), y + 8 - 3 * std::sin(1.2f * fl(k))}, 3.2f,
                  k % 2 ? 0xff3ac3e8 : 0xff6aaf3f);
    return;
  }
  const gfx::Color O = kConfetti[(g >> 7) % 5];
  // (g >> 5) % 10 is 0..9, so the figure's centre lands 14 to 23 pixels into the cell; g = 0x1a1
  // gives 13 % 10 = 3, so x + 17, and colour index 3.
  const float L = x + 14 + fu((g >> 5) % 10);
  gfx::circle({L - 4.5f, y + 3.5f}, 2.6f, gfx::scale(O, 0.8f));
  gfx::circle({L + 4.5f, y + 3.5f}, 2.6f, gfx::scale(O, 0.8f));
  gfx::circle({L, y + 8}, 6, O);
  gfx::circle({L, y + 10}, 2.5f, gfx::scale(O, 1.4f));
  gfx::circle({L - 2.2f, y + 6.8f}, 0.9f, 0xff0a0a12);
  gfx::circle({L + 2.2f, y + 6.8f}, 0.9f, 0xff0a0a12);
}

// Drawn for crates with even g: a body, a case of small circles, a striped awning and two wheels,
// lit by a glow requested through c.
void popcornCart(const Ctx& c, float x, float y, unsigned g) {
  // g % 3 picks one of three body brightnesses, 0.9, 1.0 or 1.1 times the base colour.
  const gfx::Color A = gfx::scale(0xff3c28b0, 0.9f + 0.1f * fu(g % 3));
  gfx::rect(x + 4, y + 19, 32, 14, 0xff20145a);
  gfx::rect(x + 5, y + 20, 30, 12, A);
  gfx::rect(x + 5, y + 20, 30, 2, gfx::scale(A, 1.3f));
  gfx::rect(x + 5, y + 27, 30, 1.5f, kBrass);
  gfx::rect(x + 6, y + 6, 28, 15, 0xff1a2a3a);
  gfx::rect(x + 7.5f, y + 7.5f, 25, 12, 0xff264a6a);
  // Each circle rises by one pixel when its bit of g is set; bit 0 is forced to 0. The lower row
  // reads bits 0 to 4 and the upper row bits 5 to 8.
  auto bit = [g](int j) { return j == 0 ? 0.0f : fu((g >> j) & 1); };
  static constexpr gfx::Color kLower[5] = {0xff90d0e8, 0xffbee6f2, 0xffbee6f2, 0xff90d0e8, 0xffbee6f2};
  static constexpr gfx::Color kUpper[4] = {0xffbee6f2, 0xff90d0e8, 0xffbee6f2, 0xffbee6f2};
  for (int k = 0; k < 5; ++k) gfx::circle({x + 10 + 5 * fl(k), y + 17 - bit(k)}, 2.6f, kLower[k]);
  for (int k = 0; k < 4; ++k) gfx::circle({x + 12.5f + 5 * fl(k), y + 13 - bit(5 + k)}, 2.6f, kUpper[k]);
  gfx::line({x + 9, y + 8.5f}, {x + 14, y + 18}, 1.5f, gfx::alpha(kWhite, 0.25f));
  // The awning is four alternating stripes with a half-disc scallop hanging under each.
  for (int k = 0; k < 4; ++k) gfx::rect(x + 4 + 8 * fl(k), y + 1, 8, 6, k % 2 ? 0xffb4ccd8 : A);
  for (int k = 0; k < 4; ++k) gfx::sector({x + 8 + 8 * fl(k), y + 7}, 4, 0, 180, 5, k % 2 ? 0xffb4ccd8 : A);
  for (const float wx : {x + 11, x + 29}) {
    gfx::circle({wx, y + 34}, 4.5f, 0xff12101a);
    gfx::ring({wx, y + 34}, 3.5f, 1.2f, kBrass);
  }
  c.glow({x + 20, y + 13}, 26, gfx::alpha(kWarm, 0.2f));
}

void gameStall(float x, float y, unsigned g) {
  gfx::rect(x + 1, y + 6, 38, 28, 0xff10182a);
  gfx::rect(x + 2, y + 7, 36, 18, 0xff304a6a);
  gfx::rect(x + 2, y + 7, 36, 2, 0xff486a8a);
  for (int k = 0; k < 6; ++k) gfx::rect(x + 2 + 6 * fl(k), y + 25, 6, 9, k % 2 ? 0xffa4bcc8 : 0xff3c2aa0);
  gfx::rect(x + 2, y + 25, 36, 1.5f, kBrass);
  // g % 3 chooses the targets: case 0 six stacked circles plus one to the side, case 1 two rows of
  // three targets with two rings, otherwise a pyramid of six labelled cans.
  switch (g % 3) {
    case 0: {
      static constexpr float kBottles[6][2] = {{14, 20}, {20, 20}, {26, 20}, {17, 15}, {23, 15}, {20, 10}};
      for (const auto& p : kBottles) {
        gfx::circle({x + p[0], y + p[1]}, 3, 0xffdae4e8);
        gfx::circle({x + p[0], y + p[1] - 1}, 1.2f, 0xff4e38b8);
      }
      gfx::circle({x + 33, y + 19}, 2.8f, 0xff4040d8);
      break;
    }
    case 1:
      for (int k = 0; k < 3; ++k) {
        for (const float py : {y + 12, y + 19}) {
          gfx::circle({x + 9 + 10 * fl(k), py}, 2.8f, 0xff2a4a1e);
          gfx::circle({x + 9 + 10 * fl(k), py}, 1.3f, 0xff7ac06a);
        }
      }
      gfx::ring({x + 14, y + 15}, 3.6f, 1.2f, 0xff3ac3e8);
      gfx::ring({x + 26, y + 21}, 3.6f, 1.2f, 0xff6a5ae8);
      break;
    default: {
      struct Can {
        float x, y;
        gfx::Color label;
      };
      static constexpr Can kCans[6] = {{11, 17, 0xff5f47e8}, {18, 17, 0xff4ec1f2}, {25, 17, 0xfff0c94c},
                                       {14.5f, 11, 0xff4ec1f2}, {21.5f, 11, 0xfff0c94c}, {18, 5, 0xfff0c94c}};
      for (const Can& k : kCans) {
        gfx::rect(x + k.x, y + k.y, 6, 6, 0xffaaa09a);
        gfx::rect(x + k.x, y + k.y, 6, 1.2f, 0xffd4ccc8);
        gfx::rect(x + k.x, y + k.y + 2, 6, 2.5f, k.label);
      }
      break;
    }
  }
}

void fortuneTeller(const Ctx& c, float x, float y, unsigned g) {
  // r is a per-prop clock shifted by 0.37 s per unit of g % 50, so neighbouring props pulse out of
  // step; P swings between 0.2 and 1.0 and drives the orb colour and glow.
  const float r = c.time + 0.37f * fu(g % 50), P = 0.6f + 0.4f * std::sin(2.2f * r);
  // The eyes are lit for the first 1.4 s of every 6 s of r.
  const bool eyes = std::fmod(r, 6.0f) < 1.4f;
  gfx::rect(x + 3, y + 1, 34, 38, 0xff160a1a);
  gfx::rect(x + 5, y + 3, 30, 34, 0xff3a1e4a);
  gfx::sector({x + 20, y + 5}, 11, 180, 360, 8, 0xff203a6a);
  gfx::rect(x + 7, y + 5, 26, 19, 0xff220a15);
  gfx::tri({x + 10, y + 24}, {x + 30, y + 24}, {x + 20, y + 9}, 0xff5a1e3a);
  gfx::circle({x + 20, y + 12}, 5.5f, 0xff702a4a);
  gfx::circle({x + 20, y + 13}, 3.8f, 0xff0c0408);
  const gfx::Color eye = eyes ? 0xffe0ff7d : 0xff343a1e;
  gfx::circle({x + 18.6f, y + 12.6f}, 0.9f, eye);
  gfx::circle({x + 21.4f, y + 12.6f}, 0.9f, eye);
  gfx::circle({x + 20, y + 20}, 3.6f, gfx::mix(0xffa03a5a, 0xffffa8c8, P));
  gfx::circle({x + 19, y + 19}, 1, gfx::alpha(kWhite, 0.7f));
  gfx::line({x + 9, y + 7}, {x + 14, y + 22}, 1.2f, gfx::alpha(kWhite, 0.18f));
  gfx::rect(x + 7, y + 24, 26, 1.5f, kBrass);
  gfx::rect(x + 12, y + 28, 6, 2, 0xff60b8d8);
  gfx::rect(x + 23, y + 27, 7, 7, 0xff20102a);
  gfx::rect(x + 24, y + 30, 5, 1.2f, 0xffa4bcc8);
  c.glow({x + 20, y + 18}, 30, gfx::alpha(0xffff8cb4, 0.22f * P));
  if (eyes) c.glow({x + 20, y + 12}, 12, gfx::alpha(0xffe0ff7d, 0.35f));
}

// The puck rises with each strike; only a full hit rings the bell.
void highStriker(const Ctx& c, float x, float y, unsigned g) {
  gfx::rect(x + 5, y + 27, 30, 10, 0xff18243a);
  gfx::rect(x + 5, y + 27, 30, 2, 0xff283a5a);
  gfx::ellipse(x + 12, y + 32, 5, 2.5f, 0xff3f30c0);
  gfx::rect(x + 16, y - 16, 8, 45, 0xff141a2a);
  static constexpr gfx::Color kScale[5] = {0xff6aaf3f, 0xff3ecb9a, 0xff3ac3e8, 0xff2a84e8, 0xff4030d8};
  for (int k = 0; k < 5; ++k) gfx::rect(x + 17, y + 20 - 7.5f * fl(k), 6, 6.5f, gfx::scale(kScale[k], 0.7f));
  gfx::rect(x + 19.5f, y - 14, 1, 42, gfx::alpha(kBlack, 0.6f));

  // Each prop strikes on its own clock T with a period R of 4.5 to 6.9 s from g % 5; o is the time
  // into the current strike and n counts the strikes.
  const float T = c.time + 0.13f * fu(g % 100), R = 4.5f + 0.6f * fu(g % 5);
  const float o = std::fmod(T, R);
  const int n = static_cast<int>(T / R);
  // Hashing the strike number makes roughly one strike in three a full hit, and fixes the outcome
  // for the whole strike so every frame of it agrees.
  const bool full = h(n, static_cast<int>(g % 997), 7) % 3 == 0;
  // A miss reaches 0.45 to 0.85 of the column, set by 16 hash bits, so only a full hit carries the
  // puck to the top.
  const float S = full ? 1.0f : 0.45f + 0.4f * fu(h(n, 3, g) & 0xffff) / 65535.0f;
  float H = 0;
  // The puck rises over 0.5 s eased out, holds until 0.65 s, falls along a square curve until 1.3
  // s and then rests at 0; at o = 0.25, v = 0.5 and H = 0.75 S.
  if (o < 0.5f) {
    const float v = 1 - std::clamp(2 * o, 0.0f, 1.0f);
    H = S * (1 - v * v);
  } else if (o < 0.65f) {
    H = S;
  } else if (o < 1.3f) {
    const float w = 1 - (o - 0.65f) / 0.65f;
    H = S * w * w;
  }
  // The puck's top moves from y + 24 at rest to y - 14 on a full hit, just below the bell at y -
  // 18.
  gfx::rect(x + 17.5f, y + 24 - 38 * H, 5, 3, 0xffdae4e8);
  const Vec2 bell{x + 20, y - 18};
  // The bell is lit from 0.45 s, as a full rise nears the top, until 1.1 s, its glow fading
  // linearly from alpha 0.45 to 0.
  if (full && o > 0.45f && o < 1.1f) {
    gfx::circle(bell, 5, 0xff8ae0ff);
    c.glow(bell, 30, gfx::alpha(kWarm, 0.45f * (1 - (o - 0.45f) / 0.65f)));
  } else {
    gfx::circle(bell, 5, 0xff307a9a);
  }
  gfx::circle({x + 19, y - 19.5f}, 1.6f, gfx::alpha(kWhite, 0.5f));
  gfx::line({x + 27, y + 35}, {x + 36, y + 22}, 2, 0xff304a6a);
  gfx::box({x + 36, y + 22}, 8, 5, -0.95f, 0xff20304a);
  // Props with g % 3 == 0 ask c for a spark at the bell on every frame.
  if (g % 3 == 0) c.spark(bell);
}

void balloonBunch(const Ctx& c, float x, float y, unsigned g) {
  gfx::rect(x + 14, y + 29, 12, 8, 0xff303a4a);
  gfx::rect(x + 14, y + 29, 12, 2, 0xff485a6a);
  // m shifts the sway phase per prop so that neighbouring bunches do not move together.
  const float m = fu(g % 7);
  static constexpr float kPhase[5] = {0, 1.7f, 3.4f, 5.1f, 6.8f};
  static constexpr float kAt[5][2] = {{-9, -6}, {8, -9}, {-1, -15}, {-6, 3}, {9, 2}};
  Vec2 b[5];
  for (int k = 0; k < 5; ++k) {
    // Each balloon follows one sine, 0.8 px across and 1.2 px up and down, offset by its own
    // phase.
    const float w = std::sin(1.6f * c.time + kPhase[k] + m);
    b[k] = {x + 20 + kAt[k][0] + 0.8f * w, y + 14 + kAt[k][1] + 1.2f * w};
  }
  // Strings run from the weight at x + 20, y + 30 to a point 7 px below each balloon, drawn first
  // so the balloons cover their tops.
  for (int k = 0; k < 5; ++k) gfx::line({x + 20, y + 30}, b[k] + Vec2{0, 7}, 1, gfx::alpha(0xff7a8e9c, 0.6f));
  for (int k = 0; k < 5; ++k) {
    // (g + k) % 5 gives five different indices, so the balloons of one bunch never share a colour.
    const gfx::Color C = kConfetti[(g + static_cast<unsigned>(k)) % 5];
    gfx::tri(b[k] + Vec2{0, 5.85f}, b[k] + Vec2{-1.56f, 7.8f}, b[k] + Vec2{1.56f, 7.8f}, gfx::scale(C, 0.7f));
    gfx::ellipse(b[k].x, b[k].y, 5.59f, 6.5f, C);
    gfx::ellipse(b[k].x + 1.3f, b[k].y + 1.625f, 3.575f, 3.9f, gfx::alpha(gfx::scale(C, 0.8f), 0.6f));
    gfx::ellipse(b[k].x - 2.08f, b[k].y - 2.6f, 1.43f, 2.08f, gfx::alpha(kWhite, 0.45f));
  }
}

}  // namespace

namespace carnival {

// Points sit every 36 degrees from -90 degrees, alternating the full radius and 0.42 of it; ten
// triangles fanned from c fill the shape.
void star(Vec2 c, float radius, gfx::Color col) {
  Vec2 p[10];
  for (int j = 0; j < 10; ++j) {
    const float a = (-90.0f + 36.0f * fl(j)) * zor::kPi / 180.0f;
    p[j] = c + dir(a) * (j % 2 == 0 ? radius : 0.42f * radius);
  }
  for (int j = 0; j < 10; ++j) gfx::tri(c, p[j], p[(j + 1) % 10], col);
}

// The string, 2.4 r long, is drawn first; a darker full disc, the body shifted 0.12 r up-left and
// a small highlight give the lighting, and opacity scales every layer.
void balloonFromAbove(Vec2 p, float r, gfx::Color col, float opacity, Vec2 d) {
  gfx::line(p, p + d * (2.4f * r), 1, gfx::alpha(0xff7a8e9c, 0.45f * opacity));
  gfx::circle(p, r, gfx::alpha(gfx::scale(col, 0.7f), opacity));
  gfx::circle(p - Vec2{0.12f * r, 0.12f * r}, 0.84f * r, gfx::alpha(col, opacity));
  gfx::circle(p - Vec2{0.38f * r, 0.38f * r}, 0.26f * r, gfx::alpha(kWhite, 0.45f * opacity));
}

}  // namespace carnival

void CarnivalArt::room(const Ctx& c, const zor::Room& room, int) const {
  const Vec2 centre = centreOf(room);
  // s is 42% of the smaller side in pixels, capped at 260: a 5 by 8 room gives 5 × 40 × 0.42 = 84;
  // the Side star is further capped at 90.
  const float s = std::min(fl(std::min(room.w, room.h)) * 40 * 0.42f, 260.0f), t = c.time;
  switch (room.type) {
    case zor::RoomType::Start: {
      gfx::rect(centre.x - 110, centre.y - 42, 220, 84, gfx::alpha(0xff5848d8, 0.16f));
      gfx::rectLines({centre.x - 102, centre.y - 34, 204, 68}, 2, gfx::alpha(0xff7a8e9c, 0.16f));
      gfx::circle({centre.x - 110, centre.y}, 12, gfx::alpha(0xff14060b, 0.25f));
      gfx::circle({centre.x + 110, centre.y}, 12, gfx::alpha(0xff14060b, 0.25f));
      gfx::textCentered("ADMIT ONE", centre.x, centre.y - 9, 18, gfx::alpha(0xff7a8e9c, 0.22f));
      break;
    }
    case zor::RoomType::Side: star(centre, std::min(s, 90.0f), gfx::alpha(0xff50c0e8, 0.12f)); break;
    case zor::RoomType::Secret: {
      // The alpha pulses between 0.11 and 0.23; two hexagons turn in opposite directions, six
      // spokes join 0.3 s to s, and a square turns fastest at 0.25 rad/s.
      const gfx::Color col = gfx::alpha(0xffff6cb5, 0.17f + 0.06f * std::sin(2 * t));
      gfx::polyLines(centre, 6, s, 0.1f * t, 3, col);
      gfx::polyLines(centre, 6, 0.6f * s, -0.16f * t, 2, col);
      for (int k = 0; k < 6; ++k) {
        const Vec2 d = dir(0.1f * t + fl(k) * zor::kPi / 3);
        gfx::line(centre + d * (0.3f * s), centre + d * s, 1.5f, col);
      }
      gfx::polyLines(centre, 4, 0.3f * s, 0.25f * t, 2, col);
      break;
    }
    case zor::RoomType::Boss: {
      gfx::circle(centre, s - 14, gfx::alpha(0xff609ac8, 0.05f));
      // Thirty-two arcs of 11.25 degrees make the full circle, each cut 1.5 degrees short to leave
      // a gap, in two alternating colours.
      for (int k = 0; k < 32; ++k)
        gfx::ringArc(centre, s - 12, s, 11.25f * fl(k), 11.25f * fl(k + 1) - 1.5f,
                     gfx::alpha(k % 2 == 0 ? 0xff3f30c0 : 0xff7a8e9c, 0.34f));
      gfx::ring(centre, s + 3, 2, gfx::alpha(kBrass, 0.22f));
      gfx::ring(centre, s - 17, 1.5f, gfx::alpha(kBrass, 0.16f));
      star(centre, 46, gfx::alpha(0xff3f30c0, 0.14f));
      break;
    }
    default: break;
  }
}

void CarnivalArt::prop(const Ctx& c, const zor::Prop& p, unsigned g) const {
  // col and row are read as signed 16-bit values before the 40-pixel scaling.
  const float x = 40 * fl(static_cast<std::int16_t>(p.col)), y = 40 * fl(static_cast<std::int16_t>(p.row));
  switch (p.kind) {
    case zor::PropKind::Crate:
      // Bit 0 of g splits crates between the two looks, so prizeBox sees only odd g and
      // popcornCart only even g.
      if (g & 1) prizeBox(x, y, g);
      else popcornCart(c, x, y, g);
      break;
    case zor::PropKind::Desk: gameStall(x, y, g); break;
    case zor::PropKind::Locker: fortuneTeller(c, x, y, g); break;
    case zor::PropKind::Console: highStriker(c, x, y, g); break;
    // Every remaining prop kind becomes a balloon bunch.
    default: balloonBunch(c, x, y, g); break;
  }
}

// Garlands along the top wall of rooms four or more cells wide; a span is
// left out unless the wall stands under both its ends.
void CarnivalArt::ground(const Ctx& c) const {
  const zor::Map& m = *c.map;
  const float t = c.time;
  for (int i = 0; i < static_cast<int>(m.rooms.size()); ++i) {
    const zor::Room& r = m.rooms[i];
    if (r.w < 4 || !roomNear(c, r)) continue;
    // The width is split into n = w / 3 spans stretched to fill it: w = 7 gives 2 spans of a = 140
    // px, w = 4 one span of 160 px. Y lies 21 px above the room's top edge, inside wall row r.y -
    // 1.
    const int wallRow = r.y - 1, n = r.w / 3;
    const float Y = 40 * fl(r.y) - 21, a = 40 * fl(r.w) / fl(n);
    for (int j = 0; j < n; ++j) {
      const float X0 = 40 * fl(r.x) + fl(j) * a, X1 = X0 + a;
      // Each end is tested 1 px inside the span, so an end lying exactly on a cell border is
      // judged by the cell the span covers, not by its neighbour.
      if (m.tileAt(cellOf(X0 + 1, 40), wallRow) != zor::Tile::Wall ||
          m.tileAt(cellOf(X1 - 1, 40), wallRow) != zor::Tile::Wall)
        continue;
      const Vec2 from{X0, Y}, ctl{(X0 + X1) / 2, Y + 14}, to{X1, Y};
      curve(from, ctl, to, 6, 1.2f, kCord);
      for (int k = 0; k < 4; ++k) {
        // Four bulbs hang at t = 0.125, 0.375, 0.625 and 0.875 along the sagging cord, 2 px below
        // it.
        const Vec2 p = curvePoint(from, ctl, to, (fl(k) + 0.5f) / 4) + Vec2{0, 2};
        gfx::circle(p, 2.6f, kCord);
        // q numbers each bulb by room, span and position; it picks the colour and feeds both the
        // dead-bulb hash and the flicker phase.
        const int q = 31 * i + 4 * j + k;
        const gfx::Color L = kBulbs[static_cast<unsigned>(q) % 5];
        // The hash of q with the map seed leaves about one bulb in 13 dark, the same bulbs on
        // every frame for a given map.
        if (h(q, 3, m.seed) % 13 == 0) {
          gfx::circle(p, 2, 0xff30303a);
          continue;
        }
        // Brightness flickers between 0.6 and 1.0.
        const float v = 0.8f + 0.2f * std::sin(3 * t + 1.7f * fl(q));
        gfx::circle(p, 2, gfx::scale(L, v));
        c.glow(p + Vec2{0, 4}, 16, gfx::alpha(L, 0.2f * v));
      }
    }
  }
}

void CarnivalArt::overhead(const Ctx& c) const {
  const zor::Map& m = *c.map;
  const float t = c.time;
  // Additive blending makes the string bulbs brighten what lies under them; it is ended before the
  // drifter so the balloon draws normally.
  gfx::beginBlend(gfx::Blend::Additive);
  for (int i = 0; i < static_cast<int>(m.rooms.size()); ++i) {
    const zor::Room& r = m.rooms[i];
    // Strings go only to rooms not marked dark, at least 6 by 5 cells and near the view, and the
    // hash drops rooms whose value mod 10 is 0, 1 or 2, about three in ten.
    if (r.dark || r.w < 6 || r.h < 5 || !roomNear(c, r) || h(i, 7, m.seed) % 10 <= 2) continue;
    for (int side = 0; side < 2; ++side) {
      // Side 0 hangs from the room's left edge and side 1 from its right; e mirrors every
      // horizontal offset.
      const float e = side == 0 ? 1.0f : -1.0f, X = 40 * fl(side == 0 ? r.x : r.x + r.w);
      // Each string starts 96 px in from the side edge and 12 px above the top edge and ends 4 px
      // beyond the side edge, 84 px below the top; the control point moves 10 px inward and 18 px
      // down from the midpoint.
      const Vec2 s{X + 96 * e, 40 * fl(r.y) - 12}, to{X - 4 * e, 40 * fl(r.y) + 84};
      const Vec2 ctl = (s + to) * 0.5f + Vec2{10 * e, 18};
      curve(s, ctl, to, 6, 1, gfx::alpha(0xff705a6a, 0.25f));
      // The right string's bulbs start 5 further along the palette index than the left's, so each
      // bulb has its own flicker phase.
      const int K = 17 * i + (side == 0 ? 0 : 5);
      for (int k = 0; k < 5; ++k) {
        // Five bulbs sit at t = 0.1, 0.3, 0.5, 0.7 and 0.9.
        const Vec2 p = curvePoint(s, ctl, to, 0.1f + 0.2f * fl(k)) + Vec2{0, 2};
        const gfx::Color L = kBulbs[static_cast<unsigned>(K + k) % 5];
        const float v = 0.75f + 0.25f * std::sin(2.5f * t + 2.1f * fl(K + k));
        gfx::glow(p, 10, gfx::alpha(L, 0.3f * v));
        gfx::circle(p, 1.8f, gfx::alpha(L, 0.85f * v));
      }
    }
  }
  gfx::endBlend();
  if (!drifter.active) return;
  // The balloon sways up to 6 px across its heading, (-d.y, d.x) being d turned a quarter turn,
  // and its string trails along -d; opacity ramps from 0 to 0.8 over its first second. A
  // near-still drifter gets d = 0, so no sway and a zero-length string.
  const Vec2 d = unit(drifter.vel);
  const float w = 6 * std::sin(1.7f * drifter.age);
  balloonFromAbove({drifter.pos.x - w * d.y, drifter.pos.y + w * d.x}, 10, drifter.colour,
                   0.8f * std::clamp(drifter.age, 0.0f, 1.0f), -d);
}

}  // namespace art
