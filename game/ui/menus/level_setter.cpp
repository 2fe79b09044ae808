#include "game/ui/menus/level_setter.h"

#include <algorithm>

#include "game/flip/haptics_manager.h"
#include "game/ui/menus/menu_controller.h"

namespace game::ui::menus {

using engine::ui::PointerEventType;

LevelNotch::LevelNotch(std::string name) : Image(std::move(name)) {
    notchImg = this;
    SetCornerRadius(12.0f);
    SetOn(false);
}

void LevelNotch::SetOn(bool on) { SetColor(on ? onColor : offColor); }

LevelSetter::LevelSetter(int count, std::string name, float width, float height, float gap)
    : Element(std::move(name)) {
    const float total = float(count) * width + float(std::max(0, count - 1)) * gap;
    SetSize({total, height});
    SetRaycastTarget(true);
    SetAccepts(PointerEventType::DOWN, true);
    SetAccepts(PointerEventType::DRAG_BEGIN, true);
    SetAccepts(PointerEventType::DRAG, true);
    SetAccepts(PointerEventType::DRAG_END, true);
    SetAccepts(PointerEventType::UP, true);
    for (int i = 0; i < count; ++i) {
        auto& notch = Add<LevelNotch>("LevelNotch");
        notch.SetAnchor({0.0f, 0.5f});
        notch.SetPivot({0.0f, 0.5f});
        notch.SetPosition({float(i) * (width + gap), 0.0f});
        notch.SetSize({width, height});
        // When the setter wakes, notch i learns its number and its setter.
        notch.notchNum = i;
        notch.levelSetter = this;
        levelNotches.push_back(&notch);
    }
}

void LevelSetter::Light(int n) {
    for (LevelNotch* notch : levelNotches)
        notch->SetOn(notch->notchNum <= n);
    level = n;
    adjusted.Emit(n);
}

void LevelSetter::NotchTouched(int n) {
    Light(n);
    ++ticks;
    if (auto* haptics = flip::HapticsManager::instance)
        haptics->ButtonTap();
    if (auto* menu = MenuController::instance)
        menu->PlayMenuAudio(tickSound);
}

void LevelSetter::SetInitialLevel(int n) { Light(n); }

int LevelSetter::NotchAt(float screenX) const {
    // The nearest notch to the finger, so a finger in a gap or past an end still counts.
    int best = -1;
    float bestDistance = 0.0f;
    for (const LevelNotch* notch : levelNotches) {
        const engine::ui::Rect& rect = notch->ScreenRect();
        const float distance = screenX < rect.min.x   ? rect.min.x - screenX
                               : screenX > rect.max.x ? screenX - rect.max.x
                                                      : 0.0f;
        if (best < 0 || distance < bestDistance) {
            best = notch->notchNum;
            bestDistance = distance;
        }
    }
    return best;
}

void LevelSetter::OnPointer(const engine::ui::PointerEvent& event) {
    switch (event.type) {
        case PointerEventType::DOWN:
        case PointerEventType::DRAG_BEGIN:
        case PointerEventType::DRAG: {
            const int n = NotchAt(event.position.x);
            if (n >= 0 && n != touched) {
                touched = n;
                NotchTouched(n);
            }
            break;
        }
        case PointerEventType::UP:
        case PointerEventType::DRAG_END:
            touched = -1;
            break;
        default:
            break;
    }
}

}  // namespace game::ui::menus
