// Whole flips of the reference coin in the headless scene: a swipe played as touches all the
// way to the saved file, the first run's choice of coin, and the launch figures the tuning
// promises (hop height, flight height, where the coin lands, impact levels, edge spins,
// time to the reveal), measured over many seeded flips.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <cstdio>

#include "engine/core/rotation.h"
#include "engine/physics/collider.h"
#include "engine/platform/review_service.h"
#include "engine/routine/waits.h"
#include "engine/scene/collision.h"
#include "game/ui/menus/flip_result.h"
#include "game/ui/onboarding/onboarding_prompt.h"
#include "tests/game/flip/coin_scene_fixture.h"

namespace game::flip::test {
namespace {

// Records where the body it sits on first touched something, and its hardest contact.
class ContactRecorder : public engine::scene::Component {
  public:
    float hardest = 0.0f;
    int contacts = 0;
    glm::vec3 firstPoint{0.0f};

  protected:
    void OnCollisionEnter(const engine::scene::Collision& collision) override {
        hardest = std::max(hardest, glm::length(collision.relativeVelocity));
        if (contacts++ == 0)
            firstPoint = collision.point;
    }
};

TEST_F(CoinSceneTest, ASwipeUpFlipsTheCoinAndTheResultReachesTheSaveFile) {
    StartReady();
    ASSERT_TRUE(SwipeUp()) << "the swipe did not launch the coin";
    EXPECT_EQ(controller()->flipsLaunched, 1);

    ASSERT_TRUE(RunUntilRevealed()) << "no reveal within 60 s";
    EXPECT_EQ(totalFlips(), 1);
    const auto* ended = analytics()->Last("FlipEnded");
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(ended->Get("flipType"), "SWIPE");
    const bool heads = coin()->IsHeadsUp();

    // What the save file holds, read back as the next start would.
    game::state::SaveDataManager::ResetStatics();
    game::state::SaveDataManager::LoadGameData();
    ASSERT_NE(GameData::saveData, nullptr);
    EXPECT_EQ(GameData::saveData->totalFlips, 1);
    EXPECT_EQ(GameData::saveData->totalHeads, heads ? 1 : 0);
    EXPECT_EQ(GameData::saveData->totalTails, heads ? 0 : 1);
}

// Stand-in for the platform's store: a review request that never gets through, recorded.
class UnreachableStore : public engine::platform::ReviewService {
  public:
    explicit UnreachableStore(std::vector<std::string>& calls) : calls(calls) {}
    void RequestReviewFlow(std::function<void(const engine::platform::ReviewRequest&)> done) override {
        calls.push_back("request");
        engine::platform::ReviewRequest request;
        request.error = "no connection";
        done(request);
    }
    void LaunchReviewFlow(const engine::platform::ReviewRequest&, std::function<void()> done) override {
        calls.push_back("launch");
        done();
    }
    bool OpenStorePage() override {
        calls.push_back("store");
        return true;
    }

  private:
    std::vector<std::string>& calls;
};

// The road a new player takes, from an empty data folder: the privacy policy first, then
// the guided steps with the gestures they teach (each refused until its turn), and a
// returning player's freedom once the environments have been opened and closed.
TEST_F(CoinSceneTest, AFirstTimePlayerIsGuidedFromThePolicyToEveryGesture) {
    using ui::onboarding::OnboardingManager;
    using ui::onboarding::OnboardState;
    std::vector<std::string> reviewCalls;
    engine::platform::SetReviewService(std::make_unique<UnreachableStore>(reviewCalls));
    StartNew();
    app.runFrames(3);
    ui::widgets::SimplePopup* popup = menu()->simplePopup.Get();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isOpen && popup->isPrivacyPolicy) << "no privacy policy at first start";
    app.runFrames(120);
    EXPECT_FALSE(controller()->isFlipReady) << "a flip before the policy was accepted";
    EXPECT_FALSE(SwipeUp());
    EXPECT_EQ(totalFlips(), 0);

    // The keyboard's Enter presses the open window's primary button: accept.
    input->SetHasKeyboard(true);
    input->KeyPress(engine::input::Key::RETURN);
    app.runFrames(2);
    EXPECT_FALSE(popup->isOpen);
    EXPECT_EQ(GameData::termsAccepted, 1);
    ASSERT_TRUE(app.runUntil([&] { return controller()->isFlipReady; }, 15.0f)) << log.Text();
    OnboardingManager* guide = OnboardingManager::instance;
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->onboardingBegun);
    ASSERT_TRUE(SettleCoin());
    ASSERT_TRUE(app.runUntil([&] { return guide->Prompt()->shown(); }, 5.0f));
    EXPECT_EQ(guide->Prompt()->textKey(), "tut.swipe_to_flip");

