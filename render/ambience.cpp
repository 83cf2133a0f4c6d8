// The ambient life of themes 0-2: sparks raining from the points the scenery
// marked and the failing room light in the Complex, the war in no-man's land
// behind the Trenches, the chase and the fire in the city below the City. It
// reads the map, never the game state, and keeps its own generator.
#include "render/ambience.h"

#include <algorithm>
#include <cmath>

#include "render/render_internal.h"

namespace {

using zor::Vec2;

constexpr gfx::Color kBlack = 0xff000000;
constexpr float kPi = zor::kPi;
// City layouts are in their own units; dividing by kCity gives city units and multiplying gives
// world units.
constexpr float kCity = 0.62f;         // city units to world units
// When full, the oldest blast is dropped to make room.
constexpr std::size_t kMaxBlasts = 40;
// New sparks are not spawned past this count.
constexpr std::size_t kMaxSparks = 200;
constexpr float kShellHeight = 170;  // a shell's apex over the ground
constexpr float kSmokeLife = 1.3f;   // seconds a shell's trail lingers

// floor rather than truncation, so -1 maps to cell -1 and not 0.
int cellOf(float v) { return static_cast<int>(std::floor(v / zor::kTile)); }

Vec2 normalised(Vec2 v) {
  const float l = zor::length(v);
  return l > 1e-6f ? v * (1 / l) : Vec2{0, 0};
}

// frac16 of a hash keyed by a record's seed.
float keyed(int i, std::uint32_t seed) {
  // Gives each seeded record stable pseudo-random values from 0 to 1 per index, the same every
  // frame, so blasts and squads keep their look as they are redrawn.
  return scenery::frac16(gfx::hash2(i, static_cast<int>(seed & 0x7fff), seed));
}

}  // namespace

// A 32-bit xorshift; the low 24 bits over 2^24 give a value in [0, 1). A state of zero would stay
// zero.
float Ambience::rnd() {
  rng ^= rng << 13;
  rng ^= rng >> 17;
  rng ^= rng << 5;
  return static_cast<float>(rng & 0xffffff) / 16777216.0f;
}

// Each theme here works off view, the visible world rectangle, so update must run before the draw
// calls each frame.
void Ambience::update(float dt, const Theme& t, const zor::Map& m, const View& v,
                      const std::vector<zor::Vec2>& sparkPoints) {
  // A change of theme object, map seed or level wipes all ambient state back to defaults,
  // including timers and the chosen dark room.
  if (theme != &t || seed != m.seed || level != m.level) {
    const std::uint32_t keep = rng;
    sparks.clear();
    flashes.clear();
    blasts.clear();
    missiles.clear();
    squads.clear();
    Ambience fresh;
    // Swapping the cleared lists into the fresh object carries their allocated storage across the
    // move assignment.
    fresh.sparks.swap(sparks);  // keep the lists' storage
    fresh.flashes.swap(flashes);
    fresh.blasts.swap(blasts);
    fresh.missiles.swap(missiles);
    fresh.squads.swap(squads);
    *this = std::move(fresh);
    // The generator carries on instead of restarting, so successive maps do not replay the same
    // sequence.
    rng = keep;
  }
  theme = &t;
  map = &m;
  seed = m.seed;
  level = m.level;
  view = v;
  // Caps a step at 0.1 s, so a long stall does not move everything at once; a negative dt counts
  // as 0.
  dt = std::clamp(dt, 0.0f, 0.1f);
  switch (t.id) {
    case ThemeId::Trenches: updateTrenches(dt); break;
    // The City runs the spark step as well as its own.
    case ThemeId::City:
      updateComplex(dt, sparkPoints);
      updateCity(dt);
      break;
    default: updateComplex(dt, sparkPoints); break;
  }
}

// True only when every tile in the (2 * radius + 1) square of cells around p is Void; radius 1
// checks 3x3, 2 checks 5x5.
bool Ambience::openGround(Vec2 p, int radius) const {
  const int c = cellOf(p.x), r = cellOf(p.y);
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx)
      if (map->tileAt(c + dx, r + dy) != zor::Tile::Void) return false;
  return true;
}

