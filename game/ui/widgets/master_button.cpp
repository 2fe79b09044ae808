#include "game/ui/widgets/master_button.h"

#include <utility>

#include "engine/anim/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace game::ui::widgets {

ButtonAnimation ButtonAnimation::For(engine::anim::Animator* animator) {
    engine::scene::Ref<engine::anim::Animator> ref(animator);
    ButtonAnimation a;
    a.setBool = [ref](const std::string& name, bool value) {
        if (auto* an = ref.Get())
            an->SetBool(name, value);
    };
    a.setTrigger = [ref](const std::string& name) {
        if (auto* an = ref.Get())
            an->SetTrigger(name);
    };
    a.play = [ref](const std::string& state) {
        if (auto* an = ref.Get())
            an->Play(state);
    };
    return a;
}

MasterButton::MasterButton(std::string name)
    : StandardButton(std::move(name), Kind::MASTER) {
    AddClickListener([this] { Pressed(); });
}

void MasterButton::Bool(const std::string& name, bool value) {
    if (animation.setBool)
        animation.setBool(name, value);
    ShowIcons();
}
void MasterButton::Trigger(const std::string& name) {
    if (animation.setTrigger)
        animation.setTrigger(name);
    // The drawn look has no closing animation to wait for.
    if (hamburger && !animation.setTrigger && name == "Close")
        CloseFinished();
}
void MasterButton::Play(const std::string& state) {
    if (hamburger && !animation.play) {
        // The button's own look animates its opacity, so the drawn look hides it instead.
        const bool in = state == "MasterXFadeIn";
        SetVisible(in);
        SetTappable(in);
    }
    if (animation.play)
        animation.play(state);
}

void MasterButton::SetTappable(bool on) { SetRaycastTarget(on); }

void MasterButton::OpenHam() {
    SetVisible(true);
    SetTappable(true);
    isXButton = false;
    Bool("isXButton", false);
    Trigger("Open");
}

void MasterButton::CloseHam() {
    SetTappable(false);
    isXButton = false;
    Trigger("Close");
}

void MasterButton::HamToX() {
    isXButton = true;
    Bool("isXButton", true);
    hasSpun = true;
}

void MasterButton::XToHam() {
    isXButton = false;
    Bool("isXButton", false);
    if (hasSpun)
        Trigger("SpunXToHam");
    hasSpun = false;
}

void MasterButton::XForward() { Trigger("xSpinForward"); }
void MasterButton::XBackward() { Trigger("xSpinBackwards"); }
void MasterButton::XToHamInstant() { Trigger("XToHamInstant"); }
void MasterButton::CloseFinished() { SetVisible(false); }

void MasterButton::Pressed() {
    PlayTapFeedback();
    if (isXButton) {
        if (onXPressed)
            onXPressed();
    } else if (onOpenMenu) {
        onOpenMenu();
    }
}

void MasterButton::Hide() { Play("MasterXFadeOut"); }
void MasterButton::HideHam() { Play("MasterHamFadeOut"); }
void MasterButton::Show() { Play("MasterXFadeIn"); }

void AnimatedButton::FadeIn() {
    if (animation.setTrigger)
        animation.setTrigger("FadeIn");
    isHidden = false;
}

void AnimatedButton::FadeOut() {
    if (isHidden)
        return;
    if (animation.setTrigger)
        animation.setTrigger("FadeOut");
    isHidden = true;
}

void AnimatedButton::SelectedFadeOut() {
    if (isHidden)
        return;
    if (animation.setTrigger)
        animation.setTrigger("Selected");
    isHidden = true;
}

namespace {
// Canvas units inside the button's own rect.
constexpr float BAR_WIDTH_FRACTION = 0.46f;
constexpr float BAR_HEIGHT = 7.0f;
constexpr float BAR_GAP = 17.0f;
constexpr float CROSS_SIZE_FRACTION = 0.62f;
}  // namespace

void MasterButton::BuildIcons(std::shared_ptr<engine::ui::TextLayouter> text, glm::vec4 color) {
    auto& bars = Add<engine::ui::Element>("Hamburger");
    bars.Stretch();
    for (int i = -1; i <= 1; ++i) {
        auto& bar = bars.Add<engine::ui::Image>("Bar");
        bar.SetAnchors({0.5f - BAR_WIDTH_FRACTION * 0.5f, 0.5f},
                       {0.5f + BAR_WIDTH_FRACTION * 0.5f, 0.5f});
        bar.SetOffsets({0.0f, float(i) * BAR_GAP - BAR_HEIGHT * 0.5f},
                       {0.0f, float(i) * BAR_GAP + BAR_HEIGHT * 0.5f});
        bar.SetColor(color);
        bar.SetCornerRadius(BAR_HEIGHT * 0.5f);
    }
    hamburger = &bars;
    auto& mark = Add<engine::ui::Label>(std::move(text), "Cross");
    mark.Stretch();
    engine::ui::TextStyle style;
    style.size = Size().y * CROSS_SIZE_FRACTION;
    style.color = color;
    style.wrap = false;
    mark.SetStyle(style);
    mark.SetText("\u00D7");
    cross = &mark;
    ShowIcons();
}

bool MasterButton::ShowsCross() const { return cross && cross->IsVisible(); }

void MasterButton::ShowIcons() {
    if (!hamburger)
        return;
    hamburger->SetVisible(!isXButton);
    cross->SetVisible(isXButton);
}

}  // namespace game::ui::widgets
