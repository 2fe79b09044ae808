#pragma once
// What the online-services tests share: the engine fixture with the main-thread queue, a
// fresh data folder, and a pump that runs frames until something holds, in wall time (the
// answers of the local HTTP server arrive in wall time, not on the virtual clock).

#include <chrono>
#include <functional>
#include <thread>

#include "engine/platform/data_folder.h"
#include "engine/platform/preference_store.h"
#include "game/services/execute_on_main_thread.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/engine/test_fixture.h"

namespace game::services {

class ServicesTest : public engine::test::EngineTest {
  protected:
    ServicesTest() {
        engine::platform::DataFolder::SetPath(folder.path());
        Make("main thread")->AddComponent<ExecuteOnMainThread>();
    }
    ~ServicesTest() override {
        engine::platform::PreferenceStore::CloseShared();
        engine::platform::DataFolder::SetPath("");
    }
    /// Runs frames until done() holds or seconds of wall time pass; returns done().
    bool PumpUntil(const std::function<bool()>& done, double seconds = 10.0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            app.runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    engine::test::TempFolder folder;
};

}  // namespace game::services
