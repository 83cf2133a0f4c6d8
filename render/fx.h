// The client's visual effects: particles, rings, floating texts, bolts, hit
// flashes and screen shake. The application spawns and steps them; the
// renderer only draws them. Spawning never fails: over a cap it is dropped.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/vec2.h"
#include "platform/gfx.h"

class Fx {
 public:
  enum class ParticleKind : std::uint8_t { Spark = 0, Smoke = 1, Debris = 2, Glow = 3 };
  struct Particle {
    zor::Vec2 pos;
    zor::Vec2 vel;
    float life;
    float maxLife;
    float size;
    float drag;
    float angle;
    float spin;
    gfx::Color color;
    ParticleKind kind;
  };
  struct Ring {
    zor::Vec2 pos;
    float from;
    float to;
    float life;
    float maxLife;
    float width;
    gfx::Color color;
  };
  struct Text {
    zor::Vec2 pos;  // top centre
    std::string text;
    gfx::Color color;
    float size;
    float life;
    float maxLife;
    std::uint16_t enemyId;  // 0 for a plain text
    float total;            // damage summed into a damage number
  };
  struct Bolt {
    std::vector<zor::Vec2> points;
    float life;
    float maxLife;
    gfx::Color color;
  };

  Fx();
  ~Fx();

  bool shake = true;
  std::vector<Particle> particles;  // at most 5000
  std::vector<Ring> rings;          // at most 256
  std::vector<Text> texts;          // at most 96
  std::vector<Bolt> bolts;          // at most 48
  std::unordered_map<std::uint16_t, float> flashes;
  float trauma = 0;  // 0..1
  float clock = 0;   // every time step given to update, summed
  zor::Vec2 shakeOffset;
  std::uint32_t rng = 777;

  float rnd();
  void add(const Particle& p);
  void sparks(zor::Vec2 pos, gfx::Color color, int count, float speed, float life, float size, float dir,
              float spread);
  void smoke(zor::Vec2 pos, int count, float radius, gfx::Color color);
  void debris(zor::Vec2 pos, gfx::Color color, int count, float speed);
  void glow(zor::Vec2 pos, float radius, gfx::Color color, float life);
  void ring(zor::Vec2 pos, float from, float to, float life, gfx::Color color, float width);
  void text(zor::Vec2 pos, const std::string& text, gfx::Color color, float size, float life);
  void damage(std::uint16_t enemyId, zor::Vec2 pos, float amount, gfx::Color color);
  void explosion(zor::Vec2 pos, float radius);
  void bolt(zor::Vec2 from, zor::Vec2 to, gfx::Color color, float life);
  void flashEnemy(std::uint16_t enemyId);
  float enemyFlash(std::uint16_t enemyId) const;  // 0 when it has none
  void update(float dt);
  void clear();

  // In the current camera and blend mode; drawAbove wants additive blending.
  void drawBelow() const;
  void drawAbove() const;
  void drawTexts() const;
};
