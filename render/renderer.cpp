// The frame: camera, culling, the glow queue, the theme art's lifetime and
// the world pass that calls every other pass in its one order, with the few
// marks the frame paints itself (eyes in the dark, stun stars, vignette).
#include "render/renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/sys.h"
#include "render/fx.h"
#include "render/render_internal.h"
#include "render/theme_art.h"

namespace {

constexpr gfx::Color kBlack = 0xff000000;
constexpr float kTwoPi = 6.28318530718f;

// One figure of the depth-sorted pass.
struct Standing {
  float y;
  bool isPlayer;
  std::size_t index;
};

bool finite(zor::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Screen edges in world units under a camera.
struct Edges {
  float left, top, right, bottom;
};

// A screen point x maps to focus.x + (x - anchor.x) / zoom. At 1560x780, zoom 1, anchor (780, 390)
// and focus (0, 0), this gives left -780, top -390, right 780, bottom 390.
Edges edgesOf(const gfx::Camera& c) {
  const float w = static_cast<float>(sys::screenWidth()), h = static_cast<float>(sys::screenHeight());
  return {c.focus.x - c.anchor.x / c.zoom, c.focus.y - c.anchor.y / c.zoom, c.focus.x + (w - c.anchor.x) / c.zoom,
          c.focus.y + (h - c.anchor.y) / c.zoom};
}

// Stays in [0, 1) for negative input too: -0.25 gives 0.75.
float fraction(float v) { return v - std::floor(v); }

// Only the low three bits of kind pick the enemy kind; higher bits are ignored here.
float radiusOf(const zor::SnapEnemy& e) { return zor::enemyInfo(static_cast<zor::EnemyKind>(e.kind & 7)).radius; }

}  // namespace

// The level 1 theme stands in until draw picks the map's own theme.
Renderer::Renderer(art::Maker maker) : theme(themeForLevel(1)), makeArt(maker) { anims.max_load_factor(1); }

// The light target goes first, before the lists it was drawn from.
Renderer::~Renderer() { gfx::destroyTarget(light); }

// Snaps the focus to the target on a jump, on the first call, when the focus is not finite, or
// when it is more than 900 units away (810000 is 900 squared). Otherwise it closes a share of the
// gap of 11 per second, capped at 1 so a long frame lands on the target instead of overshooting;
// at 60 fps that is about 0.18 of the gap.
void Renderer::updateCamera(float frameDt, zor::Vec2 target, zor::Vec2 lead, bool jump) {
  // A non-finite target leaves the camera as it was.
  if (!finite(target)) return;
  if (finite(lead)) target += lead * 0.16f;
  if (jump || !placed || !finite(follow) || zor::distSq(follow, target) > 810000.0f) {
    follow = target;
    placed = true;
  } else {
    follow += (target - follow) * std::min(frameDt * 11.0f, 1.0f);
  }
  const float w = static_cast<float>(sys::screenWidth()), h = static_cast<float>(sys::screenHeight());
  // The view is always 780 world units tall, so a 1080-point screen gets a zoom of about 1.385.
  camera.zoom = h / 780.0f;
  camera.anchor = {w / 2, h / 2};
  camera.focus = follow;
}

bool Renderer::onScreen(zor::Vec2 p, float r) const {
  const Edges e = edgesOf(camera);
  // Comparisons are strict, with a fixed margin of 20 added to r on every side.
  return p.x > e.left - 20 - r && p.x < e.right + 20 + r && p.y > e.top - 20 - r && p.y < e.bottom + 20 + r;
}

Renderer::Bounds Renderer::visible() const {
  const Edges e = edgesOf(camera);
  // floor, not truncation, so -10 lands in cell -1 rather than 0.
  auto cell = [](float v) { return static_cast<int>(std::floor(v / zor::kTile)); };
  // The cell range gets one extra cell per side; the world rectangle gets the same 20 margin
  // onScreen uses.
  return {cell(e.left) - 1, cell(e.top) - 1, cell(e.right) + 1, cell(e.bottom) + 1,
          e.left - 20, e.top - 20, e.right + 20, e.bottom + 20};
}

void Renderer::glowLater(zor::Vec2 pos, float radius, gfx::Color c) const {
  // Glows are queued unless glowNow is set; the queue is mutable, so const passes can append to
  // it.
  if (!glowNow) {
    glows.push_back({pos, radius, c});
    return;
  }
  gfx::beginBlend(gfx::Blend::Additive);
  gfx::glow(pos, radius, c);
  gfx::endBlend();
}

void Renderer::flushGlows() {
  if (glows.empty()) return;
  gfx::beginBlend(gfx::Blend::Additive);
  for (const Glow& g : glows) gfx::glow(g.pos, g.radius, g.color);
  gfx::endBlend();
  // Clearing after drawing keeps a glow from being drawn again at the next flush.
  glows.clear();
}

// The context hands the art a writable renderer; the services it offers
// only touch the per-frame lists.
art::Ctx Renderer::artCtx(const zor::Map& map, const zor::Snapshot& snap, const Bounds& b) const {
  return {const_cast<Renderer*>(this), &map, &snap, time, dt, b, camera};
}

void Renderer::drawTiles(const zor::Map& map, const Bounds& b, const art::Ctx* ctx) {
  // The lists are emptied before the tile pass refills them. Ambience reads sparks earlier in
  // draw, so it always sees the previous frame's list.
  sparks.clear();
  steam.clear();
  const Scenery scenery{this, &map, time};
  if (ctx && art) scenery.artTiles(*art, *ctx);
  else scenery.tiles(b);
}

void Renderer::drawProps(const zor::Map& map, const Bounds& b, const art::Ctx* ctx) {
  const Scenery scenery{this, &map, time};
  // Props get the context only while art exists.
  scenery.props(b, art ? ctx : nullptr);
}

// Made anew whenever the frame's theme row, map seed or level differ from
// what the current art (empty included) was made for.
void Renderer::refreshArt(const zor::Map& map) {
  // Theme is compared by pointer. When makeArt is empty, the result is an empty art, which still
  // counts as made for this theme, seed and level.
  if (artTheme == theme && artSeed == map.seed && artLevel == map.level) return;
  std::unique_ptr<art::ThemeArt> fresh = makeArt ? makeArt(theme->id) : nullptr;
  // Assigning releases the previous art object.
  art = std::move(fresh);
  artTheme = theme;
  artSeed = map.seed;
  artLevel = map.level;
}

void Renderer::draw(const zor::Session& session, const Fx& fx, const std::vector<std::uint8_t>&) {
  const zor::Map& map = session.map();
  const zor::Snapshot& snap = session.view();
  theme = themeForLevel(map.level);
  gfx::clear(theme->clearColor);
  // Time running backwards gives 0; a long stall is capped at 0.1.
  dt = std::clamp(time - lastTime, 0.0f, 0.1f);
  lastTime = time;
  // Without a usable screen the view has no extent: keep the clear colour.
  if (!(camera.zoom > 0) || !std::isfinite(camera.zoom) || sys::screenHeight() < 1) return;
  // Past 2500 entries every walk state is dropped and restarts, which bounds the map's growth.
  if (anims.size() > 2500) anims.clear();
  const bool names = forceNames || !session.isLocal();
  severalPlayers = snap.players.size() > 1;

  // The shake applies only for this draw: bounds and culling use the shaken camera, and the steady
  // one is restored at the end so the next frame starts unshaken.
  const gfx::Camera steady = camera;
  camera.focus += fx.shakeOffset;
  const Bounds bounds = visible();
  ambience.update(dt, *theme, map, {bounds.minX, bounds.minY, bounds.maxX, bounds.maxY}, sparks);
  refreshArt(map);
  const art::Ctx ctx = artCtx(map, snap, bounds);
  const art::Ctx* artOn = art ? &ctx : nullptr;

  // With art, the backdrop is drawn under the camera; without it, the ambience backdrop is drawn
  // before the camera begins.
  if (art) {
    art->update(ctx);
    gfx::beginCamera(camera);
    art->backdrop(ctx);
  } else {
    ambience.drawBackdrop(camera, time);
    gfx::beginCamera(camera);
  }
  drawTiles(map, bounds, artOn);
  ambience.drawGround(time);
  if (art) art->ground(ctx);
  drawEnvironment(map, snap, false);
  drawMarkers(map, snap);
  drawRoomHazards(map, snap, false);
  for (const zor::SnapPlayer& p : snap.players)
    if (onScreen(p.pos, 420)) drawPlayerAura(p, snap);
  drawProps(map, bounds, artOn);
  fx.drawBelow();
  for (const zor::SnapMine& m : snap.mines)
    if (onScreen(m.pos, 40)) drawMine(m, false);
  for (const zor::SnapPickup& p : snap.pickups)
    if (onScreen(p.pos, 40)) drawPickup(p, snap.self.move.pos, snap.self.playerClass);
  // Tag overlaps are rebuilt before any figure or overhead of this frame is drawn.
  rebuildTagOverlaps(session, snap, names);
  drawFigures(session, map, snap, fx);
  for (const zor::SnapEnemy& e : snap.enemies)
    if (onScreen(e.pos, 120)) drawEnemyOverlay(e);
  drawRoomHazards(map, snap, true);
  // Glows queued by the figures are flushed here so the darkness covers them.
  flushGlows();

  // The light target is multiplied over the frame in screen space, so the camera is ended first
  // and begun again afterwards for the eyes.
  if (hasDark) {
    gfx::endCamera();
    gfx::beginBlend(gfx::Blend::Multiply);
    gfx::drawTarget(light);
    gfx::endBlend();
    gfx::beginCamera(camera);
    drawEyes(map, snap);
  }
  // Other players' overheads come here; the own ones come last, over bullets and effects.
  drawOverheads(session, snap, names, false);
  // The own figure stands over every other figure and over the darkness.
  for (const zor::SnapPlayer& p : snap.players)
    if (p.id == session.selfId()) drawPlayer(p, true);
  // A second flush draws the own figure's glows above the darkness.
  flushGlows();
  drawStunStars(snap);
  for (const zor::SnapHazard& h : snap.hazards) drawHazard(h);
  for (const zor::SnapMine& m : snap.mines)
    if (m.triggered && onScreen(m.pos, 140)) drawMine(m, true);
  drawAimBrackets(snap);

  // Bullets and the upper effects share one additive block.
  gfx::beginBlend(gfx::Blend::Additive);
  for (const zor::SnapBullet& b : snap.bullets)
    if (onScreen(b.pos, 100)) drawBullet(b);
  fx.drawAbove();
  gfx::endBlend();
  ambience.drawOverhead(time);
  if (art) art->overhead(ctx);
  drawEnvironment(map, snap, true);
  drawOverheads(session, snap, names, true);
  fx.drawTexts();
  // The vignette is drawn in screen points after the camera ends.
  gfx::endCamera();
  camera = steady;
  drawVignette();
}

// Enemies near the screen and the other players, by y (ties in no order).
void Renderer::drawFigures(const zor::Session& session, const zor::Map& map, const zor::Snapshot& snap,
                           const Fx& fx) {
  // Reused across frames to keep its capacity; the renderer runs on the main thread only.
  static std::vector<Standing> standing;
  standing.clear();
  for (std::size_t i = 0; i < snap.enemies.size(); ++i)
    if (onScreen(snap.enemies[i].pos, 320)) standing.push_back({snap.enemies[i].pos.y, false, i});
  for (std::size_t i = 0; i < snap.players.size(); ++i) {
    const zor::SnapPlayer& p = snap.players[i];
    // The own player is left out here; draw paints that figure later, above everything else.
    if (p.id != session.selfId() && onScreen(p.pos, 80)) standing.push_back({p.pos.y, true, i});
  }
  // std::sort is not stable, so figures at equal y may swap order between frames.
  std::sort(standing.begin(), standing.end(), [](const Standing& a, const Standing& b) { return a.y < b.y; });
  for (const Standing& s : standing) {
    if (s.isPlayer) drawPlayer(snap.players[s.index], false);
    else drawEnemy(snap.enemies[s.index], map, snap, fx);
  }
}

// Eyes of enemies standing in dark rooms, over the darkness.
void Renderer::drawEyes(const zor::Map& map, const zor::Snapshot& snap) {
  for (const zor::SnapEnemy& e : snap.enemies) {
    if ((e.flags & zor::EnemyFlag::WarpingIn) || !onScreen(e.pos, 40)) continue;
    const int col = static_cast<int>(std::floor(e.pos.x / zor::kTile));
    const int row = static_cast<int>(std::floor(e.pos.y / zor::kTile));
    if (!map.inside(col, row)) continue;
    const int room = map.roomIndex[map.index(col, row)];
    // A negative room index means the cell lies in no room.
    if (room < 0 || room >= static_cast<int>(map.rooms.size()) || !map.rooms[room].dark) continue;
    const float a = e.facing;
    if (std::sin(a) < -0.45f) continue;  // looking away, up the screen
    const float s = radiusOf(e);
    // The eyes sit a quarter radius toward the facing side and 1.45 radii above the centre. With
    // radius 20 facing right, the centre is (x+5, y-29) and the eyes are 2.8 units either side of
    // it.
    const zor::Vec2 c{e.pos.x + 0.25f * (std::cos(a) >= 0 ? s : -s), e.pos.y - 1.45f * s};
    // Each enemy blinks for 6% of a cycle of about 2.7 s, about 0.16 s. The id shifts the phase so
    // enemies do not blink together.
    const bool shut = fraction(e.id * 0.61f + time * 0.37f) < 0.06f;
    // Closed eyes are drawn at alpha 0 rather than skipped.
    const gfx::Color col4 = gfx::alpha((e.kind & 7) == 4 ? 0xffb5ff7d : 0xff4040ff, shut ? 0.0f : 0.85f);
    // The radius never drops below 1.3, so small enemies keep visible eyes.
    const float r = std::max(0.08f * s, 1.3f);
    gfx::circle({c.x - 0.14f * s, c.y}, r, col4);
    gfx::circle({c.x + 0.14f * s, c.y}, r, col4);
  }
}

void Renderer::drawStunStars(const zor::Snapshot& snap) {
  for (const zor::SnapEnemy& e : snap.enemies) {
    if (!(e.flags & zor::EnemyFlag::Stunned) || !onScreen(e.pos, 80)) continue;
    const bool secretBoss = (e.kind & 7) == 7 && (e.flags & zor::EnemyFlag::Secret);
    // A secret boss uses a fixed size of 34 instead of its kind's radius.
    const float s = secretBoss ? 34.0f : radiusOf(e);
    const float cy = e.pos.y - 1.7f * s - 6, rx = 0.8f * s + 6;
    gfx::ellipseLines(e.pos.x, cy, rx, 5, gfx::alpha(0xffffd89f, 0.5f));
    for (int k = 0; k < 3; ++k) {
      // Three stars, 120 degrees apart, circle at 4 radians per second; the id offsets each
      // enemy's phase.
      const float b = 4 * time + k * kTwoPi / 3 + e.id;
      const zor::Vec2 c{e.pos.x + rx * std::cos(b), cy + 5 * std::sin(b)};
      gfx::poly(c, 4, 4.5f, b, 0xff7af0ff);
      // A second square turned an eighth of a turn makes an eight-pointed star.
      gfx::poly(c, 4, 4.5f, b + kTwoPi / 8, 0xff7af0ff);
    }
  }
}

// Four overlapping bands in screen points, darkest at the edges.
void Renderer::drawVignette() const {
  const int w = sys::screenWidth(), h = sys::screenHeight();
  // The top and bottom bands are a quarter of the height and the side bands a fifth of the width:
  // at 1920x1080, 270 and 384 points.
  const int q = h / 4, f = w / 5;
  // The bands fade from the theme's vignette alpha at the edge to fully transparent.
  const gfx::Color c1 = gfx::alpha(kBlack, theme->vignette), c0 = gfx::alpha(kBlack, 0);
  const float W = static_cast<float>(w), H = static_cast<float>(h), Q = static_cast<float>(q),
              F = static_cast<float>(f);
  gfx::gradientV(0, 0, W, Q, c1, c0);
  gfx::gradientV(0, H - Q, W, Q, c0, c1);
  gfx::gradientH(0, 0, F, H, c1, c0);
  gfx::gradientH(W - F, 0, F, H, c0, c1);
}
