#include "game/localization/localization_manager.h"

namespace game::localization {

void LocalizationManager::Awake() { instance = this; }

void LocalizationManager::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

std::string LocalizationManager::GetLocalizedValue(const std::string& key) const {
    const auto it = strings.find(key);
    return it == strings.end() ? key : it->second;
}

bool LocalizationManager::GetCoinOverride(const std::string& coinID) const {
    return coinOverrides.count(coinID) > 0;
}

}  // namespace game::localization
