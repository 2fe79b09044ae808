#pragma once
// The developer actions and overlay texts of the flip scene: the frame-rate and device
// texts, two message lines, touch markers, the physics step and quality, the language cycle,
// trimming the catalogues, and the live physics overlay. The panels (dev_screens.h) call
// these; only the overlay texts show without the developer mode.

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/signal.h"
#include "engine/scene/single_instance.h"

namespace game::devtools {

/// A touch marker: fades out over its life, then goes.
struct DebugSpot {
    glm::vec2 position{0.0f};  ///< Screen pixels, origin bottom left.
    float startLifeTime = 0.4f;
    float lifeTime = 0.4f;
    glm::vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    /// The marker's opacity now: its life left over its life at the start.
    float Alpha() const { return startLifeTime > 0.0f ? lifeTime / startLifeTime : 0.0f; }
};

/// What the device information text shows; the app fills in what its platform can tell.
struct DeviceFacts {
    std::string name = "unknown", type = "unknown", model = "unknown";
    std::string cpu = "unknown", cpuFrequency = "unknown", cpuCount = "unknown";
    std::string gpu = "unknown", gpuId = "unknown", gpuType = "unknown", gpuMemory = "unknown";
    bool supportsMotionVectors = false;
};

/// The developer actions; one lives in the flip scene.
class DebugManager : public engine::scene::SingleInstance<DebugManager> {
  public:
    /// The steps TogglePhysicsTime walks through, in seconds; back to the first after the last.
    static constexpr float physicsSteps[] = {0.02f, 0.011f, 0.006f, 0.004f, 0.002f};
    static constexpr float highPhysicsStep = 0.02f;
    static constexpr float lowPhysicsStep = 0.002f;

    /// What the overlay shows.
    bool canvasVisible = true;
    bool fpsVisible = false;
    bool deviceInfoVisible = false;
    bool debugTextEnabled = true;
    std::string debugText;
    std::string debugTextTwo;
    std::string fixedTimeStepText;
    std::string floorText;
    bool debugSpotsOn = false;
    std::vector<DebugSpot> spots;
    /// The language cycle's step (0 to 2) and the language it returns to.
    int langMode = 0;
    std::string lastLang;
    std::string customLang = "es";
    bool highPhysics = true;
    bool singleFloor = false;
    /// The contact points, spin, status and gust drawn over the coin (developer mode).
    bool physicsOverlayOn = true;

    /// Shows the frame rate when the preference "showfps" is 1.
    void ShowFPS();
    void ShowDeviceInfo() { deviceInfoVisible = !deviceInfoVisible; }
    void HideUI() { canvasVisible = false; }
    /// Removes the last coin / floor / environment of the catalogue (never the one in use,
    /// never the only one).
    void DeleteCoin();
    void DeleteFloor();
    void DeleteBG();
    /// The physics step's next value in physicsSteps (a step not in the cycle stays).
    void TogglePhysicsTime();
    /// The physics step at highPhysics' quality.
    void TogglePhysicsQuality();
    void ToggleSingleFloor();
    void SpawnDebugSpot(float x, float y, float lifetime);
    void SpawnDebugSpot(float x, float y, float lifetime, glm::vec4 colour);
    void RemoveAllDebugSpots();
    void ToggleDebugSpots() { debugSpotsOn = !debugSpotsOn; }
    static void SetDebugText(const std::string& text);
    static void SetDebugTextTwo(const std::string& text);
    void PrintAccelY(float value);
    /// The rise of every recorded tilt reading, one a line.
    void UpdateAccelFrames();
    /// Keys, then English, then back to the language in use before.
    void ToggleLang();
    void SetLangEnglish();
    void SetLangToCustom();
    void SetLangToKeys();
    /// Only while the language page is open.
    void SetCustomLang(const std::string& code);

    /// The platform's facts, set by the app before the flip scene starts.
    static inline DeviceFacts deviceFacts;
    /// The device's facts, each label followed by a line break and its value.
    static std::string DeviceInfoText();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

    void OnDestroy() override;

  private:
    void SwitchLanguage(const std::string& code);
    static bool LanguagePageOpen();

    // In the developer mode each launch and reveal is logged with its figures.
    engine::core::Connection flipBegan;
    engine::core::Connection revealed;
};

}  // namespace game::devtools