// Tries up to 10 random points in the view grown by margin on each side (a negative margin shrinks
// it); a negative radius accepts the first point, and false means no point was open.
bool Ambience::pickOpenGround(Vec2& out, float margin, int radius) {
  const float x0 = view.minX - margin, y0 = view.minY - margin;
  const float w = view.maxX - view.minX + 2 * margin, h = view.maxY - view.minY + 2 * margin;
  for (int tries = 0; tries < 10; ++tries) {
    const float x = x0 + rnd() * w;
    const Vec2 p{x, y0 + rnd() * h};
    if (radius < 0 || openGround(p, radius)) {
      out = p;
      return true;
    }
  }
  return false;
}

void Ambience::blast(Vec2 pos, float size, int bodies) {
  if (blasts.size() >= kMaxBlasts) blasts.erase(blasts.begin());
  // Advances the generator first, so each blast's seed is a fresh state rather than the one the
  // caller last used.
  rnd();
  blasts.push_back({pos, 0, size, rng, bodies});
}

void Ambience::updateTrenches(float dt) {
  for (Blast& b : blasts) b.age += dt;
  // Blasts live 26 s, the time drawBlast takes to fade the crater out.
  std::erase_if(blasts, [](const Blast& b) { return b.age > 26; });

  for (std::size_t i = 0; i < missiles.size(); ++i) {
    Missile& m = missiles[i];
    const float before = m.progress;
    m.progress += dt / m.duration;
    // Detonates only on the frame progress crosses 1; the missile stays on for kSmokeLife more
    // seconds so its trail can fade, e.g. a 1.5 s flight is removed after progress passes about
    // 1.87.
    if (before < 1 && m.progress >= 1) blast(m.to, 1.7f, 0);
  }
  std::erase_if(missiles, [](const Missile& m) { return m.progress > 1 + kSmokeLife / m.duration; });

  for (std::size_t i = 0; i < squads.size(); ++i) {
    Squad& s = squads[i];
    s.age += dt;
    // A fade below 1 marks a squad that is leaving: it stops moving and fades out at 2 per second,
    // about half a second from 0.99.
    if (s.fade < 1) {
      s.fade -= 2 * dt;
      continue;
    }
    // Looks 70 units ahead; if blocked it tries turning 0.6 rad each way, then 1.2, and with no
    // open heading it starts fading.
    if (!openGround(s.pos + s.dir * 70, 1)) {
      const float heading = std::atan2(s.dir.y, s.dir.x);
      bool turned = false;
      for (const float turn : {0.6f, -0.6f, 1.2f, -1.2f}) {
        const Vec2 d{std::cos(heading + turn), std::sin(heading + turn)};
        if (openGround(s.pos + d * 70, 1)) {
          s.dir = d;
          turned = true;
          break;
        }
      }
      if (!turned) s.fade = 0.99f;
    }
    // Squads walk at 62 world units per second.
    s.pos += s.dir * (62 * dt);
    if (s.age > s.life) {
      const Vec2 at = s.pos;
      const int count = s.count;
      // A fade of 0 removes the squad this frame; its soldiers go into the blast as bodies.
      s.fade = 0;
      blast(at, 1.35f, count);
    }
  }
  // Also drops squads more than 500 units outside the view.
  std::erase_if(squads, [this](const Squad& s) {
    return s.fade <= 0 || s.pos.x < view.minX - 500 || s.pos.x > view.maxX + 500 || s.pos.y < view.minY - 500 ||
           s.pos.y > view.maxY + 500;
  });

  blastTimer -= dt;
  if (blastTimer <= 0) {
    // One time in four the next gap is short, 0.12 to 0.30 s, which makes bursts; otherwise it is
    // 0.6 to 2.1 s.
    blastTimer = rnd() < 0.25f ? 0.12f + 0.18f * rnd() : 0.6f + 1.5f * rnd();
    Vec2 p;
    if (pickOpenGround(p, 90, 2)) blast(p, 0.8f + 0.45f * rnd(), 0);
  }

  missileTimer -= dt;
  if (missileTimer <= 0) {
    missileTimer = 4 + 5 * rnd();
    Vec2 p;
    // The negative margin keeps impact points at least 40 units inside the view.
    if (pickOpenGround(p, -40, 2)) {
      const float D = 1200 + 300 * rnd();
      const float side = rnd() < 0.5f ? 0 : kPi;
      // The launch direction is within 0.45 rad of straight right (side 0) or straight left (side
      // pi).
      const float theta = side + 0.9f * rnd() - 0.45f;
      // The shell starts D units away and flies D / 800 seconds, so it always covers 800 units per
      // second; e.g. D = 1200 takes 1.5 s.
      missiles.push_back({p + Vec2{std::cos(theta), std::sin(theta)} * D, p, 0, D / 800});
    }
  }

  squadTimer -= dt;
  if (squadTimer <= 0) {
    squadTimer = 9 + 8 * rnd();
    const bool fromLeft = rnd() < 0.5f;
    // Squads enter 30 units beyond the left or right edge, heading across with a small vertical
    // drift.
    const float x = fromLeft ? view.minX - 30 : view.maxX + 30;
    for (int tries = 0; tries < 8; ++tries) {
      const Vec2 p{x, view.minY + rnd() * (view.maxY - view.minY)};
      if (!openGround(p, 1)) continue;
      Squad s;
      s.pos = p;
      s.dir = normalised({fromLeft ? 1.0f : -1.0f, 0.5f * rnd() - 0.25f});
      s.life = 3.5f + 3.5f * rnd();
      // Three to five soldiers.
      s.count = 3 + static_cast<int>(std::floor(3 * rnd()));
      s.seed = rng;
      s.age = 0;
      s.fade = 1;
      squads.push_back(s);
      break;
    }
  }
}

