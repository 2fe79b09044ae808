#pragma once
// The overlay interface of the flip scene: which menu page is open and the transitions
// between pages (their sounds, the camera's menu level and blur, the vignette, the corner
// button), the coin view's panel, the environment chooser's sounds, the recent-flip strip,
// the shared popup and the prompts (help, privacy policy, update, low frame rate, the
// results of sending feedback, rating), the touch blocker and the loading overlay.
//
// It follows the flip core's events (view changes, launches, results, prompts due) and
// answers its back-key question: the back key steps back one page, as the corner button's
// cross does, except while a text field holds the keyboard (the field keeps Escape) and on
// the developer page. A page that opens sets the flip controller's view state to MENU; one
// that closes to the coin view sets COIN.
//
// The main menu and the options page are MainPanel's; the other pages (statistics,
// language, about, feedback, the maker's page, the debug pages, the coin view's contents)
// are built by their own components, which register them here (RegisterPage,
// RegisterCoinView) when they start; in the scene they are drawn in MainPanel's page layer
// (over the menus' shade, under the corner button). A page that is not registered still
// changes the state, so navigation works (and is tested) before every page exists; the
// main menu shows a page's button only once it is registered.
//
// Sounds play through MenuAudio (the "menu" group under the coin mixer's master, which the
// sound option sets); menuAudioPlayed records their names for tests. Ratings go through the
// platform's review service (engine/platform/review_service.h).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/curve.h"
#include "engine/core/signal.h"
#include "engine/routine/routine.h"
#include "engine/scene/ref.h"
#include "engine/scene/single_instance.h"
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
namespace engine::ui {
class Element;
}
namespace game::ui::widgets {
class MasterButton;
class UIPanel;
}

namespace game::ui::menus {

class CoinListPanel;
class MainPanel;
class MenuAudio;

/// What the coin view's contents (the coin information) do for the controller.
struct CoinViewHooks {
    /// Refreshes the texts of the current coin (a coin loaded, the language changed).
    std::function<void()> updateCoinTexts;
    /// Highlights the side-up button of that side (true heads).
    std::function<void(bool)> updateDefaultSide;
    /// Refreshes the current coin's own counts, animated or not.
    std::function<void(bool)> refreshCoinStats;
};

/// The single menu controller.
class MenuController : public engine::scene::SingleInstance<MenuController> {
  public:
    MenuController();
    ~MenuController() override;

    /// The page open while the view state is MENU; MAIN while no menu is shown.
    MenuState menuState = MenuState::MAIN;
    /// The page that opened the current one.
    MenuState lastMenuState = MenuState::MAIN;
    /// The shared popup window.
    engine::scene::Ref<widgets::SimplePopup> simplePopup;
    /// The recent-flip strip.
    engine::scene::Ref<TempHistory> tempHistory;
    /// The store page the rate and update buttons open (the desktop's review service uses
    /// the same address).
    std::string storeUrl;
    /// The privacy policy's web page.
    std::string privacyPolicyUrl;

    /// The coin view's panel is open.
    bool coinMenuOpen = false;
    /// The side-up button highlighted in the coin view: true heads.
    bool defaultSideHeads = false;
    /// The full-screen touch blocker is on (while a coin or environment loads).
    bool touchBlockerOn = false;
    /// The loading overlay is shown (the feedback form while sending).
    bool loadingOverlayOn = false;
    /// The hints for features the user has not tried yet.
    bool fastForwardHintShown = false;
    bool accelerometerHintShown = false;
    bool coinButtonHintShown = false;
    /// The rating flow asked the review service for a flow this many times in this run.
    int reviewFlowsRequested = 0;
    /// Review flows the service launched in this run.
    int reviewFlowsLaunched = 0;
    /// Secret taps counted toward the user debug page.
    int debugNum = 0;
    static constexpr int SECRET_TAPS = 7;
    /// The privacy policy's page was opened from its window.
    bool privacyPolicyClicked = false;
    /// The offer to lower graphics was declined in this run.
    bool lowerFrameRateDeclinedThisSession = false;
    /// The per-coin statistics of the coin view are shown (the stored option).
    bool individualCoinStatsShown = false;

