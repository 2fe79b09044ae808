#pragma once
// What the statistics page, the coin view and the small pages share: the card a page is
// drawn on (a dimming underlay over the screen, the safe area, the opening and closing
// page, a rounded card), labels in the interface's text, and fitting a text into its box by
// lowering its size, so a long number or a long caption in a wordy language never runs
// over its neighbour.

#include <functional>
#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/ui/text_layouter.h"
#include "game/ui/menus/menu_state.h"

namespace engine::ui {
class Element;
class Image;
class Label;
}

namespace game::ui::widgets {
class StandardButton;
class UIPanel;
}

namespace game::ui::menus::page {

// Canvas units of the 1080 x 1920 reference screen, and the page palette.
inline constexpr float MARGIN = 48.0f;
inline constexpr float CARD_RADIUS = 48.0f;
// The menus' corner button sits over the pages' top start corner, inside the safe area.
inline constexpr float CORNER_BUTTON_SIZE = 132.0f;
inline constexpr float CORNER_BUTTON_MARGIN = 36.0f;
// The cards start below that button (and a small gap), so it never covers their corner.
inline constexpr float CARD_TOP_CLEARANCE =
    CORNER_BUTTON_MARGIN + CORNER_BUTTON_SIZE + 24.0f - MARGIN;
inline constexpr glm::vec4 UNDERLAY_COLOR{0.10f, 0.10f, 0.11f, 0.62f};
inline constexpr glm::vec4 CARD_COLOR{0.97f, 0.97f, 0.96f, 1.0f};
inline constexpr glm::vec4 TEXT_COLOR{0.13f, 0.13f, 0.15f, 1.0f};
inline constexpr glm::vec4 DIM_TEXT_COLOR{0.40f, 0.41f, 0.44f, 1.0f};
inline constexpr glm::vec4 ROW_COLOR{0.91f, 0.91f, 0.90f, 1.0f};
inline constexpr glm::vec4 DANGER_COLOR{0.792f, 0.176f, 0.176f, 1.0f};

/// The parts of a built page.
struct Frame {
    /// The full-screen underlay the page hangs from (destroy it to remove the page).
    engine::ui::Element* root = nullptr;
    widgets::UIPanel* page = nullptr;
    /// The rounded card inside the page, stretched over the safe area less MARGIN, its top
    /// lowered by CARD_TOP_CLEARANCE to leave the corner button room.
    engine::ui::Image* card = nullptr;
};

/// The current language's text for key (key itself without a localization manager).
std::string Localized(const std::string& key);
/// Whether rows are laid out mirrored now (a right-to-left language).
bool RightToLeft();

/// A page on the interface canvas, closed (alpha 0, hidden) until opened. The underlay
/// follows the page's alpha when Dim is called each frame and swallows taps beside the card.
Frame BuildFrame(const std::string& name);
/// Destroys a built page wherever it hangs now (the canvas's root or the menus' page layer).
void DestroyFrame(const Frame& frame);
/// Sets the underlay's dimming and touch blocking from the page's state.
void Dim(const Frame& frame);

/// A label in the interface's text, one line unless wrap, aligned as asked; a one-line
/// label shrinks to fit its box (FitLabel).
engine::ui::Label& AddLabel(engine::ui::Element& parent, const std::string& name, float size,
                            glm::vec4 color,
                            engine::ui::HorizontalAlign align = engine::ui::HorizontalAlign::CENTER,
                            bool wrap = false);
/// Pins element to its parent's top edge: top..top+height down from it, inset left and right.
void PlaceTop(engine::ui::Element& element, float top, float height, float left = MARGIN,
              float right = MARGIN);
/// Shows text in label at size, lowered until its width fits width canvas units (not below
/// FitLabel::MIN_SHARE of size): the first guess, before a fitted label refits to its box
/// at the next layout. Returns the size used. The label must be on a canvas.
float FitText(engine::ui::Label& label, const std::string& text, float size, float width);

/// Hands the page built for state to the menu controller (again after each rebuild), so
/// the main menu shows its button and the back key steps out of it; opened runs each time
/// the controller opens it. With the main menu in the scene the page moves into its page
/// layer, drawn clear over the menus' shade and under the corner button. Nothing without a
/// controller (the pages' own tests).
void ShowInMenus(MenuState state, const Frame& frame, std::function<void()> opened = {});

/// A round "?" button in the top corner of card on the side where lines end (the top left
/// right to left), level with a title top..top+height down from the card's edge: it opens
/// the help window of feature (title key feature, text key feature + "_help").
widgets::StandardButton& AddHelpButton(engine::ui::Element& card, const std::string& feature,
                                       float top, float height);
inline constexpr float HELP_BUTTON_SIZE = 84.0f;

/// Starting / ending alignment in the reading direction of the current language.
engine::ui::HorizontalAlign Start();
engine::ui::HorizontalAlign End();

}  // namespace game::ui::menus::page
