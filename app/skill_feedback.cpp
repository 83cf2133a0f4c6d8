// What skills and consumables look and sound like when used: grenades,
// the class skills, stun pulses, arc lightning, eating, shield charging and
// the Bastion's wall.
#include <cmath>

#include "app/feedback_internal.h"

using feedback::kGold;
using feedback::kPi;
using feedback::kWhite;

void App::skillEvent(const zor::Event& event, const zor::Session& session, bool live) {
  using S = zor::SkillCue;
  const feedback::Cue c(*this, event, session, live);
  const zor::Event& e = event;
  const zor::Vec2 at = e.pos;
  // value is the effect's radius for the ring cues and the bolt's angle for ArcLightning.
  const float r = e.value;
  // own is judged from b, which ArcLightning reads as a length instead.
  const bool own = c.isOwn(e.b);
  switch (static_cast<S>(e.a)) {
    case S::Grenade:
      fx.ring(at, 4, 22, 0.3f, 0xff3d9aff, 2);
      c.either(e.b, Sfx::Grenade, 0.8f, 0.64f);
      break;
    case S::Fortify: {
      const gfx::Color tank = gfx::roleColor(1);
      fx.ring(at, 10, r, 0.55f, tank, 6);
      fx.ring(at, 10, r * 0.6f, 0.4f, gfx::mix(tank, kWhite, 0.5f), 3);
      fx.glow(at, r * 0.7f, tank, 0.3f);
      fx.sparks(at, tank, 20, 300, 0.5f, 2.5f, 0, kPi);
      c.either(e.b, Sfx::Fortify, 0.9f, 0.72f);
      break;
    }
    case S::Renewal: {
      const gfx::Color healer = gfx::roleColor(2);
      fx.ring(at, 10, r, 0.7f, healer, 6);
      fx.glow(at, r * 0.7f, healer, 0.35f);
      for (int i = 0; i < 10; ++i) {
        // Ten spark bursts sit evenly on a circle at half the radius. For example, i 5 gives angle
        // pi, the leftmost point.
        const float a = 2 * kPi * i / 10;
        fx.sparks(at + zor::Vec2{std::cos(a), std::sin(a)} * (r * 0.5f), healer, 2, 90, 0.6f, 3, -kPi / 2, 0.4f);
      }
      c.either(e.b, Sfx::Renewal, 0.9f, 0.72f);
      break;
    }
    case S::StunPulse:
      fx.ring(at, 10, r, 0.45f, 0xffffd89f, 8);
      fx.ring(at, 10, r * 0.7f, 0.35f, kWhite, 3);
      fx.glow(at, r * 0.5f, 0xffffd89f, 0.25f);
      fx.sparks(at, 0xff7af0ff, 24, r * 2.5f, 0.4f, 2.5f, 0, kPi);
      if (own) c.shake(0.15f);
      c.either(e.b, Sfx::Stun, 0.9f, 0.72f);
      break;
    case S::ArcLightning: {
      // b is the bolt's length here, value its angle.
      const float length = e.b;
      // The bolt runs from its far end, found by going length along angle r, back to the event's
      // position.
      fx.bolt(at + zor::Vec2{std::cos(r), std::sin(r)} * length, at, 0xffffd38f, 0.28f);
      c.at(Sfx::Stun, 0.35f);
      break;
    }
    case S::Eat:
      fx.sparks(at, 0xff47b5ff, 8, 120, 0.4f, 2, -kPi / 2, 0.8f);
      if (own) fx.text(at - zor::Vec2{0, 30}, "EATING...", 0xff47b5ff, 11, 1.0f);
      c.either(e.b, Sfx::Eat, 0.8f, 0.64f);
      break;
    case S::ShieldCharge:
      fx.ring(at, 40, 8, 0.5f, 0xffffe15c, 4);
      fx.glow(at, 60, 0xffffe15c, 0.4f);
      if (own) fx.text(at - zor::Vec2{0, 30}, "SHIELD CHARGING", 0xffffe15c, 11, 1.0f);
      c.either(e.b, Sfx::ShieldUp, 0.8f, 0.64f);
      break;
    case S::SkillLearned:
      // A learned skill shows its ring, sparks and sound only for the own player.
      if (!own) break;
      fx.ring(at, 10, 80, 0.5f, kGold, 4);
      fx.sparks(at, kGold, 16, 260, 0.5f, 2.5f, 0, kPi);
      c.plain(Sfx::SkillPick, 0.9f);
      break;
    case S::Denied:
      // Denied only plays a sound for the own player, with no effect drawn.
      if (own) c.plain(Sfx::Denied, 0.5f);
      break;
    case S::Bastion:
      fx.ring(at, 14, r, 0.45f, 0xffffe15c, 7);
      fx.ring(at, 8, r * 0.85f, 0.35f, gfx::mix(0xffffe15c, kWhite, 0.6f), 3);
      fx.glow(at, r * 0.8f, 0xffffe15c, 0.25f);
      break;
    // Any other cue draws and plays nothing.
    default: break;
  }
}
