#pragma once
// The menu pages' fixture: a data folder and settings of the test's own, the packaged
// localization in English, and the scene's Interface object with its canvas (a phone screen
// of 1080 x 1920) and the shared popup, run by the engine's test app. Tests add the page they
// test to interface and step frames.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "game/localization/localization_manager.h"
#include "game/state/save_data_manager.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/popup_view.h"
#include "game/ui/widgets/simple_popup.h"
#include "tests/engine/test_fixture.h"
#include "tests/game/state/isolated_settings.h"

namespace game::ui::test {

class MenuPageTest : public game::state::test::IsolatedSettings,
                     public engine::test::EngineTest {
  protected:
    MenuPageTest() {
        state::SaveDataManager::ResetStatics();
        state::SaveDataManager::LoadGameData();
        localization::LocalizationManager::systemLocales = [] {
            return std::vector<std::string>{"en-US"};
        };
        Make("Services")->AddComponent<localization::LocalizationManager>();
        interface = Make("Interface");
        canvas = interface->AddComponent<widgets::InterfaceCanvas>();
        popup = interface->AddComponent<widgets::SimplePopup>();
        popupView = interface->AddComponent<widgets::PopupView>();
        // Headless, nothing draws the canvas, which sizes it: a phone screen.
        canvas->Canvas().SetScreen({1080, 1920});
    }
    ~MenuPageTest() override {
        localization::LocalizationManager::systemLocales = nullptr;
        state::SaveDataManager::ResetStatics();
    }

    void Frame() {
        app.StepFrame(1.0 / 60.0);
        canvas->Canvas().Update();
    }
    void Wait(float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) Frame();
    }
    void SwitchLanguage(const std::string& code) {
        localization::LocalizationManager::instance->SwitchLang(code);
        Frame();
    }

    engine::scene::Object* interface = nullptr;
    widgets::InterfaceCanvas* canvas = nullptr;
    widgets::SimplePopup* popup = nullptr;
    widgets::PopupView* popupView = nullptr;
};

}  // namespace game::ui::test
