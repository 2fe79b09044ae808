#pragma once
// The flip scene, headless: a fresh app with physics, a temporary data folder for the save
// file and preferences, input from code, haptics recorded, and the scene "CoinScene" built
// for a returning player (privacy policy accepted, onboarding done, graphics level known)
// unless a test asks for another start.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/programmatic_source.h"
#include "engine/physics/physics_scene.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/haptics.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/recording_haptics_backend.h"
#include "engine/scene/scene_manager.h"
#include "game/content/coin_picker.h"
#include "game/content/environment_picker.h"
#include "game/content/floor_catalogue.h"
#include "game/flip/coin.h"
#include "game/flip/coin_camera.h"
#include "game/flip/coin_scene_manager.h"
#include "game/flip/fast_forward.h"
#include "game/flip/flip_touch_dispatch.h"
#include "game/flip/flip_watch.h"
#include "game/flip/haptics_manager.h"
#include "game/flip/swipe_manager.h"
#include "game/localization/localization_manager.h"
#include "game/scenes/coin_scene.h"
#include "game/services/analytics_manager.h"
#include "game/state/game_data.h"
#include "game/state/save_data_manager.h"
#include "game/ui/menus/menu_controller.h"
#include "game/ui/onboarding/onboarding_manager.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/engine/test_fixture.h"

namespace game::flip::test {

using engine::core::Time;
using game::state::GameData;

/// How the player starts the scene.
struct StartAs {
    int onboardingComplete = 1;
    int termsAccepted = 1;
    int initialGraphicsDetected = 1;
    int appRatePromptedCount = 1;
    /// The coin the player had last (a returning player's is stored).
    std::string curCoinID = "usa_washington_quarter";
    /// The stored graphics level: 1 is the highest, with the fine physics step.
    int lastGraphicsLevel = 1;
    /// The device language and the remote configuration's suggested first coin.
    std::string language = "en";
    std::string startingCoin;
    std::uint64_t seed = 20261223;
    /// The floor the player chose last (an id of floors.txt); empty keeps the stored one.
    std::string floor;
};

class CoinSceneTest : public engine::test::EngineTest {
  protected:
    engine::test::TempFolder folder;
    std::shared_ptr<engine::input::ProgrammaticSource> input =
        std::make_shared<engine::input::ProgrammaticSource>();
    engine::platform::RecordingHapticsBackend* haptics = nullptr;
    engine::physics::PhysicsScene physics;

    CoinSceneTest() {
        engine::platform::DataFolder::SetPath(folder.path());
        ForgetStatics();
        haptics = &engine::platform::Haptics::Install<engine::platform::RecordingHapticsBackend>();
        engine::input::Input::Reset();
        engine::input::Input::SetSource(input);
        engine::input::Input::Install(app);
        app.SetPhysics(&physics);
    }
    ~CoinSceneTest() override {
        app.SetPhysics(nullptr);
        engine::input::Input::Reset();
        ForgetStatics();
        engine::platform::DataFolder::SetPath("");
    }

    static void ForgetStatics() {
        engine::platform::PreferenceStore::CloseShared();
        GameData::ResetFields();
        game::state::SaveDataManager::ResetStatics();
        HapticsManager::ResetSharedState();
        FlipTouchDispatch::uiRaycast = nullptr;
        // A first start takes its language from the desktop; tests take it from here, so a
        // run does not depend on the machine's locale.
        game::localization::LocalizationManager::systemLocales = [] {
            return std::vector<std::string>{"en-US"};
        };
        CoinSceneManager::sendToBackground = nullptr;
        CoinSceneManager::setScreenSleepTimeout = nullptr;
    }

