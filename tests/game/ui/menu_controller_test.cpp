// The menus in the scene as the game builds it, driven by the device's input: the corner
// button, the page buttons and the back key step through the pages and back, each page shows
// only while open, the coin hides behind the menus, the back key leaves a text field's
// Escape alone, and the menu sounds reach the audio system through the coin mixer.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_system.h"
#include "engine/platform/open_url.h"
#include "engine/platform/preference_store.h"
#include "engine/ui/label.h"
#include "game/ui/widgets/simple_popup.h"
#include "game/ui/widgets/underlay.h"
#include "game/ui/widgets/vignette.h"
#include "engine/platform/review_service.h"
#include "engine/ui/input_field.h"
#include "game/flip/coin_audio.h"
#include "game/ui/menus/feedback_panel.h"
#include "game/ui/menus/main_panel.h"
#include "game/ui/menus/menu_audio.h"
#include "game/ui/menus/menu_controller.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/master_button.h"
#include "game/ui/widgets/toggle_switcher.h"
#include "game/ui/widgets/ui_panel.h"
#include "tests/game/ui/menu_scene_fixture.h"

namespace game::ui::menus {

namespace {

using game::flip::GameState;

using test::MenuSceneTest;

struct Where {
    GameState view;
    MenuState page;
};

std::string Describe(GameState view, MenuState page) {
    return std::to_string(int(view)) + "/" + MenuStateName(page);
}

struct NavigationCase {
    const char* name;
    /// Opens the page from the coin view, as the player would.
    std::function<void(MenuSceneTest&)> open;
    Where opened;
    /// Where each press of the back key leads.
    std::vector<Where> backs;
};

void PrintTo(const NavigationCase& c, std::ostream* out) { *out << c.name; }

class MenuNavigationTest : public MenuSceneTest,
                           public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(MenuNavigationTest, TheBackKeyStepsBackThroughThePagesToTheCoinView) {
    const NavigationCase& c = GetParam();
    StartInCoinView();
    c.open(*this);
    EXPECT_EQ(Describe(controller()->curState, menu()->menuState),
              Describe(c.opened.view, c.opened.page));
    for (std::size_t i = 0; i < c.backs.size(); ++i) {
        Back();
        EXPECT_EQ(Describe(controller()->curState, menu()->menuState),
                  Describe(c.backs[i].view, c.backs[i].page))
            << "after back key " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, MenuNavigationTest,
    ::testing::Values(
        NavigationCase{"MainMenu", [](MenuSceneTest& t) {
                           t.TapMaster();
                       },
                       {GameState::MENU, MenuState::MAIN},
                       {{GameState::COIN, MenuState::MAIN}}},
        NavigationCase{"Options",
                       [](MenuSceneTest& t) {
                           t.TapMaster();
                           t.TapButton("menu.options");
                       },
                       {GameState::MENU, MenuState::OPTIONS},
                       {{GameState::MENU, MenuState::MAIN}, {GameState::COIN, MenuState::MAIN}}},
        NavigationCase{"Language",
                       [](MenuSceneTest& t) {
                           t.TapMaster();
                           t.menu()->OpenLanguageMenu();
                       },
                       {GameState::MENU, MenuState::LANGUAGE},
                       {{GameState::MENU, MenuState::MAIN}, {GameState::COIN, MenuState::MAIN}}},
        NavigationCase{"CoinList",
                       [](MenuSceneTest& t) {
                           t.menu()->OpenCoinList(false);
                       },
                       {GameState::MENU, MenuState::COINSELECT},
                       {{GameState::COIN, MenuState::MAIN}}},
        // The statistics close to the coin view and leave the page value as it was.
        NavigationCase{"Statistics",
                       [](MenuSceneTest& t) {
                           t.menu()->OpenStatsMenu();
                       },
                       {GameState::MENU, MenuState::STATS},
                       {{GameState::COIN, MenuState::STATS}}},
        // The feedback form opened from the maker's page goes back there, not to the menu.
        NavigationCase{"FeedbackFromTheMakersPage",
                       [](MenuSceneTest& t) {
                           t.TapMaster();
                           t.menu()->HalvaneButtonPressed();
                           t.RunFor(1.1f);
                           t.menu()->OpenFeedbackPanel();
                       },
                       {GameState::MENU, MenuState::FEEDBACK},
                       {{GameState::MENU, MenuState::HALVANE},
                        {GameState::MENU, MenuState::MAIN},
                        {GameState::COIN, MenuState::MAIN}}},
        NavigationCase{"FeedbackFromTheMainMenu",
                       [](MenuSceneTest& t) {
                           t.TapMaster();
                           t.menu()->OpenFeedbackPanel();
                       },
                       {GameState::MENU, MenuState::FEEDBACK},
                       {{GameState::MENU, MenuState::MAIN}, {GameState::COIN, MenuState::MAIN}}},
        // Six secret taps do nothing; the seventh opens the user debug page.
        NavigationCase{"UserDebugBySecretTaps",
                       [](MenuSceneTest& t) {
                           t.TapMaster();
                           for (int i = 0; i + 1 < MenuController::SECRET_TAPS; ++i)
                               t.menu()->SecretDebugPressed();
                           EXPECT_EQ(t.menu()->menuState, MenuState::MAIN);
                           t.menu()->SecretDebugPressed();
                           EXPECT_EQ(t.menu()->debugNum, 0);
                       },
                       {GameState::MENU, MenuState::USERDEBUG},
                       {{GameState::MENU, MenuState::MAIN}, {GameState::COIN, MenuState::MAIN}}}),
    [](const ::testing::TestParamInfo<NavigationCase>& info) { return info.param.name; });

TEST_F(MenuSceneTest, APageShowsOnlyWhileOpenAndTheCoinHidesBehindTheMenus) {
    StartInCoinView();
    widgets::MasterButton* master = panel()->masterButton;
    EXPECT_TRUE(master->IsVisible());
    EXPECT_FALSE(master->ShowsCross()) << "the coin view shows the menu icon";
    EXPECT_FALSE(panel()->mainPage->IsVisible());

    Tap(master);
    EXPECT_TRUE(master->ShowsCross());
    EXPECT_TRUE(panel()->mainPage->IsVisible());
    EXPECT_FALSE(controller()->flipObject.Get()->activeSelf()) << "the coin shows through";
    EXPECT_TRUE(CoinCameraBlurred());

    Tap(panel()->FindByKey("menu.options"));
    EXPECT_TRUE(panel()->optionsPage->IsVisible());
    EXPECT_FALSE(panel()->mainPage->IsVisible()) << "the main menu did not leave";

    // The cross steps back one page, as the back key does.
    Tap(master);
    EXPECT_EQ(menu()->menuState, MenuState::MAIN);
    EXPECT_TRUE(panel()->mainPage->IsVisible());
    EXPECT_FALSE(panel()->optionsPage->IsVisible());
    Tap(master);
    EXPECT_EQ(controller()->curState, GameState::COIN);
    EXPECT_FALSE(panel()->mainPage->IsVisible());
    EXPECT_TRUE(controller()->flipObject.Get()->activeSelf());
    EXPECT_FALSE(master->ShowsCross());

    // A help window hides the corner button (and the main menu under it) until its OK.
    Tap(master);
    menu()->OpenHelpWindow("options.fast_forward");
    Settle();
    EXPECT_FALSE(master->IsVisible()) << "the cross shows over the help window";
    EXPECT_FALSE(panel()->mainPage->IsVisible());
    menu()->simplePopup.Get()->YesPressed();
    Settle();
    EXPECT_TRUE(master->IsVisible());
    EXPECT_TRUE(panel()->mainPage->IsVisible());
    Back();

    // Leaving the coin view hides the corner button.
    Back();
    EXPECT_EQ(controller()->curState, GameState::FLIP);
    EXPECT_FALSE(master->IsVisible());
}

// Without a finger: Tab walks to the corner button and Enter opens the menu; the arrows
// reach the options button and a switch, Enter presses them; the gamepad's B steps back.
TEST_F(MenuSceneTest, TheKeyboardAndTheGamepadWorkTheMenus) {
    using engine::input::Key;
    input->SetHasKeyboard(true);
    StartInCoinView();
    widgets::InterfaceCanvas& interface = *widgets::InterfaceCanvas::instance;
    auto press = [&](Key key) {
        input->KeyPress(key);
        app.runFrames(2);
    };
    // The coin view's own buttons (the card's) are in the Tab order too.
    for (int i = 0; i < 8 && interface.Focus().Focused() != panel()->masterButton; ++i)
        press(Key::TAB);
    ASSERT_EQ(interface.Focus().Focused(), panel()->masterButton)
        << "Tab never reached the corner button";
    press(Key::RETURN);
    Settle();
    ASSERT_EQ(menu()->menuState, MenuState::MAIN);
    ASSERT_EQ(controller()->curState, GameState::MENU);

    const engine::ui::Element* options = panel()->FindByKey("menu.options");
    for (int i = 0; i < 6 && interface.Focus().Focused() != options; ++i)
        press(Key::DOWN);
    ASSERT_EQ(interface.Focus().Focused(), options) << "the arrows never reached the button";
    press(Key::RETURN);
    Settle();
    ASSERT_EQ(menu()->menuState, MenuState::OPTIONS);

    const int before = panel()->showResultToggle->Level();
    for (int i = 0; i < 6 && interface.Focus().Focused() != panel()->showResultToggle; ++i)
        press(Key::UP);
    ASSERT_EQ(interface.Focus().Focused(), panel()->showResultToggle);
    press(Key::RETURN);
    EXPECT_EQ(panel()->showResultToggle->Level(), 1 - before);
    EXPECT_EQ(GameData::showResult, 1 - before);

    press(Key::PAD_B);
    Settle();
    EXPECT_EQ(menu()->menuState, MenuState::MAIN);
}

TEST_F(MenuSceneTest, TheBackKeyLeavesATextFieldsEscapeAndTheDeveloperPageAlone) {
    StartInCoinView();
    Tap(panel()->masterButton);
    Tap(panel()->FindByKey("menu.options"));
    auto& field = canvas().Root().Add<engine::ui::InputField>(
        widgets::InterfaceCanvas::instance->Text(), "Field");
    field.SetSize({400.0f, 100.0f});
    canvas().SetKeyboardFocus(&field);
    Back();
    EXPECT_EQ(menu()->menuState, MenuState::OPTIONS) << "Escape of the field closed the page";
    canvas().SetKeyboardFocus(nullptr);
    canvas().Root().Destroy(field);
    Back();
    EXPECT_EQ(menu()->menuState, MenuState::MAIN);

    menu()->OpenDebugMenu();
    Back();
    EXPECT_EQ(menu()->menuState, MenuState::DEBUG) << "the back key closed the developer page";
    Tap(panel()->masterButton);
    EXPECT_EQ(menu()->menuState, MenuState::MAIN) << "the cross must still close it";
}

TEST_F(MenuSceneTest, MenuSoundsPlayThroughTheCoinMixerAndTheSoundOptionSilencesThem) {
    StartInCoinView();
    ASSERT_NE(menu()->Audio(), nullptr);
    ASSERT_TRUE(menu()->Audio()->IsAudible());
    engine::audio::AudioMixer* mixer = audio.FindMixer(game::flip::CoinMixer::mixerName);
    ASSERT_NE(mixer, nullptr);
    ASSERT_EQ(menu()->Audio()->Group(), mixer->FindGroup(MenuAudio::GROUP_NAME));

    const std::size_t before = menu()->menuAudioPlayed.size();
    input->Press(panel()->masterButton->ScreenRect().Center());
    app.runFrames(1);
    input->Release(panel()->masterButton->ScreenRect().Center());
    app.runFrames(1);
    const std::vector<std::string> played(menu()->menuAudioPlayed.begin() + long(before),
                                          menu()->menuAudioPlayed.end());
    EXPECT_EQ(played, (std::vector<std::string>{"buttonTap", "menuOpen"}));
    EXPECT_GE(audio.activeVoiceCount(), 1) << "the sounds were only recorded";

    Settle();
    Tap(panel()->audioToggle);
    EXPECT_EQ(mixer->GetFloat("master").value_or(0.0f), -80.0f);
    Tap(panel()->audioToggle);
    EXPECT_EQ(mixer->GetFloat("master").value_or(-80.0f), 0.0f);
}

/// A platform review service that answers at once as told and records what it was asked.
class RecordingReviews : public engine::platform::ReviewService {
  public:
    explicit RecordingReviews(bool ok, std::vector<std::string>& calls) : ok(ok), calls(calls) {}
    void RequestReviewFlow(std::function<void(const engine::platform::ReviewRequest&)> done) override {
        calls.push_back("request");
        engine::platform::ReviewRequest request;
        request.ok = ok;
        request.info = ok ? "flow-7" : "";
        request.error = ok ? "" : "no connection";
        done(request);
    }
    void LaunchReviewFlow(const engine::platform::ReviewRequest& request,
                          std::function<void()> done) override {
        calls.push_back("launch " + request.info);
        done();
    }
    bool OpenStorePage() override {
        calls.push_back("store");
        return true;
    }

  private:
    bool ok;
    std::vector<std::string>& calls;
};

class RatingTest : public MenuSceneTest, public ::testing::WithParamInterface<bool> {
  protected:
    std::vector<std::string> calls;
    ~RatingTest() override { engine::platform::SetReviewService(nullptr); }
    void FlipOnce() {
        Flip(1.0f, 0.2f, 0.0f);
        ASSERT_TRUE(RunUntilRevealed());
        ASSERT_TRUE(app.runUntil([&] { return controller()->isFlipReady; }, 5.0f));
    }
};

TEST_P(RatingTest, TheReviewFlowIsAskedForOncePerInstallAndAFailedRequestShowsNothing) {
    const bool serviceAnswers = GetParam();
    engine::platform::SetReviewService(std::make_unique<RecordingReviews>(serviceAnswers, calls));
    StoreReturningPlayer(/*ratePrompted=*/false);
    game::flip::test::StartAs as;
    as.appRatePromptedCount = 0;
    StartReady(as);
    FlipOnce();
    FlipOnce();
    const std::vector<std::string> expected =
        serviceAnswers ? std::vector<std::string>{"request", "launch flow-7"}
                       : std::vector<std::string>{"request"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(menu()->reviewFlowsLaunched, serviceAnswers ? 1 : 0);
    EXPECT_FALSE(menu()->simplePopup.Get()->isOpen) << "a failed request must show nothing";
    for (const engine::core::LogLine& line : log.Lines())
        EXPECT_NE(line.level, engine::core::LogLevel::ERROR) << line.text;

    Restart();
    FlipOnce();
    EXPECT_EQ(calls, expected) << "asked again after a restart";
}

INSTANTIATE_TEST_SUITE_P(Service, RatingTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Answers" : "Fails";
                         });

TEST(BrowserReviewServiceTest, TheFlowAndTheRateButtonOpenTheStorePageAndNoAddressFails) {
    std::vector<std::string> opened;
    engine::platform::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    engine::platform::BrowserReviewService store("https://tossmere.example/store");
    engine::platform::ReviewRequest got;
    store.RequestReviewFlow([&](const engine::platform::ReviewRequest& r) { got = r; });
    ASSERT_TRUE(got.ok);
    bool launched = false;
    store.LaunchReviewFlow(got, [&] { launched = true; });
    EXPECT_TRUE(launched);
    EXPECT_TRUE(store.OpenStorePage());
    EXPECT_EQ(opened, (std::vector<std::string>{"https://tossmere.example/store",
                                                "https://tossmere.example/store"}));

    engine::platform::BrowserReviewService none{""};
    none.RequestReviewFlow([&](const engine::platform::ReviewRequest& r) { got = r; });
    EXPECT_FALSE(got.ok);
    EXPECT_FALSE(none.OpenStorePage());
    EXPECT_EQ(opened.size(), 2u) << "an empty address reached the browser";
    engine::platform::SetUrlOpener(nullptr);
}

}  // namespace
}  // namespace game::ui::menus

namespace game::ui::menus {
namespace {

// The addresses the e-mail choice opened, in order.
std::vector<std::string>& MailOpened() {
    static std::vector<std::string> opened;
    return opened;
}

using test::MenuSceneTest;

// The element of the interface named name (the first found, depth first), or null.
const engine::ui::Element* Named(const engine::ui::Element& root, const std::string& name) {
    if (root.Name() == name)
        return &root;
    for (std::size_t i = 0; i < root.ChildCount(); ++i)
        if (const engine::ui::Element* found = Named(root.Child(i), name))
            return found;
    return nullptr;
}

// How a prompt is answered.
enum class Answer { YES, NO, BESIDE };

struct PromptCase {
    const char* name;
    /// Brings the player to the page the prompt opens from, then opens it.
    std::function<void(MenuSceneTest&)> open;
    const char* title;
    const char* desc;
    /// The no button's key, or "" for a one-button message.
    const char* no;
    const char* yes;
    glm::vec4 yesColor;
    bool important;
    /// The corner button is hidden while the message is open.
    bool hidesMaster;
    /// The page the message hides while open and shows again after; FEEDBACK: none here
    /// (the feedback form is another component's, absent from this scene).
    MenuState hiddenPage;
    Answer answer;
    /// What the answer must have done, beyond closing the message.
    std::function<void(MenuSceneTest&)> after;
};

void PrintTo(const PromptCase& c, std::ostream* out) { *out << c.name; }

class MenuPromptTest : public MenuSceneTest, public ::testing::WithParamInterface<PromptCase> {
  protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        engine::platform::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        engine::platform::SetUrlOpener(nullptr);
        MenuSceneTest::TearDown();
    }
    /// Whether the page of state is on screen (MAIN: the main menu).
    bool PageShown(MenuState state) const {
        const engine::ui::Element* root = &canvas().Root();
        const char* name = state == MenuState::STATS      ? "StatsPanel"
                           : state == MenuState::LANGUAGE ? "LanguagePanel"
                                                          : "MainPanel";
        const engine::ui::Element* page = Named(*root, name);
        return page && page->IsVisible() && page->Alpha() > 0.5f;
    }