// The spark step of every theme but the Trenches, with the Complex's
// failing room light.
void Ambience::updateComplex(float dt, const std::vector<zor::Vec2>& sparkPoints) {
  for (Spark& s : sparks) {
    // Gravity pulls sparks downward, toward larger y, at 620 units per second squared.
    s.vel.y += 620 * dt;
    s.pos += s.vel * dt;
    s.life -= dt;
  }
  std::erase_if(sparks, [](const Spark& s) { return s.life <= 0; });
  for (Flash& f : flashes) f.life -= dt;
  std::erase_if(flashes, [](const Flash& f) { return f.life <= 0; });

  sparkTimer -= dt;
  if (sparkTimer <= 0 && !sparkPoints.empty()) {
    sparkTimer = 0.5f + 1.9f * rnd();
    const std::size_t n = sparkPoints.size();
    // The modulo keeps the index in range should rnd() * n round up to n.
    const Vec2 at = sparkPoints[static_cast<std::size_t>(std::floor(rnd() * n)) % n];
    // Seven to thirteen sparks per shower, fewer if the 200 cap is reached.
    const int count = static_cast<int>(std::floor(7 * rnd())) + 7;
    for (int k = 0; k < count && sparks.size() < kMaxSparks; ++k) {
      Spark s;
      s.life = s.maxLife = 0.35f + 0.45f * rnd();
      const float vx = -150 + 300 * rnd();
      s.vel = {vx, -270 + 230 * rnd()};
      s.color = gfx::mix(0xffa8e9ff, 0xffffe89f, rnd());
      s.pos = at;
      sparks.push_back(s);
    }
    flashes.push_back({at, 0.12f, 0xfffff3cf});
  }

  if (theme->id != ThemeId::Complex) return;
  // darkRoom -1 means no room is failing; a failing spell lasts 1.3 s, then the timer waits
  // another 16 to 34 s.
  if (darkRoom == -1) {
    darkTimer -= dt;
    if (darkTimer <= 0) {
      darkTimer = 16 + 18 * rnd();
      int seen = 0;
      for (int i = 0; i < static_cast<int>(map->rooms.size()); ++i) {
        const zor::Room& r = map->rooms[i];
        if (r.dark) continue;
        const float x0 = r.x * zor::kTile, y0 = r.y * zor::kTile;
        const float x1 = (r.x + r.w) * zor::kTile, y1 = (r.y + r.h) * zor::kTile;
        if (x1 <= view.minX || x0 >= view.maxX || y1 <= view.minY || y0 >= view.maxY) continue;
        ++seen;
        // Reservoir sampling: the k-th visible lit room replaces the choice with chance 1/k, so
        // each is equally likely; with none visible darkRoom stays -1 until the next timer expiry.
        if (rnd() * seen < 1) darkRoom = i;
      }
      darkAge = 0;
    }
  } else {
    darkAge += dt;
    if (darkAge > 1.3f) darkRoom = -1;
  }
}

