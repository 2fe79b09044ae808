#include "game/flip/coin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_system.h"
#include "engine/core/random.h"
#include "engine/core/rotation.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/force_mode.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/plane_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/haptics.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/recording_haptics_backend.h"
#include "game/flip/accelerometer_manager.h"
#include "game/flip/coin_audio.h"
#include "game/flip/coin_camera.h"
#include "game/flip/coin_scene_manager.h"
#include "game/flip/coin_template.h"
#include "game/flip/haptics_manager.h"
#include "game/tuning/tuning.h"
#include "game/localization/localization_manager.h"
#include "game/state/game_data.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/engine/silent_services.h"
#include "tests/engine/test_fixture.h"
#include "tests/game/flip/coin_scene_fixture.h"
#include "tests/support/allocation_counter.h"
#include "tests/game/state/isolated_settings.h"

namespace game::flip {
namespace {

using engine::core::QuatFromEuler;
using engine::platform::HapticPatternSet;
using engine::platform::Haptics;
using engine::platform::RecordingHapticsBackend;

constexpr float kStep = 0.002f;
// Height of the centre of a coin lying flat on the floor.
constexpr float kRestHeight = 0.0875f * 0.5f;

const HapticPatternSet& AuthoredPatterns() {
    static const HapticPatternSet set =
        engine::platform::LoadHapticPatterns(TOSSMERE_ASSETS_DIR "/haptics/coin_haptics.json");
    return set;
}

glm::quat HeadsUp(float yaw = 0.0f) {
    return QuatFromEuler(glm::vec3(-90.0f, yaw, 0.0f));
}

glm::quat TailsUp(float yaw = 0.0f) {
    return QuatFromEuler(glm::vec3(90.0f, yaw, 0.0f));
}

float FaceUp(const Coin& coin) {
    return glm::dot(coin.Rotation() * engine::core::FORWARD, engine::core::UP);
}

// The haptics component stores its setting in preferences of the test's own.
using game::state::test::IsolatedSettings;

// The statuses a coin went through, in order, as its verbose log lines tell them (every
// change, also two within one physics step).
struct StatusTrail {
    std::vector<CoinStatus> seen;

