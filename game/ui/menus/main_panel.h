#pragma once
// The main menu and the options page, and the owner of their switches. Each switch is set
// from the stored settings when the menus start, and its handler stores a change and pushes
// it at once to the part of the game that uses it (the mixer, the haptics, the camera's tilt,
// the flip controller, fast forward, the swipe analysis, the graphics level), so an option
// acts live and is the same after a restart.
//
// The main menu holds the quick switches (sound, vibration, tilt to flip, tilt view) and the
// buttons to the other pages; the options page the flip switches (show result, fast
// forward, extra strength) and the graphics level. A device without haptics shows no
// vibration row; one without an accelerometer neither tilt row, and both tilt options are
// then stored as off. The page buttons appear only for pages that exist in the scene.
//
// Both pages are drawn on the interface canvas inside the safe area; rows mirror in
// right-to-left languages and every label is re-read when the language changes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/scene/single_instance.h"
#include "engine/tween/tween.h"

namespace engine::ui {
class Element;
class Image;
class Label;
}
namespace game::ui::widgets {
class MasterButton;
class StandardButton;
class ToggleSwitcher;
class UIPanel;
class Underlay;
class Vignette;
}

namespace game::ui::menus {

enum class MenuState : std::int32_t;

class MainPanel : public engine::scene::SingleInstance<MainPanel> {
  public:
    MainPanel();
    ~MainPanel() override;

    // The pages and the corner button (owned by the canvas; null before Awake).
    widgets::UIPanel* mainPage = nullptr;
    widgets::UIPanel* optionsPage = nullptr;
    widgets::MasterButton* masterButton = nullptr;
    /// The darkening behind every menu page.
    widgets::Vignette* vignette = nullptr;
    /// The screen-wide underlay under the open menu: it keeps touches from the scene behind
    /// and deepens the shade while a menu is shown (null before Awake).
    widgets::Underlay* menuUnderlay = nullptr;
    /// Where the main menu's title is drawn (the title component places itself here).
    engine::ui::Element* titleHolder = nullptr;
    /// The layer other components' pages are drawn in: over the vignette and the underlay,
    /// under the corner button (null before Awake).
    engine::ui::Element* pageHost = nullptr;

    // The switches (level 0 off, 1 on; the graphics switch: the level's index).
    widgets::ToggleSwitcher* audioToggle = nullptr;
    widgets::ToggleSwitcher* hapticsToggle = nullptr;
    widgets::ToggleSwitcher* accelerometerToggle = nullptr;
    widgets::ToggleSwitcher* tiltViewToggle = nullptr;
    widgets::ToggleSwitcher* showResultToggle = nullptr;
    widgets::ToggleSwitcher* fastForwardToggle = nullptr;
    widgets::ToggleSwitcher* extraStrengthToggle = nullptr;
    widgets::ToggleSwitcher* graphicsLevelToggle = nullptr;
    /// "v " and the game's version.
    engine::ui::Label* versionNum = nullptr;

    // Switch handlers: each stores the option and applies it.
    void AudioEnabled(int on);
    void SetHapticsLevel(int level);
    void SetAccelerometerOn(int on);
    void SetTiltViewOn(int on);
    void ShowResult(int on);
    void FastForwardOn(int on);
    void ExtraStrength(int on);
    void SetGraphicsLevel(int level);

    /// Sets the main menu's switches from the stored settings (the menu controller's start).
    void Initialize();
    /// Shows the levels the game uses now (graphics detection may have changed the level
    /// since the menus started); the controller calls it as the menu opens.
    void SyncLevels();
    /// Shows the button to a page once that page exists (the controller asks on opening).
    void ShowPageButton(MenuState page, bool shown);
    /// The element of a row or button by its label key (tests, tools, the e2e script).
    engine::ui::Element* FindByKey(const std::string& key) const;
    /// Labels again in the current language.
    void Localize();
    /// Moves a page's root (a child of the canvas's root) into the page layer, so the page
    /// is drawn clear over the menus' shade with the corner button still on top of it.
    void HostPage(engine::ui::Element& pageRoot);
    /// Fades the menu underlay in or out ("isActive"), or sets it at once ("isActiveInstant").
    void SetUnderlayActive(bool active, bool instant);
    /// The underlay's shade now (0 hidden, 1 fully in).
    float UnderlayShade() const;

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    struct KeyedLabel {
        engine::ui::Label* label;
        engine::ui::Element* owner;
        std::string key;
    };
    struct PageButton {
        MenuState page;
        widgets::StandardButton* button;
    };
    void Build();
    void BuildMainPage(engine::ui::Element& safe);
    void BuildOptionsPage(engine::ui::Element& safe);
    engine::ui::Element& AddTitle(engine::ui::Element& page, const std::string& key);
    engine::ui::Element& AddList(engine::ui::Element& page, float top);
    widgets::ToggleSwitcher& AddSwitchRow(engine::ui::Element& list, const std::string& key,
                                          std::vector<std::string> levelKeys,
                                          std::function<void(int)> handler);
    /// A round "?" button in row that opens the help window of feature.
    void AddHelpButton(engine::ui::Element& row, const std::string& feature,
                       std::function<void()> pressed);
    widgets::StandardButton& AddPageButton(engine::ui::Element& list, const std::string& key,
                                           std::function<void()> pressed);
    engine::ui::Label& AddLabel(engine::ui::Element& parent, const std::string& key,
                                float size, bool wrap, const std::string& name = {});
    void ApplyDirection();

    engine::ui::Element* root = nullptr;
    engine::ui::Image* underlayShade = nullptr;
    engine::tween::Tween underlayFade;
    std::vector<KeyedLabel> labels;
    std::vector<PageButton> pageButtons;
    std::vector<engine::ui::Element*> rows;
    engine::core::Connection languageChanged;
};

}  // namespace game::ui::menus
