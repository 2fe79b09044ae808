#include "apps/tossmere/game_app.h"

#include <SDL.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#endif

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>
#include <utility>

#include "apps/tossmere/desktop_frame_rate.h"
#if TOSSMERE_DEV_SCREENS
#include "apps/tossmere/dev_overlay.h"
#endif
#include "engine/app/app.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_recorder.h"
#include "engine/input/input_script.h"
#include "engine/input/script_source.h"
#include "engine/input/sdl_input_source.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/haptics.h"
#include "engine/platform/open_url.h"
#include "engine/platform/sdl_haptics_backend.h"
#include "engine/platform/web_vibration.h"
#include "engine/platform/window.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/render_texture.h"
#include "engine/scene/world.h"
#include "engine/ui/label.h"
#include "engine/ui/sdl_text_input.h"
#include "game/content/coin_assets.h"
#include "game/content/content_events.h"
#include "game/content/environment_assets.h"
#include "game/content/floor_assets.h"
#include "game/flip/coin_audio.h"
#include "game/flip/coin_scene_manager.h"
#include "game/flip/coin_trail.h"
#include "game/flip/flip_events.h"
#include "game/graphics/flip_view_renderer.h"
#include "game/graphics/frame_rate_manager.h"
#include "game/graphics/graphics_detect.h"
#include "game/scenes/boot_scene.h"
#include "game/scenes/boot_view.h"
#include "game/scenes/coin_scene.h"
#include "game/services/execute_on_main_thread.h"
#include "game/services/services_initializer.h"
#include "game/state/game_data.h"
#include "game/state/save_data.h"
#include "game/ui/widgets/interface_canvas.h"

namespace apps::tossmere {
namespace {

using engine::core::LogError;
using engine::core::LogInfo;
using engine::core::LogWarning;

// When the game's code was loaded: static initialisation runs before main, after the
// dynamic loader, so this is as close to the process's start as the game can see.
const std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();

// Headless, while the boot waits for its loads after the title's time, and while a coin the
// player chose loads, frames pass no game time and the main thread naps this long between
// them: the loads run in real time on the worker, and a run's game clock does not depend on
// how fast the machine made them (a recorded tap after a choice meets the chosen coin on a
// slow machine as on a fast one).
#if !defined(__EMSCRIPTEN__)
constexpr auto HEADLESS_LOAD_NAP = std::chrono::milliseconds(1);
#endif

// The picture headless runs take when no size is given: the phone screen the game's
// lengths are measured on.
constexpr glm::ivec2 HEADLESS_SIZE{1080, 1920};
// Samples per pixel of the scene at the two qualities.
constexpr int MSAA_HIGH = 4;
constexpr int MSAA_LOW = 0;
#if !defined(__EMSCRIPTEN__)
// How long a minimised window sleeps between looks at its events.
constexpr auto PAUSED_POLL = std::chrono::milliseconds(50);
#endif
// The mixer parameter the audio option drives: 0 dB on, -80 dB (silence) off.
constexpr const char* MASTER_PARAMETER = "master";
constexpr float MASTER_ON_DB = 0.0f;
constexpr float MASTER_OFF_DB = -80.0f;

#if defined(__EMSCRIPTEN__)
// The browser's device motion, handed to the input source as an accelerometer reading.
EM_BOOL OnDeviceMotion(int, const EmscriptenDeviceMotionEvent* motion, void* source) {
    if (!(motion->supportedFields &
          EMSCRIPTEN_DEVICE_MOTION_EVENT_SUPPORTS_ACCELERATION_INCLUDING_GRAVITY))
        return false;
    const float reading[3] = {static_cast<float>(motion->accelerationIncludingGravityX),
                              static_cast<float>(motion->accelerationIncludingGravityY),
                              static_cast<float>(motion->accelerationIncludingGravityZ)};
    static_cast<engine::input::SdlInputSource*>(source)->HandleDeviceMotion(reading);
    return false;
}
#endif

}  // namespace

GameApp::GameApp(CommandLine commandLine) : options(std::move(commandLine)) {
    shotsDue = options.shots;
    if (options.framesPerSecond > 0) {
        headlessFrameSeconds = 1.0 / options.framesPerSecond;
        pacer.ForceFrameRate(options.framesPerSecond);
    }
}

GameApp::~GameApp() {
#if defined(__EMSCRIPTEN__)
    emscripten_set_devicemotion_callback(nullptr, true, nullptr);
#endif
    game::flip::CoinSceneManager::sendToBackground = nullptr;
    game::graphics::FlipViewRenderer::drawDeveloperScreens = nullptr;
    game::scenes::Boot::keepScreenAwake = nullptr;
    game::scenes::Boot::syncEveryRefresh = nullptr;
    game::flip::CoinSceneManager::setScreenSleepTimeout = nullptr;
    game::graphics::FrameRateManager::platform = nullptr;
    engine::input::Input::SetSource(nullptr);
    // The gamepads close while SDL is still up.
    sdlInput.reset();
    script.reset();
    // The world's objects go first: they hold audio sources and the coin body's physics.
    app.reset();
#if TOSSMERE_DEV_SCREENS
    devOverlay.reset();
#endif
    game::ui::widgets::InterfaceCanvas::SetTextInput(nullptr);
    textInput.reset();
    openingFade.reset();
    bootView.reset();
    flipView.reset();
    physics.reset();
    engine::platform::Haptics::SetBackend(nullptr);
    engine::platform::SetUrlOpener(nullptr);
    audio.reset();
    renderer.reset();
    window.reset();
}

double GameApp::SecondsSinceProcessStart() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - processStart).count();
}

