// Development set-ups of --warp and --show: situations for screenshots and
// art checks made on a fresh single-player session before it becomes the
// game. Each is a plain function over the session, so it runs without a
// window; an unknown word does nothing.
#pragma once

#include <string>

#include "core/environment.h"
#include "net/local_session.h"

// What an art-check warp asks of the App.
struct ArtCheck {
  bool holdPaused = false;  // keep the game paused
  bool partyView = false;   // draw overheads and marks as in a party game
};

// The environment event a --show word begins with; EnvKind::None for none.
zor::EnvKind s_envShowKind(const std::string& show);
// The frame a --show event word starts its event: the number after the
// first '@' (read saturating), 30 without one.
int showEventFrame(const std::string& show);

// Places the own player by the warp word and arms it fully; "shop" and
// "closet" add the trading loadout. Nothing for an empty word.
void warpSetUp(zor::LocalSession& session, const std::string& word);
// The start-time --show set-ups of the session: skills and quick bar,
// skill offers, the outlet.
void showSetUp(zor::LocalSession& session, const std::string& show);
// The art-check warps "bags", "wardrobe", "crowd", "guns" and "gallery":
// models and enemies posed around the own player in a paused world. role is
// the App's wanted class (crowd).
ArtCheck artCheckSetUp(zor::LocalSession& session, const std::string& word, int role);
