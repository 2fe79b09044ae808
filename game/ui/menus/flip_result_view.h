#pragma once
// What the player sees of the flip result: the word for the landed side, large, on a dark
// rounded plate in the lower part of the flip view. When the label is revealed the plate widens
// from 85 % of its width to the word's width plus padding while the word fades in; hiding
// fades it out and leaves the plate's width as it was. The word follows the language. The
// plate never grows past the safe area's width (less a margin): a longer word shrinks to fit.
// The reveal and the hiding are played by an animator running assets/anim/result_plate.json
// (bool "shown"; paths "plate/width", a share of the full width, "opacity" and "visible").

#include <string>

#include <memory>

#include "engine/anim/animation_player.h"
#include "engine/core/signal.h"
#include "engine/scene/component.h"

namespace engine::ui {
class Element;
class Image;
class Label;
}  // namespace engine::ui

namespace game::tuning {
class Tuning;
}

namespace game::ui::menus {

class FlipResult;

class FlipResultView : public engine::scene::Component {
  public:
    /// Its tuning file in assets/tuning.
    static constexpr const char* TUNING_FILE = "flip_result.txt";

    /// Takes padding from tuning.
    void ApplyTuning(const tuning::Tuning& tuning);

    /// Plays controller instead of result_plate.json; set before Start (tools and tests).
    /// One without the states hidden, revealing, shown and hiding and the bool shown is an
    /// error line, and the plate then shows and hides at once.
    void SetController(std::shared_ptr<const engine::anim::AnimatorController> controller);

    /// Canvas units added to the word's width for the plate.
    float padding = 120.0f;

    /// The elements (null before Start), for tests and tools.
    engine::ui::Element* root = nullptr;
    engine::ui::Image* plate = nullptr;
    engine::ui::Label* text = nullptr;
    /// The last measured width of the word, canvas units.
    float textWidth = 0.0f;
    /// The animator of the reveal (for tests and tools).
    const engine::anim::AnimationPlayer& Animation() const { return animation; }

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void RefreshText();
    void UpdateTextWidth();
    float MaxTextWidth() const;
    void Reveal();
    void Hide();
    float FullWidth() const { return textWidth + padding; }

    FlipResult* result = nullptr;
    bool shown = false;
    const char* shownKey = nullptr;
    bool textStale = true;
    std::shared_ptr<const engine::anim::AnimatorController> controller;
    engine::anim::AnimationPlayer animation;
    bool animated = false;
    engine::core::Connection languageChanged;
};

}  // namespace game::ui::menus
