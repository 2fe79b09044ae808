#pragma once
// Placeholder sounds generated in code, until recorded ones replace them: metal strikes of
// four strengths, a flick, rattles, an air whir, a wobble that speeds up as it settles, a
// slide and its loop, a fizzle, a plop and a long reverberant tail. Every clip is named
// "generated.<kind>..." so a log line shows it is a placeholder.
//
// Each call draws from engine::core::Random, so it makes a new variation, and a seed
// reproduces it; generate them while loading, before a replay seeds the sequence it
// replays.

#include "engine/audio/audio_clip.h"

namespace engine::audio {

/// Generators of placeholder clips (mono float, SAMPLE_RATE). The loops are seamless.
class ProceduralSounds {
  public:
    /// The rate of every generated clip, in Hz.
    static constexpr int SAMPLE_RATE = 48000;
    /// Strengths of Tink and Flick.
    static constexpr int MIN_LEVEL = 1;
    static constexpr int MAX_LEVEL = 4;

    /// A short metallic strike: decaying modes near 9 and 16 kHz, louder, brighter and longer
    /// from level 1 to 4 (other levels are clamped, with a warning).
    static AudioClipRef Tink(int level);
    /// A thumb flick: a soft thwip and the ring of the struck disc, by level 1 to 4.
    static AudioClipRef Flick(int level);
    /// A loop of a disc rattling on its edge, ticksPerSecond strikes a second (clamped to
    /// [2, 200]); slow rates make a roll.
    static AudioClipRef SpinRattle(float ticksPerSecond = 24.0f);
    /// A loop of air rushing past a fast-turning disc: band-passed noise that flutters.
    static AudioClipRef AirWhir();
    /// A disc wobbling to rest: strikes whose rate rises from a few to about seventy a
    /// second, then stops.
    static AudioClipRef Wobble();
    /// A scrape of metal on a surface that dies away.
    static AudioClipRef Slide();
    /// A loop of steady scraping, for sliding on ice.
    static AudioClipRef SlideLoop();
    /// The last rapid chatter before a disc lies still, fading out.
    static AudioClipRef Fizzle();
    /// A soft low thud of a disc set down.
    static AudioClipRef Plop();
    /// A long reverberant swell that dies over about three seconds.
    static AudioClipRef ReverbTail();
};

}  // namespace engine::audio
