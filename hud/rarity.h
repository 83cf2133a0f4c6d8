// The word for a skill's rarity, shared by the gear screen and the HUD. Gear
// rarities have their own names (zor::rarityName).
#pragma once

// 0-2 after clamping: "COMMON", "RARE", "EPIC".
inline const char* rarityWord(int rarity) {
  static const char* const kWords[3] = {"COMMON", "RARE", "EPIC"};
  return kWords[rarity < 0 ? 0 : rarity > 2 ? 2 : rarity];
}
