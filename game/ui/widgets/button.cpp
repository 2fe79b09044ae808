#include "game/ui/widgets/button.h"

#include <utility>

#include "engine/core/assert.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/flip/haptics_manager.h"
#include "game/ui/widgets/interface_animation.h"

namespace game::ui::widgets {

using engine::ui::PointerEvent;
using engine::ui::PointerEventType;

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

constexpr const char* CONTROLLER_FILE = "button.json";

bool Fits(const engine::anim::AnimatorController& controller) {
    return ControllerFits(controller, "StandardButton", {"normal", "pressed", "disabled"},
                          {"pressed", "disabled"});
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

    animation.SetOwnerName("button '" + Name() + "'");
    animation.SetTimeMode(engine::anim::AnimatorTime::REAL);
    animation.Bind("background/scale", [this](float v) {
        if (v != bgScale)
            SetBackgroundScale(v);
    });
    // Mixed so that 0 and 1 give the preset's alphas exactly.
    animation.Bind("background/press", [this](float v) {
        const float a = unPressedAlpha * (1.0f - v) + pressedAlpha * v;
        if (a != bgImage->Color().a)
            SetBackgroundAlpha(a);
    });
    animation.Bind("opacity", [this](float v) { SetAlpha(v); });
    // Checked once: every button shares the file.
    static const bool sharedFits = Fits(*InterfaceController(CONTROLLER_FILE));
    animated = sharedFits;
    animation.SetController(InterfaceController(CONTROLLER_FILE));
    animation.StartAutoAdvance();
}

StandardButton::~StandardButton() = default;

void StandardButton::SetController(std::shared_ptr<const engine::anim::AnimatorController> controller) {
    TOSSMERE_ASSERT(controller != nullptr, "StandardButton::SetController: pass a controller");
    if (!controller)
        return;
    animated = Fits(*controller);
    animation.SetController(std::move(controller));
    ShowLook();
}

void StandardButton::AddClickListener(std::function<void()> listener) {
    listeners.push_back(std::move(listener));
}

void StandardButton::SetDisabled(bool disabled) {
    isDisabled = disabled;
    ShowLook();
}

void StandardButton::ShowLook() {
    if (!animated) {
        SetAlpha(isDisabled ? DISABLED_ALPHA : 1.0f);
        if (!isDisabled) {
            SetBackgroundScale(pointerIsDown ? PRESSED_SCALE : 1.0f);
            SetBackgroundAlpha(pointerIsDown ? pressedAlpha : unPressedAlpha);
        }
        return;
    }
    animation.SetBool("pressed", pointerIsDown);
    animation.SetBool("disabled", isDisabled);
    // The change shows in this frame (a disabled button is at half alpha at once); blends
    // go on at the frame's animation step.
    animation.Advance(0.0f);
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
            pointerIsDown = true;
            ShowLook();
            break;
        case PointerEventType::UP:
            pointerIsDown = false;
            ShowLook();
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
