// tossmere-sim: plays the flip scene headless with generated human-like swipes and prints
// what the flips did, for tuning and for checking the game's figures.

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "apps/tossmere-sim/flip_csv.h"
#include "apps/tossmere-sim/flip_record.h"
#include "apps/tossmere-sim/flip_simulator.h"
#include "apps/tossmere-sim/flip_summary.h"
#include "apps/tossmere-sim/sim_options.h"
#include "apps/tossmere-sim/temporary_folder.h"
#include "apps/tossmere-sim/tuning_overlay.h"
#include "engine/core/log.h"
#include "game/content/coin_catalogue.h"
#include "game/content/environment_catalogue.h"
#include "game/content/floor_catalogue.h"
#include "game/flip/coin_template.h"

namespace {

// Processor time of this process, for the flips-per-second figure only; nothing in the
// game reads it.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Plays options.flips flips in a fresh game; false with why when the game stopped playing.
bool PlayFlips(const sim::SimOptions& options, const std::string& dataDir,
               std::vector<sim::FlipRecord>& records, std::string& stopped) {
    sim::FlipSimulator simulator(options, dataDir);
    if (!simulator.Start()) {
        stopped = simulator.error();
        return false;
    }
    for (int i = 0; i < options.flips; ++i) {
        std::optional<sim::FlipRecord> record = simulator.RunFlip();
        if (!record) {
            stopped = simulator.error();
            return false;
        }
        record->index = i + 1;
        records.push_back(*record);
    }
    return true;
}

// One line per catalogue coin (on the game's first floor) and per floor (with its first
// coin): the figures that tell whether each coin and each floor flips fairly.
int RunAll(const sim::SimOptions& options, const std::string& dataDir) {
    struct Row {
        std::string label;
        std::string coinID;
        std::string floorID;
    };
    std::vector<Row> rows;
    for (const game::content::CoinInfo& coin : game::content::CoinCatalogue::Imported())
        rows.push_back({"coin " + coin.uniqueID, coin.uniqueID, ""});
    // The floors with the first coin, named: the data folder remembers the coin of the row
    // before.
    const std::string firstCoin = game::content::CoinCatalogue::Imported().empty()
                                      ? std::string()
                                      : game::content::CoinCatalogue::Imported().front().uniqueID;
    for (const game::content::Floor& floor : game::content::FloorCatalogue::Load())
        rows.push_back({floor.name, firstCoin, floor.look});
    std::string part;
    if (options.firstRow > 0) {
        const int total = static_cast<int>(rows.size());
        if (options.firstRow > total) {
            std::fprintf(stderr, "tossmere-sim: --rows %d %d: the table has %d rows\n",
                         options.firstRow, options.lastRow, total);
            return 1;
        }
        const int last = std::min(options.lastRow, total);
        rows = std::vector<Row>(rows.begin() + (options.firstRow - 1), rows.begin() + last);
        part = ", rows " + std::to_string(options.firstRow) + " to " + std::to_string(last) +
               " of " + std::to_string(total);
    }
    std::printf(
        "tossmere-sim --all: %d flips a row, seed %llu, swipe strength %s, extra "
        "strength %s%s\n",
        options.flips, static_cast<unsigned long long>(options.seed), options.VigourText().c_str(),
        options.extraStrength ? "on" : "off", part.c_str());
    std::printf("%-40s %7s %9s %10s %11s %12s %11s %12s %14s\n", "row", "heads", "same side",
                "edge rests", "median (s)", "longest (s)", "half-turns", "below floor",
                "unrevealed 60s");
    const double started = CpuSeconds();
    for (const Row& row : rows) {
        sim::SimOptions one = options;
        if (!row.coinID.empty())
            one.coinID = row.coinID;
        if (!row.floorID.empty())
            one.floorID = row.floorID;
        std::vector<sim::FlipRecord> records;
        std::string stopped;
        if (!PlayFlips(one, dataDir, records, stopped)) {
            std::fprintf(stderr, "tossmere-sim: %s stopped after %zu flips: %s\n",
                         row.label.c_str(), records.size(), stopped.c_str());
            return 1;
        }
        const sim::FlipSummary s = sim::FlipSummary::Of(records);
        const double revealed = s.revealed > 0 ? s.revealed : 1.0;
        // Not revealed within 60 s: a flip never revealed ran to the flip limit, beyond that.
        std::printf("%-40s %6.2f%% %8.1f%% %10d %11.2f %12.2f %11.1f %12d %14d\n",
                    row.label.c_str(), 100.0 * s.heads / revealed, 100.0 * s.sameSide / revealed,
                    s.edgeRests, s.duration.median, s.duration.max, s.halfTurns.median,
                    std::max(s.fellBelowFloor, s.fellThroughEvents), s.longFlips);
        std::fflush(stdout);
    }
    std::printf("speed: %zu rows in %.1f s of CPU\n", rows.size(), CpuSeconds() - started);
    return 0;
}

int Run(const sim::SimOptions& options) {
    engine::core::SetLogLevel(options.verbose ? engine::core::LogLevel::INFO
                                              : engine::core::LogLevel::WARNING);
    sim::TemporaryFolder temporary;
    std::string dataDir = options.dataDir;
    if (dataDir.empty()) {
        if (temporary.path().empty()) {
            std::cerr << "tossmere-sim: could not create a temporary data folder\n";
            return 1;
        }
        dataDir = temporary.path();
        engine::core::LogInfo("tossmere-sim: data folder " + dataDir + " (removed at exit)");
    } else {
        std::error_code ec;
        std::filesystem::create_directories(dataDir, ec);
        if (!std::filesystem::is_directory(dataDir, ec)) {
            std::cerr << "tossmere-sim: the data folder '" << dataDir << "' cannot be used\n";
            return 1;
        }
    }

    // The values to play with instead of the shipped ones, in a copy of the tuning folder.
    std::vector<sim::TuningChange> changes;
    for (const std::string& text : options.tuningChanges)
        changes.push_back(*sim::TuningChange::Parse(text));
    std::string coinText;
    if (options.coinThicknessRatio > 0.0f) {
        float diameter = game::flip::CoinBodyTuning::Load().diameter;
        for (const sim::TuningChange& c : changes) {
            if (c.file == game::flip::coinTuningFile && c.key == "coin.diameter")
                diameter = std::stof(c.value);
        }
        const float thickness = options.coinThicknessRatio * diameter;
        char buffer[160];
        std::snprintf(buffer, sizeof buffer, "%.4f", thickness);
        changes.push_back({game::flip::coinTuningFile, "coin.thickness", buffer});
        // The first body lies on the floor before the first flip, not half inside it.
        std::snprintf(buffer, sizeof buffer, "0, %.4f, 0", 0.5f * thickness);
        changes.push_back({"coin_scene.txt", "startPosition", buffer});
        std::snprintf(buffer, sizeof buffer,
                      ", test coin %.3f x %.3f units (thickness %.2f of the diameter)", diameter,
                      thickness, options.coinThicknessRatio);
        coinText = buffer;
    }
    sim::TemporaryFolder tuningFolder("tossmere-sim-tuning");
    if (!changes.empty() && tuningFolder.path().empty()) {
        std::cerr << "tossmere-sim: could not create a folder for the changed tuning\n";
        return 1;
    }
    const sim::TuningOverlay overlay(tuningFolder.path(), changes);
    if (!overlay.error().empty()) {
        std::cerr << "tossmere-sim: " << overlay.error() << "\n";
        return 1;
    }
    if (!options.coinID.empty() && !game::content::CoinCatalogue::Find(options.coinID)) {
        std::cerr << "tossmere-sim: no coin '" << options.coinID << "' in the catalogue (its "
                  << game::content::CoinCatalogue::Imported().size() << " ids are the first "
                  << "column of assets/coins/coinData.csv)\n";
        return 1;
    }

    if (!options.floorID.empty() &&
        game::content::FloorCatalogue::IndexOf(game::content::FloorCatalogue::Load(),
                                               options.floorID) < 0) {
        std::cerr << "tossmere-sim: no floor '" << options.floorID << "' in floors.txt\n";
        return 1;
    }
    if (!options.envID.empty() &&
        game::content::EnvironmentCatalogue::IndexOf(game::content::EnvironmentCatalogue::Load(),
                                                     options.envID) < 0) {
        std::cerr << "tossmere-sim: no environment '" << options.envID << "' in environments.txt\n";
        return 1;
    }
    if (options.all)
        return RunAll(options, dataDir);

    sim::FlipCsv csv;
    if (!options.csvPath.empty() && !csv.Open(options.csvPath)) {
        std::cerr << "tossmere-sim: cannot write '" << options.csvPath << "'\n";
        return 1;
    }

    std::vector<sim::FlipRecord> records;
    records.reserve(static_cast<std::size_t>(options.flips));
    double cpuSeconds = 0.0;
    std::string stopped;
    {
        sim::FlipSimulator simulator(options, dataDir);
        if (!simulator.Start()) {
            std::cerr << "tossmere-sim: " << simulator.error() << "\n";
            return 1;
        }
        const double cpuStart = CpuSeconds();
        for (int i = 0; i < options.flips; ++i) {
            std::optional<sim::FlipRecord> record = simulator.RunFlip();
            if (!record) {
                stopped = simulator.error();
                break;
            }
            record->index = i + 1;
            records.push_back(*record);
            if (csv.isOpen() && !csv.Write(*record)) {
                std::cerr << "tossmere-sim: writing '" << options.csvPath << "' failed\n";
                return 1;
            }
        }
        cpuSeconds = CpuSeconds() - cpuStart;
    }
    if (csv.isOpen() && !csv.Close()) {
        std::cerr << "tossmere-sim: writing '" << options.csvPath << "' failed\n";
        return 1;
    }

    const sim::FlipSummary summary = sim::FlipSummary::Of(records);
    std::printf("tossmere-sim: %d flips, seed %llu, swipe strength %s, extra strength %s%s\n",
                options.flips, static_cast<unsigned long long>(options.seed),
                options.VigourText().c_str(), options.extraStrength ? "on" : "off",
                (coinText + (options.coinID.empty() ? "" : ", coin " + options.coinID) +
                 (options.floorID.empty() ? "" : ", floor " + options.floorID) +
                 (options.envID.empty() ? "" : ", environment " + options.envID))
                    .c_str());
    for (const std::string& text : options.tuningChanges)
        std::printf("  tuning changed: %s\n", text.c_str());
    std::fputs(summary.FormatTable().c_str(), stdout);
    // Not part of the table: the same seed prints the same table, not the same speed.
    std::printf("speed: %d flips in %.2f s of CPU, %.1f flips per CPU second\n", summary.flips,
                cpuSeconds, cpuSeconds > 0.0 ? summary.flips / cpuSeconds : 0.0);
    if (!stopped.empty()) {
        std::fprintf(stderr, "tossmere-sim: stopped after %d flips: %s\n", summary.flips,
                     stopped.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const sim::SimOptions::ParseResult parsed = sim::SimOptions::Parse(args);
    if (!parsed.error.empty()) {
        std::cerr << "tossmere-sim: " << parsed.error << "\n\n" << sim::SimOptions::Usage();
        return 2;
    }
    if (parsed.options.help) {
        std::cout << sim::SimOptions::Usage();
        return 0;
    }
    try {
        return Run(parsed.options);
    } catch (const std::exception& e) {
        std::cerr << "tossmere-sim: " << e.what() << "\n";
        return 1;
    }
}
