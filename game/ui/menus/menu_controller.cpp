/*
 * Keeps one current page, menuState, and turns openings, closings, the back key and game events
 * into panel transitions, camera levels, shade, sound, view changes and screen reports. Awake
 * connects the events, and Start fetches the scene's components, wires the corner button and popup
 * and builds the overlays. The main and options pages belong to MainPanel; the others register a
 * panel by state, and a transition for an unregistered page does nothing. An opening method and
 * its closing method undo each other's steps, so the two must be changed together. Overlay
 * requests are kept as flags, so one made before the overlays exist takes effect when they are
 * built.
 */
#include "game/ui/menus/menu_controller.h"

#include <sstream>

#include "engine/audio/audio_system.h"
#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/open_url.h"
#include "engine/platform/review_service.h"
#include "engine/routine/waits.h"
#include "engine/scene/object.h"
#include "game/content/coin_picker.h"
#include "game/content/content_events.h"
#include "game/content/environment_picker.h"
#include "game/flip/coin.h"
#include "game/flip/coin_camera.h"
#include "game/flip/coin_scene_manager.h"
#include "game/flip/flip_events.h"
#include "game/flip/haptics_manager.h"
#include "game/flip/swipe_manager.h"
#include "game/graphics/graphics_detect.h"
#include "game/graphics/graphics_events.h"
#include "game/localization/localization_manager.h"
#include "game/services/analytics_manager.h"
#include "game/state/game_data.h"
#include "game/ui/menus/coin_list_panel.h"
#include "game/ui/menus/env_view.h"
#include "game/ui/menus/feedback_panel.h"
#include "game/ui/menus/halvane_panel.h"
#include "game/ui/menus/main_panel.h"
#include "game/ui/menus/menu_audio.h"
#include "game/ui/menus/shadow_text.h"
#include "game/ui/menus/spinner.h"
#include "game/ui/menus/stats_panel.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/master_button.h"
#include "game/ui/widgets/ui_panel.h"
#include "game/ui/widgets/underlay.h"
#include "game/ui/widgets/vignette.h"
#include "engine/ui/image.h"

// [SECTION] wiring and lifecycle
// [SECTION] the back key and the safe area
// [SECTION] page registration and helpers
// [SECTION] navigation
// [SECTION] services
// [SECTION] prompts
// [SECTION] rating

