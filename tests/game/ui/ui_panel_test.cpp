// Pages, underlays and the vignette on game time: each of the eight page transitions is at
// its end state at its duration (and not before), a page closed or reopened mid-transition
// ends the way the last call asked, the underlay keeps touches from what is behind it and
// reports only short still taps, and the vignette turns back from where its fade had got.

#include "game/ui/widgets/ui_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/underlay.h"
#include "game/ui/widgets/vignette.h"
#include "tests/engine/test_fixture.h"

namespace game::ui::widgets {
namespace {

using Transition = UIPanel::Transition;

// One row of the transition table. The end scale is listed separately because a closed page may be
// left enlarged or shrunk, while the opening rows all end at 1.
struct TransitionCase {
    Transition transition;
    bool startOpen;   // the page's state before the call
    bool endsOpen;    // shown, opaque and interactive at the end
    float endScale;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TransitionCase. Failures then name the transition instead of dumping the struct's bytes.
void PrintTo(const TransitionCase& c, std::ostream* os) { *os << TransitionName(c.transition); }

// Holds one page on a bare canvas with no renderer. Time passes only when a test runs frames, so
// the state right after a call can be checked before anything has moved.
class PanelTest : public engine::test::EngineTest {
  protected:
    PanelTest() {
        canvas.SetScreen({1080, 1920});
        panel = &canvas.Root().Add<UIPanel>("Page");
        canvas.Update();
    }
    // Runs whole 1/60 s frames covering seconds of game time.
    void Run(float seconds) { app.runFrames(int(std::ceil(seconds * 60.0f - 1e-3f))); }

