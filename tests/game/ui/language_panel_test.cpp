// The language page: the localized-coin-sides row only while the language names some coin's
// sides the other way round, the switch storing its setting, and a language button
// switching the interface.

#include "game/ui/menus/language_panel.h"

#include <gtest/gtest.h>

#include "game/state/game_data.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/toggle_switcher.h"
#include "tests/game/ui/menu_page_fixture.h"

namespace game::ui::menus {
namespace {

using LanguagePanelTest = test::MenuPageTest;

TEST_F(LanguagePanelTest, TheCoinSidesRowShowsOnlyForALanguageWithOverrides) {
    auto* panel = interface->AddComponent<LanguagePanel>();
    Frame();
    ASSERT_NE(panel->localizedCoinSidesArea, nullptr);
    EXPECT_FALSE(localization::LocalizationManager::instance->langHasOverrides);
    EXPECT_FALSE(panel->localizedCoinSidesArea->IsVisible());
    // Japanese names one coin's sides the other way round in the packaged table.
    SwitchLanguage("ja");
    ASSERT_TRUE(localization::LocalizationManager::instance->langHasOverrides);
    EXPECT_TRUE(panel->localizedCoinSidesArea->IsVisible());
    SwitchLanguage("en");
    EXPECT_FALSE(panel->localizedCoinSidesArea->IsVisible());
}

TEST_F(LanguagePanelTest, TheSwitchStoresItsSettingAndALanguageButtonSwitches) {
    state::GameData::SetLocalizedCoinSides(true);
    auto* panel = interface->AddComponent<LanguagePanel>();
    int told = -1;
    panel->onLocalizedCoinSides = [&](bool on) { told = on; };
    Frame();
    EXPECT_EQ(panel->localizedCoinSidesToggle->Level(), 1) << "the stored level, not reported";
    EXPECT_EQ(told, -1);
    panel->localizedCoinSidesToggle->Toggle();
    EXPECT_EQ(state::GameData::localizedCoinSides, 0);
    EXPECT_EQ(told, 0);

    const auto& bindings = localization::LocalizationManager::instance->bindings;
    ASSERT_EQ(panel->languageButtons.size(), bindings.size());
    std::size_t german = 0;
    while (german < bindings.size() && bindings[german].lang != "de") ++german;
    ASSERT_LT(german, bindings.size());
    panel->languageButtons[german]->InvokeListeners();
    Frame();
    EXPECT_EQ(state::GameData::curLanguage, "de");
    EXPECT_EQ(panel->languageButtons.size(), bindings.size()) << "rebuilt in the new language";
}

}  // namespace
}  // namespace game::ui::menus
