/*
 * Runs a scene for trying the coin's continuous haptics by hand. The tester holds only flags and
 * strengths, and its per-frame Update passes the chosen strength to the HapticsManager in the same
 * scene. The slide needs a starting call before its updates; the spin is driven by the per-frame
 * call alone.
 */
#include "game/devtools/haptics_tester.h"

#include <string>

#include "engine/core/assert.h"
#include "engine/platform/haptics.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/world.h"
#include "game/flip/haptics_manager.h"

#ifndef TOSSMERE_ASSETS_DIR
#define TOSSMERE_ASSETS_DIR "assets"
#endif

namespace game::devtools {
namespace {

flip::HapticsManager& Haptics() {
    flip::HapticsManager* haptics = flip::HapticsManager::instance;
    TOSSMERE_ASSERT(haptics, "the HapticsTester scene needs a HapticsManager: build it with "
                             "RegisterHapticsTesterScene");
    return *haptics;
}

}  // namespace

// Called only for its assert, so a missing manager shows up here rather than at the first button
// press.
void HapticsTester::Start() {
    Haptics();
}

void HapticsTester::StartSlide() {
    Haptics().CoinIceSliding();
    isSliding = true;
}

void HapticsTester::StopAll() {
    isSpinning = false;
    isSliding = false;
    Haptics().StopHaptics();
}

void HapticsTester::Update() {
    // Spin wins when both flags are set; slide updates resume once isSpinning is cleared.
    if (isSpinning)
        Haptics().CoinSpinning(spinStr);
    else if (isSliding)
        Haptics().UpdateIceSlide(slideStr);
}

void RegisterHapticsTesterScene() {
    engine::scene::SceneManager::RegisterScene(hapticsTesterSceneName, [] {
        engine::scene::Object* feel = engine::scene::CreateObject("Haptics");
        flip::AddHapticsManager(
            *feel, engine::platform::LoadHapticPatterns(std::string(TOSSMERE_ASSETS_DIR) +
                                                        "/haptics/coin_haptics.json"));
        engine::scene::CreateObject("HapticsTester")->AddComponent<HapticsTester>();
    });
}

}  // namespace game::devtools