// Works in city units: c is the view centre and e its half-extent, both divided by kCity.
void Ambience::updateCity(float dt) {
  const Vec2 c{(view.minX + view.maxX) * 0.5f / kCity, (view.minY + view.maxY) * 0.5f / kCity};
  const Vec2 e{(view.maxX - view.minX) * 0.5f / kCity, (view.maxY - view.minY) * 0.5f / kCity};
  if (chaseOn) {
    // The chase moves 560 city units per second along its lane and stops once it passes chaseEnd.
    chasePos += 560 * dt * chaseDir;
    if (chaseDir * (chaseEnd - chasePos) < 0) chaseOn = false;
  } else {
    chaseTimer -= dt;
    if (chaseTimer <= 0) {
      chaseTimer = 11 + 11 * rnd();
      chaseAcross = rnd() < 0.6f;
      chaseDir = rnd() < 0.5f ? 1.0f : -1.0f;
      chasers = 2 + static_cast<int>(std::floor(2 * rnd()));
      chaseSeed = rng;
      const float cA = chaseAcross ? c.y : c.x, eA = chaseAcross ? e.y : e.x;
      const float cL = chaseAcross ? c.x : c.y, eL = chaseAcross ? e.x : e.y;
      // Lanes lie every 360 city units; only those within 80% of the half-extent across are
      // candidates. For cA = 1000 and eA = 500, first = ceil(600/360) = 2 and last =
      // floor(1400/360) = 3; when none fit, the max picks first.
      const int first = static_cast<int>(std::ceil((cA - 0.8f * eA) / 360));
      const int last = static_cast<int>(std::floor((cA + 0.8f * eA) / 360));
      chaseLane = first + static_cast<int>(std::floor(rnd() * (std::max(last - first, 0) + 1)));
      // Starts 200 units beyond one edge of the view and ends 700 beyond the other.
      chasePos = cL - chaseDir * (eL + 200);
      chaseEnd = cL + chaseDir * (eL + 700);
      chaseOn = true;
    }
  }

  if (fireOn) {
    fireAge += dt;
    // A fire burns fireSpan plus 9 more seconds, then the next waits 22 to 40 s.
    if (fireAge > fireSpan + 9) {
      fireOn = false;
      fireTimer = 22 + 18 * rnd();
    }
    return;
  }
  fireTimer -= dt;
  if (fireTimer > 0) return;
  // A random point within 70% of the view's half-extents from its centre.
  const float qx = c.x + e.x * (1.4f * rnd() - 0.7f);
  const Vec2 q{qx, c.y + e.y * (1.4f * rnd() - 0.7f)};
  const int bx = static_cast<int>(std::floor(q.x / 360)), by = static_cast<int>(std::floor(q.y / 360));
  // The block's inner square: 100 city units in from the 360-unit block corner, 260 across,
  // converted to world units.
  const gfx::RectF square{(360.0f * bx + 100) * kCity, (360.0f * by + 100) * kCity, 260 * kCity, 260 * kCity};
  // fireTimer stays at or below zero, so another point is tried next frame.
  if (underLevel(square)) return;  // drawn again next frame
  fireOn = true;
  fireBlock[0] = bx;
  fireBlock[1] = by;
  fireAge = 0;
  fireSpan = 26 + 12 * rnd();
}