double GameApp::Now() const {
    return engine::core::TimeDriver::FrameRealTime();
}

bool GameApp::Open() {
    if (!options.dataDir.empty())
        engine::platform::DataFolder::SetPath(options.dataDir);
    // The seed decides the flips; without one each run plays differently.
    const std::uint64_t seed =
        options.seed ? *options.seed
                     : std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    engine::core::Random::Seed(seed);
    LogInfo("tossmere: seed " + std::to_string(seed) + ", data in " +
            engine::platform::DataFolder::Path());

    // Read first: a script that cannot be read ends the run before anything opens.
    if (!options.scriptPath.empty()) {
        std::optional<engine::input::InputScript> loaded =
            engine::input::InputScript::Load(options.scriptPath);
        if (!loaded) {
            LogError("tossmere: cannot read the script " + options.scriptPath);
            return false;
        }
        script = std::make_shared<engine::input::ScriptSource>(*loaded);
    }

    engine::platform::WindowSettings settings;
    settings.title = "Tossmere";
    settings.headless = options.headless;
    glm::ivec2 size = options.size;
    if (options.headless && (size.x <= 0 || size.y <= 0))
        size = HEADLESS_SIZE;
    settings.width = size.x;
    settings.height = size.y;
    window = engine::platform::Window::Create(settings);
    if (!window) {
        LogError("tossmere: no window could be opened");
        return false;
    }
    renderer = engine::render::GlRenderer::Create({options.lowQuality ? MSAA_LOW : MSAA_HIGH});
    if (!renderer) {
        LogError("tossmere: the renderer could not start");
        return false;
    }

#if TOSSMERE_DEV_SCREENS
    // Made before the input and the scene: the console hears the scene's lines and the
    // screens see the finger first.
    devOverlay = std::make_unique<DevOverlay>(window->Native(), window->ContextDescription());
    game::graphics::FlipViewRenderer::drawDeveloperScreens =
        [this](engine::render::RenderFrame& frame) { devOverlay->Frame(frame); };
#endif

    app = std::make_unique<engine::app::App>();
    if (options.headless) {
        // Nobody is watching a headless run: the store page and links are logged, not opened.
        engine::platform::SetUrlOpener([](const std::string& url) {
            LogInfo("tossmere: headless, not opening " + url);
            return true;
        });
    }
    OpenAudio();
    physics = std::make_unique<engine::physics::PhysicsScene>();
    app->SetPhysics(physics.get());
    OpenInput();
    if (options.framesPerSecond > 0)
        LogInfo("tossmere: held at " + std::to_string(options.framesPerSecond) +
                " frames per second");
    // Events are stamped when SDL reads them: reading them while a frame waits keeps the
    // stamps of a slow frame's finger moves apart.
    if (!options.headless)
        pacer.SetWhileWaiting([] { SDL_PumpEvents(); });
    if (!options.headless) {
#if defined(__EMSCRIPTEN__)
        // A phone's browser vibrates; a desktop's has nothing to shake (haptics stay silent).
        if (engine::platform::WebCanVibrate()) {
            rumble = &engine::platform::Haptics::Install<engine::platform::SdlHapticsBackend>(
                engine::platform::WebVibrationMotors());
        }
#else
        rumble = &engine::platform::Haptics::Install<engine::platform::SdlHapticsBackend>();
#endif
        frameRate = std::make_unique<DesktopFrameRate>(*window, pacer);
        game::graphics::FrameRateManager::platform = frameRate.get();
    }
    // The coins' looks and sounds are made by the asset loader, off the main thread.
    {
        const game::graphics::FlipViewQuality quality =
            options.lowQuality ? game::graphics::FlipViewQuality::Lowest()
                               : game::graphics::FlipViewQuality::Highest();
        game::content::CoinAssets::made = {true, true};
        game::content::CoinAssets::quality = {quality.coinFaceSize, quality.coinRings,
                                              quality.coinSegments};
        game::content::CoinAssets::gpu = renderer.get();
        game::content::FloorAssets::made = true;
        game::content::FloorAssets::textureSize = quality.floorTextureSize;
        game::content::FloorAssets::lowTextureSize = quality.lowFloorTextureSize;
        game::content::FloorAssets::gpu = renderer.get();
        game::content::EnvironmentAssets::made = true;
        game::content::EnvironmentAssets::size = quality.environmentSize;
        game::content::EnvironmentAssets::gpu = renderer.get();
    }
    bootView = std::make_unique<game::scenes::BootView>();
    openingFade = std::make_unique<game::scenes::OpeningFade>();

    window->SetEventListener([this](const SDL_Event& event) { OnEvent(event); });
    game::flip::CoinSceneManager::sendToBackground = [this] { window->Minimize(); };
    if (!options.headless) {
        // The title keeps the screen on; the flip scene later lets it sleep.
        game::scenes::Boot::keepScreenAwake = [] { SDL_DisableScreenSaver(); };
        game::scenes::Boot::syncEveryRefresh = [this] {
            if (frameRate)
                frameRate->SetVSync(true);
        };
        game::flip::CoinSceneManager::setScreenSleepTimeout = [](float seconds) {
            // A desktop cannot be given a time-out of its own; letting its screen saver run
            // (SDL keeps it off while a window is open) is the nearest thing: the screen
            // goes dark after the desktop's own idle time.
            SDL_EnableScreenSaver();
            LogInfo("tossmere: asked for a " + std::to_string(int(seconds)) +
                    " s screen time-out; the desktop's own screen saver time-out applies");
        };
    }
    app->AddFrameHook([this] {
        const float seconds = engine::core::Time::unscaledDeltaTime();
        if (audio)
            audio->Update(seconds);
        engine::platform::Haptics::Tick(seconds);
        ApplyMasterVolume();
        KeepTrailOnCoin();
    });
    app->SetRender([this] { RenderFrame(); });
    InstallCoinPose(*app, options.coinID, options.pose, options.headless,
                    options.poseAt ? &*options.poseAt : nullptr);
    StartScene();
    return true;
}

