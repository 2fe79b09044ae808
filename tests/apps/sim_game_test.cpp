// The simulator against the running game: its runs repeat with their seed, and what its
// observer reports agrees with what the game itself recorded and felt.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/tossmere-sim/flip_csv.h"
#include "apps/tossmere-sim/flip_simulator.h"
#include "apps/tossmere-sim/tuning_overlay.h"
#include "engine/core/log.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/recording_haptics_backend.h"
#include "game/content/coin_picker.h"
#include "game/flip/coin.h"
#include "game/flip/coin_scene_manager.h"
#include "game/state/game_data.h"
#include "game/tuning/tuning.h"
#include "tests/engine/platform/temp_folder.h"

namespace {

using sim::FlipRecord;
using sim::SimOptions;

SimOptions Options(std::uint64_t seed, float minVigour, float maxVigour) {
    SimOptions o;
    o.seed = seed;
    o.minVigour = minVigour;
    o.maxVigour = maxVigour;
    o.flipLimit = 120.0f;
    return o;
}

// The CSV rows of flips flips of a fresh simulator.
std::vector<std::string> Rows(const SimOptions& options, int flips) {
    engine::test::TempFolder folder;
    sim::FlipSimulator simulator(options, folder.path());
    EXPECT_TRUE(simulator.Start()) << simulator.error();
    std::vector<std::string> rows;
    for (int i = 0; i < flips; ++i) {
        auto record = simulator.RunFlip();
        if (!record) {
            ADD_FAILURE() << simulator.error();
            break;
        }
        rows.push_back(sim::FlipCsv::Row(*record));
    }
    return rows;
}

// --coin: the scene starts with that catalogue coin's own body and flips it.
TEST(FlipSimulator, FlipsTheChosenCoin) {
    engine::core::LogCapture log;
    engine::test::TempFolder folder;
    SimOptions options = Options(5, 0.3f, 1.0f);
    options.coinID = "aus_50_cents";
    sim::FlipSimulator simulator(options, folder.path());
    ASSERT_TRUE(simulator.Start()) << simulator.error();
    ASSERT_TRUE(simulator.RunFlip()) << simulator.error();
    EXPECT_EQ(game::content::CoinPicker::GetCurCoinID(), "aus_50_cents");
    const engine::scene::Object* body = game::flip::CoinSceneManager::instance->flipObject.Get();
    ASSERT_NE(body, nullptr);
    // The twelve-sided coin, 31.65 mm across: a hull collider at its scale.
    EXPECT_NE(body->GetComponent<engine::physics::MeshCollider>(), nullptr);
    EXPECT_NEAR(body->transform().localScale().x, 31.65f / 24.26f, 1e-5f);
}

// The floor has no edge and keeps its precision: a coin set down a thousand units out in x
// and z (about 20 m) flies, lands on solid ground and rests at the height it rests at near
// the origin, and the camera keeps up with it.
TEST(FlipSimulator, FlipsFarFromTheOriginLandOnTheFloor) {
    engine::core::LogCapture log;
    engine::test::TempFolder folder;
    sim::FlipSimulator simulator(Options(11, 0.6f, 1.2f), folder.path());
    ASSERT_TRUE(simulator.Start()) << simulator.error();
    auto body = [] { return game::flip::CoinSceneManager::instance->CurrentCoin(); };
    ASSERT_NE(body(), nullptr);
    const float restHeight = body()->Position().y;

    const glm::vec3 far(1000.0f, restHeight, -1000.0f);
    body()->rb->SetPositionAndRotation(far, body()->Rotation());
    body()->transform().SetPosition(far);
    simulator.game().app().runFrames(30);
    for (int flip = 0; flip < 4; ++flip) {
        const auto record = simulator.RunFlip();
        ASSERT_TRUE(record) << simulator.error();
        SCOPED_TRACE("flip " + std::to_string(flip));
        EXPECT_TRUE(record->revealed);
        EXPECT_FALSE(record->fellBelowFloor);
        EXPECT_EQ(record->fellThroughEvents, 0);
        EXPECT_GT(record->deepestPoint, -0.01f);
        EXPECT_GT(record->peakHeight, 0.5f);
        // The camera stands as near the coin as it does at home.
        EXPECT_LT(record->cameraDistance, 20.0f);
        // The result shows while a coin may still rock on its face: let it settle.
        simulator.game().app().runFrames(180);
        const glm::vec3 rest = body()->Position();
        EXPECT_NEAR(rest.x, far.x, 50.0f);
        EXPECT_NEAR(rest.z, far.z, 50.0f);
        // Flat on a face (not on the rare edge) it rests where it does at the origin.
        const float faceUp = std::abs(glm::dot(body()->Rotation() * glm::vec3(0, 0, 1),
                                               glm::vec3(0, 1, 0)));
        if (faceUp > 0.99f)
            EXPECT_NEAR(rest.y, restHeight, 1e-3f);
    }
}

TEST(FlipSimulator, TheSameSeedPlaysTheSameFlips) {
    engine::core::LogCapture log;
    const std::vector<std::string> first = Rows(Options(3, 0.3f, 1.0f), 3);
    const std::vector<std::string> again = Rows(Options(3, 0.3f, 1.0f), 3);
    const std::vector<std::string> other = Rows(Options(4, 0.3f, 1.0f), 3);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first, again);
    // Another seed draws other swipes.
    EXPECT_NE(first, other);
}

