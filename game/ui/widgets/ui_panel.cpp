#include "game/ui/widgets/ui_panel.h"

#include <utility>

#include "engine/tween/tweens.h"
#include "game/ui/widgets/button.h"

namespace game::ui::widgets {

namespace tween = engine::tween;

namespace {
constexpr float OPEN_FADE = 0.27f;
constexpr float CLOSE_FADE = 0.12f;
constexpr float SLIDE_FADE = 0.2f;
constexpr float OPEN_DOWN_WAIT = 0.07f;
constexpr float GROW = 0.16f;
constexpr float BEHIND = 0.96f;
constexpr float IN_FRONT = 1.04f;
}  // namespace

const char* TransitionName(UIPanel::Transition transition) {
    switch (transition) {
        case UIPanel::Transition::OPEN: return "Open";
        case UIPanel::Transition::CLOSE: return "Close";
        case UIPanel::Transition::OPEN_UP: return "OpenUp";
        case UIPanel::Transition::OPEN_DOWN: return "OpenDown";
        case UIPanel::Transition::CLOSE_UP: return "CloseUp";
        case UIPanel::Transition::CLOSE_DOWN: return "CloseDown";
        case UIPanel::Transition::OPEN_INSTANT: return "OpenInstant";
        case UIPanel::Transition::CLOSE_INSTANT: return "CloseInstant";
    }
    return "?";
}

float UIPanel::DurationOf(Transition transition) {
    switch (transition) {
        case Transition::OPEN: return OPEN_FADE;
        case Transition::CLOSE: return CLOSE_FADE;
        case Transition::OPEN_UP: return OPEN_FADE;
        case Transition::OPEN_DOWN: return OPEN_DOWN_WAIT + SLIDE_FADE;
        case Transition::CLOSE_UP:
        case Transition::CLOSE_DOWN: return SLIDE_FADE;
        case Transition::OPEN_INSTANT:
        case Transition::CLOSE_INSTANT: return 0.0f;
    }
    return 0.0f;
}

UIPanel::UIPanel(std::string name) : Element(std::move(name)) {
    Stretch();
    SetAlpha(0.0f);
    SetVisible(false);
    SetBlocksRaycasts(false);
}

UIPanel::~UIPanel() { StopTweens(); }

void UIPanel::StopTweens() {
    fade.Kill();
    grow.Kill();
}

void UIPanel::SetInteractive(bool on) {
    interactive = on;
    SetBlocksRaycasts(on);
    if (on)
        SetVisible(true);
}

void UIPanel::SetScale(float newScale) {
    scale = newScale;
    SetStretchedScale(*this, newScale);
}

void UIPanel::FadeTo(float to, float seconds, float delay, std::function<void()> then) {
    if (seconds <= 0.0f && delay <= 0.0f) {
        SetAlpha(to);
        if (then)
            then();
        return;
    }
    fade = tween::To<float>([this] { return Alpha(); }, [this](const float& a) { SetAlpha(a); },
                            to, seconds)
               .SetDelay(delay)
               .SetTimeMode(timeMode);
    if (then)
        fade.OnComplete(std::move(then));
}

void UIPanel::ScaleTo(float from, float to, float seconds) {
    SetScale(from);
    grow = tween::To<float>([this] { return scale; }, [this](const float& s) { SetScale(s); },
                            to, seconds)
               .SetTimeMode(timeMode);
}

void UIPanel::Open(std::function<void()> onDone) {
    StopTweens();
    SetInteractive(true);
    // A page left shrunk or grown by a directional close comes back at its own size.
    SetScale(1.0f);
    FadeTo(1.0f, OPEN_FADE, 0.0f, std::move(onDone));
    open = true;
}

void UIPanel::Close(std::function<void()> onDone) {
    StopTweens();
    SetInteractive(false);
    FadeTo(0.0f, CLOSE_FADE, 0.0f, [this, onDone = std::move(onDone)] {
        SetInactive();
        if (onDone)
            onDone();
    });
    open = false;
}

void UIPanel::OpenUp(std::function<void()> onDone) {
    StopTweens();
    SetInteractive(true);
    // The fade (0.27) outlasts the growth (0.16), so it carries the completion.
    FadeTo(1.0f, OPEN_FADE, 0.0f, std::move(onDone));
    ScaleTo(BEHIND, 1.0f, GROW);
    open = true;
}

void UIPanel::OpenDown(std::function<void()> onDone) {
    StopTweens();
    SetInteractive(true);
    FadeTo(1.0f, SLIDE_FADE, OPEN_DOWN_WAIT, std::move(onDone));
    ScaleTo(IN_FRONT, 1.0f, GROW);
    open = true;
}

void UIPanel::CloseUp(std::function<void()> onDone) { SlideClose(IN_FRONT, std::move(onDone)); }

void UIPanel::CloseDown(std::function<void()> onDone) { SlideClose(BEHIND, std::move(onDone)); }

void UIPanel::SlideClose(float toScale, std::function<void()> onDone) {
    StopTweens();
    SetInteractive(false);
    FadeTo(0.0f, SLIDE_FADE, 0.0f, [this, onDone = std::move(onDone)] {
        SetInactive();
        if (onDone)
            onDone();
    });
    ScaleTo(scale, toScale, SLIDE_FADE);
    open = false;
}

void UIPanel::OpenInstant(std::function<void()> onDone) {
    StopTweens();
    SetInteractive(true);
    SetScale(1.0f);
    FadeTo(1.0f, 0.0f, 0.0f, std::move(onDone));
    open = true;
}

void UIPanel::CloseInstant(std::function<void()> onDone) {
    StopTweens();
    SetInteractive(false);
    FadeTo(0.0f, 0.0f, 0.0f, [this, onDone = std::move(onDone)] {
        SetInactive();
        if (onDone)
            onDone();
    });
    open = false;
}

void UIPanel::Toggle() {
    if (open)
        CloseDown();
    else
        OpenUp();
}

void UIPanel::SetInactive() { SetVisible(false); }

void UIPanel::Run(Transition transition, std::function<void()> onDone) {
    switch (transition) {
        case Transition::OPEN: Open(std::move(onDone)); break;
        case Transition::CLOSE: Close(std::move(onDone)); break;
        case Transition::OPEN_UP: OpenUp(std::move(onDone)); break;
        case Transition::OPEN_DOWN: OpenDown(std::move(onDone)); break;
        case Transition::CLOSE_UP: CloseUp(std::move(onDone)); break;
        case Transition::CLOSE_DOWN: CloseDown(std::move(onDone)); break;
        case Transition::OPEN_INSTANT: OpenInstant(std::move(onDone)); break;
        case Transition::CLOSE_INSTANT: CloseInstant(std::move(onDone)); break;
    }
}

}  // namespace game::ui::widgets
