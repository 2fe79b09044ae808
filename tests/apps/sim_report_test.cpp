// The simulator's command line, its figures and its CSV, apart from a run.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "apps/tossmere-sim/flip_csv.h"
#include "apps/tossmere-sim/flip_record.h"
#include "apps/tossmere-sim/flip_summary.h"
#include "apps/tossmere-sim/sim_options.h"
#include "apps/tossmere-sim/tuning_change.h"

namespace {

using sim::FlipRecord;
using sim::FlipSummary;
using sim::SimOptions;
using sim::Spread;

struct GoodLine {
    std::vector<std::string> args;
    int flips;
    std::uint64_t seed;
    float minVigour;
    float maxVigour;
    bool extraStrength;
};

TEST(SimOptions, ReadsGoodCommandLines) {
    const GoodLine cases[] = {
        {{}, 1000, 1, 0.0f, 1.0f, false},
        {{"--flips", "10000", "--seed", "1"}, 10000, 1, 0.0f, 1.0f, false},
        {{"--seed", "0", "--flips", "1"}, 1, 0, 0.0f, 1.0f, false},
        {{"--strength-range", "weak"}, 1000, 1, 0.0f, 0.1f, false},
        {{"--strength-range", "hardest", "--extra-strength"}, 1000, 1, 1.2f, 1.3f, true},
        {{"--strength-range", "0.25", "0.75"}, 1000, 1, 0.25f, 0.75f, false},
        {{"--strength-range", "1", "1"}, 1000, 1, 1.0f, 1.0f, false},
    };
    for (const GoodLine& c : cases) {
        const SimOptions::ParseResult r = SimOptions::Parse(c.args);
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.options.flips, c.flips);
        EXPECT_EQ(r.options.seed, c.seed);
        EXPECT_FLOAT_EQ(r.options.minVigour, c.minVigour);
        EXPECT_FLOAT_EQ(r.options.maxVigour, c.maxVigour);
        EXPECT_EQ(r.options.extraStrength, c.extraStrength);
    }
    const auto paths = SimOptions::Parse({"--csv", "out.csv", "--data-dir", "d", "--verbose"});
    EXPECT_EQ(paths.options.csvPath, "out.csv");
    EXPECT_EQ(paths.options.dataDir, "d");
    EXPECT_TRUE(paths.options.verbose);
    EXPECT_EQ(SimOptions::Parse({"--coin", "gbr_50_pence"}).options.coinID, "gbr_50_pence");
    EXPECT_EQ(SimOptions::Parse({}).options.coinID, "");
    EXPECT_TRUE(SimOptions::Parse({"--help"}).options.help);
    const auto shared = SimOptions::Parse({"--all", "--rows", "3", "17"});
    EXPECT_EQ(shared.error, "");
    EXPECT_EQ(shared.options.firstRow, 3);
    EXPECT_EQ(shared.options.lastRow, 17);
    EXPECT_EQ(SimOptions::Parse({"--all"}).options.firstRow, 0) << "every row by default";

    const auto tried =
        SimOptions::Parse({"--coin-thickness", "0.35", "--tune", "coin_scene.txt:zDistTest=0.2",
                           "--tune", "coin.txt:coin.mass = 2"});
    EXPECT_EQ(tried.error, "");
    EXPECT_FLOAT_EQ(tried.options.coinThicknessRatio, 0.35f);
    EXPECT_EQ(tried.options.tuningChanges,
              (std::vector<std::string>{"coin_scene.txt:zDistTest=0.2", "coin.txt:coin.mass = 2"}));
    EXPECT_FLOAT_EQ(SimOptions::Parse({}).options.coinThicknessRatio, 0.0f);
}

TEST(TuningChange, ReadsFileKeyAndValue) {
    const auto change = sim::TuningChange::Parse(" coin.txt : coin.mass = 2.5 ");
    ASSERT_TRUE(change);
    EXPECT_EQ(change->file, "coin.txt");
    EXPECT_EQ(change->key, "coin.mass");
    EXPECT_EQ(change->value, "2.5");
    // A value may hold the separators itself (vectors, curves).
    const auto vector = sim::TuningChange::Parse("coin_scene.txt:startPosition=0, 0.2, 0");
    ASSERT_TRUE(vector);
    EXPECT_EQ(vector->value, "0, 0.2, 0");
    for (const char* bad : {"coin.mass=2", "coin.txt:coin.mass", "coin.txt:=2", ":coin.mass=2",
                            "coin.txt:coin.mass=", "../coin.txt:coin.mass=2"})
        EXPECT_FALSE(sim::TuningChange::Parse(bad)) << bad;
}