    std::string Describe() const {
        std::ostringstream out;
        for (CoinStatus s : seen) out << CoinStatusName(s) << " ";
        return out.str();
    }
    bool Saw(CoinStatus status) const {
        return std::find(seen.begin(), seen.end(), status) != seen.end();
    }
    int IndexOf(CoinStatus status, int from = 0) const {
        for (int i = std::max(from, 0); i < static_cast<int>(seen.size()); ++i) {
            if (seen[i] == status)
                return i;
        }
        return -1;
    }
};

class CoinTest : public IsolatedSettings,
                 public engine::test::SilentServices,
                 public engine::test::EngineTest {
  protected:
    CoinTest() : device(Haptics::Install<RecordingHapticsBackend>()) {
        engine::core::Random::Seed(11);
        HapticsManager::ResetSharedState();
        state::GameData::hapticsEnabled = 1;
        engine::core::Time::SetFixedDeltaTime(kStep);
        // One physics step per frame, so every step is a frame the test can look at.
        app.SetFrameTime(kStep);
        app.SetPhysics(&physics);
        app.AddFrameHook([this] { audio.Update(engine::core::Time::unscaledDeltaTime()); });

        AddHapticsManager(*Make("Haptics"), AuthoredPatterns());
        sounds = AddCoinAudio(*Make("CoinSounds"));
        camera = Make("Camera")->AddComponent<CoinCamera>();

        engine::scene::Object* floor = Make("Floor");
        auto* plane = floor->AddComponent<engine::physics::PlaneCollider>();
        const FloorTuning floorTuning = FloorTuning::Load();
        plane->SetMaterial(floorTuning.material);
        plane->SetRollingFriction(floorTuning.rollingFriction);

        body =
            CreateCoinBody(CoinBodyTuning::Load(), glm::vec3(0.0f, kRestHeight, 0.0f), HeadsUp());
        coin = body->GetComponent<Coin>();
        coin->isVerbose = true;
        app.runFrames(1);
        device.ClearEvents();
    }
    ~CoinTest() override {
        app.SetPhysics(nullptr);
        HapticsManager::ResetSharedState();
        Haptics::SetBackend(nullptr);
    }

    void Place(glm::vec3 position, glm::quat rotation, glm::vec3 velocity = glm::vec3(0.0f),
               glm::vec3 angularVelocity = glm::vec3(0.0f)) {
        coin->rb->SetPositionAndRotation(position, rotation);
        coin->rb->SetVelocity(velocity);
        coin->rb->SetAngularVelocity(angularVelocity);
    }

    // Number of patterns played whose name is one of the impact patterns.
    int ImpactHaptics() const {
        int count = 0;
        for (const std::string& name : device.PlayedPatterns()) {
            if (name.find("Impact") != std::string::npos)
                ++count;
        }
        return count;
    }

    // From now on Trail() records the coin's statuses.
    void MarkStatus() {
        statusMark = log.Lines().size();
        statusAtMark = coin->status;
    }
    StatusTrail Trail() const {
        StatusTrail trail;
        trail.seen.push_back(statusAtMark);
        const std::vector<engine::core::LogLine> lines = log.Lines();
        const std::string prefix = "COIN - ";
        for (std::size_t i = statusMark; i < lines.size(); ++i) {
            const std::string& text = lines[i].text;
            const std::size_t arrow = text.find(" -> ");
            if (text.rfind(prefix, 0) != 0 || arrow == std::string::npos)
                continue;
            const std::string to = text.substr(arrow + 4);
            for (int v = 0; v <= static_cast<int>(CoinStatus::SLIDING); ++v) {
                if (to == CoinStatusName(static_cast<CoinStatus>(v)))
                    trail.seen.push_back(static_cast<CoinStatus>(v));
            }
        }
        return trail;
    }

    bool RunUntilIdle(float seconds) {
        return app.runUntil([this] { return coin->status == CoinStatus::IDLE; }, seconds);
    }

    engine::scene::Collision Impact(float speed) const {
        engine::scene::Collision collision;
        collision.relativeVelocity = glm::vec3(0.0f, speed, 0.0f);
        collision.normal = glm::vec3(0.0f, 1.0f, 0.0f);
        return collision;
    }

    RecordingHapticsBackend& device;
    CoinAudio* sounds = nullptr;
    CoinCamera* camera = nullptr;
    engine::scene::Object* body = nullptr;
    Coin* coin = nullptr;
    std::size_t statusMark = 0;
    CoinStatus statusAtMark = CoinStatus::IDLE;
};

// --- Impacts -------------------------------------------------------------------------------

struct ImpactCase {
    float speed;
    int level;
    const char* pattern;  // the haptic felt, "" for none
};

TEST_F(CoinTest, ImpactLevelFollowsTheRelativeSpeed) {
    const ImpactCase cases[] = {
        {0.2f, 0, ""},           {0.3f, 1, "lowImpact"},       {3.5f, 2, "medImpact"},
        {7.0f, 3, "highImpact"}, {25.0f, 4, "veryHighImpact"},
    };
    for (const ImpactCase& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        EXPECT_EQ(Coin::ImpactLevel(c.speed), c.level);
        // In the air, far from the floor, so only the contact the test hands over counts.
        Place(glm::vec3(0.0f, 50.0f, 0.0f), HeadsUp());
        coin->Flick(1.0f);
        app.runFrames(Coin::impactSoundSteps);
        device.ClearEvents();
        const int voicesBefore = audio.activeVoiceCount();
        engine::scene::DispatchCollisionEnter(*body, Impact(c.speed));
        EXPECT_EQ(coin->status, CoinStatus::COLLIDING);
        const std::vector<std::string> played = device.PlayedPatterns();
        if (c.level == 0) {
            EXPECT_EQ(ImpactHaptics(), 0) << device.Describe();
        } else {
            ASSERT_EQ(played.size(), 1u) << device.Describe();
            EXPECT_EQ(played[0], c.pattern);
        }
        // The whir stops at the first contact; an impact that counts adds its one-shot.
        EXPECT_EQ(audio.activeVoiceCount(), voicesBefore - 1 + (c.level > 0 ? 1 : 0));
    }
}

TEST_F(CoinTest, ImpactsCloserThanEightStepsSoundOnce) {
    Place(glm::vec3(0.0f, 50.0f, 0.0f), HeadsUp());
    coin->Flick(1.0f);
    app.runFrames(Coin::impactSoundSteps);
    engine::scene::DispatchCollisionEnter(*body, Impact(7.0f));
    const int voicesAfterFirst = audio.activeVoiceCount();
    device.ClearEvents();

    app.runFrames(5);
    engine::scene::DispatchCollisionEnter(*body, Impact(7.0f));
    EXPECT_EQ(ImpactHaptics(), 0) << device.Describe();
    EXPECT_EQ(audio.activeVoiceCount(), voicesAfterFirst);

    // Eight steps after the first one a new impact is heard again.
    app.runFrames(3);
    engine::scene::DispatchCollisionEnter(*body, Impact(7.0f));
    EXPECT_EQ(ImpactHaptics(), 1) << device.Describe();
    EXPECT_EQ(audio.activeVoiceCount(), voicesAfterFirst + 1);
}

TEST_F(CoinTest, ContactsOfAnIdleCoinAreSilent) {
    ASSERT_EQ(coin->status, CoinStatus::IDLE);
    const int voicesBefore = audio.activeVoiceCount();
    engine::scene::DispatchCollisionEnter(*body, Impact(25.0f));
    EXPECT_EQ(coin->status, CoinStatus::IDLE);
    EXPECT_EQ(audio.activeVoiceCount(), voicesBefore);
    EXPECT_TRUE(device.PlayedPatterns().empty()) << device.Describe();
}

// --- Status through real landings ----------------------------------------------------------

TEST_F(CoinTest, CoinLandingFlatAndStillFizzlesToIdleWithoutSpinning) {
    Place(glm::vec3(0.0f, kRestHeight + 0.02f, 0.0f), HeadsUp());
    MarkStatus();
    coin->Flick(0.3f);
    ASSERT_TRUE(RunUntilIdle(5.0f)) << Trail().Describe();

    const StatusTrail trail = Trail();
    EXPECT_FALSE(trail.Saw(CoinStatus::SPINNING)) << trail.Describe();
    const int colliding = trail.IndexOf(CoinStatus::COLLIDING);
    const int fizzling = trail.IndexOf(CoinStatus::FIZZLING);
    ASSERT_GE(colliding, 0) << trail.Describe();
    EXPECT_GT(fizzling, colliding) << trail.Describe();
    EXPECT_EQ(trail.seen.back(), CoinStatus::IDLE) << trail.Describe();
    EXPECT_TRUE(coin->finalFizzlePlayed);

    const std::vector<std::string> played = device.PlayedPatterns();
    EXPECT_NE(std::find(played.begin(), played.end(), "fizzle"), played.end()) << device.Describe();
    // Settled: the final fade-out plays the reverb and then everything is quiet.
    app.runFrames(static_cast<int>(Coin::fadeOutSeconds / kStep) + 2);
    EXPECT_EQ(coin->status, CoinStatus::IDLE);
}

TEST_F(CoinTest, LaunchRightAfterSettlingIsAFlightNotASlide) {
    Place(glm::vec3(0.0f, kRestHeight + 0.02f, 0.0f), HeadsUp());
    coin->Flick(0.3f);
    ASSERT_TRUE(RunUntilIdle(5.0f));
    // Launched before the settle's fade-out has run its course.
    MarkStatus();
    coin->Flick(3.0f);
    coin->rb->SetVelocity(glm::vec3(3.0f, 9.0f, 0.0f));
    coin->basicCollider->SetEnabled(false);
    app.runFrames(static_cast<int>(2.0f * Coin::fadeOutSeconds / kStep));
    EXPECT_EQ(coin->status, CoinStatus::AIRBORNE) << Trail().Describe();
}

TEST_F(CoinTest, CoinSpinningOnItsEdgeWobblesDownAndFizzles) {
    // Euler's disk: stood almost upright, spinning about the vertical.
    const float tilt = 80.0f;
    const float radius = 1.213f * 0.5f;
    const float height =
        radius * std::sin(glm::radians(tilt)) + kRestHeight * std::cos(glm::radians(tilt)) + 0.001f;
    MarkStatus();
    coin->Flick(1.0f);
    Place(glm::vec3(0.0f, height, 0.0f), QuatFromEuler(glm::vec3(-90.0f + tilt, 0.0f, 0.0f)),
          glm::vec3(0.0f), glm::vec3(0.0f, 15.0f, 0.0f));
    ASSERT_TRUE(RunUntilIdle(90.0f)) << Trail().Describe();

    const StatusTrail trail = Trail();
    const int spinning = trail.IndexOf(CoinStatus::SPINNING);
    ASSERT_GE(spinning, 0) << trail.Describe();
    const int wobbling = trail.IndexOf(CoinStatus::WOBBLING, spinning);
    ASSERT_GT(wobbling, spinning) << trail.Describe();
    EXPECT_GT(trail.IndexOf(CoinStatus::FIZZLING, wobbling), wobbling) << trail.Describe();
    EXPECT_EQ(trail.seen.back(), CoinStatus::IDLE);
    EXPECT_GT(std::fabs(FaceUp(*coin)), 0.99f);

    const std::vector<std::string> played = device.PlayedPatterns();
    const auto wobble = std::find(played.begin(), played.end(), "wobble");
    ASSERT_NE(wobble, played.end()) << device.Describe();
    EXPECT_NE(std::find(wobble, played.end(), "fizzle"), played.end()) << device.Describe();
}

// A coin on its rim: it stands within its balance (the rim is as wide as the coin is
// thick), tips over once it leans past it, and its roll along the rim slows as the rim's
// rolling resistance says. Nothing that stops the roll may also prop up a leaning coin.
struct RimCase {
    const char* name;
    // Degrees from upright; the balance of the reference coin is atan(thickness/diameter),
    // 4.1 degrees.
    float lean;
    bool staysUp;
};

TEST_F(CoinTest, ACoinOnItsRimStandsOnlyWithinItsBalance) {
    const RimCase cases[] = {{"within its balance", 2.0f, true},
                             {"just past its balance", 5.5f, false},
                             {"well past its balance", 15.0f, false}};
    const float radius = 1.213f * 0.5f;
    for (const RimCase& c : cases) {
        SCOPED_TRACE(c.name);
        const float tilt = 90.0f - c.lean;
        const float height = radius * std::sin(glm::radians(tilt)) +
                             kRestHeight * std::cos(glm::radians(tilt)) + 0.0005f;
        coin->Flick(1.0f);
        Place(glm::vec3(0.0f, height, 0.0f), QuatFromEuler(glm::vec3(-90.0f + tilt, 0.0f, 0.0f)));
        app.runFrames(static_cast<int>(4.0f / kStep));
        const float a = std::fabs(FaceUp(*coin));
        if (c.staysUp)
            EXPECT_LT(a, 0.1f) << "fell from a lean it can stand at";
        else
            EXPECT_GT(a, 0.99f) << "propped up on its rim at face-up " << a;
    }
}

TEST_F(CoinTest, ARollAlongTheRimSlowsByTheRimsResistance) {
    const float radius = 1.213f * 0.5f;
    const float resistance = CoinBodyTuning::Load().rimRollingResistance;
    ASSERT_GT(resistance, 0.0f) << "the shipped coin resists rolling along its rim";
    const float roll = 4.0f;
    coin->Flick(1.0f);
    // Upright, rolling along x without slipping.
    Place(glm::vec3(0.0f, radius + 0.0005f, 0.0f), QuatFromEuler(glm::vec3(0.0f)),
          glm::vec3(-roll * radius, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, roll));
    const float seconds = 1.0f;
    app.runFrames(static_cast<int>(seconds / kStep));
    ASSERT_EQ(coin->status, CoinStatus::SPINNING) << "left its rim";
    const glm::vec3 axis = coin->Rotation() * engine::core::FORWARD;
    const float after = glm::dot(coin->AngularVelocity(), axis);
    // The resistance's slowing, k g / (1.5 r^2); the physics' own rolling friction adds a
    // little.
    const float expected = resistance * 9.81f / (1.5f * radius * radius) * seconds;
    EXPECT_GT(after, 0.0f) << "the resistance turned the roll round";
    EXPECT_GT(roll - after, 0.8f * expected);
    EXPECT_LT(roll - after, 1.3f * expected);
}

// The ways a flip ends, each from a real contact with the floor: every one goes through its
// own statuses to IDLE with the settle (the haptics' stop-all) and the fizzle, and a wobble
// is heard out before the fizzle starts.
struct EndingCase {
    const char* name;
    // Puts the coin in its starting state (called after Flick, so the ending is armed).
    std::function<void()> start;
    // The statuses that must appear in this order (others may come between).
    std::vector<CoinStatus> sequence;
    // Least time spent wobbling just before the fizzle, seconds (0: no wobble expected).
    float wobbleSeconds;
};

constexpr float kEdgeTilt = 80.0f;

float EdgeHeight(float tilt) {
    const float radius = 1.213f * 0.5f;
    return radius * std::sin(glm::radians(tilt)) + kRestHeight * std::cos(glm::radians(tilt)) +
           0.001f;
}

TEST_F(CoinTest, EveryEndingGoesThroughItsStatusesToTheSettle) {
    const EndingCase cases[] = {
        {"flat landing",
         [this] { Place(glm::vec3(0.0f, kRestHeight + 0.02f, 0.0f), HeadsUp()); },
         {CoinStatus::COLLIDING, CoinStatus::FIZZLING, CoinStatus::IDLE}, 0.0f},
        // Euler's disk: stood almost upright, spinning about the vertical.
        {"edge spin",
         [this] {
             Place(glm::vec3(0.0f, EdgeHeight(kEdgeTilt), 0.0f),
                     QuatFromEuler(glm::vec3(-90.0f + kEdgeTilt, 0.0f, 0.0f)), glm::vec3(0.0f),
                     glm::vec3(0.0f, 15.0f, 0.0f));
         },
         {CoinStatus::SPINNING, CoinStatus::WOBBLING, CoinStatus::FIZZLING, CoinStatus::IDLE},
         1.0f},
        // Fizzled flat, then tipped back up past the edge-spin tilt (as a coin rocking on
        // its rim does) and let fall: it is not over until it has come down again.
        {"rock back after the fizzle",
         [this] {
             // Skidding along too slowly to slide: it fizzles but is not yet still.
             Place(glm::vec3(0.0f, kRestHeight + 0.005f, 0.0f), HeadsUp(),
                   glm::vec3(1.0f, 0.0f, 0.0f));
             ASSERT_TRUE(app.runUntil([&] { return coin->status == CoinStatus::FIZZLING; }, 5.0f))
                 << Trail().Describe();
             Place(glm::vec3(0.0f, EdgeHeight(60.0f), 0.0f),
                     QuatFromEuler(glm::vec3(-90.0f + 60.0f, 0.0f, 0.0f)), glm::vec3(0.0f),
                     glm::vec3(0.0f, 2.0f, 0.0f));
         },
         {CoinStatus::FIZZLING, CoinStatus::SPINNING, CoinStatus::WOBBLING, CoinStatus::FIZZLING,
          CoinStatus::IDLE},
         0.0f},
        // Thrown flat along the floor: it slides to a stop.
        {"slide",
         [this] {
             Place(glm::vec3(0.0f, kRestHeight + 0.005f, 0.0f), HeadsUp(),
                     glm::vec3(4.0f, 0.0f, 0.0f));
         },
         {CoinStatus::SLIDING, CoinStatus::IDLE}, 0.0f},
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        coin->Flick(1.0f);
        coin->status = CoinStatus::AIRBORNE;
        MarkStatus();
        device.ClearEvents();
        // One step a frame: the status of every step, to time the wobble.
        std::vector<std::pair<float, CoinStatus>> steps;
        c.start();
        if (HasFatalFailure())
            return;
        const bool settled = app.runUntil(
            [&] {
                steps.emplace_back(engine::core::Time::time(), coin->status);
                return coin->status == CoinStatus::IDLE;
            },
            90.0f);
        const StatusTrail trail = Trail();
        ASSERT_TRUE(settled) << "never settled: " << trail.Describe();
        int at = 0;
        for (CoinStatus expected : c.sequence) {
            const int found = trail.IndexOf(expected, at);
            ASSERT_GE(found, at) << "no " << CoinStatusName(expected) << " in order in "
                                 << trail.Describe();
            at = found + 1;
        }
        bool stopAll = false;
        for (const engine::platform::HapticEvent& e : device.Events())
            stopAll |= e.kind == engine::platform::HapticEvent::Kind::STOP_ALL;
        EXPECT_TRUE(stopAll) << "no settle haptic: " << device.Describe();
        EXPECT_TRUE(coin->finalFizzlePlayed);
        if (c.wobbleSeconds > 0.0f) {
            // The steps spent wobbling right before the first fizzle.
            float wobbled = 0.0f;
            for (std::size_t i = 1; i < steps.size(); ++i) {
                if (steps[i].second == CoinStatus::FIZZLING)
                    break;
                wobbled = steps[i].second == CoinStatus::WOBBLING
                              ? wobbled + (steps[i].first - steps[i - 1].first)
                              : 0.0f;
            }
            EXPECT_GE(wobbled, c.wobbleSeconds) << "the fizzle cut the wobble: " << trail.Describe();
        }
        // Quiet again before the next case.
        app.runFrames(static_cast<int>(Coin::fadeOutSeconds / kStep) + 2);
    }
}

TEST_F(CoinTest, CoinFallenThroughTheFloorIsPutBackAboveIt) {
    coin->basicCollider->SetEnabled(false);
    // Just above the limit nothing happens; below it the coin comes back at height 1, where
    // it was across the floor, still falling.
    Place(glm::vec3(3.0f, -0.9f, -4.0f), HeadsUp(), glm::vec3(0.5f, -1.0f, 0.0f));
    app.runFrames(1);
    EXPECT_LT(coin->Position().y, -0.9f);
    EXPECT_GT(coin->Position().y, Coin::fellThroughHeight);

    Place(glm::vec3(3.0f, -1.5f, -4.0f), HeadsUp(), glm::vec3(0.5f, -1.0f, 0.0f));
    app.runFrames(1);
    const glm::vec3 back = coin->Position();
    EXPECT_NEAR(back.y, Coin::recoveryHeight, 0.01f);
    EXPECT_NEAR(back.x, 3.0f, 0.01f);
    EXPECT_NEAR(back.z, -4.0f, 0.01f);
    EXPECT_LT(coin->Velocity().y, 0.0f);
}

// --- Sides ----------------------------------------------------------------------------------

TEST_F(CoinTest, HeadsUpFollowsTheFaceAndTheSideOverride) {
    struct Case {
        glm::quat rotation;
        bool overridden;
        bool headsUp;
    };
    const Case cases[] = {
        {HeadsUp(), false, true},
        {TailsUp(), false, false},
        {HeadsUp(), true, false},
        {TailsUp(), true, true},
        // Nearly on its edge, leaning to the heads side.
        {QuatFromEuler(glm::vec3(-10.0f, 30.0f, 0.0f)), false, true},
    };
    coin->basicCollider->SetEnabled(false);
    coin->rb->SetUseGravity(false);
    for (const Case& c : cases) {
        Place(glm::vec3(0.0f, 2.0f, 0.0f), c.rotation);
        coin->isSideOverriden = c.overridden;
        EXPECT_EQ(coin->IsHeadsUp(), c.headsUp) << "override " << c.overridden;
    }
}

TEST_F(CoinTest, SideOverrideNeedsTheLanguageAndTheSetting) {
    auto* localization = Make("Localization")->AddComponent<localization::LocalizationManager>();
    localization->coinOverrides["jpn_100_yen_b"] = "1";
    struct Case {
        const char* coinID;
        int setting;
        bool overridden;
    };
    const Case cases[] = {
        {"jpn_100_yen_b", 1, true},
        {"jpn_100_yen_b", 0, false},
        {"usa_washington_quarter", 1, false},
    };
    for (const Case& c : cases) {
        state::GameData::localizedCoinSides = c.setting;
        coin->UpdateSideOverride(c.coinID);
        EXPECT_EQ(coin->isSideOverriden, c.overridden) << c.coinID << " setting " << c.setting;
    }
}

// --- Inspection ----------------------------------------------------------------------------

TEST_F(CoinTest, LeavingInspectionLaysTheCoinDownWithTheFaceThatIsUp) {
    struct Case {
        const char* name;
        glm::quat leftAt;  // where the finger left the coin
        bool headsUp;
    };
    const Case cases[] = {
        {"leaning to heads", QuatFromEuler(glm::vec3(-50.0f, 20.0f, 10.0f)), true},
        {"leaning to tails", QuatFromEuler(glm::vec3(40.0f, 200.0f, 0.0f)), false},
        {"tails flat", TailsUp(75.0f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 rest(1.5f, kRestHeight, -2.0f);
        Place(rest, HeadsUp(30.0f));
        app.runFrames(5);
        const glm::vec3 saved = coin->Position();

        coin->SetInspectMode(true);
        EXPECT_TRUE(coin->inspectMode);
        EXPECT_FALSE(coin->basicCollider->enabled());
        app.runFrames(static_cast<int>(1.0f / Coin::inspectMoveRate / kStep) + 2);
        EXPECT_NEAR(coin->Position().y, saved.y + coin->InspectLift(), 1e-4f);

        coin->rb->SetAngularVelocity(glm::vec3(0.0f));
        coin->rb->SetPositionAndRotation(coin->Position(), c.leftAt);
        coin->SetInspectMode(false);
        EXPECT_FALSE(coin->inspectMode);
        ASSERT_TRUE(app.runUntil([&] { return coin->basicCollider->enabled(); }, 1.0f));
        EXPECT_NEAR(coin->Position().x, saved.x, 1e-4f);
        EXPECT_NEAR(coin->Position().y, saved.y, 1e-3f);
        EXPECT_NEAR(coin->Position().z, saved.z, 1e-4f);
        EXPECT_EQ(coin->IsHeadsUp(), c.headsUp);
        EXPECT_GT(std::fabs(FaceUp(*coin)), 0.999f);
        EXPECT_TRUE(coin->rb->useGravity());
    }
}

struct SelectCase {
    bool orientation;
    bool overridden;
    bool endOnHeads;
    float cameraAngle;
};

TEST_F(CoinTest, SelectFlickShowsTheAskedFaceUprightToTheCameraAndSpinsInPlace) {
    const SelectCase cases[] = {
        {false, false, true, 0.0f},  {false, false, false, 0.0f}, {false, false, true, 135.0f},
        {false, true, true, 250.0f}, {true, false, true, 40.0f},  {true, false, false, 310.0f},
        {true, true, false, -30.0f},
    };
    coin->basicCollider->SetEnabled(false);
    coin->rb->SetUseGravity(false);
    for (const SelectCase& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation) + " override " +
                     std::to_string(c.overridden) + " heads " + std::to_string(c.endOnHeads) +
                     " camera " + std::to_string(c.cameraAngle));
        Place(glm::vec3(0.0f, 2.0f, 0.0f), TailsUp(12.0f));
        coin->orientation = c.orientation;
        coin->isSideOverriden = c.overridden;
        camera->targetRotationAngle = c.cameraAngle;
        coin->inspectMode = false;

        coin->SelectFlick(c.endOnHeads);
        EXPECT_TRUE(coin->inspectMode);
        EXPECT_EQ(coin->IsHeadsUp(), c.endOnHeads);
        // The top of the face's image points back toward the camera, so it reads upright
        // from where the camera looks. The image runs along local +y, except the heads face
        // of a model turned round (orientation), whose image runs the other way.
        const glm::quat rotation = coin->Rotation();
        const bool physicalHeads = FaceUp(*coin) > 0.0f;
        const glm::vec3 imageUp =
            rotation * glm::vec3(0.0f, (c.orientation && physicalHeads) ? -1.0f : 1.0f, 0.0f);
        const glm::vec3 towardCamera =
            -engine::core::TurnAboutVertical(engine::core::FORWARD, c.cameraAngle);
        EXPECT_GT(glm::dot(imageUp, towardCamera), 0.999f);
        // It spins at 10 rad/s about an axis in its face: it turns over in place.
        const glm::vec3 spin = coin->AngularVelocity();
        EXPECT_NEAR(glm::length(spin), Coin::selectFlickSpin, 1e-3f);
        EXPECT_NEAR(glm::dot(spin, rotation * engine::core::FORWARD), 0.0f, 1e-3f);
        EXPECT_NEAR(spin.y, 0.0f, 1e-3f);
        coin->rb->SetAngularVelocity(glm::vec3(0.0f));
    }
}

TEST_F(CoinTest, RotateToSideEndsOnTheAskedFace) {
    const SelectCase cases[] = {
        {false, false, true, 0.0f},  {false, false, false, 60.0f}, {false, true, true, 200.0f},
        {false, true, false, 90.0f}, {true, false, true, 330.0f},  {true, false, false, 10.0f},
    };
    for (const SelectCase& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation) + " override " +
                     std::to_string(c.overridden) + " heads " + std::to_string(c.endOnHeads));
        Place(glm::vec3(0.0f, kRestHeight, 0.0f), c.endOnHeads ? TailsUp() : HeadsUp());
        app.runFrames(2);
        coin->orientation = c.orientation;
        coin->isSideOverriden = c.overridden;
        camera->targetRotationAngle = c.cameraAngle;
        coin->SetInspectMode(true);
        app.runFrames(100);

