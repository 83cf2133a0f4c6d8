// The city below the City levels: streets, blocks, traffic and signs seen
// through the gaps of the level. Empty for now.
#include "render/ambience.h"

void Ambience::drawCity(const gfx::Camera&, float) const {}
bool Ambience::underLevel(gfx::RectF) const { return false; }
