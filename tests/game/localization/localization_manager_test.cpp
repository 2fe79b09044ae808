// The manager over small tables: the language it starts in and keeps, lookups, switching,
// the notification, fonts and coin-side overrides.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "game/flip/flip_events.h"
#include "game/localization/localization_manager.h"
#include "game/state/game_data.h"
#include "tests/game/state/isolated_settings.h"

namespace game::localization {
namespace {

using game::state::GameData;

// Takes a LocalizationManager through start, lookup, language switches and destruction, over two
// small tables held in memory. GameData, the manager's static members and the flip hooks are state
// shared beyond a single object, so the fixture installs its locale source before a manager exists
// and removes it afterwards. A test sets GameData::curLanguage to act out a stored choice, or
// leaves it alone and fills desktopLocales to act out a first start; either must happen before
// Start. The fixture's log capture shows what the manager reported on the way.
constexpr const char* stringsText =
    "key\ten\tja\tes\n"
    "menu.ok\tOK\tOK\tAceptar\n"
    "game.heads\tHeads\t表\tCara";
// Just one cell holds a real override, the Japanese one. The Spanish cell of the quarter is three
// spaces, to show that blanks do not count.
constexpr const char* overridesText =
    "key\ten\tja\tes\n"
    "jpn_100_yen_b\t\t桜\t\n"
    "usa_washington_quarter\t\t\t   ";

// Aggregate initialisation, so the order counts: strings, coin overrides, bindings, then
// isVerbose.
LocalizationSources Sources() {
    return LocalizationSources{
        stringsText,
        overridesText,
        {FontEntry{"en", "Noto Sans", "Noto Sans Regular", {"en"}},
         FontEntry{"ja", "Noto Sans CJK JP", "Noto Sans CJK JP Regular", {"ja"}},
         FontEntry{"es", "Noto Sans", "Noto Sans Regular", {"es"}}},
        false};
}

// Bases are built before members and destroyed after them, so IsolatedSettings is in place before
// app is made and until after it is gone.
class LocalizationManagerTest : public game::state::test::IsolatedSettings,
                                public ::testing::Test {
  protected:
    engine::app::App app;
    engine::core::LogCapture log;
    std::vector<std::string> desktopLocales;

    LocalizationManagerTest() {
        // The lambda reads desktopLocales when it is called, so a test can fill the list at any
        // time before Start.
        LocalizationManager::systemLocales = [this] { return desktopLocales; };
    }
    ~LocalizationManagerTest() override {
        // The lambda holds this fixture's address, so leaving it installed would let a later
        // caller reach a destroyed object. verbose is static too and would carry over into the
        // next test.
        LocalizationManager::systemLocales = nullptr;
        LocalizationManager::verbose = false;
    }

    // The tests look at the instance and the language right after this call, without running a
    // frame, so the manager must finish its set-up inside AddComponent.
    static LocalizationManager* Start(LocalizationSources sources = Sources()) {
        return engine::scene::CreateObject("Localization")
            ->AddComponent<LocalizationManager>(std::move(sources));
    }
    /// The language the store holds, as the next start would read it.
    static std::string StoredLanguage() {
        // Clearing the fields first makes sure the answer comes from the store and not from
        // memory. This overwrites the live GameData, so check curLanguage before calling it.
        GameData::ResetFields();
        GameData::RetrievePreferences();
        return GameData::curLanguage;
    }
};

TEST_F(LocalizationManagerTest, FirstStartTakesTheDesktopLanguageAndKeepsIt) {
    // Both locales fit an offered language; the first one wins.
    desktopLocales = {"ja-JP", "en-US"};
    LocalizationManager* manager = Start();
    EXPECT_EQ(LocalizationManager::instance, manager);
    EXPECT_EQ(GameData::curLanguage, "ja");
    EXPECT_EQ(manager->GetLocalizedValue("game.heads"), "表");
    EXPECT_EQ(StoredLanguage(), "ja");
}

TEST_F(LocalizationManagerTest, FirstStartWithAnUnofferedDesktopLanguageIsEnglish) {
    desktopLocales = {"sv-SE"};
    LocalizationManager* manager = Start();
    EXPECT_EQ(GameData::curLanguage, "en");
    EXPECT_EQ(manager->GetLocalizedValue("game.heads"), "Heads");
    // The fallback is stored like a detected language, so the next start finds a choice already
    // made.
    EXPECT_EQ(StoredLanguage(), "en");
}

TEST_F(LocalizationManagerTest, AStoredLanguageWinsOverTheDesktop) {
    GameData::curLanguage = "es";
    // Japanese is on offer, so detection would have picked it had it run.
    desktopLocales = {"ja-JP"};
    LocalizationManager* manager = Start();
    EXPECT_EQ(manager->GetLocalizedValue("menu.ok"), "Aceptar");
}

TEST_F(LocalizationManagerTest, AStoredLanguageNoLongerOfferedFallsBackToEnglish) {
    // No binding has this code, which makes it a stored language that is not offered.
    GameData::curLanguage = "kl";
    Start();
    EXPECT_TRUE(log.Contains("lang not found: kl")) << log.Text();
    EXPECT_EQ(GameData::curLanguage, "en");
    EXPECT_EQ(StoredLanguage(), "en");
}

TEST_F(LocalizationManagerTest, AMissingKeyShowsItselfAndIsLoggedEachTime) {
    GameData::curLanguage = "en";
    LocalizationManager* manager = Start();
    // Drops what the start logged, so the count below covers the two lookups alone.
    log.Clear();
    EXPECT_EQ(manager->GetLocalizedValue("menu.nope"), "menu.nope");
    EXPECT_EQ(manager->GetLocalizedValue("menu.nope"), "menu.nope");
    EXPECT_EQ(log.Count("key missing: menu.nope"), 2) << log.Text();
}

TEST_F(LocalizationManagerTest, SwitchLangReloadsStoresAndNotifiesOnce) {
    GameData::curLanguage = "en";
    LocalizationManager* manager = Start();
    int notified = 0;
    std::string seen;
    // Connected after Start, so a notification sent during the start would not be counted.
    engine::core::Connection c = manager->UpdateLanguage.Connect([&] {
        ++notified;
        seen = manager->GetLocalizedValue("menu.ok");
    });
    manager->SwitchLang("es");
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(seen, "Aceptar");  // the tables are in place when the notification runs
    EXPECT_EQ(StoredLanguage(), "es");

    // Notifies again without a change of language, for texts that need a refresh.
    manager->UpdateAllText();
    EXPECT_EQ(notified, 2);
}

TEST_F(LocalizationManagerTest, TheEmptyCodeShowsEveryKeyAndAnUnknownOneColumnOne) {
    GameData::curLanguage = "ja";
    LocalizationManager* manager = Start();
    // The empty code loads the key column, so each lookup succeeds with the key as its text. That
    // is why no missing key is logged.
    manager->SwitchLang("");
    EXPECT_EQ(manager->GetLocalizedValue("game.heads"), "game.heads");
    EXPECT_FALSE(log.Contains("key missing")) << log.Text();
    // With no fr in the header the load falls back to column 1, which is English.
    manager->SwitchLang("fr");
    EXPECT_EQ(manager->GetLocalizedValue("game.heads"), "Heads");
}

TEST_F(LocalizationManagerTest, CoinOverridesFollowTheLanguage) {
    GameData::curLanguage = "en";
    LocalizationManager* manager = Start();
    EXPECT_FALSE(manager->langHasOverrides);
    // The row exists but its English cell is empty, and an empty cell means no override.
    EXPECT_FALSE(manager->GetCoinOverride("jpn_100_yen_b"));

    manager->SwitchLang("ja");
    EXPECT_TRUE(manager->langHasOverrides);
    // The cell's text does not matter to the answer, only that there is one; the manager logs what
    // it found.
    EXPECT_TRUE(log.Contains("what is this: 桜")) << log.Text();
    EXPECT_TRUE(manager->GetCoinOverride("jpn_100_yen_b"));
    EXPECT_FALSE(manager->GetCoinOverride("usa_washington_quarter"));
    EXPECT_FALSE(manager->GetCoinOverride("no_such_coin"));
    // The flip core asks the same question through its hook.
    EXPECT_TRUE(game::flip::FlipHooks().coinSidesSwapped.Ask(false, "jpn_100_yen_b"));

    // A cell of spaces is no override.
    manager->SwitchLang("es");
    EXPECT_FALSE(manager->GetCoinOverride("usa_washington_quarter"));
    EXPECT_FALSE(manager->langHasOverrides);
}

TEST_F(LocalizationManagerTest, FontsPerLanguageAndTheFirstOfARepeatedCode) {
    GameData::curLanguage = "ja";
    LocalizationSources sources = Sources();
    // A second entry for ja: it is reported, and the fonts of the first stay in use.
    sources.bindings.push_back(FontEntry{"ja", "Other", "Other", {"ja"}});
    LocalizationManager* manager = Start(std::move(sources));
    EXPECT_TRUE(log.Contains("duplicate font lang: ja")) << log.Text();
    // Fatal, because the next two lines dereference the pointers. The asset is the entry's second
    // value and the plain font its third.
    ASSERT_NE(manager->CurrentFontAsset(), nullptr);
    EXPECT_EQ(*manager->CurrentFontAsset(), "Noto Sans CJK JP");
    EXPECT_EQ(*manager->CurrentFont(), "Noto Sans CJK JP Regular");
    manager->SwitchLang("");
    EXPECT_EQ(manager->CurrentFontAsset(), nullptr);  // the element keeps its font
}

TEST_F(LocalizationManagerTest, AnOfferedLanguageWithoutAColumnIsReportedAtStart) {
    // The current language is not the faulty one, so the check at start has to go over the whole
    // list of bindings.
    GameData::curLanguage = "en";
    LocalizationSources sources = Sources();
    sources.bindings.push_back(FontEntry{"ko", "Noto Sans CJK KR", "Noto Sans CJK KR", {"ko"}});
    Start(std::move(sources));
    // Each table is checked by itself, so one missing language gives two reports.
    EXPECT_TRUE(log.Contains("strings table has no column headed ko; that language shows column 1"))
        << log.Text();
    EXPECT_TRUE(log.Contains("coin override table has no column headed ko")) << log.Text();
}

TEST_F(LocalizationManagerTest, VerboseNamesTheDetectedLanguage) {
    desktopLocales = {"es-MX"};
    LocalizationSources sources = Sources();
    // Verbosity comes in with the sources, because detection already logs during the start.
    sources.isVerbose = true;
    Start(std::move(sources));
    EXPECT_TRUE(log.Contains("es detected")) << log.Text();
    EXPECT_TRUE(log.Contains("Language ID Found: es")) << log.Text();
}

TEST_F(LocalizationManagerTest, TheNumberFormatFollowsTheLanguage) {
    GameData::curLanguage = "en";
    LocalizationManager* manager = Start();
    EXPECT_EQ(FormatNumber(1234.5, LocalizationManager::CurrentNumberFormat()), "1,234.5");
    manager->SwitchLang("es");
    // Five digits on purpose: Spanish writes a four-digit number without a separator, so 1234.5
    // would not show the grouping.
    EXPECT_EQ(FormatNumber(12345.5, LocalizationManager::CurrentNumberFormat()), "12.345,5");
}

TEST_F(LocalizationManagerTest, TheHookGoesWithTheManager) {
    GameData::curLanguage = "ja";
    LocalizationManager* manager = Start();
    engine::scene::Destroy(&manager->gameObject());
    // One frame gives the engine the chance to carry out the destruction before the checks.
    app.runFrames(1);
    EXPECT_EQ(LocalizationManager::instance, nullptr);
    // With the manager's handler gone, the false passed in comes back as the answer, though
    // Japanese has an override for this coin.
    EXPECT_FALSE(game::flip::FlipHooks().coinSidesSwapped.Ask(false, "jpn_100_yen_b"));
}

}  // namespace
}  // namespace game::localization