  public:
    std::vector<std::string> opened;
    void TapNamed(const std::string& name) { Tap(Named(canvas().Root(), name)); }
};

TEST_P(MenuPromptTest, OpensItsMessageHidesWhatItCoversAndItsAnswerBringsItBack) {
    const PromptCase& c = GetParam();
    StartInCoinView();
    c.open(*this);
    Settle();
    widgets::SimplePopup& popup = *menu()->simplePopup.Get();
    ASSERT_TRUE(popup.isOpen);
    EXPECT_EQ(popup.titleKey, c.title);
    EXPECT_EQ(popup.descKey, c.desc);
    EXPECT_EQ(popup.noKey, c.no);
    EXPECT_EQ(popup.yesKey, c.yes);
    EXPECT_EQ(popup.yesColor, c.yesColor);
    EXPECT_EQ(popup.isImportant, c.important);
    EXPECT_EQ(panel()->masterButton->IsVisible(), !c.hidesMaster);
    const bool coversPage = c.hiddenPage != MenuState::FEEDBACK && c.hidesMaster;
    if (coversPage)
        EXPECT_FALSE(PageShown(c.hiddenPage)) << "the page shows beside the message";

    switch (c.answer) {
        case Answer::YES: popup.YesPressed(); break;
        case Answer::NO: popup.NoPressed(); break;
        case Answer::BESIDE: popup.UnderlayTapped(); break;
    }
    Settle();
    EXPECT_FALSE(popup.isOpen);
    EXPECT_EQ(panel()->masterButton->IsVisible(), true);
    if (coversPage)
        EXPECT_TRUE(PageShown(c.hiddenPage)) << "the page did not come back";
    if (c.after)
        c.after(*this);
}

void OpenStats(MenuSceneTest& t) {
    t.menu()->OpenStatsMenu();
    t.Settle();
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, MenuPromptTest,
    ::testing::Values(
        // Each help button opens its feature's window over a hidden page, which comes back
        // when the window closes, also by a tap beside it.
        PromptCase{"HelpOnTheStatisticsPage",
                   [](MenuSceneTest& t) {
                       OpenStats(t);
                       static_cast<MenuPromptTest&>(t).TapNamed("fairness.title.help");
                   },
                   "fairness.title", "fairness.title_help", "", "menu.ok",
                   widgets::SimplePopup::DEFAULT_YES_COLOR, false, true, MenuState::STATS,
                   Answer::BESIDE,
                   [](MenuSceneTest& t) { EXPECT_EQ(t.menu()->menuState, MenuState::STATS); }},
        PromptCase{"HelpOnTheLanguagePage",
                   [](MenuSceneTest& t) {
                       t.TapMaster();
                       t.menu()->OpenLanguageMenu();
                       t.Settle();
                       static_cast<MenuPromptTest&>(t).TapNamed("lang_page.title.help");
                   },
                   "lang_page.title", "lang_page.title_help", "", "menu.ok",
                   widgets::SimplePopup::DEFAULT_YES_COLOR, false, true, MenuState::LANGUAGE,
                   Answer::YES,
                   [](MenuSceneTest& t) { EXPECT_EQ(t.menu()->menuState, MenuState::LANGUAGE); }},
        // The tilt-flick help on the main menu also counts as having found the feature.
        PromptCase{"HelpOnTheMainMenu",
                   [](MenuSceneTest& t) {
                       t.TapMaster();
                       EXPECT_EQ(MenuSceneTest::GameData::accelerometerPressed, 0);
                       static_cast<MenuPromptTest&>(t).TapNamed("options.tilt_flick.help");
                   },
                   "options.tilt_flick", "options.tilt_flick_help", "", "menu.ok",
                   widgets::SimplePopup::DEFAULT_YES_COLOR, false, true, MenuState::MAIN,
                   Answer::YES,
                   [](MenuSceneTest& t) {
                       EXPECT_EQ(MenuSceneTest::GameData::accelerometerPressed, 1);
                       EXPECT_FALSE(t.menu()->accelerometerHintShown);
                   }},
        // Clearing asks with a red yes; its countdown's cancel is grey and clears nothing.
        PromptCase{"ClearStatisticsAsksInRed",
                   [](MenuSceneTest& t) {
                       OpenStats(t);
                       static_cast<MenuPromptTest&>(t).TapNamed("ClearStatsButton");
                   },
                   "menu.clear_stats", "menu.stats_clear_permanent_warning", "menu.no",
                   "menu.yes", widgets::SimplePopup::DANGER_YES_COLOR, false, true,
                   MenuState::STATS, Answer::NO, nullptr},
        PromptCase{"TheClearingCountdownCancelsInGrey",
                   [](MenuSceneTest& t) {
                       OpenStats(t);
                       static_cast<MenuPromptTest&>(t).TapNamed("ClearStatsButton");
                       t.menu()->simplePopup.Get()->YesPressed();
                   },
                   "menu.clear_stats", "menu.clearing_countdown", "", "menu.cancel",
                   widgets::SimplePopup::CANCEL_COLOR, false, true, MenuState::STATS,
                   Answer::YES, nullptr},
        // The offers leave the pages alone.
        PromptCase{"UpdateLater",
                   [](MenuSceneTest& t) {
                       MenuSceneTest::GameData::liveVersionSource = [] { return "9.9.9"; };
                       t.menu()->OpenUpdateWindow();
                   },
                   "menu.update_available", "menu.would_you_like_to_update", "menu.maybe_later",
                   "menu.update", widgets::SimplePopup::OFFER_YES_COLOR, false, false,
                   MenuState::MAIN, Answer::BESIDE,
                   [](MenuSceneTest& t) {
                       EXPECT_EQ(engine::platform::PreferenceStore::Shared().GetString(
                                     "checkedVer"),
                                 "9.9.9");
                       MenuSceneTest::GameData::liveVersionSource = nullptr;
                       EXPECT_TRUE(static_cast<MenuPromptTest&>(t).opened.empty())
                           << "later opened the store";
                   }},
        PromptCase{"UpdateNow",
                   [](MenuSceneTest& t) {
                       t.menu()->storeUrl = "https://store.example/tossmere";
                       engine::platform::SetReviewService(nullptr);
                       engine::platform::SetReviewService(
                           std::make_unique<engine::platform::BrowserReviewService>(
                               t.menu()->storeUrl));
                       t.menu()->OpenUpdateWindow();
                   },
                   "menu.update_available", "menu.would_you_like_to_update", "menu.maybe_later",
                   "menu.update", widgets::SimplePopup::OFFER_YES_COLOR, false, false,
                   MenuState::MAIN, Answer::YES,
                   [](MenuSceneTest& t) {
                       EXPECT_EQ(static_cast<MenuPromptTest&>(t).opened,
                                 std::vector<std::string>{"https://store.example/tossmere"});
                   }},
        // Declined once, the low-frame-rate offer never comes again on this install; a tap
        // beside it does nothing.
        PromptCase{"LowFrameRateDeclined",
                   [](MenuSceneTest& t) {
                       t.menu()->OpenLowFrameRatePrompt(18.0f);
                       t.menu()->simplePopup.Get()->UnderlayTapped();
                       EXPECT_TRUE(t.menu()->simplePopup.Get()->isOpen) << "closed beside it";
                   },
                   "menu.low_frame_rate_detected", "menu.lower_graphics", "menu.no_polite",
                   "menu.ok", widgets::SimplePopup::OFFER_YES_COLOR, true, false,
                   MenuState::MAIN, Answer::NO,
                   [](MenuSceneTest& t) {
                       EXPECT_EQ(MenuSceneTest::GameData::lowerFrameRateDeclinedCount, 1);
                       t.menu()->OpenLowFrameRatePrompt(18.0f);
                       EXPECT_FALSE(t.menu()->simplePopup.Get()->isOpen) << "offered again";
                       t.Restart();
                       t.menu()->OpenLowFrameRatePrompt(18.0f);
                       EXPECT_FALSE(t.menu()->simplePopup.Get()->isOpen)
                           << "offered again after a restart";
                   }},
        // The feedback results hide the corner button; e-mail is offered only after an
        // HTTP error, and choosing it hands over to the form.
        PromptCase{"FeedbackSent",
                   [](MenuSceneTest& t) { t.menu()->OpenFeedbackSuccessPopup(); },
                   "menu.feedback_submitted", "menu.feedback_thanks", "", "menu.ok",
                   widgets::SimplePopup::DEFAULT_YES_COLOR, false, true, MenuState::FEEDBACK,
                   Answer::YES, nullptr},
        PromptCase{"FeedbackNetworkError",
                   [](MenuSceneTest& t) { t.menu()->OpenFeedbackFailedNetworkErrorPopup(); },
                   "menu.submit_failed", "menu.feedback_network_error", "", "menu.ok",
                   widgets::SimplePopup::DEFAULT_YES_COLOR, false, true, MenuState::FEEDBACK,
                   Answer::BESIDE, nullptr},
        PromptCase{"FeedbackHttpErrorByMail",
                   [](MenuSceneTest& t) {
                       ASSERT_NE(FeedbackPanel::instance, nullptr) << "the scene has no form";
                       MailOpened().clear();
                       engine::platform::SetUrlOpener([](const std::string& url) {
                           MailOpened().push_back(url);
                           return true;
                       });
                       t.menu()->OpenFeedbackFailedHTTPErrorPopup();
                   },
                   "menu.submit_failed", "menu.feedback_misc_error", "menu.no_polite",
                   "menu.send_email", widgets::SimplePopup::OFFER_YES_COLOR, false, true,
                   MenuState::FEEDBACK, Answer::YES,
                   [](MenuSceneTest&) {
                       engine::platform::SetUrlOpener(nullptr);
                       ASSERT_EQ(MailOpened().size(), 1u) << "the form was not told to mail";
                       EXPECT_EQ(MailOpened()[0].rfind("mailto:", 0), 0u) << MailOpened()[0];
                   }}),
    [](const ::testing::TestParamInfo<PromptCase>& info) { return info.param.name; });

// The pages other components build are drawn in the menus' page layer: over the shade
// and the underlay, so their cards are not dimmed, and under the corner button, so its
// cross stays on top. The underlay keeps touches from the scene while a menu is open.
TEST_F(MenuSceneTest, PagesDrawOverTheShadeAndUnderTheCornerButton) {
    StartInCoinView();
    const engine::ui::Element* host = panel()->pageHost;
    ASSERT_NE(host, nullptr);
    const engine::ui::Element* menus = host->Parent();
    ASSERT_NE(menus, nullptr);
    auto index = [&](const engine::ui::Element* child) {
        for (std::size_t i = 0; i < menus->ChildCount(); ++i)
            if (&menus->Child(i) == child)
                return int(i);
        return -1;
    };
    const engine::ui::Element* master = panel()->masterButton->Parent();
    EXPECT_LT(index(panel()->vignette->Parent()), index(host));
    EXPECT_LT(index(panel()->menuUnderlay), index(host));
    EXPECT_LT(index(host), index(master));
    for (const char* page : {"StatsPanel", "LanguagePanel", "HalvanePanel", "CoinList"}) {
        const engine::ui::Element* found = Named(*host, page);
        EXPECT_NE(found, nullptr) << page << " is not in the page layer";
    }

    EXPECT_FALSE(panel()->menuUnderlay->IsVisible());
    TapMaster();
    EXPECT_TRUE(panel()->menuUnderlay->IsVisible());
    EXPECT_TRUE(panel()->menuUnderlay->BlocksRaycasts());
    EXPECT_NEAR(panel()->UnderlayShade(), 1.0f, 1e-4f);
    TapMaster();
    EXPECT_FALSE(panel()->menuUnderlay->IsVisible()) << "the coin view stays shaded";
}

// While a coin loads the blocker takes every touch, the corner button's too, but never for
// more than a few seconds; the loading overlay does the same and shows its spinner.
TEST_F(MenuSceneTest, TheTouchBlockerAndTheLoadingOverlayTakeEveryTouch) {
    StartInCoinView();
    menu()->SetTouchBlockerOn(true);
    Tap(panel()->masterButton);
    EXPECT_EQ(controller()->curState, GameState::COIN) << "the tap went through the blocker";
    menu()->SetTouchBlockerOn(false);

    // A load that never says it ended does not freeze the game: the blocker lets go.
    menu()->SetTouchBlockerOn(true);
    RunFor(3.5f);
    EXPECT_FALSE(menu()->touchBlockerOn) << "the blocker was never let go";
    EXPECT_NE(log.Text().find("the touch blocker was held"), std::string::npos);

    menu()->OpenLoadingOverlay();
    const engine::ui::Element* overlay = Named(canvas().Root(), "LoadingOverlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->IsVisible());
    EXPECT_NE(Named(*overlay, "LoadingSpinner"), nullptr);
    Tap(panel()->masterButton);
    EXPECT_EQ(controller()->curState, GameState::COIN) << "the tap went through the overlay";
    menu()->CloseLoadingOverlay();
    EXPECT_FALSE(overlay->IsVisible());
    Tap(panel()->masterButton);
    EXPECT_EQ(controller()->curState, GameState::MENU);
}

// A new player who accepts the privacy policy sees a line saying the graphics are being set
// up while the first detection measures the device; it goes when the opening ends.
TEST_F(MenuSceneTest, TheDetectionNoticeShowsFromTheAcceptanceUntilTheOpeningEnds) {
    StartNew();
    ASSERT_TRUE(app.runUntil([&] { return menu()->simplePopup.Get() &&
                                          menu()->simplePopup->isPrivacyPolicy &&
                                          menu()->simplePopup->isOpen; }, 3.0f));
    const engine::ui::Element* notice = Named(canvas().Root(), "DetectionNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->IsVisible()) << "nothing is measured before the policy is accepted";

    menu()->simplePopup->YesPressed();
    app.runFrames(2);
    canvas().Update();
    EXPECT_TRUE(notice->IsVisible());
    const auto* text = static_cast<const engine::ui::Label*>(Named(*notice, "baseText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text(), "Optimizing graphics for your device...");
    // On one line inside the screen, and over everything else on the canvas.
    EXPECT_LT(text->PreferredSize().y, 2.0f * text->Style().size);
    const engine::ui::Rect box = notice->ScreenRect();
    EXPECT_GE(box.min.x, 0.0f);
    EXPECT_LE(box.max.x, 1080.0f);
    EXPECT_EQ(&canvas().Root().Child(canvas().Root().ChildCount() - 1), notice);

    ASSERT_TRUE(app.runUntil([&] { return controller()->isFlipReady; }, 10.0f)) << log.Text();
    EXPECT_FALSE(notice->IsVisible()) << "the notice outlived the detection";
}

// The main menu shows the product's title, not the plain "Menu" caption.
TEST_F(MenuSceneTest, TheMainMenuShowsTheTitle) {
    StartInCoinView();
    const engine::ui::Element* title = Named(*panel()->titleHolder, "TossmereTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(static_cast<const engine::ui::Label*>(title)->Text(), "Tossmere");
    EXPECT_EQ(static_cast<const engine::ui::Label*>(panel()->titleHolder)->Text(), "");
}

}  // namespace
}  // namespace game::ui::menus
