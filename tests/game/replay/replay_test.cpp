// A seed and a recorded input script must give the same flips on every run: the same faces,
// the same streaks and the same save file, byte for byte. Each run is a fresh game in this
// process; the outcome is also compared with the one stored below, so a change anywhere in
// the game that moves a flip (physics, tuning, gestures, the order of random draws) shows
// here. When such a change is meant, the failure prints the new outcome to store.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "apps/tossmere-sim/headless_game.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input_script.h"
#include "engine/platform/data_folder.h"
#include "game/flip/coin_scene_manager.h"
#include "game/state/game_data.h"
#include "game/state/save_data_manager.h"
#include "tests/engine/platform/temp_folder.h"

namespace {

using game::flip::CoinSceneManager;
using game::state::GameData;

// What a replay leaves behind.
struct Outcome {
    int flipsLaunched = 0;
    // One letter per revealed flip, H or T, in order.
    std::string faces;
    int headsInARow = 0;
    int tailsInARow = 0;
    int mostHeadsInARow = 0;
    int mostTailsInARow = 0;
    std::size_t saveSize = 0;
    std::uint64_t saveHash = 0;

    bool operator==(const Outcome&) const = default;

    std::string Text() const {
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, "{%d, \"%s\", %d, %d, %d, %d, %zu, 0x%016" PRIx64 "}",
                      flipsLaunched, faces.c_str(), headsInARow, tailsInARow, mostHeadsInARow,
                      mostTailsInARow, saveSize, saveHash);
        return buffer;
    }
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << o.Text();
}

// FNV-1a, 64 bits: small, and the same on every platform.
std::uint64_t Hash(const std::string& bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

constexpr const char* scriptPath = TOSSMERE_ASSETS_DIR "/replays/four_swipes.txt";
constexpr std::uint64_t seed = 20261223;
// Game seconds the replay may take in all: the script lasts about 65 s and the last flip
// needs at most about 20 s more.
constexpr float replayLimitSeconds = 150.0f;

// The outcome of playing script from the start of a fresh game seeded with seed.
Outcome Replay(const engine::input::InputScript& script) {
    engine::test::TempFolder folder;
    Outcome outcome;
    sim::HeadlessGame game({folder.path(), seed, false});
    EXPECT_TRUE(game.StartScene()) << game.error();
    // A swipe that arrives before the coin is ready launches nothing, and the replay would
    // no longer test the flips it was made for.
    EXPECT_LT(engine::core::Time::realtimeSinceStartup(), script.events.front().time)
        << "the coin was ready only after the script's first event";
    game.input().Append(script, 0.0);
    EXPECT_TRUE(game.app().runUntil([&] { return game.input().finished() && game.FlipReady(); },
                                    replayLimitSeconds))
        << "the replay did not end with the coin ready";

    const CoinSceneManager* controller = CoinSceneManager::instance;
    if (!controller || !GameData::saveData)
        return outcome;
    outcome.flipsLaunched = controller->flipsLaunched;
    for (bool heads : GameData::saveData->flipHistory) outcome.faces += heads ? 'H' : 'T';
    outcome.headsInARow = controller->headsInARow;
    outcome.tailsInARow = controller->tailsInARow;
    outcome.mostHeadsInARow = GameData::saveData->mostHeadsInARow;
    outcome.mostTailsInARow = GameData::saveData->mostTailsInARow;
    const auto file =
        engine::platform::DataFolder::ReadFile(game::state::SaveDataManager::GetFilePath());
    EXPECT_EQ(file.status, engine::platform::DataFolder::ReadStatus::OK) << file.error;
    outcome.saveSize = file.bytes.size();
    outcome.saveHash = Hash(file.bytes);
    return outcome;
}

TEST(Replay, RecordedSwipesGiveTheSameFlipsEveryRun) {
    engine::core::LogCapture log;
    const auto script = engine::input::InputScript::Load(scriptPath);
    ASSERT_TRUE(script.has_value()) << log.Text();
    ASSERT_FALSE(script->events.empty());
    ASSERT_EQ(log.Count("line"), 0) << "the script has lines that do not parse:\n" << log.Text();

    const Outcome first = Replay(*script);
    const Outcome second = Replay(*script);
    EXPECT_EQ(first, second) << "two runs of the same replay differ";

    // Every swipe of the script launched the coin, and every flip was revealed and saved.
    EXPECT_EQ(first.flipsLaunched, 4);
    EXPECT_EQ(first.faces.size(), 4u);

    // The outcome of this replay in the current game, as {flips launched, faces, heads in a
    // row, tails in a row, most heads in a row, most tails in a row, save file size, save
    // file hash}.
    const Outcome stored{4, "HHHH", 4, 0, 4, 0, 365, 0x7052837190b09f72ull};
    EXPECT_EQ(first, stored) << "the replay's outcome changed; if the change is meant, store\n"
                             << "    " << first.Text();
}

}  // namespace
