#include "game/ui/menus/keyboard_shift_input_field.h"

#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "engine/ui/element.h"
#include "engine/ui/input_field.h"

namespace game::ui::menus {

void KeyboardShiftInputField::Start() {
    // A missing reference is the scene's data, not code: say which and stand down.
    if (!feedbackPanel || !field) {
        engine::core::LogError(std::string("KeyboardShiftInputField: no ") +
                               (!feedbackPanel ? "feedbackPanel" : "field") + " set");
        SetEnabled(false);
        return;
    }
    originalAnchoredPos = feedbackPanel->Position();
    initialized = true;
}

void KeyboardShiftInputField::OnDestroy() { moveTween.Kill(); }

void KeyboardShiftInputField::Update() {
    if (!initialized)
        return;
    const bool focused = field->IsEditing();
    if (focused && !wasFocusedLastFrame)
        ShiftUp();
    else if (!focused && wasFocusedLastFrame)
        ShiftDown();
    wasFocusedLastFrame = focused;
}

void KeyboardShiftInputField::ShiftUp() { MoveTo(originalAnchoredPos + glm::vec2(0.0f, shiftAmount)); }

void KeyboardShiftInputField::ShiftDown() { MoveTo(originalAnchoredPos); }

void KeyboardShiftInputField::MoveTo(glm::vec2 target) {
    if (!feedbackPanel)
        return;
    moveTween.Kill();
    engine::ui::Element* panel = feedbackPanel;
    moveTween = engine::tween::To<glm::vec2>([panel] { return panel->Position(); },
                                             [panel](const glm::vec2& p) { panel->SetPosition(p); },
                                             target, animDuration)
                    .SetEase(ease)
                    .SetTimeMode(engine::tween::TimeMode::REAL);
}

}  // namespace game::ui::menus
