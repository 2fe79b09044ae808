#pragma once
// The one modal message window: an initializer sets its title, text and buttons, Open shows
// it. Every button closes it and runs its callback; a tap beside it (on the underlay)
// closes it unless it was marked important.
//
// The window keeps the state and runs the callbacks; PopupView (on the same object) draws it
// on the interface canvas and presses its buttons when they are tapped.

#include <functional>
#include <string>

#include "engine/core/signal.h"
#include "engine/scene/component.h"

namespace game::ui::widgets {

/// The shared popup window.
class SimplePopup : public engine::scene::Component {
  public:
    /// The window is open.
    bool isOpen = false;
    /// It cannot be dismissed beside it or with a close cross.
    bool isImportant = false;
    /// The privacy-policy layout (accept and view-policy buttons) is in use.
    bool isPrivacyPolicy = false;
    /// Localization keys of the texts.
    std::string titleKey;
    std::string descKey;
    std::string noKey;
    std::string yesKey;
    /// The button callbacks (single-button windows use yes).
    std::function<void()> noCallback;
    std::function<void()> yesCallback;
    /// Times the window was opened.
    int openCount = 0;
    /// The window opened or closed (the menus play their sounds).
    engine::core::Signal<> opened;
    engine::core::Signal<> closed;

    void InitializeSingleButton(std::string title, std::string desc, std::string ok,
                                std::function<void()> okCallback);
    void InitializeTwoButton(std::string title, std::string desc, std::string no,
                             std::string yes, std::function<void()> noCallbackIn,
                             std::function<void()> yesCallbackIn);
    /// The privacy-policy layout; accept runs on the accept button.
    void InitializePrivacyPolicy(std::function<void()> accept);
    void SetImportant() { isImportant = true; }
    void Open();
    /// Closes the window (no callback).
    void Close();
    /// A tap on the underlay beside the window.
    void UnderlayTapped();
    /// The yes (or single) button and the no button.
    void YesPressed();
    void NoPressed();
};

}  // namespace game::ui::widgets
