#include "game/ui/menus/coin_list_panel.h"

#include "game/ui/menus/main_panel.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "game/content/coin_picker.h"
#include "game/flip/coin_scene_manager.h"
#include "game/flip/flip_events.h"
#include "game/localization/localization_manager.h"
#include "game/services/analytics_manager.h"
#include "game/state/game_data.h"
#include "game/ui/menus/country_name_order.h"
#include "game/ui/menus/main_panel.h"
#include "game/ui/menus/menu_controller.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/safe_area.h"
#include "game/ui/widgets/smooth_scroll_view.h"
#include "game/ui/widgets/ui_panel.h"

namespace game::ui::menus {

namespace {

using engine::ui::Image;

// Canvas units of the 1080 x 1920 reference screen. The top is left to the corner buttons.
constexpr float TOP_INSET = 230.0f;
constexpr float REFERENCE_HEIGHT = 1920.0f;
constexpr float SPACING = 12.0f;
constexpr engine::ui::Padding PADDING{24.0f, 24.0f, 12.0f, 96.0f};
// How much of the next bar a focus scroll leaves showing beyond the focused one.
constexpr float FOCUS_PEEK = SPACING + 48.0f;
constexpr glm::vec4 BACKDROP_COLOR{0.03f, 0.035f, 0.05f, 0.72f};
// Main-thread time a frame gives the thumbnails' copies (and, on the web, their rendering).
constexpr double THUMBNAIL_BUDGET_SECONDS = 0.002;

// Labels of a list that is never drawn lay out nothing.
class UndrawnText : public engine::ui::TextLayouter {
  public:
    glm::vec2 Measure(std::string_view, const engine::ui::TextStyle&, float, float) override {
        return glm::vec2(0.0f);
    }
    void Layout(std::string_view, const engine::ui::TextStyle&, float, const engine::ui::Rect&,
                std::vector<engine::ui::GlyphQuad>& out) override {
        out.clear();
    }
    const std::shared_ptr<engine::render::Texture>& Atlas() const override { return atlas; }
    engine::ui::Fill AtlasFill() const override { return engine::ui::Fill::COVERAGE; }
    std::uint64_t Generation() const override { return 1; }

