#pragma once
// A level control: a row of notches set by touching or sliding a finger over them. The
// notches up to the one under the finger light up, the rest dim, and the setter reports the
// level; each notch the finger enters ticks once (the menu's tick sound and the button-tap
// haptic). Setting the level from code (SetInitialLevel) reports it without tick or haptic.

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/signal.h"
#include "engine/ui/image.h"

namespace game::ui::menus {

class LevelSetter;

/// One notch of a level setter.
class LevelNotch : public engine::ui::Image {
  public:
    explicit LevelNotch(std::string name = {});

    LevelSetter* levelSetter = nullptr;
    int notchNum = 0;
    engine::ui::Image* notchImg = nullptr;
    glm::vec4 onColor{1.0f, 1.0f, 1.0f, 0.8f};
    glm::vec4 offColor{1.0f, 1.0f, 1.0f, 0.3f};

    void SetOn(bool on);
};

class LevelSetter : public engine::ui::Element {
  public:
    /// count notches side by side, each width wide with gap between (canvas units).
    LevelSetter(int count, std::string name = {}, float width = 60.0f, float height = 90.0f,
                float gap = 16.0f);

    std::vector<LevelNotch*> levelNotches;
    /// Raised with the level set.
    engine::core::Signal<int> adjusted;
    /// The menu clip played once per notch entered.
    std::string tickSound = "tick";

    /// A finger entered notch n: light 0..n, report n, tick and buzz.
    void NotchTouched(int n);
    /// The same lighting and report, silent.
    void SetInitialLevel(int n);
    /// The level shown (-1 before any).
    int Level() const { return level; }
    /// Ticks played so far (the sound itself goes through the menu's audio).
    int Ticks() const { return ticks; }

  protected:
    void OnPointer(const engine::ui::PointerEvent& event) override;

  private:
    void Light(int n);
    int NotchAt(float screenX) const;

    int level = -1;
    int ticks = 0;
    // The notch under the finger now; -1 between touches.
    int touched = -1;
};

}  // namespace game::ui::menus
