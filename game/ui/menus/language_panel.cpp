#include "game/ui/menus/language_panel.h"

#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/localization/localization_manager.h"
#include "game/state/game_data.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/toggle_switcher.h"
#include "game/ui/widgets/ui_panel.h"

namespace game::ui::menus {

namespace {

using engine::ui::Label;

constexpr float INNER = 1080.0f - 4.0f * page::MARGIN;
constexpr float TITLE_SIZE = 68.0f;
constexpr float BUTTON_HEIGHT = 112.0f;
constexpr float BUTTON_GAP = 20.0f;
constexpr float GRID_TOP = 170.0f;
constexpr float TEXT_SIZE = 44.0f;
constexpr glm::vec3 BUTTON_COLOR{0.86f, 0.87f, 0.89f};
constexpr glm::vec3 CURRENT_COLOR{0.13f, 0.45f, 0.85f};
constexpr glm::vec4 OFF_COLOR{0.74f, 0.75f, 0.78f, 1.0f};
constexpr glm::vec4 ON_COLOR{0.176f, 0.72f, 0.33f, 1.0f};

}  // namespace

void LanguagePanel::Start() {
    Build();
    page::ShowInMenus(MenuState::LANGUAGE, frame);
    if (auto* localization = localization::LocalizationManager::instance)
        languageChanged = localization->UpdateLanguage.Connect([this] {
            const bool wasOpen = IsOpen();
            Build();
            page::ShowInMenus(MenuState::LANGUAGE, frame);
            if (wasOpen && frame.page)
                frame.page->OpenInstant();
        });
}

void LanguagePanel::OnDestroy() {
    languageChanged.Disconnect();
    Clear();
}

void LanguagePanel::Clear() {
    page::DestroyFrame(frame);
    frame = {};
    languageButtons.clear();
    localizedCoinSidesToggle = nullptr;
    localizedCoinSidesArea = nullptr;
}

void LanguagePanel::Build() {
    Clear();
    frame = page::BuildFrame("LanguagePanel");
    if (!frame.card)
        return;
    engine::ui::Image& card = *frame.card;
    Label& title = page::AddLabel(card, "LanguageTitle", TITLE_SIZE, page::TEXT_COLOR);
    page::PlaceTop(title, 40.0f, 96.0f);
    page::FitText(title, page::Localized("lang_page.title"), TITLE_SIZE,
                  INNER - 2.0f * (page::HELP_BUTTON_SIZE + 20.0f));
    page::AddHelpButton(card, "lang_page.title", 40.0f, 96.0f);

    auto* localization = localization::LocalizationManager::instance;
    const std::vector<localization::FontEntry> languages =
        localization ? localization->bindings : std::vector<localization::FontEntry>{};
    const float columnWidth = (INNER - BUTTON_GAP) * 0.5f;
    const bool rtl = page::RightToLeft();
    for (std::size_t i = 0; i < languages.size(); ++i) {
        const std::string code = languages[i].lang;
        const int row = int(i / 2);
        const int column = int(i % 2) == 0 ? (rtl ? 1 : 0) : (rtl ? 0 : 1);
        auto& button = card.Add<widgets::StandardButton>(
            "Language_" + code, widgets::StandardButton::Kind::STANDARD,
            widgets::StandardButton::Preset::MAKER);
        button.SetAnchor({0.0f, 1.0f});
        button.SetPivot({0.0f, 1.0f});
        button.SetPosition({page::MARGIN + float(column) * (columnWidth + BUTTON_GAP),
                            -(GRID_TOP + float(row) * (BUTTON_HEIGHT + BUTTON_GAP))});
        button.SetSize({columnWidth, BUTTON_HEIGHT});
        const bool current = code == state::GameData::curLanguage;
        button.SetBackgroundColor(current ? CURRENT_COLOR : BUTTON_COLOR);
        button.Background().SetCornerRadius(BUTTON_HEIGHT * 0.5f);
        button.AddClickListener([this, code] { pendingLanguage = code; });
        // Each language is named in its own words, whatever the current one.
        Label& name = page::AddLabel(button, "Name", TEXT_SIZE,
                                     current ? glm::vec4(1.0f) : page::TEXT_COLOR);
        name.Stretch(12.0f);
        const std::string own = localization ? localization->GetLocalizedValue("lang." + code)
                                             : code;
        page::FitText(name, own, TEXT_SIZE, columnWidth - 48.0f);
        languageButtons.push_back(&button);
    }

    const float areaTop =
        GRID_TOP + float((languages.size() + 1) / 2) * (BUTTON_HEIGHT + BUTTON_GAP) + 24.0f;
    engine::ui::Image& area = card.Add<engine::ui::Image>("localizedCoinSidesArea");
    page::PlaceTop(area, areaTop, 120.0f);
    area.SetColor(page::ROW_COLOR);
    area.SetCornerRadius(30.0f);
    localizedCoinSidesArea = &area;
    Label& caption = page::AddLabel(area, "Caption", 42.0f, page::TEXT_COLOR, page::Start());
    caption.Stretch();
    caption.SetOffsets({rtl ? 200.0f : 32.0f, 0.0f}, {rtl ? -32.0f : -200.0f, 0.0f});
    page::FitText(caption, page::Localized("lang_page.localized_coin_sides"), 42.0f,
                  INNER - 232.0f);
    auto& toggle = area.Add<widgets::ToggleSwitcher>(
        std::vector<widgets::ToggleLevel>{{"", OFF_COLOR}, {"", ON_COLOR}},
        "localizedCoinSidesToggle");
    toggle.SetAnchor({rtl ? 0.0f : 1.0f, 0.5f});
    toggle.SetPivot({rtl ? 0.0f : 1.0f, 0.5f});
    toggle.SetPosition({rtl ? 24.0f : -24.0f, 0.0f});
    toggle.SetSize({150.0f, 80.0f});
    toggle.SetToggleLevel(state::GameData::localizedCoinSides != 0, true);
    toggle.onToggle = [this](int level) { SetLocalizedCoinSides(level != 0); };
    localizedCoinSidesToggle = &toggle;
    UpdateLangOverrideArea();
}

bool LanguagePanel::IsOpen() const { return frame.page && frame.page->IsOpen(); }

void LanguagePanel::Open() {
    if (frame.page)
        frame.page->OpenUp();
}

void LanguagePanel::Close() {
    if (frame.page)
        frame.page->CloseDown();
}

void LanguagePanel::Update() {
    page::Dim(frame);
    if (pendingLanguage.empty())
        return;
    // Switched here rather than in the tap: the switch rebuilds this page, button included.
    const std::string code = std::move(pendingLanguage);
    pendingLanguage.clear();
    if (auto* localization = localization::LocalizationManager::instance)
        localization->SwitchLang(code);
}

void LanguagePanel::SetLocalizedCoinSides(bool on) {
    state::GameData::SetLocalizedCoinSides(on);
    if (onLocalizedCoinSides)
        onLocalizedCoinSides(on);
}

void LanguagePanel::UpdateLangOverrideArea() {
    const auto* localization = localization::LocalizationManager::instance;
    if (localizedCoinSidesArea)
        localizedCoinSidesArea->SetVisible(localization && localization->langHasOverrides);
}

}  // namespace game::ui::menus
