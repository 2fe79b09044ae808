// The packaged interface controllers played step by step: each state is reached when it
// should be, and the values in between follow the eases the interface has always used (the
// plate's out-back widening, out-quad fades and presses). Data that does not fit is one
// error line and the button still shows.

#include "game/ui/widgets/interface_animation.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/animation_player.h"
#include "engine/tween/ease.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/ui/widgets/button.h"
#include "tests/engine/test_fixture.h"

namespace game::ui::widgets {
namespace {

using engine::tween::Ease;
using engine::tween::Evaluate;

// Sets one bool (when named) and shows it at once, as the owners do, then plays seconds.
struct Step {
    const char* parameter;
    bool value;
    float seconds;
};

struct TimingCase {
    const char* name;
    const char* file;
    std::vector<Step> steps;
    const char* state;
    std::map<std::string, float> expected;
};

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class InterfaceControllerTimingTest : public engine::test::EngineTest,
                                      public ::testing::WithParamInterface<TimingCase> {};

TEST_P(InterfaceControllerTimingTest, StatesAndValuesFollowTheInterfacesEases) {
    const TimingCase& c = GetParam();
    auto controller = InterfaceController(c.file);
    ASSERT_FALSE(log.Contains("Animator controller")) << log.Text();
    engine::anim::AnimationPlayer player(controller);
    std::map<std::string, float> values;
    for (const char* path : {"plate/width", "opacity", "visible", "background/scale",
                             "background/press"})
        player.Bind(path, [&values, path](float v) { values[path] = v; });
    for (const Step& s : c.steps) {
        if (s.parameter) {
            player.SetBool(s.parameter, s.value);
            player.Advance(0.0f);
        }
        // In frames, as the app plays it.
        for (float t = 0.0f; t < s.seconds - 1e-5f; t += 1.0f / 100.0f)
            player.Advance(std::min(1.0f / 100.0f, s.seconds - t));
    }
    EXPECT_EQ(player.currentState(), c.state);
    for (const auto& [path, value] : c.expected) {
        ASSERT_TRUE(values.count(path)) << path << " was never written";
        EXPECT_NEAR(values[path], value, 2e-3f) << path;
    }
}

const float PLATE_AT_0_1 = 0.85f + 0.15f * Evaluate(Ease::OUT_BACK, 0.1f / 0.35f);
const float PLATE_AT_0_25 = 0.85f + 0.15f * Evaluate(Ease::OUT_BACK, 0.25f / 0.35f);
const float PRESS_AT_0_04 = Evaluate(Ease::OUT_QUAD, 0.04f / 0.08f);
const float RELEASE_AT_0_1 = 1.0f - Evaluate(Ease::OUT_QUAD, 0.1f / 0.3f);

INSTANTIATE_TEST_SUITE_P(
    Packaged, InterfaceControllerTimingTest,
    ::testing::Values(
        TimingCase{"plate_starts_hidden", "result_plate.json", {{nullptr, false, 0.5f}}, "hidden",
                   {{"opacity", 0.0f}, {"visible", 0.0f}}},
        TimingCase{"plate_reveal_begins_at_85_percent", "result_plate.json",
                   {{"shown", true, 0.0f}}, "revealing",
                   {{"plate/width", 0.85f}, {"opacity", 0.0f}, {"visible", 1.0f}}},
        TimingCase{"plate_widens_out_back_and_fades_out_quad", "result_plate.json",
                   {{"shown", true, 0.1f}}, "revealing",
                   {{"plate/width", PLATE_AT_0_1}, {"opacity", Evaluate(Ease::OUT_QUAD, 0.5f)}}},
        TimingCase{"plate_overshoots_then_settles", "result_plate.json", {{"shown", true, 0.25f}},
                   "revealing", {{"plate/width", PLATE_AT_0_25}, {"opacity", 1.0f}}},
        TimingCase{"plate_shown_after_0_35s", "result_plate.json", {{"shown", true, 0.36f}},
                   "shown", {{"plate/width", 1.0f}, {"opacity", 1.0f}}},
        TimingCase{"plate_hide_fades_out_quad_keeping_width", "result_plate.json",
                   {{"shown", true, 1.0f}, {"shown", false, 0.1f}}, "hiding",
                   {{"plate/width", 1.0f}, {"opacity", 1.0f - Evaluate(Ease::OUT_QUAD, 0.5f)},
                    {"visible", 1.0f}}},
        TimingCase{"plate_hidden_after_0_2s", "result_plate.json",
                   {{"shown", true, 1.0f}, {"shown", false, 0.21f}}, "hidden",
                   {{"opacity", 0.0f}, {"visible", 0.0f}}},
        TimingCase{"button_press_eases_out_quad", "button.json", {{"pressed", true, 0.04f}},
                   "pressed",
                   {{"background/scale", 1.0f - 0.05f * PRESS_AT_0_04},
                    {"background/press", PRESS_AT_0_04}, {"opacity", 1.0f}}},
        TimingCase{"button_pressed_after_0_08s", "button.json", {{"pressed", true, 0.09f}},
                   "pressed", {{"background/scale", 0.95f}, {"background/press", 1.0f}}},
        TimingCase{"button_release_over_0_3s", "button.json",
                   {{"pressed", true, 0.2f}, {"pressed", false, 0.1f}}, "normal",
                   {{"background/scale", 1.0f - 0.05f * RELEASE_AT_0_1},
                    {"background/press", RELEASE_AT_0_1}}},
        TimingCase{"button_early_release_eases_back_from_where_it_got", "button.json",
                   {{"pressed", true, 0.04f}, {"pressed", false, 0.3f}}, "normal",
                   {{"background/scale", 1.0f}, {"background/press", 0.0f}}},
        TimingCase{"button_disabled_at_half_alpha_at_once", "button.json",
                   {{"disabled", true, 0.0f}}, "disabled", {{"opacity", 0.5f}}},
        TimingCase{"button_disabled_mid_press_keeps_the_press_look", "button.json",
                   {{"pressed", true, 0.2f}, {"disabled", true, 0.5f}}, "disabled",
                   {{"opacity", 0.5f}, {"background/scale", 0.95f}}},
        TimingCase{"button_enabled_while_held_is_pressed_at_once", "button.json",
                   {{"pressed", true, 0.2f}, {"disabled", true, 0.1f}, {"disabled", false, 0.0f}},
                   "pressed", {{"opacity", 1.0f}, {"background/scale", 0.95f}}}),
    [](const auto& info) { return std::string(info.param.name); });

class ButtonBadDataTest : public engine::test::EngineTest {
  protected:
    ButtonBadDataTest() { canvas.SetScreen({1080, 1920}); }
    engine::ui::Canvas canvas;
};

TEST_F(ButtonBadDataTest, AControllerThatDoesNotFitIsOneLineAndTheButtonStillShowsItsLooks) {
    struct Case {
        const char* name;
        const char* json;
        const char* lacks;
    };
    for (const Case& c :
         {Case{"not_json", "{\"states\": [{\"name\": \"normal\"}", "lacks state \"normal\""},
          Case{"no_disabled_state",
               R"({"parameters": [{"name": "pressed", "type": "bool"}, {"name": "disabled", "type": "bool"}],
                   "states": [{"name": "normal"}, {"name": "pressed"}]})",
               "lacks state \"disabled\"; showing its looks without animating"}}) {
        SCOPED_TRACE(c.name);
        log.Clear();
        auto& button = canvas.Root().Add<StandardButton>(c.name);
        button.SetSize({400.0f, 160.0f});
        button.SetController(std::make_shared<engine::anim::AnimatorController>(
            engine::anim::AnimatorController::FromJson(c.json, "bad_button.json")));
        EXPECT_TRUE(log.Contains(std::string("StandardButton: animator controller 'bad_button.json' ") +
                                 c.lacks))
            << log.Text();
        canvas.Update();
        EXPECT_FLOAT_EQ(button.Alpha(), 1.0f) << "never invisible";
        EXPECT_TRUE(button.IsVisible());
        EXPECT_FLOAT_EQ(button.Background().Color().a, button.UnpressedAlpha());

        canvas.PointerDown(button.ScreenRect().Center());
        EXPECT_FLOAT_EQ(button.BackgroundScale(), StandardButton::PRESSED_SCALE) << "snaps to the press";
        EXPECT_FLOAT_EQ(button.Background().Color().a, button.PressedAlpha());
        canvas.PointerUp(button.ScreenRect().Center());
        EXPECT_FLOAT_EQ(button.BackgroundScale(), 1.0f);
        button.SetDisabled(true);
        EXPECT_FLOAT_EQ(button.Alpha(), StandardButton::DISABLED_ALPHA);
        app.runFrames(5);
        EXPECT_FLOAT_EQ(button.Alpha(), StandardButton::DISABLED_ALPHA);
        canvas.Root().Destroy(button);
    }
}

}  // namespace
}  // namespace game::ui::widgets