void Ambience::drawBackdrop(const gfx::Camera& camera, float time) const {
  if (!theme || !map) return;
  if (theme->id == ThemeId::City) {
    drawCity(camera, time);
    return;
  }
  if (theme->id != ThemeId::Trenches) return;
  gfx::beginCamera(camera);
  // Covers the view plus one cell on each side, so edge cells are drawn too; only Void tiles get
  // the trench surface.
  const int c0 = cellOf(view.minX) - 1, c1 = cellOf(view.maxX) + 1;
  const int r0 = cellOf(view.minY) - 1, r1 = cellOf(view.maxY) + 1;
  for (int row = r0; row <= r1; ++row)
    for (int col = c0; col <= c1; ++col)
      if (map->tileAt(col, row) == zor::Tile::Void) scenery::trenchSurface(*map, col, row, true);
  gfx::endCamera();
}

void Ambience::drawGround(float time) const {
  if (!theme || !map) return;
  if (theme->id == ThemeId::Trenches) {
    for (const Blast& b : blasts) drawBlast(b);
    for (const Squad& s : squads) drawSquad(s, time);
    for (const Missile& m : missiles) {
      if (m.progress >= 1) continue;
      const float p = std::clamp(m.progress, 0.0f, 1.0f);
      // Altitude falls linearly from kShellHeight at launch to 0 at impact, and the shadow is
      // offset by (0.42, 0.55) times the altitude, so it meets the shell as it lands.
      const float a = kShellHeight * (1 - p);
      const Vec2 d = m.to - m.from;
      gfx::box(m.from + d * p + Vec2{0.42f, 0.55f} * a, 24, 5.5f, std::atan2(d.y, d.x),
               gfx::alpha(kBlack, 0.22f + 0.18f * m.progress));
    }
    gfx::beginBlend(gfx::Blend::Additive);
    // Each blast's flash lasts 0.16 s, fading linearly.
    for (const Blast& b : blasts)
      if (b.age < 0.16f) gfx::glow(b.pos, 130 * b.size, gfx::alpha(0xffb0e9ff, 0.85f * (1 - b.age / 0.16f)));
    gfx::endBlend();
    return;
  }
  if (sparks.empty() && flashes.empty()) return;
  gfx::beginBlend(gfx::Blend::Additive);
  // Each spark is a streak as long as 0.035 s of its velocity, trailing behind its motion, fading
  // with its remaining life.
  for (const Spark& s : sparks)
    gfx::line(s.pos, s.pos - s.vel * 0.035f, 2, gfx::alpha(s.color, std::clamp(s.life / s.maxLife, 0.0f, 1.0f)));
  for (const Flash& f : flashes) gfx::glow(f.pos, 48, gfx::alpha(f.color, 0.7f * std::clamp(f.life / 0.12f, 0.0f, 1.0f)));
  gfx::endBlend();
}

