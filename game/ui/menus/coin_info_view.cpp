#include "game/ui/menus/coin_info_view.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/content/coin_catalogue.h"
#include "game/content/coin_info.h"
#include "game/content/content_events.h"
#include "game/content/coin_picker.h"
#include "game/localization/localization_manager.h"
#include "game/localization/number_format.h"
#include "game/state/game_data.h"
#include "game/ui/menus/coin_list_panel.h"
#include "game/ui/menus/menu_controller.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/ui_panel.h"

namespace game::ui::menus {

namespace {

using engine::ui::Element;
using engine::ui::Image;
using engine::ui::Label;

constexpr float WIDTH = 1080.0f - 2.0f * page::MARGIN;
constexpr float INNER = WIDTH - 2.0f * page::MARGIN;
// The card is compact, under the coin: the coin view frames the coin in the upper two
// thirds of the screen, and the card must never reach into it.
constexpr float NAME_SIZE = 48.0f;
constexpr float LINE_SIZE = 30.0f;
constexpr float SPEC_SIZE = 32.0f;
constexpr float COMPOSITION_SIZE = 28.0f;
constexpr float BIMETAL_SIZE = 26.0f;
constexpr float CAPTION_SIZE = 22.0f;
constexpr float COUNT_SIZE = 30.0f;
constexpr float SIDE_SIZE = 30.0f;
constexpr glm::vec2 FLAG_SIZE{60.0f, 40.0f};
constexpr glm::vec4 FLAG_PLACEHOLDER_COLOR{0.80f, 0.81f, 0.84f, 1.0f};
constexpr glm::vec4 PLATE_COLOR{0.13f, 0.13f, 0.15f, 0.85f};
constexpr glm::vec4 SIDE_BUTTON_COLOR{0.05f, 0.30f, 0.72f, 1.0f};
constexpr glm::vec2 SIDE_BUTTON_SIZE{360.0f, 68.0f};
// The coin list's and the statistics' buttons in the top corner.
constexpr glm::vec2 WAY_BUTTON_SIZE{260.0f, 72.0f};
constexpr float WAY_BUTTON_GAP = 16.0f;
constexpr float WAY_SIZE = 30.0f;
// Name, subtitle and year lines from the card's top edge.
constexpr float NAME_TOP = 14.0f;
constexpr float NAME_HEIGHT = 58.0f;
constexpr float LINE_HEIGHT = 36.0f;
// Below the lines, two columns: the country, composition and years on the start side, the
// three measures and the ruler on the end side.
constexpr float COLUMNS_TOP = 152.0f;
constexpr float COLUMNS_HEIGHT = 150.0f;
constexpr float COLUMN_GAP = 24.0f;
constexpr float COLUMN_WIDTH = (INNER - COLUMN_GAP) * 0.5f;
constexpr float COUNTRY_HEIGHT = 48.0f;
constexpr float COMPOSITION_TOP = 50.0f;
constexpr float COMPOSITION_HEIGHT = 70.0f;
constexpr float CELL_HEIGHT = 88.0f;
constexpr float CELL_WIDTH = COLUMN_WIDTH / 3.0f - 8.0f - 12.0f;
constexpr float PLATE_HEIGHT = 52.0f;
constexpr float STATS_TOP = 310.0f;
// The plate is this much wider than its text, and the two plates this far apart.
constexpr float PLATE_EXTRA = 39.0f;
constexpr float PLATE_GAP = 7.0f;
// The side-up buttons' images: the chosen one and the other.
constexpr float CHOSEN_ALPHA = 0.58f;
constexpr float OTHER_ALPHA = 0.36f;

// A coin's text: the table's in the current language, else the catalogue's English text
// (coin keys the tables do not carry yet), else the key itself with the usual log line.
std::string CoinText(const std::string& key) {
    if (key.empty())
        return {};
    const auto* localization = localization::LocalizationManager::instance;
    if (localization && localization->localizedText.count(key))
        return localization->GetLocalizedValue(key);
    for (const auto& [englishKey, english] : content::CoinCatalogue::EnglishTexts())
        if (englishKey == key)
            return english;
    return page::Localized(key);
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string Erase(std::string text, char c) {
    text.erase(std::remove(text.begin(), text.end(), c), text.end());
    return text;
}

// The first ";" splits text into two parts; the second is empty without one.
std::pair<std::string, std::string> Split(const std::string& text, bool* two) {
    const auto at = text.find(';');
    *two = at != std::string::npos;
    if (!*two)
        return {text, {}};
    return {text.substr(0, at), text.substr(at + 1)};
}

Label& AddLine(Element& parent, const std::string& name, float size, float top, float height,
               glm::vec4 color = page::TEXT_COLOR) {
    Label& label = page::AddLabel(parent, name, size, color);
    page::PlaceTop(label, top, height);
    return label;
}

widgets::StandardButton& AddOverlayButton(Element& parent, const std::string& name, float top,
                                          float height) {
    // A plain button under a text line; the scene binds what a tap does.
    auto& button = parent.Add<widgets::StandardButton>(name);
    button.SetAnchor({0.5f, 1.0f});
    button.SetPivot({0.5f, 1.0f});
    button.SetPosition({0.0f, -top});
    button.SetSize({INNER, height});
    // The card's own colour: invisible at rest, a faint shade while pressed.
    button.SetBackgroundColor(glm::vec3(page::CARD_COLOR));
    return button;
}

}  // namespace

void CoinInfoView::Start() {
    decimalOverride = state::GameData::decimalOverride != 0;
    useComma = state::GameData::useComma != 0;
    statsShown = state::GameData::showIndividualCoinStats != 0;
    if (!flagSource) {
        // The coin list's flags, shared with it; each country's flag cut out once.
        std::shared_ptr<const FlagAtlas> flags = CoinListPanel::SharedFlags();
        flagSource = [flags](const std::string& countryKey) {
            const std::string prefix = "country.";
            const bool keyed = countryKey.compare(0, prefix.size(), prefix) == 0;
            return flags->FlagTexture(keyed ? countryKey.substr(prefix.size()) : countryKey);
        };
    }
    Build();
    ShowInCoinView();
    UpdateDefaultSide(false);
    if (auto* localization = localization::LocalizationManager::instance)
        languageChanged = localization->UpdateLanguage.Connect([this] {
            const bool wasOpen = IsOpen();
            Build();
            ShowInCoinView();
            if (wasOpen && frame.page)
                frame.page->OpenInstant();
            UpdateCoinTexts();
        });
    // A coin that became current is described at once, whether or not the card is open.
    coinChanged = content::ContentEvents().coinChanged.Connect(
        [this](int, const std::string&) { UpdateCoinTexts(); });
    UpdateCoinTexts();
}

void CoinInfoView::OnDestroy() {
    if (MenuController* menus = MenuController::instance; menus && frame.page)
        menus->UnregisterCoinView();
    languageChanged.Disconnect();
    coinChanged.Disconnect();
    Clear();
}

void CoinInfoView::Clear() {
    page::DestroyFrame(frame);
    frame = {};
    curCountry.clear();
}

void CoinInfoView::Build() {
    Clear();
    frame = page::BuildFrame("CoinInfo");
    // In the coin view a tap beside the card belongs to the scene (it leaves the view): the
    // screen-wide underlay takes no taps itself, only passes them to the card and buttons.
    frame.root->SetRaycastTarget(false);
    if (!frame.card)
        return;
    // The coin stays in sight above the card: no dimming, and taps beside the card reach it.
    frame.root->SetRaycastTarget(false);
    frame.root->SetBlocksRaycasts(false);
    Image& card = *frame.card;
    card.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    card.SetPivot({0.5f, 0.0f});
    card.SetOffsets({0.0f, 0.0f}, {0.0f, CARD_HEIGHT});

    subtitlePos = {0.0f, NAME_TOP + NAME_HEIGHT};
    yearPos = {0.0f, NAME_TOP + NAME_HEIGHT + LINE_HEIGHT};
    // The buttons lie under their texts (drawn first, so their press shade never greys the
    // letters) and still take the taps: texts are no ray-cast targets.
    titleButton = &AddOverlayButton(card, "titleButton", NAME_TOP, NAME_HEIGHT);
    subtitleButton = &AddOverlayButton(card, "subtitleButton", subtitlePos.y, LINE_HEIGHT);
    yearButton = &AddOverlayButton(card, "yearButton", yearPos.y, LINE_HEIGHT);
    coinNameText = &AddLine(card, "coinNameText", NAME_SIZE, NAME_TOP, NAME_HEIGHT);
    coinSubtitleText = &AddLine(card, "coinSubtitleText", LINE_SIZE, subtitlePos.y, LINE_HEIGHT);
    coinYearText = &AddLine(card, "coinYearText", LINE_SIZE, yearPos.y, LINE_HEIGHT,
                            page::DIM_TEXT_COLOR);

    // The two columns; the start column is on the left unless the language reads right to
    // left.
    const bool rtl = page::RightToLeft();
    compositionWindow = &card.Add<Element>("compositionWindow");
    page::PlaceTop(*compositionWindow, COLUMNS_TOP, COLUMNS_HEIGHT);
    Element& block = *compositionWindow;
    Element& startColumn = block.Add<Element>("StartColumn");
    Element& endColumn = block.Add<Element>("EndColumn");
    for (int i = 0; i < 2; ++i) {
        Element& column = i == 0 ? startColumn : endColumn;
        const bool left = (i == 0) != rtl;
        column.SetAnchors({left ? 0.0f : 0.5f, 0.0f}, {left ? 0.5f : 1.0f, 1.0f});
        column.SetOffsets({left ? 0.0f : COLUMN_GAP * 0.5f, 0.0f},
                          {left ? -COLUMN_GAP * 0.5f : 0.0f, 0.0f});
    }

    // The country: flag and name side by side, centred together, mirrored right to left.
    Element& countryRow = startColumn.Add<Element>("CountryRow");
    page::PlaceTop(countryRow, 0.0f, COUNTRY_HEIGHT, 0.0f, 0.0f);
    countryFlagImage = &countryRow.Add<Image>("FlagPlaceholder");
    countryFlagImage->SetSize(FLAG_SIZE);
    countryFlagImage->SetColor(FLAG_PLACEHOLDER_COLOR);
    countryFlagImage->SetCornerRadius(6.0f);
    countryNameText = &page::AddLabel(countryRow, "countryNameText", SPEC_SIZE, page::TEXT_COLOR,
                                      page::Start());

    // One metal wraps onto a second line rather than running out of its column; a
    // bimetallic coin's two metals take a line each, the inner (core) one first.
    compositionText = &page::AddLabel(startColumn, "compositionText", COMPOSITION_SIZE,
                                      page::TEXT_COLOR, engine::ui::HorizontalAlign::CENTER, true);
    page::PlaceTop(*compositionText, COMPOSITION_TOP, COMPOSITION_HEIGHT, 0.0f, 0.0f);
    compositionBimetallic = &startColumn.Add<Element>("compositionBimetallic");
    page::PlaceTop(*compositionBimetallic, COMPOSITION_TOP, COMPOSITION_HEIGHT, 0.0f, 0.0f);
    compositionInnerText = &AddLine(*compositionBimetallic, "compositionInnerText",
                                    BIMETAL_SIZE, 0.0f, COMPOSITION_HEIGHT * 0.5f);
    page::PlaceTop(*compositionInnerText, 0.0f, COMPOSITION_HEIGHT * 0.5f, 0.0f, 0.0f);
    compositionOuterText = &AddLine(*compositionBimetallic, "compositionOuterText",
                                    BIMETAL_SIZE, COMPOSITION_HEIGHT * 0.5f,
                                    COMPOSITION_HEIGHT * 0.5f);
    page::PlaceTop(*compositionOuterText, COMPOSITION_HEIGHT * 0.5f, COMPOSITION_HEIGHT * 0.5f,
                   0.0f, 0.0f);
    yearRangeText = &AddLine(startColumn, "yearRangeText", CAPTION_SIZE + 2.0f,
                             COMPOSITION_TOP + COMPOSITION_HEIGHT, 30.0f, page::DIM_TEXT_COLOR);
    page::PlaceTop(*yearRangeText, COMPOSITION_TOP + COMPOSITION_HEIGHT, 30.0f, 0.0f, 0.0f);

    // Weight, diameter and thickness in three cells, each under its caption, in reading
    // order (mirrored right to left).
    const char* captions[3] = {"specs.weight", "specs.diameter", "specs.thickness"};
    Label** values[3] = {&weightText, &diameterText, &thicknessText};
    for (int i = 0; i < 3; ++i) {
        const int column = rtl ? 2 - i : i;
        Image& cell = endColumn.Add<Image>(std::string(captions[i]) + "Cell");
        cell.SetAnchors({float(column) / 3.0f, 1.0f}, {float(column + 1) / 3.0f, 1.0f});
        cell.SetPivot({0.5f, 1.0f});
        cell.SetOffsets({column == 0 ? 0.0f : 4.0f, -CELL_HEIGHT},
                        {column == 2 ? 0.0f : -4.0f, 0.0f});
        cell.SetColor(page::ROW_COLOR);
        cell.SetCornerRadius(18.0f);
        Label& caption = AddLine(cell, "Caption", CAPTION_SIZE, 8.0f, 30.0f, page::DIM_TEXT_COLOR);
        page::PlaceTop(caption, 8.0f, 30.0f, 6.0f, 6.0f);
        page::FitText(caption, page::Localized(captions[i]), CAPTION_SIZE, CELL_WIDTH);
        *values[i] = &AddLine(cell, "Value", SPEC_SIZE, 40.0f, 42.0f);
        page::PlaceTop(**values[i], 40.0f, 42.0f, 6.0f, 6.0f);
    }
    rulerIcon = &endColumn.Add<Image>("rulerIcon");
    rulerIcon->SetAnchor({0.5f, 1.0f});
    rulerIcon->SetPivot({0.5f, 1.0f});
    rulerIcon->SetPosition({0.0f, -CELL_HEIGHT - 8.0f});
    rulerIcon->SetSize({32.0f, 4.0f});
    rulerIcon->SetColor(page::DIM_TEXT_COLOR);
    rulerText = &page::AddLabel(endColumn, "rulerText", CAPTION_SIZE, page::TEXT_COLOR,
                                engine::ui::HorizontalAlign::CENTER, true);
    page::PlaceTop(*rulerText, CELL_HEIGHT + 14.0f, COLUMNS_HEIGHT - CELL_HEIGHT - 14.0f, 0.0f,
                   0.0f);

    individualCoinStats = &card.Add<Element>("individualCoinStats");
    page::PlaceTop(*individualCoinStats, STATS_TOP, PLATE_HEIGHT, 0.0f, 0.0f);
    for (int i = 0; i < 2; ++i) {
        Image& plate = individualCoinStats->Add<Image>(i == 0 ? "headsCountBG" : "tailsCountBG");
        plate.SetAnchor({0.5f, 0.5f});
        plate.SetSize({300.0f, PLATE_HEIGHT});
        plate.SetColor(PLATE_COLOR);
        plate.SetCornerRadius(PLATE_HEIGHT * 0.5f);
        Label& count = page::AddLabel(plate, i == 0 ? "headsCount" : "tailsCount", COUNT_SIZE,
                                      glm::vec4(1.0f));
        count.Stretch();
        (i == 0 ? headsCountBG : tailsCountBG) = &plate;
        (i == 0 ? headsCount : tailsCount) = &count;
    }

    Element& sideRow = card.Add<Element>("SideUpRow");
    sideRow.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    sideRow.SetPivot({0.5f, 0.0f});
    sideRow.SetOffsets({0.0f, 14.0f}, {0.0f, 14.0f + SIDE_BUTTON_SIZE.y});
    for (int i = 0; i < 2; ++i) {
        const bool heads = i == 0;
        auto& button = sideRow.Add<widgets::StandardButton>(
            heads ? "headsUpButton" : "tailsUpButton", widgets::StandardButton::Kind::STANDARD,
            widgets::StandardButton::Preset::MAKER);
        const float x = (heads != rtl ? -1.0f : 1.0f) * (SIDE_BUTTON_SIZE.x * 0.5f + 12.0f);
        button.SetAnchor({0.5f, 0.5f});
        button.SetPosition({x, 0.0f});
        button.SetSize(SIDE_BUTTON_SIZE);
        button.Background().SetCornerRadius(SIDE_BUTTON_SIZE.y * 0.5f);
        button.SetBackgroundColor(glm::vec3(page::CARD_COLOR));
        // The side's own plate: the button's background takes its preset's alpha, so the
        // chosen side's stronger colour lives on an image of its own.
        Image& plate = button.Add<Image>(heads ? "headsUpButtonImg" : "tailsUpButtonImg");
        plate.Stretch();
        plate.SetCornerRadius(SIDE_BUTTON_SIZE.y * 0.5f);
        plate.SetColor(SIDE_BUTTON_COLOR);
        button.AddClickListener([this, heads] {
            if (onSideUpPressed)
                onSideUpPressed(heads);
            else
                UpdateDefaultSide(heads);
        });
        Label& label = page::AddLabel(button, "Text", SIDE_SIZE, glm::vec4(1.0f));
        label.Stretch(16.0f);
        page::FitText(label, page::Localized(heads ? "info.heads_up" : "info.tails_up"),
                      SIDE_SIZE, SIDE_BUTTON_SIZE.x - 40.0f);
        (heads ? headsUpButton : tailsUpButton) = &button;
        (heads ? headsUpButtonImg : tailsUpButtonImg) = &plate;
    }

    // The coin view's ways on: the coin list and the statistics, stacked in the top corner
    // the corner button does not use (the opposite one in a right-to-left language).
    Element& ways = frame.page->Add<Element>("CoinViewButtons");
    const float side = rtl ? 0.0f : 1.0f;
    ways.SetAnchor({side, 1.0f});
    ways.SetPivot({side, 1.0f});
    ways.SetPosition({rtl ? page::MARGIN : -page::MARGIN, -page::MARGIN});
    ways.SetSize({WAY_BUTTON_SIZE.x, 2.0f * WAY_BUTTON_SIZE.y + WAY_BUTTON_GAP});
    const struct {
        const char* name;
        const char* key;
        void (*open)(MenuController&);
    } buttons[] = {
        {"coinListButton", "menu.coins", [](MenuController& menus) { menus.OpenCoinList(false); }},
        {"statsButton", "stats.title", [](MenuController& menus) { menus.OpenStatsMenu(); }}};
    for (int i = 0; i < 2; ++i) {
        auto& button = ways.Add<widgets::StandardButton>(buttons[i].name,
                                                        widgets::StandardButton::Kind::STANDARD,
                                                        widgets::StandardButton::Preset::MAKER);
        button.SetAnchor({0.5f, 1.0f});
        button.SetPivot({0.5f, 1.0f});
        button.SetPosition({0.0f, -i * (WAY_BUTTON_SIZE.y + WAY_BUTTON_GAP)});
        button.SetSize(WAY_BUTTON_SIZE);
        button.Background().SetCornerRadius(WAY_BUTTON_SIZE.y * 0.5f);
        button.SetBackgroundColor(glm::vec3(PLATE_COLOR));
        button.AddClickListener([open = buttons[i].open] {
            if (MenuController* menus = MenuController::instance)
                open(*menus);
        });
        Label& label = page::AddLabel(button, "Text", WAY_SIZE, glm::vec4(1.0f));
        label.Stretch(16.0f);
        page::FitText(label, page::Localized(buttons[i].key), WAY_SIZE, WAY_BUTTON_SIZE.x - 40.0f);
    }

    ShowIndividualCoinStats(statsShown);
    UpdateDefaultSide(defaultHeads);
}

void CoinInfoView::ShowInCoinView() {
    MenuController* menus = MenuController::instance;
    if (!menus || !frame.page)
        return;
    menus->RegisterCoinView(
        frame.page,
        {[this] { UpdateCoinTexts(); }, [this](bool heads) { UpdateDefaultSide(heads); },
         [this](bool animated) {
             if (hasShownCoin)
                 UpdateCurrentCoinStats(shownCoinID, animated);
         }});
}

bool CoinInfoView::IsOpen() const { return frame.page && frame.page->IsOpen(); }

void CoinInfoView::Open() {
    // The counts may have grown since the card was filled.
    if (hasShownCoin)
        UpdateCurrentCoinStats(shownCoinID, true);
    if (frame.page)
        frame.page->OpenUp();
}

void CoinInfoView::Close() {
    if (frame.page)
        frame.page->CloseDown();
}

void CoinInfoView::Update() {
    if (frame.root && frame.page) {
        frame.root->SetVisible(frame.page->IsVisible());
        frame.root->SetBlocksRaycasts(frame.page->IsInteractive());
    }
    if (plateT >= 1.0f)
        return;
    plateT = std::min(1.0f, plateT + engine::core::Time::unscaledDeltaTime() * 4.0f);
    const glm::vec2 now = plateFrom + (plateTo - plateFrom) * plateT;
    PlacePlates(now.x, now.y);
}

void CoinInfoView::UpdateCoinTexts() {
    auto* picker = content::CoinPicker::instance;
    if (!picker || picker->coinInfos.empty())
        return;
    const int index = std::clamp(picker->curCoinIndex, 0, int(picker->coinInfos.size()) - 1);
    UpdateCoinTexts(picker->coinInfos[std::size_t(index)]);
}

void CoinInfoView::UpdateCoinTexts(const content::CoinInfo& coin) {
    if (!coinNameText)
        return;
    const std::string countryKey = "country." + coin.country;
    if (countryKey != curCountry) {
        curCountry = countryKey;
        std::shared_ptr<engine::render::Texture> flag;
        if (flagSource)
            flag = flagSource(countryKey);
        countryFlagImage->SetTexture(flag);
        countryFlagImage->SetColor(flag ? glm::vec4(1.0f) : FLAG_PLACEHOLDER_COLOR);
        // Flag and name centred together in the row.
        const std::string name = page::Localized(countryKey);
        const float room = COLUMN_WIDTH - FLAG_SIZE.x - 16.0f;
        page::FitText(*countryNameText, name, SPEC_SIZE, room);
        const float textWidth = std::min(room, countryNameText->PreferredSize().x);
        const float total = FLAG_SIZE.x + 16.0f + textWidth;
        const bool rtl = page::RightToLeft();
        const float flagX = (rtl ? 1.0f : -1.0f) * (total * 0.5f - FLAG_SIZE.x * 0.5f);
        countryFlagImage->SetAnchor({0.5f, 0.5f});
        countryFlagImage->SetPosition({flagX, 0.0f});
        countryNameText->SetAnchor({0.5f, 0.5f});
        countryNameText->SetSize({textWidth + 4.0f, COUNTRY_HEIGHT});
        countryNameText->SetPosition(
            {(rtl ? -1.0f : 1.0f) * (total * 0.5f - textWidth * 0.5f), 0.0f});
    }

    const bool hasSubtitle = !coin.subtitle.empty();
    const bool hasRuler = !coin.ruler.empty();
    SetSubtitlePosition(hasSubtitle);
    SetRulerOn(hasRuler);
    coinYearText->SetText(coin.year);

    if (!hasSubtitle) {
        coinSubtitleText->SetText("");
        yearButton->SetVisible(false);
        SizeButtonTo(subtitleButton, coinYearText);
    } else {
        bool two = false;
        const auto [first, second] = Split(coin.subtitle, &two);
        std::string text = CoinText(first);
        if (two)
            text += ", " + CoinText(Trim(second));
        std::replace(text.begin(), text.end(), '*', '"');
        text = Erase(text, '\r');
        page::FitText(*coinSubtitleText, text, LINE_SIZE, INNER);
        yearButton->SetVisible(true);
        SizeButtonTo(subtitleButton, coinSubtitleText);
        SizeButtonTo(yearButton, coinYearText);
    }

    page::FitText(*coinNameText, CoinText(coin.name), NAME_SIZE, INNER);
    SetComposition(coin.composition);
    SizeButtonTo(titleButton, coinNameText);

    page::FitText(*weightText, Measure(coin.weight, "specs.grams"), SPEC_SIZE, CELL_WIDTH);
    page::FitText(*diameterText, Measure(coin.diameter, "specs.millimeters"), SPEC_SIZE,
                  CELL_WIDTH);
    page::FitText(*thicknessText, Measure(coin.thickness, "specs.millimeters"), SPEC_SIZE,
                  CELL_WIDTH);
    page::FitText(*yearRangeText, coin.yearRange, CAPTION_SIZE + 2.0f, COLUMN_WIDTH);

    if (hasRuler) {
        bool two = false;
        const auto [first, second] = Split(coin.ruler, &two);
        std::string text = CoinText(first);
        if (two)
            text += "\n" + CoinText(Trim(second));
        rulerText->SetText(text);
    }
    shownCoinID = coin.uniqueID;
    hasShownCoin = true;
    UpdateCurrentCoinStats(coin.uniqueID, true);
}

std::string CoinInfoView::Measure(float value, const std::string& unitKey) const {
    const localization::NumberFormat format = localization::WithDecimalOverride(
        state::GameData::curLanguage, decimalOverride, useComma);
    const std::string number = localization::FormatGeneral(value, format);
    const std::string unit = page::Localized(unitKey);
    // Any space between them belongs to the unit's own text.
    return state::GameData::curLanguage == "ar" ? unit + number : number + unit;
}

void CoinInfoView::SetComposition(const std::string& comp) {
    bool two = false;
    const auto [first, second] = Split(comp, &two);
    compositionText->SetVisible(!two);
    compositionBimetallic->SetVisible(two);
    if (!two) {
        // Wrapped in its column; a text too long for two lines is set smaller.
        engine::ui::TextStyle style = compositionText->Style();
        compositionText->SetText(CoinText(comp));
        for (float size = COMPOSITION_SIZE; size >= COMPOSITION_SIZE * 0.6f; size -= 2.0f) {
            style.size = size;
            compositionText->SetStyle(style);
            if (compositionText->PreferredSize(COLUMN_WIDTH).y <= COMPOSITION_HEIGHT)
                break;
        }
        return;
    }
    page::FitText(*compositionInnerText, CoinText(first), BIMETAL_SIZE, COLUMN_WIDTH);
    page::FitText(*compositionOuterText, CoinText(Trim(second)), BIMETAL_SIZE, COLUMN_WIDTH);
}

void CoinInfoView::SetRulerOn(bool hasRuler) {
    rulerIcon->SetVisible(hasRuler);
    rulerText->SetVisible(hasRuler);
}

void CoinInfoView::SetSubtitlePosition(bool hasSubtitle) {
    // Without a subtitle the year moves up into the empty subtitle line.
    const float top = hasSubtitle ? yearPos.y : subtitlePos.y;
    page::PlaceTop(*coinYearText, top, LINE_HEIGHT);
}

void CoinInfoView::SizeButtonTo(widgets::StandardButton* button, Label* label) {
    // The width of the text itself, so a tap beside a short name is not a tap on it.
    button->SetSize({std::min(INNER, label->PreferredSize().x), button->Size().y});
}

void CoinInfoView::UpdateCurrentCoinStats(const std::string& coinID, bool animated) {
    if (!headsCount)
        return;
    int heads = 0, tails = 0;
    if (const state::SaveData* data = state::GameData::saveData.get()) {
        if (const state::CoinData* coin = data->individualCoinData.TryGetValue(coinID)) {
            heads = coin->timesHeads;
            tails = coin->timesTails;
        }
    }
    const auto format = localization::LocalizationManager::CurrentNumberFormat();
    const std::string headsText = Erase(page::Localized("game.heads"), '\r') + " - " +
                                  localization::FormatInteger(heads, format, false);
    const std::string tailsText = Erase(page::Localized("game.tails"), '\r') + " - " +
                                  localization::FormatInteger(tails, format, false);
    // Each plate may take half the card; a count too long for that shrinks.
    const float maxText = INNER * 0.5f - PLATE_GAP - PLATE_EXTRA;
    page::FitText(*headsCount, headsText, COUNT_SIZE, maxText);
    page::FitText(*tailsCount, tailsText, COUNT_SIZE, maxText);
    const float textWidth = std::min(
        maxText, std::max(headsCount->PreferredSize().x, tailsCount->PreferredSize().x));
    const float width = textWidth + PLATE_EXTRA;
    const float spacing = width * 0.5f + PLATE_GAP;
    if (!animated) {
        plateT = 1.0f;
        PlacePlates(width, spacing);
        return;
    }
    plateFrom = {headsCountBG->Size().x, tailsCountBG->Position().x};
    plateTo = {width, spacing};
    plateT = 0.0f;
}

void CoinInfoView::PlacePlates(float width, float spacing) {
    headsCountBG->SetSize({width, PLATE_HEIGHT});
    tailsCountBG->SetSize({width, PLATE_HEIGHT});
    // Heads first in reading order.
    const float side = page::RightToLeft() ? -1.0f : 1.0f;
    headsCountBG->SetPosition({-spacing * side, 0.0f});
    tailsCountBG->SetPosition({spacing * side, 0.0f});
}

void CoinInfoView::UpdateDefaultSide(bool heads) {
    defaultHeads = heads;
    if (headsUpButtonImg && tailsUpButtonImg) {
        Image* chosen = heads ? headsUpButtonImg : tailsUpButtonImg;
        Image* other = heads ? tailsUpButtonImg : headsUpButtonImg;
        const glm::vec3 rgb(chosen->Color());
        chosen->SetColor(glm::vec4(rgb, CHOSEN_ALPHA));
        other->SetColor(glm::vec4(rgb, OTHER_ALPHA));
    }
    // Without a catalogue (a test of the card alone) only the buttons change.
    if (auto* picker = content::CoinPicker::instance)
        picker->defaultSide = heads;
}

void CoinInfoView::ShowIndividualCoinStats(bool show) {
    statsShown = show;
    if (individualCoinStats)
        individualCoinStats->SetVisible(show);
    if (compositionWindow) {
        const glm::vec2 at = show ? COMPOSITION_WITH_STATS : COMPOSITION_WITHOUT_STATS;
        // Higher with the counts shown, to leave them room below.
        page::PlaceTop(*compositionWindow, COLUMNS_TOP - at.y, COLUMNS_HEIGHT, page::MARGIN + at.x,
                       page::MARGIN - at.x);
    }
}

}  // namespace game::ui::menus
