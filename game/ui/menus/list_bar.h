#pragma once
// The coin list's two kinds of bar, sharing ListBar: a CountryBar is a country's header (its
// flag and localized name), a CoinBar is one coin (its two face pictures, localized name,
// subtitle and year) that the player taps to choose it. Both are laid out by the bar itself
// in the current reading direction: flag or pictures on the leading side, text after them.

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/ui/element.h"
#include "engine/ui/text_layouter.h"
#include "game/ui/widgets/button.h"

namespace engine::ui {
class Image;
class Label;
}  // namespace engine::ui

namespace game::ui::menus {

class CoinBar;
class CoinThumbnailAtlas;
class FlagAtlas;

/// What both bars share: the height they take in the list and whether they are listed.
class ListBar {
  public:
    virtual ~ListBar() = default;
    /// Canvas units of list the bar takes.
    float fullHeight = 0.0f;
    /// The bar is listed (every bar is, the list has no filters).
    bool isVisible = true;
    /// The bar's element.
    virtual engine::ui::Element& Root() = 0;
};

/// A country's header.
class CountryBar : public engine::ui::Element, public ListBar {
  public:
    static constexpr float HEIGHT = 132.0f;

    CountryBar(std::shared_ptr<engine::ui::TextLayouter> text, std::string country);

    /// The coin bars under this header, in catalogue order.
    std::vector<CoinBar*> coinBars;
    /// The country key of the coin table ("usa") and the title's localization key.
    const std::string country;
    const std::string titleKey;
    /// The title as shown, in the current language.
    std::string countryName;
    engine::ui::Image* flag = nullptr;
    engine::ui::Label* title = nullptr;
    /// The flag's plain stand-in shows (the atlas has no flag for the country).
    bool plainFlag = false;

    void AddCoin(CoinBar& bar) { coinBars.push_back(&bar); }
    /// Re-localizes the title and copies it into countryName.
    void UpdateText();
    /// Shows the country's flag from atlas, or a plain stand-in with the country's key.
    void SetFlag(const FlagAtlas& atlas);
    /// Puts the flag on the leading side of the reading direction.
    void ApplyDirection(bool rightToLeft);
    engine::ui::Element& Root() override { return *this; }

  private:
    engine::ui::Label* plainLabel = nullptr;
};

/// One coin's bar.
class CoinBar : public widgets::StandardButton, public ListBar {
  public:
    static constexpr float HEIGHT = 184.0f;
    /// How much lower the title and year sit when the coin has no subtitle.
    static constexpr float NO_SUBTITLE_DROP = 18.0f;
    /// The background's colour at rest and while the coin is the current one.
    static constexpr glm::vec3 ORIG_COLOR{0.10f, 0.11f, 0.13f};
    static constexpr glm::vec3 SELECTED_COLOR{0.15f, 0.40f, 0.66f};

    explicit CoinBar(std::shared_ptr<engine::ui::TextLayouter> text);

    /// The catalogue index (its position in the list of coin bars) and the coin's uniqueID.
    int index = -1;
    std::string coinID;
    std::string titleKey;
    std::string subtitleKey;
    glm::vec3 origColor = ORIG_COLOR;
    glm::vec3 selectedColor = SELECTED_COLOR;
    /// The colour of the plain disc drawn until (or instead of) the face pictures.
    glm::vec3 standInColor{0.7f};

    engine::ui::Image* headsThumbnail = nullptr;
    engine::ui::Image* tailsThumbnail = nullptr;
    engine::ui::Label* titleText = nullptr;
    engine::ui::Label* subtitleText = nullptr;
    engine::ui::Label* yearText = nullptr;

    /// Fills the bar for coin index: its name and subtitle keys and its year, and the
    /// pictures from atlas (which may not have them yet).
    void Create(int index, const std::string& coinID, const CoinThumbnailAtlas* atlas,
                const std::string& title, const std::string& subtitle, const std::string& year);
    /// Re-localizes the title and subtitle.
    void UpdateText();
    /// Shows the atlas's pictures (or the stand-in discs), heads and tails swapped when the
    /// language shows this coin's sides the other way round and the player wants that.
    void SetTextures();
    void Select();
    void Deselect();
    bool IsSelected() const { return selected; }
    /// The pictures and text of the reading direction.
    void ApplyDirection(bool rightToLeft);
    /// The subtitle's shown text from its key: "first;second" is both parts localized,
    /// joined by ", ", without carriage returns.
    static std::string SubtitleText(const std::string& subtitleKey);
    engine::ui::Element& Root() override { return *this; }

  private:
    void PlaceText();
    void ShowPicture(engine::ui::Image& image, bool heads);

    const CoinThumbnailAtlas* atlas = nullptr;
    bool selected = false;
    bool rightToLeft = false;
    bool swapped = false;
};

/// The current language's text for key (key itself without a localization manager).
std::string LocalizedText(const std::string& key);

}  // namespace game::ui::menus
