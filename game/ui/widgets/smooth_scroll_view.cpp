#include "game/ui/widgets/smooth_scroll_view.h"

#include <algorithm>
#include <cmath>

namespace game::ui::widgets {

using engine::ui::PointerEvent;
using engine::ui::PointerEventType;

namespace {
// ln(20): after wheelGlideSeconds 1/20 of the way is left.
constexpr float GLIDE_LOG = 2.9957f;
// Within this much of its target (canvas units) a glide ends there.
constexpr float GLIDE_SNAP = 0.25f;
}  // namespace

SmoothScrollView::SmoothScrollView(std::string name, engine::ui::ScrollSettings settings)
    : ScrollView(std::move(name), settings) {}

void SmoothScrollView::OnPointer(const PointerEvent& event) {
    if (event.type != PointerEventType::SCROLL || !Settings().vertical || IsDragging()) {
        // A finger takes over from a wheel glide.
        if (event.type == PointerEventType::DOWN)
            wheelGliding = false;
        ScrollView::OnPointer(event);
        return;
    }
    // Wheel up shows what is above: the offset (counted downwards) goes down.
    const float from = wheelGliding ? wheelTarget : ScrollOffset().y;
    wheelTarget = std::clamp(from - event.delta.y * Settings().wheelStep, 0.0f, MaxScroll().y);
    wheelGliding = true;
    StopMovement();
}

void SmoothScrollView::Tick(float dt) {
    ScrollView::Tick(dt);
    if (!wheelGliding || dt <= 0.0f)
        return;
    const glm::vec2 offset = ScrollOffset();
    const float target = std::clamp(wheelTarget, 0.0f, MaxScroll().y);
    const float left = (target - offset.y) * std::exp(-GLIDE_LOG / wheelGlideSeconds * dt);
    if (std::abs(left) < GLIDE_SNAP) {
        SetScrollOffset({offset.x, target});
        wheelGliding = false;
    } else {
        SetScrollOffset({offset.x, target - left});
    }
}

}  // namespace game::ui::widgets
