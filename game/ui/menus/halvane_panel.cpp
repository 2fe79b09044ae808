#include "game/ui/menus/halvane_panel.h"

#include "engine/platform/open_url.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/localization/localization_manager.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/ui_panel.h"

namespace game::ui::menus {

namespace {

using engine::ui::Label;

constexpr float INNER = 1080.0f - 4.0f * page::MARGIN;
constexpr glm::vec2 BUTTON_SIZE{640.0f, 120.0f};
constexpr float BUTTON_GAP = 28.0f;
constexpr float TEXT_SIZE = 44.0f;
constexpr glm::vec3 LINK_COLOR{0.86f, 0.87f, 0.89f};
constexpr glm::vec3 RATE_COLOR{0.96f, 0.70f, 0.13f};
constexpr glm::vec3 FEEDBACK_COLOR{0.13f, 0.45f, 0.85f};

widgets::StandardButton& AddButton(engine::ui::Element& card, const std::string& name,
                                   const std::string& key, glm::vec3 color, glm::vec4 textColor,
                                   float top, std::function<void()> pressed) {
    auto& button = card.Add<widgets::StandardButton>(name, widgets::StandardButton::Kind::STANDARD,
                                                     widgets::StandardButton::Preset::MAKER);
    button.SetAnchor({0.5f, 1.0f});
    button.SetPivot({0.5f, 1.0f});
    button.SetPosition({0.0f, -top});
    button.SetSize(BUTTON_SIZE);
    button.SetBackgroundColor(color);
    button.Background().SetCornerRadius(BUTTON_SIZE.y * 0.5f);
    button.AddClickListener(std::move(pressed));
    Label& label = page::AddLabel(button, "Text", TEXT_SIZE, textColor);
    label.Stretch(16.0f);
    page::FitText(label, page::Localized(key), TEXT_SIZE, BUTTON_SIZE.x - 48.0f);
    return button;
}

}  // namespace

void HalvanePanel::Start() {
    Build();
    page::ShowInMenus(MenuState::HALVANE, frame);
    if (auto* localization = localization::LocalizationManager::instance)
        languageChanged = localization->UpdateLanguage.Connect([this] {
            const bool wasOpen = IsOpen();
            Build();
            page::ShowInMenus(MenuState::HALVANE, frame);
            if (wasOpen && frame.page)
                frame.page->OpenInstant();
        });
}

void HalvanePanel::OnDestroy() {
    languageChanged.Disconnect();
    Clear();
}

void HalvanePanel::Clear() {
    page::DestroyFrame(frame);
    frame = {};
    linkButtons.clear();
    rateButton = feedbackButton = nullptr;
}

void HalvanePanel::Build() {
    Clear();
    frame = page::BuildFrame("HalvanePanel");
    if (!frame.card)
        return;
    engine::ui::Image& card = *frame.card;
    Label& title = page::AddLabel(card, "MakerTitle", 72.0f, page::TEXT_COLOR);
    page::PlaceTop(title, 120.0f, 110.0f);
    page::FitText(title, page::Localized("maker.title"), 72.0f, INNER);
    Label& thanks = page::AddLabel(card, "MakerThanks", 42.0f, page::DIM_TEXT_COLOR,
                                   engine::ui::HorizontalAlign::CENTER, true);
    page::PlaceTop(thanks, 250.0f, 130.0f);
    thanks.SetText(page::Localized("maker.thanks"));

    float top = 460.0f;
    for (const Link& link : links) {
        if (link.url.empty())
            continue;
        const std::string url = link.url;
        linkButtons.push_back(&AddButton(card, "Link_" + link.key, link.key, LINK_COLOR,
                                         page::TEXT_COLOR, top,
                                         [this, url] { OpenSocialLink(url); }));
        top += BUTTON_SIZE.y + BUTTON_GAP;
    }
    top += 40.0f;
    rateButton = &AddButton(card, "RateButton", "maker.rate", RATE_COLOR, page::TEXT_COLOR, top,
                            [this] { RateAppHere(); });
    top += BUTTON_SIZE.y + BUTTON_GAP;
    feedbackButton = &AddButton(card, "FeedbackButton", "maker.feedback", FEEDBACK_COLOR,
                                glm::vec4(1.0f), top, [this] { LeaveFeedbackHere(); });
}

bool HalvanePanel::IsOpen() const { return frame.page && frame.page->IsOpen(); }

void HalvanePanel::Open() {
    if (frame.page)
        frame.page->OpenUp();
}

void HalvanePanel::Close() {
    if (frame.page)
        frame.page->CloseDown();
}

void HalvanePanel::Update() { page::Dim(frame); }

void HalvanePanel::OpenSocialLink(const std::string& link) { engine::platform::OpenURL(link); }

void HalvanePanel::RateAppHere() {
    if (rateApp)
        rateApp();
}

void HalvanePanel::LeaveFeedbackHere() {
    if (leaveFeedback)
        leaveFeedback();
}

}  // namespace game::ui::menus
