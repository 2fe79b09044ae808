#pragma once
// Measurements of a clip, for the checks and tools that listen to generated sounds: where
// its spectrum peaks, how bright and how loud it is, how fast it dies. They read the samples
// only, so a test of a generator measures what it made rather than restating its formulas.

#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::audio {

/// A local maximum of a clip's magnitude spectrum.
struct SpectrumPeak {
    float frequencyHz;
    /// Magnitude in dB against the strongest peak found (0 for it).
    float levelDb;
};

/// Measurements of a clip's first channel.
class ClipAnalysis {
  public:
    /// The count strongest spectral peaks between minHz and maxHz, strongest first, at least
    /// 3 % apart in frequency (so a beating pair counts once). The whole clip is transformed
    /// at once (up to 2^18 frames), interpolated between bins to a few hertz.
    static std::vector<SpectrumPeak> Peaks(const AudioClip& clip, float minHz, float maxHz,
                                           int count);
    /// The power-weighted mean frequency of the spectrum above minHz, in Hz.
    static float Centroid(const AudioClip& clip, float minHz = 20.0f);
    /// The clip's energy above minHz, in dB against a full-scale sine a second long.
    static float EnergyDb(const AudioClip& clip, float minHz = 20.0f);
    /// Seconds from the loudest 5 ms of the clip until its level has fallen dropDb below
    /// that for good (the clip's length when it never does).
    static float DecaySeconds(const AudioClip& clip, float dropDb);
};

}  // namespace engine::audio
