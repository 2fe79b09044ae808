#include "game/ui/widgets/button.h"

#include <utility>

#include "engine/core/assert.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/flip/haptics_manager.h"

namespace game::ui::widgets {

using engine::ui::PointerEvent;
using engine::ui::PointerEventType;
namespace tween = engine::tween;

namespace {

struct TapFeedbackSlot {
    const void* owner = nullptr;
    std::function<void()> feedback;
};

TapFeedbackSlot& Slot() {
    static TapFeedbackSlot slot;
    return slot;
}

struct AlphaPair {
    float rest;
    float pressed;
};

AlphaPair PresetAlphas(StandardButton::Preset preset) {
    switch (preset) {
        case StandardButton::Preset::MAKER: return {0.9f, 1.0f};
        case StandardButton::Preset::MORE_OPAQUE: return {0.4f, 0.57f};
        case StandardButton::Preset::COIN: return {0.6f, 0.72f};
        case StandardButton::Preset::UNDERLAY: return {0.48f, 0.56f};
        case StandardButton::Preset::DEFAULT: break;
    }
    return {0.25f, 0.42f};
}

}  // namespace

void InstallTapFeedback(const void* owner, std::function<void()> feedback) {
    TOSSMERE_ASSERT(owner, "InstallTapFeedback needs an owner to uninstall it later");
    Slot() = {owner, std::move(feedback)};
}

void UninstallTapFeedback(const void* owner) {
    if (Slot().owner == owner)
        Slot() = {};
}

void PlayTapFeedback() {
    if (Slot().feedback) {
        Slot().feedback();
        return;
    }
    if (game::flip::HapticsManager* haptics = game::flip::HapticsManager::instance)
        haptics->ButtonTap();
}

void SetStretchedScale(engine::ui::Element& child, float scale) {
    glm::vec2 parentSize{0.0f};
    if (engine::ui::Element* parent = child.Parent()) {
        const engine::ui::Canvas* canvas = parent->GetCanvas();
        if (canvas && canvas->ScaleFactor() > 0.0f && !parent->ScreenRect().IsEmpty())
            parentSize = parent->ScreenRect().Size() / canvas->ScaleFactor();
        else
            parentSize = parent->Size();
    }
    const glm::vec2 inset = parentSize * (1.0f - scale) * 0.5f;
    child.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    child.SetOffsets(inset, -inset);
}

StandardButton::StandardButton(std::string name, Kind kind, Preset preset)
    : Element(std::move(name)), kind(kind) {
    const AlphaPair alphas = PresetAlphas(preset);
    unPressedAlpha = alphas.rest;
    pressedAlpha = alphas.pressed;
    SetRaycastTarget(true);
    SetAccepts(PointerEventType::DOWN, true);
    SetAccepts(PointerEventType::UP, true);
    SetAccepts(PointerEventType::CLICK, true);
    bgImage = &Add<engine::ui::Image>("Button");
    bgImage->Stretch();
    bgImage->SetCornerRadius(24.0f);
    SetBackgroundAlpha(unPressedAlpha);
}

StandardButton::~StandardButton() {
    scaleTween.Kill();
    alphaTween.Kill();
}

void StandardButton::AddClickListener(std::function<void()> listener) {
    listeners.push_back(std::move(listener));
}

void StandardButton::SetDisabled(bool disabled) {
    isDisabled = disabled;
    SetAlpha(disabled ? 0.5f : 1.0f);
}

void StandardButton::SetBackgroundColor(glm::vec3 rgb) {
    bgRgb = rgb;
    SetBackgroundAlpha(bgImage->Color().a);
}

void StandardButton::SetBackgroundAlpha(float alpha) {
    bgImage->SetColor(glm::vec4(bgRgb, alpha));
}

void StandardButton::SetBackgroundScale(float scale) {
    bgScale = scale;
    SetStretchedScale(*bgImage, scale);
}

void StandardButton::InvokeListeners() {
    // A copy: a listener may add listeners or destroy the button's parent tree.
    const auto run = listeners;
    for (const auto& listener : run) listener();
}

void StandardButton::Feedback(bool pressed) {
    scaleTween.Kill();
    alphaTween.Kill();
    const float seconds = pressed ? PRESS_SECONDS : RELEASE_SECONDS;
    const float scaleTo = pressed ? PRESSED_SCALE : 1.0f;
    const float alphaTo = pressed ? pressedAlpha : unPressedAlpha;
    // Menus animate while the game is paused: the press look runs on real time.
    scaleTween = tween::To<float>([this] { return bgScale; },
                                  [this](const float& s) { SetBackgroundScale(s); }, scaleTo,
                                  seconds)
                     .SetTimeMode(tween::TimeMode::REAL);
    alphaTween = tween::To<float>([this] { return bgImage->Color().a; },
                                  [this](const float& a) { SetBackgroundAlpha(a); }, alphaTo,
                                  seconds)
                     .SetTimeMode(tween::TimeMode::REAL);
}

void StandardButton::OnPointer(const PointerEvent& event) {
    if (kind == Kind::MASTER && event.type == PointerEventType::CLICK) {
        Element::OnPointer(event);
        InvokeListeners();
        return;
    }
    if (isDisabled) {
        if (kind == Kind::ARROW && event.type == PointerEventType::CLICK && onArrowTapped)
            onArrowTapped();
        return;
    }
    // Handlers added with On see the same events as the listeners: none while disabled.
    Element::OnPointer(event);
    switch (event.type) {
        case PointerEventType::DOWN:
            Feedback(true);
            pointerIsDown = true;
            break;
        case PointerEventType::UP:
            Feedback(false);
            pointerIsDown = false;
            break;
        case PointerEventType::CLICK:
            InvokeListeners();
            PlayTapFeedback();
            if (kind == Kind::ARROW && onArrowTapped)
                onArrowTapped();
            break;
        default: break;
    }
}

}  // namespace game::ui::widgets
