#pragma once
// The list of coins to choose from, grouped by country. Built once when the flip scene
// starts; marks the current coin.
//
// Stand-in until the menus land: it only counts the catalogue's coins and records which one
// is marked and whether the page is open; nothing is drawn and nothing can be chosen.

#include "engine/core/signal.h"
#include "engine/scene/single_instance.h"

namespace game::ui::menus {

/// The coin list page.
class CoinListPanel : public engine::scene::SingleInstance<CoinListPanel> {
  public:

    /// The list has been built from the catalogue.
    bool isInitialized = false;
    /// Number of coin entries built.
    int entryCount = 0;
    /// Index of the highlighted (current) coin, -1 before one is selected.
    int selectedIndex = -1;
    /// The page is open.
    bool isOpen = false;

    /// Builds the entries from the coin catalogue.
    void Initialize();
    /// Highlights the coin at index.
    void SelectCoin(int index) { selectedIndex = index; }
    void Open() { isOpen = true; }
    void Close() { isOpen = false; }

  protected:
    void Awake() override;

  private:
    engine::core::Connection sceneStarting;
};

}  // namespace game::ui::menus
