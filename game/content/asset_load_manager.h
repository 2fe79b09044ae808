#pragma once
// The background loading queue: asset references taken one a frame, in queue order, pausing
// while a catalogue loads the asset the user is waiting for.
//
// Stand-in until streaming lands: a "load" only records the reference as loaded; nothing is
// read from disk and no asset is made (bodies and looks are made from their templates when
// they are used).

#include <deque>
#include <set>
#include <string>

#include "engine/routine/routine.h"
#include "engine/scene/single_instance.h"
#include "game/flip/flip_events.h"

namespace game::content {

/// The background loader.
class AssetLoadManager : public engine::scene::SingleInstance<AssetLoadManager> {
  public:

    /// Asset references waiting, head first.
    std::deque<std::string> assetsToLoad;
    /// References loaded so far (nothing is released).
    std::set<std::string> loadedAssets;
    /// A catalogue is loading an asset the user waits for: start nothing new.
    bool priorityAssetIsloading = false;
    /// A background load is in flight.
    bool isLoading = false;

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

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    /// Queues every coin and environment, the given view's own kind first.
    void QueueCatalogues(game::flip::GameState view);
    engine::routine::Routine LoadRoutine(std::string reference);
};

}  // namespace game::content
