#pragma once
// The figures of a run of flips, as the simulator prints them.

#include <array>
#include <string>
#include <vector>

#include "apps/tossmere-sim/flip_record.h"

namespace sim {

/// The spread of one measure over the flips: nearest-rank percentiles, so every figure is
/// one of the measured values.
struct Spread {
    int count = 0;
    double min = 0.0;
    double median = 0.0;
    double p95 = 0.0;
    double max = 0.0;

    /// The spread of values (any order); all zero when empty.
    static Spread Of(std::vector<double> values);
    /// The nearest-rank percentile (0 < p <= 100) of sorted values; 0 when empty.
    static double Percentile(const std::vector<double>& sorted, double p);
};

/// Counts and spreads over a run. Shares are over the revealed flips.
struct FlipSummary {
    /// Flips that take longer than this from launch to reveal are counted apart: the game
    /// means every flip to end well within it.
    static constexpr double longFlipSeconds = 60.0;

    int flips = 0;
    int revealed = 0;
    int heads = 0;
    int sameSide = 0;
    /// Flips that came to rest on their edge and needed at least one gust.
    int edgeRests = 0;
    int gusts = 0;
    int mostGustsInAFlip = 0;
    /// Flips longer than longFlipSeconds (unrevealed ones included).
    int longFlips = 0;
    int fellBelowFloor = 0;
    int fellThroughEvents = 0;
    int spunOnEdge = 0;
    /// Flips that spun on their edge for longer than longEdgeSpinSeconds in all (a touch
    /// of the rim while bouncing also reads as spinning, for a step or two).
    int longEdgeSpins = 0;
    static constexpr double longEdgeSpinSeconds = 1.0;
    int wobbledDown = 0;
    /// Swipes that were played but launched nothing (too short or too slow).
    int swipesWithoutFlip = 0;
    /// Sounding impacts by level 1..4 over all flips.
    std::array<int, 4> impacts{0, 0, 0, 0};
    /// Flips by their hardest impact level 0..4 (0: none made a sound).
    std::array<int, 5> flipsByHardestImpact{0, 0, 0, 0, 0};
    Spread launchStrength;
    Spread duration;
    Spread peakHeight;
    Spread lowestHeight;
    Spread hardestImpactSpeed;
    Spread edgeSpinSeconds;
    Spread restDistance;
    Spread cameraDistance;
    Spread halfTurns;
    Spread deepestPoint;

    /// The revealed flips of one band of launch strengths and how many of them landed on
    /// the face they started from. Bands are bandWidth wide from sameSideFromStrength up;
    /// the weaker launches are not split (they are meant to hop or turn a little).
    struct StrengthBand {
        float low = 0.0f;
        float high = 0.0f;
        int revealed = 0;
        int sameSide = 0;
    };
    static constexpr float sameSideFromStrength = 1.0f;
    static constexpr float bandWidth = 0.25f;
    /// The bands that hold a revealed flip, weakest first.
    std::vector<StrengthBand> sameSideByStrength;

    /// The figures of records.
    static FlipSummary Of(const std::vector<FlipRecord>& records);

    /// The table, one figure a line; the same records give the same text.
    std::string FormatTable() const;
};

}  // namespace sim
