#include "game/ui/widgets/popup_view.h"

#include "engine/core/assert.h"
#include "engine/platform/open_url.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/localization/localization_manager.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/simple_popup.h"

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
constexpr glm::vec4 ACCEPT_COLOR{0.176f, 0.792f, 0.329f, 1.0f};
constexpr glm::vec4 SECONDARY_COLOR{0.86f, 0.87f, 0.89f, 1.0f};
constexpr glm::vec4 WHITE{1.0f};

std::string Localized(const std::string& key) {
    if (key.empty())
        return {};
    if (auto* localization = localization::LocalizationManager::instance)
        return localization->GetLocalizedValue(key);
    return key;
}

Element& AddButton(Element& parent, std::shared_ptr<engine::ui::TextLayouter> text,
                   const std::string& name, const std::string& key, glm::vec4 color,
                   glm::vec4 textColor, float x, std::function<void()> pressed) {
    // Nearly opaque at rest and fully while pressed: the popup's buttons are solid colours.
    auto& button = parent.Add<StandardButton>(name, StandardButton::Kind::STANDARD,
                                              StandardButton::Preset::MAKER);
    button.SetAnchor({0.5f, 0.0f});
    button.SetPivot({0.5f, 0.0f});
    button.SetSize(BUTTON_SIZE);
    button.SetPosition({x, BUTTON_BOTTOM});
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

}  // namespace

void PopupView::Start() {
    popup = GetComponent<SimplePopup>();
    TOSSMERE_ASSERT(popup != nullptr,
                    "PopupView: add it to the object that holds the SimplePopup it shows");
    if (!popup)
        return;
    opened = popup->opened.Connect([this] { Rebuild(); });
    closed = popup->closed.Connect([this] { Clear(); });
    if (auto* localization = localization::LocalizationManager::instance)
        languageChanged = localization->UpdateLanguage.Connect([this] {
            if (root)
                Rebuild();
        });
    if (popup->isOpen)
        Rebuild();
}

void PopupView::OnDestroy() { Clear(); }

void PopupView::Clear() {
    if (root && InterfaceCanvas::instance) {
        engine::ui::FocusNavigator& focus = InterfaceCanvas::instance->Focus();
        if (focus.Scope() == root)
            focus.SetScope(nullptr);
        InterfaceCanvas::instance->Canvas().Root().Destroy(*root);
    }
    root = panel = title = description = yesButton = noButton = nullptr;
}

void PopupView::Rebuild() {
    Clear();
    InterfaceCanvas* canvas = InterfaceCanvas::instance;
    TOSSMERE_ASSERT(canvas != nullptr,
                    "PopupView: the scene needs an InterfaceCanvas for the popup to draw on");
    if (!canvas || !popup || !popup->isOpen)
        return;
    const auto text = canvas->Text();

    Image& underlay = canvas->Canvas().Root().Add<Image>("PopupUnderlay");
    underlay.Stretch();
    underlay.SetColor(UNDERLAY_COLOR);
    underlay.SetRaycastTarget(true);
    underlay.On(PointerEventType::CLICK, [this](const auto&) {
        if (popup)
            popup->UnderlayTapped();
    });
    root = &underlay;

    Image& window = underlay.Add<Image>("PopupPanel");
    window.SetAnchor({0.5f, 0.5f});
    window.SetSize(PANEL_SIZE);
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
    descLabel.SetText(Localized(popup->descKey));
    description = &descLabel;

    const float half = (BUTTON_SIZE.x + BUTTON_GAP) * 0.5f;
    const bool twoButtons = !popup->noKey.empty();
    yesButton = &AddButton(window, text, "PopupYes", popup->yesKey, ACCEPT_COLOR, WHITE,
                           twoButtons ? half : 0.0f, [this] {
                               if (popup)
                                   popup->YesPressed();
                           });
    if (twoButtons) {
        const bool policy = popup->isPrivacyPolicy;
        noButton = &AddButton(window, text, "PopupNo", popup->noKey, SECONDARY_COLOR, TEXT_COLOR,
                              -half, [this, policy] {
                                  if (policy)
                                      engine::platform::OpenURL(privacyPolicyUrl);
                                  else if (popup)
                                      popup->NoPressed();
                              });
    }
    // Modal: the focus stays inside the popup, on its primary button, so Enter accepts.
    canvas->Canvas().Update();
    canvas->Focus().SetScope(root);
    canvas->Focus().SetFocus(yesButton);
}

}  // namespace game::ui::widgets
