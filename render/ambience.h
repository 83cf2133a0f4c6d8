// The ambient life of themes 0-2 that keeps state between frames: sparks
// under failing lights, the battle behind the Trenches, the city below the
// level. One per renderer, with its own generator, never the world's.
#pragma once

#include <cstdint>
#include <vector>

#include "core/map.h"
#include "platform/gfx.h"
#include "render/theme.h"

class Ambience {
 public:
  struct View {
    float minX, minY, maxX, maxY;
  };
  struct Spark {
    zor::Vec2 pos;
    zor::Vec2 vel;
    float life;
    float maxLife;
    gfx::Color color;
  };
  struct Flash {
    zor::Vec2 pos;
    float life;
    gfx::Color color;
  };
  struct Blast {
    zor::Vec2 pos;
    float age;
    float size;
    std::uint32_t seed;
    int bodies;
  };
  struct Missile {
    zor::Vec2 from;
    zor::Vec2 to;
    float progress;
    float duration;
  };
  struct Squad {
    zor::Vec2 pos;
    zor::Vec2 dir;
    float age;
    float life;
    float fade;
    int count;
    std::uint32_t seed;
  };

  // What the state belongs to.
  const Theme* theme = nullptr;
  const zor::Map* map = nullptr;
  std::uint32_t seed = 0;
  std::int32_t level = 0;
  View view{};
  std::uint32_t rng = 0x9e3779b9;
  std::vector<Spark> sparks;
  std::vector<Flash> flashes;
  float sparkTimer = 1.0f;
  float darkTimer = 9.0f;
  std::int32_t darkRoom = -1;
  float darkAge = 0;
  std::vector<Blast> blasts;
  std::vector<Missile> missiles;
  std::vector<Squad> squads;
  float blastTimer = 0.6f;
  float missileTimer = 2.5f;
  float squadTimer = 3.0f;
  // The City chase and fire.
  bool chaseOn = false;
  bool chaseAcross = true;
  std::int32_t chaseLane = 0;
  float chasePos = 0;
  float chaseEnd = 0;
  float chaseDir = 1;
  std::int32_t chasers = 2;
  std::uint32_t chaseSeed = 0;
  bool fireOn = false;
  std::int32_t fireBlock[2] = {0, 0};
  float fireAge = 0;
  float fireSpan = 0;
  float chaseTimer = 4.0f;
  float fireTimer = 2.0f;

  // Once a frame before the tiles; sparkPoints are the previous frame's.
  void update(float dt, const Theme& theme, const zor::Map& map, const View& view,
              const std::vector<zor::Vec2>& sparkPoints);
  // Without theme art, before the world camera is begun.
  void drawBackdrop(const gfx::Camera& camera, float time) const;
  void drawGround(float time) const;    // after the tiles, every theme
  void drawOverhead(float time) const;  // after the effects above figures
  // The City's picture below the level, and what of it the level hides.
  void drawCity(const gfx::Camera& camera, float time) const;
  bool underLevel(gfx::RectF r) const;

 private:
  float rnd();
  bool openGround(zor::Vec2 p, int radius) const;
  bool pickOpenGround(zor::Vec2& out, float margin, int radius);
  void blast(zor::Vec2 pos, float size, int bodies);
  void updateTrenches(float dt);
  void updateComplex(float dt, const std::vector<zor::Vec2>& sparkPoints);
  void updateCity(float dt);
  void drawBlast(const Blast& b) const;
  void drawSquad(const Squad& s, float time) const;
};