        coin->RotateToSide(c.endOnHeads);
        // A half turn takes 0.8 s; give it a frame or two more.
        app.runFrames(static_cast<int>(Coin::sideTurnSecondsPer180 / kStep) + 5);
        EXPECT_EQ(coin->IsHeadsUp(), c.endOnHeads);
        EXPECT_GT(std::fabs(FaceUp(*coin)), 0.999f);
        EXPECT_NEAR(glm::length(coin->AngularVelocity()), 0.0f, 1e-3f);
        coin->SetInspectMode(false);
        app.runFrames(100);
    }
}

TEST_F(CoinTest, FingerSpinsAndBrakesTheInspectedCoin) {
    coin->SetInspectMode(true);
    app.runFrames(100);
    coin->rb->SetAngularVelocity(glm::vec3(0.0f));
    camera->currentRotationAngle = 0.0f;

    // A drag to the left (previous point minus new one is +x) turns the coin about +z.
    coin->CoinSpun(glm::vec2(20.0f, 0.0f));
    app.runFrames(1);
    const glm::vec3 spin = coin->AngularVelocity();
    EXPECT_GT(spin.z, 0.0f);
    EXPECT_NEAR(spin.x, 0.0f, 1e-3f);

    const float before = glm::length(spin);
    coin->FingerStop();
    EXPECT_NEAR(glm::length(coin->AngularVelocity()), before * 0.5f, before * 0.01f);
    for (int i = 0; i < 10; ++i) coin->FingerStop();
    EXPECT_LT(glm::length(coin->AngularVelocity()), before * 0.001f);
}

