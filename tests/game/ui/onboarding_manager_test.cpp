// The guide in the real flip scene: its gestures gated and let go step by step, its prompts'
// timing at the edges (a flip before the first prompt, a flip during the swipe-down prompt),
// a run that resumes after the inspect step, and a returning player who never sees it.

#include <gtest/gtest.h>

#include "game/ui/menus/flip_result.h"
#include "game/ui/onboarding/onboarding_manager.h"
#include "game/ui/onboarding/onboarding_prompt.h"
#include "game/ui/onboarding/tutorial.h"
#include "tests/game/flip/coin_scene_fixture.h"

namespace game::ui::onboarding {
namespace {

using game::flip::GameState;
using game::state::GameData;

class OnboardingTest : public game::flip::test::CoinSceneTest {
  protected:
    OnboardingManager* guide() const { return OnboardingManager::instance; }
    const OnboardingPrompt* prompt() const { return guide() ? guide()->Prompt() : nullptr; }
    bool PromptShows(const char* key) const {
        return prompt() && prompt()->shown() && prompt()->textKey() == key;
    }

    /// A new player from an empty data folder who accepts the policy with the keyboard, run
    /// until the coin may be flipped.
    void StartGuided() {
        StartNew();
        app.runFrames(3);
        input->SetHasKeyboard(true);
        input->KeyPress(engine::input::Key::RETURN);
        app.runFrames(2);
        ASSERT_EQ(GameData::termsAccepted, 1);
        ASSERT_TRUE(app.runUntil([&] { return controller()->isFlipReady; }, 15.0f)) << log.Text();
        ASSERT_NE(guide(), nullptr);
        ASSERT_TRUE(guide()->onboardingBegun);
    }

    void FlipAndLand() {
        ASSERT_TRUE(SwipeUp()) << log.Text();
        ASSERT_TRUE(RunUntilRevealed());
    }

    void SwipeDown() { Touch({540.0f, 1300.0f}, 0.3f, {0.0f, -600.0f}); }
    void Back() {
        input->SetHasKeyboard(true);
        input->KeyPress(engine::input::Key::ESCAPE);
        app.runFrames(2);
    }
};

TEST_F(OnboardingTest, AFlipBeforeTheFirstPromptMeansItNeverComes) {
    StartGuided();
    ASSERT_FALSE(prompt()->shown()) << "the swipe-up prompt came before its 1.6 s";
    FlipAndLand();
    EXPECT_EQ(guide()->onboardState, OnboardState::INITFLIP);
    // The result shows, then the tap prompt; the swipe-up prompt never appears between.
    bool sawSwipeUp = false;
    ASSERT_TRUE(app.runUntil(
        [&] {
            sawSwipeUp = sawSwipeUp || PromptShows("tut.swipe_to_flip");
            return PromptShows("tut.tap_to_inspect");
        },
        10.0f));
    EXPECT_FALSE(sawSwipeUp);
}

TEST_F(OnboardingTest, EachGestureWaitsForItsTurnAndAFlipPausesTheSwipeDownPrompt) {
    StartGuided();
    ASSERT_TRUE(app.runUntil([&] { return PromptShows("tut.swipe_to_flip"); }, 3.0f));
    // The coin view and the environments are shut while the first flip is taught.
    Touch({540.0f, 900.0f}, 0.05f);
    EXPECT_EQ(controller()->curState, GameState::FLIP);
    SwipeDown();
    EXPECT_EQ(controller()->curState, GameState::FLIP);

    FlipAndLand();
    // The first result stays up a while before the tap prompt replaces it; the coin view
    // stays shut until then.
    Touch({540.0f, 900.0f}, 0.05f);
    EXPECT_EQ(controller()->curState, GameState::FLIP) << "the coin view opened before its prompt";
    ASSERT_TRUE(app.runUntil([&] { return PromptShows("tut.tap_to_inspect"); }, 10.0f));
    EXPECT_FALSE(game::ui::menus::FlipResult::instance->isRevealed);

    Touch({540.0f, 900.0f}, 0.05f);
    ASSERT_EQ(controller()->curState, GameState::COIN);
    EXPECT_FALSE(prompt()->shown());
    Back();
    ASSERT_TRUE(app.runUntil([&] { return PromptShows("tut.swipe_down"); }, 2.0f));

    // A flip while the swipe-down prompt shows hides it; it returns after the flip.
    ASSERT_TRUE(app.runUntil([&] { return controller()->isFlipReady; }, 10.0f));
    ASSERT_TRUE(SwipeUp());
    EXPECT_FALSE(prompt()->shown());
    ASSERT_TRUE(RunUntilRevealed());
    ASSERT_TRUE(app.runUntil([&] { return PromptShows("tut.swipe_down"); }, 10.0f));
    EXPECT_EQ(guide()->onboardState, OnboardState::SWIPEDOWN);
    EXPECT_EQ(GameData::onboardingComplete, 0);
}

TEST_F(OnboardingTest, ARunThatEndsAfterTheInspectStepResumesAtTheEnvironments) {
    StartGuided();
    FlipAndLand();
    ASSERT_TRUE(app.runUntil([&] { return PromptShows("tut.tap_to_inspect"); }, 10.0f));
    Touch({540.0f, 900.0f}, 0.05f);
    ASSERT_EQ(controller()->curState, GameState::COIN);
    ASSERT_EQ(GameData::envOnboardNeeded, 1);

    // The player quits in the coin view and starts again: the stored flags are all that is
    // left of the run.
    ForgetStatics();
    engine::input::Input::SetSource(input);
    LoadCoinScene();
    ASSERT_EQ(GameData::envOnboardNeeded, 1);
    ASSERT_EQ(GameData::onboardingComplete, 0);
    ASSERT_TRUE(app.runUntil([&] { return guide() && guide()->onboardingBegun; }, 15.0f));
    ASSERT_TRUE(app.runUntil([&] { return PromptShows("tut.swipe_down"); }, 2.0f));
    EXPECT_EQ(guide()->onboardState, OnboardState::SWIPEDOWN);

    ASSERT_TRUE(app.runUntil([&] { return controller()->isFlipReady; }, 10.0f));
    SwipeDown();
    ASSERT_EQ(controller()->curState, GameState::ENV) << log.Text();
    EXPECT_FALSE(prompt()->shown());
    Back();
    EXPECT_EQ(GameData::onboardingComplete, 1);
    EXPECT_TRUE(PromptShows("tut.finished"));
    // Nothing reaches the guide once complete, and it goes two seconds later.
    ASSERT_TRUE(controller()->isFlipReady);
    ASSERT_TRUE(SwipeUp());
    ASSERT_NE(guide(), nullptr);
    EXPECT_TRUE(PromptShows("tut.finished")) << prompt()->textKey() << " " << prompt()->shown();
    EXPECT_TRUE(app.runUntil([&] { return guide() == nullptr; }, 2.5f));
}

TEST_F(OnboardingTest, AReturningPlayerNeverSeesTheGuideOrTheOpening) {
    StartReady();
    app.runFrames(2);
    EXPECT_EQ(guide(), nullptr);
    EXPECT_EQ(Tutorial::instance, nullptr);
    EXPECT_FALSE(controller()->coinTapDisabled || controller()->camHoldDisabled);
    Touch({540.0f, 900.0f}, 0.05f);
    EXPECT_EQ(controller()->curState, GameState::COIN);
}

}  // namespace
}  // namespace game::ui::onboarding
