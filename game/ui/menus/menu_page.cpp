/*
 * Builds the card pages of the menus and the text on them. BuildFrame hangs a chain of underlay,
 * safe area, panel and card on the interface canvas and returns plain pointers to it in a Frame,
 * which the caller keeps and passes back. ShowInMenus then registers the panel, Dim copies its
 * state onto the underlay and has to be called each frame, and DestroyFrame removes the whole
 * chain through its root. The element tree owns the elements, so a kept Frame dangles once its
 * page is destroyed.
 */
#include "game/ui/menus/menu_page.h"

#include <algorithm>
#include <cmath>

#include "engine/core/assert.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/localization/localization_manager.h"
#include "game/ui/menus/fit_label.h"
#include "game/ui/menus/main_panel.h"
#include "game/ui/menus/menu_controller.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/safe_area.h"
#include "game/ui/widgets/ui_panel.h"

namespace game::ui::menus::page {

using engine::ui::Element;
using engine::ui::Image;
using engine::ui::Label;

std::string Localized(const std::string& key) {
    if (key.empty())
        return {};
    if (auto* localization = localization::LocalizationManager::instance)
        return localization->GetLocalizedValue(key);
    return key;
}

bool RightToLeft() { return widgets::InterfaceCanvas::RightToLeft(); }

engine::ui::HorizontalAlign Start() {
    return RightToLeft() ? engine::ui::HorizontalAlign::RIGHT : engine::ui::HorizontalAlign::LEFT;
}

engine::ui::HorizontalAlign End() {
    return RightToLeft() ? engine::ui::HorizontalAlign::LEFT : engine::ui::HorizontalAlign::RIGHT;
}

Frame BuildFrame(const std::string& name) {
    widgets::InterfaceCanvas* canvas = widgets::InterfaceCanvas::instance;
    TOSSMERE_ASSERT(canvas != nullptr,
                    "menu pages draw on the InterfaceCanvas: add one to the scene's Interface "
                    "object before the page starts");
    Frame frame;
    // Where the assert does not stop the program, the caller gets a Frame of null pointers.
    // DestroyFrame, Dim and ShowInMenus accept one, but code that adds to the card has to check it
    // first.
    if (!canvas)
        return frame;
    Image& underlay = canvas->Canvas().Root().Add<Image>(name + "Underlay");
    underlay.Stretch();
    // Built closed: clear, hidden and letting touches through, until Dim sees the panel open.
    underlay.SetColor(glm::vec4(glm::vec3(UNDERLAY_COLOR), 0.0f));
    underlay.SetRaycastTarget(true);
    underlay.SetBlocksRaycasts(false);
    underlay.SetVisible(false);
    frame.root = &underlay;

    widgets::SafeArea& safe = underlay.Add<widgets::SafeArea>(name + "SafeArea", MARGIN);
    widgets::UIPanel& panel = safe.Add<widgets::UIPanel>(name);
    // Menu pages open over a paused game too.
    panel.SetTimeMode(engine::tween::TimeMode::REAL);
    frame.page = &panel;

    Image& card = panel.Add<Image>(name + "Card");
    card.Stretch();
    // Only the top edge moves: 36 + 132 + 24 - 48 = 144 units down from the top of the panel.
    card.SetOffsets({0.0f, 0.0f}, {0.0f, -CARD_TOP_CLEARANCE});
    card.SetColor(CARD_COLOR);
    card.SetCornerRadius(CARD_RADIUS);
    // The card takes its own taps, so a tap on it is not a tap beside it.
    card.SetRaycastTarget(true);
    card.On(engine::ui::PointerEventType::CLICK, [](const auto&) {});
    frame.card = &card;
    return frame;
}

void DestroyFrame(const Frame& frame) {
    // Without a canvas the elements may already be gone with it, so root is not touched. The
    // parent is looked up now because HostPage can have moved the root since BuildFrame.
    if (!frame.root || !widgets::InterfaceCanvas::instance)
        return;
    if (Element* parent = frame.root->Parent())
        parent->Destroy(*frame.root);
}

void Dim(const Frame& frame) {
    if (!frame.root || !frame.page)
        return;
    // A hidden panel counts as clear whatever alpha it still holds. With the panel at alpha 0.5
    // the underlay gets 0.62 * 0.5 = 0.31.
    const float alpha = frame.page->IsVisible() ? frame.page->Alpha() : 0.0f;
    frame.root->SetVisible(frame.page->IsVisible());
    frame.root->SetBlocksRaycasts(frame.page->IsInteractive());
    // The cast relies on BuildFrame having made root as an Image; a Frame filled by hand must keep
    // to that.
    static_cast<Image*>(frame.root)->SetColor(
        glm::vec4(glm::vec3(UNDERLAY_COLOR), UNDERLAY_COLOR.a * alpha));
}

Label& AddLabel(Element& parent, const std::string& name, float size, glm::vec4 color,
                engine::ui::HorizontalAlign align, bool wrap) {
    widgets::InterfaceCanvas* canvas = widgets::InterfaceCanvas::instance;
    TOSSMERE_ASSERT(canvas != nullptr, "menu labels use the InterfaceCanvas's text: add one first");
    FitLabel& label = parent.Add<FitLabel>(canvas->Text(), name);
    engine::ui::TextStyle style;
    style.size = size;
    style.color = color;
    style.horizontal = align;
    style.wrap = wrap;
    label.SetStyle(style);
    if (!wrap)
        label.SetFullSize(size);
    return label;
}

void PlaceTop(Element& element, float top, float height, float left, float right) {
    // Both anchors lie on the parent's top edge, so the width follows the parent and the height
    // stays fixed. Offsets count upwards: top 40 and height 84 span y from -124 to -40.
    element.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    element.SetPivot({0.5f, 1.0f});
    element.SetOffsets({left, -(top + height)}, {-right, -top});
}

float FitText(Label& label, const std::string& text, float size, float width) {
    // A fitting label refits to its real box at the next layout; this first guess keeps
    // the frame before it from showing an overflowing text.
    if (auto* fitting = dynamic_cast<FitLabel*>(&label))
        fitting->SetFullSize(size);
    engine::ui::TextStyle style = label.Style();
    style.size = size;
    label.SetStyle(style);
    label.SetText(text);
    // A wrapping label breaks its text instead.
    if (style.wrap && !dynamic_cast<FitLabel*>(&label))
        return size;
    // A width of zero or less means no limit is known yet; going on would shrink the text to the
    // MIN_SHARE floor.
    if (width <= 0.0f || text.empty())
        return size;
    const float wanted = label.PreferredSize().x;
    if (wanted <= width)
        return size;
    // Glyph widths grow with the size almost linearly; a second look corrects the rest
    // (hinting and rounding at the new size).
    float fitted = std::max(size * FitLabel::MIN_SHARE, std::floor(size * width / wanted));
    style.size = fitted;
    label.SetStyle(style);
    const float again = label.PreferredSize().x;
    // For example, size 40 in width 300 with 400 wanted gives 30; if that still measures 306,
    // floor(30 * 300 / 306) - 1 gives 28. There is no third measurement, hence the extra unit off,
    // and at the MIN_SHARE floor the text may stay wider than the box.
    if (again > width && fitted > size * FitLabel::MIN_SHARE) {
        fitted = std::max(size * FitLabel::MIN_SHARE, std::floor(fitted * width / again) - 1.0f);
        style.size = fitted;
        label.SetStyle(style);
    }
    return fitted;
}

widgets::StandardButton& AddHelpButton(Element& card, const std::string& feature, float top,
                                       float height) {
    auto& help = card.Add<widgets::StandardButton>(feature + ".help",
                                                   widgets::StandardButton::Kind::STANDARD,
                                                   widgets::StandardButton::Preset::MAKER);
    const bool rtl = RightToLeft();
    // Anchor, pivot and the sign of the margin switch sides together, which keeps the button
    // inside the card in both directions. The pivot's 0.5 centres it on the title row: top 40 and
    // height 100 put it at y -90.
    help.SetAnchor({rtl ? 0.0f : 1.0f, 1.0f});
    help.SetPivot({rtl ? 0.0f : 1.0f, 0.5f});
    help.SetPosition({rtl ? MARGIN : -MARGIN, -(top + height * 0.5f)});
    help.SetSize({HELP_BUTTON_SIZE, HELP_BUTTON_SIZE});
    help.SetBackgroundColor(glm::vec3(ROW_COLOR));
    help.Background().SetCornerRadius(HELP_BUTTON_SIZE * 0.5f);
    // The listener holds its own copy of feature, as the caller's string may be gone by the time
    // of a tap, and looks the controller up at each tap.
    help.AddClickListener([feature] {
        if (MenuController* menus = MenuController::instance)
            menus->OpenHelpWindow(feature);
    });
    Label& mark = AddLabel(help, "HelpMark", HELP_BUTTON_SIZE * 0.55f, TEXT_COLOR);
    mark.Stretch();
    mark.SetText("?");
    return help;
}

void ShowInMenus(MenuState state, const Frame& frame, std::function<void()> opened) {
    MenuController* menus = MenuController::instance;
    if (!menus || !frame.page)
        return;
    // After a rebuild the controller may still hold the panel of the earlier build under this
    // state, so that entry goes before the new panel is registered.
    if (menus->HasPage(state))
        menus->UnregisterPage(state);
    menus->RegisterPage(state, frame.page, std::move(opened));
    if (MainPanel* main = MainPanel::instance; main && main->pageHost && frame.root)
        main->HostPage(*frame.root);
}

}  // namespace game::ui::menus::page
