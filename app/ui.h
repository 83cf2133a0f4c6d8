// The immediate-mode widgets of the menu screens and the debug menu: each
// frame the screen declares its widgets in order between begin and end; one
// of them has the focus, and at most one text field is being edited.
#pragma once

#include <cstdint>

struct Audio;

struct Ui {
  float scale = 1;            // this frame's layout scale
  Audio* audio = nullptr;     // hover and click sounds; none when null
  std::int32_t count = 0;     // widgets declared so far this frame
  std::int32_t lastCount = 0; // widgets declared in the previous frame
  std::int32_t focus = 0;
  std::int32_t textFocus = -1;  // the text field being edited, -1 none
  bool mouseMoved = false;
  bool confirm = false;
  bool left = false;
  bool right = false;
  bool editFocused = false;   // the focused text field starts editing when next drawn
  float clock = 0;            // drives the text cursor's blink

  void begin();
  void end();
};