    /// Names of the clips played on the menu's source, oldest first (what tests read).
    std::vector<std::string> menuAudioPlayed;
    /// Plays a clip of the menu's audio source once.
    void PlayMenuAudio(const std::string& clip);
    /// The menu's sounds (null before Awake).
    MenuAudio* Audio() const { return audio.get(); }

    // Pages other components build. A page is registered once; panel may be null for a page
    // that has no drawing of its own. opened runs after the page opens (UpdateStats, the
    // feedback form's PanelOpened).
    void RegisterPage(MenuState state, widgets::UIPanel* panel, std::function<void()> opened = {});
    void UnregisterPage(MenuState state);
    bool HasPage(MenuState state) const;
    /// The coin view's contents and what they refresh.
    void RegisterCoinView(widgets::UIPanel* contents, CoinViewHooks hooks);
    void UnregisterCoinView();

    // Navigation.
    void OpenMainMenu();
    void CloseMainMenu();
    /// The cross of the corner button and the back key inside a page: closes that page.
    void MenuXButtonPressed();
    void OpenOptionsPage();
    void CloseOptionsPage();
    void OpenAboutPage();
    void CloseAboutPage();
    void OpenLanguageMenu();
    void CloseLanguageMenu();
    void OpenFeedbackPanel();
    void CloseFeedbackPanel();
    void OpenStatsMenu();
    void CloseStatsMenu();
    void OpenCoinList(bool silent);
    void CloseCoinList();
    void OpenInspect();
    void CloseInspect();
    void OpenEnv();
    void OpenDebugMenu();
    void CloseDebugMenu();
    void ToggleDebugMenu();
    void OpenUserDebugMenu();
    void CloseUserDebugMenu();
    void SecretDebugPressed();
    /// Opens the maker's page with its short opening wait.
    void HalvaneButtonPressed();
    /// The back key as the flip core hands it over; true when the interface took it.
    bool TakeBackKey();

    // Services.
    void OpenMenu() { PlayMenuAudio("menuOpen"); }
    void CloseMenu() { PlayMenuAudio("menuClose"); }
    void ButtonTap();
    void MenuUnderlayFadeIn(bool instant);
    void MenuUnderlayFadeOut(bool instant);
    /// The full-screen blocker over everything: no touch reaches the interface or the coin
    /// while it is on (a coin or an environment loading, the maker's page opening).
    void SetTouchBlockerOn(bool on);
    /// The loading overlay: a shade with a turning spinner over everything, blocking touches.
    void OpenLoadingOverlay();
    void CloseLoadingOverlay();
    void ShowTempHistory(bool fromFlip);
    void HideTempHistory();
    void NextEnv();
    void PrevEnv();
    void NextFloor();
    void PrevFloor();
    /// The chooser's wheels show the name of key (a localization key).
    void UpdateEnvText(const std::string& key);
    void UpdateFloorText(const std::string& key);
    void NextCoin();
    void PrevCoin();
    /// Highlights the side-up button of that side in the coin view.
    void UpdateDefaultSide(bool heads);
    /// The coin list highlights the coin at id (a coin finished loading).
    void SelectCoin(int id);
    /// Refreshes the coin view's texts for the current coin.
    void UpdateCoinTexts();
    /// Texts built from more than one key, again in the current language.
    void UpdateCustomText();
    /// Opens an address in the system's browser.
    void OpenLinkWindow(const std::string& url);

