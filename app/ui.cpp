// The widgets: navigation read once in begin, each widget drawn and judged
// as it is declared. Mouse, keyboard and gamepad act on the same focus.
#include "app/ui.h"

#include <algorithm>
#include <cmath>

#include "audio/audio.h"
#include "platform/sys.h"

namespace {

constexpr gfx::Color kFill = 0xe6281b14;
constexpr gfx::Color kOutline = 0xff5a4133;
constexpr gfx::Color kFocusFill = 0xf54d3424;
constexpr gfx::Color kEditFill = 0xfa170f0b;
constexpr gfx::Color kTrack = 0xff170f0b;

// Bytes 0x80–0xBF are UTF-8 continuation bytes; every other byte starts a code point, which is how
// eraseLast and masked count characters.
bool continuation(unsigned char b) { return b >= 0x80 && b <= 0xbf; }

// Counts the first press and the repeats while the key is held, so holding an arrow keeps moving.
bool pressedOrRepeated(sys::Key k) { return sys::keyPressed(k) || sys::keyRepeated(k); }

bool padWent(sys::Pad b) { return sys::padAvailable() && sys::padPressed(b); }

// Removes the last code point.
void eraseLast(std::string& text) {
  // Pops bytes until one that starts a code point is gone: for "aé" (61 C3 A9) it drops A9, then
  // C3, leaving "a". An empty text is left as it is.
  while (!text.empty()) {
    const unsigned char last = static_cast<unsigned char>(text.back());
    text.pop_back();
    if (!continuation(last)) break;
  }
}

enum class Ending { None, Enter, Escape };

// Applies the frame's keystrokes from `at` up to `to` to text, in the order
// they came, until Return, keypad Enter or Escape ends the editing; `at`
// moves past what was read. With skipEnter, what came up to the Enter that
// started the editing is passed over.
Ending applyKeystrokes(std::string& text, int& at, int to, unsigned maxBytes, bool unicode, bool skipEnter) {
  using sys::Key;
  // Keystrokes that carry a byte are typed text; only key events (byte 0) can be Enter.
  auto isEnter = [](const sys::Keystroke& k) {
    return k.byte == 0 && (k.key == Key::Return || k.key == Key::KeypadEnter);
  };
  // Everything before the first Enter is passed over, typed bytes included; with no Enter in
  // range, nothing is skipped.
  if (skipEnter) {
    int enter = at;
    while (enter < to && !isEnter(sys::keystroke(enter))) ++enter;
    if (enter < to) at = enter + 1;
  }
  std::string run;  // typed bytes not yet added
  // Typed bytes are gathered and filtered together, so a character typed as several UTF-8 bytes in
  // separate keystrokes is checked whole by appendTyped.
  auto flush = [&] {
    Ui::appendTyped(text, run, maxBytes, unicode);
    run.clear();
  };
  for (; at < to; ++at) {
    const sys::Keystroke k = sys::keystroke(at);
    if (k.byte != 0) {
      run += static_cast<char>(k.byte);
      continue;
    }
    // Flushing before each key event keeps the order: a, b, then Backspace leaves "a".
    flush();
    if (isEnter(k) || k.key == Key::Escape) {
      // The ending key is consumed so the next reader of the same keystrokes does not see it
      // again.
      ++at;
      return k.key == Key::Escape ? Ending::Escape : Ending::Enter;
    }
    if (k.key == Key::Backspace) eraseLast(text);
    // A V key event without a typed byte pastes the clipboard, filtered like typed text.
    if (k.key == Key::V) Ui::appendTyped(text, sys::clipboardText(), maxBytes, unicode);
  }
  flush();
  return Ending::None;
}

int firstTab() {
  const int n = sys::keystrokeCount();
  for (int i = 0; i < n; ++i) {
    const sys::Keystroke k = sys::keystroke(i);
    if (k.byte == 0 && k.key == sys::Key::Tab) return i;
  }
  return n;
}

// One '*' per code point.
std::string masked(const std::string& text) {
  std::string out;
  for (const char c : text)
    if (!continuation(static_cast<unsigned char>(c))) out += '*';
  return out;
}

}  // namespace

