#pragma once
// What an element is told about a finger (or the mouse) on it.

#include <cstdint>

#include <glm/vec2.hpp>

namespace engine::ui {

enum class PointerEventType : std::uint8_t {
    DOWN,        ///< the finger went down on the element
    UP,          ///< the finger that went down on the element was lifted, wherever it was
    CLICK,       ///< lifted on the same element it went down on, without slipping away
    DRAG_BEGIN,  ///< moved past the drag threshold after going down on the element
    DRAG,        ///< moved while dragging; goes to the element that got DRAG_BEGIN
    DRAG_END,    ///< lifted (or cancelled) after a drag
    SCROLL,      ///< a wheel or two-finger scroll over the element
};
inline constexpr int POINTER_EVENT_TYPE_COUNT = 7;

/// The name as written in logs and test output ("DOWN", ...).
const char* PointerEventTypeName(PointerEventType type);

struct PointerEvent {
    PointerEventType type = PointerEventType::DOWN;
    /// Where the finger is, in screen pixels, origin bottom left.
    glm::vec2 position{0.0f};
    /// Where it went down.
    glm::vec2 pressPosition{0.0f};
    /// Movement since the last event in pixels (DRAG), or the scroll amount (SCROLL: wheel
    /// steps, positive up and right).
    glm::vec2 delta{0.0f};
};

}  // namespace engine::ui
