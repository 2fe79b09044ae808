#pragma once
// The coin chooser: every coin of the catalogue in one scrolling list, grouped under a header
// per country (its flag and localized name). Headers sort alphabetically by their shown names;
// inside a country the coins keep the catalogue's order, and a country whose coins are not
// together in the catalogue gets a header per run. Each coin's bar shows its two faces,
// rendered from the coin's own body in the background (a plain disc of its metal until then),
// its localized name, subtitle and year; the current coin's bar is highlighted. Tapping a bar
// closes the list and makes that coin current.
//
// Built once when the flip scene starts, re-labelled and re-sorted when the language
// changes; it keeps its scroll position between openings. The page lives on the interface
// canvas; without one (tests of the flip core) the list is built but never drawn. A bar that
// the keyboard or gamepad focus moves to is scrolled into view.

#include <memory>
#include <vector>

#include "engine/core/signal.h"
#include "engine/scene/single_instance.h"
#include "engine/ui/text_layouter.h"
#include "game/ui/menus/coin_thumbnail_atlas.h"
#include "game/ui/menus/flag_atlas.h"
#include "game/ui/menus/list_bar.h"

namespace engine::ui {
class LayoutGroup;
}
namespace game::ui::widgets {
class SmoothScrollView;
class UIPanel;
}  // namespace game::ui::widgets

namespace game::ui::menus {

class CoinListPanel : public engine::scene::SingleInstance<CoinListPanel> {
  public:
    CoinListPanel();
    ~CoinListPanel() override;

    /// The list has been built from the catalogue.
    bool initialized = false;
    /// One bar per catalogue coin; a bar's position here is the coin's catalogue index.
    std::vector<CoinBar*> coinButtons;
    /// One header per run of a country, in the order shown.
    std::vector<CountryBar*> countryBars;
    /// Index of the highlighted coin bar.
    int lastID = 0;
    /// Half the visible window's height, canvas units (measured once the page is laid out).
    float halfViewPortHeight = 0.0f;
    /// A coin bar's height, canvas units.
    float barHeight = CoinBar::HEIGHT;

    /// Builds the list from the catalogue, sorts the countries and scrolls to the current
    /// coin. Runs when the flip scene starts; the catalogue must be there.
    void Initialize();
    /// Opens the page (growing from in front of the scene).
    void Open();
    void Close();
    /// Highlights bar id and un-highlights the one highlighted before.
    void SelectCoin(int id);
    /// Every coin bar: its text and its pictures again (language, coin sides option).
    void UpdateCoinBars();
    /// Every header: its title again.
    void UpdateCountries();
    /// Orders the headers by their shown names, each followed by its coins.
    void SortCountries();
    /// Puts the current coin's bar in the middle of the view, at rest, and highlights it.
    void ScrollToCurrentCoin();
    /// Puts the header of the current coin's country in the middle of the view, at rest.
    void ScrollToCurrentCountry();
    /// The bar of coin id was tapped: the list closes and the coin becomes current.
    void CoinPressed(int id);

    /// The coins whose bars are in the view now (display order); empty before a layout.
    std::vector<int> ShownCoins() const;
    /// The page is open (or opening).
    bool IsOpen() const;
    widgets::UIPanel* Page() const { return page; }
    widgets::SmoothScrollView* ScrollRect() const { return scrollRect; }
    engine::ui::Element* Content() const;
    const CoinThumbnailAtlas* Thumbnails() const { return thumbnails.get(); }
    const FlagAtlas& Flags() const { return *flags; }
    /// The flags of flagFolder (or the build's), loaded once while anyone holds them: the
    /// list and the coin card share one picture.
    static std::shared_ptr<const FlagAtlas> SharedFlags();
    /// Bytes the flag and thumbnail pictures hold on the CPU (the GPU holds as much again).
    std::size_t PictureBytes() const;
    /// The folder the flags are read from (before Initialize; tests).
    static inline std::string flagFolder;

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void BuildPage();
    void AddCoinsAndCountries();
    void ApplyDirection();
    void ScrollTo(const ListBar* bar);
    bool MeasureViewPort();
    void LanguageChanged();
    void PreferShown();
    void FollowFocus();

    widgets::UIPanel* page = nullptr;
    // The page when there is no canvas to put it on.
    std::unique_ptr<widgets::UIPanel> detachedPage;
    widgets::SmoothScrollView* scrollRect = nullptr;
    engine::ui::LayoutGroup* content = nullptr;
    std::shared_ptr<engine::ui::TextLayouter> text;
    std::unique_ptr<CoinThumbnailAtlas> thumbnails;
    std::shared_ptr<const FlagAtlas> flags = std::make_shared<const FlagAtlas>();
    const ListBar* pendingScroll = nullptr;
    bool pendingSelect = false;
    bool rightToLeft = false;
    float preferredAt = -1.0f;
    engine::core::Connection sceneStarting;
    engine::core::Connection languageChanged;
};

}  // namespace game::ui::menus
