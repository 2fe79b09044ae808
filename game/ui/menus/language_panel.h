#pragma once
// The language page: a button for each language the game offers, each named in its own
// language, the current one marked; a tap switches the whole interface at once. Below them
// the localized-coin-sides switch, in a row shown only while the current language names some
// coin's sides the other way round (it has coin-side overrides); the row follows every
// language change.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/scene/single_instance.h"
#include "game/ui/menus/menu_page.h"

namespace engine::ui {
class Element;
}
namespace game::ui::widgets {
class StandardButton;
class ToggleSwitcher;
}

namespace game::ui::menus {

class LanguagePanel : public engine::scene::SingleInstance<LanguagePanel> {
  public:
    widgets::ToggleSwitcher* localizedCoinSidesToggle = nullptr;
    engine::ui::Element* localizedCoinSidesArea = nullptr;
    /// One button per language, in the configured order.
    std::vector<widgets::StandardButton*> languageButtons;
    /// Set by the menu controller: refreshes the coin list thumbnails and the coin's side
    /// override after the switch changed (empty: nothing more).
    std::function<void(bool)> onLocalizedCoinSides;

    void Open();
    void Close();
    bool IsOpen() const;

    /// The switch's handler: stores the setting, then tells the menus.
    void SetLocalizedCoinSides(bool on);
    /// Shows the switch's row only while the current language has coin-side overrides.
    void UpdateLangOverrideArea();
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
    // A language chosen on the page: switched between frames, not inside the tap.
    std::string pendingLanguage;
};

}  // namespace game::ui::menus
