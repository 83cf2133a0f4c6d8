// What the App's full-screen menus share: their colours and the
// word-wrapping text routine.
#pragma once

#include <string>

#include "platform/gfx.h"

inline constexpr gfx::Color kTitleWhite = 0xfffff8f4;
inline constexpr gfx::Color kBodyText = 0xfff7ede6;
inline constexpr gfx::Color kFailureRed = 0xff6b6bff;
inline constexpr gfx::Color kFaint = 0xff80665a;
inline constexpr gfx::Color kStatusAlert = 0xff8a8aff;

// Draws text word-wrapped into lines no wider than width, each centred on
// centreX, the first with its top at y; returns the height used. Words are
// cut at single blanks and a word wider than width stands alone, uncut.
float paragraph(const std::string& text, float centreX, float y, float width, float size, gfx::Color colour);
// The narrowest width at which paragraph still needs as few lines as at
// width, so that wrapped lines come out even rather than one word short.
float evenWidth(const std::string& text, float width, float size);
