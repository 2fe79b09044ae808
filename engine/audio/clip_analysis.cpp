#include "engine/audio/clip_analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace engine::audio {
namespace {

constexpr int MAX_FFT_FRAMES = 1 << 18;
constexpr float PEAK_SEPARATION = 0.03f;

// The power spectrum of the clip (bins 0 .. N/2) and its bin width.
struct Spectrum {
    std::vector<float> power;
    float binHz = 0.0f;
};

void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0, 0.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

Spectrum PowerSpectrum(const AudioClip& clip) {
    Spectrum result;
    const int frames = std::min(clip.frameCount(), MAX_FFT_FRAMES);
    if (frames <= 1)
        return result;
    std::size_t n = 1;
    // Zero-padded to at least four times the clip, so the peaks fall between fine bins.
    while (n < static_cast<std::size_t>(frames) * 4 &&
           n < static_cast<std::size_t>(MAX_FFT_FRAMES) * 2)
        n <<= 1;
    std::vector<std::complex<double>> a(n);
    for (int i = 0; i < frames; ++i) a[static_cast<std::size_t>(i)] = clip.Sample(i);
    Fft(a);
    result.power.resize(n / 2 + 1);
    for (std::size_t k = 0; k <= n / 2; ++k) result.power[k] = static_cast<float>(std::norm(a[k]));
    result.binHz = static_cast<float>(clip.sampleRate()) / static_cast<float>(n);
    return result;
}

}  // namespace

std::vector<SpectrumPeak> ClipAnalysis::Peaks(const AudioClip& clip, float minHz, float maxHz,
                                              int count) {
    const Spectrum s = PowerSpectrum(clip);
    std::vector<SpectrumPeak> found;
    if (s.power.size() < 3)
        return found;
    struct Candidate {
        float hz;
        float power;
    };
    std::vector<Candidate> candidates;
    const std::size_t first = std::max<std::size_t>(1, static_cast<std::size_t>(minHz / s.binHz));
    const std::size_t last =
        std::min(s.power.size() - 2, static_cast<std::size_t>(maxHz / s.binHz) + 1);
    for (std::size_t k = first; k <= last; ++k) {
        const float p = s.power[k];
        if (p <= s.power[k - 1] || p < s.power[k + 1] || p <= 0.0f)
            continue;
        // A parabola through the log-magnitudes of the three bins puts the peak between them.
        const float l = std::log(s.power[k - 1] + 1e-30f);
        const float c = std::log(p);
        const float r = std::log(s.power[k + 1] + 1e-30f);
        const float denom = l - 2.0f * c + r;
        const float offset = denom < 0.0f ? 0.5f * (l - r) / denom : 0.0f;
        const float hz = (static_cast<float>(k) + offset) * s.binHz;
        if (hz >= minHz && hz <= maxHz)
            candidates.push_back({hz, p});
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.power > b.power; });
    for (const Candidate& c : candidates) {
        if (static_cast<int>(found.size()) >= count)
            break;
        const bool near = std::any_of(found.begin(), found.end(), [&](const SpectrumPeak& f) {
            return std::fabs(f.frequencyHz - c.hz) < PEAK_SEPARATION * f.frequencyHz;
        });
        if (!near)
            found.push_back({c.hz, 10.0f * std::log10(c.power / candidates.front().power)});
    }
    return found;
}

float ClipAnalysis::Centroid(const AudioClip& clip, float minHz) {
    const Spectrum s = PowerSpectrum(clip);
    double weighted = 0.0;
    double total = 0.0;
    for (std::size_t k = 0; k < s.power.size(); ++k) {
        const double hz = static_cast<double>(k) * s.binHz;
        if (hz < minHz)
            continue;
        weighted += hz * s.power[k];
        total += s.power[k];
    }
    return total > 0.0 ? static_cast<float>(weighted / total) : 0.0f;
}

float ClipAnalysis::EnergyDb(const AudioClip& clip, float minHz) {
    const Spectrum s = PowerSpectrum(clip);
    double total = 0.0;
    for (std::size_t k = 0; k < s.power.size(); ++k) {
        if (static_cast<float>(k) * s.binHz >= minHz)
            total += s.power[k];
    }
    // By Parseval, the one-sided power sum of an N-point transform is N/2 times the sum of
    // squared samples; a full-scale sine a second long has rate/2 as that sum.
    const double n = 2.0 * static_cast<double>(s.power.size() - 1);
    const double sumSquares = 2.0 * total / n;
    const double reference = 0.5 * clip.sampleRate();
    return sumSquares > 0.0 ? static_cast<float>(10.0 * std::log10(sumSquares / reference))
                            : -300.0f;
}

float ClipAnalysis::DecaySeconds(const AudioClip& clip, float dropDb) {
    const int window = std::max(1, clip.sampleRate() / 200);
    std::vector<float> levels;
    for (int start = 0; start < clip.frameCount(); start += window) {
        double sum = 0.0;
        const int end = std::min(clip.frameCount(), start + window);
        for (int i = start; i < end; ++i)
            sum += static_cast<double>(clip.Sample(i)) * clip.Sample(i);
        levels.push_back(static_cast<float>(sum / std::max(1, end - start)));
    }
    if (levels.empty())
        return 0.0f;
    const auto loudest = std::max_element(levels.begin(), levels.end());
    const float threshold = *loudest * std::pow(10.0f, -dropDb / 10.0f);
    std::size_t lastAbove = static_cast<std::size_t>(loudest - levels.begin());
    for (std::size_t i = lastAbove; i < levels.size(); ++i) {
        if (levels[i] > threshold)
            lastAbove = i;
    }
    const std::size_t from = static_cast<std::size_t>(loudest - levels.begin());
    return static_cast<float>((lastAbove + 1 - from) * window) /
           static_cast<float>(clip.sampleRate());
}

}  // namespace engine::audio
