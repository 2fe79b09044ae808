#include "apps/tossmere-sim/headless_game.h"

#include <algorithm>

#include "apps/tossmere-sim/flip_observer.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/data_folder.h"
#include "engine/core/log.h"
#include "engine/platform/haptics.h"
#include "engine/platform/open_url.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/recording_haptics_backend.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/world.h"
#include "game/content/environment_catalogue.h"
#include "game/content/floor_catalogue.h"
#include "game/flip/coin_scene_manager.h"
#include "game/flip/haptics_manager.h"
#include "game/flip/swipe_manager.h"
#include "game/scenes/coin_scene.h"
#include "game/state/game_data.h"
#include "game/state/save_data_manager.h"

namespace sim {

using game::flip::CoinSceneManager;
using game::state::GameData;

void HeadlessGame::ForgetStatics() {
    engine::platform::PreferenceStore::CloseShared();
    GameData::ResetFields();
    game::state::SaveDataManager::ResetStatics();
    game::flip::HapticsManager::ResetSharedState();
    engine::input::Input::Reset();
}

HeadlessGame::HeadlessGame(const Settings& settings) {
    ForgetStatics();
    engine::platform::DataFolder::SetPath(settings.dataDir);
    // A phone that can play every kind of haptic, so the coin's haptics run their whole path.
    hapticsDevice =
        &engine::platform::Haptics::Install<engine::platform::RecordingHapticsBackend>();
    // A run with nobody watching never starts a browser (the rating flow opens the store).
    engine::platform::SetUrlOpener([](const std::string& url) {
        engine::core::LogInfo("headless game: would open " + url);
        return true;
    });

    // The returning player, through the settings' own operations, as the game stores them.
    GameData::RetrievePreferences();
    GameData::AcceptTerms();
    GameData::OnboardingComplete();
    GameData::SetExtraStrengthEnabled(settings.extraStrength);
    // Stored as the game stores a chosen coin; the scene starts with it.
    if (!settings.coinID.empty())
        GameData::curCoinID = settings.coinID;
    if (!settings.floorID.empty())
        GameData::curFloorIndex = std::max(0, game::content::FloorCatalogue::IndexOf(
                                                  game::content::FloorCatalogue::Load(),
                                                  settings.floorID));
    if (!settings.envID.empty())
        GameData::curEnvironmentIndex =
            std::max(0, game::content::EnvironmentCatalogue::IndexOf(
                            game::content::EnvironmentCatalogue::Load(), settings.envID));

    physics = std::make_unique<engine::physics::PhysicsScene>();
    theApp = std::make_unique<engine::app::App>();
    theApp->SetPhysics(physics.get());
    script = std::make_shared<engine::input::ScriptSource>();
    engine::input::Input::SetSource(script);
    engine::input::Input::Install(*theApp);

    engine::core::Random::Seed(settings.seed);
    game::scenes::RegisterCoinScene();
    engine::scene::SceneManager::LoadScene(game::scenes::coinSceneName);
}

HeadlessGame::~HeadlessGame() {
    theApp->SetPhysics(nullptr);
    theApp.reset();
    physics.reset();
    engine::platform::Haptics::SetBackend(nullptr);
    engine::platform::SetUrlOpener(nullptr);
    ForgetStatics();
    engine::platform::DataFolder::SetPath("");
}

bool HeadlessGame::StartScene(float limitSeconds) {
    theApp->runFrames(1);
    CoinSceneManager* controller = CoinSceneManager::instance;
    if (!controller) {
        failure = "the scene has no flip controller";
        return false;
    }
    // The analytics component keeps what it sends only outside debug mode; the simulator
    // stands in for the analytics service and reads the events from there.
    controller->debugMode = false;
    if (game::flip::SwipeManager* swipe = game::flip::SwipeManager::instance)
        swipe->SetExtraStrengthEnabled(GameData::extraStrengthEnabled != 0);

    engine::scene::Object* eyes = engine::scene::CreateObject("FlipObserver");
    FlipObserver* observing = eyes->AddComponent<FlipObserver>();
    if (engine::scene::Object* floor = engine::scene::World::Current()->Find("Floor"))
        observing->floorHeight = floor->transform().position().y;
    watcher = observing;

    if (!theApp->runUntil(
            [] { return CoinSceneManager::instance && CoinSceneManager::instance->isFlipReady; },
            limitSeconds)) {
        failure = "the coin was not ready to flip after " + std::to_string(limitSeconds) +
                  " s of the scene";
        return false;
    }
    return true;
}

bool HeadlessGame::FlipReady() const {
    const CoinSceneManager* controller = CoinSceneManager::instance;
    return controller && controller->isFlipReady && !controller->isFlipping &&
           controller->curState == game::flip::GameState::FLIP;
}

FlipObserver* HeadlessGame::observer() const {
    return watcher.Get();
}

double HeadlessGame::Now() const {
    return engine::core::TimeDriver::FrameRealTime() + theApp->frameTime();
}

}  // namespace sim
