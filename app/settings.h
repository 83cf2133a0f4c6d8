// The player's persistent settings and their file, settings.ini: one
// "key=value" line per setting under the user's configuration folder.
#pragma once

#include <string>

struct Settings {
  std::string name = "Player";
  float master = 0.8f;
  float music = 0.55f;
  float sfx = 0.8f;
  bool fullscreen = false;
  bool shake = true;
  bool fps = false;
  bool aim_assist = true;
  bool cursor_move = false;
  int role = 0;          // zor::PlayerClass: 0 DPS, 1 TANK, 2 HEALER
  bool persist = true;   // false: neither this file nor the kept sign-in is written

  // $XDG_CONFIG_HOME/tol-vek/settings.ini when that is absolute, else
  // $HOME/.config/tol-vek/settings.ini, else ./settings.ini.
  static std::string path();

  // Reads the file over the current values; a missing file or a bad line
  // changes nothing.
  void load();

  // Replaces the file as a whole, or leaves the old one when that fails;
  // silent either way. Nothing happens unless `persist` is set.
  void save() const;
};
