#pragma once
// The animated prompt of the guided first run: a fingertip that shows the gesture (a swipe
// up, a tap on the coin, a swipe down) with a touch ring and a trail, and one instruction
// line under it. The artwork is drawn with interface images; the movement is data, played
// by an animator running assets/anim/onboarding_prompt.json (states "SwipeUp", "Tap",
// "SwipeDown", "OnboardingFinished", each leading into its own loop, and "Hidden"; paths
// "opacity", "hand/", "ring/", "trail/" and "text/" with opacity, offset.y and size).

#include <memory>
#include <string>

#include "engine/anim/animation_player.h"
#include "engine/core/signal.h"

namespace engine::ui {
class Element;
class Image;
class Label;
}  // namespace engine::ui

namespace game::ui::onboarding {

/// One prompt on the interface canvas. Main thread only; build it after the canvas exists.
class OnboardingPrompt {
  public:
    /// Builds the elements on the interface canvas, hidden; without a canvas the prompt
    /// only keeps its state (headless tools that draw no interface).
    OnboardingPrompt();
    ~OnboardingPrompt();
    OnboardingPrompt(const OnboardingPrompt&) = delete;
    OnboardingPrompt& operator=(const OnboardingPrompt&) = delete;

    /// Shows the prompt: the text's alpha to 0, the state played from its start, the text
    /// set from the key (and kept in step with the language).
    void Show(const std::string& state, const std::string& textKey);
    /// Hides it at once.
    void Hide();

    /// True while shown.
    bool shown() const { return isShown; }
    /// The state played last ("" before the first Show) and the key shown.
    const std::string& state() const { return shownState; }
    const std::string& textKey() const { return shownKey; }
    /// The animator (for tests and tools).
    const engine::anim::AnimationPlayer& Animation() const { return animation; }
    /// The root element (null without a canvas).
    engine::ui::Element* root = nullptr;
    engine::ui::Label* text = nullptr;

  private:
    void RefreshText();

    engine::ui::Image* hand = nullptr;
    engine::ui::Image* ring = nullptr;
    engine::ui::Image* trail = nullptr;
    engine::ui::Image* textPlate = nullptr;
    engine::anim::AnimationPlayer animation;
    bool animated = false;
    bool isShown = false;
    std::string shownState;
    std::string shownKey;
    engine::core::Connection languageChanged;
};

}  // namespace game::ui::onboarding
