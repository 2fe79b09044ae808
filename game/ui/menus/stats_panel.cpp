/*
 * Builds the statistics page, fills it from the save record and runs the clearing of that record.
 * Start calls Build, which runs again on each language change; Clear nulls the widget pointers
 * first, so other methods test them before use. UpdateStats feeds the labels, the fairness chart
 * and the coin list. The clear button leads through OpenClearStatsPopup to ClearStatsCountdown,
 * then Update counts down on real time and calls ClearStats, unless DontClearStats stops it. The
 * sign of countdownLeft is the running state: negative means no countdown.
 */
#include "game/ui/menus/stats_panel.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout_group.h"
#include "game/content/coin_catalogue.h"
#include "game/content/coin_picker.h"
#include "game/localization/localization_manager.h"
#include "game/state/game_data.h"
#include "game/state/save_data_manager.h"
#include "game/ui/menus/coin_info_view.h"
#include "game/ui/menus/fairness_view.h"
#include "game/ui/menus/popup_text.h"
#include "game/ui/menus/temp_history.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/popup_view.h"
#include "game/ui/widgets/simple_popup.h"
#include "game/ui/widgets/smooth_scroll_view.h"
#include "game/ui/widgets/toggle_switcher.h"
#include "game/ui/widgets/ui_panel.h"

