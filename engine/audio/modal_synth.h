#pragma once
// Coin sounds made from the physics of a struck disc, not from recordings. A coin is a free
// thin plate: each of its bending modes rings at
//     f = lambda^2 / (2 pi a^2) * h * sqrt(E / (12 rho (1 - nu^2)))
// (a the radius, h the plate thickness, lambda^2 the mode's eigenvalue of a free circular
// plate), and dies at a rate set by the metal's internal loss, plus what the floor drains
// from it while they touch. A strike excites the modes through the contact force: the
// harder the floor and the harder the strike, the shorter the contact and the higher the
// modes it reaches, so a strong impact is both louder and brighter. The floor adds its own
// body (a short low thump of wood, the tick of glass) and the hiss of a slide.
//
// Every generator is a pure function of its arguments: the same coin, floor and variant
// always make the same samples. That is what lets a clip be cached by its parameters, and
// it keeps the game's random sequence where it was whether the clips came from the cache or
// were made afresh (the noise of hiss and scrape comes from a hash of the sample index, not
// from the game's random source). The variety between clips of one event comes from the
// variant number; which clip plays at an event is the game's random draw.

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::audio {

/// The elastic and damping properties of a coin metal.
struct CoinMaterial {
    std::string name;
    float youngsModulusPa = 0.0f;
    float densityKgM3 = 0.0f;
    float poissonRatio = 0.33f;
    /// Internal loss factor eta: a mode at f loses amplitude as e^(-pi f eta t).
    float lossFactor = 2e-4f;
};

/// The shape of a coin, in SI units. Polygonal and scalloped coins ring like the round disc
/// of the same area (their modes shift by a few per cent, which the ear does not place).
struct CoinShape {
    /// Catalogue id, for clip names and log lines.
    std::string id;
    float diameterM = 0.0f;
    /// The rim thickness as minted.
    float thicknessM = 0.0f;
    /// 0 when unknown. With it, the plate that bends is the uniform disc of that mass: the
    /// field inside a coin's raised rim is thinner than the rim itself.
    float massKg = 0.0f;
    CoinMaterial material;
    /// Diameter of a centre hole, 0 for none.
    float holeDiameterM = 0.0f;
    /// Number of sides of a polygonal coin, 0 for round.
    int sides = 0;
    bool scalloped = false;
};

/// How a floor sounds under a coin.
struct FloorAcoustics {
    /// The floor's name ("floor.wood", "floor.ice", ...).
    std::string name;
    /// Length of the coin's contact in a medium strike, in seconds: the floor's hardness.
    /// A hard floor (glass, stone, steel: tens of microseconds) lets the strike reach the
    /// coin's highest modes; a soft one (felt: milliseconds) excites almost none.
    float contactSeconds = 5e-5f;
    /// Decay rate, per second, that the floor adds to every coin mode while they touch.
    float dampingPerSecond = 10.0f;
    /// The floor's own resonance under the strike: frequency, decay time and level against
    /// the coin's ring.
    float thumpHz = 300.0f;
    float thumpSeconds = 0.02f;
    float thumpLevel = 0.3f;
    /// Centre of the scrape noise of a slide, and its level (ice hisses, felt hardly does).
    float slideHz = 4000.0f;
    float slideHiss = 0.5f;
};

/// One ringing mode of a coin.
struct DiscMode {
    float frequencyHz;
    /// Nodal diameters and nodal circles of the plate mode.
    int diameters;
    int circles;
    /// Excitation of a strike at the rim relative to the strongest mode.
    float weight;
    /// Decay rate of the free coin in air, per second.
    float decayPerSecond;
};

/// Generators of coin clips by modal synthesis (mono, PCM16).
class ModalSynth {
  public:
    /// The rate the game plays its clips at, in Hz.
    static constexpr int SAMPLE_RATE = 48000;
    /// Changes whenever a generator changes what it makes, so cached clips are remade.
    static constexpr int VERSION = 4;

    /// The coin's audible modes, lowest first (without those above half of sampleRate).
    static std::vector<DiscMode> Modes(const CoinShape& coin, int sampleRate = SAMPLE_RATE);
    /// The thickness of the plate that bends (see CoinShape::massKg).
    static float BendingThickness(const CoinShape& coin);

    /// The coin striking the floor; strength in [0, 1] (a drop from a few millimetres to a
    /// hard throw): louder and brighter as it grows.
    static AudioClipRef Impact(const CoinShape& coin, const FloorAcoustics& floor, float strength,
                               int variant, int sampleRate = SAMPLE_RATE);
    /// The thumb flick at launch: the coin rings free in the air, strength in [0, 1].
    static AudioClipRef Flick(const CoinShape& coin, float strength, int variant,
                              int sampleRate = SAMPLE_RATE);
    /// A loop of the coin spinning on its edge: its rim chatters on the floor ticksPerSecond
    /// times a second. Also the roll, at a slow rate.
    static AudioClipRef Spin(const CoinShape& coin, const FloorAcoustics& floor,
                             float ticksPerSecond, int variant, int sampleRate = SAMPLE_RATE);
    /// The coin wobbling down to rest: rim strikes whose rate rises to about seventy a second
    /// while the floor damps them more and more as the coin settles flat.
    static AudioClipRef Wobble(const CoinShape& coin, const FloorAcoustics& floor, int variant,
                               int sampleRate = SAMPLE_RATE);
    /// A slide on the floor that dies away: the floor's scrape and the coin singing faintly.
    static AudioClipRef Slide(const CoinShape& coin, const FloorAcoustics& floor, int variant,
                              int sampleRate = SAMPLE_RATE);
    /// A seamless loop of steady sliding (the hiss of the ice).
    static AudioClipRef SlideLoop(const CoinShape& coin, const FloorAcoustics& floor,
                                  int sampleRate = SAMPLE_RATE);
    /// The last rapid chatter before the coin lies still.
    static AudioClipRef Fizzle(const CoinShape& coin, const FloorAcoustics& floor, int variant,
                               int sampleRate = SAMPLE_RATE);
    /// The coin set down gently: mostly the floor's thump.
    static AudioClipRef Plop(const CoinShape& coin, const FloorAcoustics& floor, int variant,
                             int sampleRate = SAMPLE_RATE);
    /// A seamless loop of air rushing past the turning coin (lower for a bigger coin).
    static AudioClipRef AirWhir(const CoinShape& coin, int sampleRate = SAMPLE_RATE);
    /// A long reverberant swell with the coin's modes shimmering in it, about three seconds.
    static AudioClipRef ReverbTail(const CoinShape& coin, int sampleRate = SAMPLE_RATE);

    /// A few real coins with their minted sizes and alloys: the reference coin (a US quarter)
    /// first, then the US nickel, and the largest and smallest coins of the catalogue data.
    static const std::vector<CoinShape>& ReferenceCoins();
    /// The reference coin (the US quarter).
    static const CoinShape& ReferenceCoin();
    /// A coin metal by name ("cupronickel", "cupronickel-clad", "coin-silver", "steel",
    /// "copper-plated-steel", "copper-plated-zinc", "brass", "nickel-brass", "bronze",
    /// "aluminium-bronze", "nickel-plated-steel", "aluminium", "nickel"); nullptr for an
    /// unknown name.
    static const CoinMaterial* FindMaterial(std::string_view name);
    /// Every metal FindMaterial knows.
    static const std::vector<CoinMaterial>& Materials();
};

}  // namespace engine::audio
