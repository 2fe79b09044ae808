// The feedback form's shift: up by shiftAmount while its field is edited, back down after, a
// quick second focus replacing the running move rather than adding to it; and a missing
// reference reported and the component stood down.

#include "game/ui/menus/keyboard_shift_input_field.h"

#include <gtest/gtest.h>

#include "engine/ui/input_field.h"
#include "tests/game/ui/menu_page_fixture.h"

namespace game::ui::menus {
namespace {

using KeyboardShiftTest = test::MenuPageTest;

TEST_F(KeyboardShiftTest, FocusRaisesTheFormOnceAndLosingItLowersIt) {
    auto& form = canvas->Canvas().Root().Add<engine::ui::Element>("FeedbackPanel");
    form.SetSize({800.0f, 600.0f});
    form.SetPosition({0.0f, -200.0f});
    auto& field = form.Add<engine::ui::InputField>(canvas->Text(), "Field");
    auto* shift = interface->AddComponent<KeyboardShiftInputField>();
    shift->feedbackPanel = &form;
    shift->field = &field;
    Frame();
    ASSERT_TRUE(shift->initialized);

    field.BeginEdit();
    Wait(0.1f);
    field.EndEdit();
    Frame();
    field.BeginEdit();  // focused again before the first move has finished
    Wait(shift->animDuration + 0.1f);
    EXPECT_NEAR(form.Position().y, -200.0f + shift->shiftAmount, 0.01f) << "raised once";
    field.EndEdit();
    Wait(shift->animDuration + 0.1f);
    EXPECT_NEAR(form.Position().y, -200.0f, 0.01f);
}

TEST_F(KeyboardShiftTest, AMissingReferenceIsNamedAndTheShiftStandsDown) {
    auto* shift = interface->AddComponent<KeyboardShiftInputField>();
    Frame();
    EXPECT_TRUE(log.Contains("KeyboardShiftInputField: no feedbackPanel")) << log.Text();
    EXPECT_FALSE(shift->enabled());
}

}  // namespace
}  // namespace game::ui::menus
