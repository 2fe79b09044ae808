// A seed and a recorded input script must give the same flips on every run: the same faces,
// the same streaks and the same save file, byte for byte, and the same coin motion to the
// last bit of every physics step. Each run is a fresh game in this process; the outcome is
// also compared with the one stored below, so a change anywhere in the game that moves a
// flip (physics, tuning, gestures, the order of random draws) shows here. When such a change
// is meant, the failure prints the new outcome to store.
//
// Two checks of the physics: a hash of the coin's pose and velocities after every step (any
// change at all, even in the last bit), and the faces and resting places to 1e-4 (a change a
// player could see). Only the first failing means the floating-point results moved (a
// compiler flag, the order of operations) while the flips stayed as they were.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include <bit>
#include <vector>

#include <glm/vec3.hpp>

#include "apps/tossmere-sim/headless_game.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input_script.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/data_folder.h"
#include "engine/routine/waits.h"
#include "game/flip/coin.h"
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
constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
std::uint64_t HashBytes(std::uint64_t h, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= bytes[i];
        h *= 0x100000001b3ull;
    }
    return h;
}
std::uint64_t Hash(const std::string& bytes) {
    return HashBytes(kFnvOffset, bytes.data(), bytes.size());
}

// The coin's motion through a replay, read after every physics step.
struct PhysicsTrace {
    int steps = 0;
    // Over the float bits of the position, rotation, linear and angular velocity of each step.
    std::uint64_t hash = kFnvOffset;
    // Where the coin lay when each flip was revealed, in order.
    std::vector<glm::vec3> restPositions;

    bool operator==(const PhysicsTrace&) const = default;
};

// Runs after every physics step (routines waiting on FixedStep resume right after it) for as
// long as the game runs; it only reads.
engine::routine::Routine TracePhysics(PhysicsTrace* trace) {
    std::size_t revealed = 0;
    for (;;) {
        co_await engine::routine::FixedStep{};
        const CoinSceneManager* controller = CoinSceneManager::instance;
        const game::flip::Coin* coin = controller ? controller->CurrentCoin() : nullptr;
        const auto* rigidbody = coin ? coin->GetComponent<engine::physics::Rigidbody>() : nullptr;
        const engine::physics::BodyHandle body =
            rigidbody ? rigidbody->body() : engine::physics::BodyHandle{};
        if (!body.IsValid())
            continue;
        const glm::vec3 position = body.Position();
        const glm::quat rotation = body.Rotation();
        const glm::vec3 linear = body.LinearVelocity();
        const glm::vec3 angular = body.AngularVelocity();
        const float values[13] = {position.x, position.y, position.z, rotation.x, rotation.y,
                                  rotation.z, rotation.w, linear.x,   linear.y,   linear.z,
                                  angular.x,  angular.y,  angular.z};
        for (const float value : values) {
            const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
            trace->hash = HashBytes(trace->hash, &bits, sizeof bits);
        }
        ++trace->steps;
        if (GameData::saveData && GameData::saveData->flipHistory.size() > revealed) {
            revealed = GameData::saveData->flipHistory.size();
            trace->restPositions.push_back(position);
        }
    }
}

constexpr const char* scriptPath = TOSSMERE_ASSETS_DIR "/replays/four_swipes.txt";
constexpr std::uint64_t seed = 20261223;
// Game seconds the replay may take in all: the script lasts about 65 s and the last flip
// needs at most about 20 s more.
constexpr float replayLimitSeconds = 150.0f;

// The outcome of playing script from the start of a fresh game seeded with seed; the coin's
// motion goes to trace.
Outcome Replay(const engine::input::InputScript& script, PhysicsTrace& trace) {
    engine::test::TempFolder folder;
    Outcome outcome;
    sim::HeadlessGame game({folder.path(), seed, false, {}, {}, {}});
    EXPECT_TRUE(game.StartScene()) << game.error();
    game.app().routines().Start(TracePhysics(&trace));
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

    PhysicsTrace firstTrace;
    PhysicsTrace secondTrace;
    const Outcome first = Replay(*script, firstTrace);
    const Outcome second = Replay(*script, secondTrace);
    EXPECT_EQ(first, second) << "two runs of the same replay differ";
    EXPECT_TRUE(firstTrace == secondTrace)
        << "two runs of the same replay move the coin differently";

    // Every swipe of the script launched the coin, and every flip was revealed and saved.
    EXPECT_EQ(first.flipsLaunched, 4);
    EXPECT_EQ(first.faces.size(), 4u);

    // The outcome of this replay in the current game, as {flips launched, faces, heads in a
    // row, tails in a row, most heads in a row, most tails in a row, save file size, save
    // file hash}.
    const Outcome stored{4, "HHTT", 0, 2, 2, 2, 381, 0x43361e0836317257ull};
    EXPECT_EQ(first, stored) << "the replay's outcome changed; if the change is meant, store\n"
                             << "    " << first.Text();

    // Where the coin came to rest after each flip. A change here (or in the faces) is a
    // change a player could see.
    const std::vector<glm::vec3> storedRest = {
        {0.003290f, 0.045853f, 0.060502f},
        {-0.114760f, 0.051542f, 0.271265f},
        {-0.093413f, 0.057053f, -1.052304f},
        {0.498131f, 0.043750f, -3.209451f},
    };
    std::string restText;
    for (const glm::vec3& p : firstTrace.restPositions) {
        char line[96];
        std::snprintf(line, sizeof line, "        {%.6ff, %.6ff, %.6ff},\n", p.x, p.y, p.z);
        restText += line;
    }
    bool sameRest = firstTrace.restPositions.size() == storedRest.size();
    for (std::size_t i = 0; sameRest && i < storedRest.size(); ++i) {
        const glm::vec3 d = firstTrace.restPositions[i] - storedRest[i];
        sameRest = std::abs(d.x) <= 1e-4f && std::abs(d.y) <= 1e-4f && std::abs(d.z) <= 1e-4f;
    }
    EXPECT_TRUE(sameRest) << "the coin comes to rest elsewhere: the physics behaves differently. "
                             "If the change is meant, store storedRest =\n"
                          << restText;

    // Every physics step to the bit. Without fast-math and without FMA (x86-64's baseline
    // has none) the bits do not depend on the optimisation: the debug, release and sanitizer
    // (RelWithDebInfo) builds all give this trace.
    constexpr int storedSteps = 32692;
    constexpr std::uint64_t storedHash = 0x2d19e58e6802553full;
    char traceText[160];
    std::snprintf(traceText, sizeof traceText,
                  "    constexpr int storedSteps = %d;\n"
                  "    constexpr std::uint64_t storedHash = 0x%016" PRIx64 "ull;",
                  firstTrace.steps, firstTrace.hash);
    EXPECT_TRUE(firstTrace.steps == storedSteps && firstTrace.hash == storedHash)
        << "the coin's motion changed in some physics step ("
        << (sameRest ? "the faces and resting places are the same: only the floating-point "
                       "results moved, e.g. through a compiler flag or the order of operations"
                     : "and where it rests")
        << "). If the change is meant, store\n"
        << traceText;
}

}  // namespace
