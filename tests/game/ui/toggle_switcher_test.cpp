// The level switch pressed through a real canvas: a tap steps to the next level (wrapping)
// and reports it with the tap feedback while the knob slides to the level's end of the
// track; levels set from code are clamped and never reported; an inactive switch ignores
// taps.

#include "game/ui/widgets/toggle_switcher.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/ui/widgets/button.h"
#include "tests/engine/ui/fake_text_layouter.h"
#include "tests/engine/test_fixture.h"

namespace game::ui::widgets {
namespace {

// Taps go through the canvas as pointer events, so hit testing takes part in each test. The
// reported list holds what onToggle delivered and feedback counts the tap feedback, which lets a
// test tell a tap from a level set in code.
class ToggleTest : public engine::test::EngineTest {
  protected:
    ToggleTest() {
        canvas.SetScreen({1080, 1920});
        // The callback captures the fixture, so the destructor has to uninstall it under the same
        // key before the fixture is gone.
        InstallTapFeedback(this, [this] { ++feedback; });
    }
    ~ToggleTest() override { UninstallTapFeedback(this); }

    ToggleSwitcher& AddSwitch(std::vector<ToggleLevel> levels) {
        auto& s = canvas.Root().Add<ToggleSwitcher>(std::move(levels), "Switch");
        // The track's length less its height gives the knob's travel: 200 - 100 = 100, the offset
        // the position checks expect.
        s.SetSize({200.0f, 100.0f});
        s.SetPosition({0.0f, 500.0f});
        s.onToggle = [this](int level) { reported.push_back(level); };
        // The layout pass comes last, so ScreenRect is up to date when a test aims its first tap.
        canvas.Update();
        return s;
    }
    static std::vector<ToggleLevel> OffOn() {
        return {{"menu.off", {0.5f, 0.5f, 0.5f, 1.0f}}, {"menu.on", {0.2f, 0.8f, 0.3f, 1.0f}}};
    }
    void Click(glm::vec2 at) {
        canvas.PointerDown(at);
        canvas.PointerUp(at);
    }