// The observer reads the start face after the random turn-over: the weakest swipe only hops,
// so it lands on the face it started from, whatever face it showed before the launch. Struck
// at its rim, a gentle hop tips up a little and falls back: it has no height to stand on
// its rim and topple over (the launch lifts it clear of the table only on the way up).
TEST(FlipSimulator, WeakestSwipesHopAndLandOnTheFaceTheyStartedFrom) {
    engine::core::LogCapture log;
    engine::test::TempFolder folder;
    sim::FlipSimulator simulator(Options(11, 0.0f, 0.0f), folder.path());
    ASSERT_TRUE(simulator.Start()) << simulator.error();
    std::vector<FlipRecord> flips;
    int startedHeads = 0;
    for (int i = 0; i < 8; ++i) {
        auto record = simulator.RunFlip();
        ASSERT_TRUE(record) << simulator.error();
        flips.push_back(*record);
        startedHeads += record->startHeads ? 1 : 0;
    }
    // The turn-over is random, so both faces start some of the flips.
    EXPECT_GT(startedHeads, 0);
    EXPECT_LT(startedHeads, 8);
    for (const FlipRecord& r : flips) {
        SCOPED_TRACE(sim::FlipCsv::Row(r));
        EXPECT_TRUE(r.revealed);
        // The gentlest swipes complete just past the shortest swipe that flips (where in
        // a frame the finger passes it depends on when the swipe began).
        EXPECT_GE(r.launchStrength, 0.3f);
        EXPECT_LT(r.launchStrength, 0.4f);
        EXPECT_EQ(r.landedHeads, r.startHeads);
        EXPECT_LT(r.peakHeight, 1.0f);
        // A hop: it tips up in the air by less than a quarter turn.
        EXPECT_GT(r.halfTurns, 0.05f);
        EXPECT_LT(r.halfTurns, 0.5f);
    }
}

// Landed faces are the game's own results, and the impacts counted are those the coin body
// classified (each one it counts plays the haptic of its level).
TEST(FlipSimulator, RecordsAgreeWithTheSaveFileAndTheHaptics) {
    engine::core::LogCapture log;
    engine::test::TempFolder folder;
    sim::FlipSimulator simulator(Options(5, 0.6f, 1.0f), folder.path());
    ASSERT_TRUE(simulator.Start()) << simulator.error();
    const char* impactPatterns[] = {"lowImpact", "medImpact", "highImpact", "veryHighImpact"};
    std::string faces;
    for (int i = 0; i < 4; ++i) {
        auto record = simulator.RunFlip();
        ASSERT_TRUE(record) << simulator.error();
        SCOPED_TRACE(sim::FlipCsv::Row(*record));
        EXPECT_TRUE(record->revealed);
        faces += record->landedHeads ? 'H' : 'T';
        EXPECT_GT(record->peakHeight, 0.0f);
        EXPECT_GE(record->lowestHeight, 0.0f);
        EXPECT_GT(record->hardestImpactLevel, 0);
        const std::vector<std::string> played = simulator.game().haptics().PlayedPatterns();
        for (int level = 0; level < 4; ++level) {
            EXPECT_EQ(record->impacts[level],
                      std::count(played.begin(), played.end(), impactPatterns[level]))
                << "impacts of level " << level + 1;
        }
    }
    std::string saved;
    for (bool heads : game::state::GameData::saveData->flipHistory) saved += heads ? 'H' : 'T';
    EXPECT_EQ(faces, saved);
}

// The changed values are what the game reads while the overlay lives; the shipped files
// are read again after it.
TEST(TuningOverlay, ChangesValuesInACopyOfTheTuningFolder) {
    using game::tuning::Tuning;
    engine::test::TempFolder folder;
    const std::filesystem::path shipped = Tuning::Folder();
    Tuning before;
    before.Load("coin_scene.txt");
    ASSERT_TRUE(before.Has("zDistTest"));
    {
        const sim::TuningOverlay overlay(folder.path(), {{"coin_scene.txt", "zDistTest", "0.123"},
                                                         {"coin.txt", "coin.thickness", "0.4"}});
        ASSERT_EQ(overlay.error(), "");
        EXPECT_EQ(Tuning::Folder(), std::filesystem::path(folder.path()));
        engine::core::LogCapture log;
        Tuning scene;
        scene.Load("coin_scene.txt");
        // The line that set the key is replaced, not followed by a second one.
        EXPECT_FLOAT_EQ(scene.GetFloat("zDistTest", 0.0f), 0.123f);
        EXPECT_EQ(scene.GetString("startPosition", ""), before.GetString("startPosition", "?"));
        Tuning coin;
        coin.Load("coin.txt");
        EXPECT_FLOAT_EQ(coin.GetFloat("coin.thickness", 0.0f), 0.4f);
        EXPECT_TRUE(log.Lines().empty()) << log.Text();
    }
    EXPECT_EQ(Tuning::Folder(), shipped);

    const sim::TuningOverlay missing(folder.path(), {{"nonesuch.txt", "a", "1"}});
    EXPECT_NE(missing.error().find("nonesuch.txt"), std::string::npos) << missing.error();
    EXPECT_EQ(Tuning::Folder(), shipped);
}

}  // namespace
