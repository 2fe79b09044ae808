#include "game/ui/widgets/simple_popup.h"

#include <utility>


namespace game::ui::widgets {

namespace {
void Reset(SimplePopup& popup) {
    popup.isImportant = false;
    popup.isPrivacyPolicy = false;
    popup.titleKey.clear();
    popup.descKey.clear();
    popup.noKey.clear();
    popup.yesKey.clear();
    popup.noCallback = nullptr;
    popup.yesCallback = nullptr;
}
}  // namespace

void SimplePopup::InitializeSingleButton(std::string title, std::string desc, std::string ok,
                                         std::function<void()> okCallback) {
    Reset(*this);
    titleKey = std::move(title);
    descKey = std::move(desc);
    yesKey = std::move(ok);
    yesCallback = std::move(okCallback);
}

void SimplePopup::InitializeTwoButton(std::string title, std::string desc, std::string no,
                                      std::string yes, std::function<void()> noCallbackIn,
                                      std::function<void()> yesCallbackIn) {
    Reset(*this);
    titleKey = std::move(title);
    descKey = std::move(desc);
    noKey = std::move(no);
    yesKey = std::move(yes);
    noCallback = std::move(noCallbackIn);
    yesCallback = std::move(yesCallbackIn);
}

void SimplePopup::InitializePrivacyPolicy(std::function<void()> accept) {
    Reset(*this);
    isImportant = true;
    isPrivacyPolicy = true;
    titleKey = "tut.welcome";
    descKey = "tut.please_read_policy";
    noKey = "menu.privacy_policy";
    yesKey = "menu.accept";
    yesCallback = std::move(accept);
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
    // The callbacks may set the window up again (a prompt that opens the next one), so
    // they run after the close with a copy of the listener.
    auto callback = yesCallback;
    Close();
    if (callback)
        callback();
}

void SimplePopup::NoPressed() {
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
