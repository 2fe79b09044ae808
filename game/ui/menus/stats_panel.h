#pragma once
// The statistics page: the lifetime totals of the save record (flips, heads, tails, the
// longest runs of each side), the number of coins available, each flipped coin's heads and
// tails, a fairness chart of the whole record, the switches for the recent-flip bar and the
// coin view's per-coin counts, and clearing everything behind a confirmation and a
// cancellable five-second countdown.
//
// Numbers are plain integers in the language's digits, never grouped, and shrink to fit
// their boxes (a billion flips fits in every language). A save that names coins the
// catalogue lacks shows them under their identifiers and logs "DID NOT FIND: " once per
// identifier. The page is drawn on the interface canvas and rebuilt after a language change;
// it does not refresh while it stays open (UpdateStats does, and each Open calls it).
//
// The menu controller opens and closes the page (Open, Close) and hands it the master
// button's show and hide (showMasterButton, hideMasterButton). The shared popup is the
// SimplePopup on the same object; the countdown is run here on real time and written into
// the popup's description line.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/scene/single_instance.h"
#include "game/ui/menus/menu_page.h"

namespace engine::ui {
class Element;
class Label;
}

namespace game::content {
struct CoinInfo;
}

namespace game::ui::widgets {
class SimplePopup;
class StandardButton;
class ToggleSwitcher;
class SmoothScrollView;
}

namespace game::ui::menus {

class FairnessView;
class PopupText;

/// The single statistics page.
class StatsPanel : public engine::scene::SingleInstance<StatsPanel> {
  public:
    /// The count labels (the save record's totals and streaks) and the coins available.
    engine::ui::Label* totalFlipsNum = nullptr;
    engine::ui::Label* totalHeadsNum = nullptr;
    engine::ui::Label* totalTailsNum = nullptr;
    engine::ui::Label* mostHeadsInARowNum = nullptr;
    engine::ui::Label* mostTailsInARowNum = nullptr;
    engine::ui::Label* coinsOwned = nullptr;
    /// The two switches; level 0 off, 1 on.
    widgets::ToggleSwitcher* showRecentFlipHistory = nullptr;
    widgets::ToggleSwitcher* showIndividualCoinStats = nullptr;
    /// The clear button, the fairness chart and the per-coin list.
    widgets::StandardButton* clearButton = nullptr;
    FairnessView* fairness = nullptr;
    widgets::SmoothScrollView* coinList = nullptr;

    /// Set by the menu controller: the master button's Show and Hide (empty: nothing).
    std::function<void()> showMasterButton;
    std::function<void()> hideMasterButton;
    /// Seconds of the clearing countdown: " 4" down to " 0", one a second.
    static constexpr int countdownSteps = 5;

    /// Opens the page upwards with fresh figures; Close closes it downwards.
    void Open();
    void Close();
    bool IsOpen() const;

    /// The labels show the save record's current figures (and the chart and list follow).
    void UpdateStats();
    /// The number of coins available.
    void UpdateCoinsOwned(int unlockedNum);
    /// The switches' handlers: store the setting and apply it.
    void ShowRecentFlipHistory(int on);
    void ShowIndividualCoinStats(int on);
    /// The clear button: the confirmation.
    void OpenClearStatsPopup();
    /// The confirmation's yes: the countdown.
    void ClearStatsCountdown();
    /// The confirmation's no and the countdown's cancel: back to the page.
    void DontClearStats();
    /// The end of the countdown: clears and saves the record, back to the page.
    void ClearStats();

    /// The countdown is running; its seconds left.
    bool CountdownRunning() const { return countdownLeft >= 0.0f; }
    float CountdownLeft() const { return countdownLeft; }

    /// One row of the per-coin list as shown: the coin's name (or identifier) and counts.
    struct CoinRow {
        std::string id;
        std::string name;
        bool known = false;
        int heads = 0;
        int tails = 0;
    };
    /// The per-coin rows shown, most flipped first.
    const std::vector<CoinRow>& CoinRows() const { return rows; }
    /// The built page (null before Start).
    const page::Frame& PageFrame() const { return frame; }

    /// Canvas units a count's box is wide.
    static constexpr float NUMBER_WIDTH = 330.0f;
    static constexpr float NUMBER_SIZE = 52.0f;

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Build();
    void Clear();
    void FillCoinList();
    void SetNumber(engine::ui::Label* label, long long value);
    void ShowCountdownText();
    const content::CoinInfo* FindCoin(const std::string& id) const;

    page::Frame frame;
    widgets::SimplePopup* popup = nullptr;
    PopupText* popupText = nullptr;
    int coinsAvailable = 0;
    std::vector<CoinRow> rows;
    // Identifiers already logged as missing from the catalogue.
    std::set<std::string> reportedMissing;
    float countdownLeft = -1.0f;
    int countdownShown = -1;
    engine::core::Connection languageChanged;
};

}  // namespace game::ui::menus
