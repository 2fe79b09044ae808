#pragma once
// Moves the feedback form up while its text field has the keyboard, so the on-screen
// keyboard does not cover it, and back down when the field lets go. Each move replaces the
// one still running (a quick second focus does not stack the shift) and runs on real time.

#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine::ui {
class Element;
class InputField;
}

namespace game::ui::menus {

class KeyboardShiftInputField : public engine::scene::Component {
  public:
    /// The rectangle to move and the field to watch; both must be set before Start.
    engine::ui::Element* feedbackPanel = nullptr;
    engine::ui::InputField* field = nullptr;
    float shiftAmount = 300.0f;
    float animDuration = 0.25f;
    engine::tween::Ease ease = engine::tween::Ease::OUT_QUAD;

    glm::vec2 originalAnchoredPos{0.0f};
    engine::tween::Tween moveTween;
    bool initialized = false;
    bool wasFocusedLastFrame = false;

    /// Moves the panel to its raised place / back to its resting place.
    void ShiftUp();
    void ShiftDown();

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void MoveTo(glm::vec2 target);
};

}  // namespace game::ui::menus