    /// Builds the scene for that player and runs its first frame.
    void Start(const StartAs& as = {}) {
        engine::core::Random::Seed(as.seed);
        GameData::RetrievePreferences();
        GameData::onboardingComplete = as.onboardingComplete;
        GameData::termsAccepted = as.termsAccepted;
        GameData::initialGraphicsDetected = as.initialGraphicsDetected;
        GameData::appRatePromptedCount = as.appRatePromptedCount;
        GameData::curCoinID = as.curCoinID;
        GameData::lastGraphicsLevel = as.lastGraphicsLevel;
        GameData::curLanguage = as.language;
        GameData::startingCoin = as.startingCoin;
        if (!as.floor.empty()) {
            GameData::curFloorIndex = game::content::FloorCatalogue::IndexOf(
                game::content::FloorCatalogue::Load(), as.floor);
            ASSERT_GE(GameData::curFloorIndex, 0) << "no floor " << as.floor << " in floors.txt";
        }
        LoadCoinScene();
    }

    /// The scene as the game builds it, with one change before anything starts: the
    /// tuning's debugMode keeps analytics from logging, and tests read what is logged.
    /// Runs its first frame.
    void LoadCoinScene() {
        engine::scene::SceneManager::RegisterScene(game::scenes::coinSceneName, [] {
            game::scenes::BuildCoinScene();
            if (CoinSceneManager::instance)
                CoinSceneManager::instance->debugMode = false;
        });
        engine::scene::SceneManager::LoadScene(game::scenes::coinSceneName);
        app.runFrames(1);
        ASSERT_NE(controller(), nullptr);
    }

    /// Builds the scene for a player who never played: nothing is stored in the data
    /// folder and no setting is touched. Runs the first frame.
    void StartNew(std::uint64_t seed = 20261223) {
        engine::core::Random::Seed(seed);
        LoadCoinScene();
    }

    /// A quick stroke up the screen, one finger event a frame, as the device reports it;
    /// true when it launched the coin.
    bool SwipeUp() {
        glm::vec2 finger{540.0f, 400.0f};
        input->Press(finger);
        app.runFrames(1);
        for (int i = 0; i < 8 && !controller()->isFlipping; ++i) {
            finger.y += 110.0f;
            input->Move(finger);
            app.runFrames(1);
        }
        input->Release(finger);
        app.runFrames(1);
        return controller()->isFlipping;
    }

    /// Start, then run until the coin is ready for its first flip.
    void StartReady(const StartAs& as = {}) {
        Start(as);
        ASSERT_TRUE(app.runUntil([&] { return controller()->isFlipReady; }, 10.0f)) << log.Text();
        ASSERT_TRUE(SettleCoin()) << "the first coin never came to rest";
    }

    /// Runs until the coin lies still (or limit seconds pass).
    bool SettleCoin(float limit = 10.0f) {
        return app.runUntil(
            [&] {
                const Coin* c = coin();
                return c && glm::length(c->Velocity()) < 0.001f &&
                       glm::length(c->AngularVelocity()) < 0.001f;
            },
            limit);
    }

    CoinSceneManager* controller() const { return CoinSceneManager::instance; }
    Coin* coin() const { return controller() ? controller()->CurrentCoin() : nullptr; }
    game::ui::menus::MenuController* menu() const {
        return game::ui::menus::MenuController::instance;
    }
    game::services::AnalyticsManager* analytics() const {
        return game::services::AnalyticsManager::instance;
    }
    int totalFlips() const { return GameData::saveData ? GameData::saveData->totalFlips : -1; }

    /// A touch held for seconds of game time while the finger moves by travel, then lifted.
    void Touch(glm::vec2 at, float seconds, glm::vec2 travel = {0.0f, 0.0f}) {
        input->Press(at);
        app.runFrames(1);
        const int frames = static_cast<int>(std::lround(seconds / app.frameTime()));
        for (int i = 1; i < frames; ++i) {
            if (i == frames / 2 && travel != glm::vec2(0.0f))
                input->Move(at + travel);
            app.runFrames(1);
        }
        input->Release(at + travel);
        app.runFrames(1);
    }

    /// Flips the coin now with strength, spin and aim, as a finished gesture would.
    void Flip(float strength = 3.1f, float torque = 0.5f, float x = 0.0f) {
        controller()->FlipCoin(strength, torque, x);
    }

    /// Runs until the flip has been revealed and the coin is ready again.
    bool RunUntilRevealed(float limit = 60.0f) {
        return app.runUntil([&] { return !controller()->isFlipping; }, limit);
    }
};

}  // namespace game::flip::test