namespace game::ui::menus {

using game::flip::CoinCamera;
using game::flip::CoinSceneManager;
using game::flip::GameState;
using game::flip::HapticsManager;
using game::services::ScreenType;
using game::state::GameData;
using widgets::UIPanel;

namespace {
// The maker's page opens behind a short animation from its button (real seconds).
constexpr float HALVANE_OPEN_WAIT = 0.733f;
// Counted from the moment the maker's page starts to open. Both waits add up to 0.733 + 0.266 =
// 0.999 s of blocked touches, below the 3 s at which the blocker is let go by itself.
constexpr float HALVANE_SETTLE_WAIT = 0.266f;
// Camera menu levels of the pages that set one outright.
constexpr int FEEDBACK_LEVEL = 2;
// Used when the feedback page closes back onto the maker's page.
constexpr int HALVANE_LEVEL = -7;
// Set at the start of the maker's page animation, while the main page is still in place.
constexpr int HALVANE_OPENING_LEVEL = -9;
// The coin view sits at level 0 and the main menu opens one step up from it. Pages that set their
// level outright come back with this value, because a relative step down from them would not land
// here.
constexpr int MAIN_LEVEL = 1;
// The loading overlay's shade and spinner (canvas units).
constexpr glm::vec4 LOADING_SHADE{0.0f, 0.0f, 0.0f, 0.55f};
constexpr float LOADING_SPINNER_SIZE = 120.0f;
// A load that never reports its end must not freeze the game behind the blocker: past this
// many unscaled seconds it is let go (a coin's load takes well under one).
constexpr float TOUCH_BLOCKER_LIMIT = 3.0f;
// The graphics detection notice: a line low on the screen, clear of the coin and of the
// privacy window, over the opening scene.
constexpr const char* DETECTION_NOTICE_KEY = "menu.detecting_graphics";
constexpr float DETECTION_NOTICE_SIZE = 44.0f;
constexpr glm::vec2 DETECTION_NOTICE_BOX{900.0f, 90.0f};
// Distance of the box's lower edge from the edge it is anchored to. With a height of 90 the notice
// takes up 220 to 310 canvas units.
constexpr float DETECTION_NOTICE_BOTTOM = 220.0f;
}  // namespace

MenuController::MenuController() = default;
MenuController::~MenuController() = default;

// [SECTION] wiring and lifecycle

void MenuController::Awake() {
    // Without an audio system, MenuAudio still records the names it is asked to play, so callers
    // need no separate check for sound.
    audio = std::make_unique<MenuAudio>(engine::audio::AudioSystem::Current());
    // The resolution and the safe area are both stored here so that the first Update does not take
    // the starting values for a change.
    lastResolution = engine::input::Input::screenSize();
    if (widgets::InterfaceCanvas* canvas = widgets::InterfaceCanvas::instance) {
        const engine::ui::Rect& area = canvas->Canvas().SafeArea();
        ApplySafeArea({area.min.x, area.min.y, area.Size().x, area.Size().y});
    }
    ResolutionChanged();
    ConnectEvents();
}

// Gathers the subscriptions in one list. The handlers capture this, so the list has to be cleared
// before the controller goes, which OnDestroy does.
void MenuController::ConnectEvents() {
    auto& flip = game::flip::FlipEvents();
    auto keep = [this](engine::core::Connection c) { connections.push_back(std::move(c)); };
    keep(flip.launched.Connect([this] { HideTempHistory(); }));
    // The history appears with fromFlip true only here; the returns from the coin view and from
    // the chooser pass false.
    keep(flip.resultShown.Connect([this](bool) { ShowTempHistory(true); }));
    keep(flip.privacyPolicyWindowDue.Connect([this] { OpenPrivacyPolicyWindow(); }));
    keep(flip.windGust.Connect([this](const std::string& clip) { PlayMenuAudio(clip); }));
    keep(flip.ratePromptDue.Connect([this] { RatePrompt(); }));
    keep(flip.updatePromptDue.Connect([this] { OpenUpdateWindow(); }));
    keep(flip.sideChosen.Connect([this](bool heads) { UpdateDefaultSide(heads); }));
    keep(flip.fastForwardStarted.Connect([this] { FastForwardHelpOpened(); }));
    // A launch by tilting shows that the player has found the feature, so it retires the tilt
    // hint. Other kinds of launch leave the hint alone.
    keep(flip.flipBegan.Connect([this](const game::flip::FlipGesture& gesture) {
        if (gesture.kind == game::flip::LaunchKind::ACCELEROMETER)
            AccelHelpOpened();
    }));
    // The flip controller moves between the flip view, the chooser and the coin view itself
    // and tells the interface to follow; menu pages are this controller's own changes.
    keep(flip.viewChanged.Connect([this](GameState from, GameState to) {
        // Only these four pairs are followed. COIN to MENU and back match none of them, so a page
        // change made by this controller is not handled a second time here.
        if (from == GameState::FLIP && to == GameState::COIN) {
            OpenInspect();
        } else if (from == GameState::COIN && to == GameState::FLIP) {
            CloseInspect();
        } else if (from == GameState::FLIP && to == GameState::ENV) {
            OpenEnv();
        } else if (from == GameState::ENV && to == GameState::FLIP) {
            CloseMenu();
            ShowTempHistory(false);
        }
    }));
    auto& content = game::content::ContentEvents();
    // The end of a load must arrive as false to let touches through again. Update's time limit
    // covers a load that never sends it.
    keep(content.coinLoading.Connect([this](bool on) { SetTouchBlockerOn(on); }));
    // Texts and the list's selection follow the coin that was really loaded, whichever way it was
    // chosen.
    keep(content.coinChanged.Connect([this](int index, const std::string&) {
        UpdateCoinTexts();
        SelectCoin(index);
    }));
    keep(game::graphics::GraphicsEvents().lowFrameRate.Connect(
        [this](float fps) { OpenLowFrameRatePrompt(fps); }));
    // Installed under this controller's own address, which OnDestroy needs in order to take the
    // hook out again.
    game::flip::FlipHooks().interfaceTakesBackKey.Install(this, [this] { return TakeBackKey(); });
}

// The overlays are children of the canvas root, not of this object, so they must be removed by
// hand. If the canvas is already gone, its elements went with it, and the pointers are then only
// cleared, not followed.
void MenuController::OnDestroy() {
    if (widgets::InterfaceCanvas::instance) {
        for (engine::ui::Element* overlay : {touchBlocker, loadingOverlay, detectionNotice})
            if (overlay && overlay->Parent())
                overlay->Parent()->Destroy(*overlay);
    }
    touchBlocker = loadingOverlay = detectionNotice = nullptr;
    game::flip::FlipHooks().interfaceTakesBackKey.Uninstall(this);
    widgets::UninstallTapFeedback(this);
    connections.clear();
    // Removes the review service only if Start put it there. One that the platform installed
    // before the scene stays in place for whatever comes next.
    if (installedReviews)
        engine::platform::SetReviewService(nullptr);
    installedReviews = false;
}

// The asserted components (controller, camera, haptics, list and main panel) are used without null
// checks in the rest of the class, so a scene lacking one must stop here. Analytics and graphics
// may be null and are tested at each use.
void MenuController::Start() {
    controller = CoinSceneManager::instance;
    camera = CoinCamera::instance;
    haptics = HapticsManager::instance;
    listPanel = GetComponent<CoinListPanel>();
    mainPanel = MainPanel::instance;
    TOSSMERE_ASSERT(controller && camera && haptics,
                    "MenuController needs the flip scene's CoinSceneManager, camera rig and "
                    "HapticsManager: build them before the interface starts");
    TOSSMERE_ASSERT(listPanel, "MenuController needs the CoinListPanel on its own object");
    TOSSMERE_ASSERT(mainPanel, "MenuController needs the MainPanel (the main menu and options): "
                               "add it to the Interface object");
    // Optional: a scene without analytics or graphics detection still has menus.
    analytics = game::services::AnalyticsManager::instance;
    graphics = game::graphics::GraphicsDetect::instance;
    // Every button and underlay tap gives the menu's tap sound and haptic.
    widgets::InstallTapFeedback(this, [this] { ButtonTap(); });
    // A platform that brings its own review service (a phone) installed it before the
    // scene; otherwise the store page opens in the browser.
    if (!engine::platform::ReviewServiceInstalled()) {
        engine::platform::SetReviewService(
            std::make_unique<engine::platform::BrowserReviewService>(storeUrl));
        installedReviews = true;
    }
    if (widgets::SimplePopup* popup = simplePopup.Get()) {
        connections.push_back(popup->opened.Connect([this] { OpenMenu(); }));
        connections.push_back(popup->closed.Connect([this] { CloseMenu(); }));
    }
    // The cross takes the same route as the back key, MenuXButtonPressed, so both close the same
    // page in the same way.
    if (widgets::MasterButton* master = Master()) {
        master->onOpenMenu = [this] { OpenMainMenu(); };
        master->onXPressed = [this] { MenuXButtonPressed(); };
    }
    // The maker's page offers rating and feedback through this controller's flows.
    if (HalvanePanel* halvane = HalvanePanel::instance) {
        // Filled in only when empty, so a handler that something else has already set is kept.
        if (!halvane->rateApp)
            halvane->rateApp = [this] { RateApp(); };
        if (!halvane->leaveFeedback)
            halvane->leaveFeedback = [this] { OpenFeedbackPanel(); };
    }
    // The statistics page hides the corner button under its clearing questions, as the
    // help windows do, so the cross cannot close the page behind a question.
    if (StatsPanel* stats = StatsPanel::instance) {
        // Looks the button up when called instead of holding a pointer to it, so a missing button
        // is simply skipped.
        stats->hideMasterButton = [this] {
            if (auto* master = Master())
                master->Hide();
        };
        stats->showMasterButton = [this] {
            if (auto* master = Master())
                master->Show();
        };
    }
    // The swipe analysis may have woken after this controller.
    ResolutionChanged();
    // Comes after mainPanel is set and also shows any overlay that was asked for before this
    // point.
    BuildOverlays();

    // A starting value only: OpenInspect replaces it with the side the current coin is showing.
    UpdateDefaultSide(false);
    individualCoinStatsShown = GameData::showIndividualCoinStats != 0;
    if (TempHistory* history = tempHistory.Get())
        history->isEnabled = GameData::showRecentFlipHistory != 0;
    // A hint is wanted as long as the stored mark of its feature is still 0. The coin button and
    // tilt hints below follow the same rule, and first use of the feature clears both the mark and
    // the hint.
    fastForwardHintShown = GameData::fastForwardPressed == 0;
    mainPanel->Initialize();
    coinButtonHintShown = GameData::coinButtonPressed == 0;
    accelerometerHintShown = GameData::accelerometerPressed == 0;
    // The texts are filled once now and again at each language change. Without a localization
    // manager the menus still work, but this refresh never runs.
    if (auto* localization = game::localization::LocalizationManager::instance) {
        UpdateCustomText();
        connections.push_back(localization->UpdateLanguage.Connect([this] { UpdateCustomText(); }));
    } else {
        engine::core::LogError("Loc manager null - wont update custom text....");
    }
}

// [SECTION] the back key and the safe area

bool MenuController::TakeBackKey() {
    // Escape belongs to a text field that holds the keyboard (it ends the editing there).
    if (widgets::InterfaceCanvas* canvas = widgets::InterfaceCanvas::instance)
        if (canvas->BackKeyTakenByField())
            return true;
    // The popup lies over any page, so it gets the key before the page does. The key acts as a tap
    // on the popup's underlay, which leaves the popup to decide what that means.
    if (widgets::SimplePopup* popup = simplePopup.Get(); popup && popup->isOpen) {
        popup->UnderlayTapped();
        return true;
    }
    const GameState view = controller->curState;
    if (view == GameState::MENU) {
        // The developer page keeps the back key for itself.
        if (menuState != MenuState::DEBUG)
            MenuXButtonPressed();
        // Also reached on the developer page: the key counts as taken although nothing closes
        // here, so it goes no further.
        return true;
    }
    // Catches the coin list while the view is still COIN. Closing the list sets menuState back to
    // MAIN, so in the plain coin view this test fails and the key is left to the flip scene.
    if (view == GameState::COIN && menuState == MenuState::COINSELECT) {
        MenuXButtonPressed();
        return true;
    }
    return false;
}

// Polls what sends no event of its own: the age of the touch blocker, the detection flag, the safe
// area and the screen size.
void MenuController::Update() {
    if (touchBlockerOn) {
        // Unscaled time, so that slowing, speeding up or stopping the game's clock does not change
        // how long touches can stay blocked.
        touchBlockerSeconds += engine::core::Time::unscaledDeltaTime();
        if (touchBlockerSeconds > TOUCH_BLOCKER_LIMIT) {
            engine::core::LogWarning("MenuController: the touch blocker was held for " +
                                     std::to_string(TOUCH_BLOCKER_LIMIT) +
                                     " s without being released; letting touches through");
            // Turning the blocker off also sets the counter back to 0, so the next load starts
            // with the full limit.
            SetTouchBlockerOn(false);
        }
    }
    SyncDetectionNotice();
    const glm::ivec2 size = engine::input::Input::screenSize();
    if (widgets::InterfaceCanvas* canvas = widgets::InterfaceCanvas::instance) {
        const engine::ui::Rect& rect = canvas->Canvas().SafeArea();
        const glm::vec4 area{rect.min.x, rect.min.y, rect.Size().x, rect.Size().y};
        // An exact comparison is enough, as the stored value is an untouched copy of the last one
        // read. A steady area therefore logs once and not in each frame.
        if (area != lastSafeArea)
            ApplySafeArea(area);
    }
    if (size != lastResolution) {
        lastResolution = size;
        ResolutionChanged();
    }
}

void MenuController::ApplySafeArea(glm::vec4 area) {
    // The pages anchor to the canvas's safe area themselves (SafeArea); this keeps the value
    // and reports it, as a rotation or a cut-out change does.
    lastSafeArea = area;
    std::ostringstream line;
    line << "ApplySafeArea - pos: " << area.x << ", " << area.y << " - size: " << area.z
         << " , " << area.w;
    engine::core::LogInfo(line.str());
}

// The swipe manager measures against the screen, so it is called again after a size change. It may
// not exist yet in Awake, which is why Start repeats the call.
void MenuController::ResolutionChanged() {
    if (game::flip::SwipeManager::instance)
        game::flip::SwipeManager::instance->GetUnit();
}

// [SECTION] page registration and helpers

void MenuController::RegisterPage(MenuState state, UIPanel* panel, std::function<void()> opened) {
    // A second registration would silently replace the first panel and leave it with no one to
    // close it, so it is refused. A page that is rebuilt has to unregister first.
    TOSSMERE_ASSERT(!pages.contains(state), std::string("MenuController: the page ") +
                                                MenuStateName(state) +
                                                " is registered twice; register it once");
    pages[state] = Page{panel, std::move(opened)};
    // mainPanel is null until Start, and a page may register earlier than that; the instance is
    // then used directly. With neither at hand the page is still stored, only its button is not
    // shown by this call.
    if (mainPanel || MainPanel::instance)
        (mainPanel ? mainPanel : MainPanel::instance)->ShowPageButton(state, true);
}

// Must be called before the panel is destroyed, since the map holds a plain pointer to it. Erasing
// a page that was never registered does no harm.
void MenuController::UnregisterPage(MenuState state) {
    pages.erase(state);
    if (MainPanel* panel = mainPanel ? mainPanel : MainPanel::instance)
        panel->ShowPageButton(state, false);
}

// The main and options pages are part of MainPanel and never need to be registered, so they count
// as present. PagePanel makes the same distinction.
bool MenuController::HasPage(MenuState state) const {
    if (state == MenuState::MAIN || state == MenuState::OPTIONS)
        return true;
    return pages.contains(state);
}

// The panel is borrowed and the hooks are copied in, so the coin view must call UnregisterCoinView
// before it goes away. After that, the calls to its panel and hooks do nothing, because each one
// is tested first.
void MenuController::RegisterCoinView(UIPanel* contents, CoinViewHooks hooks) {
    coinMenuContents = contents;
    coinView = std::move(hooks);
}

void MenuController::UnregisterCoinView() {
    coinMenuContents = nullptr;
    coinView = {};
}

// Takes the transition as a pointer to a UIPanel method. For example, STATS with
// &UIPanel::OpenDown finds the registered panel and runs panel->OpenDown(nullptr), the null being
// an empty callback. A page without a panel is skipped, so the rest of a navigation step still
// runs.
void MenuController::PagePanel(MenuState state, void (UIPanel::*transition)(std::function<void()>)) {
    UIPanel* panel = nullptr;
    if (state == MenuState::MAIN)
        panel = mainPanel->mainPage;
    else if (state == MenuState::OPTIONS)
        panel = mainPanel->optionsPage;
    else if (auto found = pages.find(state); found != pages.end())
        panel = found->second.panel;
    if (panel)
        (panel->*transition)(nullptr);
}

// Kept apart from PagePanel because not every showing is an opening: coming back from feedback to
// the maker's page shows that panel again without running its hook.
void MenuController::PageOpened(MenuState state) {
    if (auto found = pages.find(state); found != pages.end() && found->second.opened)
        found->second.opened();
}

void MenuController::CoinContents(void (UIPanel::*transition)(std::function<void()>)) {
    if (coinMenuContents)
        (coinMenuContents->*transition)(nullptr);
}

// Goes through the instance until Start has set mainPanel. The result can be null, and callers
// test it before use.
widgets::MasterButton* MenuController::Master() const {
    MainPanel* panel = mainPanel ? mainPanel : MainPanel::instance;
    return panel ? panel->masterButton : nullptr;
}

// Up and down are relative and must stay paired: a page that steps up on opening steps down on
// closing, or the camera drifts by one level each time. CameraLevel sets the level outright, for
// pages with more than one way in or an animation of their own.
void MenuController::CameraLevelUp() { camera->MoveUpMenuLevel(1); }
void MenuController::CameraLevelDown() { camera->MoveDownMenuLevel(1); }
void MenuController::CameraLevel(int level) { camera->MoveToMenuLevel(level); }
void MenuController::StartBlur() { camera->StartBlur(); }
void MenuController::EndBlur() { camera->EndBlur(); }

// A menu page covers the coin; closing it shows the coin again.
void MenuController::ShowCoin(bool shown) {
    if (engine::scene::Object* coin = controller->flipObject.Get())
        coin->SetActive(shown);
}

void MenuController::ShowVignette(bool shown) {
    if (widgets::Vignette* vignette = mainPanel->vignette) {
        if (shown)
            vignette->Show();
        else
            vignette->Hide();
    }
}

// The number must be a GameState value; callers cast from the enum and it is cast back here.
// ReportScreen treats its screen type in the same way.
void MenuController::SetGameState(int state) const {
    controller->SetView(static_cast<GameState>(state));
}

void MenuController::ReportScreen(int screenType, MenuState state) const {
    if (analytics)
        analytics->ExitScreen(static_cast<ScreenType>(screenType), MenuStateName(state));
}

// [SECTION] navigation

void MenuController::OpenMainMenu() {
    // Entered from the coin view, so it also puts away the coin, its contents and the sharp
    // background. CloseMainMenu reverses these steps, except for the corner button, whose way back
    // from cross to menu sign is in MenuXButtonPressed.
    PlayMenuAudio("menuOpen");
    mainPanel->SyncLevels();
    ShowVignette(true);
    if (auto* master = Master())
        master->HamToX();
    StartBlur();
    MenuUnderlayFadeIn(true);
    PagePanel(MenuState::MAIN, &UIPanel::OpenDown);
    menuState = MenuState::MAIN;
    SetGameState(static_cast<int>(GameState::MENU));
    CoinContents(&UIPanel::CloseDown);
    coinMenuOpen = false;
    ShowCoin(false);
    CameraLevelUp();
    ReportScreen(static_cast<int>(ScreenType::SETTINGS), MenuState::MAIN);
}

void MenuController::CloseMainMenu() {
    // Leaves menuState at MAIN, which is also its resting value with no page open. What tells the
    // two situations apart is the view, set to COIN below.
    PlayMenuAudio("menuClose");
    ShowVignette(false);
    EndBlur();
    MenuUnderlayFadeOut(true);
    PagePanel(MenuState::MAIN, &UIPanel::CloseUp);
    SetGameState(static_cast<int>(GameState::COIN));
    CoinContents(&UIPanel::OpenUp);
    coinMenuOpen = true;
    ShowCoin(true);
    CameraLevelDown();
    // Hands GameData the level it already holds, so leaving the menu stores the level in use and
    // does not choose another.
    GameData::SaveGraphicsLevel(GameData::lastGraphicsLevel);
    ReportScreen(static_cast<int>(ScreenType::COIN), MenuState::MAIN);
}

// The pattern for a page under the main menu: the button moves forward, the main page makes way,
// the new one comes in and the camera goes up a level. Vignette, blur, underlay and the MENU view
// are already on from the main menu and stay untouched.
void MenuController::OpenOptionsPage() {
    PlayMenuAudio("menuOpen");
    if (auto* master = Master())
        master->XForward();
    PagePanel(MenuState::MAIN, &UIPanel::CloseDown);
    PagePanel(MenuState::OPTIONS, &UIPanel::OpenDown);
    menuState = MenuState::OPTIONS;
    CameraLevelUp();
    ReportScreen(static_cast<int>(ScreenType::SETTINGS), MenuState::OPTIONS);
}

void MenuController::CloseOptionsPage() {
    PlayMenuAudio("menuClose");
    PagePanel(MenuState::MAIN, &UIPanel::OpenUp);
    PagePanel(MenuState::OPTIONS, &UIPanel::CloseUp);
    // Stored once on leaving the page, after any number of changes to its switches.
    GameData::SaveGraphicsSettings();
    menuState = MenuState::MAIN;
    CameraLevelDown();
    ReportScreen(static_cast<int>(ScreenType::SETTINGS), MenuState::MAIN);
}

// Follows the steps of the options page and adds the opened hook, because this page is registered
// from elsewhere and may need to refresh itself.
void MenuController::OpenAboutPage() {
    PlayMenuAudio("menuOpen");
    if (auto* master = Master())
        master->XForward();
    PagePanel(MenuState::MAIN, &UIPanel::CloseDown);
    PagePanel(MenuState::ABOUT, &UIPanel::OpenDown);
    menuState = MenuState::ABOUT;
    CameraLevelUp();
    PageOpened(MenuState::ABOUT);
    ReportScreen(static_cast<int>(ScreenType::SETTINGS), MenuState::ABOUT);
}

void MenuController::CloseAboutPage() {
    PlayMenuAudio("menuClose");
    PagePanel(MenuState::MAIN, &UIPanel::OpenUp);
    PagePanel(MenuState::ABOUT, &UIPanel::CloseUp);
    menuState = MenuState::MAIN;
    CameraLevelDown();
    ReportScreen(static_cast<int>(ScreenType::SETTINGS), MenuState::MAIN);
}

// As with the about page, the shade and view stay as the main menu set them, and the page's own
// hook runs after its panel starts to open.
void MenuController::OpenLanguageMenu() {
    PlayMenuAudio("menuOpen");
    if (auto* master = Master())
        master->XForward();
    PagePanel(MenuState::LANGUAGE, &UIPanel::OpenDown);
    PagePanel(MenuState::MAIN, &UIPanel::CloseDown);
    menuState = MenuState::LANGUAGE;
    CameraLevelUp();
    PageOpened(MenuState::LANGUAGE);
    ReportScreen(static_cast<int>(ScreenType::SETTINGS), MenuState::LANGUAGE);
}

void MenuController::CloseLanguageMenu() {
    PlayMenuAudio("menuClose");
    menuState = MenuState::MAIN;
    PagePanel(MenuState::LANGUAGE, &UIPanel::CloseUp);
    PagePanel(MenuState::MAIN, &UIPanel::OpenUp);
    CameraLevelDown();
    ReportScreen(static_cast<int>(ScreenType::SETTINGS), MenuState::MAIN);
}

// Can be reached from the main menu or from the maker's page. It has to be opened from one of
// these two, since they are the only ones CloseFeedbackPanel knows how to return to.
void MenuController::OpenFeedbackPanel() {
    PlayMenuAudio("menuOpen");
    if (auto* master = Master())
        master->XForward();
    if (menuState == MenuState::HALVANE)
        PagePanel(MenuState::HALVANE, &UIPanel::CloseDown);
    else if (menuState == MenuState::MAIN)
        PagePanel(MenuState::MAIN, &UIPanel::CloseDown);
    PagePanel(MenuState::FEEDBACK, &UIPanel::OpenDown);
    PageOpened(MenuState::FEEDBACK);
    // Must be read before menuState is overwritten, or the way back is lost. From the maker's page
    // it keeps HALVANE, and closing then goes from level 2 to level -7 and shows that page again.
    lastMenuState = menuState;
    menuState = MenuState::FEEDBACK;
    CameraLevel(FEEDBACK_LEVEL);
    ReportScreen(static_cast<int>(ScreenType::SETTINGS), MenuState::FEEDBACK);
}

void MenuController::CloseFeedbackPanel() {
    PlayMenuAudio("menuClose");
    if (lastMenuState == MenuState::HALVANE) {
        PagePanel(MenuState::HALVANE, &UIPanel::OpenUp);
        CameraLevel(HALVANE_LEVEL);
        menuState = MenuState::HALVANE;
    } else if (lastMenuState == MenuState::MAIN) {
        PagePanel(MenuState::MAIN, &UIPanel::OpenUp);
        CameraLevel(MAIN_LEVEL);
        menuState = MenuState::MAIN;
    }
    PagePanel(MenuState::FEEDBACK, &UIPanel::CloseUp);
    // menuState has been restored by now, so the report names the page the player returns to.
    ReportScreen(static_cast<int>(ScreenType::SETTINGS), menuState);
}

// Opened straight from the coin view and not from the main menu. It therefore turns on the
// vignette, blur, underlay and MENU view itself, and the button changes from menu sign to cross
// instead of moving forward.
void MenuController::OpenStatsMenu() {
    PlayMenuAudio("menuOpen");
    CoinContents(&UIPanel::CloseDown);
    ShowVignette(true);
    if (auto* master = Master())
        master->HamToX();
    StartBlur();
    MenuUnderlayFadeIn(true);
    ShowCoin(false);
    coinMenuOpen = false;
    PagePanel(MenuState::STATS, &UIPanel::OpenDown);
    PageOpened(MenuState::STATS);
    SetGameState(static_cast<int>(GameState::MENU));
    lastMenuState = menuState;
    menuState = MenuState::STATS;
    CameraLevelUp();
    ReportScreen(static_cast<int>(ScreenType::SETTINGS), MenuState::STATS);
}

// Returns to the coin view, not to the main menu, so the coin and its contents come back and the
// shade goes.
void MenuController::CloseStatsMenu() {
    PlayMenuAudio("menuClose");
    CoinContents(&UIPanel::OpenUp);
    PagePanel(MenuState::STATS, &UIPanel::CloseUp);
    ShowVignette(false);
    EndBlur();
    MenuUnderlayFadeOut(true);
    ShowCoin(true);
    coinMenuOpen = true;
    SetGameState(static_cast<int>(GameState::COIN));
    CameraLevelDown();
    ReportScreen(static_cast<int>(ScreenType::COIN), MenuState::MAIN);
}

// With silent set, only the opening sound is left out; everything else runs as usual.
void MenuController::OpenCoinList(bool silent) {
    controller->ResetBackgroundLoadQueue();
    if (!silent)
        PlayMenuAudio("menuOpen");
    ShowVignette(true);
    StartBlur();
    MenuUnderlayFadeIn(true);
    CoinContents(&UIPanel::CloseDown);
    coinMenuOpen = false;
    if (auto* master = Master())
        master->HamToX();
    listPanel->Open();
    CameraLevelUp();
    ShowCoin(false);
    menuState = MenuState::COINSELECT;
    SetGameState(static_cast<int>(GameState::MENU));
    // The first opening is stored for good, so the hint on the coin button does not come back in
    // later sessions.
    if (GameData::coinButtonPressed == 0) {
        GameData::CoinButtonPressed();
        coinButtonHintShown = false;
    }
}

void MenuController::CloseCoinList() {
    PlayMenuAudio("menuClose");
    // Changes the button itself, unlike the other closing methods. The list can thus be closed
    // directly, without the cross being pressed, and the button still ends up right.
    if (auto* master = Master())
        master->XToHam();
    ShowVignette(false);
    EndBlur();
    MenuUnderlayFadeOut(true);
    CoinContents(&UIPanel::OpenUp);
    coinMenuOpen = true;
    listPanel->Close();
    CameraLevelDown();
    ShowCoin(true);
    menuState = MenuState::MAIN;
    SetGameState(static_cast<int>(GameState::COIN));
    ReportScreen(static_cast<int>(ScreenType::COIN), MenuState::MAIN);
}

// Follows a view change that the flip controller has already made, so it does not set the game
// state itself.
void MenuController::OpenInspect() {
    if (auto* master = Master())
        master->OpenHam();
    CoinContents(&UIPanel::OpenDown);
    coinMenuOpen = true;
    // With no current coin the view falls back to false, the same side Start begins with.
    bool heads = false;
    if (const game::flip::Coin* coin = controller->CurrentCoin())
        heads = coin->IsHeadsUp();
    UpdateDefaultSide(heads);
    PlayMenuAudio("inspectIn");
    haptics->OpenInspect();
    if (coinView.refreshCoinStats)
        coinView.refreshCoinStats(true);
    HideTempHistory();
    // The base level from which the main menu, statistics and coin list step up.
    CameraLevel(0);
}

// The counterpart of OpenInspect, also run after the view has changed. The history that was hidden
// for the coin view returns here.
void MenuController::CloseInspect() {
    if (auto* master = Master())
        master->CloseHam();
    CoinContents(&UIPanel::CloseUp);
    coinMenuOpen = false;
    PlayMenuAudio("inspectOut");
    haptics->CloseInspect();
    ShowTempHistory(false);
}

// Only hides the history and gives sound and haptic. The history comes back when the view goes
// from ENV to FLIP, in the handler made by ConnectEvents.
void MenuController::OpenEnv() {
    haptics->MenuIn();
    PlayMenuAudio("openEnv");
    HideTempHistory();
}

// Closes whatever page is current. The button is changed here for most pages: to the menu sign
// when the coin view comes next, one step backward when the main menu does. Calling those closing
// methods directly would leave the button as it was.
void MenuController::MenuXButtonPressed() {
    widgets::MasterButton* master = Master();
    switch (menuState) {
        case MenuState::MAIN:
            if (master)
                master->XToHam();
            CloseMainMenu();
            break;
        case MenuState::OPTIONS:
            if (master)
                master->XBackward();
            CloseOptionsPage();
            break;
        case MenuState::ABOUT:
            if (master)
                master->XBackward();
            CloseAboutPage();
            break;
        case MenuState::FEEDBACK:
            if (master)
                master->XBackward();
            CloseFeedbackPanel();
            break;
        case MenuState::STATS:
            if (master)
                master->XToHam();
            CloseStatsMenu();
            break;
        case MenuState::DEBUG:
            if (master)
                master->XBackward();
            CloseDebugMenu();
            break;
        case MenuState::USERDEBUG:
            if (master)
                master->XBackward();
            CloseUserDebugMenu();
            break;
        case MenuState::LANGUAGE:
            if (master)
                master->XBackward();
            CloseLanguageMenu();
            break;
        // No button change here, because CloseCoinList makes it itself.
        case MenuState::COINSELECT:
            CloseCoinList();
            break;
        // The maker's page has no closing method of its own. Its level was set outright on
        // opening, so it goes back to level 1 outright and not by a step.
        case MenuState::HALVANE:
            menuState = MenuState::MAIN;
            if (master)
                master->XBackward();
            PagePanel(MenuState::HALVANE, &UIPanel::CloseDown);
            PagePanel(MenuState::MAIN, &UIPanel::OpenDown);
            CameraLevel(MAIN_LEVEL);
            break;
    }
}

// Neither this nor CloseDebugMenu touches the camera level, so the two stay balanced. Adding a
// step to one needs the opposite step in the other.
void MenuController::OpenDebugMenu() {
    if (auto* master = Master())
        master->XForward();
    PagePanel(MenuState::MAIN, &UIPanel::Close);
    PagePanel(MenuState::DEBUG, &UIPanel::Open);
    menuState = MenuState::DEBUG;
}

void MenuController::CloseDebugMenu() {
    PagePanel(MenuState::MAIN, &UIPanel::Open);
    PagePanel(MenuState::DEBUG, &UIPanel::Close);
    menuState = MenuState::MAIN;
}

// Flips the panel alone. menuState, the main page and the corner button keep their state, unlike
// with OpenDebugMenu.
void MenuController::ToggleDebugMenu() {
    if (auto found = pages.find(MenuState::DEBUG); found != pages.end() && found->second.panel)
        found->second.panel->Toggle();
}

// The main page leaves downward while this one enters upward, and closing runs both the other way.
// The camera level is left alone here too.
void MenuController::OpenUserDebugMenu() {
    if (auto* master = Master())
        master->XForward();
    PagePanel(MenuState::MAIN, &UIPanel::CloseDown);
    PagePanel(MenuState::USERDEBUG, &UIPanel::OpenUp);
    menuState = MenuState::USERDEBUG;
}

void MenuController::CloseUserDebugMenu() {
    PagePanel(MenuState::MAIN, &UIPanel::OpenUp);
    PagePanel(MenuState::USERDEBUG, &UIPanel::CloseDown);
    menuState = MenuState::MAIN;
}

// The first SECRET_TAPS - 1 taps only count. The one that reaches the number sets the count back
// to 0 and opens the page, so the next opening needs the full number again.
void MenuController::SecretDebugPressed() {
    if (++debugNum < SECRET_TAPS)
        return;
    debugNum = 0;
    OpenUserDebugMenu();
}

// State and report change at once, while the panels follow over about a second in the routine.
void MenuController::HalvaneButtonPressed() {
    menuState = MenuState::HALVANE;
    ReportScreen(static_cast<int>(ScreenType::SETTINGS), MenuState::HALVANE);
    StartRoutine(HalvaneInAnim());
}

// At 0 s touches are blocked, the corner button goes and the camera starts moving. At 0.733 s the
// page opens over the main one; at 0.999 s touches return, the main page is dropped without a
// transition and the button is back. The waits use real seconds, so the game's time scale does not
// stretch them.
engine::routine::Routine MenuController::HalvaneInAnim() {
    SetTouchBlockerOn(true);
    if (auto* master = Master())
        master->Hide();
    CameraLevel(HALVANE_OPENING_LEVEL);
    co_await engine::routine::RealSeconds{HALVANE_OPEN_WAIT};
    PagePanel(MenuState::HALVANE, &UIPanel::OpenUp);
    PageOpened(MenuState::HALVANE);
    co_await engine::routine::RealSeconds{HALVANE_SETTLE_WAIT};
    SetTouchBlockerOn(false);
    PagePanel(MenuState::MAIN, &UIPanel::CloseInstant);
    if (auto* master = Master())
        master->Show();
}

// [SECTION] services

void MenuController::PlayMenuAudio(const std::string& clip) {
    // Recorded even when there is no audio object, so the list shows what the menus asked for and
    // not what was heard.
    menuAudioPlayed.push_back(clip);
    if (audio)
        audio->Play(clip);
}

void MenuController::ButtonTap() {
    PlayMenuAudio("buttonTap");
    haptics->ButtonTap();
}

void MenuController::MenuUnderlayFadeIn(bool instant) {
    mainPanel->SetUnderlayActive(true, instant);
}

void MenuController::MenuUnderlayFadeOut(bool instant) {
    mainPanel->SetUnderlayActive(false, instant);
}

// Runs once: with no canvas there is nothing to attach to, and an existing blocker means the
// overlays are already built.
void MenuController::BuildOverlays() {
    widgets::InterfaceCanvas* canvas = widgets::InterfaceCanvas::instance;
    if (!canvas || touchBlocker)
        return;
    // The blocker draws nothing: it only stops touches while something loads.
    auto& blocker = canvas->Canvas().Root().Add<widgets::Underlay>("TouchBlocker");
    blocker.silent = true;
    blocker.SetVisible(false);
    touchBlocker = &blocker;

    auto& overlay = canvas->Canvas().Root().Add<engine::ui::Image>("LoadingOverlay");
    overlay.Stretch();
    overlay.SetColor(LOADING_SHADE);
    overlay.SetRaycastTarget(true);
    // The click ends here with nothing done, so tapping the dark area during a load has no effect.
    overlay.On(engine::ui::PointerEventType::CLICK, [](const auto&) {});
    auto& spinner = overlay.Add<Spinner>("LoadingSpinner", LOADING_SPINNER_SIZE);
    spinner.SetAnchor({0.5f, 0.5f});
    spinner.SetSize({LOADING_SPINNER_SIZE, LOADING_SPINNER_SIZE});
    overlay.SetVisible(false);
    loadingOverlay = &overlay;

    // It shows no buttons and takes no taps: the opening scene goes on under it.
    auto& notice = canvas->Canvas().Root().Add<ShadowText>(DETECTION_NOTICE_KEY, "DetectionNotice",
                                                           DETECTION_NOTICE_SIZE);
    notice.SetAnchor({0.5f, 0.0f});
    notice.SetPivot({0.5f, 0.0f});
    notice.SetPosition({0.0f, DETECTION_NOTICE_BOTTOM});
    notice.SetSize(DETECTION_NOTICE_BOX);
    // Keeps the notice out of touch handling, so a tap at its place reaches what lies beneath.
    notice.SetRaycastTarget(false);
    notice.SetVisible(false);
    detectionNotice = &notice;
    SyncDetectionNotice();
    // Applies requests that came before the elements existed. A coin load that began before Start,
    // for instance, left the flag on with no blocker to show. Passing the same value again does
    // not restart its time limit.
    SetTouchBlockerOn(touchBlockerOn);
    if (loadingOverlayOn)
        OpenLoadingOverlay();
}

void MenuController::SyncDetectionNotice() {
    if (!detectionNotice)
        return;
    // The detector is optional (a scene of menus alone has none); looked up each frame so a
    // detector made after the menus is still heard.
    const game::graphics::GraphicsDetect* detector = game::graphics::GraphicsDetect::instance;
    const bool shown = detector && detector->autoDetectTextShown;
    // Called in each frame, so it returns at once unless the flag has changed. The text update and
    // the raising then happen once per showing.
    if (shown == detectionNotice->IsVisible())
        return;
    detectionNotice->SetVisible(shown);
    if (shown) {
        // The language may have changed while the notice was hidden. The cast holds because
        // BuildOverlays is the only place that sets this pointer, and it makes a ShadowText.
        static_cast<ShadowText*>(detectionNotice)->UpdateText();
        RaiseOverlay(detectionNotice);
    }
}

// Asks for the last place among its siblings, so it is drawn over them. Of several overlays, the
// one raised last lies on top.
void MenuController::RaiseOverlay(engine::ui::Element* overlay) {
    // Over whatever was built since (a page rebuilt in a new language, the coin list).
    if (overlay && overlay->Parent())
        overlay->SetSiblingIndex(overlay->Parent()->ChildCount());
}

// A single flag, not a count, so one call with false lets touches through however many asked for
// the block. The time starts again only on a real change: turned on at 0 s and again at 2 s, the
// blocker is still let go just after 3 s, not 5 s.
void MenuController::SetTouchBlockerOn(bool on) {
    if (on != touchBlockerOn)
        touchBlockerSeconds = 0.0f;
    touchBlockerOn = on;
    if (!touchBlocker)
        return;
    touchBlocker->SetVisible(on);
    if (on)
        RaiseOverlay(touchBlocker);
}

// Unlike the touch blocker, this has no time limit, so whoever opens it must call
// CloseLoadingOverlay on every outcome of the load.
void MenuController::OpenLoadingOverlay() {
    loadingOverlayOn = true;
    if (!loadingOverlay)
        return;
    loadingOverlay->SetVisible(true);
    RaiseOverlay(loadingOverlay);
}

void MenuController::CloseLoadingOverlay() {
    loadingOverlayOn = false;
    if (loadingOverlay)
        loadingOverlay->SetVisible(false);
}

void MenuController::ShowTempHistory(bool fromFlip) {
    if (TempHistory* history = tempHistory.Get())
        history->Show(fromFlip);
}

void MenuController::HideTempHistory() {
    if (TempHistory* history = tempHistory.Get())
        history->Hide();
}

// Moves the chooser's wheel and the content picker by the same step, since neither drives the
// other from here. Either may be absent. The previous and floor versions below work alike and must
// keep both sides in step.
void MenuController::NextEnv() {
    if (EnvView* view = EnvView::instance)
        view->StepEnv(1);
    if (auto* picker = game::content::EnvironmentPicker::instance)
        picker->NextEnv();
}
void MenuController::PrevEnv() {
    if (EnvView* view = EnvView::instance)
        view->StepEnv(-1);
    if (auto* picker = game::content::EnvironmentPicker::instance)
        picker->PrevEnv();
}
void MenuController::NextFloor() {
    if (EnvView* view = EnvView::instance)
        view->StepFloor(1);
    if (auto* picker = game::content::EnvironmentPicker::instance)
        picker->NextFloor();
}
void MenuController::PrevFloor() {
    if (EnvView* view = EnvView::instance)
        view->StepFloor(-1);
    if (auto* picker = game::content::EnvironmentPicker::instance)
        picker->PrevFloor();
}
void MenuController::UpdateEnvText(const std::string& key) {
    if (EnvView* view = EnvView::instance)
        view->UpdateEnvText(key);
}

void MenuController::UpdateFloorText(const std::string& key) {
    if (EnvView* view = EnvView::instance)
        view->UpdateFloorText(key);
}

void MenuController::NextCoin() {
    if (auto* picker = game::content::CoinPicker::instance)
        picker->NextCoin();
}
void MenuController::PrevCoin() {
    if (auto* picker = game::content::CoinPicker::instance)
        picker->PrevCoin();
}

// The side is kept here even with no coin view registered to show it.
void MenuController::UpdateDefaultSide(bool heads) {
    defaultSideHeads = heads;
    if (coinView.updateDefaultSide)
        coinView.updateDefaultSide(heads);
}

void MenuController::SelectCoin(int id) { listPanel->SelectCoin(id); }

void MenuController::UpdateCoinTexts() {
    if (coinView.updateCoinTexts)
        coinView.updateCoinTexts();
}

// Runs at the start and at each language change.
void MenuController::UpdateCustomText() {
    // The main menu, the options page and the chooser's wheels re-read their own texts.
    UpdateCoinTexts();
}

void MenuController::OpenLinkWindow(const std::string& url) { engine::platform::OpenURL(url); }

// [SECTION] prompts

void MenuController::OpenHelpWindow(const std::string& feature) {
    widgets::SimplePopup* popup = simplePopup.Get();
    if (!popup)
        return;
    if (auto* master = Master())
        master->Hide();
    // Only these three pages are moved away under the window; any other page stays where it is. By
    // this point a popup is known to exist, so nothing is hidden without a window whose button can
    // bring it back.
    helpHidPage = menuState == MenuState::STATS || menuState == MenuState::MAIN ||
                  menuState == MenuState::LANGUAGE;
    // Remembered separately so that closing restores the page that was hidden, even if menuState
    // has changed by then.
    helpPage = menuState;
    if (helpHidPage)
        PagePanel(helpPage, &UIPanel::CloseDown);
    // One key gives both texts: a feature "menu.demo" takes "menu.demo" as the title and
    // "menu.demo_help" as the explanation, so both keys must exist in the localization.
    popup->InitializeSingleButton(feature, feature + "_help", "menu.ok",
                                  [this] { CloseHelpWindow(); });
    popup->Open();
}

void MenuController::CloseHelpWindow() {
    if (auto* master = Master())
        master->Show();
    if (helpHidPage)
        PagePanel(helpPage, &UIPanel::OpenUp);
    // Cleared so that a further close cannot bring in a page that was not hidden.
    helpHidPage = false;
}

// Called at each tilt launch, but the stored mark is written only the first time.
// FastForwardHelpOpened follows the same rule.
void MenuController::AccelHelpOpened() {
    if (GameData::accelerometerPressed != 0)
        return;
    GameData::AccelerometerButtonPressed();
    accelerometerHintShown = false;
}

void MenuController::FastForwardHelpOpened() {
    if (GameData::fastForwardPressed != 0)
        return;
    GameData::FastForwardButtonPressed();
    fastForwardHintShown = false;
}

void MenuController::OpenPrivacyPolicyWindow() {
    if (widgets::SimplePopup* popup = simplePopup.Get()) {
        popup->InitializePrivacyPolicy([this] { AcceptPrivacyPolicy(); });
        // The second answer of this window opens the policy for reading; it is not a refusal. Only
        // the first one stores acceptance.
        popup->noCallback = [this] { ViewPrivacyPolicy(); };
        popup->Open();
    }
}

void MenuController::ViewPrivacyPolicy() {
    privacyPolicyClicked = true;
    if (analytics)
        analytics->PrivacyPolicyClicked();
    // The click is noted and reported even when no address has been set; only the opening is then
    // left out.
    if (!privacyPolicyUrl.empty())
        engine::platform::OpenURL(privacyPolicyUrl);
}

void MenuController::AcceptPrivacyPolicy() {
    GameData::AcceptTerms();
    if (analytics)
        analytics->PrivacyPolicyAccepted();
    // Raises the detection notice if the first graphics detection has not been done yet. Only a
    // flag is set here: SyncDetectionNotice sees it in the next Update and shows the line.
    if (GameData::initialGraphicsDetected == 0 && graphics)
        graphics->autoDetectTextShown = true;
}

void MenuController::OpenUpdateWindow() {
    widgets::SimplePopup* popup = simplePopup.Get();
    if (!popup)
        return;
    // Both answers store that the question was asked, so choosing later counts as well; only the
    // second one opens the store page.
    popup->InitializeTwoButton(
        "menu.update_available", "menu.would_you_like_to_update", "menu.maybe_later",
        "menu.update", [this] { DontUpdate(); }, [this] { UpdateNow(); },
        widgets::SimplePopup::OFFER_YES_COLOR);
    popup->Open();
}

void MenuController::UpdateNow() {
    GameData::UpdatePrompted();
    engine::platform::Reviews().OpenStorePage();
}

void MenuController::DontUpdate() { GameData::UpdatePrompted(); }

void MenuController::OpenLowFrameRatePrompt(float frameRate) {
    widgets::SimplePopup* popup = simplePopup.Get();
    // Asked only if there is a lower level to offer (level 0 is the lowest) and the player has not
    // refused, neither in this session nor in the stored count. A stored count of 1 already rules
    // the question out.
    if (popup && GameData::lastGraphicsLevel != 0 && !lowerFrameRateDeclinedThisSession &&
        GameData::lowerFrameRateDeclinedCount <= 0) {
        popup->InitializeTwoButton(
            "menu.low_frame_rate_detected", "menu.lower_graphics", "menu.no_polite", "menu.ok",
            [this] { LowerFrameRateDeclined(); },
            [this] {
                if (graphics)
                    graphics->SetLowerGraphicsLevel();
            },
            widgets::SimplePopup::OFFER_YES_COLOR);
        popup->SetImportant();
        popup->Open();
    }
    // Outside the condition, so a low frame rate is reported even when the player is not asked.
    if (analytics)
        analytics->LowFrameRateDetected(frameRate);
}

void MenuController::LowerFrameRateDeclined() {
    lowerFrameRateDeclinedThisSession = true;
    GameData::LowerFrameRateDeclined();
}

// Clears the screen for a popup over the feedback page. With no popup it returns null before
// hiding anything, and the page stays usable. Every answer of the popups that use it must lead to
// UncoverFeedbackPage, or the page and the corner button stay hidden.
widgets::SimplePopup* MenuController::CoverFeedbackPage() {
    widgets::SimplePopup* popup = simplePopup.Get();
    if (!popup)
        return nullptr;
    if (auto* master = Master())
        master->Hide();
    PagePanel(MenuState::FEEDBACK, &UIPanel::CloseDown);
    return popup;
}

void MenuController::UncoverFeedbackPage() {
    if (auto* master = Master())
        master->Show();
    PagePanel(MenuState::FEEDBACK, &UIPanel::OpenUp);
}

void MenuController::OpenFeedbackSuccessPopup() {
    widgets::SimplePopup* popup = CoverFeedbackPage();
    if (!popup)
        return;
    popup->InitializeSingleButton("menu.feedback_submitted", "menu.feedback_thanks", "menu.ok",
                                  [this] { CloseFeedbackSuccessPopup(); });
    popup->Open();
}

void MenuController::OpenFeedbackFailedNetworkErrorPopup() {
    widgets::SimplePopup* popup = CoverFeedbackPage();
    if (!popup)
        return;
    popup->InitializeSingleButton("menu.submit_failed", "menu.feedback_network_error", "menu.ok",
                                  [this] { CloseFeedbackFailedPopup(); });
    popup->Open();
}

// Unlike the network failure, this one offers a second way to send the text: by email.
void MenuController::OpenFeedbackFailedHTTPErrorPopup() {
    widgets::SimplePopup* popup = CoverFeedbackPage();
    if (!popup)
        return;
    popup->InitializeTwoButton(
        "menu.submit_failed", "menu.feedback_misc_error", "menu.no_polite", "menu.send_email",
        [this] { CloseFeedbackFailedPopup(); }, [this] { EmailFallbackChosen(); },
        widgets::SimplePopup::OFFER_YES_COLOR);
    popup->Open();
}

void MenuController::CloseFeedbackSuccessPopup() { UncoverFeedbackPage(); }

void MenuController::CloseFeedbackFailedPopup() { UncoverFeedbackPage(); }

// The page is brought back first, as with the other answers, and only then is the text handed over
// to email.
void MenuController::EmailFallbackChosen() {
    UncoverFeedbackPage();
    if (FeedbackPanel* feedback = FeedbackPanel::instance)
        feedback->EmailFallback();
}

// [SECTION] rating

void MenuController::RatePrompt() {
    // Stored before the service has answered, so the prompt counts as made even if no review
    // window ever appears.
    GameData::AppRatePrompted();
    RunReviewFlow();
}

// Works in two stages: ask the service for a request, then launch it if the answer is ok. The two
// counters show how many flows were begun and how many reached the end of the launch.
void MenuController::RunReviewFlow() {
    ++reviewFlowsRequested;
    // The service may answer on a later frame: the answer checks that this controller is
    // still there before it launches anything.
    engine::scene::Ref<MenuController> self(this);
    engine::platform::Reviews().RequestReviewFlow(
        [self](const engine::platform::ReviewRequest& request) {
            if (!request.ok || !self.Get())
                return;
            // The end of the launch may come later still, so the controller is looked up again
            // there instead of relying on the check above.
            engine::platform::Reviews().LaunchReviewFlow(request, [self] {
                if (MenuController* menu = self.Get())
                    ++menu->reviewFlowsLaunched;
            });
        });
}

void MenuController::RateApp() { RateOnStore(); }

// Opening the store page counts as having rated, because no result of the visit comes back to this
// method.
void MenuController::RateOnStore() {
    GameData::AppRated();
    engine::platform::Reviews().OpenStorePage();
}

}  // namespace game::ui::menus
