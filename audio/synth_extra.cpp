// Effects 48-69: small scores on the synthesis voices over one unlooped bus.
#include <cmath>
#include <cstdint>

#include "audio/synth_detail.h"

namespace synth {
namespace {

// Builds effects 48-69 by scoring calls to the shared synthesis voices onto one unlooped bus sized
// from kExtras, then finishing it at that entry's level. Each effect gets its own Lcg seeded from
// its index, and only hiss and the score's own draws step it, so the order of those calls inside a
// case fixes the noise: moving, adding or removing one changes every later noise layer of that
// effect. The short names below alias the band and shape enumerators.
constexpr Band LP = Band::LowPass, BP = Band::BandPass, HP = Band::HighPass;
constexpr Shape Sin = Shape::Sine, Sq = Shape::Square, Saw = Shape::Saw, Tri = Shape::Triangle;

// Bus length in samples and the peak level handed to finishEffect.
struct Extra {
  std::uint32_t length;
  float level;
};

// Lengths in samples and peak levels of effects 48-69.
constexpr Extra kExtras[22] = {
    {22050, 0.5f},   // Grenade
    {14112, 0.35f},  // Blink
    {24255, 0.6f},   // Stun
    {24255, 0.5f},   // Eat
    {24255, 0.38f},  // ShieldUp
    {52920, 0.55f},  // SkillOffer
    {35280, 0.6f},   // SkillPick
    {39690, 0.8f},   // Fortify
    {52920, 0.5f},   // Renewal
    {39690, 0.55f},  // Overdrive
    {119070, 0.45f}, // Siren
    {92609, 0.9f},   // JetPass
    {114659, 0.95f}, // AirStrike
    {66150, 0.45f},  // MeteorFall
    {88200, 0.95f},  // MeteorImpact
    {44100, 0.5f},   // PortalOpen
    {26460, 0.4f},   // Warp
    {90405, 0.5f},   // FlareAlarm
    {110250, 0.65f}, // Breach
    {110250, 0.6f},  // WheelSpin
    {55125, 0.65f},  // WheelStop
    {26460, 0.5f},   // Splash
};

// Instruments for play(); fields left out keep Patch's defaults, e.g. filterDecay 0.2 and
// vibratoRate 5.
const Patch kStun{.shape = Sq, .gain = 0.25f, .attack = 0.002f, .decay = 0.08f, .sustain = 0, .release = 0.05f,
                  .cutoff = 2500, .filterEnv = 4000, .filterDecay = 0.05f, .resonance = 0.5f};
const Patch kOffer{.shape = Sin, .gain = 0.08f, .attack = 0.08f, .sustain = 1, .release = 0.6f, .vibrato = 0.004f,
                   .vibratoRate = 7};
const Patch kPick{.shape = Sq, .gain = 0.12f, .attack = 0.004f, .decay = 0.25f, .sustain = 0.3f, .release = 0.25f,
                  .cutoff = 2400, .filterEnv = 2000, .filterDecay = 0.1f};
const Patch kRenewal{.shape = Sin, .gain = 0.22f, .attack = 0.15f, .decay = 0.5f, .sustain = 0.3f, .release = 0.4f,
                     .vibrato = 0.004f};
const Patch kRenewalHigh{.shape = Tri, .gain = 0.05f, .attack = 0.2f, .decay = 0.4f, .sustain = 0.2f, .release = 0.4f};
const Patch kWheelNote{.shape = Saw, .gain = 0.14f, .attack = 0.01f, .decay = 0.2f, .sustain = 0.6f, .release = 0.05f,
                       .cutoff = 1500, .filterEnv = 2500, .filterDecay = 0.08f};
const Patch kWheelChord{.shape = Saw, .gain = 0.11f, .attack = 0.01f, .decay = 0.3f, .sustain = 0.5f, .release = 0.3f,
                        .cutoff = 1800, .filterEnv = 2500, .filterDecay = 0.1f, .vibrato = 0.006f,
                        .vibratoRate = 6, .vibratoDelay = 0.15f};

// A draw taken by the score itself, in [0, 1).
double draw(Lcg& rng) { return (static_cast<double>(rng.next()) + 1.0) / 2.0; }

// Note number to Hz, e.g. n(69) = 440.
float n(int note) { return noteFreq(note); }

// Times are seconds from the bus start. Cases that call hiss or draw must keep their call order to
// keep their sound.
void score(Sfx sfx, Bus& b, Lcg& rng) {
  switch (sfx) {
    case Sfx::Grenade:
      ring(b, 0, 2900, 0.25f, 0.05f, {{1, 1, 1}, {2.43f, 0.6f, 0.6f}, {4.1f, 0.3f, 0.4f}});
      hiss(b, rng, 0, 0.03, 0.3f, HP, 5000, 5000, 0.0005f, 0.006f, 0.01f, 1.4f);
      thump(b, 0.09, 520, 300, 0.01f, 0.02f, 0.2f);
      hiss(b, rng, 0.14, 0.32, 0.5f, BP, 500, 1800, 0.12f, 0, 0.18f, 1);
      break;
    case Sfx::Blink:
      // A falling sine and a rising triangle overlap from 0.07 s over a band-pass sweep from 6000
      // down to 1500 Hz.
      glide(b, 0, {{0, 2600}, {0.09f, 380}}, Sin, 0.5f, 0.002f, 0.04f, 0, 5, 0);
      glide(b, 0.07, {{0, 300}, {0.2f, 2200}}, Tri, 0.35f, 0.01f, 0.08f, 0, 5, 0);
      hiss(b, rng, 0, 0.26, 0.22f, BP, 6000, 1500, 0.004f, 0, 0.12f, 0.8f);
      break;
    case Sfx::Stun:
      fm(b, 0, 0.5, 110, 3.03f, 9, 0.12f, 0.15f, 0.45f, 0.002f);
      play(b, 0, 0.3, 95, kStun, 1);
      thump(b, 0, 180, 55, 0.03f, 0.08f, 0.5f);
      // Twelve high-pass crackles 28 ms apart, each start jittered up to 10 ms, gain falling from
      // 0.4 to 0.4/12 at k = 11. The draw precedes each hiss, so draws and noise interleave in the
      // generator.
      for (int k = 0; k < 12; ++k) {
        const double u = draw(rng);
        hiss(b, rng, 0.015 + 0.028 * k + 0.01 * u, 0.01, 0.4f * (1 - k / 12.0f), HP, 4000, 4000, 0.0003f, 0.003f,
             0.003f, 1.4f);
      }
      glide(b, 0.03, {{0, 1700}, {0.4f, 380}}, Sin, 0.12f, 0.005f, 0.2f, 0.03f, 23, 0);
      break;
    case Sfx::Eat:
      // Three bites 0.13 s apart with up to 10 ms jitter; the band-pass starts at 2200, 1900 then
      // 1600 Hz, and four ticks 12 ms apart follow 15 ms into each bite.
      for (int k = 0; k < 3; ++k) {
        const double t = 0.13 * k + 0.01 * draw(rng);
        hiss(b, rng, t, 0.07, 0.5f, BP, 2200.0f - 300.0f * k, 1500, 0.002f, 0.018f, 0.01f, 1);
        hiss(b, rng, t, 0.06, 0.4f, LP, 700, 400, 0.002f, 0.02f, 0.01f, 1.4f);
        for (int j = 0; j < 4; ++j)
          hiss(b, rng, t + 0.015 + 0.012 * j, 0.008, 0.25f, HP, 3000, 3000, 0.0004f, 0.002f, 0.002f, 1.4f);
      }
      // freqTo above freqFrom, so this thump rises in pitch.
      thump(b, 0.44, 170, 330, 0.02f, 0.035f, 0.4f);
      break;
    case Sfx::ShieldUp:
      glide(b, 0, {{0, 220}, {0.4f, 880}}, Sin, 0.35f, 0.02f, 0.1f, 0.03f, 18, 0);
      glide(b, 0, {{0, 330}, {0.4f, 1320}}, Tri, 0.16f, 0.02f, 0.1f, 0.03f, 18, 0);
      ring(b, 0.36, 1760, 0.3f, 0.09f, {{1, 1, 1}, {2, 0.4f, 0.7f}, {3, 0.2f, 0.5f}});
      hiss(b, rng, 0, 0.4, 0.07f, HP, 5000, 9000, 0.3f, 0, 0.05f, 1.4f);
      break;
    case Sfx::SkillOffer: {
      constexpr int kNotes[5] = {76, 80, 83, 88, 92};
      // Five bell notes 55 ms apart.
      for (int k = 0; k < 5; ++k)
        ring(b, 0.055 * k, n(kNotes[k]), 0.22f, 0.3f,
             {{1, 1, 1}, {2, 0.3f, 0.6f}, {3.01f, 0.15f, 0.4f}, {4.2f, 0.06f, 0.3f}});
      play(b, 0.2, 0.95, n(88), kOffer, 1);
      play(b, 0.2, 0.95, n(95), kOffer, 1);
      hiss(b, rng, 0.05, 1, 0.06f, HP, 7000, 9000, 0.2f, 0, 0.7f, 1.4f);
      break;
    }
    case Sfx::SkillPick: {
      constexpr int kNotes[4] = {60, 67, 72, 76};
      // Each start is 18 ms later and its length 18 ms shorter, so all four notes end at 0.72 s.
      for (int k = 0; k < 4; ++k) play(b, 0.018 * k, 0.72 - 0.018 * k, n(kNotes[k]), kPick, 1);
      ring(b, 0.07, n(84), 0.15f, 0.25f, {{1, 1, 1}, {2, 0.3f, 0.5f}});
      thump(b, 0, 220, 120, 0.02f, 0.06f, 0.3f);
      break;
    }
    case Sfx::Fortify:
      thump(b, 0, 160, 45, 0.03f, 0.16f, 0.9f);
      ring(b, 0, 196, 0.5f, 0.32f,
           {{1, 1, 1}, {2.32f, 0.7f, 0.8f}, {3.67f, 0.5f, 0.6f}, {5.11f, 0.35f, 0.45f}, {6.93f, 0.2f, 0.3f}});
      hiss(b, rng, 0, 0.25, 0.6f, BP, 3500, 1800, 0.0005f, 0.04f, 0.05f, 1);
      glide(b, 0.05, {{0, 600}, {0.7f, 900}}, Sin, 0.1f, 0.05f, 0.4f, 0.01f, 7, 0);
      break;
    case Sfx::Renewal: {
      constexpr int kNotes[4] = {65, 69, 72, 77};
      for (int k = 0; k < 4; ++k) {
        // Starts 80 ms apart with lengths ending together at 1.05 s; each note is doubled an
        // octave up on the triangle patch.
        play(b, 0.08 * k, 1.05 - 0.08 * k, n(kNotes[k]), kRenewal, 1);
        play(b, 0.08 * k, 1.05 - 0.08 * k, n(kNotes[k] + 12), kRenewalHigh, 1);
      }
      glide(b, 0, {{0, 330}, {0.6f, 660}}, Sin, 0.1f, 0.2f, 0.3f, 0, 5, 0);
      hiss(b, rng, 0.1, 1, 0.05f, HP, 6000, 9000, 0.3f, 0, 0.5f, 1.4f);
      break;
    }
    case Sfx::Overdrive:
      // The square voice runs at about 1.5 times the saw at each point, e.g. 195 over 130.
      glide(b, 0, {{0, 55}, {0.22f, 130}, {0.32f, 95}, {0.8f, 260}}, Saw, 0.45f, 0.01f, 0.1f, 0.02f, 31, 1600);
      glide(b, 0, {{0, 82}, {0.22f, 195}, {0.32f, 142}, {0.8f, 390}}, Sq, 0.15f, 0.01f, 0.1f, 0.02f, 29, 1200);
      hiss(b, rng, 0, 0.8, 0.2f, LP, 400, 3000, 0.05f, 0, 0.1f, 1.4f);
      glide(b, 0.55, {{0, 1200}, {0.3f, 2400}}, Sin, 0.15f, 0.02f, 0.15f, 0, 5, 0);
      break;
    case Sfx::Siren:
      // The saw voice runs at 1.19 times the square's frequency at each point, e.g. 178.5 = 1.19 *
      // 150.
      glide(b, 0, {{0, 150}, {1, 560}, {1.5f, 580}, {2.6f, 200}}, Sq, 0.22f, 0.25f, 0.5f, 0.004f, 6, 1800);
      glide(b, 0, {{0, 178.5f}, {1, 666.4f}, {1.5f, 690.2f}, {2.6f, 238}}, Saw, 0.16f, 0.25f, 0.5f, 0.004f, 6, 2200);
      break;
    case Sfx::JetPass:
      // Rising band-passed noise, a falling roar from 0.88 s and a low rumble, over a saw gliding
      // down from 3100 Hz through a 5000 Hz cut-off.
      hiss(b, rng, 0, 0.6, 0.22f, BP, 700, 1500, 0.6f, 0, 0.1f, 1);
      hiss(b, rng, 0.45, 0.5, 0.6f, BP, 1400, 3000, 0.45f, 0, 0.06f, 1);
      hiss(b, rng, 0.88, 1.2, 0.75f, BP, 2600, 300, 0.03f, 0.4f, 0.3f, 1);
      hiss(b, rng, 0.3, 1.7, 0.5f, LP, 200, 110, 0.55f, 0.6f, 0.4f, 1.4f);
      glide(b, 0, {{0, 3100}, {0.75f, 2900}, {1.05f, 1800}, {2, 1550}}, Saw, 0.12f, 0.8f, 0.9f, 0, 5, 5000);
      break;
    case Sfx::AirStrike: {
      // Start times and gains in single precision: the second blast starts
      // at sample 14111, not 14112.
      constexpr float kStarts[5] = {0, 0.32f, 0.58f, 0.95f, 1.3f};
      for (int k = 0; k < 5; ++k) {
        const double t = kStarts[k];
        // Gains 1.0, 0.9 down to 0.6 for k = 0..4; the thumps start 6 Hz lower each, 90 to 66 Hz.
        const float g = 1.0f - 0.1f * static_cast<float>(k);
        hiss(b, rng, t, 1.1, 1.2f * g, LP, 4000, 120, 0.002f, 0.35f, 0.3f, 1.4f);
        thump(b, t, static_cast<float>(90 - 6 * k), 28, 0.05f, 0.3f, g);
        hiss(b, rng, t, 0.05, 0.6f * g, HP, 5000, 3000, 0.0005f, 0.015f, 0.01f, 1.4f);
      }
      // One low rumble lasting 2.55 s under all five blasts.
      hiss(b, rng, 0, 2.55, 0.5f, LP, 200, 90, 0.1f, 0.9f, 0.5f, 1.4f);
      break;
    }
    case Sfx::MeteorFall:
      glide(b, 0, {{0, 2400}, {1.45f, 420}}, Sin, 0.3f, 0.15f, 0.05f, 0.015f, 9, 0);
      glide(b, 0, {{0, 3600}, {1.45f, 630}}, Tri, 0.06f, 0.15f, 0.05f, 0.015f, 9, 0);
      hiss(b, rng, 0, 1.45, 0.5f, BP, 500, 2200, 1.2f, 0, 0.05f, 1.4f);
      break;
    case Sfx::MeteorImpact:
      thump(b, 0, 80, 22, 0.08f, 0.45f, 0.8f);
      thump(b, 0, 180, 45, 0.02f, 0.12f, 0.7f);
      hiss(b, rng, 0, 1.9, 1.3f, LP, 4500, 150, 0.002f, 0.5f, 0.3f, 1.4f);
      hiss(b, rng, 0, 0.7, 0.9f, BP, 1400, 300, 0.002f, 0.2f, 0.1f, 1.2f);
      hiss(b, rng, 0, 0.08, 0.6f, HP, 4000, 2500, 0.0005f, 0.02f, 0.02f, 1.4f);
      // Fourteen debris ticks at 0.2 + u1 s, between 0.2 and 1.2 s, with gain 0.2 * (1.2 - t)
      // fading toward 0 and a start cut-off of 1500 to 3500 Hz; both draws come before each tick's
      // noise.
      for (int k = 0; k < 14; ++k) {
        const double u1 = draw(rng), u2 = draw(rng);
        const double t = 0.2 + u1;
        hiss(b, rng, t, 0.03, static_cast<float>(0.2 * (1.2 - t)), BP, static_cast<float>(1500 + 2000 * u2), 1200,
             0.001f, 0.01f, 0.01f, 1);
      }
      break;
    case Sfx::PortalOpen:
      glide(b, 0, {{0, 160}, {0.95f, 720}}, Sin, 0.4f, 0.2f, 0.25f, 0.06f, 9, 0);
      glide(b, 0, {{0, 240}, {0.95f, 1080}}, Tri, 0.2f, 0.25f, 0.25f, 0.07f, 7, 0);
      glide(b, 0, {{0, 80}, {0.95f, 90}}, Saw, 0.15f, 0.3f, 0.3f, 0.02f, 4, 500);
      hiss(b, rng, 0, 0.95, 0.15f, BP, 400, 3500, 0.4f, 0, 0.3f, 0.6f);
      break;
    case Sfx::Warp:
      glide(b, 0, {{0, 1400}, {0.5f, 140}}, Sin, 0.45f, 0.01f, 0.15f, 0.05f, 12, 0);
      glide(b, 0, {{0, 2100}, {0.5f, 210}}, Tri, 0.18f, 0.01f, 0.15f, 0.05f, 12, 0);
      thump(b, 0, 220, 60, 0.05f, 0.12f, 0.35f);
      hiss(b, rng, 0, 0.45, 0.2f, BP, 4000, 500, 0.005f, 0.15f, 0.1f, 0.8f);
      break;
    case Sfx::FlareAlarm:
      // Four pulses 0.5 s apart; the square runs about 1.19 times the saw, e.g. 452 over 380.
      for (double t : {0.0, 0.5, 1.0, 1.5}) {
        glide(b, t, {{0, 380}, {0.3f, 400}, {0.4f, 330}}, Saw, 0.3f, 0.015f, 0.05f, 0.012f, 35, 2400);
        glide(b, t, {{0, 452}, {0.3f, 476}, {0.4f, 392}}, Sq, 0.18f, 0.015f, 0.05f, 0.012f, 35, 2000);
      }
      break;
    case Sfx::Breach:
      // A thump and a short high click, then four long noise beds from 0.02 s; the last passes
      // damping 0.08, far below the 1 to 1.6 of the others.
      thump(b, 0, 120, 40, 0.02f, 0.1f, 0.7f);
      hiss(b, rng, 0, 0.06, 0.6f, HP, 3000, 2000, 0.0005f, 0.02f, 0.02f, 1.4f);
      hiss(b, rng, 0.02, 2.45, 0.6f, BP, 1800, 1100, 0.06f, 1.6f, 0.4f, 1.6f);
      hiss(b, rng, 0.02, 2.45, 0.22f, HP, 5000, 4000, 0.06f, 1.2f, 0.4f, 1.4f);
      hiss(b, rng, 0.02, 2.45, 0.5f, LP, 500, 250, 0.1f, 1.4f, 0.4f, 1.4f);
      hiss(b, rng, 0.05, 2.3, 0.12f, BP, 2600, 1900, 0.2f, 1.2f, 0.4f, 0.08f);
      break;
    case Sfx::WheelSpin:
      // Clicks that slow down by 7% each, 23 of them before 2.35 s.
      for (double t = 0, step = 0.045; t < 2.35; t += step, step *= 1.07) {
        ring(b, t, 1500, 0.3f, 0.012f, {{1, 1, 1}, {2.3f, 0.6f, 0.6f}, {3.9f, 0.3f, 0.4f}});
        hiss(b, rng, t, 0.015, 0.25f, BP, 3000, 3000, 0.0005f, 0.004f, 0.003f, 1);
      }
      break;
    case Sfx::WheelStop:
      thump(b, 0, 300, 150, 0.01f, 0.04f, 0.4f);
      ring(b, 0, 1800, 0.2f, 0.02f, {{1, 1, 1}, {2.3f, 0.5f, 0.6f}});
      // Three rising notes 0.1 s apart, then a five-note chord from 0.38 s.
      play(b, 0.08, 0.11, n(67), kWheelNote, 1);
      play(b, 0.18, 0.11, n(72), kWheelNote, 1);
      play(b, 0.28, 0.11, n(76), kWheelNote, 1);
      for (int note : {60, 64, 67, 72, 76}) play(b, 0.38, 0.85, n(note), kWheelChord, 1);
      hiss(b, rng, 0.38, 0.8, 0.1f, HP, 6000, 6000, 0.002f, 0.25f, 0.3f, 1.4f);
      break;
    case Sfx::Splash:
      hiss(b, rng, 0, 0.35, 0.5f, BP, 1800, 500, 0.004f, 0.12f, 0.05f, 1);
      // Twelve droplets starting between 0.03 and 0.43 s at 350 to 1050 Hz, each thump rising to
      // 2.6 times its start, with gain 0.25 * (1 - t).
      for (int k = 0; k < 12; ++k) {
        const double u1 = draw(rng), u2 = draw(rng);
        const double t = 0.03 + 0.4 * u1;
        const float f = static_cast<float>(350 + 700 * u2);
        thump(b, t, f, 2.6f * f, 0.025f, 0.03f, static_cast<float>(0.25 * (1 - t)));
      }
      break;
    // Values with no case leave the bus silent; finishEffect keeps it all zero.
    default:
      break;
  }
}

}  // namespace

std::vector<float> buildExtraSfx(Sfx sfx) {
  const int index = static_cast<int>(sfx);
  // Outside 48-69, 2205 samples (0.05 s) of silence, not finished.
  if (index < 48 || index > 69) return std::vector<float>(2205, 0.0f);
  const Extra& e = kExtras[index - 48];
  // E.g. Grenade (48): 48 * 7919 + 5000 = 385112; the +5000 differs from the +1000 buildSfx adds.
  Lcg rng{static_cast<std::uint32_t>(index) * 7919u + 5000u};
  Bus bus{std::vector<float>(e.length, 0.0f), false};
  score(sfx, bus, rng);
  finishEffect(bus.samples, e.level);
  // Moves the vector out of the bus instead of copying it.
  return std::move(bus.samples);
}

}  // namespace synth
