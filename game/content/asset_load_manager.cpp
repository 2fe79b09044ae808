#include "game/content/asset_load_manager.h"

#include "engine/routine/waits.h"
#include "game/content/coin_picker.h"
#include "game/content/environment_picker.h"
#include "game/flip/flip_events.h"

namespace game::content {

using game::flip::GameState;

void AssetLoadManager::Awake() {
    auto& hooks = game::flip::FlipHooks();
    hooks.startBackgroundLoading.Install(this, [this] {
        QueueCatalogues(GameState::FLIP);
        LoadNextAsset();
        return true;
    });
    hooks.reprioritizeLoading.Install(this, [this](GameState view) {
        if (AreAllAssetsLoaded())
            return true;
        ResetQueue();
        QueueCatalogues(view);
        return true;
    });
}

void AssetLoadManager::OnDestroy() {
    game::flip::FlipHooks().startBackgroundLoading.Uninstall(this);
    game::flip::FlipHooks().reprioritizeLoading.Uninstall(this);
}

void AssetLoadManager::QueueCatalogues(GameState view) {
    // The view's own kind of asset first: environments while the chooser is open.
    CoinPicker* coins = CoinPicker::instance;
    EnvironmentPicker* environments = EnvironmentPicker::instance;
    if (view == GameState::ENV && environments)
        environments->LoadAllEnvInBackground();
    if (coins)
        coins->LoadAllCoinsInBackground();
    if (view != GameState::ENV && environments)
        environments->LoadAllEnvInBackground();
}

void AssetLoadManager::LoadNextAsset() {
    if (priorityAssetIsloading || isLoading || assetsToLoad.empty())
        return;
    std::string reference = std::move(assetsToLoad.front());
    assetsToLoad.pop_front();
    isLoading = true;
    StartRoutine(LoadRoutine(std::move(reference)));
}

void AssetLoadManager::PriorityAssetLoaded() {
    priorityAssetIsloading = false;
    LoadNextAsset();
}

engine::routine::Routine AssetLoadManager::LoadRoutine(std::string reference) {
    // Generated and authored assets are made on demand from their templates; a streamed
    // load completes at the end of a frame, so one asset is taken per frame.
    co_await engine::routine::EndOfFrame{};
    loadedAssets.insert(reference);
    isLoading = false;
    LoadNextAsset();
}

}  // namespace game::content
