#pragma once
// The maker's page: the maker's name and a line of thanks, a button for each web link (the
// scene gives the addresses; a link without one is not shown), rating the game and leaving
// feedback. Rating and feedback are the menu controller's flows; it installs them here
// (rateApp, leaveFeedback) and the feedback form comes back to this page when it closes.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/scene/single_instance.h"
#include "game/ui/menus/menu_page.h"

namespace game::ui::widgets {
class StandardButton;
}

namespace game::ui::menus {

class HalvanePanel : public engine::scene::SingleInstance<HalvanePanel> {
  public:
    /// One link button: its caption key and the address it opens.
    struct Link {
        std::string key;
        std::string url;
    };
    /// The link buttons, top to bottom (set before Start).
    std::vector<Link> links;
    /// The menu controller's RateApp and OpenFeedbackPanel (empty: the buttons do nothing).
    std::function<void()> rateApp;
    std::function<void()> leaveFeedback;

    std::vector<widgets::StandardButton*> linkButtons;
    widgets::StandardButton* rateButton = nullptr;
    widgets::StandardButton* feedbackButton = nullptr;

    void Open();
    void Close();
    bool IsOpen() const;

    /// Opens the address in the browser.
    void OpenSocialLink(const std::string& link);
    void RateAppHere();
    void LeaveFeedbackHere();
    const page::Frame& PageFrame() const { return frame; }

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Build();
    void Clear();

    page::Frame frame;
    engine::core::Connection languageChanged;
};

}  // namespace game::ui::menus