void Ui::play(Sfx sfx) const {
  if (audio) audio->play(sfx, 1.0f, 0, 1);
}

// Editing wins over focus: a white outline of width 2 when editing, the accent outline when only
// focused, a thin outline otherwise.
void Ui::box(gfx::RectF r, bool focused, bool editing) const {
  if (editing) {
    gfx::rect(r, kEditFill);
    gfx::rectLines(r, 2, gfx::kWhite);
  } else if (focused) {
    gfx::rect(r, kFocusFill);
    gfx::rectLines(r, 2, kAccent);
  } else {
    gfx::rect(r, kFill);
    gfx::rectLines(r, 1, kOutline);
  }
}

void Ui::begin() {
  using sys::Key;
  // Widgets number themselves from 0 in declaration order, so focus and textFocus are indices into
  // the previous frame's layout.
  count = 0;
  clock += sys::frameTime();
  const zor::Vec2 d = sys::mouseDelta();
  // Hover takes the focus only when the mouse moved (summed axis movement over 0.5), so a cursor
  // resting on a widget does not undo keyboard or pad steps.
  mouseMoved = std::fabs(d.x) + std::fabs(d.y) > 0.5f;

  const bool editing = textFocus >= 0;
  // Alt+Return is the fullscreen chord, not a confirm.
  const bool alt = sys::keyDown(Key::LeftAlt) || sys::keyDown(Key::RightAlt);
  // Space confirms only when no field is being edited, so it can be typed.
  confirm = (sys::keyPressed(Key::Return) && !alt) || sys::keyPressed(Key::KeypadEnter) ||
            (!editing && sys::keyPressed(Key::Space)) || padWent(sys::Pad::South);
  // While a field is edited the arrow keys move nothing but its text.
  left = (!editing && pressedOrRepeated(Key::Left)) || padWent(sys::Pad::DpadLeft);
  right = (!editing && pressedOrRepeated(Key::Right)) || padWent(sys::Pad::DpadRight);

  const bool tab = sys::keyPressed(Key::Tab);
  const bool shift = sys::keyDown(Key::LeftShift);
  int step = 0;
  // When Down and Up both come in one frame, the later assignment makes the step -1.
  if (sys::keyPressed(Key::Down) || (tab && !shift) || padWent(sys::Pad::DpadDown)) step = 1;
  if (sys::keyPressed(Key::Up) || (tab && shift) || padWent(sys::Pad::DpadUp)) step = -1;
  // Tab while editing asks whichever field gets the focus to start editing at once, in textField.
  if (tab && editing) editFocused = true;
  keystrokeRead = 0;
  steppedFrom = -1;
  // Wrapping needs the previous frame's widget count; with no widgets last frame nothing moves.
  if (step != 0 && lastCount >= 1) {
    // The field left keeps what was typed before the step; the next one
    // takes what came after its Tab.
    if (editing) {
      steppedFrom = textFocus;
      // Example: keystrokes a, b, Tab, c give stepAt 2 and keystrokeRead 3, so the old field gets
      // "ab" and the next field "c". A step by arrow or pad sets both to the count: the old field
      // keeps everything and the new one reads nothing.
      stepAt = tab ? firstTab() : sys::keystrokeCount();
      keystrokeRead = std::min(stepAt + 1, sys::keystrokeCount());
    }
    // C++ % keeps the sign, so the sum is reduced twice: focus 0, step -1, lastCount 4 gives (-1 %
    // 4 + 4) % 4 = 3.
    focus = ((focus + step) % lastCount + lastCount) % lastCount;
    textFocus = -1;
    play(Sfx::UiHover);
  }
}

void Ui::end() {
  // A Tab's request lasts one frame; if no field took it, it is dropped here.
  editFocused = false;
  sys::setTextInput(textFocus >= 0);
  lastCount = count;
  // The focus is clamped when the screen now has fewer widgets; with none it is left as is.
  if (lastCount >= 1) {
    if (focus < 0) focus = 0;
    if (focus > count - 1) focus = count - 1;
  }
}

