#include "game/content/asset_load_manager.h"

#include "engine/routine/waits.h"

namespace game::content {

void AssetLoadManager::Awake() { instance = this; }

void AssetLoadManager::OnDestroy() {
    if (instance == this)
        instance = nullptr;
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