// --- Sound object -------------------------------------------------------------------------

TEST_F(CoinTest, CoinSoundsHaveAClipForEveryEventAndFollowThePitch) {
    for (const CoinAudio::ClipList* list :
         {&sounds->veryHighImpacts, &sounds->highImpacts, &sounds->medImpacts, &sounds->lowImpacts,
          &sounds->fizzles, &sounds->spins, &sounds->wobbles, &sounds->slides, &sounds->rolls,
          &sounds->plops, &sounds->flicksLow, &sounds->flicksMed, &sounds->flicksHigh,
          &sounds->flicksSuperHigh}) {
        EXPECT_FALSE(list->empty());
    }
    EXPECT_TRUE(sounds->airWhir && sounds->slideLoop && sounds->epicReverb);
    ASSERT_NE(sounds->coinCollisionMixer, nullptr);
    ASSERT_NE(sounds->coinWhirMixer, nullptr);
    EXPECT_EQ(coin->collisionSource.outputGroup(), sounds->coinCollisionMixer);
    EXPECT_EQ(coin->whirSource.outputGroup(), sounds->coinWhirMixer);

    sounds->SetPitch(0.8f);
    EXPECT_FLOAT_EQ(sounds->coinCollisionMixer->pitch(), 0.8f);
    EXPECT_FLOAT_EQ(sounds->coinWhirMixer->pitch(), 0.8f);

    EXPECT_EQ(CoinAudio::RandomClip({}, "nothing"), nullptr);
    EXPECT_TRUE(log.Contains("no clip in nothing"));
}

