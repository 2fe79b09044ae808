#include "game/state/game_data.h"

#include <array>
#include <limits>
#include <variant>

#include "engine/core/log.h"
#include "engine/platform/preference_store.h"
#include "engine/scene/scene_manager.h"

#ifndef TOSSMERE_VERSION
#error "TOSSMERE_VERSION must be defined by the build (the project version)"
#endif

namespace game::state {
namespace {

using engine::platform::PreferenceStore;

PreferenceStore& Store() {
    return PreferenceStore::Shared();
}

struct IntSetting {
    const char* key;
    int* field;
    int defaultValue;
};
struct StringSetting {
    const char* key;
    std::string* field;
    const char* defaultValue;
};
using Setting = std::variant<IntSetting, StringSetting>;

// Every stored setting with its key and default, in load order.
const std::array<Setting, 42> settings = {{
    IntSetting{"audioEnabled", &GameData::audioEnabled, 1},
    StringSetting{"curLanguage", &GameData::curLanguage, ""},
    IntSetting{"curEnvironmentIndex", &GameData::curEnvironmentIndex, 0},
    IntSetting{"curFloorIndex", &GameData::curFloorIndex, 0},
    IntSetting{"curCoinIndex", &GameData::curCoinIndex, 0},
    StringSetting{"curCoinID", &GameData::curCoinID, ""},
    IntSetting{"accelerometerEnabled", &GameData::accelerometerEnabled, 1},
    IntSetting{"tiltViewEnabled", &GameData::tiltViewEnabled, 1},
    IntSetting{"termsAccepted", &GameData::termsAccepted, 0},
    IntSetting{"initialGraphicsDetected", &GameData::initialGraphicsDetected, 0},
    IntSetting{"autoDetectGraphics", &GameData::autoDetectGraphics, 1},
    IntSetting{"showResult", &GameData::showResult, 1},
    IntSetting{"showRecentFlipHistory", &GameData::showRecentFlipHistory, 0},
    IntSetting{"showIndividualCoinStats", &GameData::showIndividualCoinStats, 0},
    IntSetting{"fastForwardEnabled", &GameData::fastForwardEnabled, 0},
    IntSetting{"extraStrengthEnabled", &GameData::extraStrengthEnabled, 0},
    IntSetting{"hapticsEnabled", &GameData::hapticsEnabled, 1},
    IntSetting{"lastGraphicsLevel", &GameData::lastGraphicsLevel, 0},
    IntSetting{"floorQuality", &GameData::floorQuality, 0},
    IntSetting{"physicsQuality", &GameData::physicsQuality, 1},
    IntSetting{"bloomLvl", &GameData::bloomLvl, 0},
    IntSetting{"motionBlurLvl", &GameData::motionBlurLvl, 0},
    IntSetting{"DOFLvl", &GameData::DOFLvl, 0},
    IntSetting{"onboardingComplete", &GameData::onboardingComplete, 0},
    IntSetting{"envOnboardNeeded", &GameData::envOnboardNeeded, 0},
    StringSetting{"startingCoin", &GameData::startingCoin, ""},
    IntSetting{"coinButtonPressed", &GameData::coinButtonPressed, 0},
    IntSetting{"accelerometerPressed", &GameData::accelerometerPressed, 0},
    IntSetting{"fastForwardPressed", &GameData::fastForwardPressed, 0},
    StringSetting{"checkedVer", &GameData::checkedVer, "0.0.0"},
    StringSetting{"savedName", &GameData::savedName, ""},
    StringSetting{"savedEmail", &GameData::savedEmail, ""},
    IntSetting{"lowerFrameRateDeclinedCount", &GameData::lowerFrameRateDeclinedCount, 0},
    IntSetting{"decimalOverride", &GameData::decimalOverride, 0},
    IntSetting{"useComma", &GameData::useComma, 0},
    IntSetting{"appRated", &GameData::appRated, 0},
    IntSetting{"appRatePromptedCount", &GameData::appRatePromptedCount, 0},
    IntSetting{"localizedCoinSides", &GameData::localizedCoinSides, 1},
    IntSetting{"audioLevel", &GameData::audioLevel, 3},
    IntSetting{"flipHeightLevel", &GameData::flipHeightLevel, 3},
    IntSetting{"spinAmountLevel", &GameData::spinAmountLevel, 3},
    IntSetting{"textureResLvl", &GameData::textureResLvl, 1},
}};

void SetInt(int& field, const char* key, int value) {
    field = value;
    Store().SetInt(key, value);
}

// A counter read from the store can hold anything; it stops at the largest int rather than
// wrapping to a negative count.
int Incremented(int count) {
    return count < std::numeric_limits<int>::max() ? count + 1 : count;
}

void SetString(std::string& field, const char* key, const std::string& value) {
    field = value;
    Store().SetString(key, value);
}

}  // namespace

std::string GameData::AppVersion() {
    return TOSSMERE_VERSION;
}

void GameData::RetrievePreferences() {
    ver = AppVersion();
    PreferenceStore& store = Store();
    for (const Setting& setting : settings) {
        if (const auto* i = std::get_if<IntSetting>(&setting)) {
            *i->field = store.GetInt(i->key, i->defaultValue);
        } else {
            const auto& s = std::get<StringSetting>(setting);
            *s.field = store.GetString(s.key, s.defaultValue);
        }
    }
    preferencesRetrieved = true;
}

void GameData::ClearPreferences() {
    Store().DeleteAll();
    engine::scene::SceneManager::LoadScene("boot");
}

void GameData::ResetFields() {
    for (const Setting& setting : settings) {
        if (const auto* i = std::get_if<IntSetting>(&setting)) {
            *i->field = 0;
        } else {
            std::get<StringSetting>(setting).field->clear();
        }
    }
    flipHeightLevel = 1;
    spinAmountLevel = 1;
    preferencesRetrieved = false;
    ver = "0.0.0";
    coinQuality = 0;
    saveData.reset();
}

void GameData::OnboardingComplete() {
    SetInt(onboardingComplete, "onboardingComplete", 1);
}
void GameData::SaveStartingCoin(const std::string& sc) {
    SetString(startingCoin, "startingCoin", sc);
}
void GameData::SaveGraphicsSettings() {
    Store().SetInt("floorQuality", floorQuality);
    Store().SetInt("physicsQuality", physicsQuality);
    Store().SetInt("bloomLvl", bloomLvl);
    Store().SetInt("motionBlurLvl", motionBlurLvl);
    Store().SetInt("DOFLvl", DOFLvl);
}
void GameData::SaveAccelerometerSettings() {
    Store().SetInt("accelerometerEnabled", accelerometerEnabled);
}
void GameData::SaveTiltViewSettings() {
    Store().SetInt("tiltViewEnabled", tiltViewEnabled);
}
void GameData::SaveEnvironment() {
    Store().SetInt("curEnvironmentIndex", curEnvironmentIndex);
}
void GameData::SaveFloor() {
    Store().SetInt("curFloorIndex", curFloorIndex);
}
void GameData::SaveCoin() {
    Store().SetInt("curCoinIndex", curCoinIndex);
    Store().SetString("curCoinID", curCoinID);
}
void GameData::SaveLanguageSetting() {
    Store().SetString("curLanguage", curLanguage);
}
void GameData::SaveAudioEnabled() {
    Store().SetInt("audioEnabled", audioEnabled);
}
void GameData::AcceptTerms() {
    SetInt(termsAccepted, "termsAccepted", 1);
}
void GameData::GraphicsAutoDetected() {
    SetInt(initialGraphicsDetected, "initialGraphicsDetected", 1);
}
void GameData::SaveGraphicsLevel(int level) {
    SetInt(lastGraphicsLevel, "lastGraphicsLevel", level);
}
void GameData::SetAutoDetectGraphics(bool on) {
    SetInt(autoDetectGraphics, "autoDetectGraphics", on ? 1 : 0);
}
void GameData::SetHaptics(bool on) {
    SetInt(hapticsEnabled, "hapticsEnabled", on ? 1 : 0);
}
void GameData::SetShowResult(bool on) {
    SetInt(showResult, "showResult", on ? 1 : 0);
}
void GameData::SetLocalizedCoinSides(bool on) {
    SetInt(localizedCoinSides, "localizedCoinSides", on ? 1 : 0);
}
void GameData::SetFastForwardEnabled(bool on) {
    SetInt(fastForwardEnabled, "fastForwardEnabled", on ? 1 : 0);
}
void GameData::SetExtraStrengthEnabled(bool on) {
    SetInt(extraStrengthEnabled, "extraStrengthEnabled", on ? 1 : 0);
}
void GameData::SetShowRecentFlipHistory(bool on) {
    SetInt(showRecentFlipHistory, "showRecentFlipHistory", on ? 1 : 0);
}
void GameData::SetShowIndividualCoinStats(bool on) {
    SetInt(showIndividualCoinStats, "showIndividualCoinStats", on ? 1 : 0);
}
void GameData::CoinButtonPressed() {
    SetInt(coinButtonPressed, "coinButtonPressed", 1);
}
void GameData::AccelerometerButtonPressed() {
    SetInt(accelerometerPressed, "accelerometerPressed", 1);
}
void GameData::FastForwardButtonPressed() {
    SetInt(fastForwardPressed, "fastForwardPressed", 1);
}

void GameData::UpdatePrompted() {
    if (!liveVersionSource) {
        engine::core::LogWarning("GameData: UpdatePrompted with no live version source set");
        return;
    }
    Store().SetString("checkedVer", liveVersionSource());
}

void GameData::SaveName(const std::string& name) {
    SetString(savedName, "savedName", name);
}
void GameData::SaveEmail(const std::string& email) {
    SetString(savedEmail, "savedEmail", email);
}
void GameData::LowerFrameRateDeclined() {
    SetInt(lowerFrameRateDeclinedCount, "lowerFrameRateDeclinedCount",
           Incremented(lowerFrameRateDeclinedCount));
}
void GameData::AppRated() {
    SetInt(appRated, "appRated", 1);
}
void GameData::AppRatePrompted() {
    SetInt(appRatePromptedCount, "appRatePromptedCount", Incremented(appRatePromptedCount));
}
void GameData::EnvOnboardNeeded() {
    SetInt(envOnboardNeeded, "envOnboardNeeded", 1);
}

}  // namespace game::state
