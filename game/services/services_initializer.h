#pragma once
// Starts the online services once per run: reads where they are (ServiceSettings), opens
// the analytics outbox, makes the HTTP client, and records whether that worked. Lives on
// an object that survives scene loads, beside ExecuteOnMainThread, and sends waiting
// analytics every frame. Code that needs the services tests `initialized` (never waits on
// it) and reaches them through OnlineServices().

#include <memory>
#include <string>

#include "engine/scene/component.h"
#include "game/services/analytics_uploader.h"
#include "game/services/remote_config_store.h"
#include "game/services/service_settings.h"

namespace game::services {

/// What the services' start-up check reported.
enum class ServicesStatus { AVAILABLE, UNAVAILABLE_OUTBOX };
const char* ServicesStatusName(ServicesStatus status);

/// The running services: where they are, the analytics outbox and its sender, and the remote
/// configuration's stored values and fetcher. Made by ServicesInitializer; main thread only.
struct OnlineServicesKit {
    ServiceSettings settings;
    std::unique_ptr<AnalyticsUploader> analytics;
    std::unique_ptr<RemoteConfigStore> remoteConfig;
};

/// The kit of this run, nullptr before ServicesInitializer started and after it is gone.
OnlineServicesKit* OnlineServices();

class ServicesInitializer : public engine::scene::Component {
  public:
    /// True once the start-up check reported every dependency available; set at most once
    /// per run, false again only when the initializer is destroyed (the app ends).
    static bool initialized;
    /// The settings to use instead of reading services.json (tests, the headless game).
    static inline std::unique_ptr<ServiceSettings> settingsOverride;

  protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    bool owner = false;
};

}  // namespace game::services
