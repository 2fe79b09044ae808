#include "game/content/asset_load_manager.h"

#include <map>
#include <utility>

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/content/coin_picker.h"
#include "game/content/environment_picker.h"
#include "game/flip/flip_events.h"

namespace game::content {

using engine::assets::LoadJob;
using engine::assets::LoadPriority;
using engine::assets::Step;
using game::flip::GameState;

std::function<void(std::function<void()>)> AssetLoadManager::mainThreadDispatch;

namespace {

std::map<std::string, AssetLoadManager::Loader>& Loaders() {
    static std::map<std::string, AssetLoadManager::Loader> loaders;
    return loaders;
}

}  // namespace

void AssetLoadManager::RegisterLoader(const std::string& prefix, Loader loader) {
    Loaders()[prefix] = std::move(loader);
}

void AssetLoadManager::ClearLoaders() { Loaders().clear(); }

engine::assets::AssetStreamer& AssetLoadManager::Streamer() {
    if (!streamer) {
        streamer = std::make_unique<engine::assets::AssetStreamer>();
        if (mainThreadDispatch)
            streamer->SetMainThreadDispatch(mainThreadDispatch);
    }
    return *streamer;
}

void AssetLoadManager::Awake() {
    // The loads the boot starts finish in the flip scene, and a load in flight is never cut.
    engine::scene::DontDestroyOnLoad(&gameObject());
    Streamer();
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
    streamer.reset();
}

void AssetLoadManager::Update() { Streamer().Pump(frameBudgetSeconds); }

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

LoadJob AssetLoadManager::MakeJob(const std::string& reference) {
    // The longest registered prefix names the kind.
    const Loader* loader = nullptr;
    std::size_t longest = 0;
    for (const auto& [prefix, make] : Loaders()) {
        if (reference.compare(0, prefix.size(), prefix) == 0 && prefix.size() >= longest) {
            loader = &make;
            longest = prefix.size();
        }
    }
    if (loader)
        return (*loader)(reference);
    LoadJob made;
    made.name = reference;
    return made;
}

void AssetLoadManager::LoadNextAsset() {
    if (priorityAssetIsloading || isLoading || assetsToLoad.empty())
        return;
    const std::string reference = assetsToLoad.front();
    isLoading = true;
    LoadJob job = MakeJob(reference);
    job.completed = [this, reference](LoadStatus status) {
        BackgroundLoadCompleted(reference, status);
    };
    Streamer().Load(std::move(job), LoadPriority::BACKGROUND);
}

void AssetLoadManager::BackgroundLoadCompleted(const std::string& reference, LoadStatus status) {
    isLoading = false;
    if (status == LoadStatus::SUCCEEDED)
        loadedAssets.insert(reference);
    else
        engine::core::LogError("coin load (" + reference + ") status: " +
                               engine::assets::LoadStatusName(status));
    // Whatever is at the head now: after a reset and refill that is the refill's first entry,
    // which is then not preloaded (a priority load still gets it when the user asks).
    if (!assetsToLoad.empty())
        assetsToLoad.pop_front();
    LoadNextAsset();
}

void AssetLoadManager::PriorityAssetLoaded() {
    priorityAssetIsloading = false;
    LoadNextAsset();
}

void AssetLoadManager::LoadPriority(const std::string& reference,
                                    std::function<void(LoadStatus)> done, bool logFailure) {
    // Already here: nothing to wait for, not even the background load in flight.
    if (loadedAssets.count(reference)) {
        if (done)
            done(LoadStatus::SUCCEEDED);
        return;
    }
    LoadJob job = MakeJob(reference);
    // Nothing to make (a kind made where it is used): done at once, like a loaded one.
    if (!job.work && !job.upload) {
        loadedAssets.insert(reference);
        if (done)
            done(LoadStatus::SUCCEEDED);
        return;
    }
    job.completed = [this, reference, logFailure, done = std::move(done)](LoadStatus status) {
        if (status == LoadStatus::SUCCEEDED)
            loadedAssets.insert(reference);
        else if (logFailure)
            engine::core::LogError("coin load (" + reference +
                                   ") status: " + engine::assets::LoadStatusName(status));
        if (done)
            done(status);
    };
    Streamer().Load(std::move(job), LoadPriority::WAITED_FOR);
}

AssetLoadManager::LoadStatus AssetLoadManager::Status(const std::string& reference) const {
    return streamer ? streamer->Status(reference) : LoadStatus::NONE;
}

}  // namespace game::content
