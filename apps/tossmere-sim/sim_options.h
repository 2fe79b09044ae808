#pragma once
// The simulator's command line.

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

/// What one run simulates and where it writes.
struct SimOptions {
    /// Flips to simulate.
    int flips = 1000;
    /// Seed of the game's one random source.
    std::uint64_t seed = 1;
    /// One row per flip is written here when not empty.
    std::string csvPath;
    /// The save file and preferences live here when not empty; otherwise in a temporary
    /// folder removed at exit.
    std::string dataDir;
    /// How vigorous the generated swipes are: 0 the gentlest a player makes, 1 a vigorous
    /// one, above 1 harder than most players swipe. Each swipe draws uniformly in between.
    float minVigour = 0.0f;
    float maxVigour = 1.0f;
    /// The player's extra-strength option (strongest launch 6.2 instead of 3.1).
    bool extraStrength = false;
    /// A test coin: the reference coin with this thickness as a share of its diameter (its
    /// mass stays, so every swipe launches it alike); 0 plays the tuned coin.
    float coinThicknessRatio = 0.0f;
    /// Tuning values to try instead of the shipped ones, each "file:key=value".
    std::vector<std::string> tuningChanges;
    /// The catalogue coin to flip (its uniqueID); empty: the one the game starts with.
    std::string coinID;
    /// The floor and the environment to play on (ids of floors.txt and environments.txt);
    /// empty: the ones the game starts with.
    std::string floorID;
    std::string envID;
    /// Instead of one run: a table of one line per catalogue coin (on the first floor) and
    /// per floor (with the first coin), each of `flips` flips.
    bool all = false;
    /// With all: only the table's rows firstRow to lastRow (counted from 1), so that several
    /// processes can share one table; 0 and 0 play every row.
    int firstRow = 0;
    int lastRow = 0;
    /// A flip not revealed after this many game seconds counts as not revealed.
    float flipLimit = 300.0f;
    /// Game log lines at information level reach the terminal.
    bool verbose = false;
    /// Print the usage and stop.
    bool help = false;

    /// The outcome of parsing a command line.
    struct ParseResult;

    /// Reads the arguments after the program's name. Never throws.
    static ParseResult Parse(const std::vector<std::string>& args);
    /// The usage text.
    static std::string Usage();
    /// "0.00-1.00", the vigour range as the table prints it.
    std::string VigourText() const;
};

struct SimOptions::ParseResult {
    SimOptions options;
    /// Empty when the command line was good; otherwise what was wrong with it.
    std::string error;
};

}  // namespace sim