TEST_F(CoinTest, TheNewestSoundObjectIsTheOneInUse) {
    CoinAudio* ice = AddCoinAudio(*Make("IceSounds"));
    EXPECT_EQ(CoinAudio::instance, ice);
    engine::scene::Destroy(&ice->gameObject());
    app.runFrames(1);
    EXPECT_EQ(CoinAudio::instance, nullptr);
    // With no sound object the coin's events still run, silently.
    coin->Flick(2.0f);
    EXPECT_EQ(coin->status, CoinStatus::AIRBORNE);
}

// --- Physical tuning ------------------------------------------------------------------------

// Launches the coin as the flip controller does (off-centre lift impulse, a random spin about
// the vertical, the collider off until the coin starts to fall) and measures the flight: the
// figures behind assets/tuning/coin.txt. COIN_TUNING_VERBOSE=1 prints every flight with the
// statuses it went through and the haptics it played.
class CoinTuningTest : public CoinTest {
  protected:
    struct Flight {
        float strength = 0.0f;
        float apex = 0.0f;
        int maxLevel = 0;
        // Went from spinning on its edge to wobbling down.
        bool edgeSpin = false;
        bool settled = false;
        bool restedOnEdge = false;
        float settleSeconds = 0.0f;
        // Lowest point of the coin below the floor after its collider came back (negative:
        // sunk into the floor).
        float lowest = 0.0f;
    };

