#include "game/localization/localization_manager.h"

#include "game/flip/flip_events.h"

namespace game::localization {

void LocalizationManager::Awake() {
    game::flip::FlipHooks().coinSidesSwapped.Install(
        this, [this](const std::string& coinID) { return GetCoinOverride(coinID); });
}

void LocalizationManager::OnDestroy() {
    game::flip::FlipHooks().coinSidesSwapped.Uninstall(this);
}

std::string LocalizationManager::GetLocalizedValue(const std::string& key) const {
    const auto it = strings.find(key);
    return it == strings.end() ? key : it->second;
}

bool LocalizationManager::GetCoinOverride(const std::string& coinID) const {
    return coinOverrides.count(coinID) > 0;
}

}  // namespace game::localization
