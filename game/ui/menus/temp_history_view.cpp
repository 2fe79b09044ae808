#include "game/ui/menus/temp_history_view.h"

#include <algorithm>
#include <string>

#include "engine/core/assert.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/localization/localization_manager.h"
#include "game/localization/number_format.h"
#include "game/state/game_data.h"
#include "game/ui/menus/temp_history.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/safe_area.h"
#include "game/ui/widgets/smooth_scroll_view.h"

namespace game::ui::menus {

namespace {

using engine::ui::Element;
using engine::ui::Image;
using engine::ui::Label;
using engine::ui::PointerEventType;
using game::localization::LocalizationManager;
using game::ui::widgets::InterfaceCanvas;

// Canvas units of the 1080 x 1920 reference screen.
constexpr float BAR_TOP = 110.0f;  // from the safe area's top to the plates' centres
constexpr float PLATE_HEIGHT = 92.0f;
constexpr float PLATE_PADDING = 93.0f;
// Between a word and its number: the trailing space of "Heads - " is not measured, so the
// pair needs a visible gap of its own.
constexpr float PAIR_GAP = 12.0f;
constexpr float PLATE_GAP = 10.0f;
constexpr float TEXT_SIZE = 44.0f;
constexpr float LABEL_BOX = 800.0f;
constexpr float ROW_HEIGHT = TempHistoryView::rowHeight;
constexpr float ROW_TEXT_SIZE = 42.0f;
constexpr float LIST_WIDTH = 440.0f;
constexpr float LIST_MARGIN = 20.0f;
constexpr glm::vec2 RESET_SIZE{300.0f, 96.0f};
constexpr float ADJUST_SECONDS = 1.0f / 3.0f;
constexpr float FADE_SECONDS = 0.2f;
constexpr float POP_SECONDS = 0.45f;
constexpr glm::vec4 PLATE_COLOR{0.05f, 0.05f, 0.07f, 0.55f};
constexpr glm::vec4 LIST_COLOR{0.05f, 0.05f, 0.07f, 0.65f};
constexpr glm::vec4 RESET_COLOR{0.85f, 0.24f, 0.22f, 1.0f};
constexpr glm::vec4 POP_COLOR{1.0f, 0.82f, 0.3f, 1.0f};
constexpr glm::vec4 WHITE{1.0f};

std::string Localized(const char* key) {
    std::string text = key;
    if (auto* localization = LocalizationManager::instance)
        text = localization->GetLocalizedValue(key);
    std::erase(text, '\r');
    std::erase(text, '\n');
    return text;
}

// Languages written right to left read the bar from the right: heads on the right plate and
// each number left of its word ("صورة - 3" reads right to left).
bool RightToLeft() { return InterfaceCanvas::RightToLeft(); }

// The newest result is white, the next 0.8, every older one 0.6.
float RowOpacity(std::size_t index) {
    return std::max(0.6f, 1.0f - 0.2f * float(index));
}

Label& AddLabel(Element& parent, const std::shared_ptr<engine::ui::TextLayouter>& text,
                const std::string& name, float size, float height) {
    Label& label = parent.Add<Label>(text, name);
    label.SetAnchor({0.5f, 0.5f});
    label.SetSize({LABEL_BOX, height});
    engine::ui::TextStyle style;
    style.size = size;
    style.wrap = false;
    label.SetStyle(style);
    return label;
}

void SetLabelColor(Label& label, glm::vec4 color) {
    engine::ui::TextStyle style = label.Style();
    style.color = color;
    label.SetStyle(style);
}

Image& AddPlate(Element& parent, const std::string& name, std::function<void()> tapped) {
    Image& plate = parent.Add<Image>(name);
    plate.SetAnchor({0.5f, 1.0f});
    plate.SetSize({PLATE_PADDING, PLATE_HEIGHT});
    plate.SetColor(PLATE_COLOR);
    plate.SetCornerRadius(PLATE_HEIGHT * 0.5f);
    plate.SetRaycastTarget(true);
    plate.On(PointerEventType::CLICK, [tapped = std::move(tapped)](const auto&) { tapped(); });
    return plate;
}

}  // namespace

void TempHistoryView::Start() {
    history = GetComponent<TempHistory>();
    TOSSMERE_ASSERT(history != nullptr,
                    "TempHistoryView: add it to the object that holds the TempHistory it shows");
    InterfaceCanvas* canvas = InterfaceCanvas::instance;
    TOSSMERE_ASSERT(canvas != nullptr,
                    "TempHistoryView: the scene needs an InterfaceCanvas for the bar to draw on");
    if (!history || !canvas)
        return;
    const auto text = canvas->Text();

    Element& area = canvas->Canvas().Root().Add<widgets::SafeArea>("TempHistory");
    area.SetVisible(false);
    area.SetAlpha(0.0f);
    root = &area;

    auto toggle = [this] {
        if (history)
            history->ToggleEditMode();
    };
    headsPlate = &AddPlate(area, "HeadsPlate", toggle);
    tailsPlate = &AddPlate(area, "TailsPlate", toggle);
    headsText = &AddLabel(*headsPlate, text, "HeadsText", TEXT_SIZE, PLATE_HEIGHT);
    headsNumber = &AddLabel(*headsPlate, text, "HeadsNumber", TEXT_SIZE, PLATE_HEIGHT);
    tailsText = &AddLabel(*tailsPlate, text, "TailsText", TEXT_SIZE, PLATE_HEIGHT);
    tailsNumber = &AddLabel(*tailsPlate, text, "TailsNumber", TEXT_SIZE, PLATE_HEIGHT);

    const float listTop = BAR_TOP + PLATE_HEIGHT * 0.5f + 16.0f;
    Image& window = area.Add<Image>("TempHistoryList");
    window.SetAnchor({0.5f, 1.0f});
    window.SetPivot({0.5f, 1.0f});
    window.SetPosition({0.0f, -listTop});
    window.SetSize({LIST_WIDTH, LIST_MARGIN * 2.0f + ROW_HEIGHT * float(listRows)});
    window.SetColor(LIST_COLOR);
    window.SetCornerRadius(36.0f);
    window.SetMask(true);
    window.SetVisible(false);
    window.SetAlpha(0.0f);
    list = &window;
    // The rows scroll inside the window's margins; the mask keeps them off its rounded ends.
    engine::ui::ScrollSettings scrolling;
    scrolling.wheelStep = ROW_HEIGHT * 2.0f;
    scroll = &window.Add<widgets::SmoothScrollView>("TempHistoryScroll", scrolling);
    scroll->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    scroll->SetOffsets({0.0f, LIST_MARGIN}, {0.0f, -LIST_MARGIN});
    rows.reserve(pooledRows);
    for (std::size_t i = 0; i < pooledRows; ++i) {
        Label& row = scroll->Content().Add<Label>(text, "TempHistoryRow" + std::to_string(i));
        row.SetAnchor({0.5f, 1.0f});
        row.SetPivot({0.5f, 1.0f});
        row.SetPosition({0.0f, -ROW_HEIGHT * float(i)});
        row.SetSize({LIST_WIDTH - 2.0f * LIST_MARGIN, ROW_HEIGHT});
        engine::ui::TextStyle style;
        style.size = ROW_TEXT_SIZE;
        style.wrap = false;
        style.color = glm::vec4(1.0f, 1.0f, 1.0f, RowOpacity(i));
        row.SetStyle(style);
        row.SetVisible(false);
        rows.push_back(&row);
    }

    Image& reset = window.Parent()->Add<Image>("TempHistoryReset");
    reset.SetAnchor({0.5f, 1.0f});
    reset.SetPivot({0.5f, 1.0f});
    reset.SetPosition({0.0f, -listTop - window.Size().y - 24.0f});
    reset.SetSize(RESET_SIZE);
    reset.SetColor(RESET_COLOR);
    reset.SetCornerRadius(RESET_SIZE.y * 0.5f);
    reset.SetRaycastTarget(true);
    reset.On(PointerEventType::CLICK, [this](const auto&) {
        if (history)
            history->ClearResults();
    });
    reset.SetVisible(false);
    Label& resetLabel = reset.Add<Label>(text, "TempHistoryResetText");
    resetLabel.Stretch(12.0f);
    engine::ui::TextStyle resetStyle;
    resetStyle.size = 40.0f;
    resetStyle.wrap = false;
    resetLabel.SetStyle(resetStyle);
    resetButton = &reset;

    if (auto* localization = LocalizationManager::instance)
        languageChanged = localization->UpdateLanguage.Connect([this] { localizeStale = true; });
    Update();
}

void TempHistoryView::OnDestroy() {
    fade.Kill();
    listFade.Kill();
    adjust.Kill();
    headsPop.Kill();
    tailsPop.Kill();
    if (root && InterfaceCanvas::instance)
        InterfaceCanvas::instance->Canvas().Root().Destroy(*root);
    root = nullptr;
    scroll = nullptr;
    rows.clear();
}

void TempHistoryView::Update() {
    if (!history || !root)
        return;
    if (localizeStale)
        Localize();

    bool changed = false;
    RefreshNumber(history->headsResult, *headsNumber, headsShown, headsUps, changed);
    RefreshNumber(history->tailsResult, *tailsNumber, tailsShown, tailsUps, changed);
    // A cleared counter flashes the same way as one going up, so the reset reads as done.
    if (history->headsResult.resets != headsResets) {
        headsResets = history->headsResult.resets;
        Pop(*headsNumber, headsPop);
    }
    if (history->tailsResult.resets != tailsResets) {
        tailsResets = history->tailsResult.resets;
        Pop(*tailsNumber, tailsPop);
    }
    if (changed)
        AdjustText(true);

    RefreshList();
    // The list scrolls on real time: it stays live while a menu pauses the game.
    if (listOpen || scroll->IsDragging())
        scroll->Tick(engine::core::Time::unscaledDeltaTime());
    PlaceRows(false);

    const bool wanted = history->isEnabled && history->isShown;
    if (wanted != shown) {
        shown = wanted;
        fade.Kill();
        Element* area = root;
        if (wanted)
            area->SetVisible(true);
        fade = engine::tween::Value(area->Alpha(), wanted ? 1.0f : 0.0f, FADE_SECONDS,
                                    [area](float a) { area->SetAlpha(a); })
                   .SetTarget(this);
        if (!wanted)
            fade.OnComplete([area] { area->SetVisible(false); });
    }
    const bool open = shown && history->editMode;
    if (open != listOpen) {
        listOpen = open;
        listFade.Kill();
        Element* window = list;
        Element* reset = resetButton;
        if (open) {
            window->SetVisible(true);
            reset->SetVisible(true);
        }
        listFade = engine::tween::Value(window->Alpha(), open ? 1.0f : 0.0f, FADE_SECONDS,
                                        [window, reset](float a) {
                                            window->SetAlpha(a);
                                            reset->SetAlpha(a);
                                        })
                       .SetTarget(this);
        if (!open)
            listFade.OnComplete([window, reset] {
                window->SetVisible(false);
                reset->SetVisible(false);
            });
    }
}

void TempHistoryView::RefreshNumber(const ResultNumber& number, Label& label, int& shownCount,
                                    int& ups, bool& changed) {
    if (number.shownCount == shownCount)
        return;
    shownCount = number.shownCount;
    label.SetText(
        localization::FormatInteger(shownCount, LocalizationManager::CurrentNumberFormat(), false));
    changed = true;
    if (number.ups == ups)
        return;
    // The count-up.
    ups = number.ups;
    Pop(label, &label == headsNumber ? headsPop : tailsPop);
}

void TempHistoryView::Pop(Label& label, engine::tween::Tween& pop) {
    pop.Kill();
    Label* target = &label;
    pop = engine::tween::Value(
              0.0f, 1.0f, POP_SECONDS,
              [target](float u) { SetLabelColor(*target, POP_COLOR + (WHITE - POP_COLOR) * u); })
              .SetEase(engine::tween::Ease::IN_QUAD)
              .SetTarget(this);
}

void TempHistoryView::RefreshList() {
    const int total = history->totalHeads + history->totalTails;
    if (history->results.size() == listedResults && total == listedTotal)
        return;
    listedResults = history->results.size();
    listedTotal = total;
    const std::string heads = Localized("game.heads");
    const std::string tails = Localized("game.tails");
    // The window grows with the results up to the rows it shows; the reset button follows it.
    const std::size_t count = history->results.size();
    const std::size_t filled = std::min(listRows, count);
    const float height = LIST_MARGIN * 2.0f + ROW_HEIGHT * float(std::max<std::size_t>(filled, 1));
    list->SetSize({LIST_WIDTH, height});
    resetButton->SetPosition({0.0f, list->Position().y - height - 24.0f});
    scroll->Content().SetSize({0.0f, ROW_HEIGHT * float(count)});
    rowHeads = heads;
    rowTails = tails;
    PlaceRows(true);
}

void TempHistoryView::PlaceRows(bool force) {
    if (!scroll->GetCanvas())
        return;
    scroll->GetCanvas()->Update();
    const float offset = scroll->ScrollOffset().y;
    if (!force && offset == placedOffset)
        return;
    placedOffset = offset;
    // The pool covers the rows in view: the top label shows the first row whose bottom is
    // below the view's top edge (none past the end: the pool then ends at the oldest).
    const std::size_t count = history->results.size();
    const std::size_t top = std::size_t(std::max(0.0f, std::floor(offset / ROW_HEIGHT)));
    firstRow = std::min(top, count > rows.size() ? count - rows.size() : std::size_t(0));
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const std::size_t index = firstRow + k;
        Label& row = *rows[k];
        const bool used = index < count;
        row.SetVisible(used);
        if (!used)
            continue;
        row.SetPosition({0.0f, -ROW_HEIGHT * float(index)});
        row.SetText(history->results[index] ? rowHeads : rowTails);
        SetLabelColor(row, glm::vec4(1.0f, 1.0f, 1.0f, RowOpacity(index)));
    }
}

