#pragma once
// The flip scene as the game builds it, with the app's log console made first (as the
// desktop app does), for the developer tools' tests.

#include <memory>

#include "game/devtools/debug_mode_manager.h"
#include "game/devtools/log_console.h"
#include "tests/game/flip/coin_scene_fixture.h"

namespace game::devtools::test {

class DevToolsTest : public game::flip::test::CoinSceneTest {
  protected:
    void StartScene() {
        StartReady();
        mode = DebugModeManager::instance;
        ASSERT_NE(mode, nullptr) << "the flip scene makes the developer mode's manager";
    }

    // Before the scene, so the mode's manager registers its command with it.
    std::unique_ptr<LogConsole> console = std::make_unique<LogConsole>();
    DebugModeManager* mode = nullptr;
};

}  // namespace game::devtools::test
