// Visual effects: spawning, stepping and drawing particles, rings, texts,
// bolts, hit flashes and shake. Every spawner draws all the random values of
// an element before it tests the cap, so the generator's sequence does not
// depend on how full the lists are.
#include "render/fx.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2 * kPi;
constexpr std::size_t kMaxParticles = 5000;
constexpr std::size_t kMaxRings = 256;
constexpr std::size_t kMaxTexts = 96;
constexpr std::size_t kMaxBolts = 48;
// A damage number shows at most this much; amounts come from the network.
constexpr float kMaxShown = 1e9f;

bool finite(zor::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

float uniform(float a, float b, float r) { return a + (b - a) * r; }

// Drops the elements whose life ran out, keeping the order of the others.
template <class T>
void compact(std::vector<T>& list) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].life <= 0) continue;
    if (kept != i) list[kept] = std::move(list[i]);
    ++kept;
  }
  list.resize(kept);
}

void setNumber(std::string& out, float value) {
  char text[16];
  std::snprintf(text, sizeof text, "%ld", std::lround(std::clamp(value, -kMaxShown, kMaxShown)));
  out = text;
}

}  // namespace

Fx::Fx() { flashes.max_load_factor(1); }
Fx::~Fx() = default;

float Fx::rnd() {
  rng = rng * 1664525u + 1013904223u;
  return static_cast<float>((rng >> 8) & 0xffff) / 65536.0f;
}

void Fx::add(const Particle& p) {
  if (particles.size() < kMaxParticles) particles.push_back(p);
}

void Fx::sparks(zor::Vec2 pos, gfx::Color color, int count, float speed, float life, float size, float dir,
                float spread) {
  for (int i = 0; i < count; ++i) {
    const float angle = dir + spread * (2 * rnd() - 1);
    const float l = life * uniform(0.5f, 1, rnd());
    const float v = speed * uniform(0.25f, 1, rnd());
    const float s = size * uniform(0.7f, 1.3f, rnd());
    add({pos, {v * std::cos(angle), v * std::sin(angle)}, l, l, s, 3.5f, 0, 0, color, ParticleKind::Spark});
  }
}

void Fx::smoke(zor::Vec2 pos, int count, float radius, gfx::Color color) {
  for (int i = 0; i < count; ++i) {
    const float life = uniform(0.5f, 1.1f, rnd());
    const float a = kTwoPi * rnd();
    const float d = radius / 2 * rnd();
    const float b = kTwoPi * rnd();
    const float v = uniform(8, 45, rnd());
    const float size = radius * uniform(0.25f, 0.5f, rnd());
    add({pos + zor::Vec2{std::cos(a), std::sin(a)} * d, zor::Vec2{std::cos(b), std::sin(b)} * v, life, life, size,
         1.5f, 0, 0, color, ParticleKind::Smoke});
  }
}

void Fx::debris(zor::Vec2 pos, gfx::Color color, int count, float speed) {
  for (int i = 0; i < count; ++i) {
    const float life = uniform(0.4f, 0.9f, rnd());
    const float a = kTwoPi * rnd();
    const float v = speed * uniform(0.3f, 1, rnd());
    const float size = uniform(2.5f, 6, rnd());
    const float angle = kTwoPi * rnd();
    const float spin = uniform(-10, 10, rnd());
    const gfx::Color c = gfx::scale(color, uniform(0.6f, 1.1f, rnd()));
    add({pos, zor::Vec2{std::cos(a), std::sin(a)} * v, life, life, size, 4, angle, spin, c, ParticleKind::Debris});
  }
}

void Fx::glow(zor::Vec2 pos, float radius, gfx::Color color, float life) {
  add({pos, {0, 0}, life, life, radius, 0, 0, 0, color, ParticleKind::Glow});
}

void Fx::ring(zor::Vec2 pos, float from, float to, float life, gfx::Color color, float width) {
  if (rings.size() < kMaxRings) rings.push_back({pos, from, to, life, life, width, color});
}

void Fx::text(zor::Vec2 pos, const std::string& s, gfx::Color color, float size, float life) {
  if (texts.size() < kMaxTexts) texts.push_back({pos, s, color, size, life, life, 0, 0});
}

// Quick hits on one enemy add up in one number instead of a text per hit.
// Amounts and positions come from the server: a number that is not finite
// is skipped, and the shown value is clamped before it becomes an integer.
void Fx::damage(std::uint16_t enemyId, zor::Vec2 pos, float amount, gfx::Color color) {
  if (!std::isfinite(amount) || !finite(pos)) return;
  if (enemyId != 0) {
    for (Text& t : texts) {
      if (t.enemyId != enemyId || t.maxLife - t.life > 0.35f) continue;
      t.total = std::clamp(t.total + amount, -kMaxShown, kMaxShown);
      t.life = t.maxLife;
      t.pos = {pos.x, pos.y - 18};
      setNumber(t.text, t.total);
      t.size = std::min(10 + 0.06f * t.total, 22.0f);
      return;
    }
  }
  const float jitter = uniform(-6, 6, rnd());
  if (texts.size() >= kMaxTexts) return;
  const float total = std::clamp(amount, -kMaxShown, kMaxShown);
  Text t{{pos.x + jitter, pos.y - 18}, {}, color, std::min(10 + 0.06f * total, 22.0f), 0.7f, 0.7f, enemyId, total};
  setNumber(t.text, total);
  texts.push_back(std::move(t));
}

