#pragma once
// Small signal-building blocks for the generated placeholder sounds: ringing modes, noise,
// filters and envelopes over a buffer of mono float samples. Every random draw goes through
// engine::core::Random, so a seed reproduces the sounds.

#include <functional>
#include <vector>

namespace engine::audio::internal {

/// One ringing partial of a struck object.
struct Mode {
    float frequency;  ///< Hz
    float amplitude;  ///< peak at the strike
    float decay;      ///< seconds for the amplitude to fall by e
};

/// Adds mode struck at sample start: amplitude · e^(-t/decay) · sin(2πft). With wrap, what
/// runs past the end continues at the beginning, so a looping buffer has no seam.
void AddMode(std::vector<float>& buffer, int rate, int start, const Mode& mode, bool wrap);

/// A short strike of a small metal disc at sample start: its ringing modes near 9 and
/// 16 kHz (detuned a little at random, brighter as brightness goes from 0 to 1) plus a
/// click of noise. decay scales every mode's ring.
void AddMetalStrike(std::vector<float>& buffer, int rate, int start, float amplitude, float decay,
                    float brightness, bool wrap);

/// count samples of white noise in [-1, 1].
std::vector<float> Noise(int count);

/// A two-pole filter (the usual audio-cookbook forms).
class Biquad {
  public:
    static Biquad LowPass(int rate, float frequency, float q);
    static Biquad HighPass(int rate, float frequency, float q);
    /// Band pass with 0 dB at its centre.
    static Biquad BandPass(int rate, float frequency, float q);

    float Process(float x);
    /// Filters buffer in place. periodic: the buffer is treated as one period of a loop
    /// (the filter runs over it twice and keeps the second pass), so the loop stays seamless.
    void Apply(std::vector<float>& buffer, bool periodic);

  private:
    Biquad(float b0, float b1, float b2, float a0, float a1, float a2);
    float b0, b1, b2, a1, a2;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

/// Scales buffer so its largest magnitude is peak (a silent buffer stays silent).
void Normalize(std::vector<float>& buffer, float peak);
/// Ramps the first inSeconds up from 0 and the last outSeconds down to 0.
void FadeEdges(std::vector<float>& buffer, int rate, float inSeconds, float outSeconds);
/// Multiplies buffer by a slowly varying random level (new target every grainSeconds, eased
/// between), from low to 1; periodic keeps the start and end levels joined.
void ApplyGrain(std::vector<float>& buffer, int rate, float grainSeconds, float low, bool periodic);
/// ApplyGrain with each grain's target drawn, in order, by drawLevel(low, 1) instead of
/// core::Random: for a sound that must be a fixed function of its parameters.
void ApplyGrain(std::vector<float>& buffer, int rate, float grainSeconds, float low, bool periodic,
                const std::function<float(float, float)>& drawLevel);

}  // namespace engine::audio::internal
