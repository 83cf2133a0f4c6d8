// What every event handler of the App works out first and the few rules all
// of them share: sounds, toasts and announcements only for the played game
// (live), shake and effects for the attract game too.
#pragma once

#include <string>

#include "app/app.h"

namespace feedback {

inline constexpr float kPi = 3.1415927f;
inline constexpr gfx::Color kWhite = 0xffffffff;
inline constexpr gfx::Color kGold = 0xff6ad7ff;

struct Cue {
  Cue(App& app, const zor::Event& event, const zor::Session& session, bool live);

  bool isOwn(zor::u16 id) const { return id == session.selfId(); }
  // At the event, heard from the own position.
  void at(Sfx sfx, float volume) const;
  void plain(Sfx sfx, float volume, float pitch = 1) const;
  // The own player's sound plainly, another player's at the event.
  void either(zor::u16 id, Sfx sfx, float ownVolume, float otherVolume) const;
  void toast(std::string text, gfx::Color color, float seconds) const;
  void announce(std::string title, std::string subtitle, gfx::Color color, float seconds) const;
  void shake(float amount) const;
  // The roster's name for an id; "Someone" for a player it does not list.
  std::string name(zor::u16 id) const;
  // Distance from the own position to the event.
  float distance() const;

  App& app;
  const zor::Event& e;
  const zor::Session& session;
  bool live;
  zor::Vec2 own;  // the own position, also the listener
  int ownRoom;    // room index of the own tile, -1 outside rooms or the map
};

// The loot family of events: pickups, items gained and closets.
void pickedUp(App& app, const Cue& c);
void itemGained(App& app, const Cue& c);
void closetOpened(App& app, const Cue& c);

// An outside number as a decimal text, without undefined conversions.
std::string decimal(double value);
// A remainder that is never negative, for table indices.
int wrapIndex(int value, int size);

}  // namespace feedback
