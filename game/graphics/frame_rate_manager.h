#pragma once
// Keeps the game running at the display's highest refresh rate: it picks the fastest mode
// the display offers, asks for it, and sets the frame rate the game aims for to match. A
// display can change its mode while the app is in the background (a phone's power saver,
// a monitor switched), so the choice is made again whenever the app comes back, at once
// and once more a moment later when the system has settled.

#include <memory>
#include <vector>

#include "engine/platform/display.h"
#include "engine/routine/routine.h"
#include "engine/routine/routine_handle.h"
#include "engine/scene/component.h"

namespace game::graphics {

/// The single frame-rate component; it outlives scene loads.
class FrameRateManager : public engine::scene::Component {
  public:
    /// What the platform lets the game do about its frame rate. The desktop app drives its
    /// window, display and frame pacer through it; tests record what is asked.
    class Platform {
      public:
        virtual ~Platform() = default;
        /// The display's current mode.
        virtual engine::platform::DisplayMode CurrentMode() = 0;
        /// Every mode the display supports, in the order it reports them.
        virtual std::vector<engine::platform::DisplayMode> Modes() = 0;
        /// Vertical sync on or off.
        virtual void SetVSync(bool on) = 0;
        /// Asks for mode (size and refresh rate) in full-screen-window mode where the
        /// platform runs full screen.
        virtual void ApplyDisplayMode(const engine::platform::DisplayMode& mode) = 0;
        /// The frame rate the game loop aims for.
        virtual void SetTargetFrameRate(int framesPerSecond) = 0;
    };

    /// The single instance; a second one destroys its own object when it wakes.
    static inline FrameRateManager* _instance = nullptr;
    /// Seconds (real time) after which the refresh rate is applied a second time.
    static constexpr float ReapplyDelaySeconds = 0.5f;
    /// The platform in use; without one (headless) the component only logs what it would
    /// choose from a 60 Hz display. Not owned.
    static inline Platform* platform = nullptr;

    /// Chooses the best refresh rate and applies it with its target frame rate now, with
    /// the log line "[HRR] TargetFrameRate=<n>, Requested≈<hz>Hz".
    void ApplyBestRefreshNow();
    /// The target frame rate last applied (0 before the first).
    int targetFrameRate() const { return lastTarget; }
    /// Times ApplyBestRefreshNow ran.
    int applyCount() const { return applied; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

  private:
    // Applies now and schedules the second application (replacing one still pending).
    void ApplyNowAndLater();
    engine::routine::Routine ReapplyAfterDelay();

    engine::routine::RoutineHandle reapply;
    bool duplicate = false;
    bool firstEnable = true;
    int lastTarget = 0;
    int applied = 0;
};

/// Creates the frame-rate object ("FrameRateManager", kept through scene loads) in the
/// current world unless one exists; returns the instance.
FrameRateManager* CreateFrameRateManager();

}  // namespace game::graphics