    CoinTuningTest() {
        Tuning scene;
        scene.Load("coin_scene.txt");
        yDistTest = scene.GetFloat("yDistTest", 0.0f);
        zDistTest = scene.GetFloat("zDistTest", 0.05f);
        Tuning swipe;
        swipe.Load("swipe_manager.txt");
        baseTorque = swipe.GetFloat("baseTorque", 0.2f);
        minTorque = swipe.GetFloat("minTorque", 0.1f);
        // Frames of a real frame rate: the flights are long.
        app.SetFrameTime(1.0f / 60.0f);
    }

    Flight Launch(float strength) {
        Flight flight;
        flight.strength = strength;
        Place(glm::vec3(0.0f, kRestHeight, 0.0f),
              engine::core::Random::Range(0, 2) == 1 ? HeadsUp() : TailsUp());
        coin->status = CoinStatus::IDLE;
        // The controller makes the coin ready half a second after it came to rest.
        app.runFrames(30);
        device.ClearEvents();
        MarkStatus();

        const bool h = coin->IsHeadsUp();
        coin->Flick(strength);
        const float lift = engine::core::Random::Range(5.85f, 6.15f);
        const glm::vec3 impulse = glm::vec3(0.0f, lift, 0.0f) * strength;
        const float s = (!coin->orientation && h) ? -1.0f : 1.0f;
        const glm::vec3 point = coin->Position() + glm::vec3(0.0f, yDistTest, s * zDistTest);
        coin->rb->AddForceAtPosition(impulse, point, engine::physics::ForceMode::IMPULSE);
        const float strMulti = 1.0f + 4.0f * (std::clamp(strength, 0.3f, 3.1f) - 0.3f) / 2.8f;
        const float torque = baseTorque * engine::core::Random::Range(minTorque, 1.0f) * strMulti;
        const float sign = engine::core::Random::Range(0, 2) == 0 ? 1.0f : -1.0f;
        coin->rb->AddTorque(glm::vec3(0.0f, sign * torque, 0.0f),
                            engine::physics::ForceMode::IMPULSE);
        coin->basicCollider->SetEnabled(false);

        bool descending = false;
        float lastY = coin->Position().y;
        const float radius = 1.213f * 0.5f;
        const double start = engine::core::Time::timeAsDouble();
        while (engine::core::Time::timeAsDouble() - start < kLongestFlip) {
            app.runFrames(1);
            const glm::vec3 p = coin->Position();
            flight.apex = std::max(flight.apex, p.y);
            if (!descending && p.y - lastY < -0.001f) {
                descending = true;
                coin->StartDescent();
            }
            lastY = p.y;
            const float a = std::fabs(FaceUp(*coin));
            const float low =
                p.y - radius * std::sqrt(std::max(0.0f, 1.0f - a * a)) - kRestHeight * a;
            if (descending)
                flight.lowest = std::min(flight.lowest, low);
            if (descending && glm::length(coin->AngularVelocity()) <= 0.01f &&
                glm::length(coin->Velocity()) <= 0.01f) {
                flight.settled = true;
                flight.restedOnEdge = a <= 0.99f;
                break;
            }
        }
        flight.settleSeconds = static_cast<float>(engine::core::Time::timeAsDouble() - start);
        const std::vector<std::string> levels = {"lowImpact", "medImpact", "highImpact",
                                                 "veryHighImpact"};
        for (const std::string& name : device.PlayedPatterns()) {
            const auto it = std::find(levels.begin(), levels.end(), name);
            if (it != levels.end())
                flight.maxLevel =
                    std::max(flight.maxLevel, static_cast<int>(it - levels.begin()) + 1);
        }
        const StatusTrail trail = Trail();
        const int spinning = trail.IndexOf(CoinStatus::SPINNING);
        flight.edgeSpin = spinning >= 0 && trail.IndexOf(CoinStatus::WOBBLING, spinning) > spinning;
        if (std::getenv("COIN_TUNING_VERBOSE")) {
            std::printf("  strength %.2f apex %.2f level %d edge %d settle %.1f: %s | %s\n",
                        strength, flight.apex, flight.maxLevel, flight.edgeSpin,
                        flight.settleSeconds, trail.Describe().c_str(), device.Describe().c_str());
        }
        return flight;
    }