    // Only the swipe up works: a tap does not open the coin view, a swipe down not the
    // environments.
    Touch({540.0f, 900.0f}, 0.05f);
    EXPECT_EQ(controller()->curState, GameState::FLIP);
    Touch({540.0f, 1200.0f}, 0.3f, {0.0f, -600.0f});
    EXPECT_EQ(controller()->curState, GameState::FLIP);

    ASSERT_TRUE(SwipeUp());
    EXPECT_FALSE(guide->Prompt()->shown());
    EXPECT_EQ(guide->onboardState, OnboardState::INITFLIP);
    ASSERT_TRUE(RunUntilRevealed());
    EXPECT_EQ(totalFlips(), 1);
    ASSERT_TRUE(app.runUntil([&] { return guide->Prompt()->shown(); }, 10.0f));
    EXPECT_EQ(guide->Prompt()->textKey(), "tut.tap_to_inspect");
    EXPECT_FALSE(game::ui::menus::FlipResult::instance->isRevealed)
        << "the first result stays over the tap prompt";

    Touch({540.0f, 900.0f}, 0.05f);
    ASSERT_EQ(controller()->curState, GameState::COIN);
    EXPECT_EQ(GameData::envOnboardNeeded, 1) << "the inspect step is stored at once";
    input->KeyPress(engine::input::Key::ESCAPE);
    app.runFrames(2);
    ASSERT_EQ(controller()->curState, GameState::FLIP);
    ASSERT_TRUE(app.runUntil([&] { return guide->Prompt()->shown(); }, 5.0f));
    EXPECT_EQ(guide->Prompt()->textKey(), "tut.swipe_down");
    EXPECT_EQ(guide->onboardState, OnboardState::SWIPEDOWN);

    ASSERT_TRUE(app.runUntil([&] { return controller()->isFlipReady; }, 10.0f));
    Touch({540.0f, 1200.0f}, 0.3f, {0.0f, -600.0f});
    ASSERT_EQ(controller()->curState, GameState::ENV) << log.Text();
    input->KeyPress(engine::input::Key::ESCAPE);
    app.runFrames(2);
    EXPECT_EQ(controller()->curState, GameState::FLIP);
    EXPECT_EQ(GameData::onboardingComplete, 1);
    EXPECT_EQ(guide->Prompt()->textKey(), "tut.finished");
    EXPECT_EQ(analytics()->Count("IntroComplete"), 1);
    EXPECT_GE(analytics()->Count("TutorialStepComplete"), 6);
    EXPECT_TRUE(app.runUntil([] { return OnboardingManager::instance == nullptr; }, 2.5f))
        << "the guide stays after completing";
    EXPECT_FALSE(controller()->camHoldDisabled || controller()->coinTapDisabled);
    // Every gesture works now, and the first flip-ready moment asks for a rating.
    ASSERT_TRUE(app.runUntil([&] { return controller()->isFlipReady; }, 15.0f));
    ASSERT_TRUE(SwipeUp());
    ASSERT_TRUE(RunUntilRevealed());
    ASSERT_TRUE(app.runUntil([&] { return GameData::appRatePromptedCount > 0; }, 15.0f));
    EXPECT_EQ(reviewCalls, std::vector<std::string>{"request"});
    engine::platform::SetReviewService(nullptr);
}

struct FirstRunCase {
    const char* language;
    const char* startingCoin;
    const char* expected;
    bool reportsMiss;
};

class FirstRunCoin : public CoinSceneTest, public ::testing::WithParamInterface<FirstRunCase> {};

TEST_P(FirstRunCoin, TheFirstCoinFollowsTheLanguageAndTheSuggestion) {
    const FirstRunCase& c = GetParam();
    StartAs as;
    as.onboardingComplete = 0;
    as.language = c.language;
    as.startingCoin = c.startingCoin;
    Start(as);
    app.runFrames(5);
    EXPECT_EQ(game::content::CoinPicker::GetCurCoinID(), c.expected) << log.Text();
    EXPECT_EQ(analytics()->Count("StartingCoinNotFound") > 0, c.reportsMiss);
    ASSERT_NE(ui::onboarding::OnboardingManager::instance, nullptr);
    EXPECT_EQ(ui::onboarding::OnboardingManager::instance->onboardState,
              ui::onboarding::OnboardState::SWIPEUP);
}

