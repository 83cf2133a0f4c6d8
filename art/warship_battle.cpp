// The naval battle around the Warship, advanced once a frame after the hull
// field, the sea tint and the deck mounts: enemy ships that steam past and
// fire salvos, shells and their splashes, smoke, flashes, the deck guns and
// flak guns that answer, aircraft passes and sea birds. Draws come from the
// one generator in a fixed order, so a fresh object replays the same battle.
#include <algorithm>
#include <cmath>

#include "art/warship_internal.h"

namespace art {

using namespace warship;

namespace {

// Added to every puff's velocity each step, and at 0.3 of its strength to each gull's motion. It
// is in world units per second, so smoke drifts towards negative x and slightly negative y.
constexpr Vec2 kWind{-24, -6};
constexpr gfx::Color kGunSmoke = 0xffd7dbd9;
constexpr gfx::Color kFireSmoke = 0xff2e2b2b;

// The erase-remove idiom: one pass drops every entry for which gone is true and keeps the
// survivors in order.
template <class T, class Gone>
void removeIf(std::vector<T>& list, Gone&& gone) {
  list.erase(std::remove_if(list.begin(), list.end(), gone), list.end());
}

// A quarter turn of d; a unit vector gives its unit perpendicular, e.g. (1, 0) gives (0, 1).
Vec2 perpOf(Vec2 d) { return {-d.y, d.x}; }

}  // namespace

// Moves and ages each effect by dt, then drops the expired ones. Puff speed decays by max(0, 1 -
// 1.6 dt), about 0.974 per step at 60 frames a second, and the clamp stops a long step from
// reversing it. Wind is added outside that decay, so old smoke drifts with the wind alone.
// Splashes have no life field and all last 3.4 s.
void WarshipArt::age(float dt) {
  for (Puff& p : puffs) {
    p.pos += (p.vel + kWind) * dt;
    p.vel *= std::max(0.0f, 1 - 1.6f * dt);
    p.age += dt;
  }
  removeIf(puffs, [](const Puff& p) { return p.age >= p.life; });
  for (Flash& f : flashes) f.age += dt;
  removeIf(flashes, [](const Flash& f) { return f.age >= f.life; });
  for (Tracer& t : tracers) {
    t.pos += t.vel * dt;
    t.age += dt;
  }
  removeIf(tracers, [](const Tracer& t) { return t.age >= t.life; });
  for (Splash& s : splashes) s.age += dt;
  removeIf(splashes, [](const Splash& s) { return s.age >= 3.4f; });
}

// Counts each shell's delay down and resolves it on the step it reaches zero. Expired shells are
// erased only after the loop, so each resolves once and the range-for is not disturbed.
void WarshipArt::landShells(float dt) {
  for (Shell& s : shells) {
    s.delay -= dt;
    if (s.delay > 0) continue;
    Ship* hit = nullptr;
    if (s.hitsShip)
      for (Ship& ship : ships)
        if (ship.id == s.target) {
          hit = &ship;
          break;
        }
    // The target is looked up by id because ships may have been erased since the shell was fired;
    // such a shell falls through to the splash test.
    if (hit) {
      hit->burnTimer = 30;
      // burnAt lies in [-0.35, 0.30) of the length from the hull's centre; e.g. a draw of 0.5
      // gives -0.025, just aft of amidships.
      hit->burnAt = -0.35f + 0.65f * random();
      const Vec2 p = hit->pos + hit->dir * (hit->length * hit->burnAt);
      // Past kFlashes a new flash is dropped rather than replacing an old one; the other effect
      // caps here work the same way.
      if (flashes.size() < kFlashes) flashes.push_back({p, 0, 0.35f, 2.0f});
      for (int k = 0; k < 4; ++k) {
        const float angle = kTwoPi * random();
        const float speed = 10 + 35 * random();
        puff(p, dirOf(angle) * speed, 3.5f, 12, kFireSmoke, 0.55f);
      }
      continue;
    }
    // A miss, or its ship is gone: a splash unless it falls close to the hull.
    if (fieldAt(s.pos) >= 2.9f && fieldAt(s.pos + Vec2{45, 60}) >= 2.5f && splashes.size() < kSplashes)
      splashes.push_back({s.pos, 0, s.size});
  }
  removeIf(shells, [](const Shell& s) { return s.delay <= 0; });
}

// Resets the fire timer to 6–11 s and aims towards the view centre. The aim walk probes 43 points,
// 80 to 1760 units out in 40-unit steps, stopping where the field first drops below 4.3 near the
// hull. If no probe does, the aim stays 500 units out.
void WarshipArt::fireSalvo(const Ctx& c, Ship& s) {
  s.fireTimer = 6 + 5 * random();
  const Vec2 u = unit(viewCentre(c.bounds) - s.pos);
  s.aim = s.pos + u * 500;
  for (float d = 80; d <= 1760; d += 40) {
    if (fieldAt(s.pos + u * d) < 4.3f) {
      s.aim = s.pos + u * d;
      break;
    }
  }
  // kTurrets holds fractions of the hull length from its centre, two forward and two aft. Each
  // turret gets a flash 28 units along its line of fire and two puffs, the second thrown up to ±20
  // sideways.
  for (const float t : kTurrets) {
    const Vec2 turret = s.pos + s.dir * (t * s.length);
    const Vec2 w = unit(s.aim - turret);
    const Vec2 muzzle = turret + w * 28;
    if (flashes.size() < kFlashes) flashes.push_back({muzzle, 0, 0.22f, 1.1f});
    puff(muzzle, w * 55, 3.0f, 9, kGunSmoke, 0.6f);
    const float r = random();
    puff(muzzle + w * 10, w * 80 + perpOf(w) * (40 * r - 20), 2.6f, 7, kGunSmoke, 0.5f);
  }
  // floor(3r) is 0, 1 or 2, so n is 3 to 5; e.g. r = 0.7 gives floor(2.1) = 2, so five shells.
  const int n = 3 + static_cast<int>(std::floor(3 * random()));
  for (int i = 0; i < n && shells.size() < kShells; ++i) {
    // Shells land up to 160 units short of the aim and up to 140 either side. With hitsShip false
    // they never strike a ship.
    const float a = 160 * random(), b = 280 * random() - 140;
    const Vec2 pos = s.aim - u * a + perpOf(u) * b;
    // Flight time is 1.5–1.8 s, and shell i lands a further 0.13 i s later, so the splashes ripple
    // in.
    const float delay = 0.13f * fl(i) + 1.5f + 0.3f * random();
    const float size = 0.85f + 0.45f * random();
    shells.push_back({pos, delay, size, 0, false});
  }
}

// Erases ships that have faded out or are over 1300 units outside the view. sgn makes the lead
// point the bow when speed is positive and the stern when the ship runs stern first.
void WarshipArt::steamShips(const Ctx& c, float dt) {
  for (Ship& s : ships) {
    const float sgn = s.speed >= 0 ? 1.0f : -1.0f;
    s.pos += s.dir * (s.speed * dt);
    s.fade = s.leaving ? s.fade - 0.3f * dt : std::min(s.fade + 0.35f * dt, 1.0f);
    s.burnTimer = std::max(s.burnTimer - dt, 0.0f);
    // Steer away from the hull, towards the side with more open water.
    const Vec2 lead = s.pos + s.dir * (sgn * 0.5f * s.length);
    // Steering starts when the field 170 units past the lead point falls under 4.0. The ship then
    // turns at 0.12 rad per second towards whichever side probe, 0.6 rad off its heading, has the
    // higher field.
    if (fieldAt(lead + s.dir * (sgn * 170)) < 4.0f) {
      const float a = std::atan2(s.dir.y, s.dir.x);
      const float left = fieldAt(lead + dirOf(a - 0.6f) * 170);
      const float right = fieldAt(lead + dirOf(a + 0.6f) * 170);
      const float turn = right > left ? 0.12f : -0.12f;
      s.dir = dirOf(a + turn * dt);
    }
    // Nothing here clears leaving. Once it is set, fade falls from 1 to 0 in about 3.3 s and the
    // ship stops firing.
    if (fieldAt(lead) < 3.0f || fieldAt(s.pos) < 3.3f) s.leaving = true;
    s.smokeTimer -= dt;
    // Smoke comes every 0.3 s rather than every frame, so the puff count does not depend on frame
    // rate. Puffs take the ship's velocity and are scaled by its fade.
    if (s.smokeTimer <= 0) {
      s.smokeTimer = 0.3f;
      const Vec2 v = s.dir * s.speed;
      puff(s.pos, v, 4.5f, 8, 0xff5c5855, 0.45f * s.fade);
      puff(s.pos + s.dir * (-0.1f * s.length), v, 4.5f, 8, 0xff5c5855, 0.45f * s.fade);
      if (s.burnTimer > 0) {
        const Vec2 p = s.pos + s.dir * (s.burnAt * s.length) + perpOf(s.dir) * (0.013f * s.length);
        puff(p, v, 5.0f, 12.0f, kFireSmoke, 0.6f * s.fade);
      }
    }
    if (s.leaving || !inView(c.bounds, s.pos, 200)) continue;
    s.fireTimer -= dt;
    if (s.fireTimer <= 0) fireSalvo(c, s);
  }
  removeIf(ships, [&](const Ship& s) { return s.fade <= 0 || !inView(c.bounds, s.pos, 1300); });
}

// Keeps at most two ships and every 3–7 s tries up to 16 placements. The first eight tries draw a
// 290–360 hull and the rest a 190–240 one. Each try takes six draws even when rejected, and the
// timer is reset first, so a round with no fit waits for the next.
void WarshipArt::spawnShip(const Ctx& c, float dt) {
  if (ships.size() >= 2) return;
  shipTimer -= dt;
  if (shipTimer > 0) return;
  shipTimer = 3 + 4 * random();
  const Renderer::Bounds& b = c.bounds;
  for (int k = 0; k < 16; ++k) {
    const float length = k < 8 ? 290 + 70 * random() : 190 + 50 * random();
    const float side = random(), mag = random();
    // Even odds of steaming ahead at 8–18 or stern first at -14 to -6. Headings stay within 0.2
    // rad of +x.
    const float speed = side < 0.5f ? 8 + 10 * mag : -14 + 8 * mag;
    const Vec2 dir = dirOf(-0.2f + 0.4f * random());
    const float x = (b.minX - 300) + random() * ((b.maxX + 300) - (b.minX - 300));
    const float y = (b.minY - 200) + random() * ((b.maxY + 200) - (b.minY - 200));
    const Vec2 pos{x, y};
    const float ahead = speed > 0 ? 0.5f * length + 220 : -(0.5f * length + 220);
    bool good = fieldAt(pos + dir * ahead) >= 3.4f;
    // A placement is kept only if the field is at least 3.4 at five points along the hull and 220
    // units past its leading end.
    for (const float f : {-0.5f, -0.25f, 0.0f, 0.25f, 0.5f}) good = good && fieldAt(pos + dir * (f * length)) >= 3.4f;
    if (!good) continue;
    const float fire = 2 + 3 * random();
    // The fields follow Ship's order. The fire timer starts at 2–5 s. A ship placed inside the
    // view starts at fade 0 so it fades in; one outside starts at 0.6.
    ships.push_back({pos, dir, speed, length, fire, 0, 0, 0, inView(b, pos, 0) ? 0.0f : 0.6f, viewCentre(b),
                     nextShipId++, false});
    return;
  }
}

// Every 3.5–8 s, drops 2–4 shells fired by no ship. They fall around a point in the view, below
// its top 60 units, that passes landShells' two splash probes and has a field of at most 6.0, so
// near the hull. It gives up after 12 tries.
void WarshipArt::straySalvo(const Ctx& c, float dt) {
  salvoTimer -= dt;
  if (salvoTimer > 0) return;
  salvoTimer = 3.5f + 4.5f * random();
  const Renderer::Bounds& b = c.bounds;
  for (int k = 0; k < 12; ++k) {
    const float x = b.minX + random() * (b.maxX - b.minX);
    const float y = (b.minY + 60) + random() * (b.maxY - (b.minY + 60));
    const Vec2 p{x, y};
    const float v = fieldAt(p);
    if (!(v >= 2.9f && v <= 6.0f && fieldAt(p + Vec2{45, 60}) >= 2.5f)) continue;
    const int n = 2 + static_cast<int>(std::floor(3 * random()));
    for (int i = 0; i < n && shells.size() < kShells; ++i) {
      const float ox = 180 * random() - 90, oy = 100 * random() - 50;
      // A delay of 0.1–0.3 s, plus 0.14 s per shell, so these land almost at once.
      const float delay = 0.14f * fl(i) + 0.1f + 0.2f * random();
      const float size = 0.8f + 0.45f * random();
      shells.push_back({p + Vec2{ox, oy}, delay, size, 0, false});
    }
    return;
  }
}

// Fires one random deck gun when the shared timer expires. At a target, the next shot comes in
// 1.2–3 s; on the idle sweep about its normal, in 3–6.5 s. The sweep matches the one fitting draws
// for a kind 1 turret, and the muzzle sits just past the 31-unit barrels that gunTurret draws.
void WarshipArt::deckGunShot(const Ctx& c, float dt) {
  if (deckGuns.empty()) return;
  gunTimer -= dt;
  if (gunTimer > 0) return;
  const std::size_t n = deckGuns.size();
  // The % n keeps the index below n should the product round up to n.
  const Mount g = deckGuns[static_cast<std::size_t>(std::floor(random() * fu(static_cast<unsigned>(n)))) % n];
  const Ship* target = gunTarget(ships, g.pos, g.normal);
  float angle = 0;
  if (target) {
    const Vec2 d = target->pos - g.pos;
    angle = std::atan2(d.y, d.x);
    gunTimer = 1.2f + 1.8f * random();
  } else {
    angle = std::atan2(g.normal.y, g.normal.x) + 0.4f * std::sin(fu(g.hash % 13) + 0.21f * c.time);
    gunTimer = 3 + 3.5f * random();
  }
  const Vec2 u = dirOf(angle);
  const Vec2 muzzle = g.pos + u * 33;
  if (flashes.size() < kFlashes) flashes.push_back({muzzle, 0, 0.18f, 0.75f});
  puff(muzzle, u * 60, 2.4f, 7.0f, kGunSmoke, 0.55f);
  if (!target) return;
  // The draws are taken even when the shell list is full.
  const bool hit = random() < 0.2f;
  const float s = random();
  Shell shell{target->pos, 1.4f, 0.8f, target->id, true};
  if (!hit) {
    const float a = random(), b = random();
    // A miss lands within 0.7 lengths fore or aft and 0.13–0.39 lengths to one side, led by 1.4 s
    // of the target's travel. E.g. a 300 hull with b = 0.5 gives k = 2: 78 units off the centre
    // line.
    const float k = s >= 0.5f ? 1 + 2 * b : -(1 + 2 * b);
    shell.pos = target->pos + target->dir * ((1.4f * a - 0.7f) * target->length) +
                perpOf(target->dir) * (k * 0.13f * target->length) + target->dir * (target->speed * 1.4f);
    shell.hitsShip = false;
  }
  if (shells.size() < kShells) shells.push_back(shell);
}

// With no aircraft, one burst every 2.5–6 s; while planes are up, three every 0.5–1.2 s. Each aims
// at the first plane within 1100 units (1210000 is 1100 squared) or else sweeps ±0.7 rad.
void WarshipArt::flakBurst(const Ctx& c, float dt) {
  if (flakGuns.empty()) return;
  flakTimer -= dt;
  if (flakTimer > 0) return;
  const float q = random();
  const int bursts = planes.empty() ? 1 : 3;
  flakTimer = planes.empty() ? 2.5f + 3.5f * q : 0.5f + 0.7f * q;
  const zor::Map& m = *c.map;
  const std::size_t n = flakGuns.size();
  for (int burst = 0; burst < bursts; ++burst) {
    const Mount g = flakGuns[static_cast<std::size_t>(std::floor(random() * fu(static_cast<unsigned>(n)))) % n];
    float angle = std::atan2(g.normal.y, g.normal.x) + 0.7f * std::sin(fu(g.hash % 17) + 0.5f * c.time);
    for (const Plane& p : planes) {
      if (zor::distSq(p.pos, g.pos) >= 1210000) continue;
      angle = std::atan2(p.pos.y - g.pos.y, p.pos.x - g.pos.x);
      break;
    }
    const Vec2 u = dirOf(angle);
    // A dot below 0.3 means the aim is more than about 72.5 degrees off the outward normal, so
    // guns do not fire back across the deck.
    if (zor::dot(u, g.normal) < 0.3f) continue;
    // The clear run along the aim, up to the first level cell.
    float d = 40;
    // Probes every 25 units from 40 out, capped at 700; a clear run under 260 skips the burst.
    for (;;) {
      const Vec2 p = g.pos + u * d;
      if (!openCell(m, cellOf(p.x), cellOf(p.y))) break;
      d += 25;
      if (d >= 700) break;
    }
    if (d < 260) continue;
    for (int i = 0; i < 6 && tracers.size() < kTracers; ++i) {
      const Vec2 v = dirOf(angle - 0.04f + 0.08f * random());
      // Six tracers start 34 units apart behind the muzzle at 950 units per second. Each life
      // makes every tracer stop d - 30 from the mount: for d = 300 and i = 2, one starts at -48,
      // lives 318 / 950 ≈ 0.335 s and stops at 270.
      tracers.push_back({g.pos + v * (20 - 34 * fl(i)), v * 950, 0, ((d - 30) + 34 * fl(i) - 20) / 950, g.pos + v * 20});
    }
  }
}

// While a plane is at least 40 units inside the view, every 0.2–0.55 s a flak burst lands within
// ±80 by ±70 of its position 0.3 s ahead. A new flight is tried every 7–15 s, and only when none
// is up.
void WarshipArt::flyPlanes(const Ctx& c, float dt) {
  const Renderer::Bounds& b = c.bounds;
  for (Plane& p : planes) {
    p.pos += p.vel * dt;
    p.age += dt;
    if (!inView(b, p.pos, -40)) continue;
    p.burstTimer -= dt;
    if (p.burstTimer > 0) continue;
    p.burstTimer = 0.2f + 0.35f * random();
    const float ox = 160 * random() - 80, oy = 140 * random() - 70;
    const Vec2 at = p.pos + p.vel * 0.3f + Vec2{ox, oy};
    if (flashes.size() < kFlashes) flashes.push_back({at, 0, 0.12f, 0.35f});
    puff(at, {0, 0}, 2.6f, 6.0f, 0xff272423, 0.75f);
  }
  removeIf(planes, [](const Plane& p) { return p.age >= p.life; });
  if (!planes.empty()) return;
  planeTimer -= dt;
  if (planeTimer > 0) return;
  planeTimer = 7 + 8 * random();
  const Vec2 centre = viewCentre(b);
  for (int k = 0; k < 16; ++k) {
    const Vec2 u = dirOf(kTwoPi * random());
    const float jx = 0.9f * random() - 0.45f, jy = 0.9f * random() - 0.45f;
    // Starts 1300 units before a point jittered up to 45% of the view size about its centre.
    const Vec2 start = centre + Vec2{(b.maxX - b.minX) * jx, (b.maxY - b.minY) * jy} - u * 1300;
    int seen = 0, open = 0;
    // 52 samples along the path. The flight is kept only if more than five lie in view and at
    // least 90% of those have a field of 2.4 or more, e.g. 20 seen needs 18 open.
    for (int s = 0; s <= 2550; s += 50) {
      const Vec2 q = start + u * fl(s);
      if (!inView(b, q, 0)) continue;
      ++seen;
      open += fieldAt(q) >= 2.4f;
    }
    if (seen <= 5 || 9 * seen > 10 * open) continue;
    // At 150 units per second, a life of 17.333334 s covers 2600 units, 1300 either side of the
    // chosen point. The flight has 1 to 3 aircraft.
    planes.push_back({start, u * 150, 0, 17.333334f, 0.5f, 1 + static_cast<int>(std::floor(3 * random()))});
    return;
  }
}

// Headings weave with a sine set by each gull's phase. Gulls more than 500 units outside the view
// are dropped. While fewer than kGulls are up, up to four spawns a frame are tried 60 units past a
// random edge where the field is at least 2.0. Each new gull heads towards the centre ±0.8 rad.
void WarshipArt::flyGulls(const Ctx& c, float dt) {
  const Renderer::Bounds& b = c.bounds;
  for (Gull& g : gulls) {
    g.heading += dt * 0.7f * std::sin(7 * g.phase + 0.4f * c.time);
    g.pos += dirOf(g.heading) * (g.speed * dt) + kWind * (0.3f * dt);
  }
  removeIf(gulls, [&](const Gull& g) { return !inView(b, g.pos, 500); });
  const Vec2 centre = viewCentre(b);
  for (int k = 0; k < 4 && gulls.size() < kGulls; ++k) {
    const int side = static_cast<int>(std::floor(4 * random()));
    // Both coordinates are drawn before the edge picks one, so the number of draws does not depend
    // on the edge chosen.
    const float x = b.minX + random() * (b.maxX - b.minX);
    const float y = b.minY + random() * (b.maxY - b.minY);
    const Vec2 start = side == 0 ? Vec2{b.minX - 60, y} : side == 1 ? Vec2{b.maxX + 60, y}
                                                       : side == 2 ? Vec2{x, b.minY - 60} : Vec2{x, b.maxY + 60};
    if (fieldAt(start) < 2.0f) continue;
    const float heading = std::atan2(centre.y - start.y, centre.x - start.x) + 1.6f * random() - 0.8f;
    const float speed = 45 + 30 * random();
    const float phase = random();
    const float size = 0.85f + 0.3f * random();
    gulls.push_back({start, heading, speed, phase, size});
  }
}

}  // namespace art