void GameApp::OpenAudio() {
    engine::audio::AudioSettings settings;
    // Headless runs mix into memory on the virtual clock: every sound call runs for real
    // and nothing is heard.
    settings.output = options.headless ? engine::audio::AudioOutput::LOOPBACK
                                       : engine::audio::AudioOutput::DEVICE;
    audio = std::make_unique<engine::audio::AudioSystem>(settings);
    LogInfo(std::string("tossmere: audio ") + engine::audio::AudioOutputName(audio->output()));
    // The coin's mixer, made before any coin-sound object so its master can be exposed for
    // the audio option.
    game::flip::CoinMixer::Get(audio.get());
    if (engine::audio::AudioMixer* mixer = audio->FindMixer(game::flip::CoinMixer::mixerName)) {
        mixer->ExposeParameter(MASTER_PARAMETER, mixer->master(),
                               engine::audio::AudioMixerProperty::VOLUME);
    }
}

void GameApp::ApplyMasterVolume() {
    if (!audio || !game::state::GameData::preferencesRetrieved)
        return;
    const int enabled = game::state::GameData::audioEnabled == 1 ? 1 : 0;
    if (enabled == masterVolumeApplied)
        return;
    masterVolumeApplied = enabled;
    if (engine::audio::AudioMixer* mixer = audio->FindMixer(game::flip::CoinMixer::mixerName))
        mixer->SetFloat(MASTER_PARAMETER, enabled ? MASTER_ON_DB : MASTER_OFF_DB);
}

