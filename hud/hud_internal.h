// What the HUD's files share: the layout of the quick bar and of the
// powerup cards, one source for their drawing and for the hit tests.
#pragma once

#include "net/snapshot.h"

namespace hud {

// The quick bar: six 52s tiles 64s apart, left edge L, top T, width B.
struct Bar {
  float s;
  float left;
  float top;
  float width;
};
Bar barLayout(bool energyBar);

// An offer is pending while its first option holds a skill.
bool offerPending(const zor::SnapSelf& self);
// The non-empty options of the pending offer; the cards show 0 to n - 1.
int offerCount(const zor::SnapSelf& self);

// The powerup cards: n cards 250s x 190s, 272s apart from `left`, at `top`.
struct Cards {
  float s;
  int n;
  float left;
  float top;
};
Cards cardsLayout(const zor::SnapSelf& self);

}  // namespace hud