void TempHistoryView::Localize() {
    localizeStale = false;
    headsText->SetText(Localized("game.heads") + " - ");
    tailsText->SetText(Localized("game.tails") + " - ");
    if (resetButton && resetButton->ChildCount() > 0)
        static_cast<Label&>(resetButton->Child(0)).SetText(Localized("game.reset_history"));
    // Numbers and list rows in the new language's words and format.
    headsShown = tailsShown = -1;
    headsUps = history->headsResult.ups;
    tailsUps = history->tailsResult.ups;
    bool changed = false;
    RefreshNumber(history->headsResult, *headsNumber, headsShown, headsUps, changed);
    RefreshNumber(history->tailsResult, *tailsNumber, tailsShown, tailsUps, changed);
    listedResults = static_cast<std::size_t>(-1);
    AdjustText(false);
}

TempHistoryView::Layout TempHistoryView::Measure() const {
    const float lh = headsText->PreferredSize().x, nh = headsNumber->PreferredSize().x;
    const float lt = tailsText->PreferredSize().x, nt = tailsNumber->PreferredSize().x;
    const float th = lh + nh, tt = lt + nt;
    Layout layout;
    layout.plateWidth = std::max(th, tt) + PLATE_PADDING;
    layout.spacing = layout.plateWidth * 0.5f + PLATE_GAP * 0.5f;
    layout.headsWord = lh * 0.5f - th * 0.5f - PAIR_GAP * 0.5f;
    layout.headsNumber = th * 0.5f - nh * 0.5f + PAIR_GAP * 0.5f;
    layout.tailsWord = lt * 0.5f - tt * 0.5f - PAIR_GAP * 0.5f;
    layout.tailsNumber = tt * 0.5f - nt * 0.5f + PAIR_GAP * 0.5f;
    if (RightToLeft()) {
        layout.spacing = -layout.spacing;
        layout.headsWord = -layout.headsWord;
        layout.headsNumber = -layout.headsNumber;
        layout.tailsWord = -layout.tailsWord;
        layout.tailsNumber = -layout.tailsNumber;
    }
    return layout;
}

