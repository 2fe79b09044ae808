#pragma once
// The hidden developer mode. Off at every start and never stored; switched on by the
// gesture code of the menus (DebugCodeInput) or the log console's "EnableDebugMode".
// Objects that exist only for developers (DebugModeObject) follow its two notifications.
//
// Unrelated to the flip controller's debugMode setting, which only keeps analytics quiet.

#include <string>

#include "engine/core/signal.h"
#include "engine/scene/single_instance.h"

namespace game::devtools {

/// The developer mode's switch; one lives in the flip scene.
class DebugModeManager : public engine::scene::SingleInstance<DebugModeManager> {
  public:
    /// The console command that switches the mode on, and what the console's help says.
    static constexpr const char* consoleCommand = "EnableDebugMode";
    static constexpr const char* consoleDescription = "Enabled the Debug Mode";

    bool DebugModeEnabled = false;
    engine::core::Signal<> DebugModeActivated;
    engine::core::Signal<> DebugModeDeactivated;
    /// The menu sound played when the mode is switched on.
    std::string debugModeEnabled = "debugModeEnabled";

    /// Stores the mode, logs "Set Debug Mode: True/False" and raises the notification.
    void SetDebugMode(bool on);
    /// On, with the menu's sound.
    void EnableDebugMode();
    void DisableDebugmode();
    /// The console's command: EnableDebugMode on the live manager (a line when none).
    static void EnableDebugModeConsole();

  protected:
    void Awake() override;
    void OnDestroy() override;
};

/// Shows its object only while the developer mode is on.
class DebugModeObject : public engine::scene::Component {
  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    engine::core::Connection activated;
    engine::core::Connection deactivated;
};

}  // namespace game::devtools
