#pragma once
// The corner button that morphs between the menu (hamburger) icon and the close (X) icon,
// and the button that fades in and out through its animator. Their looks are animator
// clips (app data); these classes keep the state and set the animator's parameters through
// ButtonAnimation, so they work with an engine Animator or with nothing at all. Without an
// animator, BuildIcons gives the master button a drawn look of its own: three bars or a
// cross by its state, its fades and its closing done at once.

#include <functional>
#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/scene/ref.h"
#include "game/ui/widgets/button.h"

namespace engine::anim {
class Animator;
}
namespace engine::ui {
class TextLayouter;
}

namespace game::ui::widgets {

/// Where a button's animator parameters go. Empty members are skipped.
struct ButtonAnimation {
    std::function<void(const std::string&, bool)> setBool;
    std::function<void(const std::string&)> setTrigger;
    std::function<void(const std::string&)> play;

    /// Sends everything to animator (nothing once it is gone).
    static ButtonAnimation For(engine::anim::Animator* animator);
};

class MasterButton : public StandardButton {
  public:
    explicit MasterButton(std::string name = {});

    ButtonAnimation animation;
    /// What a tap asks of the menus: the X closes the page, the hamburger opens the menu.
    std::function<void()> onXPressed;
    std::function<void()> onOpenMenu;

    bool IsXButton() const { return isXButton; }
    bool HasSpun() const { return hasSpun; }
    /// Whether the button takes taps now (off while the menu closes).
    bool IsTappable() const { return IsRaycastTarget(); }

    void OpenHam();
    void CloseHam();
    void HamToX();
    void XToHam();
    void XForward();
    void XBackward();
    void XToHamInstant();
    /// The end of the close animation: the button is hidden.
    void CloseFinished();
    /// The tap: feedback, then the X's or the hamburger's request.
    void Pressed();
    void Hide();
    void HideHam();
    void Show();

    /// Draws the icons (in color) inside the button and follows the state with them.
    void BuildIcons(std::shared_ptr<engine::ui::TextLayouter> text, glm::vec4 color);
    /// The cross is the icon shown (with BuildIcons).
    bool ShowsCross() const;

  private:
    void ShowIcons();
    engine::ui::Element* hamburger = nullptr;
    engine::ui::Element* cross = nullptr;
    void SetTappable(bool on);
    void Bool(const std::string& name, bool value);
    void Trigger(const std::string& name);
    void Play(const std::string& state);

    bool isXButton = false;
    bool hasSpun = false;
};

/// A control that fades in and out through its animator ("FadeIn", "FadeOut", "Selected").
class AnimatedButton {
  public:
    ButtonAnimation animation;

    void FadeIn();
    /// Nothing while hidden, so a second fade out does not replay the animation.
    void FadeOut();
    void SelectedFadeOut();
    bool IsHidden() const { return isHidden; }

  private:
    bool isHidden = false;
};

}  // namespace game::ui::widgets
