#pragma once
// The overlay interface of the flip scene: which menu page is open, the coin view's panel,
// the environment chooser's sounds, the recent-flip strip, the shared popup and the
// prompts (privacy policy, update, rating). It follows the flip core's events (view changes,
// launches, results, prompts due) and answers its back-key question; a menu page that opens
// sets the flip controller's view state to MENU.
//
// Stand-in until the menus land: pages are states without a picture; menu sounds are only
// recorded in menuAudioPlayed (not played); the rate prompt only counts review requests;
// UpdateCoinTexts does nothing; no page is drawn or can be tapped (drawn so far: the shared
// popup, the result label and the recent-flip bar, by PopupView, FlipResultView and
// TempHistoryView).

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/curve.h"
#include "engine/core/signal.h"
#include "engine/scene/single_instance.h"
#include "engine/scene/ref.h"
#include "game/ui/menus/menu_state.h"
#include "game/ui/menus/temp_history.h"
#include "game/ui/widgets/simple_popup.h"

namespace game::flip {
class CoinCamera;
class CoinSceneManager;
class HapticsManager;
}
namespace game::graphics {
class GraphicsDetect;
}
namespace game::services {
class AnalyticsManager;
}

namespace game::ui::menus {

class CoinListPanel;

/// The single menu controller.
class MenuController : public engine::scene::SingleInstance<MenuController> {
  public:

    /// The page open while the view state is MENU; MAIN while no menu is shown.
    MenuState menuState = MenuState::MAIN;
    /// The page that opened the current one.
    MenuState lastMenuState = MenuState::MAIN;
    /// The shared popup window.
    engine::scene::Ref<widgets::SimplePopup> simplePopup;
    /// The recent-flip strip.
    engine::scene::Ref<TempHistory> tempHistory;

    /// The coin view's panel is open.
    bool coinMenuOpen = false;
    /// The side-up button highlighted in the coin view: true heads.
    bool defaultSideHeads = false;
    /// The full-screen touch blocker is on (while a coin or environment loads).
    bool touchBlockerOn = false;
    /// The hints for features the user has not tried yet.
    bool fastForwardHintShown = false;
    bool accelerometerHintShown = false;
    bool coinButtonHintShown = false;
    /// The rate prompt asked the platform's review service for its flow this many times.
    int reviewFlowsRequested = 0;

    /// Clips played on the menu's audio source, oldest first, by name. The interface's
    /// sounds play through the audio module; this record is what tests read.
    std::vector<std::string> menuAudioPlayed;
    /// Plays a clip of the menu's audio source once.
    void PlayMenuAudio(const std::string& clip);

    // Navigation.
    void OpenMainMenu();
    void CloseMainMenu();
    /// The cross of the master button and the back key inside a page: closes that page.
    void MenuXButtonPressed();
    void OpenCoinList(bool silent);
    void CloseCoinList();
    void OpenInspect();
    void CloseInspect();
    void OpenEnv();
    // Services.
    void OpenMenu() { PlayMenuAudio("menuOpen"); }
    void CloseMenu() { PlayMenuAudio("menuClose"); }
    void ButtonTap();
    void SetTouchBlockerOn(bool on) { touchBlockerOn = on; }
    void ShowTempHistory(bool fromFlip);
    void HideTempHistory();
    /// Highlights the side-up button of that side in the coin view.
    void UpdateDefaultSide(bool heads);
    /// The coin list highlights the coin at id (a coin finished loading).
    void SelectCoin(int id);
    /// Refreshes the coin view's texts for the current coin.
    void UpdateCoinTexts() {}
    // Prompts.
    void AccelHelpOpened();
    void FastForwardHelpOpened();
    void OpenPrivacyPolicyWindow();
    /// The accept button of the privacy-policy window: stores the acceptance.
    void AcceptPrivacyPolicy();
    void OpenUpdateWindow();
    void UpdateNow();
    void DontUpdate();
    /// Counts the prompt and asks the platform for its in-app review.
    void RatePrompt();
    void OpenLowFrameRatePrompt(float frameRate);
    void LowerFrameRateDeclined();
    /// The offer to lower graphics was declined in this run.
    bool lowerFrameRateDeclinedThisSession = false;

    /// The screen size seen last frame (pixels).
    glm::ivec2 lastResolution{0, 0};

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    /// Subscribes to the flip core, the catalogues and graphics detection.
    void ConnectEvents();
    /// The back key: an open popup or page takes it (see FlipHooks().interfaceTakesBackKey).
    bool TakeBackKey();
    void CameraLevelUp();
    void CameraLevelDown();
    void CameraLevel(int level);
    void ShowCoin(bool shown);
    /// What the interface works with, resolved when it starts.
    game::flip::CoinSceneManager* controller = nullptr;
    game::flip::CoinCamera* camera = nullptr;
    game::flip::HapticsManager* haptics = nullptr;
    CoinListPanel* listPanel = nullptr;
    game::services::AnalyticsManager* analytics = nullptr;
    game::graphics::GraphicsDetect* graphics = nullptr;
    std::vector<engine::core::Connection> connections;
    // The screen changed size: the swipe analysis measures in a new unit.
    void ResolutionChanged();
    void SetGameState(int state) const;
    void ReportScreen(int screenType, MenuState state) const;
};

}  // namespace game::ui::menus
