#pragma once
// The coin view's information card: the current coin's name, subtitle line, year, country
// with its flag, composition (one metal, or inner and outer for a bimetallic coin), weight,
// diameter and thickness with their units, the years it was minted, an optional ruler line,
// the side-up buttons and the coin's own heads and tails from the save record.
//
// The menu controller owns the coin view: it calls these operations (they are the coin
// view's operations of the controller, kept here with the card they draw) and opens and
// closes the card with Open and Close. Measures are written in the general numeric format
// of the language (or of the remote configuration's decimal override); the unit follows the
// number, except in Arabic where it comes first. A count that grows past its plate shrinks.
//
// Flags: flagSource gives the texture for a country key ("country.jpn"); without one
// installed before Start, the card takes the coin list's flags. A country without a flag
// is a plain placeholder plate.

#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/signal.h"
#include "engine/scene/single_instance.h"
#include "game/ui/menus/menu_page.h"

namespace engine::render {
class Texture;
}
namespace engine::ui {
class Element;
class Image;
class Label;
}
namespace game::content {
struct CoinInfo;
}
namespace game::ui::widgets {
class StandardButton;
}

namespace game::ui::menus {

/// The single coin information card.
class CoinInfoView : public engine::scene::SingleInstance<CoinInfoView> {
  public:
    engine::ui::Label* coinNameText = nullptr;
    engine::ui::Label* coinSubtitleText = nullptr;
    engine::ui::Label* coinYearText = nullptr;
    engine::ui::Label* countryNameText = nullptr;
    /// The flag, or its placeholder plate (named "FlagPlaceholder" while it is one).
    engine::ui::Image* countryFlagImage = nullptr;
    engine::ui::Label* compositionText = nullptr;
    engine::ui::Element* compositionBimetallic = nullptr;
    engine::ui::Label* compositionInnerText = nullptr;
    engine::ui::Label* compositionOuterText = nullptr;
    engine::ui::Label* diameterText = nullptr;
    engine::ui::Label* weightText = nullptr;
    engine::ui::Label* thicknessText = nullptr;
    engine::ui::Label* yearRangeText = nullptr;
    engine::ui::Image* rulerIcon = nullptr;
    engine::ui::Label* rulerText = nullptr;
    widgets::StandardButton* titleButton = nullptr;
    widgets::StandardButton* subtitleButton = nullptr;
    widgets::StandardButton* yearButton = nullptr;
    widgets::StandardButton* headsUpButton = nullptr;
    widgets::StandardButton* tailsUpButton = nullptr;
    engine::ui::Image* headsUpButtonImg = nullptr;
    engine::ui::Image* tailsUpButtonImg = nullptr;
    engine::ui::Element* individualCoinStats = nullptr;
    engine::ui::Label* headsCount = nullptr;
    engine::ui::Label* tailsCount = nullptr;
    engine::ui::Image* headsCountBG = nullptr;
    engine::ui::Image* tailsCountBG = nullptr;
    engine::ui::Element* compositionWindow = nullptr;
    /// Where the subtitle and year lines sit (canvas units from the card's top edge).
    glm::vec2 subtitlePos{0.0f};
    glm::vec2 yearPos{0.0f};
    /// The country key shown last (empty before the first coin).
    std::string curCountry;
    /// The number format override (copied from the settings when the card starts).
    bool decimalOverride = false;
    bool useComma = false;

    /// The flag texture of a country key; null or empty: the placeholder plate.
    std::function<std::shared_ptr<engine::render::Texture>(const std::string&)> flagSource;
    /// A side-up button was pressed: the flip controller turns the coin and then calls
    /// UpdateDefaultSide. Empty: UpdateDefaultSide at once.
    std::function<void(bool heads)> onSideUpPressed;

    void Open();
    void Close();
    bool IsOpen() const;

    /// Fills the card for the coin catalogue's current coin.
    void UpdateCoinTexts();
    /// Fills the card for coin.
    void UpdateCoinTexts(const content::CoinInfo& coin);
    void SetComposition(const std::string& comp);
    void SetRulerOn(bool hasRuler);
    void SetSubtitlePosition(bool hasSubtitle);
    /// The coin's heads and tails from the save record (0 and 0 for a coin never flipped);
    /// animated, the plates move to their new width over a quarter of a second.
    void UpdateCurrentCoinStats(const std::string& coinID, bool animated);
    /// Marks the chosen side-up button and stores the side as the catalogue's default.
    void UpdateDefaultSide(bool heads);
    void ShowIndividualCoinStats(bool show);

    /// The identifier of the coin shown (empty before the first).
    const std::string& CurrentCoinID() const { return shownCoinID; }
    const page::Frame& PageFrame() const { return frame; }

    /// How far up the two columns move with the counts shown and hidden (hidden, they
    /// come down into half of the counts' room).
    static constexpr glm::vec2 COMPOSITION_WITH_STATS{0.0f, 0.0f};
    static constexpr glm::vec2 COMPOSITION_WITHOUT_STATS{0.0f, -28.0f};
    /// The card's height in canvas units: it sits at the bottom of the safe area, below the
    /// coin as the coin view frames it.
    static constexpr float CARD_HEIGHT = 454.0f;

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Build();
    /// Hands the card to the menu controller as the coin view's contents.
    void ShowInCoinView();
    void Clear();
    void PlacePlates(float width, float spacing);
    void SizeButtonTo(widgets::StandardButton* button, engine::ui::Label* label);
    std::string Measure(float value, const std::string& unitKey) const;

    page::Frame frame;
    std::string shownCoinID;
    bool hasShownCoin = false;
    // The plate animation: from (width, spacing) at t = 0 to the targets at t = 1.
    float plateT = 1.0f;
    glm::vec2 plateFrom{0.0f};
    glm::vec2 plateTo{0.0f};
    bool statsShown = true;
    bool defaultHeads = false;
    engine::core::Connection languageChanged;
    engine::core::Connection coinChanged;
};

}  // namespace game::ui::menus
