// A stand-in art of flat tinted cells, for a theme whose own art is still
// to come. Each theme's file drops it once its art exists.
#pragma once

#include "render/theme_art.h"

namespace art {

class FlatArt final : public ThemeArt {
 public:
  struct Tones {
    gfx::Color floor, water, pit, wall;
  };
  explicit FlatArt(const Tones& tones) : tones(tones) {}

  void floor(const Ctx& c, int col, int row) const override;
  void water(const Ctx& c, int col, int row) const override;
  void pit(const Ctx& c, int col, int row) const override;
  void wall(const Ctx& c, int col, int row) const override;
  void room(const Ctx&, const zor::Room&, int) const override {}
  void prop(const Ctx&, const zor::Prop&, unsigned) const override {}
  void update(const Ctx&) override {}

 private:
  Tones tones;
};

}  // namespace art