TempHistoryView::Layout TempHistoryView::Current() const {
    Layout layout;
    layout.plateWidth = headsPlate->Size().x;
    layout.spacing = tailsPlate->Position().x;
    layout.headsWord = headsText->Position().x;
    layout.headsNumber = headsNumber->Position().x;
    layout.tailsWord = tailsText->Position().x;
    layout.tailsNumber = tailsNumber->Position().x;
    return layout;
}

void TempHistoryView::Apply(const Layout& layout) {
    headsPlate->SetSize({layout.plateWidth, PLATE_HEIGHT});
    tailsPlate->SetSize({layout.plateWidth, PLATE_HEIGHT});
    headsPlate->SetPosition({-layout.spacing, -BAR_TOP});
    tailsPlate->SetPosition({layout.spacing, -BAR_TOP});
    headsText->SetPosition({layout.headsWord, 0.0f});
    headsNumber->SetPosition({layout.headsNumber, 0.0f});
    tailsText->SetPosition({layout.tailsWord, 0.0f});
    tailsNumber->SetPosition({layout.tailsNumber, 0.0f});
}

void TempHistoryView::AdjustText(bool animated) {
    if (!headsText->GetCanvas())
        return;
    const Layout to = Measure();
    // A new adjustment takes over from one still running, from where that one had got to,
    // so the last numbers' layout is the one that holds.
    adjust.Kill();
    if (!animated) {
        Apply(to);
        return;
    }
    const Layout from = Current();
    adjust =
        engine::tween::Value(
            0.0f, 1.0f, ADJUST_SECONDS,
            [this, from, to](float u) {
                auto mix = [u](float a, float b) { return a + (b - a) * u; };
                Apply({mix(from.plateWidth, to.plateWidth), mix(from.spacing, to.spacing),
                       mix(from.headsWord, to.headsWord), mix(from.headsNumber, to.headsNumber),
                       mix(from.tailsWord, to.tailsWord), mix(from.tailsNumber, to.tailsNumber)});
            })
            .SetEase(engine::tween::Ease::LINEAR)
            .SetTarget(this);
}

}  // namespace game::ui::menus
