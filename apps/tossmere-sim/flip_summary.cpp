#include "apps/tossmere-sim/flip_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace sim {
namespace {

std::string Format(const char* format, auto... values) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

double Share(int part, int whole) {
    return whole > 0 ? 100.0 * part / whole : 0.0;
}

// A labelled line with the label padded, so the figures line up.
std::string Line(const char* label, const std::string& figures) {
    return Format("  %-28s %s\n", label, figures.c_str());
}

std::string CountShare(int part, int whole) {
    return Format("%6.2f %%  (%d of %d)", Share(part, whole), part, whole);
}

}  // namespace

double Spread::Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty())
        return 0.0;
    const double rank = std::ceil(p / 100.0 * static_cast<double>(sorted.size()));
    const std::size_t index =
        static_cast<std::size_t>(std::clamp(rank, 1.0, static_cast<double>(sorted.size()))) - 1;
    return sorted[index];
}

Spread Spread::Of(std::vector<double> values) {
    Spread s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    s.count = static_cast<int>(values.size());
    s.min = values.front();
    s.median = Percentile(values, 50.0);
    s.p95 = Percentile(values, 95.0);
    s.max = values.back();
    return s;
}

FlipSummary FlipSummary::Of(const std::vector<FlipRecord>& records) {
    FlipSummary s;
    std::vector<double> strengths, durations, peaks, lows, speeds, spins, rests, cameras, turns,
        deepest;
    std::vector<StrengthBand> bands;
    for (const FlipRecord& r : records) {
        ++s.flips;
        s.swipesWithoutFlip += std::max(0, r.swipesTried - 1);
        strengths.push_back(r.launchStrength);
        durations.push_back(r.duration);
        if (r.duration > longFlipSeconds)
            ++s.longFlips;
        peaks.push_back(r.peakHeight);
        lows.push_back(r.lowestHeight);
        speeds.push_back(r.hardestImpactSpeed);
        turns.push_back(r.halfTurns);
        deepest.push_back(r.deepestPoint);
        s.gusts += r.gusts;
        s.mostGustsInAFlip = std::max(s.mostGustsInAFlip, r.gusts);
        if (r.gusts > 0)
            ++s.edgeRests;
        if (r.fellBelowFloor)
            ++s.fellBelowFloor;
        s.fellThroughEvents += r.fellThroughEvents;
        if (r.spunOnEdge) {
            ++s.spunOnEdge;
            spins.push_back(r.edgeSpinSeconds);
            if (r.edgeSpinSeconds > longEdgeSpinSeconds)
                ++s.longEdgeSpins;
        }
        if (r.wobbledDown)
            ++s.wobbledDown;
        for (int level = 0; level < 4; ++level) s.impacts[level] += r.impacts[level];
        s.flipsByHardestImpact[std::clamp(r.hardestImpactLevel, 0, 4)] += 1;
        if (!r.revealed)
            continue;
        ++s.revealed;
        if (r.landedHeads)
            ++s.heads;
        const bool same = r.landedHeads == r.startHeads;
        if (same)
            ++s.sameSide;
        if (r.launchStrength >= sameSideFromStrength) {
            const auto band = static_cast<std::size_t>(
                std::floor((r.launchStrength - sameSideFromStrength) / bandWidth));
            if (bands.size() <= band)
                bands.resize(band + 1);
            bands[band].revealed += 1;
            bands[band].sameSide += same ? 1 : 0;
        }
        rests.push_back(r.restDistance);
        if (r.cameraDistance > 0.0f)
            cameras.push_back(r.cameraDistance);
    }
    s.launchStrength = Spread::Of(std::move(strengths));
    s.duration = Spread::Of(std::move(durations));
    s.peakHeight = Spread::Of(std::move(peaks));
    s.lowestHeight = Spread::Of(std::move(lows));
    s.hardestImpactSpeed = Spread::Of(std::move(speeds));
    s.edgeSpinSeconds = Spread::Of(std::move(spins));
    s.restDistance = Spread::Of(std::move(rests));
    s.cameraDistance = Spread::Of(std::move(cameras));
    s.halfTurns = Spread::Of(std::move(turns));
    s.deepestPoint = Spread::Of(std::move(deepest));
    for (std::size_t i = 0; i < bands.size(); ++i) {
        if (bands[i].revealed == 0)
            continue;
        bands[i].low = sameSideFromStrength + bandWidth * static_cast<float>(i);
        bands[i].high = bands[i].low + bandWidth;
        s.sameSideByStrength.push_back(bands[i]);
    }
    return s;
}

