#pragma once
// The one modal message window: an initializer sets its title, text and buttons, Open shows
// it. Every button closes it and runs its callback; a tap beside it (on the underlay), the
// back key or its close cross closes it unless it was marked important. The countdown
// layout opens itself and counts 4 to 0 on the game clock under its text, then runs its
// finished callback; its one button (or a tap beside it) cancels it, and then the finished
// callback never runs.
//
// The window keeps the state and runs the callbacks; PopupView (on the same object) draws it
// on the interface canvas and presses its buttons when they are tapped.

#include <functional>
#include <string>

#include <glm/vec4.hpp>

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
    /// The yes button's colour (two-button windows can recolour it).
    glm::vec4 yesColor = DEFAULT_YES_COLOR;
    /// The countdown layout is running: the description shows descKey and the count.
    bool isCountdown = false;
    /// The number shown after the description while counting (4 down to 0).
    int countdownValue = 0;
    /// Raised when the description's text changes while open (the countdown's steps).
    engine::core::Signal<> textChanged;
    /// Times the window was opened.
    int openCount = 0;
    /// The window opened or closed (the menus play their sounds).
    engine::core::Signal<> opened;
    engine::core::Signal<> closed;

    void InitializeSingleButton(std::string title, std::string desc, std::string ok,
                                std::function<void()> okCallback);
    void InitializeTwoButton(std::string title, std::string desc, std::string no,
                             std::string yes, std::function<void()> noCallbackIn,
                             std::function<void()> yesCallbackIn,
                             glm::vec4 yesColorIn = DEFAULT_YES_COLOR);
    /// Opens at once and counts down; cancel runs on the button or a tap beside, finished
    /// (then the close) when the count is over.
    void InitializeWithCountdown(std::string title, std::string desc, std::string cancel,
                                 std::function<void()> cancelCallback,
                                 std::function<void()> finishedCallback);
    /// Stops a running countdown (the window stays as it is).
    void StopCountdown();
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

    /// The accept green of the privacy policy and ordinary messages.
    static constexpr glm::vec4 DEFAULT_YES_COLOR{0.176f, 0.792f, 0.329f, 1.0f};
    /// The blue of the offers (update, lower graphics, send by e-mail).
    static constexpr glm::vec4 OFFER_YES_COLOR{0.176f, 0.666f, 0.792f, 1.0f};
    /// The red of a yes that destroys something (clearing the statistics, debug resets).
    static constexpr glm::vec4 DANGER_YES_COLOR{0.792f, 0.176f, 0.176f, 1.0f};
    /// A plain grey for a button that only backs out (the countdown's cancel): neither the
    /// green of going ahead nor the red of destroying.
    static constexpr glm::vec4 CANCEL_COLOR{0.42f, 0.44f, 0.48f, 1.0f};
    /// Game seconds each number of the countdown stays: 4, 3, 2, 1, 0.
    static constexpr float COUNTDOWN_STEPS[] = {1.1f, 1.0f, 1.0f, 1.0f, 1.1f};

  protected:
    void Update() override;

  private:
    std::function<void()> countdownFinished;
    // Index into COUNTDOWN_STEPS and the game time spent on it.
    int countdownStep = 0;
    float countdownElapsed = 0.0f;
    // Counts the initializers run, so the countdown's end sees whether its callback set up
    // the next message.
    int initializations = 0;
};

}  // namespace game::ui::widgets
