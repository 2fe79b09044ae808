#include "game/ui/menus/menu_controller.h"

#include "engine/core/assert.h"
#include "engine/input/input.h"
#include "engine/scene/object.h"
#include "game/flip/coin.h"
#include "game/flip/coin_camera.h"
#include "game/flip/coin_scene_manager.h"
#include "game/flip/haptics_manager.h"
#include "game/flip/flip_events.h"
#include "game/flip/swipe_manager.h"
#include "game/content/content_events.h"
#include "game/graphics/graphics_detect.h"
#include "game/graphics/graphics_events.h"
#include "game/services/analytics_manager.h"
#include "game/state/game_data.h"
#include "game/ui/menus/coin_list_panel.h"
#include "game/ui/widgets/button.h"

namespace game::ui::menus {

using game::flip::CoinCamera;
using game::flip::CoinSceneManager;
using game::flip::GameState;
using game::flip::HapticsManager;
using game::services::ScreenType;
using game::state::GameData;

void MenuController::CameraLevelUp() { camera->MoveUpMenuLevel(1); }

void MenuController::CameraLevelDown() { camera->MoveDownMenuLevel(1); }

void MenuController::CameraLevel(int level) { camera->MoveToMenuLevel(level); }

// A menu page covers the coin; closing it shows the coin again.
void MenuController::ShowCoin(bool shown) {
    if (engine::scene::Object* coin = controller->flipObject.Get())
        coin->SetActive(shown);
}

void MenuController::Awake() {
    lastResolution = engine::input::Input::screenSize();
    ResolutionChanged();
    ConnectEvents();
}

void MenuController::ConnectEvents() {
    auto& flip = game::flip::FlipEvents();
    auto keep = [this](engine::core::Connection c) { connections.push_back(std::move(c)); };
    keep(flip.launched.Connect([this] { HideTempHistory(); }));
    keep(flip.resultShown.Connect([this](bool) { ShowTempHistory(true); }));
    keep(flip.privacyPolicyWindowDue.Connect([this] { OpenPrivacyPolicyWindow(); }));
    keep(flip.windGust.Connect([this](const std::string& clip) { PlayMenuAudio(clip); }));
    keep(flip.ratePromptDue.Connect([this] { RatePrompt(); }));
    keep(flip.updatePromptDue.Connect([this] { OpenUpdateWindow(); }));
    keep(flip.sideChosen.Connect([this](bool heads) { UpdateDefaultSide(heads); }));
    keep(flip.fastForwardStarted.Connect([this] { FastForwardHelpOpened(); }));
    keep(flip.flipBegan.Connect([this](const game::flip::FlipGesture& gesture) {
        if (gesture.kind == game::flip::LaunchKind::ACCELEROMETER)
            AccelHelpOpened();
    }));
    keep(flip.viewChanged.Connect([this](GameState from, GameState to) {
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
    keep(content.coinLoading.Connect([this](bool on) { SetTouchBlockerOn(on); }));
    keep(content.coinChanged.Connect([this](int index, const std::string&) {
        UpdateCoinTexts();
        SelectCoin(index);
    }));
    keep(game::graphics::GraphicsEvents().lowFrameRate.Connect(
        [this](float fps) { OpenLowFrameRatePrompt(fps); }));
    game::flip::FlipHooks().interfaceTakesBackKey.Install(this, [this] { return TakeBackKey(); });
}

bool MenuController::TakeBackKey() {
    if (widgets::SimplePopup* popup = simplePopup.Get(); popup && popup->isOpen) {
        popup->UnderlayTapped();
        return true;
    }
    const GameState view = controller->curState;
    if (view == GameState::MENU) {
        // The developer page keeps the back key for itself.
        if (menuState != MenuState::DEBUG)
            MenuXButtonPressed();
        return true;
    }
    if (view == GameState::COIN && menuState == MenuState::COINSELECT) {
        MenuXButtonPressed();
        return true;
    }
    return false;
}

void MenuController::Update() {
    const glm::ivec2 size = engine::input::Input::screenSize();
    if (size != lastResolution) {
        lastResolution = size;
        ResolutionChanged();
    }
    // Enter on an open popup presses its primary button through the interface's focus,
    // which the popup takes when it opens.
}

void MenuController::ResolutionChanged() {
    if (game::flip::SwipeManager::instance)
        game::flip::SwipeManager::instance->GetUnit();
}

void MenuController::OnDestroy() {
    game::flip::FlipHooks().interfaceTakesBackKey.Uninstall(this);
    widgets::UninstallTapFeedback(this);
}

void MenuController::Start() {
    controller = CoinSceneManager::instance;
    camera = CoinCamera::instance;
    haptics = HapticsManager::instance;
    listPanel = GetComponent<CoinListPanel>();
    TOSSMERE_ASSERT(controller && camera && haptics,
                    "MenuController needs the flip scene's CoinSceneManager, camera rig and "
                    "HapticsManager: build them before the interface starts");
    TOSSMERE_ASSERT(listPanel, "MenuController needs the CoinListPanel on its own object");
    // Optional: a scene without analytics or graphics detection still has menus.
    analytics = game::services::AnalyticsManager::instance;
    graphics = game::graphics::GraphicsDetect::instance;
    // Every button and underlay tap gives the menu's tap sound and haptic.
    widgets::InstallTapFeedback(this, [this] { ButtonTap(); });
    if (widgets::SimplePopup* popup = simplePopup.Get()) {
        connections.push_back(popup->opened.Connect([this] { OpenMenu(); }));
        connections.push_back(popup->closed.Connect([this] { CloseMenu(); }));
    }
    // The swipe analysis may have woken after this controller.
    ResolutionChanged();
    UpdateDefaultSide(false);
    if (TempHistory* history = tempHistory.Get())
        history->isEnabled = GameData::showRecentFlipHistory != 0;
    fastForwardHintShown = GameData::fastForwardPressed == 0;
    coinButtonHintShown = GameData::coinButtonPressed == 0;
    accelerometerHintShown = GameData::accelerometerPressed == 0;
}

void MenuController::PlayMenuAudio(const std::string& clip) { menuAudioPlayed.push_back(clip); }

void MenuController::SetGameState(int state) const {
    controller->SetView(static_cast<GameState>(state));
}

void MenuController::ReportScreen(int screenType, MenuState state) const {
    if (analytics)
        analytics->ExitScreen(static_cast<ScreenType>(screenType),
                                                               MenuStateName(state));
}

void MenuController::OpenMainMenu() {
    PlayMenuAudio("menuOpen");
    camera->StartBlur();
    menuState = MenuState::MAIN;
    SetGameState(static_cast<int>(GameState::MENU));
    coinMenuOpen = false;
    ShowCoin(false);
    CameraLevelUp();
    ReportScreen(static_cast<int>(ScreenType::SETTINGS), MenuState::MAIN);
}

void MenuController::CloseMainMenu() {
    PlayMenuAudio("menuClose");
    camera->EndBlur();
    SetGameState(static_cast<int>(GameState::COIN));
    coinMenuOpen = true;
    ShowCoin(true);
    CameraLevelDown();
    GameData::SaveGraphicsLevel(GameData::lastGraphicsLevel);
    ReportScreen(static_cast<int>(ScreenType::COIN), MenuState::MAIN);
}

void MenuController::MenuXButtonPressed() {
    switch (menuState) {
        case MenuState::MAIN:
            CloseMainMenu();
            break;
        case MenuState::OPTIONS:
        case MenuState::ABOUT:
        case MenuState::LANGUAGE:
            PlayMenuAudio("menuClose");
            menuState = MenuState::MAIN;
            CameraLevelDown();
            ReportScreen(static_cast<int>(ScreenType::SETTINGS), MenuState::MAIN);
            break;
        case MenuState::DEBUG:
        case MenuState::USERDEBUG:
            menuState = MenuState::MAIN;
            break;
        case MenuState::FEEDBACK:
            PlayMenuAudio("menuClose");
            menuState = lastMenuState == MenuState::HALVANE ? MenuState::HALVANE : MenuState::MAIN;
            CameraLevel(menuState == MenuState::HALVANE ? -7 : 1);
            ReportScreen(static_cast<int>(ScreenType::SETTINGS), menuState);
            break;
        case MenuState::STATS:
            PlayMenuAudio("menuClose");
            coinMenuOpen = true;
            camera->EndBlur();
            ShowCoin(true);
            SetGameState(static_cast<int>(GameState::COIN));
            CameraLevelDown();
            ReportScreen(static_cast<int>(ScreenType::COIN), MenuState::MAIN);
            break;
        case MenuState::COINSELECT:
            CloseCoinList();
            break;
        case MenuState::HALVANE:
            menuState = MenuState::MAIN;
            CameraLevel(1);
            break;
    }
}

void MenuController::OpenCoinList(bool silent) {
    controller->ResetBackgroundLoadQueue();
    if (!silent)
        PlayMenuAudio("menuOpen");
    camera->StartBlur();
    coinMenuOpen = false;
    listPanel->Open();
    CameraLevelUp();
    ShowCoin(false);
    menuState = MenuState::COINSELECT;
    SetGameState(static_cast<int>(GameState::MENU));
    if (GameData::coinButtonPressed == 0) {
        GameData::CoinButtonPressed();
        coinButtonHintShown = false;
    }
}

void MenuController::CloseCoinList() {
    PlayMenuAudio("menuClose");
    camera->EndBlur();
    coinMenuOpen = true;
    listPanel->Close();
    CameraLevelDown();
    ShowCoin(true);
    menuState = MenuState::MAIN;
    SetGameState(static_cast<int>(GameState::COIN));
    ReportScreen(static_cast<int>(ScreenType::COIN), MenuState::MAIN);
}

void MenuController::OpenInspect() {
    coinMenuOpen = true;
    bool heads = false;
    if (const game::flip::Coin* coin = controller->CurrentCoin())
        heads = coin->IsHeadsUp();
    UpdateDefaultSide(heads);
    PlayMenuAudio("inspectIn");
    haptics->OpenInspect();
    HideTempHistory();
    CameraLevel(0);
}

void MenuController::CloseInspect() {
    coinMenuOpen = false;
    PlayMenuAudio("inspectOut");
    haptics->CloseInspect();
    ShowTempHistory(false);
}

void MenuController::OpenEnv() {
    haptics->MenuIn();
    PlayMenuAudio("openEnv");
    HideTempHistory();
}

void MenuController::ButtonTap() {
    PlayMenuAudio("buttonTap");
    haptics->ButtonTap();
}

void MenuController::ShowTempHistory(bool fromFlip) {
    if (TempHistory* history = tempHistory.Get())
        history->Show(fromFlip);
}

void MenuController::HideTempHistory() {
    if (TempHistory* history = tempHistory.Get())
        history->Hide();
}

void MenuController::UpdateDefaultSide(bool heads) { defaultSideHeads = heads; }

void MenuController::SelectCoin(int id) {
    listPanel->SelectCoin(id);
}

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
        popup->Open();
    }
}

void MenuController::AcceptPrivacyPolicy() {
    GameData::AcceptTerms();
    if (analytics)
        analytics->PrivacyPolicyAccepted();
    if (GameData::initialGraphicsDetected == 0 && graphics)
        graphics->autoDetectTextShown = true;
}

void MenuController::OpenUpdateWindow() {
    widgets::SimplePopup* popup = simplePopup.Get();
    if (!popup)
        return;
    popup->InitializeTwoButton(
        "menu.update_available", "menu.would_you_like_to_update", "menu.maybe_later",
        "menu.update", [this] { DontUpdate(); }, [this] { UpdateNow(); });
    popup->Open();
}

void MenuController::UpdateNow() {
    // Opening the store page needs the platform's browser hand-off; the answer is stored.
    GameData::UpdatePrompted();
}

void MenuController::DontUpdate() { GameData::UpdatePrompted(); }

void MenuController::RatePrompt() {
    GameData::AppRatePrompted();
    // The platform's in-app review flow; a failed request shows nothing.
    ++reviewFlowsRequested;
}

void MenuController::OpenLowFrameRatePrompt(float frameRate) {
    widgets::SimplePopup* popup = simplePopup.Get();
    if (popup && GameData::lastGraphicsLevel != 0 && !lowerFrameRateDeclinedThisSession &&
        GameData::lowerFrameRateDeclinedCount <= 0) {
        popup->InitializeTwoButton(
            "menu.low_frame_rate_detected", "menu.lower_graphics", "menu.no_polite", "menu.ok",
            [this] { LowerFrameRateDeclined(); },
            [this] {
                if (graphics)
                    graphics->SetLowerGraphicsLevel();
            });
        popup->SetImportant();
        popup->Open();
    }
    if (analytics)
        analytics->LowFrameRateDetected(frameRate);
}

void MenuController::LowerFrameRateDeclined() {
    lowerFrameRateDeclinedThisSession = true;
    GameData::LowerFrameRateDeclined();
}

}  // namespace game::ui::menus
