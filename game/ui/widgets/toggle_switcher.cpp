#include "game/ui/widgets/toggle_switcher.h"

#include <algorithm>
#include <utility>

#include "engine/core/assert.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/localization/localization_manager.h"
#include "game/ui/widgets/button.h"

namespace game::ui::widgets {

using engine::ui::PointerEventType;
namespace tween = engine::tween;

namespace {
constexpr float KNOB_INSET = 0.08f;  // of the track's height, on every side of the knob
}

ToggleSwitcher::ToggleSwitcher(std::vector<ToggleLevel> levels, std::string name)
    : Element(std::move(name)), levels(std::move(levels)) {
    TOSSMERE_ASSERT(!this->levels.empty(), "a ToggleSwitcher needs at least one level");
    SetRaycastTarget(true);
    SetAccepts(PointerEventType::CLICK, true);
    bg = &Add<engine::ui::Image>("Button");
    bg->Stretch();
    bg->SetCornerRadius(1000.0f);  // a pill: clamped to half the height
    knob = &Add<engine::ui::Image>("Knob");
    knob->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    knob->SetCornerRadius(1000.0f);
    UpdateToggle(true);
}

ToggleSwitcher::~ToggleSwitcher() {
    knobTween.Kill();
    colorTween.Kill();
}

void ToggleSwitcher::ShowLabel(std::shared_ptr<engine::ui::TextLayouter> text,
                               engine::ui::TextStyle style) {
    if (!label) {
        label = &Add<engine::ui::Label>(std::move(text), "Label");
        if (auto* localization = game::localization::LocalizationManager::instance)
            languageChanged = localization->UpdateLanguage.Connect([this] { RefreshLabel(); });
    }
    style.wrap = false;
    label->SetStyle(style);
    RefreshLabel();
}

void ToggleSwitcher::RefreshLabel() {
    if (!label)
        return;
    // The label takes the part of the track the knob has left: the right side at the first
    // level, the left at the last.
    const glm::vec2 track = Size();
    const float inset = track.y * 0.25f;
    const bool knobAtStart = toggleLevel * 2 < LevelCount() - 1 || LevelCount() == 1;
    const bool knobLeft = knobAtStart != mirrored;
    label->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    label->SetOffsets({knobLeft ? track.y : inset, 0.0f}, {knobLeft ? -inset : -track.y, 0.0f});
    const std::string& key = levels[toggleLevel].key;
    auto* localization = game::localization::LocalizationManager::instance;
    label->SetText(localization ? localization->GetLocalizedValue(key) : key);
}

void ToggleSwitcher::OnPointer(const engine::ui::PointerEvent& event) {
    if (!isActive)
        return;
    Element::OnPointer(event);
    if (event.type == PointerEventType::CLICK) {
        Toggle();
        PlayTapFeedback();
    }
}

void ToggleSwitcher::Toggle() {
    toggleLevel = (toggleLevel + 1) % LevelCount();
    UpdateToggle(false);
    InvokeToggle(toggleLevel);
}

void ToggleSwitcher::SetToggleLevel(int level, bool instant) {
    toggleLevel = level;
    UpdateToggle(instant);
}

void ToggleSwitcher::InvokeToggle(int level) {
    if (onToggle)
        onToggle(level);
}

void ToggleSwitcher::SetActive(bool active) {
    isActive = active;
    SetAlpha(active ? 1.0f : 0.2f);
}

float ToggleSwitcher::TargetFraction() const {
    return LevelCount() > 1 ? float(toggleLevel) / float(LevelCount() - 1) : 0.0f;
}

void ToggleSwitcher::PlaceKnob(float fraction) {
    knobFraction = fraction;
    // The knob is a square of the track's height (less an inset) sliding from the left end
    // to the right end (the other way when mirrored).
    const glm::vec2 track = Size();
    const float side = track.y * (1.0f - 2.0f * KNOB_INSET);
    const float travel = std::max(0.0f, track.x - track.y);
    knob->SetAnchor({0.0f, 0.5f});
    knob->SetPivot({0.5f, 0.5f});
    knob->SetSize({side, side});
    knob->SetPosition({track.y * 0.5f + travel * (mirrored ? 1.0f - fraction : fraction), 0.0f});
}

void ToggleSwitcher::SetMirrored(bool on) {
    if (on == mirrored)
        return;
    mirrored = on;
    RefreshLabel();
    PlaceKnob(knobFraction);
}

void ToggleSwitcher::UpdateToggle(bool instant) {
    toggleLevel = std::clamp(toggleLevel, 0, LevelCount() - 1);
    knobTween.Kill();
    colorTween.Kill();
    RefreshLabel();
    const glm::vec4 color = levels[toggleLevel].color;
    const float to = TargetFraction();
    if (instant) {
        bg->SetColor(color);
        PlaceKnob(to);
        return;
    }
    knobTween = tween::To<float>([this] { return knobFraction; },
                                 [this](const float& f) { PlaceKnob(f); }, to, KNOB_SECONDS)
                    .SetTimeMode(tween::TimeMode::REAL);
    colorTween = tween::To<glm::vec4>([this] { return bg->Color(); },
                                      [this](const glm::vec4& c) { bg->SetColor(c); }, color,
                                      KNOB_SECONDS)
                     .SetTimeMode(tween::TimeMode::REAL);
}

}  // namespace game::ui::widgets