TEST(SimOptions, RefusesBadCommandLinesWithTheReason) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--flips"}, "--flips takes"},
        {{"--flips", "0"}, "--flips takes"},
        {{"--flips", "12x"}, "--flips takes"},
        {{"--flips", "99999999999"}, "--flips takes"},
        {{"--seed", "-3"}, "--seed takes"},
        {{"--csv"}, "--csv takes"},
        {{"--strength-range", "fierce"}, "--strength-range takes"},
        {{"--strength-range", "0.5"}, "--strength-range takes"},
        {{"--strength-range", "0.8", "0.2"}, "--strength-range needs"},
        {{"--strength-range", "0", "2"}, "--strength-range needs"},
        {{"--strength-range", "nan", "1"}, "--strength-range takes"},
        {{"--flip-limit", "-1"}, "--flip-limit takes"},
        {{"--coin-thickness", "2"}, "--coin-thickness takes"},
        {{"--coin-thickness", "0"}, "--coin-thickness takes"},
        {{"--coin-thickness"}, "--coin-thickness takes"},
        {{"--tune", "zDistTest=0.2"}, "--tune takes FILE:KEY=VALUE"},
        {{"--tune"}, "--tune takes FILE:KEY=VALUE"},
        {{"--coin"}, "--coin takes"},
        {{"--all", "--rows", "5"}, "--rows takes FIRST LAST"},
        {{"--all", "--rows", "0", "4"}, "--rows takes FIRST LAST"},
        {{"--all", "--rows", "9", "4"}, "--rows takes FIRST LAST"},
        {{"--rows", "1", "4"}, "give --all too"},
        {{"--turbo"}, "unknown option '--turbo'"},
    };
    for (const auto& [args, reason] : cases) {
        const SimOptions::ParseResult r = SimOptions::Parse(args);
        EXPECT_NE(r.error.find(reason), std::string::npos)
            << ::testing::PrintToString(args) << " gave \"" << r.error << "\"";
    }
}

TEST(Spread, NearestRankPercentilesAreMeasuredValues) {
    std::vector<double> values;
    for (int i = 20; i >= 1; --i) values.push_back(i);
    const Spread s = Spread::Of(values);
    EXPECT_EQ(s.count, 20);
    EXPECT_EQ(s.min, 1.0);
    EXPECT_EQ(s.median, 10.0);
    EXPECT_EQ(s.p95, 19.0);
    EXPECT_EQ(s.max, 20.0);

    const Spread one = Spread::Of({4.5});
    EXPECT_EQ(one.median, 4.5);
    EXPECT_EQ(one.p95, 4.5);
    const Spread none = Spread::Of({});
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.max, 0.0);
}

// Three flips: heads kept, tails turned to heads after a gust, and one never revealed.
std::vector<FlipRecord> ThreeFlips() {
    FlipRecord kept;
    kept.index = 1;
    kept.swipesTried = 1;
    kept.startHeads = kept.landedHeads = true;
    kept.revealed = true;
    kept.duration = 2.0;
    kept.peakHeight = 1.5f;
    kept.impacts = {2, 1, 0, 0};
    kept.hardestImpactLevel = 2;
    FlipRecord blown;
    blown.index = 2;
    blown.swipesTried = 3;
    blown.startHeads = false;
    blown.landedHeads = true;
    blown.revealed = true;
    blown.duration = 9.0;
    blown.gusts = 2;
    blown.peakHeight = 4.9f;
    blown.impacts = {1, 0, 2, 0};
    blown.hardestImpactLevel = 3;
    blown.spunOnEdge = true;
    blown.edgeSpinSeconds = 3.5;
    blown.wobbledDown = true;
    FlipRecord lost;
    lost.index = 3;
    lost.swipesTried = 1;
    lost.startHeads = false;
    lost.landedHeads = false;
    lost.revealed = false;
    lost.duration = 300.0;
    lost.fellBelowFloor = true;
    lost.fellThroughEvents = 2;
    return {kept, blown, lost};
}

// The figures printed after label on its line of table, "" when there is no such line.
std::string FigureOf(const std::string& table, const std::string& label) {
    const std::size_t at = table.find("  " + label + " ");
    if (at == std::string::npos)
        return "";
    const std::size_t begin = table.find_first_not_of(' ', at + 2 + label.size());
    return table.substr(begin, table.find('\n', begin) - begin);
}

TEST(FlipSummary, CountsSharesOverRevealedFlipsAndSpreadsOverAll) {
    const FlipSummary s = FlipSummary::Of(ThreeFlips());
    EXPECT_EQ(s.flips, 3);
    EXPECT_EQ(s.revealed, 2);
    EXPECT_EQ(s.heads, 2);
    // The unrevealed flip has no landed face, so it counts for neither side.
    EXPECT_EQ(s.sameSide, 1);
    EXPECT_EQ(s.edgeRests, 1);
    EXPECT_EQ(s.gusts, 2);
    EXPECT_EQ(s.mostGustsInAFlip, 2);
    EXPECT_EQ(s.fellBelowFloor, 1);
    EXPECT_EQ(s.fellThroughEvents, 2);
    EXPECT_EQ(s.spunOnEdge, 1);
    EXPECT_EQ(s.wobbledDown, 1);
    EXPECT_EQ(s.swipesWithoutFlip, 2);
    EXPECT_EQ(s.impacts, (std::array<int, 4>{3, 1, 2, 0}));
    EXPECT_EQ(s.flipsByHardestImpact, (std::array<int, 5>{1, 0, 1, 1, 0}));
    EXPECT_EQ(s.duration.max, 300.0);
    EXPECT_EQ(s.longFlips, 1);
    EXPECT_EQ(s.edgeSpinSeconds.count, 1);
    EXPECT_EQ(s.longEdgeSpins, 1);

    const std::string table = s.FormatTable();
    EXPECT_EQ(FigureOf(table, "flips revealed"), "66.67 %  (2 of 3)") << table;
    EXPECT_EQ(FigureOf(table, "heads"), "100.00 %  (2 of 2)") << table;
    EXPECT_EQ(FigureOf(table, "impacts by level"), "1: 3  2: 1  3: 2  4: 0") << table;
    EXPECT_EQ(FigureOf(table, "longer than 60 s"), "1") << table;
    EXPECT_EQ(table, FlipSummary::Of(ThreeFlips()).FormatTable());
}

