#include "engine/ui/toggle.h"

#include <algorithm>

namespace engine::ui {

Toggle::Toggle(std::string name) : Image(std::move(name)) {
    SetRaycastTarget(true);
    SetAccepts(PointerEventType::CLICK, true);
}

Toggle::~Toggle() {
    if (group)
        group->Leave(*this);
}

void Toggle::SetOn(bool newOn) {
    Apply(newOn, true);
}

void Toggle::SetOnWithoutNotify(bool newOn) {
    Apply(newOn, false);
}

void Toggle::Apply(bool newOn, bool notify) {
    if (newOn == on)
        return;
    if (!newOn && group && !group->allowSwitchOff)
        return;  // the last one on in a group that needs one
    if (newOn && group) {
        if (Toggle* was = group->ActiveToggle(); was && was != this) {
            was->on = false;
            was->ShowGraphic();
            if (notify)
                was->valueChanged.Emit(false);
        }
    }
    on = newOn;
    ShowGraphic();
    MarkDirty();
    if (notify) {
        valueChanged.Emit(on);
        if (group)
            group->activeChanged.Emit(group->ActiveToggle());
    }
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
    if (newGroup == group)
        return;
    if (group)
        group->Leave(*this);
    group = newGroup;
    if (group)
        group->Join(*this);
}

void Toggle::SetGraphic(Element* newGraphic) {
    graphic = newGraphic;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (graphic)
        graphic->SetVisible(on);
}

void Toggle::SetInteractable(bool newInteractable) {
    interactable = newInteractable;
}

void Toggle::OnPointer(const PointerEvent& event) {
    if (event.type == PointerEventType::CLICK && interactable)
        SetOn(!on);
    Image::OnPointer(event);
}

ToggleGroup::ToggleGroup(bool allow) : allowSwitchOff(allow) {}

ToggleGroup::~ToggleGroup() {
    for (Toggle* toggle : toggles) toggle->group = nullptr;
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* toggle : toggles)
        if (toggle->on)
            return toggle;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff() {
    const bool allow = allowSwitchOff;
    allowSwitchOff = true;
    Toggle* was = ActiveToggle();
    if (was)
        was->SetOn(false);
    allowSwitchOff = allow;
}

void ToggleGroup::Join(Toggle& toggle) {
    // A second one joining while on: the newcomer gives way, silently.
    if (toggle.on && ActiveToggle() != nullptr) {
        toggle.on = false;
        toggle.ShowGraphic();
        toggle.MarkDirty();
    }
    toggles.push_back(&toggle);
}

void ToggleGroup::Leave(Toggle& toggle) {
    toggles.erase(std::remove(toggles.begin(), toggles.end(), &toggle), toggles.end());
}

}  // namespace engine::ui
