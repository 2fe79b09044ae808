// GameData against the real preference store in a temporary data folder: the defaults of a
// fresh installation, that every setting reads and writes its own key, and clearing.

#include "game/state/game_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/app/app.h"
#include "engine/platform/preference_store.h"
#include "engine/scene/scene_manager.h"
#include "tests/game/state/state_test.h"

namespace game::state::test {
namespace {

using engine::platform::PreferenceStore;
using GameDataTest = StateTest;

// Everything here goes through GameData's static fields and the shared preference store behind
// them. RetrievePreferences copies the store into the fields, and the Save, Set and similar
// methods write a field's value back under its key. Tests call Restart between writing and
// reading, so that what they read comes from disk and not from memory. Store() gives direct access
// to the keys, which lets a test check one side without trusting the other.
PreferenceStore& Store() {
    return PreferenceStore::Shared();
}

TEST_F(GameDataTest, AFreshInstallationLoadsTheDefaults) {
    // Before the first load the fields hold their initial values, which are not the defaults of
    // the store: flipHeightLevel goes from 1 to 3 and checkedVer from empty to 0.0.0. Code that
    // reads a setting before RetrievePreferences therefore sees a different value.
    EXPECT_EQ(GameData::ver, "0.0.0");
    EXPECT_EQ(GameData::flipHeightLevel, 1);
    EXPECT_EQ(GameData::spinAmountLevel, 1);
    EXPECT_EQ(GameData::checkedVer, "");
    EXPECT_FALSE(GameData::preferencesRetrieved);

    GameData::RetrievePreferences();
    EXPECT_TRUE(GameData::preferencesRetrieved);
    EXPECT_EQ(GameData::ver, "0.1.0");
    EXPECT_EQ(GameData::accelerometerEnabled, 1);
    EXPECT_EQ(GameData::tiltViewEnabled, 1);
    EXPECT_EQ(GameData::showResult, 1);
    EXPECT_EQ(GameData::fastForwardEnabled, 0);
    EXPECT_EQ(GameData::checkedVer, "0.0.0");
    EXPECT_EQ(GameData::localizedCoinSides, 1);
    EXPECT_EQ(GameData::curLanguage, "");
    EXPECT_EQ(GameData::audioEnabled, 1);
    EXPECT_EQ(GameData::autoDetectGraphics, 1);
    EXPECT_EQ(GameData::hapticsEnabled, 1);
    EXPECT_EQ(GameData::physicsQuality, 1);
    EXPECT_EQ(GameData::onboardingComplete, 0);
    EXPECT_EQ(GameData::termsAccepted, 0);
    EXPECT_EQ(GameData::audioLevel, 3);
    EXPECT_EQ(GameData::flipHeightLevel, 3);
    EXPECT_EQ(GameData::spinAmountLevel, 3);
    EXPECT_EQ(GameData::textureResLvl, 1);
    // Reading defaults writes nothing.
    EXPECT_FALSE(Store().HasKey("audioEnabled"));
}

// Every stored setting with its key, written here independently of GameData's own table, so
// a misspelt key or a field loaded from the wrong key shows up.
struct Stored {
    const char* key;
    // The pointer's type also says how the setting is stored, as an integer or as a string. It
    // points at the static field itself, so it shows the new value after each load.
    std::variant<int*, std::string*> field;
};
// A new stored setting needs a row here, or the test below will not cover it.
const std::vector<Stored> storedSettings = {
    {"audioEnabled", &GameData::audioEnabled},
    {"curLanguage", &GameData::curLanguage},
    {"curEnvironmentIndex", &GameData::curEnvironmentIndex},
    {"curFloorIndex", &GameData::curFloorIndex},
    {"curCoinIndex", &GameData::curCoinIndex},
    {"curCoinID", &GameData::curCoinID},
    {"accelerometerEnabled", &GameData::accelerometerEnabled},
    {"tiltViewEnabled", &GameData::tiltViewEnabled},
    {"termsAccepted", &GameData::termsAccepted},
    {"initialGraphicsDetected", &GameData::initialGraphicsDetected},
    {"autoDetectGraphics", &GameData::autoDetectGraphics},
    {"showResult", &GameData::showResult},
    {"showRecentFlipHistory", &GameData::showRecentFlipHistory},
    {"showIndividualCoinStats", &GameData::showIndividualCoinStats},
    {"fastForwardEnabled", &GameData::fastForwardEnabled},
    {"extraStrengthEnabled", &GameData::extraStrengthEnabled},
    {"hapticsEnabled", &GameData::hapticsEnabled},
    {"lastGraphicsLevel", &GameData::lastGraphicsLevel},
    {"floorQuality", &GameData::floorQuality},
    {"physicsQuality", &GameData::physicsQuality},
    {"bloomLvl", &GameData::bloomLvl},
    {"motionBlurLvl", &GameData::motionBlurLvl},
    {"DOFLvl", &GameData::DOFLvl},
    {"onboardingComplete", &GameData::onboardingComplete},
    {"envOnboardNeeded", &GameData::envOnboardNeeded},
    {"startingCoin", &GameData::startingCoin},
    {"coinButtonPressed", &GameData::coinButtonPressed},
    {"accelerometerPressed", &GameData::accelerometerPressed},
    {"fastForwardPressed", &GameData::fastForwardPressed},
    {"checkedVer", &GameData::checkedVer},
    {"savedName", &GameData::savedName},
    {"savedEmail", &GameData::savedEmail},
    {"lowerFrameRateDeclinedCount", &GameData::lowerFrameRateDeclinedCount},
    {"decimalOverride", &GameData::decimalOverride},
    {"useComma", &GameData::useComma},
    {"appRated", &GameData::appRated},
    {"appRatePromptedCount", &GameData::appRatePromptedCount},
    {"localizedCoinSides", &GameData::localizedCoinSides},
    {"audioLevel", &GameData::audioLevel},
    {"flipHeightLevel", &GameData::flipHeightLevel},
    {"spinAmountLevel", &GameData::spinAmountLevel},
    {"textureResLvl", &GameData::textureResLvl},
};

TEST_F(GameDataTest, EverySettingLoadsFromItsOwnKey) {
    for (std::size_t i = 0; i < storedSettings.size(); ++i) {
        const Stored& s = storedSettings[i];
        if (std::holds_alternative<int*>(s.field)) {
            // The index makes each number unique, so two swapped keys cannot go unnoticed:
            // curFloorIndex at index 3 gets 103 and curCoinIndex at index 4 gets 104. Numbers from
            // 100 up also differ from the integer defaults checked above.
            Store().SetInt(s.key, 100 + static_cast<int>(i));
        } else {
            Store().SetString(s.key, std::string("value of ") + s.key);
        }
    }
    // Without the restart the fields and the store's cache could supply the values, and the test
    // would not show that they were saved.
    Restart();
    GameData::RetrievePreferences();
    for (std::size_t i = 0; i < storedSettings.size(); ++i) {
        const Stored& s = storedSettings[i];
        if (const auto* field = std::get_if<int*>(&s.field)) {
            // get_if returns a pointer to the int* inside the variant, so it takes two
            // dereferences to reach the setting.
            EXPECT_EQ(**field, 100 + static_cast<int>(i)) << s.key;
        } else {
            EXPECT_EQ(*std::get<std::string*>(s.field), std::string("value of ") + s.key) << s.key;
        }
    }
    // A value of the wrong kind under a key reads as the default.
    Store().SetString("showResult", "1");
    // The number is not turned into the text 2; the load gives the default 0.0.0.
    Store().SetInt("checkedVer", 2);
    GameData::RetrievePreferences();
    EXPECT_EQ(GameData::showResult, 1);
    EXPECT_EQ(GameData::checkedVer, "0.0.0");
}

// Each operation, the key it must write and the value stored there afterwards.
struct Operation {
    const char* name;
    std::function<void()> run;
    const char* key;
    // Its type must match the kind of the key, since the check picks GetInt or GetString by it.
    std::variant<int, std::string> stored;
};

TEST_F(GameDataTest, EachOperationWritesItsKeyAtOnce) {
    // The entries run in this order and share GameData's fields. "SaveCoin id" does nothing
    // itself; it checks the second key written by the entry before it, so the two must stay
    // together. Where a method saves the field's present value, the comma operator sets the field
    // first and then saves. The counters are called twice and expect 2, which tells counting from
    // storing a fixed 1.
    const std::vector<Operation> operations = {
        {"OnboardingComplete", [] { GameData::OnboardingComplete(); }, "onboardingComplete", 1},
        {"SaveStartingCoin", [] { GameData::SaveStartingCoin("eur_euro"); }, "startingCoin",
         "eur_euro"},
        {"SaveGraphicsSettings",
         [] { GameData::floorQuality = 1, GameData::SaveGraphicsSettings(); }, "floorQuality", 1},
        {"SaveAccelerometerSettings",
         [] { GameData::accelerometerEnabled = 0, GameData::SaveAccelerometerSettings(); },
         "accelerometerEnabled", 0},
        {"SaveTiltViewSettings",
         [] { GameData::tiltViewEnabled = 0, GameData::SaveTiltViewSettings(); }, "tiltViewEnabled",
         0},
        {"SaveEnvironment", [] { GameData::curEnvironmentIndex = 4, GameData::SaveEnvironment(); },
         "curEnvironmentIndex", 4},
        {"SaveFloor", [] { GameData::curFloorIndex = 2, GameData::SaveFloor(); }, "curFloorIndex",
         2},
        {"SaveCoin index",
         [] { GameData::curCoinIndex = 9, GameData::curCoinID = "jpn_yen", GameData::SaveCoin(); },
         "curCoinIndex", 9},
        {"SaveCoin id", [] {}, "curCoinID", "jpn_yen"},
        {"SaveLanguageSetting",
         [] { GameData::curLanguage = "fr", GameData::SaveLanguageSetting(); }, "curLanguage",
         "fr"},
        {"SaveAudioEnabled", [] { GameData::audioEnabled = 0, GameData::SaveAudioEnabled(); },
         "audioEnabled", 0},
        {"AcceptTerms", [] { GameData::AcceptTerms(); }, "termsAccepted", 1},
        {"GraphicsAutoDetected", [] { GameData::GraphicsAutoDetected(); },
         "initialGraphicsDetected", 1},
        {"SaveGraphicsLevel", [] { GameData::SaveGraphicsLevel(3); }, "lastGraphicsLevel", 3},
        {"SetAutoDetectGraphics", [] { GameData::SetAutoDetectGraphics(false); },
         "autoDetectGraphics", 0},
        {"SetHaptics", [] { GameData::SetHaptics(false); }, "hapticsEnabled", 0},
        {"SetShowResult", [] { GameData::SetShowResult(false); }, "showResult", 0},
        {"SetLocalizedCoinSides", [] { GameData::SetLocalizedCoinSides(false); },
         "localizedCoinSides", 0},
        {"SetFastForwardEnabled", [] { GameData::SetFastForwardEnabled(true); },
         "fastForwardEnabled", 1},
        {"SetExtraStrengthEnabled", [] { GameData::SetExtraStrengthEnabled(true); },
         "extraStrengthEnabled", 1},
        {"SetShowRecentFlipHistory", [] { GameData::SetShowRecentFlipHistory(true); },
         "showRecentFlipHistory", 1},
        {"SetShowIndividualCoinStats", [] { GameData::SetShowIndividualCoinStats(true); },
         "showIndividualCoinStats", 1},
        {"CoinButtonPressed", [] { GameData::CoinButtonPressed(); }, "coinButtonPressed", 1},
        {"AccelerometerButtonPressed", [] { GameData::AccelerometerButtonPressed(); },
         "accelerometerPressed", 1},
        {"FastForwardButtonPressed", [] { GameData::FastForwardButtonPressed(); },
         "fastForwardPressed", 1},
        {"SaveName", [] { GameData::SaveName("Ada"); }, "savedName", "Ada"},
        {"SaveEmail", [] { GameData::SaveEmail("ada@example.org"); }, "savedEmail",
         "ada@example.org"},
        {"LowerFrameRateDeclined",
         [] { GameData::LowerFrameRateDeclined(), GameData::LowerFrameRateDeclined(); },
         "lowerFrameRateDeclinedCount", 2},
        {"AppRated", [] { GameData::AppRated(); }, "appRated", 1},
        {"AppRatePrompted", [] { GameData::AppRatePrompted(), GameData::AppRatePrompted(); },
         "appRatePromptedCount", 2},
        {"EnvOnboardNeeded", [] { GameData::EnvOnboardNeeded(); }, "envOnboardNeeded", 1},
    };
    // The defaults are loaded first, so the on-off entries start from a known value and switch it:
    // showResult goes from 1 to 0 and fastForwardEnabled from 0 to 1.
    GameData::RetrievePreferences();
    // All operations run before the first check, so one that overwrote another's key would be
    // caught as well.
    for (const Operation& op : operations) op.run();

    // Written at once: a new process (nothing cached) reads every value back.
    Restart();
    for (const Operation& op : operations) {
        if (const int* value = std::get_if<int>(&op.stored)) {
            // The fallback -1 is not an expected value, so a key that was not written cannot pass
            // for a stored 0.
            EXPECT_EQ(Store().GetInt(op.key, -1), *value) << op.name;
        } else {
            EXPECT_EQ(Store().GetString(op.key, "(missing)"), std::get<std::string>(op.stored))
                << op.name;
        }
    }
    // The other half of the round trip: the saved values must also come back into the fields.
    GameData::RetrievePreferences();
    EXPECT_EQ(GameData::appRatePromptedCount, 2);
    EXPECT_EQ(GameData::hapticsEnabled, 0);
    EXPECT_EQ(GameData::curCoinID, "jpn_yen");
}

TEST_F(GameDataTest, AppRatePromptedCountsInMemoryAndInTheStore) {
    GameData::RetrievePreferences();
    GameData::AppRatePrompted();
    GameData::AppRatePrompted();
    EXPECT_EQ(GameData::appRatePromptedCount, 2);
    // The count in the store has to keep pace with the one in memory, or prompts would be counted
    // afresh after a restart.
    EXPECT_EQ(Store().GetInt("appRatePromptedCount"), 2);
}

TEST_F(GameDataTest, UpdatePromptedStoresTheLiveVersionForTheNextStartOnly) {
    GameData::RetrievePreferences();
    // With no source set there is no version to store, so the call only logs and leaves the key
    // absent.
    GameData::UpdatePrompted();
    EXPECT_TRUE(log.Contains("no live version source")) << log.Text();
    EXPECT_FALSE(Store().HasKey("checkedVer"));

    // The source is a function, so the version is asked for when UpdatePrompted runs.
    GameData::liveVersionSource = [] { return std::string("1.4.2"); };
    GameData::UpdatePrompted();
    EXPECT_EQ(Store().GetString("checkedVer"), "1.4.2");
    // The field keeps the value loaded at the start of this run. Only the load after the restart
    // brings 1.4.2 into it.
    EXPECT_EQ(GameData::checkedVer, "0.0.0");

    Restart();
    GameData::RetrievePreferences();
    EXPECT_EQ(GameData::checkedVer, "1.4.2");
}

TEST_F(GameDataTest, ACorruptPreferenceDatabaseIsKeptAsideAndTheDefaultsLoad) {
    {
        GameData::RetrievePreferences();
        // Saves a value that differs from the default, so that showResult reading 1 later proves
        // the old data was not used.
        GameData::SetShowResult(false);
    }
    // The file is overwritten between two runs, and the load that follows has to open it anew.
    Restart();
    std::string garbage(5000, '\0');
    // A fixed pattern keeps the test repeatable. Each value is cut to one byte, so the file starts
    // with the bytes 7, 138 and 13, the last being 269 less 256.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 131 + 7);
    folder.Write("preferences.db", garbage);

    GameData::RetrievePreferences();
    EXPECT_TRUE(log.Contains("cannot be used")) << log.Text();
    EXPECT_EQ(GameData::showResult, 1);
    EXPECT_EQ(GameData::accelerometerEnabled, 1);
    // The end of the kept file's name varies, so it is looked up by its beginning.
    const auto kept = folder.NamesStartingWith("preferences.db.unusable-");
    ASSERT_EQ(kept.size(), 1u);
    // The unusable file must be set aside byte for byte, neither repaired nor cut short.
    EXPECT_EQ(engine::test::TempFolder::Read(folder / kept[0]), garbage);

    // The fresh store works.
    GameData::SetShowResult(false);
    // Reading 0 after another restart shows that the replacement database is really on disk and
    // not just held in memory.
    Restart();
    GameData::RetrievePreferences();
    EXPECT_EQ(GameData::showResult, 0);
}

TEST_F(GameDataTest, ClearPreferencesDeletesEveryKeyAndReloadsTheBootScene) {
    engine::app::App app;
    int bootLoads = 0;
    // The boot scene loads the preferences itself. The fields checked below therefore hold what a
    // start after clearing would give, not what this run had set.
    engine::scene::SceneManager::RegisterScene("boot", [&] {
        ++bootLoads;
        GameData::RetrievePreferences();
    });
    GameData::RetrievePreferences();
    GameData::OnboardingComplete();
    GameData::AcceptTerms();
    GameData::SetShowResult(false);
    // This key has no row in the table of settings above. It is here to show that clearing empties
    // the whole store and not just the settings GameData knows.
    Store().SetInt("showfps", 1);

    GameData::ClearPreferences();
    // The boot scene is loaded during this frame, so the checks on it have to come after.
    app.runFrames(1);
    EXPECT_EQ(bootLoads, 1);
    EXPECT_EQ(engine::scene::SceneManager::ActiveSceneName(), "boot");
    // The first-run flow comes back: onboarding and the privacy policy are not done.
    EXPECT_EQ(GameData::onboardingComplete, 0);
    EXPECT_EQ(GameData::termsAccepted, 0);
    EXPECT_EQ(GameData::showResult, 1);
    // Looks at the store as the next run would find it, so keys deleted only in memory would still
    // show up.
    Restart();
    EXPECT_FALSE(Store().HasKey("onboardingComplete"));
    EXPECT_FALSE(Store().HasKey("showfps"));
}

}  // namespace
}  // namespace game::state::test
