#pragma once
// The game headless, as the simulator and the replay test run it: a fresh app on the
// virtual clock with physics, input played from scripts, a recording haptics device, the
// save file and preferences in a given folder, and the flip scene "CoinScene" started for
// a returning player who accepted the privacy policy and finished onboarding.

#include <cstdint>
#include <memory>
#include <string>

#include "apps/tossmere-sim/flip_observer.h"
#include "engine/app/app.h"
#include "engine/input/script_source.h"
#include "engine/physics/physics_scene.h"
#include "engine/scene/ref.h"

namespace engine::platform {
class RecordingHapticsBackend;
}

namespace sim {

/// One run of the game in this process. One at a time.
class HeadlessGame {
  public:
    struct Settings {
        /// Holds the save file and the preferences; must exist.
        std::string dataDir;
        /// Seed of the game's random source, set before the scene is built.
        std::uint64_t seed = 1;
        /// The player's extra-strength option.
        bool extraStrength = false;
        /// The coin the player last chose (a catalogue uniqueID); empty: none stored.
        std::string coinID;
        /// The floor and environment the player last chose (catalogue ids); empty: the first.
        std::string floorID;
        std::string envID;
    };

    /// Sets up the player and the app and asks for the scene; nothing runs yet.
    explicit HeadlessGame(const Settings& settings);
    /// Destroys the scene and the app and forgets the game's process-wide state, so the
    /// next HeadlessGame starts as a new process would.
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    /// Runs frames until the first coin is ready to flip; false (with the reason in
    /// error()) when that does not happen within limitSeconds.
    bool StartScene(float limitSeconds = 30.0f);
    /// True when a new flip may be launched now.
    bool FlipReady() const;

    engine::app::App& app() { return *theApp; }
    /// Where the touches come from: append scripts with absolute unscaled start times.
    engine::input::ScriptSource& input() { return *script; }
    /// The observer added once the scene stood (nullptr before StartScene).
    FlipObserver* observer() const;
    engine::platform::RecordingHapticsBackend& haptics() { return *hapticsDevice; }
    /// Why StartScene failed.
    const std::string& error() const { return failure; }
    /// Unscaled seconds at which a script appended now should start, at the earliest.
    double Now() const;

    /// Forgets the game's process-wide state (settings, save record, haptics bookkeeping,
    /// input, the shared preference store).
    static void ForgetStatics();

  private:
    std::unique_ptr<engine::physics::PhysicsScene> physics;
    std::unique_ptr<engine::app::App> theApp;
    std::shared_ptr<engine::input::ScriptSource> script;
    engine::platform::RecordingHapticsBackend* hapticsDevice = nullptr;
    engine::scene::Ref<FlipObserver> watcher;
    std::string failure;
};

}  // namespace sim