void Ambience::drawOverhead(float time) const {
  if (!theme || !map) return;
  if (theme->id == ThemeId::Complex) {
    if (darkRoom < 0 || darkRoom >= static_cast<int>(map->rooms.size())) return;
    const zor::Room& r = map->rooms[darkRoom];
    const bool flicker =
        scenery::frac16(gfx::hash2(static_cast<int>(22 * darkAge), darkRoom, 3)) > 0.42f;
    const float d = flicker ? 0.36f * (1 - 0.5f * darkAge / 1.3f) : 0.04f;
    // Covers one tile beyond the room on each side.
    gfx::rect((r.x - 1) * zor::kTile, (r.y - 1) * zor::kTile, (r.w + 2) * zor::kTile, (r.h + 2) * zor::kTile,
              gfx::alpha(0xff0a0302, d));
    return;
  }
  if (theme->id != ThemeId::Trenches) return;
  constexpr float kLift = kShellHeight / 260;  // how much larger a shell looks at its apex
  for (const Missile& m : missiles) {
    const Vec2 d = m.to - m.from;
    const float len = zor::length(d);
    const Vec2 n = len < 1e-6f ? Vec2{0, 0} : Vec2{-d.y / len, d.x / len};
    // The trail is 64 puffs spaced 0.02 s apart, 1.28 s back; each sits where the shell was s
    // seconds ago, skipped if that is before launch, and puffs grow, drift and fade with age, also
    // drawn larger nearer the shell's apex.
    for (int i = 1; i < 65; ++i) {
      const float s = 0.02f * i;
      const float c = m.progress - s / m.duration;
      if (c < 0 || c > 1) continue;
      const float l = s / kSmokeLife;
      const Vec2 at = m.from + d * c + Vec2{0.85f, -0.2f} * (12 * l) + n * (3 * std::sin(40 * c));
      gfx::circle(at, (4 + 11 * l) * (1 + (1 - c) * kLift), gfx::alpha(0xffccd6da, 0.2f * (1 - l)));
    }
    // After impact only the fading trail remains.
    if (m.progress >= 1) continue;
    const float p = std::clamp(m.progress, 0.0f, 1.0f);
    const Vec2 at = m.from + d * p;
    // The shell body is scaled up by (1 - progress) * kLift, about 1.65 at launch, shrinking to 1
    // at impact.
    const float k = 1 + (1 - std::min(m.progress, 1.0f)) * kLift;
    const Vec2 u = normalised(d) * k, v{-u.y, u.x};
    const Vec2 tail = at - u * 12, nose = at + u * 9;
    // The exhaust flame's length flickers with time.
    gfx::tri(tail + v * 3, tail - v * 3, at - u * (24 + 5 * std::sin(40 * time)), 0xff4dc9ff);
    gfx::quad(tail + v * 2.6f, nose + v * 2.6f, nose - v * 2.6f, tail - v * 2.6f, 0xffe2dad5);
    gfx::tri(nose + v * 2.6f, nose - v * 2.6f, at + u * 15, 0xff2b39c0);
    gfx::tri(tail + v * 2.6f, at - u * 6 + v * 2.6f, at - u * 13 + v * 6.5f, 0xffa6938a);
    gfx::tri(tail - v * 2.6f, at - u * 6 - v * 2.6f, at - u * 13 - v * 6.5f, 0xffa6938a);
  }
}

