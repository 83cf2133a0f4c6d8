// The client's world renderer: draws what a session shows, once a frame, in
// world units (one tile = 40) under a world camera. prepare paints the light
// map of dark rooms off screen; draw runs the world pass in a fixed order of
// passes, each in the file named for its topic. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/map.h"
#include "net/session.h"
#include "net/snapshot.h"
#include "platform/gfx.h"
#include "render/ambience.h"
#include "render/theme.h"

class Fx;

namespace art {
struct Ctx;
class ThemeArt;
// Makes a theme's art, or an empty pointer for the renderer's own scenery.
// The owner passes art::makeArt; render/ never links art/.
using Maker = std::unique_ptr<ThemeArt> (*)(ThemeId);
}  // namespace art

class Renderer {
 public:
  // Walk animation of one entity between frames.
  struct Anim {
    zor::Vec2 pos;
    zor::Vec2 heading;
    float phase = 0;
    float speed = 0;
    float stamp = 0;
    float side = 1;
    bool seen = false;
  };
  // One additive glow waiting for the next flush.
  struct Glow {
    zor::Vec2 pos;
    float radius;
    gfx::Color color;
  };
  // What the frame sees: tile range with one extra each side, and the world
  // rectangle of the screen widened by 20.
  struct Bounds {
    int x0, y0, x1, y1;
    float minX, minY, maxX, maxY;
  };
  // One tile or prop pass: draws themes 0-2, wall shadows and steam. The
  // per-frame lists it appends to are mutable for that reason.
  struct Scenery {
    const Renderer* renderer;
    const zor::Map* map;
    float time;

    void tiles(const Bounds& b) const;  // themes 0-2
    void steamPuffs() const;
    void sparkAt(zor::Vec2 p) const;
    void pit(int col, int row, gfx::Color base, gfx::Color rim, gfx::Color lip, gfx::Color edge) const;
    void complexFloor(int col, int row) const;
    void complexWater(int col, int row) const;
    void complexEdge(int col, int row) const;
    void complexWall(int col, int row) const;
    void trenchFloor(int col, int row) const;
    void trenchWater(int col, int row) const;
    void trenchWall(int col, int row) const;
    void cityBridge(int col, int row) const;
    void cityIndoor(int col, int row, int room) const;
    void cityRoof(int col, int row, int room) const;
    void cityWater(int col, int row) const;
    void cityWall(int col, int row) const;
    void cityRail(int col, int row) const;
    void wallShadow(int col, int row) const;
    void artTiles(const art::ThemeArt& art, const art::Ctx& ctx) const;  // themes 3-9
    void props(const Bounds& b, const art::Ctx* ctx) const;
    void canister(const zor::Prop& p, unsigned seed) const;
    void complexProp(const zor::Prop& p, unsigned seed) const;
    void trenchProp(const zor::Prop& p, unsigned seed) const;
    void cityProp(const zor::Prop& p, unsigned seed) const;
  };

  explicit Renderer(art::Maker maker = nullptr);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The frame.
  void updateCamera(float dt, zor::Vec2 target, zor::Vec2 lead, bool jump);
  void prepare(const zor::Session& session, const Fx& fx);
  void draw(const zor::Session& session, const Fx& fx, const std::vector<std::uint8_t>& visited);
  bool onScreen(zor::Vec2 p, float r) const;  // strict, under the current camera
  Bounds visible() const;
  void glowLater(zor::Vec2 pos, float radius, gfx::Color c) const;
  void flushGlows();
  art::Ctx artCtx(const zor::Map& map, const zor::Snapshot& snap, const Bounds& b) const;
  void drawTiles(const zor::Map& map, const Bounds& b, const art::Ctx* ctx);
  void drawProps(const zor::Map& map, const Bounds& b, const art::Ctx* ctx);
  void lightCone(const zor::Map& map, zor::Vec2 origin, float angle, float halfWidth, float range, gfx::Color c);

  // Figures: rig, players, enemies, bosses.
  Anim& animate(std::uint32_t key, zor::Vec2 pos, float size);
  float figureUnit(const zor::SnapPlayer& p, bool own) const;
  gfx::RectF figureBounds(const zor::SnapPlayer& p, bool own) const;
  void drawPlayer(const zor::SnapPlayer& p, bool own);
  void drawPortrait(zor::SnapPlayer p, zor::Vec2 at, float scale);
  void drawPlayerAura(const zor::SnapPlayer& p, const zor::Snapshot& snap);
  void drawRoleBadge(zor::Vec2 centre, int role, float alpha);
  void drawAimBrackets(const zor::Snapshot& snap);
  void drawEnemy(const zor::SnapEnemy& e, const zor::Map& map, const zor::Snapshot& snap, const Fx& fx);
  void drawEnemyOverlay(const zor::SnapEnemy& e);
  void drawBoss(const zor::SnapEnemy& e, float flash);

  // Objects of the world.
  void drawMarkers(const zor::Map& map, const zor::Snapshot& snap);
  void drawPickup(const zor::SnapPickup& p, zor::Vec2 viewer, std::uint8_t viewerClass);
  void drawHazard(const zor::SnapHazard& h);
  void drawMine(const zor::SnapMine& m, bool rings);
  void drawRoomHazards(const zor::Map& map, const zor::Snapshot& snap, bool above);
  void drawBullet(const zor::SnapBullet& b);
  void drawEnvironment(const zor::Map& map, const zor::Snapshot& snap, bool above);

  // Name tags, bars and their overlaps.
  gfx::RectF characterRect(const zor::SnapPlayer& p, bool own, bool names, float textWidth) const;
  float overlapOpacity(const zor::SnapPlayer& p) const;
  void rebuildTagOverlaps(const zor::Session& session, const zor::Snapshot& snap, bool names);
  void drawOverheads(const zor::Session& session, const zor::Snapshot& snap, bool names, bool own);
  void drawVitalsBar(zor::Vec2 pos, float health, float shield, bool own, float alpha) const;

  gfx::Camera camera{{0, 0}, {0, 0}, 1};  // shaken while draw runs
  float time = 0;                         // written by the application each frame
  bool forceNames = false;
  bool severalPlayers = false;
  std::uint16_t aimedEnemy = 0xffff;
  std::uint16_t aimedPlayer = 0;
  std::vector<std::pair<std::uint16_t, float>> tagOverlaps;
  std::unique_ptr<art::ThemeArt> art;  // empty for themes 0-2
  const Theme* artTheme = nullptr;     // what art was made for
  std::uint32_t artSeed = 0;
  std::int32_t artLevel = -1;
  zor::Vec2 follow;  // smoothed camera focus
  bool placed = false;
  const Theme* theme;
  Ambience ambience;
  mutable std::vector<zor::Vec2> sparks;  // recorded this frame, read by the next
  mutable std::vector<zor::Vec2> steam;
  std::unordered_map<std::uint32_t, Anim> anims;
  float dt = 0;  // 0 to 0.1
  float lastTime = 0;
  gfx::Target light;
  bool hasDark = false;
  mutable std::vector<Glow> glows;
  bool glowNow = false;  // glowLater draws at once (portraits)
  art::Maker makeArt;

 private:
  void paintLight(const zor::Session& session, const Fx& fx);
  void lightSources(const zor::Map& map, const zor::Snapshot& snap, const Fx& fx);
  void drawFigures(const zor::Session& session, const zor::Map& map, const zor::Snapshot& snap, const Fx& fx);
  void drawEyes(const zor::Map& map, const zor::Snapshot& snap);
  void drawStunStars(const zor::Snapshot& snap);
  void drawVignette() const;
  void refreshArt(const zor::Map& map);
};
