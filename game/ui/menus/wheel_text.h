#pragma once
// A line of text that rolls from the old text to the new one, like a number wheel: the
// environment chooser's floor and environment names. NextText rolls upwards (the new line
// comes from below), PrevText downwards, so the roll follows the step's direction. Both
// lines are localized keys and follow language changes through UpdateKey's refresh.

#include <string>

#include "engine/tween/tween.h"
#include "engine/ui/element.h"

namespace engine::ui {
class Label;
}

namespace game::ui::menus {

class WheelText : public engine::ui::Element {
  public:
    /// Its labels use the interface canvas's text; the canvas must exist. size: text size.
    explicit WheelText(std::string name = {}, float size = 44.0f);
    ~WheelText() override;

    /// The current line and the incoming one.
    engine::ui::Label* text = nullptr;
    engine::ui::Label* altText = nullptr;
    /// The key shown last (starts empty).
    std::string curKey;

    /// text shows the previous key, altText key; curKey = key.
    void UpdateKey(const std::string& key);
    /// Re-reads both lines in the current language.
    void Refresh();
    /// Plays the roll forwards ("NextText") or backwards ("PrevText") from its start.
    void NextText();
    void PrevText();
    /// 0 at rest (text shown), 1 at the end of a roll (altText shown).
    float Progress() const { return progress; }
    /// +1 for the last NextText, -1 for PrevText.
    int Direction() const { return direction; }

    static constexpr float ROLL_SECONDS = 0.28f;

  private:
    void Roll(int towards);
    void Place();

    std::string prevKey;
    float progress = 1.0f;
    int direction = 1;
    engine::tween::Tween roll;
};

}  // namespace game::ui::menus