void Ambience::drawBlast(const Blast& b) const {
  const float a = b.age, z = b.size;
  auto H = [&b](int i) { return keyed(i, b.seed); };
  const float o = std::clamp((a - 0.08f) * 5, 0.0f, 1.0f) * std::clamp((26 - a) / 6, 0.0f, 1.0f);
  if (o > 0) {
    gfx::ellipse(b.pos.x - 1.5f, b.pos.y - 1.5f, 25 * z, 18 * z, gfx::alpha(0xff628a9a, 0.55f * o));
    gfx::ellipse(b.pos.x, b.pos.y, 23 * z, 16.5f * z, gfx::alpha(0xff34424e, o));
    gfx::ellipse(b.pos.x + 2, b.pos.y + 2, 15 * z, 10 * z, gfx::alpha(0xff20262e, o));
  }
  if (a < 4.2f) {
    for (int i = 0; i < 5; ++i) {
      const float f = std::clamp((a - 0.12f * i) / 3.8f, 0.0f, 1.0f);
      if (f <= 0) continue;
      const float phi = 2 * kPi * H(i + 30);
      const float g = 1 - std::min(2 * f, 1.0f);
      const float w = (1 - g * g) * (10 + 14 * H(i + 35));
      gfx::circle(b.pos + Vec2{std::cos(phi), std::sin(phi)} * w + Vec2{51 * f, -12 * f}, z * (13 + 30 * f),
                  gfx::alpha(0xff42484c, 0.5f * (1 - f)));
    }
  }
  if (a < 0.9f) {
    const float f = a / 0.9f, g = std::sin(kPi * f), h = 1 - (1 - f) * (1 - f), l = 1 - f * f;
    for (int i = 0; i < 10; ++i) {
      const float angle = 2 * kPi * H(i);
      const Vec2 q = b.pos + Vec2{std::cos(angle), std::sin(angle)} * (h * z * (40 + 70 * H(i + 10)));
      const float y = g * (20 + 26 * H(i + 20));
      // Pieces swell with height by the same 1 + 2y / 260 scaling as shells, and their shadows use
      // the same (0.42, 0.55) offset.
      const float rho = (2.2f + 2.2f * H(i + 5)) * (1 + 2 * y / 260);
      gfx::circle(q + Vec2{0.42f * y, 0.55f * y}, 0.8f * rho, gfx::alpha(kBlack, 0.25f * l));
      gfx::circle(q, rho, gfx::alpha(0xff2a3947, l));
    }
    for (int j = 0; j < b.bodies; ++j) {
      const float angle = 2 * kPi * H(j + 50);
      const Vec2 q = b.pos + Vec2{std::cos(angle), std::sin(angle)} * (h * (30 + 50 * H(j + 60)));
      const float y = g * (30 + 20 * H(j + 70));
      const float m = 1 + 2 * y / 260, spin = a * (9 + 6 * H(j + 80));
      gfx::box(q + Vec2{0.42f * y, 0.55f * y}, 11 * m, 6 * m, spin, gfx::alpha(kBlack, 0.22f * (1 - f)));
      gfx::box(q, 11 * m, 6 * m, spin, gfx::alpha(0xff333a6b, 1 - f));
    }
  }
  if (a < 0.55f) {
    const float f = a / 0.55f;
    gfx::circle(b.pos, z * (15 + 32 * f), gfx::alpha(0xff2b8aff, 0.9f * (1 - f)));
    gfx::circle(b.pos, z * (9 + 18 * f), gfx::alpha(0xff8ae3ff, 1 - f));
  }
}

void Ambience::drawSquad(const Squad& s, float time) const {
  const Vec2 d = s.dir, n{-d.y, d.x};
  const float angle = std::atan2(d.y, d.x), o = std::clamp(s.fade, 0.0f, 1.0f);
  for (int i = 0; i < s.count; ++i) {
    // Each soldier's place in the squad, within 52 by 36 units, comes from the squad's seed, so it
    // stays fixed as the squad moves.
    const Vec2 p = s.pos + Vec2{(keyed(i, s.seed) - 0.5f) * 52, (keyed(i + 9, s.seed) - 0.5f) * 36};
    // The phase offset per soldier keeps their legs out of step.
    const float stride = std::sin(9 * time + 1.9f * i);
    gfx::ellipse(p.x + 3, p.y + 3.5f, 6, 5, gfx::alpha(kBlack, 0.25f * o));
    gfx::box(p + n * 2.2f + d * (4 * stride), 4, 2.6f, angle, gfx::alpha(0xff20222e, o));
    gfx::box(p - n * 2.2f - d * (4 * stride), 4, 2.6f, angle, gfx::alpha(0xff20222e, o));
    gfx::box(p - d * 0.5f, 6, 11, angle, gfx::alpha(0xff38407a, o));
    gfx::box(p - d * 3.2f, 3, 6, angle, gfx::alpha(0xff2c3a5a, o));
    gfx::line(p + d * 2.5f - n * 4, p + d * 4 + n * 5, 1.6f, gfx::alpha(0xff1f2122, o));
    gfx::circle(p, 3.6f, gfx::alpha(0xff31354a, o));
    gfx::circle(p - Vec2{0.9f, 0.9f}, 1.5f, gfx::alpha(0xff4b526a, o));
  }
}