    static void Print(const char* what, const std::vector<Flight>& flights) {
        float apex = 0.0f, settle = 0.0f, longest = 0.0f, lowest = 0.0f;
        int edge = 0, onEdge = 0;
        int levels[5] = {0, 0, 0, 0, 0};
        for (const Flight& f : flights) {
            apex += f.apex;
            settle += f.settleSeconds;
            longest = std::max(longest, f.settleSeconds);
            lowest = std::min(lowest, f.lowest);
            edge += f.edgeSpin ? 1 : 0;
            onEdge += f.restedOnEdge ? 1 : 0;
            ++levels[f.maxLevel];
        }
        const float n = static_cast<float>(flights.size());
        std::printf(
            "%s: %zu flips, apex %.2f, hardest impact level 1/2/3/4: %d/%d/%d/%d, edge spin "
            "then wobble %d, rest on edge %d, settle %.1f s (longest %.1f), lowest %.4f\n",
            what, flights.size(), apex / n, levels[1], levels[2], levels[3], levels[4], edge,
            onEdge, settle / n, longest, lowest);
    }

    static constexpr double kLongestFlip = 60.0;
    float yDistTest = 0.0f;
    float zDistTest = 0.05f;
    float baseTorque = 0.2f;
    float minTorque = 0.1f;
};

TEST_F(CoinTuningTest, FlipsRiseLandAndSettleAsTuned) {
    const float thickness = 0.0875f;
    std::vector<Flight> weak, strong, extra;
    for (int i = 0; i < 4; ++i) weak.push_back(Launch(0.3f));
    for (int i = 0; i < 12; ++i) strong.push_back(Launch(engine::core::Random::Range(2.2f, 3.1f)));
    for (int i = 0; i < 12; ++i) extra.push_back(Launch(6.2f));
    Print("weakest (0.3)", weak);
    Print("strong (2.2-3.1)", strong);
    Print("extra strength (6.2)", extra);

    for (const Flight& f : weak) EXPECT_LT(f.apex, 1.0f) << "a weak swipe only hops";
    float strongApex = 0.0f;
    int edgeSpins = 0;
    for (const Flight& f : strong) {
        strongApex += f.apex / static_cast<float>(strong.size());
        // Struck at its rim, a strong flip comes down turning fast and lands hard.
        EXPECT_GE(f.maxLevel, 3) << "strength " << f.strength;
        edgeSpins += f.edgeSpin ? 1 : 0;
    }
    EXPECT_GT(strongApex, 2.5f) << "a strong flip rises several units";
    EXPECT_LT(strongApex, 8.0f);
    EXPECT_GE(edgeSpins, 2) << "strong flips should often spin on their edge and wobble down";
    int level4 = 0;
    for (const Flight& f : extra) level4 += f.maxLevel == 4 ? 1 : 0;
    EXPECT_GE(level4, 1) << "extra-strength flips reach impact level 4";
    for (const std::vector<Flight>* set : {&weak, &strong, &extra}) {
        for (const Flight& f : *set) {
            EXPECT_TRUE(f.settled) << "strength " << f.strength << " still moving after 60 s";
            if (set != &weak) {
                EXPECT_GT(f.lowest, -0.5f * thickness) << "strength " << f.strength << " sank";
            }
        }
    }
    // These flights strike the body directly, without the flip's lift clear of the table: a
    // hop struck at the rim turns faster than it rises, and its collider is off until it
    // comes down, so its far rim passes into the floor before the collider is back, and the
    // floor then pushes it out. It must never get near going through.
    for (const Flight& f : weak)
        EXPECT_GT(f.lowest, -0.7f * 0.5f * 1.213f) << "strength " << f.strength << " sank";
}

TEST_F(CoinTuningTest, CoarserStepsKeepTheCoinOutOfTheFloor) {
    const float thickness = 0.0875f;
    // Fast forward and the low physics quality.
    for (float step : {0.006f, 0.02f}) {
        engine::core::Time::SetFixedDeltaTime(step);
        app.runFrames(1);
        std::vector<Flight> flights;
        for (int i = 0; i < 8; ++i)
            flights.push_back(Launch(engine::core::Random::Range(2.2f, 3.1f)));
        for (int i = 0; i < 4; ++i) flights.push_back(Launch(6.2f));
        const std::string what = "step " + std::to_string(step);
        Print(what.c_str(), flights);
        for (const Flight& f : flights) {
            EXPECT_TRUE(f.settled) << what << ": strength " << f.strength;
            EXPECT_GT(f.lowest, -0.5f * thickness) << what << ": strength " << f.strength;
        }
    }
}

// --- Per-step cost -------------------------------------------------------------------------

