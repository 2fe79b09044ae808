/*
 * Builds the online services once and ties their life to one scene object. The first Start creates
 * the kit: settings, then the analytics uploader, then the remote configuration store. Update
 * drives the uploader, and OnDestroy flushes it and frees the kit. The kit and the initialized
 * flag are shared by all instances, while owner marks the one that built the kit and alone may use
 * or free it.
 */
#include "game/services/services_initializer.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/net/http_client.h"
#include "engine/platform/data_folder.h"
#include "engine/scene/world.h"
#include "game/services/execute_on_main_thread.h"
#include "game/state/game_data.h"

namespace game::services {

using engine::core::LogError;
using engine::core::LogInfo;

// Becomes true only when the check posted by Start has run and found the outbox usable, so it is
// still false when Start returns.
bool ServicesInitializer::initialized = false;

namespace {

std::unique_ptr<OnlineServicesKit> kit;

constexpr const char* outboxFileName = "analytics_outbox.db";
constexpr const char* remoteConfigFileName = "remote_config.json";
// How long quitting may wait for the last events to be delivered.
constexpr double exitFlushSeconds = 1.5;

}  // namespace

const char* ServicesStatusName(ServicesStatus status) {
    switch (status) {
        case ServicesStatus::AVAILABLE: return "available";
        case ServicesStatus::UNAVAILABLE_OUTBOX: return "outbox unavailable";
    }
    return "unknown";
}

// Null until the first Start and again after the owner's OnDestroy. The kit keeps ownership, so
// callers must not hold the pointer beyond that.
OnlineServicesKit* OnlineServices() { return kit.get(); }

void ServicesInitializer::Awake() { LogInfo("ServicesInitializer created"); }

void ServicesInitializer::OnEnable() { LogInfo("ServicesInitializer enabled"); }

void ServicesInitializer::Start() {
    // owner is set only after this check, so Update and OnDestroy of a second instance return
    // early and leave the shared kit alone.
    if (kit) {
        // Its scene was loaded again: the first one keeps the services.
        engine::scene::Destroy(&gameObject());
        return;
    }
    owner = true;
    engine::scene::DontDestroyOnLoad(&gameObject());
    LogInfo("ServicesInitializer initializing");
    kit = std::make_unique<OnlineServicesKit>();
    // An override replaces both the file and the environment.
    kit->settings = settingsOverride ? *settingsOverride : ServiceSettings::Load();
    const ServiceSettings& settings = kit->settings;
    const std::string folder = engine::platform::DataFolder::Path();
    const bool online = settings.Online();
    AnalyticsUploader::Options options;
    options.host = settings.analyticsHost;
    options.key = settings.analyticsKey;
    kit->analytics = std::make_unique<AnalyticsUploader>(folder + "/" + outboxFileName, options,
                                                         online ? engine::net::MakeHttpClient() : nullptr);
    // Must come after the uploader, whose DistinctId() it takes, so that both services use the
    // same id. Offline it gets no client, and then refuses every fetch.
    kit->remoteConfig = std::make_unique<RemoteConfigStore>(
        folder + "/" + remoteConfigFileName, settings.analyticsHost, settings.analyticsKey,
        kit->analytics->DistinctId(), online ? engine::net::MakeHttpClient() : nullptr);
    LogInfo(online ? "Online services: reporting to " + settings.analyticsHost
                   : std::string("Online services: no host configured; running offline"));
    // An outbox file without any bytes counts as unavailable. The kit stays in place even then;
    // only initialized remains false.
    const ServicesStatus status =
        kit->analytics->Box().FileBytes() > 0 ? ServicesStatus::AVAILABLE : ServicesStatus::UNAVAILABLE_OUTBOX;
    // The check's answer arrives like any platform callback: through the main-thread queue.
    ExecuteOnMainThread::Post([status] {
        if (status != ServicesStatus::AVAILABLE) {
            LogError(std::string("ServicesInitializer: could not resolve all dependencies: ") + ServicesStatusName(status));
            return;
        }
        LogInfo("ServicesInitializer: dependencies available, services ready");
        initialized = true;
    });
}

void ServicesInitializer::Update() {
    if (!owner || !kit)
        return;
    // The acceptance is read anew on each call, so a change made during play takes effect at the
    // next update.
    kit->analytics->Update(engine::core::Time::realtimeSinceStartup(), game::state::GameData::termsAccepted != 0);
}

void ServicesInitializer::OnDestroy() {
    if (!owner)
        return;
    initialized = false;
    // The last moments' events get a short chance to go now rather than at the next start.
    kit->analytics->FlushBeforeExit(exitFlushSeconds, game::state::GameData::termsAccepted != 0);
    kit.reset();
}

}  // namespace game::services
