/*
 * Implements the buttons of the developer page. The two switches write their preference, pass it
 * on to the live console or manager and then rebuild the labels. The two clearing actions go
 * through Ask, which hands the actual work to a popup as its yes callback. The last action leaves
 * for the haptics scene after noting where to come back to.
 */
#include "game/devtools/debug_panel.h"

#include "engine/core/log.h"
#include "engine/platform/preference_store.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "game/devtools/debug_manager.h"
#include "game/devtools/haptics_tester.h"
#include "game/devtools/log_console.h"
#include "game/state/game_data.h"
#include "game/state/save_data_manager.h"
#include "game/ui/menus/menu_controller.h"
#include "game/ui/widgets/simple_popup.h"

namespace game::devtools {
namespace {

// The yes button of both clearing questions: a warning red.
constexpr glm::vec4 clearYesColour{0.792f, 0.176f, 0.176f, 1.0f};

engine::platform::PreferenceStore& Store() {
    return engine::platform::PreferenceStore::Shared();
}

// The confirmation, or straight on when the scene has no popup (a test's scene).
void Ask(const std::string& title, const std::string& question, std::function<void()> yes) {
    ui::menus::MenuController* menu = ui::menus::MenuController::instance;
    ui::widgets::SimplePopup* popup = menu ? menu->simplePopup.Get() : nullptr;
    // The question is required: with no menu or no popup the yes callback is dropped and no data
    // is cleared.
    if (!popup) {
        engine::core::LogWarning("DebugPanel: no popup to ask '" + title + "'; nothing done");
        return;
    }
    // Texts and callbacks run in the same order, no before yes. The no callback is empty.
    popup->InitializeTwoButton(title, question, "menu.no", "menu.yes", [] {}, std::move(yes),
                               clearYesColour);
    popup->Open();
}

}  // namespace

bool DebugPanel::EntryShown() const {
    const engine::scene::Object* object = entry.Get();
    return object && object->activeInHierarchy();
}

// The console label follows the live flag, and reads OFF when there is no console; the frame-rate
// label follows the stored preference.
void DebugPanel::Relabel() {
    const LogConsole* console = LogConsole::instance;
    consoleLabel = console && console->popupEnabled ? "Debug console ON" : "Debug console OFF";
    fpsLabel = Store().GetInt("showfps", 0) == 1 ? "ShowFPS: ON" : "ShowFPS: OFF";
}

void DebugPanel::ToggleDebugConsole() {
    // Without a console there is no flag to flip, so "consoleon" keeps its value.
    if (LogConsole* console = LogConsole::instance) {
        console->popupEnabled = !console->popupEnabled;
        Store().SetInt("consoleon", console->popupEnabled ? 1 : 0);
    }
    Relabel();
}

void DebugPanel::ToggleFPS() {
    // Stored before ShowFPS is called, because ShowFPS reads the preference back. A missing key
    // counts as 0, so the first press stores 1.
    Store().SetInt("showfps", Store().GetInt("showfps", 0) == 1 ? 0 : 1);
    if (DebugManager* manager = DebugManager::instance)
        manager->ShowFPS();
    Relabel();
}

void DebugPanel::UserClearPreferences() {
    Ask("Clear Preferences",
        "This will reset all user preferences. Tutorial will have to be completed again. "
        "Continue?",
        [this] { ClearPreferences(); });
}

void DebugPanel::ClearPreferences() {
    engine::core::LogInfo("DebugPanel: clearing every preference");
    state::GameData::ClearPreferences();
}

void DebugPanel::UserClearAllData() {
    Ask("Clear All Data",
        "This will reset all user preferences and clear all statistics. They cannot be "
        "recovered. Continue?",
        [this] { ClearAllData(); });
}

void DebugPanel::ClearAllData() {
    engine::core::LogInfo("DebugPanel: replacing the save record with a new one");
    // The new record is in place before the boot scene is loaded, so that scene starts from it.
    state::SaveDataManager::NewSaveData();
    engine::scene::SceneManager::LoadScene("boot");
}

void DebugPanel::GoToHapticsTester() {
    // Taken before the load, while the flip scene is still the active one; the tester's back
    // button loads this name.
    HapticsTester::returnScene = engine::scene::SceneManager::ActiveSceneName();
    engine::scene::SceneManager::LoadScene(hapticsTesterSceneName);
}

}  // namespace game::devtools
