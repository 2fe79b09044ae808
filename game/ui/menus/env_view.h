#pragma once
// The environment chooser's wheels, shown while the flip view is swiped down into it: the
// surroundings' name at the top with arrows at the screen's vertical middle, and the floor's
// name below it between its own arrows. An arrow asks the environment catalogue for the
// next or previous entry (wrapping over however many the catalogue has); the names follow
// the catalogue's changes and the language. The arrows swap sides right to left, so "next"
// always lies in the reading direction.

#include <string>

#include "engine/core/signal.h"
#include "engine/scene/single_instance.h"

namespace engine::ui {
class Element;
class Label;
}
namespace game::ui::widgets {
class StandardButton;
}

namespace game::ui::menus {

class WheelText;

class EnvView : public engine::scene::SingleInstance<EnvView> {
  public:
    /// The wheel's texts and arrows (owned by the canvas; null before Awake).
    engine::ui::Element* root = nullptr;
    /// The rolling names; envText and floorText are their current (incoming) lines.
    WheelText* envWheel = nullptr;
    WheelText* floorWheel = nullptr;
    engine::ui::Label* envText = nullptr;
    engine::ui::Label* floorText = nullptr;
    widgets::StandardButton* prevEnvButton = nullptr;
    widgets::StandardButton* nextEnvButton = nullptr;
    widgets::StandardButton* prevFloorButton = nullptr;
    widgets::StandardButton* nextFloorButton = nullptr;

    /// Shows the name of key (a localization key) on the wheel.
    void UpdateEnvText(const std::string& key);
    void UpdateFloorText(const std::string& key);
    /// The player stepped to the next (+1) or previous (-1) entry: the name that loads next
    /// rolls in from that side.
    void StepEnv(int direction) { pendingEnvStep = direction; }
    void StepFloor(int direction) { pendingFloorStep = direction; }
    /// Whether the wheels are shown.
    bool IsShown() const;

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void Build();
    void Show(bool shown);
    void Localize();
    void ApplyDirection();
    std::string envKey;
    std::string floorKey;
    int pendingEnvStep = 0;
    int pendingFloorStep = 0;
    engine::ui::Element* floorRow = nullptr;
    engine::core::Connection viewChanged;
    engine::core::Connection envChanged;
    engine::core::Connection floorChanged;
    engine::core::Connection languageChanged;
};

}  // namespace game::ui::menus
