#pragma once
// The pieces of the coin_sounds program: a set of clips written out as WAV files, and the
// ring lines of a coin measured from its synthesized strike.

#include <string>
#include <vector>

#include "engine/audio/clip_analysis.h"
#include "engine/audio/coin_sound_set.h"

namespace tools {

/// One file written by WriteSoundSet.
struct WrittenClip {
    std::string path;
    engine::audio::AudioClipRef clip;
};

/// Writes every clip of set into folder (made with its parents) as "<list>_<n>.wav" (the
/// single clips as "<name>.wav"). Returns what it wrote; a file it cannot write is logged
/// and left out.
std::vector<WrittenClip> WriteSoundSet(const engine::audio::CoinSoundSet& set,
                                       const std::string& folder);

/// The coin's strongest ring lines between 1 kHz and the rate's limit, strongest first,
/// measured from a medium strike on a hard floor rendered at 96 kHz (so a small coin's
/// line above 24 kHz shows too).
std::vector<engine::audio::SpectrumPeak> MeasureRing(const engine::audio::CoinShape& coin,
                                                     int count);

}  // namespace tools
