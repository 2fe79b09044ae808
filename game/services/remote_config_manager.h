#pragma once
// Lets the studio change a few values of the installed game from the remote configuration
// service: the coin a new player starts with, the latest published version (which drives
// the update prompt) and how decimal numbers in the coin specifications are written.
//
// At start it applies the values active on the device at once, then fetches; a failed fetch
// is tried again every 20 s of real time. The once-per-run variables are taken from the
// first apply, so a value published on the server reaches them at the next start after a
// successful fetch. Nothing is fetched before the player has accepted the privacy policy.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/signal.h"
#include "engine/scene/single_instance.h"

namespace game::services {

class RemoteConfigStore;

class RemoteConfigManager : public engine::scene::SingleInstance<RemoteConfigManager> {
  public:
    /// Raised first thing in every apply, before any variable is read.
    static inline engine::core::Signal<> OnVariablesRetrieved;

    bool statingCoinRetrieved = false;
    bool liveVersionRetrieved = false;
    std::string liveVersion;
    /// Seconds of real time between a failed fetch and the next.
    double retrySeconds = 20.0;

    /// The menus' number format changed (decimalOverride or useComma); the scene points this
    /// at the coin view, which rewrites its texts.
    std::function<void()> numberFormatChanged;
    /// The service to use; OnlineServices()' when unset (tests give their own).
    RemoteConfigStore* store = nullptr;

    /// Starts another fetch now, as at start (a developer hook).
    void TestSync();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Apply();
    void Fetch();
    bool fetchWanted = false;
    bool fetching = false;
    double retryAt = -1.0;
    std::shared_ptr<RemoteConfigManager*> alive;
};

}  // namespace game::services