namespace game::ui::menus {

namespace {

using engine::ui::Element;
using engine::ui::Image;
using engine::ui::Label;

// Canvas units inside the card (1080 wide less two margins).
constexpr float CARD_WIDTH = 1080.0f - 2.0f * page::MARGIN;
constexpr float INNER_WIDTH = CARD_WIDTH - 2.0f * page::MARGIN;
constexpr float TITLE_TOP = 40.0f;
constexpr float TITLE_SIZE = 68.0f;
constexpr float ROWS_TOP = 150.0f;
constexpr float ROW_HEIGHT = 78.0f;
constexpr float CAPTION_SIZE = 42.0f;
constexpr float SECTION_SIZE = 46.0f;
constexpr float SWITCH_ROW_HEIGHT = 100.0f;
constexpr glm::vec2 SWITCH_SIZE{150.0f, 80.0f};
constexpr float COIN_ROW_HEIGHT = 72.0f;
constexpr float COIN_TEXT_SIZE = 38.0f;
constexpr float COIN_COUNT_WIDTH = 230.0f;
constexpr glm::vec2 CLEAR_SIZE{560.0f, 120.0f};
constexpr float CLEAR_BOTTOM = 40.0f;
constexpr glm::vec4 OFF_COLOR{0.74f, 0.75f, 0.78f, 1.0f};
constexpr glm::vec4 ON_COLOR{0.176f, 0.72f, 0.33f, 1.0f};

// A caption and its number on one line, mirrored in right-to-left languages.
Label* AddCountRow(Element& card, const std::string& name, const std::string& key, int index) {
    Image& row = card.Add<Image>(name + "Row");
    page::PlaceTop(row, ROWS_TOP + ROW_HEIGHT * float(index), ROW_HEIGHT - 8.0f);
    // Even rows get a plate and odd rows a fully transparent one, which gives the striped look.
    row.SetColor(index % 2 == 0 ? page::ROW_COLOR : glm::vec4(0.0f));
    row.SetCornerRadius(20.0f);
    const bool rtl = page::RightToLeft();
    Label& caption = page::AddLabel(row, name + "Caption", CAPTION_SIZE, page::TEXT_COLOR,
                                    page::Start());
    caption.Stretch();
    // The 60 is the 20 inset at the caption's outer edge plus the 40 kept beside the number box,
    // so the fitted width agrees with the offsets set below. Change them together.
    const float captionWidth = INNER_WIDTH - StatsPanel::NUMBER_WIDTH - 60.0f;
    if (rtl)
        caption.SetOffsets({StatsPanel::NUMBER_WIDTH + 40.0f, 0.0f}, {-20.0f, 0.0f});
    else
        caption.SetOffsets({20.0f, 0.0f}, {-(StatsPanel::NUMBER_WIDTH + 40.0f), 0.0f});
    page::FitText(caption, page::Localized(key), CAPTION_SIZE, captionWidth);

    Label& number = page::AddLabel(row, name, StatsPanel::NUMBER_SIZE, page::TEXT_COLOR,
                                   page::End());
    // Both horizontal anchors sit on one edge, so the offsets alone set the box: from -350 to -20
    // left-to-right, or 20 to 350 right-to-left, 330 wide either way.
    number.SetAnchors({rtl ? 0.0f : 1.0f, 0.0f}, {rtl ? 0.0f : 1.0f, 1.0f});
    number.SetPivot({rtl ? 0.0f : 1.0f, 0.5f});
    number.SetOffsets({rtl ? 20.0f : -20.0f - StatsPanel::NUMBER_WIDTH, 0.0f},
                      {rtl ? 20.0f + StatsPanel::NUMBER_WIDTH : -20.0f, 0.0f});
    return &number;
}

// Puts a caption and a two-level toggle on one line, with the toggle at the far end in reading
// order. The toggle is returned without a handler, so the caller can set its stored level before
// connecting onToggle. The card owns the row; the pointer lasts only as long as the frame does.
widgets::ToggleSwitcher* AddSwitchRow(Element& card, const std::string& name,
                                      const std::string& key, float top) {
    Element& row = card.Add<Element>(name + "Row");
    page::PlaceTop(row, top, SWITCH_ROW_HEIGHT);
    const bool rtl = page::RightToLeft();
    Label& caption = page::AddLabel(row, name + "Caption", CAPTION_SIZE, page::TEXT_COLOR,
                                    page::Start());
    caption.Stretch();
    // Width kept free for the switch: 150 for the switch itself, its 20 inset from the edge and a
    // 20 gap before the caption, 190 in all.
    const float room = SWITCH_SIZE.x + 40.0f;
    caption.SetOffsets({rtl ? room : 20.0f, 0.0f}, {rtl ? -20.0f : -room, 0.0f});
    page::FitText(caption, page::Localized(key), CAPTION_SIZE, INNER_WIDTH - room - 20.0f);
    auto& toggle = row.Add<widgets::ToggleSwitcher>(
        std::vector<widgets::ToggleLevel>{{"", OFF_COLOR}, {"", ON_COLOR}}, name);
    toggle.SetAnchor({rtl ? 0.0f : 1.0f, 0.5f});
    toggle.SetPivot({rtl ? 0.0f : 1.0f, 0.5f});
    toggle.SetPosition({rtl ? 20.0f : -20.0f, 0.0f});
    toggle.SetSize(SWITCH_SIZE);
    return &toggle;
}

}  // namespace

void StatsPanel::Start() {
    popup = GetComponent<widgets::SimplePopup>();
    TOSSMERE_ASSERT(popup != nullptr,
                    "StatsPanel: add it to the object that holds the scene's SimplePopup (the "
                    "Interface object), which asks before clearing");
    popupText = GetComponent<PopupText>();
    // Zero means no count has been given yet. A number set earlier through UpdateCoinsOwned is
    // kept; otherwise the picker's list is counted, or the imported catalogue when there is no
    // picker.
    if (coinsAvailable == 0) {
        if (auto* picker = content::CoinPicker::instance)
            coinsAvailable = int(picker->coinInfos.size());
        else
            coinsAvailable = int(content::CoinCatalogue::Imported().size());
    }
    Build();
    page::ShowInMenus(MenuState::STATS, frame, [this] { UpdateStats(); });
    if (auto* localization = localization::LocalizationManager::instance)
        languageChanged = localization->UpdateLanguage.Connect([this] {
            // Read before Build, which destroys the old frame and its open state with it. The new
            // frame then has to be registered with the menus again, and it is reopened without
            // animation if the player was looking at the page.
            const bool wasOpen = IsOpen();
            Build();
            page::ShowInMenus(MenuState::STATS, frame, [this] { UpdateStats(); });
            if (wasOpen && frame.page)
                frame.page->OpenInstant();
        });
}

void StatsPanel::OnDestroy() {
    // Disconnected before the page goes, because the handler captures this and would call Build on
    // a panel being destroyed.
    languageChanged.Disconnect();
    Clear();
}

void StatsPanel::Clear() {
    // Destroying the frame destroys the widgets inside it, so each pointer into it is nulled here.
    // A widget member added to Build needs its reset here too, or it dangles after a language
    // change.
    page::DestroyFrame(frame);
    frame = {};
    totalFlipsNum = totalHeadsNum = totalTailsNum = nullptr;
    mostHeadsInARowNum = mostTailsInARowNum = coinsOwned = nullptr;
    showRecentFlipHistory = showIndividualCoinStats = nullptr;
    clearButton = nullptr;
    fairness = nullptr;
    coinList = nullptr;
}

void StatsPanel::Build() {
    Clear();
    frame = page::BuildFrame("StatsPanel");
    // Without a card there is nothing to build on. The widget pointers stay null from Clear, and
    // the update methods skip their drawing.
    if (!frame.card)
        return;
    Image& card = *frame.card;

    Label& title = page::AddLabel(card, "StatsTitle", TITLE_SIZE, page::TEXT_COLOR);
    page::PlaceTop(title, TITLE_TOP, 96.0f);
    page::FitText(title, page::Localized("stats.title"), TITLE_SIZE, INNER_WIDTH);

    totalFlipsNum = AddCountRow(card, "totalFlipsNum", "stats.total_flips", 0);
    totalHeadsNum = AddCountRow(card, "totalHeadsNum", "stats.total_heads", 1);
    totalTailsNum = AddCountRow(card, "totalTailsNum", "stats.total_tails", 2);
    mostHeadsInARowNum = AddCountRow(card, "mostHeadsInARowNum", "stats.most_heads_in_a_row", 3);
    mostTailsInARowNum = AddCountRow(card, "mostTailsInARowNum", "stats.most_tails_in_a_row", 4);
    coinsOwned = AddCountRow(card, "coinsOwned", "stats.coins_owned", 5);

    // A running distance from the card's top, advanced after each block. It starts below the six
    // count rows at 150 + 6 * 78 + 24 = 642, so the 6 must follow the number of AddCountRow calls
    // above.
    float top = ROWS_TOP + ROW_HEIGHT * 6.0f + 24.0f;
    Label& fairnessTitle =
        page::AddLabel(card, "FairnessTitle", SECTION_SIZE, page::TEXT_COLOR, page::Start());
    page::PlaceTop(fairnessTitle, top, 64.0f, page::MARGIN + 20.0f, page::MARGIN + 20.0f);
    // The title is fitted to a narrower width than the card's, leaving room for the help button on
    // the same line.
    page::FitText(fairnessTitle, page::Localized("fairness.title"), SECTION_SIZE,
                  INNER_WIDTH - page::HELP_BUTTON_SIZE - 20.0f);
    // What the fairness chart and its sentence mean.
    page::AddHelpButton(card, "fairness.title", top, 64.0f);
    top += 70.0f;
    fairness = &card.Add<FairnessView>("FairnessView");
    page::PlaceTop(*fairness, top, FairnessView::HEIGHT, page::MARGIN + 20.0f,
                   page::MARGIN + 20.0f);
    top += FairnessView::HEIGHT + 16.0f;

    showRecentFlipHistory =
        AddSwitchRow(card, "showRecentFlipHistory", "stats.show_recent_flips", top);
    top += SWITCH_ROW_HEIGHT;
    showIndividualCoinStats =
        AddSwitchRow(card, "showIndividualCoinStats", "stats.show_coin_counts", top);
    top += SWITCH_ROW_HEIGHT + 16.0f;
    // The stored levels are shown without running the handlers (nothing is stored again).
    showRecentFlipHistory->SetToggleLevel(state::GameData::showRecentFlipHistory != 0, true);
    showIndividualCoinStats->SetToggleLevel(state::GameData::showIndividualCoinStats != 0, true);
    showRecentFlipHistory->onToggle = [this](int level) { ShowRecentFlipHistory(level); };
    showIndividualCoinStats->onToggle = [this](int level) { ShowIndividualCoinStats(level); };

    Label& byCoin = page::AddLabel(card, "ByCoinTitle", SECTION_SIZE, page::TEXT_COLOR,
                                   page::Start());
    page::PlaceTop(byCoin, top, 64.0f, page::MARGIN + 20.0f, page::MARGIN + 20.0f);
    page::FitText(byCoin, page::Localized("stats.by_coin"), SECTION_SIZE, INNER_WIDTH);
    top += 70.0f;

    // The per-coin list takes what is left above the clear button.
    coinList = &card.Add<widgets::SmoothScrollView>("StatsCoinList");
    coinList->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    // The bottom edge lies 40 + 120 + 24 = 184 above the card's bottom, clear of the button. The
    // top offset is negative because the running distance is measured downwards from the card's
    // top edge.
    coinList->SetOffsets({page::MARGIN, CLEAR_BOTTOM + CLEAR_SIZE.y + 24.0f},
                         {-page::MARGIN, -top});
    auto& listContent = coinList->SetContent<engine::ui::VerticalLayoutGroup>("StatsCoinRows");
    listContent.SetFitContent(false, true);
    listContent.SetControlChildSize(true, false);
    listContent.SetChildForceExpand(true, false);

    auto& button = card.Add<widgets::StandardButton>("ClearStatsButton",
                                                     widgets::StandardButton::Kind::STANDARD,
                                                     widgets::StandardButton::Preset::MAKER);
    button.SetAnchor({0.5f, 0.0f});
    button.SetPivot({0.5f, 0.0f});
    button.SetPosition({0.0f, CLEAR_BOTTOM});
    button.SetSize(CLEAR_SIZE);
    button.SetBackgroundColor(glm::vec3(page::DANGER_COLOR));
    button.Background().SetCornerRadius(CLEAR_SIZE.y * 0.5f);
    button.AddClickListener([this] { OpenClearStatsPopup(); });
    Label& clearText = page::AddLabel(button, "ClearStatsText", CAPTION_SIZE, glm::vec4(1.0f));
    clearText.Stretch(16.0f);
    page::FitText(clearText, page::Localized("menu.clear_stats"), CAPTION_SIZE,
                  CLEAR_SIZE.x - 48.0f);
    clearButton = &button;

    // The new widgets hold no figures yet. This also covers a rebuild while the page is open,
    // where Open is not called.
    UpdateStats();
}

bool StatsPanel::IsOpen() const { return frame.page && frame.page->IsOpen(); }

void StatsPanel::Open() {
    UpdateStats();
    if (frame.page)
        frame.page->OpenUp();
}

void StatsPanel::Close() {
    if (frame.page)
        frame.page->CloseDown();
}

void StatsPanel::Update() {
    page::Dim(frame);
    // Scrolling and the countdown both use unscaled time, so they go on while the game is paused
    // or slowed.
    if (coinList)
        coinList->Tick(engine::core::Time::unscaledDeltaTime());
    if (!CountdownRunning())
        return;
    countdownLeft -= engine::core::Time::unscaledDeltaTime();
    if (countdownLeft <= 0.0f) {
        // Ended before ClearStats runs, so CountdownRunning is false from here on and the next
        // frame cannot clear a second time.
        countdownLeft = -1.0f;
        countdownShown = -1;
        if (popup && popup->isOpen)
            popup->Close();
        ClearStats();
        return;
    }
    ShowCountdownText();
}

// Formats without digit grouping and shrinks the text to the number box. A null label is skipped,
// so callers may use it before the page is built.
void StatsPanel::SetNumber(Label* label, long long value) {
    if (!label)
        return;
    const std::string text = localization::FormatInteger(
        value, localization::LocalizationManager::CurrentNumberFormat(), false);
    page::FitText(*label, text, NUMBER_SIZE, NUMBER_WIDTH);
}

void StatsPanel::UpdateStats() {
    const state::SaveData* data = state::GameData::saveData.get();
    // Stands in when no save record is loaded, so the page shows a default record's figures. It is
    // declared outside the if because data may point to it until the end of the method.
    const state::SaveData empty;
    if (!data)
        data = &empty;
    SetNumber(totalFlipsNum, data->totalFlips);
    SetNumber(totalHeadsNum, data->totalHeads);
    SetNumber(totalTailsNum, data->totalTails);
    SetNumber(mostHeadsInARowNum, data->mostHeadsInARow);
    SetNumber(mostTailsInARowNum, data->mostTailsInARow);
    // A positive count from the picker replaces the stored one. Zero is ignored, so the number
    // found in Start or set by UpdateCoinsOwned stays.
    if (auto* picker = content::CoinPicker::instance; picker && picker->coinsOwned > 0)
        coinsAvailable = picker->coinsOwned;
    SetNumber(coinsOwned, coinsAvailable);
    // One operand is widened before the addition, so the sum is made in 64 bits: 1.5 billion heads
    // and 1.5 billion tails would not fit in 32.
    if (fairness)
        fairness->Show(TestFairness(data->totalHeads, std::int64_t(data->totalHeads) +
                                                          data->totalTails),
                       INNER_WIDTH - 40.0f);
    FillCoinList();
}

void StatsPanel::UpdateCoinsOwned(int unlockedNum) {
    // Stored even when the label does not exist yet; Build shows it later through UpdateStats.
    coinsAvailable = unlockedNum;
    SetNumber(coinsOwned, coinsAvailable);
}

// While a picker exists its list is the only source: an identifier missing there gives null, with
// no second search in the catalogue. The result points into the picker's own list, so use it at
// once and do not keep it.
const content::CoinInfo* StatsPanel::FindCoin(const std::string& id) const {
    if (auto* picker = content::CoinPicker::instance) {
        for (const content::CoinInfo& coin : picker->coinInfos)
            if (coin.uniqueID == id)
                return &coin;
        return nullptr;
    }
    return content::CoinCatalogue::Find(id);
}

// Works in two stages: the rows are rebuilt from the save record and sorted, then drawn if the
// list widget exists. CoinRows is therefore up to date even when there is no page to draw on.
void StatsPanel::FillCoinList() {
    rows.clear();
    if (const state::SaveData* data = state::GameData::saveData.get()) {
        for (const auto& [id, coin] : data->individualCoinData.Entries()) {
            CoinRow row;
            row.id = id;
            row.heads = coin.timesHeads;
            row.tails = coin.timesTails;
            if (const content::CoinInfo* info = FindCoin(id)) {
                row.known = true;
                row.name = page::Localized(info->name);
            } else {
                // Shown under its identifier: the counts are the player's, whatever the
                // catalogue of this build holds.
                row.name = id;
                // insert reports true only for an identifier not yet in the set. The set is never
                // emptied here, so refreshing the page does not repeat the warning.
                if (reportedMissing.insert(id).second)
                    engine::core::LogWarning("DID NOT FIND: " + id);
            }
            rows.push_back(std::move(row));
        }
    }
    // Most flips first: 3 heads and 4 tails (7) come before 5 and 1 (6). Coins with equal totals
    // keep the record's order, and the sums are made in 64 bits.
    std::stable_sort(rows.begin(), rows.end(), [](const CoinRow& a, const CoinRow& b) {
        return std::int64_t(a.heads) + a.tails > std::int64_t(b.heads) + b.tails;
    });
    if (!coinList)
        return;

    Element& content = coinList->Content();
    // Takes the last child each time until none is left. The loop relies on Destroy lowering
    // ChildCount at once.
    while (content.ChildCount() > 0)
        content.Destroy(content.Child(content.ChildCount() - 1));
    const bool rtl = page::RightToLeft();
    const auto format = localization::LocalizationManager::CurrentNumberFormat();
    const std::string headsWord = page::Localized("game.heads");
    const std::string tailsWord = page::Localized("game.tails");
    // The margin terms cancel out, leaving INNER_WIDTH less two 230-wide count columns and 60 of
    // spacing.
    const float nameWidth = INNER_WIDTH + 2.0f * page::MARGIN - 2.0f * page::MARGIN -
                            2.0f * COIN_COUNT_WIDTH - 60.0f;
    auto addRow = [&](const std::string& name, const std::string& heads,
                      const std::string& tails, glm::vec4 color, int index) {
        Image& line = content.Add<Image>("StatsCoinRow");
        line.SetSize({INNER_WIDTH, COIN_ROW_HEIGHT});
        line.SetColor(index % 2 == 0 ? page::ROW_COLOR : glm::vec4(0.0f));
        line.SetCornerRadius(16.0f);
        Label& nameLabel = page::AddLabel(line, "Name", COIN_TEXT_SIZE, color, page::Start());
        nameLabel.Stretch();
        const float counts = 2.0f * COIN_COUNT_WIDTH + 20.0f;
        nameLabel.SetOffsets({rtl ? counts : 20.0f, 0.0f}, {rtl ? -20.0f : -counts, 0.0f});
        page::FitText(nameLabel, name, COIN_TEXT_SIZE, nameWidth);
        for (int column = 0; column < 2; ++column) {
            Label& count = page::AddLabel(line, column == 0 ? "Heads" : "Tails", COIN_TEXT_SIZE,
                                          color, page::End());
            // Heads nearer the name, tails at the far end, in reading order.
            const float fromEnd = column == 0 ? COIN_COUNT_WIDTH + 20.0f : 20.0f;
            // Both columns hang from the end edge. Left-to-right, heads span -480 to -250 and
            // tails -250 to -20, which fills exactly the 480 that the name's offset keeps free.
            count.SetAnchors({rtl ? 0.0f : 1.0f, 0.0f}, {rtl ? 0.0f : 1.0f, 1.0f});
            if (rtl)
                count.SetOffsets({fromEnd, 0.0f}, {fromEnd + COIN_COUNT_WIDTH, 0.0f});
            else
                count.SetOffsets({-fromEnd - COIN_COUNT_WIDTH, 0.0f}, {-fromEnd, 0.0f});
            page::FitText(count, column == 0 ? heads : tails, COIN_TEXT_SIZE,
                          COIN_COUNT_WIDTH - 10.0f);
        }
    };
    // With no coins the message stands alone, without the column headings. Index 1 gives it no
    // plate; the heading row below uses the same index, so the striping starts at the first coin.
    if (rows.empty()) {
        addRow(page::Localized("stats.no_coin_flips"), "", "", page::DIM_TEXT_COLOR, 1);
        return;
    }
    addRow("", headsWord, tailsWord, page::DIM_TEXT_COLOR, 1);
    int index = 0;
    for (const CoinRow& row : rows)
        addRow(row.name, localization::FormatInteger(row.heads, format, false),
               localization::FormatInteger(row.tails, format, false),
               row.known ? page::TEXT_COLOR : page::DIM_TEXT_COLOR, index++);
}

// Stores the choice, then passes it to the live history bar if there is one. Only its isEnabled
// flag changes here: whether the bar is on screen is left as it was.
void StatsPanel::ShowRecentFlipHistory(int on) {
    state::GameData::SetShowRecentFlipHistory(on != 0);
    if (auto* history = TempHistory::instance)
        history->isEnabled = on != 0;
}

void StatsPanel::ShowIndividualCoinStats(int on) {
    state::GameData::SetShowIndividualCoinStats(on != 0);
    if (auto* view = CoinInfoView::instance)
        view->ShowIndividualCoinStats(on != 0);
}

void StatsPanel::OpenClearStatsPopup() {
    // Without the popup there is no way to confirm, so nothing is cleared and the page stays open.
    if (!popup)
        return;
    popup->InitializeTwoButton("menu.clear_stats", "menu.stats_clear_permanent_warning",
                               "menu.no", "menu.yes", [this] { DontClearStats(); },
                               [this] { ClearStatsCountdown(); },
                               widgets::SimplePopup::DANGER_YES_COLOR);
    popup->Open();
    if (hideMasterButton)
        hideMasterButton();
    // The page and the master button make way for the popup. DontClearStats and ClearStats are the
    // two ways back, and both restore the pair.
    if (frame.page)
        frame.page->CloseDown();
}

void StatsPanel::ClearStatsCountdown() {
    if (!popup)
        return;
    // Reuses the same popup with new contents: a single button, whose action is to cancel. Going
    // ahead needs no press, since Update does it when the time runs out.
    popup->InitializeSingleButton("menu.clear_stats", "menu.clearing_countdown", "menu.cancel",
                                  [this] { DontClearStats(); });
    // Cancel backs out: it is not drawn as going ahead.
    popup->yesColor = widgets::SimplePopup::CANCEL_COLOR;
    popup->Open();
    // A non-negative value starts the countdown: Update begins to subtract from the next call. The
    // text is written straight away, so the popup does not wait a frame for its number.
    countdownLeft = float(countdownSteps);
    countdownShown = -1;
    ShowCountdownText();
}

// Rounds the time left up to whole seconds and takes one off: 4.2 gives int(5.199) - 1 = 4, and
// 0.3 gives int(1.299) - 1 = 0. The clamp covers the last thousandth of a second, where the result
// would be -1.
void StatsPanel::ShowCountdownText() {
    // " 4" in the first second down to " 0" in the last.
    const int shown = std::clamp(int(countdownLeft + 0.999f) - 1, 0, countdownSteps - 1);
    countdownShown = shown;
    // A missing view or description line only hides the number; the countdown itself runs on in
    // Update.
    auto* view = GetComponent<widgets::PopupView>();
    if (!view || !view->description)
        return;
    // Written whenever it differs: the popup rebuilds its texts from their keys after a
    // language change.
    auto* line = static_cast<Label*>(view->description);
    const std::string text =
        page::Localized("menu.clearing_countdown") + " " + std::to_string(shown);
    if (line->Text() != text)
        line->SetText(text);
}

// Serves both the confirmation's no, where no countdown is running and the reset changes nothing,
// and the countdown's cancel, where the negative value stops Update before it clears anything.
void StatsPanel::DontClearStats() {
    countdownLeft = -1.0f;
    countdownShown = -1;
    if (showMasterButton)
        showMasterButton();
    if (frame.page)
        frame.page->OpenUp();
}

void StatsPanel::ClearStats() {
    if (popupText)
        popupText->StartPopup("menu.stats_cleared");
    // The record is cleared before UpdateStats and the coin view read it again, otherwise both
    // would show the old figures.
    state::SaveDataManager::ClearStats();
    UpdateStats();
    if (auto* view = CoinInfoView::instance)
        view->UpdateCurrentCoinStats(view->CurrentCoinID(), true);
    if (showMasterButton)
        showMasterButton();
    if (frame.page)
        frame.page->OpenUp();
}

}  // namespace game::ui::menus
