// Visual effects: spawning, stepping and drawing particles, rings, texts,
// bolts, hit flashes and shake. Empty for now; the frame already draws the
// three layers in their places.
#include "render/fx.h"

Fx::Fx() { flashes.max_load_factor(1); }
Fx::~Fx() = default;

float Fx::rnd() { return 0; }
void Fx::add(const Particle&) {}
void Fx::sparks(zor::Vec2, gfx::Color, int, float, float, float, float, float) {}
void Fx::smoke(zor::Vec2, int, float, gfx::Color) {}
void Fx::debris(zor::Vec2, gfx::Color, int, float) {}
void Fx::glow(zor::Vec2, float, gfx::Color, float) {}
void Fx::ring(zor::Vec2, float, float, float, gfx::Color, float) {}
void Fx::text(zor::Vec2, const std::string&, gfx::Color, float, float) {}
void Fx::damage(std::uint16_t, zor::Vec2, float, gfx::Color) {}
void Fx::explosion(zor::Vec2, float) {}
void Fx::bolt(zor::Vec2, zor::Vec2, gfx::Color, float) {}
void Fx::flashEnemy(std::uint16_t) {}
float Fx::enemyFlash(std::uint16_t) const { return 0; }
void Fx::update(float) {}
void Fx::clear() {}
void Fx::drawBelow() const {}
void Fx::drawAbove() const {}
void Fx::drawTexts() const {}
