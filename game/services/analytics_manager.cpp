#include "game/services/analytics_manager.h"

#include <charconv>
#include <exception>

#include "engine/core/cxx20_compat.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/content/content_events.h"
#include "game/flip/coin_scene_manager.h"
#include "game/flip/flip_events.h"
#include "game/graphics/graphics_detect.h"
#include "game/graphics/graphics_events.h"
#include "game/services/services_initializer.h"
#include "game/state/game_data.h"

namespace game::services {

using engine::core::Time;
using game::state::GameData;

namespace {

// Copies of the play and idle totals go into the save record this often (seconds).
constexpr float saveCopySeconds = 4.0f;

std::string Number(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

int GraphicsLevel() {
    return game::graphics::GraphicsDetect::instance
               ? game::graphics::GraphicsDetect::instance->curGraphicsLevel
               : GameData::lastGraphicsLevel;
}

int TotalFlips() { return GameData::saveData ? GameData::saveData->totalFlips : 0; }

}  // namespace

std::string AnalyticsEvent::Get(const std::string& parameter) const {
    for (const auto& [name, value] : parameters) {
        if (name == parameter)
            return value;
    }
    return {};
}

const char* FlipTypeName(FlipType type) {
    switch (type) {
        case FlipType::SWIPE: return "SWIPE";
        case FlipType::TAP: return "TAP";
        case FlipType::ACCELEROMETER: return "ACCELEROMETER";
    }
    return "UNKNOWN";
}

const char* ScreenTypeName(ScreenType type) {
    switch (type) {
        case ScreenType::FLIP: return "FLIP";
        case ScreenType::COIN: return "COIN";
        case ScreenType::ENV: return "ENV";
        case ScreenType::SETTINGS: return "SETTINGS";
    }
    return "UNKNOWN";
}

void AnalyticsManager::Awake() {
    using game::flip::GameState;
    auto& flip = game::flip::FlipEvents();
    connections.push_back(flip.touched.Connect([this] { TouchedScreen(); }));
    connections.push_back(flip.flipBegan.Connect([this](const game::flip::FlipGesture& g) {
        FlipBegan(g.kind == game::flip::LaunchKind::ACCELEROMETER ? FlipType::ACCELEROMETER
                                                                   : FlipType::SWIPE,
                  g.strength, g.aim);
    }));
    connections.push_back(flip.revealed.Connect([this](bool heads, bool windBlew) {
        lastFlipWindBlew = windBlew;
        FlipEnded(heads ? FlipResultType::HEADS : FlipResultType::TAILS);
    }));
    // Pages of the menu report their own screens.
    connections.push_back(flip.viewChanged.Connect([this](GameState from, GameState to) {
        if (from == GameState::MENU || to == GameState::MENU)
            return;
        const ScreenType next = to == GameState::COIN  ? ScreenType::COIN
                                : to == GameState::ENV ? ScreenType::ENV
                                                       : ScreenType::FLIP;
        ExitScreen(next, "MAIN");
    }));
    connections.push_back(flip.startingCoinMissing.Connect(
        [this](const std::string& id) { StartingCoinNotFound(id); }));
    connections.push_back(flip.fellThroughFloor.Connect([this] { FellThroughFloor(); }));
    auto& content = game::content::ContentEvents();
    connections.push_back(
        content.coinChanged.Connect([this](int, const std::string& id) { curCoinID = id; }));
    connections.push_back(
        content.environmentChanged.Connect([this](const std::string& name) { curEnvName = name; }));
    connections.push_back(
        content.floorChanged.Connect([this](const std::string& name) { curFloorName = name; }));
    auto& graphics = game::graphics::GraphicsEvents();
    connections.push_back(
        graphics.detectionComplete.Connect([this](float fps) { GraphicsDetectComplete(fps); }));
    connections.push_back(graphics.fadeInFinished.Connect([this] { FadeInFinished(); }));
}

void AnalyticsManager::Start() {
    curScreen = "FLIP";
    screenTimer = 0.0f;
    if (GameData::saveData) {
        totalPlayTime = GameData::saveData->totalPlaytime;
        totalIdleTime = GameData::saveData->totalIdleTime;
    }
}

void AnalyticsManager::Update() {
    const float dt = Time::deltaTime();
    screenTimer += dt;
    engagementCounter += dt;
    if (engagementCounter > engagementLimit)
        playerActive = false;
    if (playerActive)
        totalPlayTime += dt;
    else
        totalIdleTime += dt;
    updateTimer += dt;
    if (updateTimer >= saveCopySeconds) {
        updateTimer -= saveCopySeconds;
        if (GameData::saveData) {
            GameData::saveData->totalPlaytime = totalPlayTime;
            GameData::saveData->totalIdleTime = totalIdleTime;
        }
    }
}

int AnalyticsManager::Count(const std::string& name) const {
    int count = 0;
    for (const auto& e : events) count += e.name == name ? 1 : 0;
    return count;
}

const AnalyticsEvent* AnalyticsManager::Last(const std::string& name) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (it->name == name)
            return &*it;
    }
    return nullptr;
}

