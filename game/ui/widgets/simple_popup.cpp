#include "game/ui/widgets/simple_popup.h"

#include <iterator>
#include <utility>

#include "engine/core/time.h"

namespace game::ui::widgets {

namespace {
void Reset(SimplePopup& popup, int& initializations) {
    ++initializations;
    popup.isImportant = false;
    popup.isPrivacyPolicy = false;
    popup.titleKey.clear();
    popup.descKey.clear();
    popup.noKey.clear();
    popup.yesKey.clear();
    popup.noCallback = nullptr;
    popup.yesCallback = nullptr;
    popup.yesColor = SimplePopup::DEFAULT_YES_COLOR;
    popup.StopCountdown();
}
}  // namespace

void SimplePopup::InitializeSingleButton(std::string title, std::string desc, std::string ok,
                                         std::function<void()> okCallback) {
    Reset(*this, initializations);
    titleKey = std::move(title);
    descKey = std::move(desc);
    yesKey = std::move(ok);
    yesCallback = std::move(okCallback);
}

void SimplePopup::InitializeTwoButton(std::string title, std::string desc, std::string no,
                                      std::string yes, std::function<void()> noCallbackIn,
                                      std::function<void()> yesCallbackIn,
                                      glm::vec4 yesColorIn) {
    Reset(*this, initializations);
    yesColor = yesColorIn;
    titleKey = std::move(title);
    descKey = std::move(desc);
    noKey = std::move(no);
    yesKey = std::move(yes);
    noCallback = std::move(noCallbackIn);
    yesCallback = std::move(yesCallbackIn);
}

void SimplePopup::InitializePrivacyPolicy(std::function<void()> accept) {
    Reset(*this, initializations);
    isImportant = true;
    isPrivacyPolicy = true;
    titleKey = "tut.welcome";
    descKey = "tut.please_read_policy";
    noKey = "menu.privacy_policy";
    yesKey = "menu.accept";
    yesCallback = std::move(accept);
}

void SimplePopup::InitializeWithCountdown(std::string title, std::string desc,
                                          std::string cancel,
                                          std::function<void()> cancelCallback,
                                          std::function<void()> finishedCallback) {
    Reset(*this, initializations);
    titleKey = std::move(title);
    descKey = std::move(desc);
    yesKey = std::move(cancel);
    // The one button cancels: the count stops first, so the finished callback cannot follow.
    yesCallback = [this, cancelCallback = std::move(cancelCallback)] {
        StopCountdown();
        if (cancelCallback)
            cancelCallback();
    };
    yesColor = CANCEL_COLOR;
    countdownFinished = std::move(finishedCallback);
    isCountdown = true;
    countdownStep = 0;
    countdownElapsed = 0.0f;
    countdownValue = int(std::size(COUNTDOWN_STEPS)) - 1;
    Open();
}

void SimplePopup::StopCountdown() {
    isCountdown = false;
    countdownFinished = nullptr;
}

void SimplePopup::Update() {
    if (!isCountdown || !isOpen)
        return;
    countdownElapsed += engine::core::Time::deltaTime();
    const int steps = int(std::size(COUNTDOWN_STEPS));
    while (isCountdown && countdownElapsed >= COUNTDOWN_STEPS[countdownStep]) {
        countdownElapsed -= COUNTDOWN_STEPS[countdownStep];
        if (++countdownStep < steps) {
            countdownValue = steps - 1 - countdownStep;
            textChanged.Emit();
            continue;
        }
        // The count is over. The callback may set up and open the next message; the
        // window then stays for it, else it closes.
        auto finished = std::move(countdownFinished);
        StopCountdown();
        const int before = initializations;
        if (finished)
            finished();
        if (initializations == before)
            Close();
        return;
    }
}

void SimplePopup::Open() {
    isOpen = true;
    ++openCount;
    opened.Emit();
}

void SimplePopup::Close() {
    if (!isOpen)
        return;
    isOpen = false;
    closed.Emit();
}

void SimplePopup::YesPressed() {
    // A press that arrives after the window closed (a second tap in the closing fade) is
    // not a second answer.
    if (!isOpen)
        return;
    // The callbacks may set the window up again (a prompt that opens the next one), so
    // they run after the close with a copy of the listener.
    auto callback = yesCallback;
    Close();
    if (callback)
        callback();
}

void SimplePopup::NoPressed() {
    if (!isOpen)
        return;
    auto callback = noCallback;
    // The privacy policy's second button opens the policy page and leaves the window open.
    if (!isPrivacyPolicy)
        Close();
    if (callback)
        callback();
}

void SimplePopup::UnderlayTapped() {
    if (!isOpen || isImportant)
        return;
    // Beside a one-button message confirms it; beside a two-button message declines it.
    if (noKey.empty())
        YesPressed();
    else
        NoPressed();
}

}  // namespace game::ui::widgets