void GameApp::KeepTrailOnCoin() {
    // The scene's trail follows whichever coin body is on screen: made when the scene has
    // none, and moved (erased, so no ribbon joins the two) when a new body replaces the old.
    game::flip::CoinSceneManager* manager = game::flip::CoinSceneManager::instance;
    if (!manager)
        return;
    game::flip::CoinTrail* trail = nullptr;
    if (engine::scene::Object* holder = manager->coinTrailFX.Get())
        trail = holder->GetComponent<game::flip::CoinTrail>();
    if (!trail) {
        trail = game::flip::CreateCoinTrail();
        if (!trail)
            return;
        manager->coinTrailFX = &trail->gameObject();
    }
    engine::scene::Object* coin = manager->flipObject.Get();
    if (trail->coinTransform.Get() == coin)
        return;
    trail->coinTransform = coin;
    trail->coinRB = coin ? coin->GetComponent<engine::physics::Rigidbody>() : nullptr;
    trail->ClearTrailRenderer();
}

void GameApp::OpenInput() {
    engine::input::Input::Reset();
    engine::input::Input::Install(*app);
    std::shared_ptr<engine::input::InputSource> source;
    if (script) {
        // The replayed device has the window's screen and a keyboard, whatever the script
        // says later.
        engine::input::InputScript device;
        engine::input::InputEvent screen;
        screen.type = engine::input::InputEventType::SCREEN_SIZE;
        screen.position = glm::vec2(window->DrawableSize());
        engine::input::InputEvent keyboard;
        keyboard.type = engine::input::InputEventType::KEYBOARD_PRESENT;
        keyboard.flag = true;
        device.events = {screen, keyboard};
        script->Append(device, 0.0);
        source = script;
    } else {
        sdlInput = std::make_shared<engine::input::SdlInputSource>(window->Native());
        source = sdlInput;
        textInput = std::make_unique<engine::ui::SdlTextInput>(window->Native());
#if defined(__EMSCRIPTEN__)
        // A phone's browser reports its accelerometer as device motion, not through SDL.
        emscripten_set_devicemotion_callback(sdlInput.get(), true, OnDeviceMotion);
#endif
    }
    if (!options.recordPath.empty())
        source = std::make_shared<engine::input::InputRecorder>(source, options.recordPath);
#if TOSSMERE_DEV_SCREENS
    // After the recorder: a replay goes through the screens again, as the session did.
    source = devOverlay->Wrap(source);
#endif
    engine::input::Input::SetSource(source);
}

void GameApp::LogProgress() {
    // One line for each step of a player's first road, whatever the platform: what tests
    // driving the game from outside (a browser's console) wait for.
    game::flip::FlipEventSet& events = game::flip::FlipEvents();
    progressLog.push_back(events.privacyPolicyWindowDue.Connect(
        [] { LogInfo("tossmere: privacy policy window opened"); }));
    const auto counts = [] {
        const game::state::SaveData* save = game::state::GameData::saveData.get();
        if (!save)
            return std::string("flips unknown (no statistics loaded)");
        return "flips " + std::to_string(save->totalFlips) + " (heads " +
               std::to_string(save->totalHeads) + ", tails " + std::to_string(save->totalTails) +
               ")";
    };
    progressLog.push_back(events.sceneReady.Connect(
        [counts] { LogInfo("tossmere: scene ready (privacy policy accepted), " + counts()); }));
    progressLog.push_back(events.launched.Connect([] { LogInfo("tossmere: flip launched"); }));
    progressLog.push_back(game::content::ContentEvents().coinLoading.Connect(
        [this](bool on) { coinChoiceLoading = on; }));
    progressLog.push_back(events.resultShown.Connect([counts](bool heads) {
        LogInfo(std::string("tossmere: result shown: ") + (heads ? "heads" : "tails") + ", " +
                counts());
    }));
}

