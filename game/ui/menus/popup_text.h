#pragma once
// A transient message bubble near the bottom of the screen ("Statistics cleared"): a dark
// plate sized to its text plus padding, that fades and grows in, stays, and fades away, on
// real time. A new message replaces the shown one and starts the animation over, with the
// plate at the new text's width before the first frame.

#include <string>

#include "engine/core/signal.h"
#include "engine/scene/single_instance.h"

namespace engine::ui {
class Image;
class Label;
}

namespace game::ui::menus {

class PopupText : public engine::scene::SingleInstance<PopupText> {
  public:
    /// Canvas units the plate is wider than its text.
    float padding = 96.0f;
    /// The plate and its label (null before Start).
    engine::ui::Image* bg = nullptr;
    engine::ui::Label* message = nullptr;
    /// The key shown last.
    std::string msgKey;

    /// Shows the message of msgKey and plays the bubble's animation from its start.
    void StartPopup(const std::string& key);
    /// Seconds since the last StartPopup, or negative while nothing shows.
    float Elapsed() const { return elapsed; }
    bool IsShowing() const { return elapsed >= 0.0f; }

    static constexpr float FADE_IN = 0.2f;
    static constexpr float HOLD = 1.6f;
    static constexpr float FADE_OUT = 0.35f;
    static constexpr float HEIGHT = 104.0f;
    static constexpr float TEXT_SIZE = 44.0f;

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Apply();
    float elapsed = -1.0f;
    engine::core::Connection languageChanged;
};

}  // namespace game::ui::menus
