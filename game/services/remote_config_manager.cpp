/*
 * Brings remotely set values into the game: starting coin, live version, update notice and number
 * format. Start applies what the store already holds and then asks for a fetch; Update launches it
 * once the terms are accepted, and its callback either activates and applies the result or
 * schedules a retry. The flags fetchWanted and fetching, with the time in retryAt, form a small
 * state machine that allows one request at a time.
 */
#include "game/services/remote_config_manager.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/preference_store.h"
#include "game/flip/coin_scene_manager.h"
#include "game/services/remote_config_store.h"
#include "game/services/remote_config_values.h"
#include "game/services/services_initializer.h"
#include "game/state/game_data.h"

namespace game::services {

using engine::core::LogInfo;
using engine::core::LogWarning;
using engine::core::Time;
using game::state::GameData;

void RemoteConfigManager::Awake() {
    // The fetch callback holds only a weak reference to this token, and OnDestroy nulls it, so a
    // late answer cannot reach a destroyed manager.
    alive = std::make_shared<RemoteConfigManager*>(this);
    // The lambda captures nothing and looks the instance up on each call, giving an empty version
    // when there is none.
    GameData::liveVersionSource = [] {
        return RemoteConfigManager::instance ? RemoteConfigManager::instance->liveVersion : std::string();
    };
}

void RemoteConfigManager::OnDestroy() {
    *alive = nullptr;
    GameData::liveVersionSource = nullptr;
}

void RemoteConfigManager::Start() {
    // A store that is already set is kept; otherwise it is borrowed from the online services,
    // which go on owning it.
    if (!store && OnlineServices())
        store = OnlineServices()->remoteConfig.get();
    // None of the variables has a default: unset means "leave the game as it is".
    if (store)
        store->SetDefaults({});
    // Comes before any request, so the kept values count from the start, with or without a
    // network.
    Apply();
    if (store && !store->Online()) {
        // Nothing to ask: the values kept on the device stay in force for the run.
        LogInfo("Remote configuration: no host configured; using the values kept on the device");
        return;
    }
    Fetch();
}

void RemoteConfigManager::TestSync() {
    if (store && store->Online())
        Fetch();
}

void RemoteConfigManager::Fetch() {
    fetchWanted = true;
    // A negative time means no retry is due; a new request replaces a waiting one.
    retryAt = -1.0;
}

void RemoteConfigManager::Update() {
    if (!store || fetching)
        return;
    if (retryAt >= 0.0 && Time::realtimeSinceStartup() >= retryAt) {
        retryAt = -1.0;
        fetchWanted = true;
    }
    // Asking the server tells it the game is running: not before the privacy policy is accepted.
    if (!fetchWanted || GameData::termsAccepted == 0)
        return;
    fetchWanted = false;
    fetching = true;
    std::weak_ptr<RemoteConfigManager*> token = alive;
    store->Fetch([token](RemoteConfigStore::FetchStatus status, const std::string& message) {
        const auto self = token.lock();
        if (!self || !*self)
            return;
        RemoteConfigManager& manager = **self;
        manager.fetching = false;
        switch (status) {
            case RemoteConfigStore::FetchStatus::FAILED:
                LogWarning("Remote configuration: fetch failed (" + message + "); trying again in " +
                           std::to_string(static_cast<int>(manager.retrySeconds)) + " s");
                manager.retryAt = Time::realtimeSinceStartup() + manager.retrySeconds;
                break;
            case RemoteConfigStore::FetchStatus::COMPLETED:
                LogInfo("Remote configuration: fetch completed (" + message + ")");
                manager.store->Activate();
                manager.Apply();
                break;
            // Nothing is rescheduled here: the next attempt needs another call to Fetch.
            case RemoteConfigStore::FetchStatus::CANCELLED:
                break;
        }
    });
}

void RemoteConfigManager::Apply() {
    // Listeners hear this before the values below are applied, and also when there is no store.
    OnVariablesRetrieved.Emit();
    if (!store)
        return;
    if (!statingCoinRetrieved) {
        const std::string coin = store->GetString("StartingCoin");
        if (!coin.empty()) {
            if (auto* controller = game::flip::CoinSceneManager::instance)
                controller->SetStartingCoin(coin);
            GameData::SaveStartingCoin(coin);
        }
        // Set even when no coin was given, so later calls skip this block.
        statingCoinRetrieved = true;
    }
    if (liveVersionRetrieved)
        return;
    liveVersion = store->GetString("current_version_android");
    if (store->GetBoolean("notify_update_android")) {
        if (auto* controller = game::flip::CoinSceneManager::instance)
            controller->CheckForUpdate(liveVersion);
    }
    liveVersionRetrieved = true;
    bool parsed = false;
    const bool decimalOverride = ParseBooleanWord(store->GetString("decimal_override"), &parsed);
    // An unset or unreadable override leaves the saved number format untouched.
    if (!parsed)
        return;
    auto& preferences = engine::platform::PreferenceStore::Shared();
    GameData::decimalOverride = decimalOverride ? 1 : 0;
    preferences.SetInt("decimalOverride", GameData::decimalOverride);
    if (decimalOverride) {
        // The separator is read only while the override is on, and an unreadable word keeps the
        // current choice.
        const bool useComma = ParseBooleanWord(store->GetString("use_comma"), &parsed);
        if (parsed) {
            GameData::useComma = useComma ? 1 : 0;
            preferences.SetInt("useComma", GameData::useComma);
        }
    }
    // Also called when the override is switched off, as the format may change then too.
    if (numberFormatChanged)
        numberFormatChanged();
}

}  // namespace game::services
