#pragma once
// The developer page: the console and frame-rate switches (kept in the preferences
// "consoleon" and "showfps"), clearing the preferences or all data behind a confirmation,
// and the haptics tester. Drawn by dev_screens.h while the developer mode is on.

#include <string>

#include "engine/scene/ref.h"
#include "engine/scene/single_instance.h"

namespace game::devtools {

/// The developer page's actions; one lives in the flip scene.
class DebugPanel : public engine::scene::SingleInstance<DebugPanel> {
  public:
    std::string consoleLabel;
    std::string fpsLabel;
    /// The page is shown.
    bool isOpen = false;
    /// The object whose activity shows the page's entry button (it carries a
    /// DebugModeObject, so the entry is there only in the developer mode).
    engine::scene::Ref<engine::scene::Object> entry;
    /// Whether the entry button is shown now.
    bool EntryShown() const;

    void Relabel();
    /// Flips the console's popup and stores it in "consoleon".
    void ToggleDebugConsole();
    /// Flips "showfps" and applies it.
    void ToggleFPS();
    /// Ask first (the two-button popup); yes clears.
    void UserClearPreferences();
    void ClearPreferences();
    void UserClearAllData();
    void ClearAllData();
    void GoToHapticsTester();

  protected:
    void Start() override { Relabel(); }
};

}  // namespace game::devtools
