/*
 * Holds the switch of the developer mode and tells the objects that depend on it. The gesture code
 * and the console command both end in EnableDebugMode, which goes through SetDebugMode; that
 * stores the flag and then emits the matching signal. DebugModeObject listens to those signals and
 * shows or hides its own object.
 */
#include "game/devtools/debug_mode_manager.h"

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "game/devtools/log_console.h"
#include "game/ui/menus/menu_controller.h"

namespace game::devtools {

void DebugModeManager::Awake() {
    if (LogConsole* console = LogConsole::instance)
        console->RegisterCommand(consoleCommand, consoleDescription,
                                 [](const std::string&) { EnableDebugModeConsole(); });
}

void DebugModeManager::OnDestroy() {
    if (LogConsole* console = LogConsole::instance)
        console->UnregisterCommand(consoleCommand);
}

void DebugModeManager::SetDebugMode(bool on) {
    engine::core::LogInfo(std::string("Set Debug Mode: ") + (on ? "True" : "False"));
    // Stored before the signal goes out, so a listener that reads the flag already sees the new
    // value.
    DebugModeEnabled = on;
    if (on)
        DebugModeActivated.Emit();
    else
        DebugModeDeactivated.Emit();
}

void DebugModeManager::EnableDebugMode() {
    SetDebugMode(true);
    // The menus may not be built (a scene of tests): the mode works without its sound.
    if (ui::menus::MenuController* menu = ui::menus::MenuController::instance)
        menu->PlayMenuAudio(debugModeEnabled);
}

void DebugModeManager::DisableDebugmode() {
    SetDebugMode(false);
}

void DebugModeManager::EnableDebugModeConsole() {
    if (!instance) {
        engine::core::LogWarning("EnableDebugMode: no debug mode manager in this scene");
        return;
    }
    instance->EnableDebugMode();
}

void DebugModeObject::Start() {
    DebugModeManager* manager = DebugModeManager::instance;
    // The signals report only later changes, so the present state is applied first. Without a
    // manager the object is hidden and nothing is connected.
    gameObject().SetActive(manager && manager->DebugModeEnabled);
    if (!manager)
        return;
    activated = manager->DebugModeActivated.Connect([this] { gameObject().SetActive(true); });
    deactivated = manager->DebugModeDeactivated.Connect([this] { gameObject().SetActive(false); });
}

void DebugModeObject::OnDestroy() {
    // Both listeners hold this object's pointer and must not outlast it.
    activated.Disconnect();
    deactivated.Disconnect();
}

}  // namespace game::devtools
