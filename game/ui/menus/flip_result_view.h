#pragma once
// What the player sees of the flip result: the word for the landed side, large, on a dark
// rounded plate in the lower part of the flip view. When the label is revealed the plate widens
// from 85 % of its width to the word's width plus padding while the word fades in; hiding
// fades it out and leaves the plate's width as it was. The word follows the language. The
// plate never grows past the safe area's width (less a margin): a longer word shrinks to fit.

#include <string>

#include "engine/core/signal.h"
#include "engine/scene/component.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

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

    /// Takes padding, revealDuration and bgAnimIn (an ease's name) from tuning; an unknown
    /// ease is a warning and keeps the current one.
    void ApplyTuning(const tuning::Tuning& tuning);

    /// Canvas units added to the word's width for the plate.
    float padding = 120.0f;
    /// Seconds the plate takes to widen; 0 sets its full width at once.
    float revealDuration = 0.35f;
    engine::tween::Easing bgAnimIn = engine::tween::Ease::OUT_BACK;
    /// Seconds of the fade in and out.
    float fadeDuration = 0.2f;

    /// The elements (null before Start), for tests and tools.
    engine::ui::Element* root = nullptr;
    engine::ui::Image* plate = nullptr;
    engine::ui::Label* text = nullptr;
    /// The last measured width of the word, canvas units.
    float textWidth = 0.0f;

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

    FlipResult* result = nullptr;
    bool shown = false;
    const char* shownKey = nullptr;
    bool textStale = true;
    engine::tween::Tween widen;
    engine::tween::Tween fade;
    engine::core::Connection languageChanged;
};

}  // namespace game::ui::menus
