// The opening of a first run in the real flip scene: its steps in order from the opening's
// end to its own removal, the timing of the note after the first flip, and a trigger after
// it is gone.

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/scene/world.h"
#include "game/flip/coin_camera.h"
#include "game/ui/menus/flip_result.h"
#include "game/ui/onboarding/tutorial.h"
#include "tests/game/flip/coin_scene_fixture.h"

namespace game::ui::onboarding {
namespace {

using game::flip::CameraState;
using game::flip::CoinCamera;

class TutorialTest : public game::flip::test::CoinSceneTest {
  protected:
    Tutorial* tutorial() const { return Tutorial::instance; }
    TutStep step() const { return tutorial() ? tutorial()->curStep : TutStep::ENDTUT; }

    void StartFirstRun() {
        game::flip::test::StartAs as;
        as.onboardingComplete = 0;
        Start(as);
        ASSERT_NE(tutorial(), nullptr);
    }
};

TEST_F(TutorialTest, TheOpeningGlidesHintsTellsAndRemovesItself) {
    StartFirstRun();
    // The opening's end starts the camera's glide from high up.
    ASSERT_TRUE(app.runUntil([&] { return step() == TutStep::CAMINTRO; }, 15.0f));
    ASSERT_NE(CoinCamera::instance, nullptr);
    EXPECT_EQ(CoinCamera::instance->camState, CameraState::INTRO);
    const float startHeight = CoinCamera::instance->transform().position().y;
    EXPECT_GT(startHeight, 5.0f);

    // The glide's animation ends the step: the camera is down and the hint pulses.
    ASSERT_TRUE(app.runUntil([&] { return step() == TutStep::SWIPEINSTRUX; }, 5.0f));
    EXPECT_LT(CoinCamera::instance->transform().position().y, startHeight * 0.5f);
    EXPECT_NE(CoinCamera::instance->camState, CameraState::INTRO);
    EXPECT_TRUE(tutorial()->SwipeAnim().IsInState("SwipeAnim"));
    EXPECT_TRUE(controller()->isFlipReady);

    // A flip ends the hint at once; the first result ends the flip's step.
    ASSERT_TRUE(SwipeUp());
    EXPECT_EQ(step(), TutStep::INITFLIP);
    EXPECT_TRUE(tutorial()->SwipeAnim().IsInState("Hidden"));
    ASSERT_TRUE(app.runUntil([&] { return step() == TutStep::OTHERWAYS; }, 30.0f));

    // The result is hidden 1.7 s later and the note plays 1.2 s after that.
    const float fourth = engine::core::Time::time();
    auto* result = game::ui::menus::FlipResult::instance;
    ASSERT_TRUE(result->isRevealed);
    ASSERT_TRUE(app.runUntil([&] { return !result->isRevealed; }, 3.0f));
    EXPECT_NEAR(engine::core::Time::time() - fourth, Tutorial::hideResultDelay, 0.05f);
    ASSERT_TRUE(app.runUntil([&] { return tutorial()->OtherWays().IsInState("OtherWaysAnim"); },
                             3.0f));
    EXPECT_NEAR(engine::core::Time::time() - fourth,
                Tutorial::hideResultDelay + Tutorial::otherWaysDelay, 0.05f);

    // The note's end, with the policy accepted long ago, ends the last two steps: the
    // tutorial and its objects go.
    engine::scene::Object* introTracker = tutorial()->introCamTracker.Get();
    ASSERT_NE(introTracker, nullptr);
    ASSERT_TRUE(app.runUntil([&] { return tutorial() == nullptr; }, 10.0f));
    app.runFrames(1);
    engine::scene::World* world = engine::scene::World::Current();
    EXPECT_EQ(world->Find("Tutorial"), nullptr);
    EXPECT_EQ(world->Find("IntroPath"), nullptr);
    EXPECT_EQ(world->Find("IntroCameraTracker"), nullptr);
    EXPECT_FALSE(menu()->simplePopup.Get()->isOpen) << "the policy was asked for twice";

    // A later trigger has no tutorial to advance, and later flips bring no note.
    engine::scene::CreateObject("LateTrigger")->AddComponent<TutorialTrigger>()->NextStep();
    ASSERT_TRUE(app.runUntil([&] { return controller()->isFlipReady; }, 15.0f));
    ASSERT_TRUE(SwipeUp());
    ASSERT_TRUE(RunUntilRevealed());
    EXPECT_EQ(tutorial(), nullptr);
}

TEST_F(TutorialTest, LeavingTheFlipViewEndsTheNoteSoItCoversNoButtons) {
    StartFirstRun();
    ASSERT_TRUE(app.runUntil([&] { return step() == TutStep::SWIPEINSTRUX; }, 15.0f));
    ASSERT_TRUE(SwipeUp());
    ASSERT_TRUE(app.runUntil([&] { return tutorial()->OtherWays().IsInState("OtherWaysAnim"); },
                             30.0f));
    // The guide's tap prompt follows the note's start; a tap opens the coin view.
    ASSERT_TRUE(app.runUntil([&] { return !controller()->coinTapDisabled; }, 5.0f));
    Touch({540.0f, 900.0f}, 0.05f);
    ASSERT_EQ(controller()->curState, game::flip::GameState::COIN);
    app.runFrames(2);
    EXPECT_EQ(tutorial(), nullptr) << "the note stayed over the coin view";
}

}  // namespace
}  // namespace game::ui::onboarding
