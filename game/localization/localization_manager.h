#pragma once
// The game's texts in the current language, and which coins show their sides swapped in it.
// Every text the user reads is a key looked up here; a missing key shows the key itself.
//
// Stand-in until localization lands: there are no tables; strings and coinOverrides are
// empty unless a test fills them, and no language is ever loaded.

#include <map>
#include <set>
#include <string>

#include "engine/scene/single_instance.h"

namespace game::localization {

/// The single localization manager.
class LocalizationManager : public engine::scene::SingleInstance<LocalizationManager> {
  public:

    /// Texts of the current language by key.
    std::map<std::string, std::string> strings;
    /// Coins whose heads and tails are named the other way round in the current language.
    std::set<std::string> coinOverrides;

    /// The text of key, or the key itself when it is missing.
    std::string GetLocalizedValue(const std::string& key) const;
    /// True when the coin's sides are swapped in the current language.
    bool GetCoinOverride(const std::string& coinID) const;

  protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game::localization