void PrintTo(const FirstRunCase& c, std::ostream* out) {
    *out << c.language << " suggesting \"" << c.startingCoin << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Languages, FirstRunCoin,
    ::testing::Values(FirstRunCase{"ja", "chn_1_yuan", "jpn_100_yen_b", false},
                      FirstRunCase{"zh-TW", "", "chn_1_yuan", false},
                      FirstRunCase{"en", "", "usa_washington_quarter", false},
                      FirstRunCase{"en", "chn_1_yuan", "chn_1_yuan", false},
                      // The catalogue's first coin sits at index 0, which once read as a miss.
                      FirstRunCase{"en", "arg_1_peso", "arg_1_peso", false},
                      FirstRunCase{"en", "xyz_no_such_coin", "usa_washington_quarter", true}),
    [](const ::testing::TestParamInfo<FirstRunCase>& info) {
        std::string name = std::string(info.param.language) + "_" +
                           (*info.param.startingCoin ? info.param.startingCoin : "none");
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST_F(CoinSceneTest, RemoteConfigurationChangesTheFirstCoinOnlyUntilOnboardingBegins) {
    StartAs as;
    as.onboardingComplete = 0;
    as.termsAccepted = 0;  // the start waits for the terms, as a new player's does
    Start(as);
    app.runFrames(3);
    ASSERT_EQ(game::content::CoinPicker::GetCurCoinID(), "usa_washington_quarter");

    // The catalogue's first coin is a real answer at index 0, not a miss.
    controller()->SetStartingCoin("arg_1_peso");
    app.runFrames(3);
    EXPECT_EQ(game::content::CoinPicker::GetCurCoinID(), "arg_1_peso");
    EXPECT_EQ(analytics()->Count("StartingCoinNotFound"), 0);
    EXPECT_EQ(controller()->flipObject->GetComponent<Coin>(), coin());

    ui::onboarding::OnboardingManager::instance->onboardingBegun = true;
    controller()->SetStartingCoin("chn_1_yuan");
    app.runFrames(3);
    EXPECT_EQ(game::content::CoinPicker::GetCurCoinID(), "arg_1_peso");
    EXPECT_FALSE(controller()->startCoinChanged);
}

// The launch figures, over seeded flips of each strength. Prints what it measured.
struct LaunchFigures {
    float highest = 0.0f;
    float meanHeight = 0.0f;
    float farthestLanding = 0.0f;
    float farthestRest = 0.0f;
    float longest = 0.0f;
    int maxLevel = 0;
    int edgeRests = 0;
    int flips = 0;
};

class LaunchTuning : public CoinSceneTest {
  protected:
    LaunchFigures Measure(float strength, int flips) {
        LaunchFigures f;
        double heights = 0.0;
        for (int i = 0; i < flips; ++i) {
            EXPECT_TRUE(app.runUntil([&] { return controller()->isFlipReady; }, 5.0f));
            auto* recorder = controller()->flipObject->AddComponent<ContactRecorder>();
            const glm::vec3 start = coin()->Position();
            const float launchTime = Time::time();
            float top = start.y;
            bool onEdge = false;
            const float torque = 0.2f * engine::core::Random::Range(0.1f, 1.0f) *
                                 (1.0f + 4.0f * (std::min(strength, 3.1f) - 0.3f) / 2.8f);
            controller()->FlipCoin(strength, torque, engine::core::Random::Range(-0.5f, 0.5f));
            const bool revealed = app.runUntil(
                [&] {
                    top = std::max(top, coin()->Position().y);
                    onEdge = onEdge || coin()->status == CoinStatus::SPINNING;
                    return !controller()->isFlipping;
                },
                60.0f);
            EXPECT_TRUE(revealed) << "flip " << i << " at strength " << strength;
            const glm::vec3 end = coin()->Position();
            f.highest = std::max(f.highest, top - start.y);
            heights += top - start.y;
            // Each flip starts where the last one ended: how far from there this one first
            // came down (where the camera must see it land), and where it came to rest (a
            // coin rolling on its edge may go on a while; the camera follows it).
            const glm::vec3 landing = recorder->firstPoint;
            const auto across = [&](glm::vec3 p) {
                return glm::length(glm::vec2(p.x - start.x, p.z - start.z));
            };
            f.farthestLanding = std::max(f.farthestLanding, across(landing));
            f.farthestRest = std::max(f.farthestRest, across(end));
            f.longest = std::max(f.longest, Time::time() - launchTime);
            f.maxLevel = std::max(f.maxLevel, Coin::ImpactLevel(recorder->hardest));
            f.edgeRests += onEdge ? 1 : 0;
            ++f.flips;
            engine::scene::Destroy(recorder);
        }
        f.meanHeight = static_cast<float>(heights / std::max(1, flips));
        std::printf(
            "strength %.1f over %d flips: highest %.2f, mean height %.2f units, landed at "
            "most %.2f and rested at most %.2f units from the launch point, longest %.1f s to "
            "the reveal, impact level up to %d, %d spun on the edge\n",
            strength, f.flips, f.highest, f.meanHeight, f.farthestLanding, f.farthestRest,
            f.longest, f.maxLevel, f.edgeRests);
        return f;
    }
};

TEST_F(LaunchTuning, WeakNormalAndExtraStrongFlipsBehaveAsTuned) {
    StartReady();
    const LaunchFigures weak = Measure(0.3f, 6);
    EXPECT_LT(weak.highest, 1.0f) << "the weakest swipe should only hop the coin";

    const LaunchFigures strong = Measure(3.1f, 12);
    EXPECT_GT(strong.meanHeight, 3.0f) << "a strong flip should throw the coin several units up";
    EXPECT_LT(strong.farthestLanding, 5.0f) << "it should land in front of the camera";
    // Struck at its rim, a strong flip comes down turning fast and lands hard.
    EXPECT_GE(strong.maxLevel, 3) << "a strong flip lands hard";
    EXPECT_GE(strong.edgeRests, 3) << "a strong flip should often end spinning on its edge";
    EXPECT_LT(strong.longest, 60.0f);

    const LaunchFigures extra = Measure(6.2f, 6);
    EXPECT_EQ(extra.maxLevel, 4) << "extra-strength flips reach impact level 4";
    EXPECT_LT(extra.longest, 60.0f);
}

// The height of the coin body's lowest point (its rim or a face): the cylinder of the coin's
// size at its pose.
float LowestPoint(const Coin& coin) {
    const glm::vec3 scale = coin.transform().lossyScale();
    const float radius = 0.5f * coin.referenceDiameter * scale.x;
    const float half = 0.5f * coin.referenceThickness * scale.z;
    const float a = std::fabs((coin.Rotation() * engine::core::FORWARD).y);
    return coin.Position().y - radius * std::sqrt(std::max(0.0f, 1.0f - a * a)) - half * a;
}

// The coin's lowest point after every physics step: over the whole flight, and while its
// collider is off (when nothing but the launch keeps it out of the floor).
class LowestPointRecorder : public engine::scene::Component {
  public:
    float lowest = std::numeric_limits<float>::infinity();
    float lowestWithoutCollider = std::numeric_limits<float>::infinity();
    int stepsWithoutCollider = 0;

  protected:
    void Start() override { StartRoutine(Watch()); }

  private:
    engine::routine::Routine Watch() {
        for (;;) {
            co_await engine::routine::FixedStep{};
            const Coin* coin = gameObject().GetComponent<Coin>();
            if (!coin)
                continue;
            const float low = LowestPoint(*coin);
            lowest = std::min(lowest, low);
            if (coin->basicCollider && !coin->basicCollider->enabled()) {
                lowestWithoutCollider = std::min(lowestWithoutCollider, low);
                ++stepsWithoutCollider;
            }
        }
    }
};

struct RimLaunchCase {
    const char* name;
    float strength;
    float torque;
    float aim;
};

void PrintTo(const RimLaunchCase& c, std::ostream* os) { *os << c.name; }

class RimLaunch : public CoinSceneTest, public ::testing::WithParamInterface<RimLaunchCase> {};

// Struck at its rim the coin turns faster than it rises, and its far rim would go down
// through the table while the collider is off; the launch lifts it instead.
TEST_P(RimLaunch, KeepsEveryPartOfTheCoinOutOfTheFloorAllFlight) {
    const RimLaunchCase& c = GetParam();
    StartReady();
    Coin* body = coin();
    const float floor = LowestPoint(*body);
    auto* recorder = body->gameObject().AddComponent<LowestPointRecorder>();
    app.runFrames(1);

    controller()->FlipCoin(c.strength, c.torque, c.aim);
    // Without the lift this launch would take the rim into the floor: it is a case the
    // raise has to handle, not one that clears the floor anyway.
    EXPECT_GT(body->LaunchRaise(), 0.1f);
    ASSERT_TRUE(RunUntilRevealed()) << "no reveal within 60 s";

    ASSERT_GT(recorder->stepsWithoutCollider, 0);
    EXPECT_GE(recorder->lowestWithoutCollider - floor, 0.0f)
        << "the coin went into the floor while its collider was off";
    // Landing, the floor's contacts let the body sink a little within a step.
    EXPECT_GE(recorder->lowest - floor, -0.01f);
    // The raise lifted the coin only while it flew without its collider, and no further
    // than predicted.
    EXPECT_GT(body->LaunchRaiseApplied(), 0.0f);
    EXPECT_LE(body->LaunchRaiseApplied(), body->LaunchRaise() + 1e-5f);
    engine::scene::Destroy(recorder);
}

INSTANTIATE_TEST_SUITE_P(
    Launches, RimLaunch,
    ::testing::Values(RimLaunchCase{"gentle_hop", 0.3f, 0.005f, 0.0f},
                      RimLaunchCase{"ordinary", 1.5f, 0.1f, 0.0f},
                      RimLaunchCase{"strongest", 3.1f, 0.25f, 0.0f},
                      // A full lean of the phone aims the launch sideways.
                      RimLaunchCase{"sideways_aim", 1.5f, 0.1f, 2.2f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::flip::test