bool Ui::hovered(gfx::RectF r) const {
  const zor::Vec2 p = sys::mousePosition();
  return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

bool Ui::button(gfx::RectF r, const std::string& label, bool enabled) {
  const int i = count++;
  const float s = scale;
  const bool over = enabled && hovered(r);
  if (over && mouseMoved) {
    // The hover sound plays only when the focus actually moves to this button.
    if (focus != i) play(Sfx::UiHover);
    focus = i;
  }
  const bool focused = enabled && focus == i;
  box(r, focused, false);
  if (focused) gfx::rect(r.x, r.y, 5 * s, r.h, kAccent);
  const gfx::Color colour = focused ? gfx::kWhite : enabled ? kText : kDim;
  gfx::textCentered(label, r.x + r.w / 2, r.y + (r.h - 18 * s) / 2, 18 * s, colour);

  // Confirm counts only while no text field is being edited; a click counts whenever the mouse is
  // over the button.
  const bool activated =
      (over && sys::mousePressed(sys::Mouse::Left)) || (focused && confirm && textFocus < 0);
  if (activated) play(Sfx::UiClick);
  return activated;
}

bool Ui::toggle(gfx::RectF r, const std::string& label, bool value) {
  const int i = count++;
  const float s = scale;
  const bool over = hovered(r);
  if (over && mouseMoved) focus = i;
  const bool focused = focus == i;
  // Left and right flip it as well as confirm; flipping before drawing makes the frame show the
  // value it returns.
  if ((over && sys::mousePressed(sys::Mouse::Left)) || (focused && (confirm || left || right))) {
    value = !value;
    play(Sfx::UiClick);
  }

  box(r, focused, false);
  gfx::text(label, r.x + 16 * s, r.y + (r.h - 16 * s) / 2, 16 * s, kText);
  const float tx = r.x + r.w - 60 * s;
  const float ty = r.y + (r.h - 20 * s) / 2;
  gfx::rect(tx, ty, 44 * s, 20 * s, value ? gfx::scale(kAccent, 0.5f) : kTrack);
  gfx::rect(value ? tx + 24 * s : tx, ty, 20 * s, 20 * s, value ? kAccent : kDim);
  return value;
}

float Ui::slider(gfx::RectF r, const std::string& label, float value) {
  const int i = count++;
  const float s = scale;
  const bool over = hovered(r);
  if (over && mouseMoved) focus = i;
  const bool focused = focus == i;

  const float x0 = r.x + 0.45f * r.w;
  const float y = r.y + r.h / 2 - 3 * s;
  const float w = 0.5f * r.w - 16 * s;
  // With r.x 0, r.w 400 and scale 1, x0 is 180 and w 184, so a mouse at 272 gives 0.5. The w > 0
  // test avoids dividing by zero or a negative width.
  if (over && sys::mouseDown(sys::Mouse::Left) && w > 0) value = (sys::mousePosition().x - x0) / w;
  if (focused) {
    // Each press or repeat moves 0.05, twenty steps end to end.
    if (left) value -= 0.05f;
    if (right) value += 0.05f;
  }
  // NaN becomes 0; anything else is clamped to 0..1.
  value = std::isnan(value) ? 0.0f : std::fmin(std::fmax(value, 0.0f), 1.0f);

  box(r, focused, false);
  gfx::text(label, r.x + 16 * s, r.y + (r.h - 16 * s) / 2, 16 * s, kText);
  gfx::rect(x0, y, w, 6 * s, kTrack);
  gfx::rect(x0, y, value * w, 6 * s, kAccent);
  gfx::rect(x0 + value * w - 4 * s, y - 6 * s, 8 * s, 18 * s, gfx::kWhite);
  return value;
}

bool Ui::textField(gfx::RectF r, const std::string& label, std::string& text, unsigned maxBytes, bool secret) {
  using sys::Key;
  const int i = count++;
  const float s = scale;
  const bool over = hovered(r);
  // Taken before clicks change textFocus, so a field clicked this frame does not count as already
  // editing.
  const bool wasEditing = textFocus == i;
  bool ended = false;

  const bool click = sys::mousePressed(sys::Mouse::Left);
  if (over && mouseMoved) focus = i;
  // A click inside starts editing; a click elsewhere ends this field's editing without reporting
  // Enter.
  if (over && click) {
    focus = i;
    textFocus = i;
  } else if (!over && click && wasEditing) {
    textFocus = -1;
  }

  bool byEnter = false;
  // Takes the edit Tab requested in begin; clearing editFocused stops a later field from taking it
  // too.
  if (editFocused && focus == i) {
    textFocus = i;
    editFocused = false;
  } else if (focus == i && confirm && textFocus != i && !sys::keyPressed(Key::Space)) {
    textFocus = i;
    byEnter = true;
  }

  // The frame's typing and editing keys apply in the order they came. The
  // Enter that starts editing does not end it again; a later one does.
  if (i == steppedFrom) {
    // The field left by a step reads keystrokes from 0 up to the Tab, so text typed before the Tab
    // lands here; an Enter among them reports ended.
    int at = 0;
    ended = applyKeystrokes(text, at, stepAt, maxBytes, secret, false) == Ending::Enter;
  }
  if (textFocus == i) {
    // Non-secret fields pass unicode false and keep only printable ASCII. The Enter that started
    // editing is skipped, but not when the field was already being edited.
    const Ending how =
        applyKeystrokes(text, keystrokeRead, sys::keystrokeCount(), maxBytes, secret, byEnter && !wasEditing);
    // Escape and Enter both stop editing; only Enter makes the call return true.
    if (how != Ending::None) {
      textFocus = -1;
      ended = how == Ending::Enter;
    }
  }

  const bool editing = textFocus == i;
  box(r, focus == i, editing);
  gfx::text(label, r.x + 16 * s, r.y + 7 * s, 10 * s, kDim);
  std::string shown = secret ? masked(text) : text;
  // The cursor shows during the first half of each whole unit of clock.
  if (editing && clock - std::floor(clock) < 0.5f) shown += '_';
  // The end of a long text stays in view.
  while (shown.size() >= 2 && gfx::textWidth(shown, 18 * s) > r.w - 32 * s) shown.erase(0, 1);
  gfx::text(shown, r.x + 16 * s, r.y + 22 * s, 18 * s, kText);
  return ended;
}

void Ui::appendTyped(std::string& text, const std::string& typed, unsigned maxBytes, bool unicode) {
  const std::size_t n = typed.size();
  std::size_t k = 0;
  while (k < n) {
    const unsigned char b = static_cast<unsigned char>(typed[k]);
    std::size_t length = 0;
    if (b < 0x80) {
      // Printable ASCII 32..126 is one byte; controls and 127 get length 0 and are skipped.
      length = b >= 32 && b <= 126 ? 1 : 0;
    } else if (unicode) {
      // Lead bytes C2–DF start 2-byte, E0–EF 3-byte and F0–F4 4-byte sequences; C0, C1, F5–FF and
      // stray continuation bytes give 0. Without unicode every byte above 0x7F stays at length 0.
      const std::size_t wanted = b >= 0xc2 && b <= 0xdf ? 2 : b >= 0xe0 && b <= 0xef ? 3 : b >= 0xf0 && b <= 0xf4 ? 4 : 0;
      bool whole = wanted > 0 && k + wanted <= n;
      // Example: C3 41 has a lead wanting 2 bytes but 41 is no continuation, so C3 alone is
      // skipped and the next pass appends 'A'.
      for (std::size_t c = 1; whole && c < wanted; ++c) whole = continuation(static_cast<unsigned char>(typed[k + c]));
      length = whole ? wanted : 0;
    }
    if (length == 0) {
      ++k;  // a control byte, or a lead byte without its sequence
      continue;
    }
    // A character that would pass maxBytes is dropped, but shorter ones after it can still fit:
    // text "ab", maxBytes 3, typed "éc" skips é (2 + 2 > 3) and appends c.
    if (text.size() + length <= maxBytes) text.append(typed, k, length);
    k += length;
  }
}