void Fx::explosion(zor::Vec2 pos, float r) {
  glow(pos, 1.5f * r, 0xffa8e9ff, 0.22f);
  glow(pos, 0.9f * r, 0xffffffff, 0.12f);
  ring(pos, 0.25f * r, 1.15f * r, 0.32f, 0xff66c4ff, 5);
  sparks(pos, 0xff47b3ff, 26, 5 * r, 0.5f, 3, 0, kPi);
  sparks(pos, 0xff365aff, 14, 3 * r, 0.7f, 3.5f, 0, kPi);
  smoke(pos, 12, 0.9f * r, 0x96403a3a);
  debris(pos, 0xff4a5055, 8, 3 * r);
}

// A jagged line: 3 to 18 segments, inner points pushed sideways at random.
// Ends that are not finite, or so far apart that the length is not, give
// no bolt; the segment count is clamped before it becomes an integer.
void Fx::bolt(zor::Vec2 from, zor::Vec2 to, gfx::Color color, float life) {
  if (bolts.size() >= kMaxBolts) return;
  const zor::Vec2 d = to - from;
  const float len = zor::length(d);
  if (!finite(from) || !finite(to) || !std::isfinite(len)) return;
  const int n = static_cast<int>(std::clamp(std::trunc(len / 22), 3.0f, 18.0f));
  const float amp = std::min(0.12f * len, 18.0f);
  const zor::Vec2 m = len > 0.01f ? zor::Vec2{-d.y, d.x} / len : zor::Vec2{0, 0};
  Bolt b{{}, life, life, color};
  b.points.reserve(n + 1);
  b.points.push_back(from);
  for (int k = 1; k < n; ++k) b.points.push_back(from + d * (static_cast<float>(k) / n) + m * (amp * (2 * rnd() - 1)));
  b.points.push_back(to);
  bolts.push_back(std::move(b));
  glow(to, 40, color, life);
  sparks(to, color, 6, 200, 0.25f, 2, 0, kPi);
}

void Fx::flashEnemy(std::uint16_t enemyId) { flashes[enemyId] = 1; }

float Fx::enemyFlash(std::uint16_t enemyId) const {
  const auto it = flashes.find(enemyId);
  return it == flashes.end() ? 0.0f : it->second;
}

void Fx::update(float dt) {
  clock += dt;
  for (Particle& p : particles) {
    p.life -= dt;
    const float k = std::max(1 - p.drag * dt, 0.0f);
    p.pos += p.vel * dt;
    p.vel = p.vel * k;
    p.angle += p.spin * dt;
    if (p.kind == ParticleKind::Smoke) p.size += 14 * dt;
  }
  compact(particles);
  for (Ring& r : rings) r.life -= dt;
  compact(rings);
  for (Bolt& b : bolts) b.life -= dt;
  compact(bolts);
  for (Text& t : texts) {
    t.life -= dt;
    t.pos.y -= 26 * dt;
  }
  compact(texts);
  for (auto it = flashes.begin(); it != flashes.end();) {
    it->second -= 9 * dt;
    it = it->second <= 0 ? flashes.erase(it) : std::next(it);
  }
  const float v = trauma - 1.9f * dt;
  trauma = std::max(v, 0.0f);
  if (shake && v > 0) shakeOffset = zor::Vec2{std::sin(91 * clock), std::cos(77 * clock + 1.3f)} * (13 * v * v);
  else shakeOffset = {0, 0};
}

void Fx::clear() {
  particles.clear();
  rings.clear();
  texts.clear();
  bolts.clear();
  flashes.clear();
  trauma = 0;
}

void Fx::drawBelow() const {
  for (const Particle& p : particles) {
    const float f = p.life / p.maxLife;
    if (p.kind == ParticleKind::Debris) gfx::box(p.pos, p.size, p.size, p.angle, gfx::alpha(p.color, std::min(2 * f, 1.0f)));
    else if (p.kind == ParticleKind::Smoke) gfx::circle(p.pos, p.size, gfx::alpha(p.color, 0.55f * f));
  }
}

void Fx::drawAbove() const {
  for (const Particle& p : particles) {
    const float f = p.life / p.maxLife;
    if (p.kind == ParticleKind::Glow) gfx::glow(p.pos, (0.6f + 0.4f * f) * p.size, gfx::alpha(p.color, 0.85f * f));
    else if (p.kind == ParticleKind::Spark)
      gfx::line(p.pos - p.vel * 0.035f, p.pos, (0.4f + 0.6f * f) * p.size, gfx::alpha(p.color, f));
  }
  // Rings expand fast at first, then slow down.
  for (const Ring& r : rings) {
    const float f = r.life / r.maxLife;
    gfx::ring(r.pos, r.from + (r.to - r.from) * (1 - f * f), 0.5f + r.width * f, gfx::alpha(r.color, f));
  }
  // The core flickers at about 13 Hz.
  const bool dim = std::fmod(std::floor(40 * clock), 3.0f) == 0;
  for (const Bolt& b : bolts) {
    if (b.points.size() < 2) continue;
    const float f = b.life / b.maxLife;
    const gfx::Color halo = gfx::alpha(b.color, 0.35f * f);
    const gfx::Color core = gfx::alpha(gfx::mix(b.color, 0xffffffff, 0.6f), dim ? 0.5f * f : f);
    for (std::size_t i = 0; i + 1 < b.points.size(); ++i) {
      gfx::line(b.points[i], b.points[i + 1], 7 * f, halo);
      gfx::line(b.points[i], b.points[i + 1], 2.5f, core);
    }
  }
}

// Full strength until the last 40 % of a text's life, then fading out.
void Fx::drawTexts() const {
  for (const Text& t : texts)
    gfx::textCenteredShadow(t.text, t.pos.x, t.pos.y, t.size,
                            gfx::alpha(t.color, std::min(t.life / (0.4f * t.maxLife), 1.0f)));
}
