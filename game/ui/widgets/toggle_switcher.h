#pragma once
// A switch that steps through levels (off/on, or the graphics levels) on each tap and
// reports the new level. Each level has a background colour and a label key; a knob slides
// along the track to the level's place. Setting the level from code never reports it: only
// a tap does, so the menus can show a stored setting without storing it again.
// With ShowLabel the level's label is drawn on the track in the current language and follows
// language changes. A mirrored switch (right-to-left languages) starts at the right end.

#include <functional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/signal.h"
#include "engine/tween/tween.h"
#include "engine/ui/element.h"
#include "engine/ui/text_layouter.h"

namespace engine::ui {
class Image;
class Label;
}

namespace game::ui::widgets {

struct ToggleLevel {
    /// The label's localization key.
    std::string key;
    /// The track's colour at this level.
    glm::vec4 color{1.0f};
};

class ToggleSwitcher : public engine::ui::Element {
  public:
    /// levels must not be empty.
    explicit ToggleSwitcher(std::vector<ToggleLevel> levels, std::string name = {});
    ~ToggleSwitcher() override;

    /// Raised by a tap (and InvokeToggle) with the new level.
    std::function<void(int)> onToggle;

    /// The next level, wrapping from the last to 0; shows it and reports it.
    void Toggle();
    /// Shows level (clamped) without reporting it; the knob slides unless instant.
    void SetToggleLevel(int level, bool instant = false);
    /// Reports level without showing it.
    void InvokeToggle(int level);
    /// Inactive switches ignore taps and show at 0.2 alpha.
    void SetActive(bool active);
    bool IsActive() const { return isActive; }

    int Level() const { return toggleLevel; }
    int LevelCount() const { return int(levels.size()); }
    const std::string& LabelKey() const { return levels[toggleLevel].key; }
    engine::ui::Image& Track() { return *bg; }
    engine::ui::Image& Knob() { return *knob; }
    /// Draws the level's label (localized) on the track beside the knob, in style.
    void ShowLabel(std::shared_ptr<engine::ui::TextLayouter> text, engine::ui::TextStyle style);
    /// The label, or null before ShowLabel.
    engine::ui::Label* Label() const { return label; }
    /// The first level at the right end and the last at the left (right-to-left reading).
    void SetMirrored(bool mirrored);
    bool IsMirrored() const { return mirrored; }
    /// The knob's place along the track: 0 at the first level, 1 at the last.
    float KnobFraction() const { return knobFraction; }

    static constexpr float KNOB_SECONDS = 0.18f;

  protected:
    void OnPointer(const engine::ui::PointerEvent& event) override;

  private:
    void UpdateToggle(bool instant);
    void RefreshLabel();
    void PlaceKnob(float fraction);
    float TargetFraction() const;

    std::vector<ToggleLevel> levels;
    int toggleLevel = 0;
    bool isActive = true;
    bool mirrored = false;
    float knobFraction = 0.0f;
    engine::ui::Image* bg = nullptr;
    engine::ui::Image* knob = nullptr;
    engine::ui::Label* label = nullptr;
    engine::core::Connection languageChanged;
    engine::tween::Tween knobTween;
    engine::tween::Tween colorTween;
};

}  // namespace game::ui::widgets