void AnalyticsManager::LogEvent(AnalyticsEvent event) {
    const auto* controller = game::flip::CoinSceneManager::instance;
    if (!controller || controller->debugMode)
        return;
    try {
        if (auto* services = OnlineServices(); services && services->analytics) {
            static const std::map<std::string, std::string> none;
            services->analytics->Record(event, userPropertiesPending ? userProperties : none);
            userPropertiesPending = false;
        }
        events.push_back(std::move(event));
    } catch (const std::exception& e) {
        engine::core::LogError(std::string("analytics: could not log an event: ") + e.what());
    }
}

void AnalyticsManager::SetUserProperties() {
    userProperties["totalFlips"] = std::to_string(TotalFlips());
    userProperties["totalPlayTime"] = Number(totalPlayTime);
    userProperties["totalIdleTime"] = Number(totalIdleTime);
    userPropertiesPending = true;
}

void AnalyticsManager::TouchedScreen() {
    engagementCounter = 0.0f;
    playerActive = true;
}

void AnalyticsManager::FlipBegan(FlipType flipType, float strength, float angle) {
    lastFlipType = flipType;
    lastStrength = strength;
    lastAngle = angle;
}

void AnalyticsManager::FlipEnded(FlipResultType result) {
    SetUserProperties();
    const float frameRate = game::graphics::GraphicsDetect::instance
                                ? game::graphics::GraphicsDetect::instance->avgFPS
                                : 0.0f;
    LogEvent({"FlipEnded",
              {{"result", result == FlipResultType::HEADS ? "HEADS" : "TAILS"},
               {"coinID", curCoinID},
               {"envName", curEnvName},
               {"floorName", curFloorName},
               {"flipType", FlipTypeName(lastFlipType)},
               {"strength", Number(lastStrength)},
               {"angle", Number(lastAngle)},
               {"windBlew", lastFlipWindBlew ? "True" : "False"},
               {"FrameRate", Number(frameRate)},
               {"GraphicsLevel", std::to_string(GraphicsLevel())},
               {"DeviceModel", deviceModel}}});
}

void AnalyticsManager::ExitScreen(ScreenType nextScreen, const std::string& menuState) {
    SetUserProperties();
    const bool menu = nextScreen == ScreenType::SETTINGS;
    const std::string entered = menu ? menuState : std::string(ScreenTypeName(nextScreen));
    LogEvent({"screen_view", {{"screen_name", entered}, {"screen_class", menu ? "Menu" : "Main"}}});
    screenText = entered + (menu ? "- Menu" : "- Main");
    LogEvent({"ScreenExited", {{"screenName", curScreen}, {"screenTime", Number(screenTimer)}}});
    lastScreen = curScreen;
    lastScreenText = lastScreen;
    screenTimer = 0.0f;
    curScreen = entered;
}

void AnalyticsManager::IntroComplete() {
    LogEvent({"IntroComplete", {{"numFlips", std::to_string(TotalFlips())}}});
}

void AnalyticsManager::TutorialStep(const std::string& step) {
    LogEvent({"TutorialStepComplete", {{"tutorialStep", step}}});
}

void AnalyticsManager::GraphicsDetectComplete(float frameRate) {
    LogEvent({"GraphicsDetectComplete",
              {{"GraphicsLevel", std::to_string(GraphicsLevel())},
               {"FrameRate", Number(frameRate)},
               {"DeviceModel", deviceModel}}});
}

void AnalyticsManager::LowFrameRateDetected(float frameRate) {
    LogEvent({"LowFrameRateDetected",
              {{"GraphicsLevel", std::to_string(GraphicsLevel())},
               {"FrameRate", Number(frameRate)},
               {"DeviceModel", deviceModel}}});
}

void AnalyticsManager::FadeInFinished() {
    if (acceptedPrivacyPolicy)
        return;
    LogEvent({"FadeInFinished",
              {{"TimeSinceLaunch", Number(Time::realtimeSinceStartup())},
               {"DeviceModel", deviceModel},
               {"GraphicsLevel", std::to_string(GraphicsLevel())}}});
}

void AnalyticsManager::PrivacyPolicyAccepted() {
    acceptedPrivacyPolicy = true;
    LogEvent({"PrivacyPolicyAccepted", {{"TimeSinceLaunch", Number(Time::realtimeSinceStartup())}}});
}

void AnalyticsManager::PrivacyPolicyClicked() { LogEvent({"PrivacyPolicyClicked", {}}); }

void AnalyticsManager::FellThroughFloor() {
    LogEvent({"FellThroughFloor", {{"DeviceModel", deviceModel}}});
}

void AnalyticsManager::StartingCoinNotFound(const std::string& coinID) {
    LogEvent({"StartingCoinNotFound", {{"coinID", coinID}}});
}

}  // namespace game::services
