#include "game/content/environment_picker.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "game/content/asset_load_manager.h"
#include "game/content/content_events.h"
#include "game/flip/coin.h"
#include "game/flip/coin_scene_manager.h"
#include "game/flip/flip_events.h"
#include "game/flip/haptics_manager.h"
#include "game/state/game_data.h"

namespace game::content {

using game::flip::GameState;
using game::state::GameData;

namespace {

// The ice floor's name: the coin slides and sounds differently on it.
constexpr const char* iceFloorName = "floor.ice";

int Wrap(int index, int count) {
    if (count <= 0)
        return 0;
    return ((index % count) + count) % count;
}

}  // namespace

void EnvironmentPicker::Awake() {
    engine::scene::DontDestroyOnLoad(&gameObject());
    const int floorCount = static_cast<int>(floors.size());
    floorIndex = GameData::curFloorIndex;
    // Until onboarding is complete every start uses the first environment and floor.
    if (floorIndex < 0 || floorIndex >= floorCount || GameData::onboardingComplete == 0)
        floorIndex = GameData::curFloorIndex = 0;
    GameData::SaveFloor();
    const int envCount = static_cast<int>(environments.size());
    envIndex = GameData::curEnvironmentIndex;
    if (envIndex < 0 || envIndex >= envCount || GameData::onboardingComplete == 0)
        envIndex = GameData::curEnvironmentIndex = 0;
    GameData::SaveEnvironment();

    auto& events = game::flip::FlipEvents();
    connections.push_back(events.sceneStarting.Connect([this] {
        ChangeFloor();
        ChangeEnvironment();
    }));
    connections.push_back(events.viewChanged.Connect([this](GameState from, GameState to) {
        if (to == GameState::ENV)
            EnvMenuOpened();
        else if (from == GameState::ENV)
            EnvMenuLeft();
    }));
    game::flip::FlipHooks().floorName.Install(this, [this] { return CurrentFloor().name; });
}

void EnvironmentPicker::OnDestroy() {
    game::flip::FlipHooks().floorName.Uninstall(this);
}

void EnvironmentPicker::NextEnv() {
    envIndex = Wrap(envIndex + 1, static_cast<int>(environments.size()));
    isNext = true;
    ChangeEnvironment();
}

void EnvironmentPicker::PrevEnv() {
    envIndex = Wrap(envIndex - 1, static_cast<int>(environments.size()));
    isNext = false;
    ChangeEnvironment();
}

void EnvironmentPicker::NextFloor() {
    floorIndex = Wrap(floorIndex + 1, static_cast<int>(floors.size()));
    isNext = true;
    ChangeFloor();
}

void EnvironmentPicker::PrevFloor() {
    floorIndex = Wrap(floorIndex - 1, static_cast<int>(floors.size()));
    isNext = false;
    ChangeFloor();
}

Floor EnvironmentPicker::CurrentFloor() const {
    if (floorIndex >= 0 && floorIndex < static_cast<int>(floors.size()))
        return floors[static_cast<std::size_t>(floorIndex)];
    return Floor{};
}

Environment EnvironmentPicker::CurrentEnvironment() const {
    if (envIndex >= 0 && envIndex < static_cast<int>(environments.size()))
        return environments[static_cast<std::size_t>(envIndex)];
    return Environment{};
}

void EnvironmentPicker::ChangeEnvironment() {
    if (envIndex < 0 || envIndex >= static_cast<int>(environments.size()))
        envIndex = 0;
    const int index = envIndex;
    AssetLoadManager* loader = AssetLoadManager::instance;
    const Environment env = CurrentEnvironment();
    if (!loader) {
        ApplyEnvironment(index);
        return;
    }
    // The sky and the reflections load together; the environment applies once both are in
    // (a failed one is logged by the loader and the renderer keeps what it shows).
    loader->priorityAssetIsloading = true;
    auto waiting = std::make_shared<int>(2);
    auto done = [waiting, index](AssetLoadManager::LoadStatus) {
        if (--*waiting > 0)
            return;
        if (EnvironmentPicker* picker = EnvironmentPicker::instance)
            picker->ApplyEnvironment(index);
        if (AssetLoadManager* manager = AssetLoadManager::instance)
            manager->PriorityAssetLoaded();
    };
    loader->LoadPriority(env.skyboxAsset, done);
    loader->LoadPriority(env.reflectionProbeAsset, done);
}

void EnvironmentPicker::ApplyEnvironment(int index) {
    appliedEnvironment = index;
    const std::string name =
        index < static_cast<int>(environments.size()) ? environments[index].name : "";
    ContentEvents().environmentChanged.Emit(name);
    GameData::curEnvironmentIndex = envIndex;
    GameData::SaveEnvironment();
}

void EnvironmentPicker::ChangeFloor() {
    const Floor floor = CurrentFloor();
    if (engine::scene::Object* old = curCoinAudio.Get())
        engine::scene::Destroy(old);
    curCoinAudio = nullptr;
    if (!floor.coinAudio.empty()) {
        if (engine::scene::Templates::Has(floor.coinAudio))
            curCoinAudio = engine::scene::Templates::Instantiate(floor.coinAudio);
        else
            engine::core::LogError("floor " + floor.name + ": no coin-sound template \"" +
                                   floor.coinAudio + "\"");
    }
    const int index = floorIndex;
    AssetLoadManager* loader = AssetLoadManager::instance;
    if (!loader) {
        ApplyFloor(index);
        return;
    }
    // The floor applies once its material is in; the renderer keeps the old floor until then.
    loader->priorityAssetIsloading = true;
    loader->LoadPriority(
        GameData::floorQuality == 0 ? floor.floorMatLQAsset : floor.floorMatHQAsset,
        [index](AssetLoadManager::LoadStatus) {
            if (EnvironmentPicker* picker = EnvironmentPicker::instance)
                picker->ApplyFloor(index);
            if (AssetLoadManager* manager = AssetLoadManager::instance)
                manager->PriorityAssetLoaded();
        });
}

void EnvironmentPicker::ApplyFloor(int index) {
    const Floor floor = CurrentFloor();
    appliedFloor = index;
    ContentEvents().floorChanged.Emit(floor.name);
    if (engine::scene::Object* collider = floorCollider.Get()) {
        if (auto* c = collider->GetComponent<engine::physics::Collider>())
            c->SetMaterial(floor.physicsMaterial);
    }
    if (auto* controller = game::flip::CoinSceneManager::instance) {
        if (game::flip::Coin* coin = controller->CurrentCoin())
            coin->SetOnIce(floor.name == iceFloorName);
    }
    GameData::curFloorIndex = floorIndex;
    GameData::SaveFloor();
    game::flip::HapticsManager::hapticsSharpness = floor.hapticsSharpness;
    engine::core::LogInfo("FloorLoadCompleteTest");
}

void EnvironmentPicker::LoadAllEnvInBackground() {
    AssetLoadManager* loader = AssetLoadManager::instance;
    if (!loader)
        return;
    for (const Floor& floor : floors) {
        if (!floor.floorMatHQAsset.empty())
            loader->AddAsset(floor.floorMatHQAsset);
    }
    for (const Environment& env : environments) {
        if (!env.skyboxAsset.empty())
            loader->AddAsset(env.skyboxAsset);
        if (!env.reflectionProbeAsset.empty())
            loader->AddAsset(env.reflectionProbeAsset);
    }
}

}  // namespace game::content