std::string FlipSummary::FormatTable() const {
    std::string t;
    t += Line("flips revealed", CountShare(revealed, flips));
    t += Line("heads", CountShare(heads, revealed));
    t += Line("same side as at launch", CountShare(sameSide, revealed));
    for (const StrengthBand& band : sameSideByStrength) {
        const std::string label = Format("  strength %.2f-%.2f", band.low, band.high);
        t += Line(label.c_str(), CountShare(band.sameSide, band.revealed));
    }
    t += Line("rested on edge (gust)", CountShare(edgeRests, flips));
    t += Line("gusts", Format("%d in all, at most %d in one flip", gusts, mostGustsInAFlip));
    t += Line("fell below the floor",
              Format("%d flips  (%d FellThroughFloor events)", fellBelowFloor, fellThroughEvents));
    t += Line("launch strength", Format("median %.2f, min %.2f, max %.2f", launchStrength.median,
                                        launchStrength.min, launchStrength.max));
    t += Line("launch to reveal (game s)", Format("median %.2f, 95th percentile %.2f, longest %.2f",
                                                  duration.median, duration.p95, duration.max));
    t += Line("  longer than 60 s", Format("%d", longFlips));
    t += Line("half-turns in the air", Format("median %.2f, min %.2f, max %.2f", halfTurns.median,
                                              halfTurns.min, halfTurns.max));
    t += Line("peak height (units)", Format("median %.2f, max %.2f (min %.2f)", peakHeight.median,
                                            peakHeight.max, peakHeight.min));
    t += Line("lowest height (units)", Format("min %.4f", lowestHeight.min));
    t += Line("coin into the floor (units)",
              Format("median %.4f, deepest %.4f", std::max(0.0, -deepestPoint.median),
                     std::max(0.0, -deepestPoint.min)));
    t += Line("impacts by level",
              Format("1: %d  2: %d  3: %d  4: %d", impacts[0], impacts[1], impacts[2], impacts[3]));
    t += Line("flips by hardest impact",
              Format("none: %d  1: %d  2: %d  3: %d  4: %d", flipsByHardestImpact[0],
                     flipsByHardestImpact[1], flipsByHardestImpact[2], flipsByHardestImpact[3],
                     flipsByHardestImpact[4]));
    t += Line("hardest impact speed",
              Format("median %.2f, 95th percentile %.2f, max %.2f", hardestImpactSpeed.median,
                     hardestImpactSpeed.p95, hardestImpactSpeed.max));
    t += Line("spun on edge", CountShare(spunOnEdge, flips));
    t += Line("  time on edge (game s)",
              Format("median %.2f, max %.2f", edgeSpinSeconds.median, edgeSpinSeconds.max));
    t += Line("  on edge over 1 s", CountShare(longEdgeSpins, flips));
    t += Line("  wobbled down from edge", CountShare(wobbledDown, flips));
    t += Line("rest distance from launch",
              Format("median %.2f, max %.2f", restDistance.median, restDistance.max));
    if (cameraDistance.count > 0)
        t += Line("camera distance at reveal",
                  Format("median %.2f, min %.2f, max %.2f", cameraDistance.median,
                         cameraDistance.min, cameraDistance.max));
    t += Line("swipes without a flip", Format("%d", swipesWithoutFlip));
    return t;
}

}  // namespace sim
