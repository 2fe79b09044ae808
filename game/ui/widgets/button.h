#pragma once
// The interface's button family. Every tappable control of the menus and popups is a
// StandardButton or one of its kinds: pressing shrinks its background and makes it more
// opaque, a disabled button ignores the finger and shows at half alpha, and a tap runs its
// listeners and then the shared tap feedback (the tap sound and the light haptic). The press
// and disabled looks are played by an animator running assets/anim/button.json (paths
// "background/scale", "background/press": 0 the rest alpha to 1 the pressed alpha, and
// "opacity"), on real time so menus animate while the game is paused.
//
// The feedback is installed from above (the menu controller owns the menu sounds); with
// nothing installed a tap still gives the light haptic through the haptics component.
//
// The corner (master) button and the animated button are in master_button.h. Not done yet:
// the look of sliding off a
// pressed button (the canvas tells a button no enter or exit; a press that slides away
// still never clicks, and the look comes back on release).

#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/anim/animation_player.h"
#include "engine/ui/element.h"

namespace engine::ui {
class Image;
}

namespace game::ui::widgets {

/// Installs the shared tap feedback (the menu controller's ButtonTap). owner uninstalls it.
void InstallTapFeedback(const void* owner, std::function<void()> feedback);
void UninstallTapFeedback(const void* owner);
/// The tap sound and light haptic, as every button tap and underlay tap gives.
void PlayTapFeedback();

/// Scales child about the centre of its parent's rect by shrinking or growing it from a
/// stretched placement (engine/ui elements have no scale of their own): offsets of
/// ±(1 − scale)/2 of the parent's size.
void SetStretchedScale(engine::ui::Element& child, float scale);

class StandardButton : public engine::ui::Element {
  public:
    enum class Kind {
        STANDARD,
        X,       ///< a close button; no other difference
        ARROW,   ///< after the standard click also raises "tapped", even while disabled
        MASTER,  ///< the click only runs the listeners; the master's own Pressed gives feedback
    };
    /// Which pair of background alphas (rest / pressed) the button uses.
    enum class Preset {
        DEFAULT,       ///< 0.25 / 0.42
        MAKER,         ///< 0.9 / 1.0
        MORE_OPAQUE,   ///< 0.4 / 0.57
        COIN,          ///< 0.6 / 0.72
        UNDERLAY,      ///< 0.48 / 0.56
    };

    explicit StandardButton(std::string name = {}, Kind kind = Kind::STANDARD,
                            Preset preset = Preset::DEFAULT);
    ~StandardButton() override;

    /// Runs after each click (with Kind::ARROW's "tapped" even while disabled).
    void AddClickListener(std::function<void()> listener);
    /// Raised on every arrow-button click, disabled or not (the arrow's "tapped" trigger).
    std::function<void()> onArrowTapped;

    /// Disabled: the finger is ignored and the whole button shows at half alpha. A press
    /// in progress keeps its look until the button is enabled and released.
    void SetDisabled(bool disabled);
    bool IsDisabled() const { return isDisabled; }
    bool PointerIsDown() const { return pointerIsDown; }

    /// The background (the child named "Button"); its colour's alpha is replaced by the
    /// preset's, so set the colour's rgb only.
    engine::ui::Image& Background() { return *bgImage; }
    void SetBackgroundColor(glm::vec3 rgb);
    float UnpressedAlpha() const { return unPressedAlpha; }
    float PressedAlpha() const { return pressedAlpha; }
    /// The scale of the background now (1 at rest, 0.95 pressed).
    float BackgroundScale() const { return bgScale; }
    Kind GetKind() const { return kind; }

    /// Runs the click listeners as a tap would, without the tap feedback (an underlay's
    /// tap standing in for a button).
    void InvokeListeners();

    /// Plays controller instead of the shared button.json (tools and tests). One without
    /// the states normal, pressed and disabled and the bools pressed and disabled is an
    /// error line, and the button then snaps between its looks.
    void SetController(std::shared_ptr<const engine::anim::AnimatorController> controller);
    const engine::anim::AnimationPlayer& Animation() const { return animation; }

    /// The press look that button.json animates, and the look shown without it.
    static constexpr float PRESSED_SCALE = 0.95f;
    static constexpr float DISABLED_ALPHA = 0.5f;

  protected:
    void OnPointer(const engine::ui::PointerEvent& event) override;

  private:
    void ShowLook();
    void SetBackgroundScale(float scale);
    void SetBackgroundAlpha(float alpha);

    Kind kind;
    engine::ui::Image* bgImage = nullptr;
    std::vector<std::function<void()>> listeners;
    bool isDisabled = false;
    bool pointerIsDown = false;
    bool fingerInside = false;
    float unPressedAlpha = 0.25f;
    float pressedAlpha = 0.42f;
    float bgScale = 1.0f;
    glm::vec3 bgRgb{1.0f};
    engine::anim::AnimationPlayer animation;
    // The controller has what the button plays; else the looks are set without animating.
    bool animated = false;
};

}  // namespace game::ui::widgets
