#pragma once
// The desktop game: one window (or SDL's offscreen driver), the renderer, the audio
// device, gamepad rumble, the SDL input (or a replayed script), the physics, and the
// frame loop that runs the game (from its boot scene) until the window closes or the script
// ends.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/tossmere/command_line.h"
#include "apps/tossmere/frame_pacer.h"
#include "engine/core/signal.h"

union SDL_Event;

namespace engine::app {
class App;
}
namespace engine::audio {
class AudioSystem;
}
namespace engine::input {
class ScriptSource;
class SdlInputSource;
}  // namespace engine::input
namespace engine::physics {
class PhysicsScene;
}
namespace engine::ui {
class SdlTextInput;
}
namespace engine::platform {
class SdlHapticsBackend;
class Window;
}  // namespace engine::platform
namespace engine::render {
class GlRenderer;
}
namespace game::graphics {
class FlipViewRenderer;
}
namespace game::scenes {
class BootView;
class OpeningFade;
}  // namespace game::scenes

namespace apps::tossmere {

class DesktopFrameRate;
class DevOverlay;

/// The running game. Main thread only; one at a time.
class GameApp {
  public:
    /// Seconds of virtual time a headless frame covers, unless --fps says otherwise.
    static constexpr double defaultHeadlessFrameSeconds = 1.0 / 60.0;
    /// Headless without a script the game runs until the coin is ready, or this long.
    static constexpr double headlessReadyLimitSeconds = 30.0;
    /// Frames run after the script's last event, so the game sees what it did (a key's
    /// release comes a frame after its press).
    static constexpr int framesAfterScript = 3;
    /// A window's frame rate is logged every this many seconds.
    static constexpr double frameRateReportSeconds = 10.0;

    explicit GameApp(CommandLine options);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    /// Opens everything and runs until the end; the process's exit code (0 done, 1 when the
    /// window, the renderer or the script could not be had).
    int Run();

    /// Run in pieces, for a loop that is not ours (the browser's animation frames): opens
    /// everything (false when something could not be had), then one frame per call until it
    /// returns false, then Stop. frameSeconds gives the frame's real seconds when it is run.
    bool Start();
    bool StepFrame(const std::function<double()>& frameSeconds);
    void Stop();
    /// The pacer that holds the frame rate the game asks for.
    FramePacer& framePacer() { return pacer; }
    /// Real seconds since the process started (since the game's code was first loaded).
    static double SecondsSinceProcessStart();

  private:
    bool Open();
    void OpenAudio();
    void OpenInput();
    void StartScene();
    void OnEvent(const SDL_Event& event);
    void Pause(bool paused, const char* why);
    void ReportFrameRate(double seconds);
    void RenderFrame();
    void MakeFlipView();
    void WarmFlipView();
    void WarmFlipViewWhileBooting();
    void LogStartTimes();
    bool BootWaitsForLoads() const;
    /// A coin the player chose is loading (the menus hold their touch blocker meanwhile).
    bool coinChoiceLoading = false;
    bool Finished();
    void TakeDueShots();
    void WriteCaptureNotes(const std::string& path);
    void ApplyMasterVolume();
    void KeepTrailOnCoin();
    void LogProgress();
    double Now() const;

    CommandLine options;
    double headlessFrameSeconds = defaultHeadlessFrameSeconds;
    std::unique_ptr<engine::platform::Window> window;
    std::unique_ptr<engine::render::GlRenderer> renderer;
    std::unique_ptr<engine::audio::AudioSystem> audio;
    std::unique_ptr<engine::physics::PhysicsScene> physics;
    std::unique_ptr<engine::app::App> app;
    // The flip view is made after the first frame (the title) is drawn: making its look
    // takes longer than the title may wait.
    std::unique_ptr<game::graphics::FlipViewRenderer> flipView;
    std::unique_ptr<game::scenes::BootView> bootView;
    std::unique_ptr<game::scenes::OpeningFade> openingFade;
    std::unique_ptr<DesktopFrameRate> frameRate;
#if TOSSMERE_DEV_SCREENS
    // The developer screens.
    std::unique_ptr<DevOverlay> devOverlay;
#endif
    FramePacer pacer;
    std::shared_ptr<engine::input::SdlInputSource> sdlInput;
    // Text typed into the interface's fields, with the input method and the clipboard.
    std::unique_ptr<engine::ui::SdlTextInput> textInput;
    std::shared_ptr<engine::input::ScriptSource> script;
    engine::platform::SdlHapticsBackend* rumble = nullptr;
    // Captures asked for this frame, whose notes are written once it is drawn.
    std::vector<std::string> capturesThisFrame;
    std::vector<TimedShot> shotsDue;
    bool quitRequested = false;
    // The player's road as log lines (tests in a browser read them from its console).
    std::vector<engine::core::Connection> progressLog;
    bool firstFrameLogged = false;
    bool flipSceneSeen = false;
    bool flipReadyLogged = false;
    bool finalShotTaken = true;
    bool readyShotTaken = true;
    // How many of the boot's out-of-sight draws of the flip view have been made (0 to 2).
    int flipViewWarmings = 0;
    int framesSinceScriptEnd = 0;
    int masterVolumeApplied = -1;
    int framesCounted = 0;
    double secondsCounted = 0.0;
};

}  // namespace apps::tossmere
