// The ambient life of themes 0-2: falling sparks and failing lights in the
// Complex, the battle behind the Trenches, the City's chase and fire.
// Empty for now; the frame already calls update and the three layers.
#include "render/ambience.h"

void Ambience::update(float, const Theme&, const zor::Map&, const View&, const std::vector<zor::Vec2>&) {}
void Ambience::drawBackdrop(const gfx::Camera&, float) const {}
void Ambience::drawGround(float) const {}
void Ambience::drawOverhead(float) const {}

float Ambience::rnd() { return 0; }
bool Ambience::openGround(zor::Vec2, int) const { return false; }
bool Ambience::pickOpenGround(zor::Vec2&, float, int) { return false; }
void Ambience::blast(zor::Vec2, float, int) {}
void Ambience::updateTrenches(float) {}
void Ambience::updateComplex(float, const std::vector<zor::Vec2>&) {}
void Ambience::updateCity(float) {}
void Ambience::drawBlast(const Blast&) const {}
void Ambience::drawSquad(const Squad&, float) const {}