void GameApp::StartScene() {
    LogProgress();
    game::ui::widgets::InterfaceCanvas::SetSafeAreaInsets(options.safeAreaInsets);
    game::ui::widgets::InterfaceCanvas::SetTextInput(textInput.get());
    game::graphics::CreateFrameRateManager();
    // The main-thread queue and the online services live for the whole run, across scenes.
    engine::scene::Object* services = engine::scene::CreateObject("OnlineServices");
    services->AddComponent<game::services::ExecuteOnMainThread>();
    services->AddComponent<game::services::ServicesInitializer>();
    game::scenes::RegisterBootScene();
    engine::scene::World::Current()->LoadScene(game::scenes::bootSceneName);
}

void GameApp::OnEvent(const SDL_Event& event) {
    if (sdlInput)
        sdlInput->HandleEvent(event);
    if (textInput)
        textInput->HandleEvent(event);
    if (rumble)
        rumble->HandleEvent(event);
#if TOSSMERE_DEV_SCREENS
    if (devOverlay)
        devOverlay->HandleEvent(event);
#endif
    switch (event.type) {
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    app->SetFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    app->SetFocus(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    Pause(true, "window minimised");
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    Pause(false, "window shown");
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            Pause(true, "sent to the background");
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            Pause(false, "back in the foreground");
            break;
        case SDL_KEYDOWN:
            // The developer capture, to the desktop.
            if (event.key.keysym.scancode == SDL_SCANCODE_F12 && !event.key.repeat && flipView) {
                flipView->CaptureScreenshot();
                capturesThisFrame.push_back("");
            }
            break;
        default:
            break;
    }
}

void GameApp::ReportFrameRate(double seconds) {
    // Now and then, how fast the window really runs, so a slow machine shows in the log.
    ++framesCounted;
    secondsCounted += seconds;
    if (secondsCounted < frameRateReportSeconds)
        return;
    LogInfo("tossmere: " + std::to_string(framesCounted) + " frames in " +
            std::to_string(int(secondsCounted + 0.5)) + " s (" +
            std::to_string(int(framesCounted / secondsCounted + 0.5)) + " per second)");
    framesCounted = 0;
    secondsCounted = 0.0;
}

void GameApp::Pause(bool paused, const char* why) {
    // Headless there is no one to hide the window from: the run goes on.
    if (options.headless || app->isPaused() == paused)
        return;
    LogInfo(std::string("tossmere: ") + (paused ? "paused, " : "resumed, ") + why);
    app->SetPaused(paused);
}

void GameApp::MakeFlipView() {
    if (flipView)
        return;
    flipView = std::make_unique<game::graphics::FlipViewRenderer>(
        options.lowQuality ? game::graphics::FlipViewQuality::Lowest()
                           : game::graphics::FlipViewQuality::Highest());
}

void GameApp::WarmFlipView() {
    // The flip view drawn once, out of sight, while the title shows: the driver compiles its
    // shaders and convolves its room on first use, which would otherwise fall on the flip
    // scene's first frames and hold back the moment the coin is ready.
    const glm::ivec2 size = glm::max(window->DrawableSize(), glm::ivec2(1));
    engine::render::RenderTexture target(size.x, size.y);
    engine::render::RenderFrame warm = flipView->BuildFrame(size);
    warm.target = &target;
    warm.overlay.clear();
    renderer->Render(warm);
}

void GameApp::WarmFlipViewWhileBooting() {
    // Twice, out of sight, while the title shows: once the coin is in (the worker reads the
    // floor meanwhile, so the driver's work holds back no load), and once everything is in,
    // so the variants the real floor, sky and reflections need are made before the flip
    // scene's first frame too. Not before the coin: the title's first frames would wait,
    // and the coin's upload with them.
    const game::scenes::Boot* boot = game::scenes::Boot::instance;
    if (!flipView || !boot)
        return;
    const int due = boot->allAssetsLoaded ? 2 : boot->loadedAssets >= 1 ? 1 : 0;
    if (flipViewWarmings >= due)
        return;
    flipViewWarmings = due;
    WarmFlipView();
}

bool GameApp::BootWaitsForLoads() const {
    const game::scenes::Boot* boot = game::scenes::Boot::instance;
    return boot && boot->fadeInFinished && !boot->allAssetsLoaded;
}

void GameApp::LogStartTimes() {
    // The start-up's figures, read by bench/startup: real seconds from the process's start.
    const game::flip::CoinSceneManager* manager = game::flip::CoinSceneManager::instance;
    if (!flipReadyLogged && manager && manager->isFlipReady) {
        flipReadyLogged = true;
        LogInfo("tossmere: flip ready after " + std::to_string(SecondsSinceProcessStart()) +
                " s (game time " + std::to_string(engine::core::Time::time()) + " s)");
    }
}

void GameApp::RenderFrame() {
    const glm::ivec2 size = window->DrawableSize();
    if (game::scenes::BootView::Showing() || !flipView) {
        // The boot may come again (clearing the statistics restarts from it): its hand-over
        // then opens with the fade again.
        flipSceneSeen = false;
        // Headless, the title's first frame is drawn too: it is the one whose time counts.
        if (!options.headless || bootView->capturePending() || !firstFrameLogged)
            bootView->Render(*renderer, size);
        WarmFlipViewWhileBooting();
        return;
    }
    if (!flipSceneSeen) {
        // The flip scene's first frame: the boot's picture starts to dissolve into it.
        flipSceneSeen = true;
        const auto* detect = game::graphics::GraphicsDetect::instance;
        openingFade->Begin(detect ? detect->fadeLength : 0.0f);
        LogInfo("tossmere: flip scene after " + std::to_string(SecondsSinceProcessStart()) +
                " s (game time " + std::to_string(engine::core::Time::time()) + " s)");
    } else {
        openingFade->Tick(engine::core::Time::unscaledDeltaTime());
    }
    // Headless frames only draw when a picture is wanted: the view is still built every
    // frame so what changes over time (wind streaks, fades) keeps its pace.
    if (options.headless && !flipView->capturePending()) {
        flipView->BuildFrame(size);
        return;
    }
    flipView->Render(*renderer, size);
}

void GameApp::TakeDueShots() {
    const double frameTime = options.headless ? headlessFrameSeconds : 0.0;
    for (auto it = shotsDue.begin(); it != shotsDue.end();) {
        if (Now() + frameTime + 1e-9 >= it->seconds) {
            if (flipView && !game::scenes::BootView::Showing())
                flipView->CaptureScreenshot(it->path);
            else
                bootView->CaptureScreenshot(it->path);
            capturesThisFrame.push_back(it->path);
            it = shotsDue.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {

std::string JsonString(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

// The texts the interface shows (visible and not faded out), with their rects in pixels,
// origin at the bottom left, as a JSON array.
void WriteLabels(std::ostream& out, const engine::ui::Element& element, float alpha, bool& first) {
    if (!element.IsVisible())
        return;
    alpha *= element.Alpha();
    if (alpha <= 0.01f)
        return;
    if (const auto* label = dynamic_cast<const engine::ui::Label*>(&element);
        label && !label->Text().empty()) {
        const engine::ui::Rect& rect = label->ScreenRect();
        out << (first ? "" : ", ") << "{\"text\": " << JsonString(label->Text())
            << ", \"alpha\": " << alpha << ", \"min\": [" << rect.min.x << ", " << rect.min.y
            << "], \"max\": [" << rect.max.x << ", " << rect.max.y << "]}";
        first = false;
    }
    for (std::size_t i = 0; i < element.ChildCount(); ++i)
        WriteLabels(out, element.Child(i), alpha, first);
}

}  // namespace

void GameApp::WriteCaptureNotes(const std::string& path) {
    // What the picture shows, for tools that check it: where the coin is and which view.
    if (path.empty())
        return;
    static const game::graphics::CoinOnScreen none;
    const game::graphics::CoinOnScreen& coin = flipView ? flipView->coinOnScreen() : none;
    const glm::ivec2 size = window->DrawableSize();
    std::string view = "none";
    bool ready = false;
    if (const game::flip::CoinSceneManager* manager = game::flip::CoinSceneManager::instance) {
        view = game::flip::GameStateName(manager->curState);
        ready = manager->isFlipReady;
    }
    std::ofstream notes(path + ".json");
    notes << "{\"width\": " << size.x << ", \"height\": " << size.y << ", \"time\": " << Now()
          << ", \"view\": \"" << view << "\", \"flipReady\": " << (ready ? "true" : "false")
          << ", \"coin\": {\"visible\": " << (coin.visible ? "true" : "false") << ", \"center\": ["
          << coin.center.x << ", " << coin.center.y << "], \"min\": [" << coin.min.x << ", "
          << coin.min.y << "], \"max\": [" << coin.max.x << ", " << coin.max.y << "]}";
    notes << ", \"labels\": [";
    if (auto* canvas = game::ui::widgets::InterfaceCanvas::instance) {
        bool first = true;
        WriteLabels(notes, canvas->Canvas().Root(), 1.0f, first);
    }
    notes << "]}\n";
    if (!notes)
        LogWarning("tossmere: could not write " + path + ".json");
}

bool GameApp::Finished() {
    if (quitRequested)
        return true;
    if (script) {
        if (!script->finished())
            return false;
        return ++framesSinceScriptEnd > framesAfterScript;
    }
    if (!options.headless)
        return false;
    const game::flip::CoinSceneManager* manager = game::flip::CoinSceneManager::instance;
    return (manager && manager->isFlipReady) || Now() >= headlessReadyLimitSeconds;
}

int GameApp::Run() {
    if (!Start())
        return 1;
    const auto frameSeconds = [this] {
        return options.headless ? headlessFrameSeconds : pacer.WaitForNextFrame();
    };
    while (StepFrame(frameSeconds)) {
    }
    Stop();
    return 0;
}

bool GameApp::Start() {
    if (!Open())
        return false;
    LogInfo("tossmere: " + window->ContextDescription());
    finalShotTaken = options.screenshotPath.empty();
    readyShotTaken = options.screenshotPath.empty() || script;
    return true;
}

bool GameApp::StepFrame(const std::function<double()>& frameSeconds) {
    if (!window->PollEvents())
        quitRequested = true;
    if (app->isPaused() && !options.headless && !quitRequested) {
#if !defined(__EMSCRIPTEN__)
        // A hidden page gets no animation frames at all; a minimised window must not spin.
        std::this_thread::sleep_for(PAUSED_POLL);
        pacer.WaitForNextFrame();  // the paused time is not game time
#endif
        return true;
    }
    const bool done = Finished();
    if (done && !finalShotTaken && !quitRequested) {
        // One more frame, drawn into the picture.
        if (flipView && !game::scenes::BootView::Showing())
            flipView->CaptureScreenshot(options.screenshotPath);
        else
            bootView->CaptureScreenshot(options.screenshotPath);
        capturesThisFrame.push_back(options.screenshotPath);
        finalShotTaken = true;
    } else if (done) {
        return false;
    }
    if (!readyShotTaken && !options.headless) {
        // Windowed without a script: the picture of the coin once it is first ready.
        const auto* manager = game::flip::CoinSceneManager::instance;
        if (manager && manager->isFlipReady && flipView) {
            flipView->CaptureScreenshot(options.screenshotPath);
            capturesThisFrame.push_back(options.screenshotPath);
            readyShotTaken = finalShotTaken = true;
        }
    }
    TakeDueShots();
    double seconds = frameSeconds();
    if (options.headless && (BootWaitsForLoads() || coinChoiceLoading)) {
        // Loads the game waits for are running: see HEADLESS_LOAD_NAP.
#if !defined(__EMSCRIPTEN__)
        std::this_thread::sleep_for(HEADLESS_LOAD_NAP);
#endif
        seconds = 0.0;
    }
    app->StepFrame(seconds * options.clockRate);
    LogStartTimes();
    if (!options.headless) {
        window->SwapBuffers();
        ReportFrameRate(seconds);
    }
    if (!firstFrameLogged) {
        firstFrameLogged = true;
        LogInfo("tossmere: first screen drawn");
        LogInfo("tossmere: first frame after " + std::to_string(SecondsSinceProcessStart()) + " s");
        // The flip view's look is made now, while the title shows and the boot's loads run.
        MakeFlipView();
    }
    for (const std::string& path : capturesThisFrame) WriteCaptureNotes(path);
    capturesThisFrame.clear();
    return true;
}

void GameApp::Stop() {
    LogInfo("tossmere: done after " + std::to_string(Now()) + " s");
}

}  // namespace apps::tossmere
