#pragma once
// What the player sees of the shared popup: on its object's SimplePopup opening, an
// underlay over the screen, a rounded panel with the localized title and description, and
// its buttons; closing removes them. The popup keeps the state and runs the callbacks; this
// only builds elements from its keys on the interface canvas and presses its buttons.
//
// Not done yet: the panel's open and close transitions, the close cross, countdown texts.

#include <string>

#include "engine/core/signal.h"
#include "engine/scene/component.h"

namespace engine::ui {
class Element;
}

namespace game::ui::widgets {

class SimplePopup;

class PopupView : public engine::scene::Component {
  public:
    /// The privacy policy's web address, opened by its policy button.
    std::string privacyPolicyUrl;

    /// The elements while the popup is shown (null otherwise), for tests and tools.
    engine::ui::Element* root = nullptr;
    engine::ui::Element* panel = nullptr;
    engine::ui::Element* title = nullptr;
    engine::ui::Element* description = nullptr;
    engine::ui::Element* yesButton = nullptr;
    engine::ui::Element* noButton = nullptr;

    /// Builds the elements again from the popup's keys (on opening and language changes).
    void Rebuild();

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void Clear();

    SimplePopup* popup = nullptr;
    engine::core::Connection opened;
    engine::core::Connection closed;
    engine::core::Connection languageChanged;
};

}  // namespace game::ui::widgets