// The side a flip lands on, by launch strength, from 1 up in quarter-wide bands: the
// weaker launches are not split, unrevealed flips count nowhere, empty bands are left out.
TEST(FlipSummary, SameSideSharesByStrengthBand) {
    struct Flip {
        float strength;
        bool same;
        bool revealed;
        float halfTurns;
    };
    const Flip flips[] = {{0.5f, true, true, 0.1f},  {1.0f, true, true, 1.5f},
                          {1.2f, false, true, 2.5f}, {1.1f, true, false, 2.0f},
                          {1.6f, true, true, 4.0f},  {3.1f, false, true, 12.0f}};
    std::vector<FlipRecord> records;
    for (const Flip& f : flips) {
        FlipRecord r;
        r.launchStrength = f.strength;
        r.startHeads = true;
        r.landedHeads = f.same;
        r.revealed = f.revealed;
        r.halfTurns = f.halfTurns;
        records.push_back(r);
    }
    const FlipSummary s = FlipSummary::Of(records);
    ASSERT_EQ(s.sameSideByStrength.size(), 3u);
    EXPECT_FLOAT_EQ(s.sameSideByStrength[0].low, 1.0f);
    EXPECT_EQ(s.sameSideByStrength[0].revealed, 2);
    EXPECT_EQ(s.sameSideByStrength[0].sameSide, 1);
    EXPECT_FLOAT_EQ(s.sameSideByStrength[1].low, 1.5f);
    EXPECT_EQ(s.sameSideByStrength[1].sameSide, 1);
    EXPECT_FLOAT_EQ(s.sameSideByStrength[2].low, 3.0f);
    EXPECT_EQ(s.sameSideByStrength[2].sameSide, 0);
    // Every flip's half-turns count, revealed or not.
    EXPECT_EQ(s.halfTurns.count, 6);
    EXPECT_EQ(s.halfTurns.median, 2.0);

    const std::string table = s.FormatTable();
    EXPECT_EQ(FigureOf(table, "  strength 1.00-1.25"), "50.00 %  (1 of 2)") << table;
    EXPECT_EQ(FigureOf(table, "  strength 1.25-1.50"), "") << table;
    EXPECT_EQ(FigureOf(table, "  strength 3.00-3.25"), "0.00 %  (0 of 1)") << table;
    EXPECT_EQ(FigureOf(table, "half-turns in the air"), "median 2.00, min 0.10, max 12.00")
        << table;
}

TEST(FlipSummary, NoFlipsGivesZerosNotNaN) {
    const std::string table = FlipSummary::Of({}).FormatTable();
    EXPECT_EQ(table.find("nan"), std::string::npos) << table;
    EXPECT_EQ(FigureOf(table, "heads"), "0.00 %  (0 of 0)") << table;
}

std::size_t Columns(const std::string& line) {
    return static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1;
}

TEST(FlipCsv, RowsMatchTheHeaderAndReadBack) {
    const std::vector<FlipRecord> flips = ThreeFlips();
    const std::string header = sim::FlipCsv::Header();
    const std::string row = sim::FlipCsv::Row(flips[1]);
    EXPECT_EQ(Columns(row), Columns(header));
    EXPECT_EQ(row.rfind("2,tails,heads,1,9.0000,2,4.9000,", 0), 0u) << row;
    EXPECT_EQ(sim::FlipCsv::Row(flips[2]).rfind("3,tails,none,0,", 0), 0u);

    const std::string path = ::testing::TempDir() + "/sim_report_test.csv";
    sim::FlipCsv csv;
    ASSERT_TRUE(csv.Open(path));
    for (const FlipRecord& r : flips) EXPECT_TRUE(csv.Write(r));
    EXPECT_TRUE(csv.Close());
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], header);
    EXPECT_EQ(lines[2], row);
    std::remove(path.c_str());

    sim::FlipCsv nowhere;
    EXPECT_FALSE(nowhere.Open("/nonexistent-folder/flips.csv"));
    EXPECT_FALSE(nowhere.Write(flips[0]));
}

}  // namespace