    engine::ui::Canvas canvas;
    UIPanel* panel = nullptr;
};

class PanelTransitions : public PanelTest, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(PanelTransitions, ReachEndStateAtTheirDurationOnGameTime) {
    const TransitionCase& c = GetParam();
    // The closing rows need an open page to start from; the opening rows use the new page as it
    // is.
    if (c.startOpen) {
        panel->OpenInstant();
        app.runFrames(1);
    }
    int done = 0;
    panel->Run(c.transition, [&] { ++done; });
    EXPECT_EQ(panel->IsOpen(), c.endsOpen) << "open is set at the call";
    EXPECT_EQ(panel->IsInteractive(), c.endsOpen) << "interactivity changes at the call";
    const float duration = UIPanel::DurationOf(c.transition);
    // Instant transitions have no middle to look at.
    if (duration > 0.0f) {
        // Run rounds up to whole frames. For a 0.27 s transition it gets about 0.237 s, or 14.2
        // frames, runs 15 and stops at 0.25 s, still short of the end.
        Run(duration - 1.0f / 30.0f);
        EXPECT_EQ(done, 0) << "not finished two frames early";
        EXPECT_NE(panel->Alpha(), c.endsOpen ? 1.0f : 0.0f);
    }
    // For an instant transition this runs no frame at all, so its callback must already have been
    // called inside Run on the panel. For the others the extra time also shows that the callback
    // comes once and not again.
    Run(duration);  // and as much again: nothing moves after the end
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(panel->Alpha(), c.endsOpen ? 1.0f : 0.0f);
    EXPECT_EQ(panel->IsVisible(), c.endsOpen) << "a closed page ends inactive";
    EXPECT_FLOAT_EQ(panel->Scale(), c.endScale);
    canvas.Update();
    EXPECT_EQ(canvas.Hit(canvas.Root().ScreenRect().Center()), false)
        << "a page is not a touch target of its own";
}

// CLOSE_UP leaves the page at 1.04 and CLOSE_DOWN at 0.96, while a plain or instant close leaves
// the scale at 1. The last argument turns each transition's name into the test's name, so the
// names must be unique and valid as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Eight, PanelTransitions,
    ::testing::Values(TransitionCase{Transition::OPEN, false, true, 1.0f},
                      TransitionCase{Transition::CLOSE, true, false, 1.0f},
                      TransitionCase{Transition::OPEN_UP, false, true, 1.0f},
                      TransitionCase{Transition::OPEN_DOWN, false, true, 1.0f},
                      TransitionCase{Transition::CLOSE_UP, true, false, 1.04f},
                      TransitionCase{Transition::CLOSE_DOWN, true, false, 0.96f},
                      TransitionCase{Transition::OPEN_INSTANT, false, true, 1.0f},
                      TransitionCase{Transition::CLOSE_INSTANT, true, false, 1.0f}),
    [](const auto& info) { return std::string(TransitionName(info.param.transition)); });

TEST_F(PanelTest, OpeningUpwardsGrowsFromBehindAndDownwardsWaitsThenFadesFromInFront) {
    panel->OpenUp();
    EXPECT_FLOAT_EQ(panel->Scale(), 0.96f);
    // 0.16 s becomes 10 frames, about 0.167 s: enough for the scale to finish but not for the
    // fade.
    Run(0.16f);
    EXPECT_FLOAT_EQ(panel->Scale(), 1.0f) << "the growth is shorter than the fade";
    EXPECT_LT(panel->Alpha(), 1.0f);

    // Ends the opening that is still fading, so OpenDown starts from a closed page with an alpha
    // of 0.
    panel->CloseInstant();
    panel->OpenDown();
    EXPECT_FLOAT_EQ(panel->Scale(), 1.04f);
    // Three frames, which stay inside the 0.07 s wait of the fade.
    Run(0.05f);
    EXPECT_FLOAT_EQ(panel->Alpha(), 0.0f) << "the fade waits 0.07 s";
    EXPECT_LT(panel->Scale(), 1.04f) << "the scale starts at once";
    // The screen rectangle includes the page's scale, but only after a layout pass.
    canvas.Update();
    EXPECT_GT(panel->ScreenRect().Width(), 1080.0f) << "a page in front is wider than the screen";
}

TEST_F(PanelTest, APageClosedMidOpeningEndsClosedAndOneReopenedMidClosingStaysOpen) {
    int opened = 0;
    panel->OpenUp([&] { ++opened; });
    Run(0.1f);
    panel->CloseDown();
    // Half a second outlasts both transitions, so an opening that was still running underneath
    // would show up in the checks below.
    Run(0.5f);
    EXPECT_EQ(opened, 0) << "an interrupted opening never reports its end";
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_FLOAT_EQ(panel->Alpha(), 0.0f);

    panel->OpenInstant();
    panel->Close();
    // Four frames into the close, before it can hide the page. Open then has to cancel the hiding
    // that the close would do at its end.
    Run(0.06f);
    panel->Open();
    Run(0.5f);
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_TRUE(panel->IsVisible()) << "the stopped close never hides the page afterwards";
    EXPECT_FLOAT_EQ(panel->Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(panel->Scale(), 1.0f);
}

TEST_F(PanelTest, ToggleClosesDownwardsWhenOpenAndOpensUpwardsWhenClosed) {
    panel->Toggle();
    EXPECT_TRUE(panel->IsOpen());
    // A scale of 0.96 right after the call shows that Toggle opened upwards; the same value at
    // rest after the second Toggle shows that it closed downwards.
    EXPECT_FLOAT_EQ(panel->Scale(), 0.96f);
    Run(0.3f);
    panel->Toggle();
    EXPECT_FALSE(panel->IsOpen());
    Run(0.3f);
    EXPECT_FLOAT_EQ(panel->Scale(), 0.96f);
    panel->CloseInstant();  // closing twice is harmless
    EXPECT_FALSE(panel->IsVisible());
}

TEST_F(PanelTest, GameTimeStoppedHoldsATransition) {
    // Frames go on while game time stands still, so an alpha that stays at 0 for 60 frames shows
    // that the transition follows scaled time. The scale is global and is set back to 1 below.
    engine::core::Time::SetTimeScale(0.0f);
    app.runFrames(1);
    panel->Open();
    app.runFrames(60);
    EXPECT_FLOAT_EQ(panel->Alpha(), 0.0f);
    engine::core::Time::SetTimeScale(1.0f);
    // A spare frame for the restored time scale, so that the full 0.27 s is then measured at
    // normal speed.
    app.runFrames(1);
    Run(0.27f);
    EXPECT_FLOAT_EQ(panel->Alpha(), 1.0f);
}

// The underlay is added after the button and therefore lies in front of it. Separate counters for
// the button, the underlay's taps and the feedback show which of them a touch reached.
class UnderlayTest : public PanelTest {
  protected:
    UnderlayTest() {
        behind = &canvas.Root().Add<StandardButton>("Behind");
        behind->SetSize({300.0f, 300.0f});
        behind->AddClickListener([this] { ++behindClicks; });
        underlay = &canvas.Root().Add<Underlay>("Underlay");
        underlay->onTap = [this] { ++taps; };
        int* count = &feedback;
        InstallTapFeedback(this, [count] { ++*count; });
        canvas.Update();
    }
    ~UnderlayTest() override { UninstallTapFeedback(this); }

    // A touch held for seconds of game time moving by travel halfway.
    void Touch(glm::vec2 at, float seconds, glm::vec2 travel = {0.0f, 0.0f}) {
        canvas.PointerDown(at);
        // Rounds to the nearest frame: 0.1 s gives 6 frames, with the move sent before the fourth.
        // A duration that rounds to 0 would skip the loop, and the move with it.
        const int frames = int(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i) {
            if (i == frames / 2)
                canvas.PointerMove(at + travel);
            app.runFrames(1);
        }
        canvas.PointerUp(at + travel);
    }

    StandardButton* behind = nullptr;
    Underlay* underlay = nullptr;
    int behindClicks = 0;
    int taps = 0;
    int feedback = 0;
};

TEST_F(UnderlayTest, BlocksTheRayCastBehindItAndReportsAShortStillTap) {
    const glm::vec2 centre = behind->ScreenRect().Center();
    EXPECT_EQ(canvas.Raycast(centre), underlay);
    Touch(centre, 0.1f);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(feedback, 1);
    EXPECT_EQ(behindClicks, 0);
    underlay->silent = true;
    Touch(centre, 0.1f);
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(feedback, 1) << "a silent underlay plays no tap feedback";

    underlay->SetVisible(false);
    canvas.Update();
    EXPECT_EQ(canvas.Raycast(centre), behind) << "without it the button is reached";
}

TEST_F(UnderlayTest, ALongPressOrASlideFiresNothing) {
    const glm::vec2 at{200.0f, 200.0f};
    // Taps are counted over the whole test, so the final count of 1 also confirms that the long
    // press and the slide added nothing.
    Touch(at, 0.5f);
    EXPECT_EQ(taps, 0) << "held past the tap time";
    Touch(at, 0.1f, {30.0f, 0.0f});
    EXPECT_EQ(taps, 0) << "slid past the slip limit";
    // The travel of the last touch can still be read after the release.
    EXPECT_FLOAT_EQ(underlay->Travel().x, 30.0f);
    Touch(at, 0.1f, {5.0f, 0.0f});
    EXPECT_EQ(taps, 1) << "a small wobble is still a tap";
    EXPECT_EQ(feedback, 1);
}

TEST_F(PanelTest, VignetteFadesInAndOutAndTurnsBackFromWhereItWas) {
    auto& vignette = canvas.Root().Add<Vignette>("Vignette");
    vignette.Show();
    Run(Vignette::SHOW_SECONDS);
    EXPECT_FLOAT_EQ(vignette.ImageAlpha(), 1.0f);
    vignette.Hide();
    // Six frames into the fade-out, to catch the alpha partway.
    Run(0.1f);
    const float midway = vignette.ImageAlpha();
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.0f);
    vignette.Show();
    // One frame is enough to expose a restart from 0, since the alpha would then fall below
    // midway.
    app.runFrames(1);
    EXPECT_GE(vignette.ImageAlpha(), midway) << "no jump back to transparent";
    Run(Vignette::SHOW_SECONDS);
    EXPECT_FLOAT_EQ(vignette.ImageAlpha(), 1.0f);
    vignette.Hide();
    Run(Vignette::HIDE_SECONDS);
    EXPECT_FLOAT_EQ(vignette.ImageAlpha(), 0.0f);
    EXPECT_TRUE(vignette.IsVisible()) << "hidden means transparent, still active";
    canvas.Update();
    EXPECT_FALSE(canvas.Hit({540.0f, 960.0f})) << "the vignette never catches touches";
}

}  // namespace
}  // namespace game::ui::widgets
