#pragma once
// What the player sees of the shared popup: on its object's SimplePopup opening, an
// underlay over the screen, a rounded panel with the localized title and description, and
// its buttons; closing removes them. The popup keeps the state and runs the callbacks; this
// only builds elements from its keys on the interface canvas and presses its buttons.
//
// The whole popup is a page (UIPanel): it opens growing from behind and fades, and closes
// shrinking away, on real time; while closing it takes no touches. It keeps the focus inside
// itself on its primary button, so Enter accepts; closed, the focus goes back to where it
// was. The buttons sit in a row that is mirrored in right-to-left languages (the accept
// button on the left in Arabic), and the panel stays inside the screen's safe area.
// A message that may be dismissed shows a close cross; the countdown's number follows its
// description.

#include <string>

#include "engine/core/signal.h"
#include "engine/scene/component.h"

namespace engine::ui {
class Element;
}

namespace game::ui::widgets {

class SimplePopup;
class UIPanel;

class PopupView : public engine::scene::Component {
  public:
    /// The privacy policy's web address, opened by its policy button.
    std::string privacyPolicyUrl;

    /// The elements while the popup is shown or closing (null otherwise), for tests and tools.
    UIPanel* page = nullptr;
    engine::ui::Element* root = nullptr;
    engine::ui::Element* panel = nullptr;
    engine::ui::Element* title = nullptr;
    engine::ui::Element* description = nullptr;
    engine::ui::Element* yesButton = nullptr;
    engine::ui::Element* noButton = nullptr;
    /// The row that holds the buttons (mirrored right to left).
    engine::ui::Element* buttonRow = nullptr;
    /// The close cross (null on important messages).
    engine::ui::Element* closeButton = nullptr;

    /// Builds the elements again from the popup's keys (on opening and language changes).
    void Rebuild();

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Build(bool animated);
    void CloseAnimated();
    void Clear();
    void RestoreFocus();

    SimplePopup* popup = nullptr;
    // The primary button takes the focus once the opening fade makes it focusable.
    bool focusPending = false;
    // Where the focus was before the popup took it; compared by address only.
    engine::ui::Element* focusBefore = nullptr;
    engine::ui::Element* scopeBefore = nullptr;
    bool holdsFocus = false;
    bool closeDone = false;
    engine::core::Connection opened;
    engine::core::Connection closed;
    engine::core::Connection countdown;
    engine::core::Connection languageChanged;
};

}  // namespace game::ui::widgets