    // Prompts.
    /// A help window for a feature: title key feature, text key feature + "_help".
    void OpenHelpWindow(const std::string& feature);
    void CloseHelpWindow();
    void AccelHelpOpened();
    void FastForwardHelpOpened();
    void OpenPrivacyPolicyWindow();
    void ViewPrivacyPolicy();
    /// The accept button of the privacy-policy window: stores the acceptance.
    void AcceptPrivacyPolicy();
    void OpenUpdateWindow();
    void UpdateNow();
    void DontUpdate();
    void OpenLowFrameRatePrompt(float frameRate);
    void LowerFrameRateDeclined();
    /// The feedback page's results: each hides the corner button and closes the page under
    /// its popup; the popup's buttons bring both back.
    void OpenFeedbackSuccessPopup();
    void OpenFeedbackFailedNetworkErrorPopup();
    /// Offers sending the message by e-mail instead (EmailFallbackChosen).
    void OpenFeedbackFailedHTTPErrorPopup();
    void CloseFeedbackSuccessPopup();
    void CloseFeedbackFailedPopup();
    /// Reopens the feedback page and opens its message as an e-mail.
    void EmailFallbackChosen();
    // Rating.
    /// Counts the prompt and runs the platform's in-app review flow (at most once per
    /// install: the flip controller asks only while the stored count is 0).
    void RatePrompt();
    void RateApp();
    void RateAppFromFeedback() { RateApp(); }
    void RateOnStore();

    /// The screen size and safe area (pixels: x min, y min, width, height) seen last frame.
    glm::ivec2 lastResolution{0, 0};
    glm::vec4 lastSafeArea{0.0f};

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    /// Hides the corner button and the feedback page under a result popup; null without one.
    widgets::SimplePopup* CoverFeedbackPage();
    /// Brings the corner button and the feedback page back.
    void UncoverFeedbackPage();
    struct Page {
        widgets::UIPanel* panel = nullptr;
        std::function<void()> opened;
    };
    /// Subscribes to the flip core, the catalogues and graphics detection.
    void ConnectEvents();
    void CameraLevelUp();
    void CameraLevelDown();
    void CameraLevel(int level);
    void StartBlur();
    void EndBlur();
    void ShowCoin(bool shown);
    void ShowVignette(bool shown);
    /// A page's transition (nothing for a page without a drawing).
    void PagePanel(MenuState state, void (widgets::UIPanel::*transition)(std::function<void()>));
    void PageOpened(MenuState state);
    void CoinContents(void (widgets::UIPanel::*transition)(std::function<void()>));
    // The corner button's verbs (nothing before MainPanel exists).
    widgets::MasterButton* Master() const;
    engine::routine::Routine HalvaneInAnim();
    void ApplySafeArea(glm::vec4 area);
    // The screen changed size: the swipe analysis measures in a new unit.
    void ResolutionChanged();
    void SetGameState(int state) const;
    void ReportScreen(int screenType, MenuState state) const;
    void RunReviewFlow();

    /// What the interface works with, resolved when it starts.
    game::flip::CoinSceneManager* controller = nullptr;
    game::flip::CoinCamera* camera = nullptr;
    game::flip::HapticsManager* haptics = nullptr;
    CoinListPanel* listPanel = nullptr;
    MainPanel* mainPanel = nullptr;
    game::services::AnalyticsManager* analytics = nullptr;
    game::graphics::GraphicsDetect* graphics = nullptr;
    std::unique_ptr<MenuAudio> audio;
    std::map<MenuState, Page> pages;
    widgets::UIPanel* coinMenuContents = nullptr;
    CoinViewHooks coinView;
    void BuildOverlays();
    void RaiseOverlay(engine::ui::Element* overlay);
    /// The blocker and the loading overlay (owned by the canvas; null before Start).
    engine::ui::Element* touchBlocker = nullptr;
    engine::ui::Element* loadingOverlay = nullptr;
    /// The line shown while the first graphics detection measures the device; it mirrors
    /// GraphicsDetect::autoDetectTextShown every frame.
    engine::ui::Element* detectionNotice = nullptr;
    void SyncDetectionNotice();
    // Unscaled seconds the blocker has been on.
    float touchBlockerSeconds = 0.0f;
    // The help window hid this page (MAIN, STATS or LANGUAGE), or none.
    bool helpHidPage = false;
    MenuState helpPage = MenuState::MAIN;
    std::vector<engine::core::Connection> connections;
    // This controller put the browser's review service in place (and removes it).
    bool installedReviews = false;
};

}  // namespace game::ui::menus