    engine::ui::Canvas canvas;
    std::vector<int> reported;
    int feedback = 0;
};

TEST_F(ToggleTest, ATapFlipsTheSwitchAndItsKnobReachesTheFarEnd) {
    ToggleSwitcher& s = AddSwitch(OffOn());
    const float offX = s.Knob().Position().x;
    Click(s.ScreenRect().Center());
    EXPECT_EQ(s.Level(), 1);
    EXPECT_EQ(reported, std::vector<int>{1});
    EXPECT_EQ(s.LabelKey(), "menu.on");
    EXPECT_EQ(feedback, 1);
    // Two frames are about 0.03 s of the 0.18 s slide, so the fraction has to lie strictly between
    // the ends. The level, the report and the label key were already checked without any frame.
    app.runFrames(2);
    EXPECT_GT(s.KnobFraction(), 0.0f);
    EXPECT_LT(s.KnobFraction(), 1.0f) << "the knob slides, it does not jump";
    app.runFrames(15);  // past 0.18 s
    EXPECT_FLOAT_EQ(s.KnobFraction(), 1.0f);
    EXPECT_FLOAT_EQ(s.Knob().Position().x, offX + 100.0f) << "a track's length less its height";
    EXPECT_EQ(s.Track().Color(), glm::vec4(0.2f, 0.8f, 0.3f, 1.0f));

    Click(s.ScreenRect().Center());
    EXPECT_EQ(reported, (std::vector<int>{1, 0})) << "the last level wraps to 0";
    app.runFrames(15);
    EXPECT_FLOAT_EQ(s.KnobFraction(), 0.0f);
}

TEST_F(ToggleTest, ThreeLevelsPlaceTheKnobAtThirds) {
    ToggleSwitcher& s = AddSwitch({{"a", glm::vec4(1.0f)}, {"b", glm::vec4(1.0f)},
                                   {"c", glm::vec4(1.0f)}});
    // Level 1 of three sits at 1 / (3 - 1) = 0.5 of the travel.
    s.SetToggleLevel(1, /*instant=*/true);
    EXPECT_FLOAT_EQ(s.KnobFraction(), 0.5f);
    // From level 1 the taps step to 2 and then wrap to 0. No frame runs between them, so a tap
    // counts even while the knob is still on its way, and the level set from code leaves no entry
    // in the list.
    Click(s.ScreenRect().Center());
    Click(s.ScreenRect().Center());
    EXPECT_EQ(reported, (std::vector<int>{2, 0}));
}

TEST_F(ToggleTest, LevelsSetFromCodeAreClampedAndNeverReported) {
    ToggleSwitcher& s = AddSwitch(OffOn());
    s.SetToggleLevel(5, /*instant=*/true);
    EXPECT_EQ(s.Level(), 1) << "a stored level past the last shows the last and keeps it";
    EXPECT_FLOAT_EQ(s.KnobFraction(), 1.0f);
    // Below the range the level clamps to 0. This call is not instant, yet Level has to answer 0
    // before any frame has run.
    s.SetToggleLevel(-2);
    EXPECT_EQ(s.Level(), 0);
    EXPECT_TRUE(reported.empty());
    s.InvokeToggle(1);
    EXPECT_EQ(s.Level(), 0) << "reporting a level does not show it";
    EXPECT_EQ(reported, std::vector<int>{1});
}

TEST_F(ToggleTest, AnInactiveSwitchIgnoresTaps) {
    ToggleSwitcher& s = AddSwitch(OffOn());
    // Inactive is dimmed but still drawn, and a tap on it must change neither the level, nor the
    // report list, nor the feedback count.
    s.SetActive(false);
    EXPECT_FLOAT_EQ(s.Alpha(), 0.2f);
    Click(s.ScreenRect().Center());
    EXPECT_EQ(s.Level(), 0);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(feedback, 0);
}

TEST_F(ToggleTest, ItsLabelShowsTheLevelsKeyOnTheSideTheKnobLeft) {
    ToggleSwitcher& s = AddSwitch(OffOn());
    s.ShowLabel(std::make_shared<engine::ui::test::FakeTextLayouter>(), {});
    ASSERT_NE(s.Label(), nullptr);
    canvas.Update();
    EXPECT_EQ(s.Label()->Text(), "menu.off") << "without localization the key is shown";
    const float offCentre = s.Label()->ScreenRect().Center().x;
    EXPECT_GT(offCentre, s.ScreenRect().Center().x) << "right of the knob at the left end";
    // Only a layout pass follows this tap, no frames, so the label changes its text and side at
    // once instead of waiting for the knob to arrive.
    Click(s.ScreenRect().Center());
    canvas.Update();
    EXPECT_EQ(s.Label()->Text(), "menu.on");
    EXPECT_LT(s.Label()->ScreenRect().Center().x, s.ScreenRect().Center().x);
}

TEST_F(ToggleTest, AMirroredSwitchStartsAtTheRightEndWithItsLabelOnTheLeft) {
    ToggleSwitcher& s = AddSwitch(OffOn());
    s.ShowLabel(std::make_shared<engine::ui::test::FakeTextLayouter>(), {});
    // Taken before mirroring, while level 0 still sits at the left. Mirroring swaps the ends:
    // level 0 moves to leftEnd + 100 and level 1 to leftEnd.
    const float leftEnd = s.Knob().Position().x;
    s.SetMirrored(true);
    canvas.Update();
    EXPECT_FLOAT_EQ(s.Knob().Position().x, leftEnd + 100.0f) << "off sits at the right end";
    EXPECT_LT(s.Label()->ScreenRect().Center().x, s.ScreenRect().Center().x);
    Click(s.ScreenRect().Center());
    app.runFrames(30);
    canvas.Update();
    EXPECT_EQ(reported, std::vector<int>{1});
    EXPECT_FLOAT_EQ(s.Knob().Position().x, leftEnd) << "on slides to the left end";
    EXPECT_GT(s.Label()->ScreenRect().Center().x, s.ScreenRect().Center().x);
}

}  // namespace
}  // namespace game::ui::widgets
