#include "game/ui/widgets/master_button.h"

#include <utility>

#include "engine/anim/animator.h"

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
}
void MasterButton::Trigger(const std::string& name) {
    if (animation.setTrigger)
        animation.setTrigger(name);
}
void MasterButton::Play(const std::string& state) {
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

}  // namespace game::ui::widgets
