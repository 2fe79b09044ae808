#pragma once
// The game's texts in the current language, the coins whose sides that language names the
// other way round, and each language's fonts.
//
// Every text the player reads is a key looked up here; a missing key shows the key itself
// and logs "key missing: " + key. At start the manager reads the packaged tables
// (assets/localization: strings.tsv, coin_overrides.tsv, languages.tsv; see
// localization_table.h for their format and how bad lines are handled), chooses the language
// on the first start from the desktop's preferred locales (English when none is offered),
// keeps it in GameData::curLanguage, and raises UpdateLanguage after every (re)load.
//
// What works: the tables, lookups, SwitchLang, UpdateAllText, the coin-side overrides (also
// answered to the flip core's coinSidesSwapped hook), the font family names per language,
// first-start detection and the number format of the current language (number_format.h).
// The fonts are names only: the text module resolves them to faces.

#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/signal.h"
#include "engine/scene/single_instance.h"
#include "game/localization/font_entry.h"
#include "game/localization/localization_table.h"
#include "game/localization/number_format.h"

namespace game::localization {

/// What a manager is built from: both tables' texts and the languages offered.
struct LocalizationSources {
    /// The strings table text.
    std::string strings;
    /// The coin-override table text.
    std::string coinOverrides;
    /// The languages, in the order first-start detection walks them.
    std::vector<FontEntry> bindings;
    /// Turns on the extra log lines (language found, language detected).
    bool isVerbose = false;

    /// The folder of the packaged tables: TOSSMERE_LOCALIZATION_DIR when set, else the
    /// build's assets/localization.
    static std::filesystem::path Folder();
    /// The packaged tables and language list. A file that cannot be read is an error line;
    /// its table is then empty (every key shows itself) or the language list English only.
    static LocalizationSources Packaged();
};

/// The single localization manager. It wakes with its tables already given, so it must be
/// added after the settings are loaded (SaveDataManager) and before any localized element.
class LocalizationManager : public engine::scene::SingleInstance<LocalizationManager> {
  public:
    /// Built from the packaged tables.
    LocalizationManager();
    explicit LocalizationManager(LocalizationSources sources);

    /// The languages offered (configured order).
    std::vector<FontEntry> bindings;
    /// The strings table text.
    std::string TSVFile;
    /// The coin-override table text.
    std::string CoinOverrideTSVFile;
    bool isVerbose = false;
    /// The extra log lines are on (set when a manager with isVerbose wakes).
    static inline bool verbose = false;

    /// Texts of the current language by key.
    TableColumn localizedText;
    /// Override cells of the current language by coin id (trimmed; empty means no override).
    TableColumn coinOverrides;
    /// Language code -> rich-text font family; built when the manager wakes.
    std::unordered_map<std::string, std::string> fontAssets;
    /// Language code -> basic text font family; built when the manager wakes.
    std::unordered_map<std::string, std::string> fonts;
    /// Some coin has a non-empty override cell in the current language.
    bool langHasOverrides = false;
    /// Raised after the tables are (re)loaded and by UpdateAllText; subscribers run in order.
    engine::core::Signal<> UpdateLanguage;

    /// Where first-start detection reads the desktop's preferred locales; empty means
    /// engine::platform::PreferredLocales. Tests set it.
    static inline std::function<std::vector<std::string>()> systemLocales;

    /// The current language's text for key; key itself (and a "key missing: " line) when the
    /// table lacks it.
    std::string GetLocalizedValue(const std::string& key) const;
    /// Whether the current language's table has key (asking never logs).
    bool HasKey(const std::string& key) const { return localizedText.contains(key); }
    /// True when the current language has a non-empty override cell for the coin.
    bool GetCoinOverride(const std::string& coinID) const;
    /// Makes lang current: stores and persists it, reloads both tables, raises
    /// UpdateLanguage, and has the flip scene's coin re-read its side override. "" shows
    /// every key as its own text; a code no table column contains shows column 1.
    void SwitchLang(const std::string& lang);
    /// Raises UpdateLanguage without reloading.
    void UpdateAllText();

    /// The rich-text font family of the current language; null when it has none (keep the
    /// element's font).
    const std::string* CurrentFontAsset() const;
    /// The basic text font family of the current language; null when it has none.
    const std::string* CurrentFont() const;
    /// The number format of the current language (GameData::curLanguage).
    static NumberFormat CurrentNumberFormat();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void InitialiseLanguage(const std::string& code);
    bool HasEntry(const std::string& code) const;
};

}  // namespace game::localization
