#include "game/ui/widgets/underlay.h"

#include <glm/geometric.hpp>

#include "engine/core/time.h"
#include "game/flip/coin_scene_manager.h"
#include "game/flip/flip_touch_dispatch.h"
#include "game/ui/widgets/button.h"

namespace game::ui::widgets {

using engine::ui::PointerEventType;

Underlay::Underlay(std::string name) : Element(std::move(name)) {
    Stretch();
    SetRaycastTarget(true);
    SetAccepts(PointerEventType::DOWN, true);
    SetAccepts(PointerEventType::UP, true);
    // Taking drags keeps a slide that starts here from moving anything behind or around it.
    SetAccepts(PointerEventType::DRAG_BEGIN, true);
    SetAccepts(PointerEventType::DRAG, true);
    SetAccepts(PointerEventType::DRAG_END, true);
    // Made in the flip scene, it takes that scene's tap limits at once.
    if (auto* manager = game::flip::CoinSceneManager::instance)
        if (auto* dispatch = manager->GetComponent<game::flip::FlipTouchDispatch>())
            CopyLimits(*dispatch);
}

void Underlay::CopyLimits(const game::flip::FlipTouchDispatch& dispatch) {
    tapTimeMax = dispatch.tapTimeThreshold;
    fingerSlipMax = dispatch.fingerSlipThreshold;
}

void Underlay::OnPointer(const engine::ui::PointerEvent& event) {
    Element::OnPointer(event);
    const float now = engine::core::Time::unscaledTime();
    switch (event.type) {
        case PointerEventType::DOWN:
            diff = glm::vec2(0.0f);
            lastTouchPos = event.position;
            touchDownTime = now;
            break;
        case PointerEventType::DRAG_BEGIN:
        case PointerEventType::DRAG:
            diff += event.position - lastTouchPos;
            lastTouchPos = event.position;
            break;
        case PointerEventType::UP: {
            diff += event.position - lastTouchPos;
            lastTouchPos = event.position;
            const bool tap = now - touchDownTime < tapTimeMax && glm::length(diff) < fingerSlipMax;
            if (!tap)
                break;
            if (onTap)
                onTap();
            if (!silent)
                PlayTapFeedback();
            break;
        }
        default: break;
    }
}

}  // namespace game::ui::widgets