  private:
    std::shared_ptr<engine::render::Texture> atlas;
};

}  // namespace

CoinListPanel::CoinListPanel() = default;
CoinListPanel::~CoinListPanel() = default;

void CoinListPanel::Awake() {
    sceneStarting = game::flip::FlipEvents().sceneStarting.Connect([this] { Initialize(); });
}

void CoinListPanel::OnDestroy() {
    thumbnails.reset();
    auto* canvas = widgets::InterfaceCanvas::instance;
    if (page && !detachedPage && canvas && page->Parent())
        page->Parent()->Destroy(*page);
    detachedPage.reset();
    page = nullptr;
    scrollRect = nullptr;
    content = nullptr;
    coinButtons.clear();
    countryBars.clear();
}

std::shared_ptr<const FlagAtlas> CoinListPanel::SharedFlags() {
    static std::string loadedFrom;
    static std::weak_ptr<const FlagAtlas> loaded;
    const std::string folder = flagFolder.empty() ? FlagAtlas::DefaultFolder() : flagFolder;
    if (auto atlas = loaded.lock(); atlas && loadedFrom == folder)
        return atlas;
    auto atlas = std::make_shared<const FlagAtlas>(FlagAtlas::Load(folder));
    loaded = atlas;
    loadedFrom = folder;
    return atlas;
}

void CoinListPanel::Initialize() {
    const auto* picker = game::content::CoinPicker::instance;
    TOSSMERE_ASSERT(picker != nullptr,
                    "CoinListPanel: the flip scene needs its CoinPicker before the list is built");
    if (!picker || initialized)
        return;
    flags = SharedFlags();
    thumbnails = std::make_unique<CoinThumbnailAtlas>(int(picker->coinInfos.size()));
    // A coin's pictures replace its discs as soon as they are in.
    thumbnails->onReady = [this](int index, bool) {
        if (index >= 0 && index < int(coinButtons.size()))
            coinButtons[std::size_t(index)]->SetTextures();
    };
    BuildPage();
    AddCoinsAndCountries();
    thumbnails->Render(picker->coinInfos);
    if (auto* localization = localization::LocalizationManager::instance)
        languageChanged = localization->UpdateLanguage.Connect([this] { LanguageChanged(); });
    SortCountries();
    ApplyDirection();
    ScrollToCurrentCoin();
    initialized = true;
}

void CoinListPanel::BuildPage() {
    auto* canvas = widgets::InterfaceCanvas::instance;
    if (canvas)
        text = canvas->Text();
    else
        text = std::make_shared<UndrawnText>();
    auto made = std::make_unique<widgets::UIPanel>("CoinList");
    page = made.get();
    // In the flip scene the list is one of the menus' pages: drawn clear over their shade
    // (which takes the touches it does not), under the corner button's cross.
    if (MainPanel* menus = MainPanel::instance; canvas && menus && menus->pageHost)
        menus->pageHost->Adopt(std::move(made));
    else if (canvas)
        canvas->Canvas().Root().Adopt(std::move(made));
    else
        detachedPage = std::move(made);
    // The list opens over paused menus too.
    page->SetTimeMode(engine::tween::TimeMode::REAL);

    Image& backdrop = page->Add<Image>("CoinListBackdrop");
    backdrop.Stretch();
    backdrop.SetColor(BACKDROP_COLOR);
    // Touches on the page's gaps are the page's, never the coin's.
    backdrop.SetRaycastTarget(true);
    auto& safe = page->Add<widgets::SafeArea>("CoinListSafeArea");
    auto& view = safe.Add<widgets::SmoothScrollView>("CoinListScroll");
    view.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    view.SetOffsets({0.0f, 0.0f}, {0.0f, -TOP_INSET});
    view.SetRaycastTarget(true);
    scrollRect = &view;
    auto& list = view.SetContent<engine::ui::VerticalLayoutGroup>("CoinListContent");
    list.SetFitContent(false, true);
    list.SetControlChildSize(true, false);
    list.SetSpacing(SPACING);
    list.SetPadding(PADDING);
    content = &list;
}

void CoinListPanel::AddCoinsAndCountries() {
    const auto& coins = game::content::CoinPicker::instance->coinInfos;
    CountryBar* header = nullptr;
    for (std::size_t i = 0; i < coins.size(); ++i) {
        const content::CoinInfo& coin = coins[i];
        const int id = int(i);
        // A new header wherever the country changes, so a country in two runs has two.
        if (!header || header->country != coin.country) {
            header = &content->Add<CountryBar>(text, coin.country);
            header->UpdateText();
            header->SetFlag(*flags);
            countryBars.push_back(header);
        }
        CoinBar& bar = content->Add<CoinBar>(text);
        bar.standInColor = CoinStandInColor(coin);
        bar.Create(id, coin.uniqueID, thumbnails.get(), coin.name, coin.subtitle, coin.year);
        bar.AddClickListener([this, id] { CoinPressed(id); });
        coinButtons.push_back(&bar);
        header->AddCoin(bar);
    }
}

void CoinListPanel::Open() {
    if (!page)
        return;
    page->OpenDown();
    // The list opens at the coin in play: a scroll made while the list was hidden (laid
    // out at no size, before a language change sorted the countries again) may have been
    // clamped to the top.
    ScrollToCurrentCoin();
    if (auto* analytics = services::AnalyticsManager::instance)
        analytics->ExitScreen(services::ScreenType::SETTINGS, "COINSELECT");
}

void CoinListPanel::Close() {
    if (page)
        page->CloseUp();
}

bool CoinListPanel::IsOpen() const { return page && page->IsOpen(); }

engine::ui::Element* CoinListPanel::Content() const { return content; }

void CoinListPanel::SelectCoin(int id) {
    if (id < 0 || id >= int(coinButtons.size()))
        return;
    coinButtons[std::size_t(id)]->Select();
    if (id != lastID && lastID >= 0 && lastID < int(coinButtons.size()))
        coinButtons[std::size_t(lastID)]->Deselect();
    lastID = id;
}

void CoinListPanel::UpdateCoinBars() {
    for (CoinBar* bar : coinButtons) {
        bar->UpdateText();
        bar->SetTextures();
    }
}

void CoinListPanel::UpdateCountries() {
    for (CountryBar* bar : countryBars)
        bar->UpdateText();
}

void CoinListPanel::SortCountries() {
    std::stable_sort(countryBars.begin(), countryBars.end(),
                     [](const CountryBar* a, const CountryBar* b) {
                         return CountryNameLess(a->countryName, b->countryName);
                     });
    std::size_t sibling = 0;
    for (CountryBar* header : countryBars) {
        header->SetSiblingIndex(sibling++);
        for (CoinBar* bar : header->coinBars)
            bar->SetSiblingIndex(sibling++);
    }
}

void CoinListPanel::ScrollToCurrentCoin() {
    const int current = game::state::GameData::curCoinIndex;
    if (current >= 0 && current < int(coinButtons.size())) {
        ScrollTo(coinButtons[std::size_t(current)]);
        SelectCoin(current);
    }
}

void CoinListPanel::ScrollToCurrentCountry() {
    const int current = game::state::GameData::curCoinIndex;
    for (CountryBar* header : countryBars)
        for (CoinBar* bar : header->coinBars)
            if (bar->index == current)
                return ScrollTo(header);
}

bool CoinListPanel::MeasureViewPort() {
    auto* canvas = scrollRect ? scrollRect->GetCanvas() : nullptr;
    if (!canvas)
        return false;
    canvas->Update();
    const float height = scrollRect->ScreenRect().Height() / canvas->ScaleFactor();
    if (height <= 0.0f)
        return false;
    halfViewPortHeight = height * 0.5f;
    return true;
}

void CoinListPanel::ScrollTo(const ListBar* bar) {
    if (!bar || !content)
        return;
    if (!MeasureViewPort()) {
        // Not laid out yet: the first frame on the canvas does it.
        pendingScroll = bar;
        if (halfViewPortHeight <= 0.0f)
            halfViewPortHeight = (REFERENCE_HEIGHT - TOP_INSET) * 0.5f;
        return;
    }
    pendingScroll = nullptr;
    // The bar's top inside the content, as the column lays it out.
    float top = PADDING.top;
    for (std::size_t i = 0; i < content->ChildCount(); ++i) {
        const engine::ui::Element& child = content->Child(i);
        if (&child == &const_cast<ListBar*>(bar)->Root())
            break;
        if (child.IsVisible())
            top += child.Size().y + SPACING;
    }
    // Its middle in the middle of the view, with no glide left over.
    scrollRect->SetScrollOffset({0.0f, top + bar->fullHeight * 0.5f - halfViewPortHeight});
    scrollRect->StopMovement();
}

void CoinListPanel::ApplyDirection() {
    rightToLeft = widgets::InterfaceCanvas::RightToLeft();
    for (CountryBar* header : countryBars)
        header->ApplyDirection(rightToLeft);
    for (CoinBar* bar : coinButtons)
        bar->ApplyDirection(rightToLeft);
}

void CoinListPanel::LanguageChanged() {
    UpdateCountries();
    UpdateCoinBars();
    SortCountries();
    ApplyDirection();
}

void CoinListPanel::Update() {
    if (!initialized)
        return;
    if (thumbnails)
        thumbnails->Pump(THUMBNAIL_BUDGET_SECONDS);
    if (pendingScroll)
        ScrollTo(pendingScroll);
    PreferShown();
    if (scrollRect && page && page->IsInteractive()) {
        FollowFocus();
        scrollRect->Tick(engine::core::Time::unscaledDeltaTime());
    }
}

void CoinListPanel::FollowFocus() {
    // A bar that keys or a pad moved the focus to is scrolled fully into the view, with a
    // strip of the next one showing: the navigator moves only to what can be seen.
    auto* canvas = widgets::InterfaceCanvas::instance;
    const engine::ui::Element* focused = canvas ? canvas->Focus().Focused() : nullptr;
    if (!focused || focused->Parent() != content || scrollRect->IsDragging())
        return;
    const engine::ui::Rect view = scrollRect->ScreenRect();
    const engine::ui::Rect bar = focused->ScreenRect();
    const float scale = canvas->Canvas().ScaleFactor();
    float shift = 0.0f;
    if (bar.min.y < view.min.y)
        shift = (view.min.y - bar.min.y) / scale + FOCUS_PEEK;
    else if (bar.max.y > view.max.y)
        shift = (view.max.y - bar.max.y) / scale - FOCUS_PEEK;
    if (shift != 0.0f)
        scrollRect->SetScrollOffset(scrollRect->ScrollOffset() + glm::vec2(0.0f, shift));
}

std::vector<int> CoinListPanel::ShownCoins() const {
    std::vector<int> shown;
    if (!scrollRect || scrollRect->ScreenRect().IsEmpty())
        return shown;
    const engine::ui::Rect view = scrollRect->ScreenRect();
    for (std::size_t i = 0; i < content->ChildCount(); ++i)
        if (const auto* bar = dynamic_cast<const CoinBar*>(&content->Child(i)))
            if (bar->ScreenRect().Overlaps(view))
                shown.push_back(bar->index);
    return shown;
}

void CoinListPanel::PreferShown() {
    // The pictures on screen are made first; asked again only when the list has moved.
    if (!thumbnails || thumbnails->IsDone() || !scrollRect)
        return;
    const float at = scrollRect->ScrollOffset().y;
    if (at == preferredAt || scrollRect->ScreenRect().IsEmpty())
        return;
    preferredAt = at;
    thumbnails->Prefer(ShownCoins());
}

std::size_t CoinListPanel::PictureBytes() const {
    return flags->Bytes() + (thumbnails ? thumbnails->Bytes() : 0);
}

void CoinListPanel::CoinPressed(int id) {
    // The list closes first, then the coin changes (its body streams in behind the closing page).
    if (auto* menu = MenuController::instance)
        menu->CloseCoinList();
    else
        Close();
    auto* controller = game::flip::CoinSceneManager::instance;
    TOSSMERE_ASSERT(controller != nullptr,
                    "CoinListPanel: a coin bar was tapped with no CoinSceneManager in the scene");
    if (controller)
        controller->CoinPressed(id);
}

}  // namespace game::ui::menus
