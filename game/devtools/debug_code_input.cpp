#include "game/devtools/debug_code_input.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/scroll_view.h"
#include "game/devtools/debug_mode_manager.h"

namespace game::devtools {

void DebugCodeInput::ScrollRectDragEnd(glm::vec2 normalizedPosition) {
    engine::core::LogInfo(" drag end: (" + std::to_string(normalizedPosition.x) + ", " +
                          std::to_string(normalizedPosition.y) + ")");
    if (normalizedPosition.y >= 1.0f)
        AddInput(DebugInput::SWIPEDOWN);
}

void DebugCodeInput::Tap() {
    AddInput(DebugInput::TAP);
}

void DebugCodeInput::AddInput(DebugInput input) {
    passwordInput.push_back(input);
    if (!std::equal(passwordInput.begin(), passwordInput.end(), debugPassword.begin())) {
        // The input that broke the match goes too: the next attempt starts with the next one.
        passwordInput.clear();
        return;
    }
    if (passwordInput.size() < debugPassword.size())
        return;
    passwordInput.clear();
    if (DebugModeManager* manager = DebugModeManager::instance)
        manager->EnableDebugMode();
    else
        engine::core::LogWarning("DebugCodeInput: code entered, but no debug mode manager");
}

void DebugCodeInput::Update() {
    using engine::input::Input;
    using engine::input::TouchPhase;
    if (engine::ui::ScrollView* view = scrollRect ? scrollRect() : nullptr) {
        const bool dragging = view->IsDragging();
        if (dragging) {
            // A list that fits its view reports 0 however far it is pulled; the rubber
            // band's offset above the top says the pull went past it all the same.
            const float y = view->NormalizedPosition().y;
            lastDragY = view->ScrollOffset().y < 0.0f ? std::max(y, 1.0f) : y;
        } else if (wasDragging) {
            ScrollRectDragEnd({view->NormalizedPosition().x, lastDragY});
        }
        wasDragging = dragging;
    }
    if (!tapTarget || Input::touchCount() == 0)
        return;
    const engine::input::Touch touch = Input::GetTouch(0);
    const double now = engine::core::Time::realtimeSinceStartup();
    if (touch.phase == TouchPhase::BEGAN) {
        tapDown = tapTarget(touch.position);
        tapStart = now;
        tapFrom = touch.position;
    } else if (touch.phase == TouchPhase::ENDED && tapDown) {
        tapDown = false;
        if (now - tapStart <= tapSeconds && glm::distance(tapFrom, touch.position) <= tapSlop &&
            tapTarget(touch.position))
            Tap();
    } else if (touch.phase == TouchPhase::CANCELED) {
        tapDown = false;
    }
}

}  // namespace game::devtools