TEST_F(CoinTest, StepsOfALyingOrSpinningCoinAllocateNothing) {
    // The haptics component is another component's cost; the coin's own handlers are
    // measured here, in the steady states that last longest.
    engine::scene::Destroy(&HapticsManager::instance->gameObject());
    app.runFrames(1);
    struct Case {
        const char* name;
        glm::quat rotation;
        glm::vec3 angularVelocity;
        float height;
        CoinStatus status;
    };
    const float tilt = 80.0f;
    const float radius = 1.213f * 0.5f;
    const Case cases[] = {
        {"lying still", HeadsUp(), glm::vec3(0.0f), kRestHeight, CoinStatus::IDLE},
        {"spinning on its edge", QuatFromEuler(glm::vec3(-90.0f + tilt, 0.0f, 0.0f)),
         glm::vec3(0.0f, 15.0f, 0.0f),
         radius * std::sin(glm::radians(tilt)) + kRestHeight * std::cos(glm::radians(tilt)),
         CoinStatus::SPINNING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coin->Flick(1.0f);
        Place(glm::vec3(0.0f, c.height, 0.0f), c.rotation, glm::vec3(0.0f), c.angularVelocity);
        app.runFrames(200);
        ASSERT_EQ(coin->status, c.status) << CoinStatusName(coin->status);
        // The physics' own per-step cost is not the coin's: from here the contact goes on
        // without it, handed to the coin each step as the physics would.
        app.SetPhysics(nullptr);
        engine::scene::Collision touching;
        touching.normal = glm::vec3(0.0f, 1.0f, 0.0f);
        ::test::StartCountingAllocations();
        for (int i = 0; i < 100; ++i) {
            app.runFrames(1);
            engine::scene::DispatchCollisionStay(*body, touching);
        }
        const long allocations = ::test::StopCountingAllocations();
        app.SetPhysics(&physics);
        EXPECT_EQ(allocations, 0) << CoinStatusName(coin->status);
    }
}

// --- In the flip scene ---------------------------------------------------------------------

using CoinInSceneTest = game::flip::test::CoinSceneTest;

TEST_F(CoinInSceneTest, FallingThroughTheFloorIsReportedOncePerStep) {
    StartReady();
    Coin* body = coin();
    ASSERT_NE(body, nullptr);
    body->basicCollider->SetEnabled(false);
    body->rb->SetPositionAndRotation(glm::vec3(0.5f, -1.5f, 0.25f), body->Rotation());
    body->rb->SetVelocity(glm::vec3(0.0f));
    const int before = analytics()->Count("FellThroughFloor");
    app.runFrames(1);
    EXPECT_EQ(analytics()->Count("FellThroughFloor"), before + 1);
    EXPECT_GT(body->Position().y, 0.9f);
    EXPECT_NEAR(body->Position().x, 0.5f, 1e-4f);
}

TEST_F(CoinInSceneTest, LeavingInspectionMakesTheCoinReadyOnceItLiesDown) {
    StartReady();
    Coin* body = coin();
    ASSERT_NE(body, nullptr);
    const glm::vec3 rest = body->Position();
    controller()->CoinTapped();
    EXPECT_FALSE(controller()->isFlipReady);
    EXPECT_TRUE(body->inspectMode);
    app.runFrames(30);
    controller()->BackButtonPressed();
    // The flick gesture waits while the coin moves back down.
    ASSERT_NE(AccelerometerManager::instance, nullptr);
    EXPECT_FALSE(AccelerometerManager::instance->isEnabled);
    EXPECT_FALSE(controller()->isFlipReady);
    ASSERT_TRUE(app.runUntil([&] { return controller()->isFlipReady; }, 2.0f));
    EXPECT_TRUE(AccelerometerManager::instance->isEnabled);
    EXPECT_TRUE(body->basicCollider->enabled());
    EXPECT_NEAR(body->Position().x, rest.x, 1e-3f);
    EXPECT_NEAR(body->Position().z, rest.z, 1e-3f);
}

// The launch raise's prediction against flights whose lowest point is known in closed form.
// The coin lies flat (face normal up); radius 0.6, half thickness 0.05.
struct ClearanceCase {
    const char* name;
    glm::vec3 velocity;
    glm::vec3 angularVelocity;
    float gravity;
    float afterApex;
    float expectedRaise;
};

void PrintTo(const ClearanceCase& c, std::ostream* os) { *os << c.name; }

class LaunchClearancePrediction : public ::testing::TestWithParam<ClearanceCase> {};

TEST_P(LaunchClearancePrediction, RaisesByTheDeepestTheLowestPointWouldGo) {
    const ClearanceCase& c = GetParam();
    LaunchClearance::Launch launch;
    launch.velocity = c.velocity;
    launch.angularVelocity = c.angularVelocity;
    launch.rotation = engine::core::QuatFromEuler({-90.0f, 0.0f, 0.0f});
    launch.radius = 0.6f;
    launch.halfThickness = 0.05f;
    launch.gravity = c.gravity;
    launch.step = 0.002f;
    launch.afterApex = c.afterApex;
    ASSERT_NEAR(std::fabs((launch.rotation * engine::core::FORWARD).y), 1.0f, 1e-5f);
    const LaunchClearance clearance = LaunchClearance::Predict(launch);
    EXPECT_NEAR(clearance.FullRaise(), c.expectedRaise, 2e-3f);
    // It grows from nothing as the flight goes on, and never gives back height.
    EXPECT_EQ(clearance.RaiseAt(0.0f), 0.0f);
    float last = 0.0f;
    for (float t = 0.001f; t < clearance.Duration() + 0.1f; t += 0.001f) {
        const float raise = clearance.RaiseAt(t);
        ASSERT_GE(raise, last) << "at " << t << " s";
        last = raise;
    }
    EXPECT_FLOAT_EQ(last, clearance.FullRaise());
}

INSTANTIATE_TEST_SUITE_P(
    Flights, LaunchClearancePrediction,
    ::testing::Values(
        // Straight up without turning: the coin only rises before the collider is back.
        ClearanceCase{"rising_flat", {0.0f, 3.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 9.81f, 0.05f, 0.0f},
        // Turning in place without gravity: a quarter turn stands it on its rim,
        // radius - half thickness lower than it lay, and the margin above that.
        ClearanceCase{"quarter_turn_in_place", {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.0f, 1.7f,
                      0.6f - 0.05f + LaunchClearance::margin},
        // Spinning about its own axis lying flat: nothing goes lower.
        ClearanceCase{"spinning_flat", {0.0f, 1.0f, 0.0f}, {0.0f, 20.0f, 0.0f}, 9.81f, 0.1f,
                      0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::flip
