#pragma once
// A scene of its own for trying the coin's continuous haptics by hand: the spin at a chosen
// strength, or the ice slide at a chosen strength, every frame until stopped. Reached from
// the developer page; its window (dev_screens.h) has the buttons, the two sliders and the
// way back to the flip scene.

#include <string>

#include "engine/scene/single_instance.h"

namespace game::devtools {

/// The scene's name, as the developer page loads it.
inline constexpr const char* hapticsTesterSceneName = "HapticsTester";

/// The tester; one lives in the HapticsTester scene, beside a HapticsManager.
class HapticsTester : public engine::scene::SingleInstance<HapticsTester> {
  public:
    /// The scene the tester was opened from, which its back button loads again.
    static inline std::string returnScene;

    bool isSpinning = false;
    bool isSliding = false;
    /// The sliders' values, 0 to 1.
    float spinStr = 0.5f;
    float slideStr = 0.5f;

    void StartSpin() { isSpinning = true; }
    void StopSpin() { isSpinning = false; }
    void StartSlide();
    void StopAll();
    void UpdateSpinStr(float value) { spinStr = value; }
    void UpdateSlideStr(float value) { slideStr = value; }

  protected:
    void Start() override;
    void Update() override;
};

/// Registers the scene (idempotent): a HapticsManager with the authored patterns and the
/// tester.
void RegisterHapticsTesterScene();

}  // namespace game::devtools
