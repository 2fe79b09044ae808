/*
 * Loads the packaged tables, settles the current language and answers text, font and coin-side
 * lookups for it. On waking, the manager installs its coin hook, indexes the fonts, checks the
 * table headings, then detects or corrects GameData::curLanguage and loads that language's column
 * from both tables. SwitchLang later goes through the same load, which replaces both lookup maps
 * whole. GameData::curLanguage is shared state: fonts and number format are looked up by it on
 * every call, while texts and overrides follow the last load.
 */
#include "game/localization/localization_manager.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/platform/preferred_locales.h"
#include "game/flip/coin.h"
#include "game/flip/coin_scene_manager.h"
#include "game/flip/flip_events.h"
#include "game/state/game_data.h"

#ifndef TOSSMERE_ASSETS_DIR
#define TOSSMERE_ASSETS_DIR "assets"
#endif

namespace game::localization {

namespace {

using game::state::GameData;

constexpr const char* fallbackLanguage = "en";

// Binary mode keeps the bytes as stored, so carriage returns reach LoadTable, which reports them.
// A missing file and an empty one both return empty text; only the missing one is logged here.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::core::LogError("localization: cannot read " + path.string());
        return "";
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each language offered should head its own column: a code that only matches inside another
// cell, or none, would show another language's texts.
void CheckColumns(const std::string& text, const char* tableName,
                  const std::vector<FontEntry>& bindings) {
    const std::vector<std::string> codes = HeaderCodes(text);
    for (const FontEntry& entry : bindings) {
        bool found = false;
        // Compares whole headings, unlike ChooseColumn: with only pt-BR present, pt would load
        // that column, yet it is reported here.
        for (const std::string& code : codes) found = found || code == entry.lang;
        if (!found)
            engine::core::LogError(std::string(tableName) + " has no column headed " +
                                   entry.lang + "; that language shows column " +
                                   std::to_string(ChooseColumn(text.substr(0, text.find('\n')),
                                                               entry.lang)));
    }
}

}  // namespace

std::filesystem::path LocalizationSources::Folder() {
    // A variable set to nothing counts as unset.
    if (const char* dir = std::getenv("TOSSMERE_LOCALIZATION_DIR"); dir && *dir)
        return std::filesystem::path(dir);
    return std::filesystem::path(TOSSMERE_ASSETS_DIR) / "localization";
}

LocalizationSources LocalizationSources::Packaged() {
    const std::filesystem::path folder = Folder();
    LocalizationSources sources;
    sources.strings = ReadText(folder / "strings.tsv");
    sources.coinOverrides = ReadText(folder / "coin_overrides.tsv");
    sources.bindings = ParseLanguageTable(ReadText(folder / "languages.tsv"));
    return sources;
}

LocalizationManager::LocalizationManager() : LocalizationManager(LocalizationSources::Packaged()) {}

LocalizationManager::LocalizationManager(LocalizationSources sources)
    : bindings(std::move(sources.bindings)),
      TSVFile(std::move(sources.strings)),
      CoinOverrideTSVFile(std::move(sources.coinOverrides)),
      isVerbose(sources.isVerbose) {}

void LocalizationManager::Awake() {
    // The flag is static and only ever raised here, so it outlasts this manager, and a later one
    // without isVerbose leaves it on.
    if (isVerbose)
        verbose = true;
    // The hook captures this manager, so OnDestroy must uninstall it before the manager goes away.
    game::flip::FlipHooks().coinSidesSwapped.Install(
        this, [this](const std::string& coinID) { return GetCoinOverride(coinID); });

    for (const FontEntry& entry : bindings) {
        // The first entry for a code wins; a later one changes neither map, so the two fonts stay
        // a pair.
        if (fontAssets.count(entry.lang) > 0) {
            engine::core::LogError("duplicate font lang: " + entry.lang);
            continue;
        }
        fontAssets[entry.lang] = entry.font;
        fonts[entry.lang] = entry.regularFont;
    }
    CheckColumns(TSVFile, "strings table", bindings);
    CheckColumns(CoinOverrideTSVFile, "coin override table", bindings);

    // An empty code means no language is stored yet; the choice is saved at once.
    if (GameData::curLanguage.empty()) {
        const std::vector<std::string> locales =
            systemLocales ? systemLocales() : engine::platform::PreferredLocales();
        std::string detected = DetectLanguage(locales, bindings);
        if (detected.empty())
            detected = fallbackLanguage;
        else if (verbose)
            engine::core::LogInfo(detected + " detected");
        GameData::curLanguage = detected;
        GameData::SaveLanguageSetting();
    }
    // Catches a stored code that the languages table does not offer. The fallback is not checked
    // in turn: without an en entry, the font lookups return null.
    if (!HasEntry(GameData::curLanguage)) {
        engine::core::LogWarning("lang not found: " + GameData::curLanguage);
        GameData::curLanguage = fallbackLanguage;
        GameData::SaveLanguageSetting();
    }
    InitialiseLanguage(GameData::curLanguage);
}

void LocalizationManager::OnDestroy() {
    game::flip::FlipHooks().coinSidesSwapped.Uninstall(this);
}

bool LocalizationManager::HasEntry(const std::string& code) const {
    for (const FontEntry& entry : bindings) {
        if (entry.lang == code)
            return true;
    }
    return false;
}

// Replaces both maps before raising the signal, so subscribers that look up texts or overrides
// already get the new language.
void LocalizationManager::InitialiseLanguage(const std::string& code) {
    localizedText = LoadTable(TSVFile, code, TableKind::STRINGS, verbose);
    coinOverrides = LoadTable(CoinOverrideTSVFile, code, TableKind::COIN_OVERRIDES, verbose);
    langHasOverrides = false;
    for (const auto& [coinID, cell] : coinOverrides) {
        if (!cell.empty()) {
            langHasOverrides = true;
            engine::core::LogInfo("what is this: " + cell);
            break;
        }
    }
    UpdateLanguage.Emit();
}

std::string LocalizationManager::GetLocalizedValue(const std::string& key) const {
    const auto it = localizedText.find(key);
    if (it == localizedText.end()) {
        engine::core::LogWarning("key missing: " + key);
        return key;
    }
    return it->second;
}

bool LocalizationManager::GetCoinOverride(const std::string& coinID) const {
    const auto it = coinOverrides.find(coinID);
    return it != coinOverrides.end() && !it->second.empty();
}

void LocalizationManager::SwitchLang(const std::string& lang) {
    // Set before the reload because subscribers to UpdateLanguage may ask for the font or number
    // format, which follow this value. The code is stored without a check against bindings.
    GameData::curLanguage = lang;
    GameData::SaveLanguageSetting();
    InitialiseLanguage(lang);
    // The flip scene's coin (optional: menus and tests run without one) names its sides by
    // the new language's overrides.
    if (auto* controller = game::flip::CoinSceneManager::instance) {
        // Comes after the reload, so that GetCoinOverride, which answers the coin hook, already
        // reads the new map.
        if (engine::scene::Object* flipObject = controller->flipObject.Get()) {
            if (auto* coin = flipObject->GetComponent<game::flip::Coin>())
                coin->UpdateSideOverride(GameData::curCoinID);
        }
    }
}

void LocalizationManager::UpdateAllText() {
    UpdateLanguage.Emit();
}

// The pointer refers into fontAssets, so it is valid only as long as that entry is.
const std::string* LocalizationManager::CurrentFontAsset() const {
    const auto it = fontAssets.find(GameData::curLanguage);
    return it == fontAssets.end() ? nullptr : &it->second;
}

const std::string* LocalizationManager::CurrentFont() const {
    const auto it = fonts.find(GameData::curLanguage);
    return it == fonts.end() ? nullptr : &it->second;
}

NumberFormat LocalizationManager::CurrentNumberFormat() {
    return NumberFormatOf(GameData::curLanguage);
}

}  // namespace game::localization
