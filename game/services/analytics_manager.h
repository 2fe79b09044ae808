#pragma once
// Reports how the game is used: one call per occurrence, each a named event with named
// parameters. It hears the flip core, the catalogues and graphics detection through their
// events.
//
// Each event goes to the online services' durable outbox (AnalyticsUploader), which sends it
// once the privacy policy is accepted and a collector is configured. The events of this run
// are also kept in `events`, in order, for the game's own tools and tests. While the flip
// scene's debug mode is on nothing is logged (the user properties are still set).

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/signal.h"
#include "engine/scene/single_instance.h"

namespace game::services {

/// One event as it was handed to the analytics service.
struct AnalyticsEvent {
    std::string name;
    /// Parameters in the order they were sent, each (name, value as text).
    std::vector<std::pair<std::string, std::string>> parameters;

    /// The value of the named parameter, "" when absent.
    std::string Get(const std::string& parameter) const;
};

/// The kinds of flip.
enum class FlipType { SWIPE = 0, TAP = 1, ACCELEROMETER = 2 };
/// The two results.
enum class FlipResultType { HEADS = 0, TAILS = 1 };
/// The kinds of screen.
enum class ScreenType { FLIP = 0, COIN = 1, ENV = 2, SETTINGS = 3 };

const char* FlipTypeName(FlipType type);
const char* ScreenTypeName(ScreenType type);

/// The single analytics reporter.
class AnalyticsManager : public engine::scene::SingleInstance<AnalyticsManager> {
  public:

    std::string curScreen = "FLIP";
    std::string lastScreen;
    float screenTimer = 0.0f;
    std::string curCoinID;
    std::string curEnvName;
    std::string curFloorName;
    FlipType lastFlipType = FlipType::SWIPE;
    float lastStrength = 0.0f;
    float lastAngle = 0.0f;
    /// A gust had to blow the last revealed coin off its edge.
    bool lastFlipWindBlew = false;
    bool acceptedPrivacyPolicy = false;
    float totalPlayTime = 0.0f;
    float totalIdleTime = 0.0f;
    float updateTimer = 0.0f;
    bool playerActive = true;
    float engagementCounter = 0.0f;
    float engagementLimit = 200.0f;

    /// Developer labels of the current and the previous screen.
    std::string screenText;
    std::string lastScreenText;
    /// The device model sent with several events.
    std::string deviceModel = "desktop";
    /// The user properties as last set (name to decimal text).
    std::map<std::string, std::string> userProperties;

    /// The events logged in this run, oldest first.
    std::vector<AnalyticsEvent> events;
    /// The number of sent events with that name.
    int Count(const std::string& name) const;
    /// The last sent event with that name, nullptr if none.
    const AnalyticsEvent* Last(const std::string& name) const;

    void TouchedScreen();
    void FlipBegan(FlipType flipType, float strength, float angle);
    void FlipEnded(FlipResultType result);
    /// The user moves to another screen; menuState names the page for SETTINGS.
    void ExitScreen(ScreenType nextScreen, const std::string& menuState);
    void IntroComplete();
    void TutorialStep(const std::string& step);
    void GraphicsDetectComplete(float frameRate);
    void LowFrameRateDetected(float frameRate);
    void FadeInFinished();
    void PrivacyPolicyAccepted();
    void PrivacyPolicyClicked();
    void FellThroughFloor();
    void StartingCoinNotFound(const std::string& coinID);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    std::vector<engine::core::Connection> connections;
    void LogEvent(AnalyticsEvent event);
    void SetUserProperties();
    /// The user properties were set since the last logged event: it carries them.
    bool userPropertiesPending = false;
};

}  // namespace game::services
