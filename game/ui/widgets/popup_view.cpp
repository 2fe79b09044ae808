#include "game/ui/widgets/popup_view.h"

#include "engine/core/assert.h"
#include "engine/platform/open_url.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout_group.h"
#include "game/localization/localization_manager.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/safe_area.h"
#include "game/ui/widgets/simple_popup.h"
#include "game/ui/widgets/ui_panel.h"

namespace game::ui::widgets {

namespace {

using engine::ui::Element;
using engine::ui::Image;
using engine::ui::Label;
using engine::ui::PointerEventType;

// Canvas units of the 1080 x 1920 reference screen.
constexpr glm::vec2 PANEL_SIZE{900.0f, 760.0f};
constexpr float PANEL_RADIUS = 48.0f;
constexpr glm::vec2 BUTTON_SIZE{380.0f, 128.0f};
constexpr float BUTTON_RADIUS = 64.0f;
constexpr float BUTTON_GAP = 40.0f;
constexpr float BUTTON_BOTTOM = 64.0f;
constexpr float TITLE_SIZE = 72.0f;
constexpr float DESCRIPTION_SIZE = 44.0f;
constexpr float BUTTON_TEXT_SIZE = 44.0f;
constexpr glm::vec4 UNDERLAY_COLOR{0.16f, 0.16f, 0.16f, 0.5176f};
constexpr glm::vec4 PANEL_COLOR{0.97f, 0.97f, 0.96f, 1.0f};
constexpr glm::vec4 TEXT_COLOR{0.13f, 0.13f, 0.15f, 1.0f};
constexpr glm::vec4 SECONDARY_COLOR{0.86f, 0.87f, 0.89f, 1.0f};
constexpr glm::vec4 WHITE{1.0f};

std::string Localized(const std::string& key) {
    if (key.empty())
        return {};
    if (auto* localization = localization::LocalizationManager::instance)
        return localization->GetLocalizedValue(key);
    return key;
}

constexpr glm::vec2 CROSS_SIZE{96.0f, 96.0f};
constexpr float CROSS_MARGIN = 20.0f;
constexpr float CROSS_TEXT_SIZE = 64.0f;

// The description, with the running count after it in the countdown layout.
std::string DescriptionText(const SimplePopup& popup) {
    std::string text = Localized(popup.descKey);
    if (popup.isCountdown)
        text += " " + std::to_string(popup.countdownValue);
    return text;
}

Element& AddButton(Element& parent, std::shared_ptr<engine::ui::TextLayouter> text,
                   const std::string& name, const std::string& key, glm::vec4 color,
                   glm::vec4 textColor, std::function<void()> pressed) {
    // Nearly opaque at rest and fully while pressed: the popup's buttons are solid colours.
    auto& button = parent.Add<StandardButton>(name, StandardButton::Kind::STANDARD,
                                              StandardButton::Preset::MAKER);
    button.SetSize(BUTTON_SIZE);
    button.SetBackgroundColor(glm::vec3(color));
    button.Background().SetCornerRadius(BUTTON_RADIUS);
    button.AddClickListener(std::move(pressed));
    Label& label = button.Add<Label>(std::move(text), name + "Text");
    label.Stretch(16.0f);
    engine::ui::TextStyle style;
    style.size = BUTTON_TEXT_SIZE;
    style.color = textColor;
    style.wrap = false;
    label.SetStyle(style);
    label.SetText(Localized(key));
    return button;
}

// Whether element is in root's subtree, by address only (it may have been destroyed).
bool InTree(const Element& root, const Element* element) {
    if (&root == element)
        return true;
    for (std::size_t i = 0; i < root.ChildCount(); ++i)
        if (InTree(root.Child(i), element))
            return true;
    return false;
}

}  // namespace

void PopupView::Start() {
    popup = GetComponent<SimplePopup>();
    TOSSMERE_ASSERT(popup != nullptr,
                    "PopupView: add it to the object that holds the SimplePopup it shows");
    if (!popup)
        return;
    opened = popup->opened.Connect([this] { Build(true); });
    countdown = popup->textChanged.Connect([this] {
        if (description && popup)
            static_cast<Label*>(description)->SetText(DescriptionText(*popup));
    });
    closed = popup->closed.Connect([this] { CloseAnimated(); });
    if (auto* localization = localization::LocalizationManager::instance)
        languageChanged = localization->UpdateLanguage.Connect([this] { Rebuild(); });
    if (popup->isOpen)
        Build(false);
}

void PopupView::OnDestroy() { Clear(); }

void PopupView::Update() {
    if (closeDone) {
        closeDone = false;
        Clear();
    }
    if (!page)
        return;
    // The underlay dims as much as the page shows and takes touches only while it is open.
    root->SetBlocksRaycasts(page->IsInteractive());
    static_cast<Image*>(root)->SetColor(
        glm::vec4(glm::vec3(UNDERLAY_COLOR), UNDERLAY_COLOR.a * page->Alpha()));
    if (!focusPending || !yesButton || !InterfaceCanvas::instance)
        return;
    engine::ui::FocusNavigator& focus = InterfaceCanvas::instance->Focus();
    focus.SetFocus(yesButton);
    focusPending = focus.Focused() != yesButton;
}

void PopupView::Rebuild() {
    // A language change re-labels an open popup at once; a closing one just finishes.
    if (popup && popup->isOpen && page && page->IsOpen())
        Build(false);
}

void PopupView::CloseAnimated() {
    if (!page)
        return;
    RestoreFocus();
    focusPending = false;
    // The page stops taking touches at once; its elements go when the fade has ended.
    root->SetBlocksRaycasts(false);
    // (Cleared from Update: the page must not be destroyed inside its own tween's callback.)
    page->CloseDown([this] { closeDone = true; });
}

void PopupView::RestoreFocus() {
    InterfaceCanvas* canvas = InterfaceCanvas::instance;
    if (!holdsFocus || !canvas)
        return;
    holdsFocus = false;
    engine::ui::FocusNavigator& focus = canvas->Focus();
    // The saved elements are compared by address by the navigator, never dereferenced: one
    // destroyed while the popup was up is simply not found.
    focus.SetScope(nullptr);
    const bool scopeAlive = scopeBefore != nullptr && InTree(canvas->Canvas().Root(), scopeBefore);
    if (scopeAlive && scopeBefore != root)
        focus.SetScope(scopeBefore);
    focus.SetFocus(focusBefore);
    focusBefore = scopeBefore = nullptr;
}

void PopupView::Clear() {
    closeDone = false;
    RestoreFocus();
    focusPending = false;
    if (root && InterfaceCanvas::instance)
        InterfaceCanvas::instance->Canvas().Root().Destroy(*root);
    page = nullptr;
    root = panel = title = description = yesButton = noButton = buttonRow = closeButton = nullptr;
}

void PopupView::Build(bool animated) {
    // What the focus was before this popup (not a previous one still closing).
    engine::ui::Element* keepFocus = focusBefore;
    engine::ui::Element* keepScope = scopeBefore;
    const bool hadFocus = holdsFocus;
    holdsFocus = false;
    Clear();
    InterfaceCanvas* canvas = InterfaceCanvas::instance;
    TOSSMERE_ASSERT(canvas != nullptr,
                    "PopupView: the scene needs an InterfaceCanvas for the popup to draw on");
    if (!canvas || !popup || !popup->isOpen)
        return;
    const auto text = canvas->Text();

    // The underlay over the whole screen dims the scene as the page fades (Update follows
    // the page's alpha); the page is the panel itself, so its slight scale shows on it.
    Image& underlay = canvas->Canvas().Root().Add<Image>("PopupUnderlay");
    underlay.Stretch();
    underlay.SetColor(glm::vec4(glm::vec3(UNDERLAY_COLOR), 0.0f));
    underlay.SetRaycastTarget(true);
    underlay.On(PointerEventType::CLICK, [this](const auto&) {
        if (popup)
            popup->UnderlayTapped();
    });
    root = &underlay;

    SafeArea& safe = underlay.Add<SafeArea>("PopupSafeArea");
    Element& frame = safe.Add<Element>("PopupFrame");
    frame.SetAnchor({0.5f, 0.5f});
    frame.SetSize(PANEL_SIZE);
    UIPanel& pagePanel = frame.Add<UIPanel>("Popup");
    // Popups open over paused menus too.
    pagePanel.SetTimeMode(engine::tween::TimeMode::REAL);
    page = &pagePanel;

    Image& window = pagePanel.Add<Image>("PopupPanel");
    window.Stretch();
    window.SetColor(PANEL_COLOR);
    window.SetCornerRadius(PANEL_RADIUS);
    // The panel catches taps so a tap on it is not a tap beside it.
    window.SetRaycastTarget(true);
    window.On(PointerEventType::CLICK, [](const auto&) {});
    panel = &window;

    Label& titleLabel = window.Add<Label>(text, "PopupTitle");
    titleLabel.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    titleLabel.SetPivot({0.5f, 1.0f});
    titleLabel.SetOffsets({48.0f, -180.0f}, {-48.0f, -48.0f});
    engine::ui::TextStyle titleStyle;
    titleStyle.size = TITLE_SIZE;
    titleStyle.color = TEXT_COLOR;
    titleLabel.SetStyle(titleStyle);
    titleLabel.SetText(Localized(popup->titleKey));
    title = &titleLabel;

    Label& descLabel = window.Add<Label>(text, "PopupDescription");
    descLabel.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    descLabel.SetOffsets({64.0f, BUTTON_BOTTOM + BUTTON_SIZE.y + 32.0f}, {-64.0f, -200.0f});
    engine::ui::TextStyle descStyle;
    descStyle.size = DESCRIPTION_SIZE;
    descStyle.color = TEXT_COLOR;
    descLabel.SetStyle(descStyle);
    descLabel.SetText(DescriptionText(*popup));
    description = &descLabel;

    // The buttons in reading order: the secondary first, the primary last (on the right, or
    // on the left where the row runs right to left).
    auto& row = window.Add<engine::ui::HorizontalLayoutGroup>("PopupButtons");
    row.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    row.SetPivot({0.5f, 0.0f});
    row.SetOffsets({0.0f, BUTTON_BOTTOM}, {0.0f, BUTTON_BOTTOM + BUTTON_SIZE.y});
    row.SetSpacing(BUTTON_GAP);
    row.SetChildAlignment(engine::ui::align::MIDDLE_CENTER);
    row.SetReverseArrangement(InterfaceCanvas::RightToLeft());
    buttonRow = &row;
    if (!popup->noKey.empty()) {
        const bool policy = popup->isPrivacyPolicy;
        noButton = &AddButton(row, text, "PopupNo", popup->noKey, SECONDARY_COLOR, TEXT_COLOR,
                              [this, policy] {
                                  // The policy's button shows the policy; the owner of
                                  // the window may do that itself (and count it).
                                  if (policy && (!popup || !popup->noCallback))
                                      engine::platform::OpenURL(privacyPolicyUrl);
                                  else if (popup)
                                      popup->NoPressed();
                              });
    }
    yesButton = &AddButton(row, text, "PopupYes", popup->yesKey, popup->yesColor, WHITE, [this] {
        if (popup)
            popup->YesPressed();
    });

    // A message that may be dismissed has a close cross in its corner (on the left where
    // the language runs right to left); it does what a tap beside the window does.
    if (!popup->isImportant) {
        auto& cross = window.Add<StandardButton>("PopupClose", StandardButton::Kind::X,
                                                 StandardButton::Preset::DEFAULT);
        const bool rtl = InterfaceCanvas::RightToLeft();
        cross.SetAnchor({rtl ? 0.0f : 1.0f, 1.0f});
        cross.SetPivot({rtl ? 0.0f : 1.0f, 1.0f});
        cross.SetPosition({rtl ? CROSS_MARGIN : -CROSS_MARGIN, -CROSS_MARGIN});
        cross.SetSize(CROSS_SIZE);
        cross.SetBackgroundColor(glm::vec3(SECONDARY_COLOR));
        cross.Background().SetCornerRadius(CROSS_SIZE.x * 0.5f);
        cross.AddClickListener([this] {
            if (popup)
                popup->UnderlayTapped();
        });
        Label& mark = cross.Add<Label>(text, "PopupCloseMark");
        mark.Stretch();
        engine::ui::TextStyle markStyle;
        markStyle.size = CROSS_TEXT_SIZE;
        markStyle.color = TEXT_COLOR;
        markStyle.wrap = false;
        mark.SetStyle(markStyle);
        mark.SetText("\u00D7");
        closeButton = &cross;
    }

    if (animated)
        pagePanel.OpenUp();
    else
        pagePanel.OpenInstant();

    // Modal: the focus stays inside the popup, on its primary button, so Enter accepts.
    engine::ui::FocusNavigator& focus = canvas->Focus();
    if (hadFocus) {
        focusBefore = keepFocus;
        scopeBefore = keepScope;
    } else {
        focusBefore = focus.Focused();
        scopeBefore = focus.Scope();
    }
    holdsFocus = true;
    canvas->Canvas().Update();
    focus.SetScope(&underlay);
    focus.SetFocus(yesButton);
    // At the start of the fade the button is still transparent: it takes the focus as soon
    // as it shows.
    focusPending = focus.Focused() != yesButton;
}

}  // namespace game::ui::widgets
