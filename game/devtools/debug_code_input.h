#pragma once
// The hidden code that switches the developer mode on: ten inputs, each a pull of a menu's
// list past its top (a swipe down) or a tap on the spot beside it. A wrong input starts the
// entry over, with no lock-out; the tenth right one switches the mode on.

#include <array>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/component.h"

namespace engine::ui {
class ScrollView;
}

namespace game::devtools {

enum class DebugInput { SWIPEDOWN, TAP };

/// Reads the code off a scroll view and a tap target; lives in the flip scene's interface.
class DebugCodeInput : public engine::scene::Component {
  public:
    /// The access code. Part of the build, not of any data file a player could read.
    static constexpr std::array<DebugInput, 10> accessCode{
        DebugInput::SWIPEDOWN, DebugInput::SWIPEDOWN, DebugInput::TAP,       DebugInput::TAP,
        DebugInput::SWIPEDOWN, DebugInput::TAP,       DebugInput::SWIPEDOWN, DebugInput::TAP,
        DebugInput::TAP,       DebugInput::SWIPEDOWN};
    /// A tap is a touch lifted within this long of going down, having moved at most
    /// tapSlop pixels.
    static constexpr double tapSeconds = 0.5;
    static constexpr float tapSlop = 30.0f;

    std::array<DebugInput, 10> debugPassword = accessCode;
    /// The inputs entered so far: always a right beginning of the code.
    std::vector<DebugInput> passwordInput;
    /// Finds the list whose pull past the top is a swipe down, each frame (the page that
    /// owns it may rebuild it); empty or null: no swipe counts.
    std::function<engine::ui::ScrollView*()> scrollRect;
    /// Whether a screen point (pixels, origin bottom left) is on the tap target; empty: no
    /// tap counts.
    std::function<bool(glm::vec2)> tapTarget;

    /// A drag of scrollRect ended at that normalised position (y >= 1: at or past the top).
    void ScrollRectDragEnd(glm::vec2 normalizedPosition);
    /// The tap target was tapped.
    void Tap();
    /// Adds one input and checks the entry against the code.
    void AddInput(DebugInput input);

  protected:
    void Update() override;

  private:
    bool wasDragging = false;
    float lastDragY = 0.0f;
    bool tapDown = false;
    double tapStart = 0.0;
    glm::vec2 tapFrom{0.0f};
};

}  // namespace game::devtools
