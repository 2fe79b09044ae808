#pragma once
// The background loading queue: asset references loaded one at a time, in queue order, so that
// switching coins and environments later is fast, pausing while a catalogue loads the asset the
// user is waiting for. The loads run on the engine's asset streamer (CPU work off the main
// thread, uploads in slices); each kind of reference ("coin/...") has a loader registered by
// its prefix. A reference of a kind with no loader is made from its template where it is used,
// so its load completes at once. Nothing loaded is released.

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/assets/asset_streamer.h"
#include "engine/scene/single_instance.h"
#include "game/flip/flip_events.h"

namespace game::content {

/// The background loader. It outlives scene loads: the boot's loads go on in the flip scene.
class AssetLoadManager : public engine::scene::SingleInstance<AssetLoadManager> {
  public:
    using LoadStatus = engine::assets::LoadStatus;
    /// Makes the load of one reference of a kind.
    using Loader = std::function<engine::assets::LoadJob(const std::string& reference)>;

    /// Asset references waiting, head first; the head is the one in flight. An entry is
    /// removed when a load completes.
    std::deque<std::string> assetsToLoad;
    /// References loaded successfully so far (nothing is released).
    std::set<std::string> loadedAssets;
    /// A catalogue is loading an asset the user waits for: start nothing new.
    bool priorityAssetIsloading = false;
    /// A background load is in flight.
    bool isLoading = false;
    /// Main-thread time the streamer may take each frame for slices.
    double frameBudgetSeconds = 0.004;

    /// Registers the loader of every reference that starts with prefix (for the whole run).
    static void RegisterLoader(const std::string& prefix, Loader loader);
    /// Forgets every loader (tests).
    static void ClearLoaders();
    /// How worker results reach the main thread, when set before the manager wakes (the
    /// services' main-thread queue); unset: the streamer's own mailbox.
    static std::function<void(std::function<void()>)> mainThreadDispatch;

    /// Appends a reference; does not start loading.
    void AddAsset(const std::string& reference) { assetsToLoad.push_back(reference); }
    /// Starts the load of the head entry.
    void LoadNextAsset();
    /// Empties the queue (a load in flight goes on).
    void ResetQueue() { assetsToLoad.clear(); }
    /// The priority load is done: the queue resumes.
    void PriorityAssetLoaded();
    /// True when the queue is empty.
    bool AreAllAssetsLoaded() const { return assetsToLoad.empty(); }

    /// Loads reference ahead of every background load; done (main thread) gets its status.
    /// A reference already loaded, or with nothing to make, completes at once. The caller sets and clears
    /// priorityAssetIsloading around it. A failure is logged with the loader's status line
    /// unless the caller writes its own (logFailure false), so no failure is told twice.
    void LoadPriority(const std::string& reference, std::function<void(LoadStatus)> done,
                      bool logFailure = true);
    /// The status of the last load of reference (None before any).
    LoadStatus Status(const std::string& reference) const;
    /// The streamer (for tests and measurements).
    engine::assets::AssetStreamer& Streamer();

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    /// Queues every coin and environment, the given view's own kind first.
    void QueueCatalogues(game::flip::GameState view);
    engine::assets::LoadJob MakeJob(const std::string& reference);
    void BackgroundLoadCompleted(const std::string& reference, LoadStatus status);

    std::unique_ptr<engine::assets::AssetStreamer> streamer;
};

}  // namespace game::content
