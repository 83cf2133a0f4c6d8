// The Station's rooms and props: a faint section stencil on each room's
// floor, a violet hologram over the secret room and a reactor emblem with a
// chase of lamps over the boss room; cargo containers, workstations,
// spacesuit racks, holo-projectors and hydroponic trays.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "art/station_internal.h"

namespace art {

using namespace station;

namespace {

// Paints room overlays and props on the 40-pixel grid. StationArt::room gives a secret room only
// the hologram. Every other room gets a stencil: stencilText builds the text from the room's type
// and index, and stencil places it on the first clear stretch of the bottom row. A boss room also
// gets the emblem. StationArt::prop sends each PropKind to a painter at the cell's pixel corner,
// and any unlisted kind falls to tray. Each painter keys its variations on bits of seed, so a prop
// keeps its look, and uses c.time only to animate.
constexpr const char* kSections[5] = {"HAB", "CARGO", "SCI", "ENG", "CREW"};
// Each table is indexed with a modulus or mask matching its size: kSections by style % 5, kPaints
// by seed % 6 and kPatches by (seed >> 4) & 3.
constexpr gfx::Color kPaints[6] = {0xff2a60b0, 0xff90612f, 0xff6a7a3b, 0xff938b86, 0xff313a96, 0xff389abf};
constexpr gfx::Color kPatches[4] = {0xff2e76e0, 0xffff8b3d, 0xff3a45d9, 0xff2fb5e5};
constexpr gfx::Color kLamp = 0xffffe15c;
constexpr gfx::Color kViolet = 0xffff6cb5;
constexpr gfx::Color kSuit = 0xffece6e2;

// The stencil's text; empty for a secret room.
std::string stencilText(const zor::Map& m, const zor::Room& r, int index) {
  // snprintf cuts anything past 23 characters. A secret room leaves the buffer empty, so the
  // result is empty. Examples: a side room at index 7 gives "STORES 07", and a default room with
  // style 7 at index 12 gives "SCI-12".
  char text[24] = "";
  switch (r.type) {
    case zor::RoomType::Start: std::snprintf(text, sizeof text, "DOCK %d", m.level); break;
    case zor::RoomType::Side: std::snprintf(text, sizeof text, "STORES %02d", index); break;
    case zor::RoomType::Boss: std::snprintf(text, sizeof text, "REACTOR"); break;
    case zor::RoomType::Secret: break;
    default: std::snprintf(text, sizeof text, "%s-%02d", kSections[r.style % 5], index); break;
  }
  return text;
}

// On the first run of free floor along the room's bottom row.
void stencil(const zor::Map& m, const zor::Room& r, const std::string& text) {
  // span counts the whole cells the text covers beyond its first, so span + 1 cells must be free.
  // Text 90 pixels wide gives span 2 and needs three cells. A room no wider than span gets no
  // stencil.
  const int span = static_cast<int>(gfx::textWidth(text, 13) / 40);
  if (span >= r.w) return;
  const int b = r.y + r.h - 1;
  // Scans left to right for the first run that fits inside the room. A cell is free only if it is
  // on the map, plain Floor and holds no prop. If no run is free, nothing is drawn.
  for (int x0 = r.x; x0 + span + 1 <= r.x + r.w; ++x0) {
    bool free = true;
    for (int col = x0; col <= x0 + span && free; ++col)
      free = m.inside(col, b) && m.tileAt(col, b) == zor::Tile::Floor && propAt(m, col, b) < 0;
    if (!free) continue;
    gfx::text(text, fl(x0) * 40 + 8, fl(b) * 40 + 15, 13, gfx::alpha(0xffe8d6c9, 0.16f));
    return;
  }
}

void hologram(const Ctx& c, Vec2 centre, int index) {
  const float t = c.time;
  // z dims the whole hologram to 0.4 for each 1/12 s step whose hash fraction exceeds 0.93, about
  // 7% of steps. Below, x breathes the line alpha between 0.16 and 0.28 before z scales it.
  const float z = n16(gfx::hash2(static_cast<int>(12 * t), index, 9)) > 0.93f ? 0.4f : 1.0f;
  const float a = 0.12f * t;
  const float x = (0.22f + 0.06f * std::sin(2 * t)) * z;
  // A filled, outlined hexagon of radius 210 turns at 0.12 rad/s. An inner hexagon and two opposed
  // triangles turn the other way, at 0.7 and 1.3 times that rate.
  gfx::poly(centre, 6, 210, a, gfx::alpha(kViolet, 0.04f * z));
  gfx::polyLines(centre, 6, 210, a, 3, gfx::alpha(kViolet, x));
  gfx::polyLines(centre, 6, 172.2f, -0.7f * a, 1.5f, gfx::alpha(kViolet, 0.6f * x));
  gfx::polyLines(centre, 3, 126, -1.3f * a, 2, gfx::alpha(kViolet, 0.8f * x));
  gfx::polyLines(centre, 3, 126, zor::kPi - 1.3f * a, 2, gfx::alpha(kViolet, 0.8f * x));
  // Six nodes sit at radius 210, 60 degrees apart, turning with angle a.
  for (int k = 0; k < 6; ++k) {
    const float angle = a + fl(k) * zor::kPi / 3;
    const Vec2 node = centre + Vec2{std::cos(angle), std::sin(angle)} * 210;
    gfx::circle(node, 3.5f, gfx::alpha(kViolet, 0.8f * z));
    c.glow(node, 26, gfx::alpha(kViolet, 0.3f * z));
  }
  // The scan line swings to ±172.2 pixels. Its half-width 0.92 * (210 - |i| / √3) narrows away
  // from the centre: 193.2 at i = 0 and about 101.7 at either extreme.
  const float i = 210 * 0.82f * std::sin(0.9f * t);
  const float h = 0.92f * (210 - std::fabs(i) / std::sqrt(3.0f));
  gfx::rect(centre.x - h, centre.y + i, 2 * h, 1.5f, gfx::alpha(kViolet, 0.3f * z));
}

void emblem(const Ctx& c, Vec2 centre, const zor::Room& room) {
  constexpr gfx::Color kMark = 0xff2fb5e5;
  // r is 40% of the room's shorter side in pixels, capped at 230. A short side of 8 cells gives
  // 128.
  const float r = std::min(fl(std::min(room.w, room.h)) * 40 * 0.4f, 230.0f);
  gfx::ring(centre, r, 3, gfx::alpha(kRed, 0.2f));
  gfx::ring(centre, 0.6f * r, 2, gfx::alpha(kRed, 0.14f));
  // Twelve dashes run round the outer ring, each filling half of its 30-degree slot. Near the
  // centre are three 60-degree blades centred on 270, 30 and 150 degrees.
  for (int k = 0; k < 12; ++k) gfx::ringArc(centre, r + 6, r + 13, 30 * fl(k), 30 * fl(k) + 15, gfx::alpha(kMark, 0.16f));
  for (int j = 0; j < 3; ++j)
    gfx::ringArc(centre, 0.12f * r, 0.45f * r, 240 + 120 * fl(j), 300 + 120 * fl(j), gfx::alpha(kMark, 0.1f));
  gfx::circle(centre, 0.08f * r, gfx::alpha(kMark, 0.12f));

  // The bright spot runs round the ring once every 16/9 s.
  const float phase = std::fmod(9 * c.time, 16.0f);
  // Sixteen lamps start at the top (angle -π/2) and alternate red and amber.
  for (int i = 0; i < 16; ++i) {
    const float a = fl(i) * kTwoPi / 16 - zor::kPi / 2;
    const Vec2 p = centre + Vec2{std::cos(a), std::sin(a)} * r;
    gfx::rect(p.x - 6, p.y - 6, 12, 12, 0xff1e1815);
    const gfx::Color colour = i % 2 ? kAmber : kRed;
    // d is the shorter way round the ring from the phase. Phase 0.5 and lamp 15 give d = min(14.5,
    // 1.5) = 1.5. Lamps within 3 places brighten as k = 0.25 + 0.75 * (1 - d/3), here 0.625. The
    // glow alpha grows with k squared.
    float d = std::fabs(fl(i) - phase);
    d = std::min(d, 16 - d);
    const float k = 0.25f + 0.75f * std::max(1 - d / 3, 0.0f);
    gfx::rect(p.x - 4.5f, p.y - 4.5f, 9, 9, gfx::mix(gfx::scale(colour, 0.3f), colour, k));
    gfx::rect(p.x - 4.5f, p.y - 4.5f, 9, 2, gfx::alpha(kWhite, 0.25f * k));
    c.glow(p, 36, gfx::alpha(colour, 0.12f + 0.45f * k * k));
  }
}

void workstation(const Ctx& c, float x, float y, unsigned seed) {
  gfx::rect(x + 1, y + 9, 38, 25, 0xff312823);
  gfx::rect(x + 2, y + 10, 36, 17, 0xff66564c);
  gfx::rect(x + 2, y + 10, 36, 1.5f, 0xff8d7a6e);
  gfx::rect(x + 2, y + 27, 36, 6, 0xff3b312b);
  gfx::rect(x + 6, y + 28.5f, 10, 1.5f, 0xff66564c);
  gfx::rect(x + 24, y + 28.5f, 10, 1.5f, 0xff66564c);

  gfx::quad({x + 4, y + 9}, {x + 36, y + 9}, {x + 33, y + 3}, {x + 7, y + 3}, 0xff1f1814);
  // The screen is lamp-yellow when either of seed bits 3 and 4 is set, amber otherwise. Its
  // brightness e ripples between about 0.47 and 0.63. The three dashes take widths 4 to 6 from
  // different seed bits.
  const gfx::Color screen = (seed & 0x18) != 0 ? kLamp : kAmber;
  const float e = 0.55f * (0.85f + 0.15f * std::sin(7 * c.time + fu(seed % 10)));
  gfx::quad({x + 6, y + 8}, {x + 34, y + 8}, {x + 32, y + 4}, {x + 8, y + 4}, gfx::alpha(screen, e));
  gfx::rect(x + 10, y + 5.5f, 4 + fu(seed % 3), 1.2f, gfx::alpha(kWhite, e));
  gfx::rect(x + 17, y + 5.5f, 4 + fu((seed >> 3) % 3), 1.2f, gfx::alpha(kWhite, e));
  gfx::rect(x + 24, y + 5.5f, 4 + fu((seed >> 6) % 3), 1.2f, gfx::alpha(kWhite, e));

  gfx::rect(x + 11, y + 15, 18, 7, 0xff28201b);
  gfx::rect(x + 12.5f, y + 16.5f, 15, 1.2f, gfx::alpha(0xffa8968a, 0.6f));
  gfx::rect(x + 12.5f, y + 19, 15, 1.2f, gfx::alpha(0xffa8968a, 0.6f));

  // seed % 3 picks one extra: 1 a dark block on the left, 0 a pale dot on the right, 2 nothing.
  if (seed % 3 == 1) gfx::rect(x + 3.5f, y + 14, 6, 8, 0xff3a2316);
  else if (seed % 3 == 0) gfx::circle({x + 33, y + 19}, 2.8f, 0xffe6ded9);
  c.glow({x + 20, y + 8}, 30, gfx::alpha(screen, 0.14f));
}

void projector(const Ctx& c, float x, float y, unsigned seed) {
  const float t = c.time;
  float f = 1;
  // One projector in three (seed % 3 == 0) is faulty. It drops to a quarter on each 1/10 s step
  // whose hash fraction exceeds 0.7, and it sparks every frame. g then shimmers between 0.6 and 1
  // of that level.
  if (seed % 3 == 0 && n16(gfx::hash2(static_cast<int>(10 * t), static_cast<int>(seed % 777), 5)) > 0.7f) f = 0.25f;
  const float g = (0.8f + 0.2f * std::sin(11 * t + fu(seed % 10))) * f;

  gfx::roundRect({x + 6, y + 22, 28, 15}, 0.3f, 3, 0xff28201b);
  gfx::rect(x + 8, y + 23, 24, 6, 0xff5f5046);
  gfx::rect(x + 8, y + 23, 24, 1.2f, 0xff8d7a6e);
  gfx::rect(x + 10, y + 31, 4, 2.5f, kAmber);
  gfx::rect(x + 16, y + 31, 4, 2.5f, kGreen);
  gfx::rect(x + 22, y + 31, 8, 2.5f, 0xff50423a);

  gfx::ellipse(x + 20, y + 26, 6, 2.2f, gfx::alpha(kLamp, 0.9f * g));
  // The beam fans up from the lens to a 24-pixel-wide top, fading to clear there.
  gfx::tri({x + 20, y + 26}, gfx::alpha(kLamp, 0.18f * g), {x + 8, y + 6}, gfx::alpha(kLamp, 0),
           {x + 32, y + 6}, gfx::alpha(kLamp, 0));

  const gfx::Color line = gfx::alpha(0xfffff48f, 0.75f * g);
  const float s = 1.4f * t + fu(seed % 17);
  const float cx = x + 20, cy = y + 13;
  // (seed >> 4) % 3 picks the figure. s advances at 1.4 rad/s from a start set by seed % 17.
  switch ((seed >> 4) % 3) {
    case 0:  // a globe
      gfx::circle({cx, cy}, 9, gfx::alpha(kLamp, 0.12f * g));
      gfx::ellipseLines(cx, cy, 9, 9, line);
      // The two meridians take widths 9|cos s| and 9|sin s|, so one narrows as the other widens.
      gfx::ellipseLines(cx, cy, 9 * std::fabs(std::cos(s)), 9, line);
      gfx::ellipseLines(cx, cy, 9 * std::fabs(std::sin(s)), 9, gfx::alpha(line, 0.45f * g));
      gfx::ellipseLines(cx, cy, 9, 3, line);
      break;
    case 1:  // an atom
      gfx::ellipseLines(cx, cy, 11, 5, line);
      for (int j = 0; j < 3; ++j) {
        const float a = s + kTwoPi * fl(j) / 3;
        gfx::line({cx, cy}, {cx + 11 * std::cos(a), cy + 5 * std::sin(a)}, 1, line);
      }
      gfx::rect(x + 18, y + 6, 4, 9, gfx::alpha(kLamp, 0.4f * g));
      break;
    default:  // a bar chart
      for (int j = 0; j < 5; ++j) {
        const float fj = fl(j);
        const float h = 3 + 11 * (0.5f + 0.5f * std::sin((1 + 0.3f * fj) * t + 1.7f * fj + fu(seed % 9)));
        gfx::rect(x + 9 + 4.6f * fj, y + 20 - h, 3.2f, h, gfx::alpha(kLamp, 0.45f * g));
      }
      gfx::rect(x + 8, y + 20, 24, 1, line);
      break;
  }

  // A faint scan line sweeps 18 pixels down from y+4 at 20 px/s and restarts every 0.9 s.
  const float v = std::fmod(20 * t + fu(seed % 30), 18.0f);
  gfx::rect(x + 9, y + 4 + v, 22, 1, gfx::alpha(kWhite, 0.15f * g));
  c.glow({x + 20, y + 13}, 36, gfx::alpha(kLamp, 0.22f * g));
  if (seed % 3 == 0) c.spark({x + 20, y + 25});
}

void tray(const Ctx& c, float x, float y, unsigned seed) {
  gfx::rect(x + 2, y + 6, 36, 31, 0xff2b231e);
  gfx::rect(x + 4, y + 9, 32, 20, 0xff1e2a1c);
  gfx::rect(x + 2, y + 29, 36, 8, 0xff41352e);
  gfx::rect(x + 2, y + 29, 36, 1.2f, 0xff6f6056);

  // The lamp count rises with seed & 3: 0 lights one lamp, 1 two, 2 three and 3 all four.
  const bool lit[4] = {true, (seed & 3) != 0, (seed & 2) != 0, (seed & 3) == 3};
  for (int j = 0; j < 4; ++j) gfx::rect(x + 6 + 4 * fl(j), y + 32, 2.5f, 2.5f, lit[j] ? kGreen : 0xff28201b);
  gfx::rect(x + 24, y + 32, 10, 2.5f, gfx::alpha(0xffffa85c, 0.7f));

  const float sway = 0.8f * std::sin(1.2f * c.time + fu(seed % 9));
  // Six plants stand in two rows of three, 10 pixels apart, all swaying by up to 0.8 pixels
  // together. Each plant's radius, 3.6 to 5.2, comes from seed shifted by its index.
  for (int k = 0; k < 6; ++k) {
    const float px = x + 10 + 10 * fl(k % 3) + sway, py = y + (k < 3 ? 15 : 24);
    const float r = 3.6f + 0.8f * fu((seed >> k) % 3);
    gfx::circle({px - 2, py + 1}, r, 0xff448a2e);
    gfx::circle({px + 2, py + 0.5f}, r, 0xff57a83f);
    gfx::circle({px, py - 1.5f}, 0.85f * r, 0xff6ec45c);
    gfx::circle({px - 0.5f, py - 2.5f}, 0.35f * r, gfx::alpha(0xffff5ce6, 0.35f));
  }

  // The grow light, glass tint and glint come after the plants so they overlay them.
  gfx::rect(x + 3, y + 5, 34, 4, 0xff41352e);
  gfx::rect(x + 4, y + 6, 32, 2, 0xffff5ce6);
  gfx::rect(x + 4, y + 9, 32, 20, gfx::alpha(0xffffe8bf, 0.06f));
  gfx::line({x + 8, y + 27}, {x + 16, y + 11}, 1.2f, gfx::alpha(kWhite, 0.14f));
  c.glow({x + 20, y + 12}, 32, gfx::alpha(0xffff5ce6, 0.16f));
}

}  // namespace

void StationArt::room(const Ctx& c, const zor::Room& room, int index) const {
  // centre is the room's middle in pixels. A room at (2, 3) sized 6 by 4 gives (200, 200).
  const Vec2 centre{(fl(room.x) + fl(room.w) * 0.5f) * 40, (fl(room.y) + fl(room.h) * 0.5f) * 40};
  // A secret room gets only the hologram, never a stencil.
  if (room.type == zor::RoomType::Secret) {
    hologram(c, centre, index);
    return;
  }
  stencil(*c.map, room, stencilText(*c.map, room, index));
  if (room.type == zor::RoomType::Boss) emblem(c, centre, room);
}

void StationArt::container(float x, float y, unsigned seed) {
  // Paint comes from seed % 6, shaded between 0.82 and 0.995 by bits 4 to 6, so crates of one
  // colour still differ.
  const gfx::Color p = gfx::scale(kPaints[seed % 6], 0.82f + 0.025f * fu((seed >> 4) & 7));
  gfx::rect(x + 3, y + 3, 34, 34, gfx::scale(p, 0.3f));
  gfx::rect(x + 4, y + 4, 32, 23, p);
  for (int k = 0; k < 6; ++k) gfx::rect(x + 6.5f + 5 * fl(k), y + 6, 1.5f, 19, gfx::scale(p, 0.78f));
  gfx::rect(x + 4, y + 4, 32, 1.5f, gfx::scale(p, 1.3f));

  gfx::rect(x + 10, y + 12, 20, 6, gfx::alpha(0xfff2ece8, 0.22f));
  for (int k = 0; k < 4; ++k) gfx::rect(x + 12 + 4.5f * fl(k), y + 13.5f, 3, 3, gfx::alpha(0xff1c1715, 0.5f));

  // The lower band takes the paint at 0.62 and adds bars, a centre seam and two handles.
  const gfx::Color q = gfx::scale(p, 0.62f);
  gfx::rect(x + 4, y + 27, 32, 9, q);
  for (int k = 0; k < 7; ++k) gfx::rect(x + 6 + 4.4f * fl(k), y + 28, 1.2f, 7, gfx::scale(q, 0.75f));
  gfx::rect(x + 19.4f, y + 27, 1.2f, 9, gfx::scale(q, 0.5f));
  gfx::rect(x + 16, y + 29, 1.2f, 6, 0xffdad0c9);
  gfx::rect(x + 22.8f, y + 29, 1.2f, 6, 0xffdad0c9);

  // Corner fittings go on first. The status lamp is green when either of seed bits 9 and 10 is
  // set, three crates in four, and red otherwise.
  for (const Vec2 k : {Vec2{4, 4}, Vec2{32, 4}, Vec2{4, 32}, Vec2{32, 32}}) gfx::rect(x + k.x, y + k.y, 4, 4, 0xff312a26);
  gfx::rect(x + 30, y + 7.5f, 2.5f, 2.5f, (seed & 0x600) != 0 ? kGreen : kRed);
}

void StationArt::suitRack(const Ctx& c, float x, float y, unsigned seed) const {
  gfx::rect(x + 3, y + 1, 34, 38, 0xff221b17);
  gfx::rect(x + 5, y + 3, 30, 34, 0xff3d312a);
  gfx::rect(x + 5, y + 3, 30, 3, 0xff63534a);
  if (seed % 6 == 0) {  // an empty rack
    // The lamp is lit for the first half of a 2 s cycle, offset by up to 1.9 s from seed % 20.
    const bool on = std::fmod(fu(seed % 20) * 0.1f + c.time, 2.0f) < 1;
    gfx::rect(x + 31, y + 7, 3, 3, on ? kRed : gfx::scale(kRed, 0.3f));
    gfx::rect(x + 12, y + 6, 16, 2, 0xff87766b);
    gfx::rect(x + 15, y + 8, 2, 6, 0xff87766b);
    gfx::rect(x + 23, y + 8, 2, 6, 0xff87766b);
    return;
  }
  // A full rack's lamp stays green. The suit is built back to front, backing, legs and arms before
  // torso and helmet, so later shapes overlap earlier ones.
  gfx::rect(x + 31, y + 7, 3, 3, kGreen);
  gfx::rect(x + 11, y + 10, 18, 15, 0xff9f938b);
  gfx::rect(x + 13, y + 26, 6, 10, kSuit);
  gfx::rect(x + 21, y + 26, 6, 10, gfx::scale(kSuit, 0.9f));
  gfx::rect(x + 13, y + 33, 6, 3, 0xff70625a);
  gfx::rect(x + 21, y + 33, 6, 3, 0xff70625a);
  gfx::rect(x + 8, y + 14, 5, 12, kSuit);
  gfx::rect(x + 27, y + 14, 5, 12, gfx::scale(kSuit, 0.88f));
  gfx::roundRect({x + 12, y + 13, 16, 15}, 0.3f, 3, kSuit);
  gfx::rect(x + 24, y + 13, 4, 15, gfx::alpha(0xffbbb0a9, 0.6f));
  gfx::rect(x + 16, y + 18, 8, 5, 0xff50423a);
  gfx::rect(x + 17, y + 19.5f, 2, 2, kRed);
  gfx::rect(x + 21, y + 19.5f, 2, 2, kGreen);
  // The shoulder patch colour comes from (seed >> 4) & 3.
  gfx::rect(x + 9, y + 15, 3, 3, kPatches[(seed >> 4) & 3]);
  gfx::circle({x + 20, y + 10}, 6.5f, kSuit);
  gfx::ellipse(x + 20, y + 10.5f, 4.8f, 3.6f, 0xff3a9ac9);
  gfx::ellipse(x + 19, y + 9.5f, 2.6f, 1.6f, 0xff8ad5f2);
  gfx::circle({x + 18, y + 8.8f}, 0.9f, kWhite);
}

void StationArt::prop(const Ctx& c, const zor::Prop& prop, unsigned seed) const {
  const float x = fl(prop.col) * 40, y = fl(prop.row) * 40;
  // Any PropKind not named here is drawn by tray.
  switch (prop.kind) {
    case zor::PropKind::Crate: container(x, y, seed); break;
    case zor::PropKind::Desk: workstation(c, x, y, seed); break;
    case zor::PropKind::Locker: suitRack(c, x, y, seed); break;
    case zor::PropKind::Console: projector(c, x, y, seed); break;
    default: tray(c, x, y, seed); break;
  }
}

}  // namespace art
