// The immediate-mode widgets of the menu screens and the debug menu: each
// frame the screen declares its widgets in order between begin and end; one
// of them has the focus, and at most one text field is being edited.
#pragma once

#include <cstdint>
#include <string>

#include "audio/sfx.h"
#include "platform/gfx.h"

struct Audio;

inline constexpr gfx::Color kAccent = 0xff6ad7ff;
inline constexpr gfx::Color kText = 0xfff7ede6;
inline constexpr gfx::Color kDim = 0xffad978a;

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
  // This frame's keystrokes are shared out in order: a field that starts
  // editing reads from keystrokeRead, and a field left by a focus step keeps
  // those before the step's Tab (all of them for another step).
  std::int32_t keystrokeRead = 0;
  std::int32_t steppedFrom = -1;  // the field being edited when the focus stepped
  std::int32_t stepAt = 0;        // the Tab's place among the keystrokes

  // Reads this frame's navigation; a step moves the focus, wrapping.
  void begin();
  void end();

  bool hovered(gfx::RectF r) const;
  // True when activated this frame. A disabled button never takes the
  // focus, sounds or activates.
  bool button(gfx::RectF r, const std::string& label, bool enabled = true);
  // The new value.
  bool toggle(gfx::RectF r, const std::string& label, bool value);
  // The new value, 0..1.
  float slider(gfx::RectF r, const std::string& label, float value);
  // Edits text in place; true when editing ended with Enter this frame. A
  // secret field shows one '*' per character and takes any UTF-8 letter.
  bool textField(gfx::RectF r, const std::string& label, std::string& text, unsigned maxBytes, bool secret);
  // Adds the printable characters of typed that fit within maxBytes; without
  // unicode only ASCII is taken. Broken UTF-8 sequences are skipped.
  static void appendTyped(std::string& text, const std::string& typed, unsigned maxBytes, bool unicode);

 private:
  void play(Sfx sfx) const;
  void box(gfx::RectF r, bool focused, bool editing) const;
};
