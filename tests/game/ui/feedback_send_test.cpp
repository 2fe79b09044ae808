// Sending feedback in the scene as the game builds it, through the real HTTP client to a
// real form service on this machine: what arrives (the address, the encoding, the fields),
// and the popup each answer brings (sent, refused with the e-mail offer, no answer), with
// the message kept after a failure and the name and address stored either way.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/http_client.h"
#include "engine/platform/open_url.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "game/services/execute_on_main_thread.h"
#include "game/ui/menus/feedback_panel.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/simple_popup.h"
#include "tests/game/ui/menu_scene_fixture.h"
#include "tests/support/local_http_server.h"

namespace game::ui::menus {
namespace {

// The form service: the shared local server, answering every post with status.
struct FormService {
    FormService() {
        server.SetHandler([this](const ::test::RecordedRequest&) {
            ::test::Reply reply;
            reply.status = status.load();
            reply.body = "<html>ok</html>";
            reply.contentType = "text/html";
            return reply;
        });
    }
    std::string Url(const std::string& form) const { return server.Url() + "/forms/" + form; }
    std::vector<::test::RecordedRequest> Posts() const { return server.Requests(); }
    ::test::LocalHttpServer server;
    std::atomic<int> status{200};
};

class FeedbackSendTest : public test::MenuSceneTest {
  protected:
    void SetUp() override {
        engine::platform::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        engine::platform::SetUrlOpener(nullptr);
        // The client lets its kept-alive connection go first, so the server stops at once.
        if (FeedbackPanel::instance)
            FeedbackPanel::instance->http.reset();
        service.reset();
    }

    /// The feedback page open from the main menu, its forms pointing at formsUrl.
    void OpenPage(const std::string& formsBase) {
        StartInCoinView();
        if (!services::ExecuteOnMainThread::RunOnMainThread)
            Make("MainThread")->AddComponent<services::ExecuteOnMainThread>();
        TapMaster();
        TapButton("menu.feedback");
        ASSERT_EQ(menu()->menuState, MenuState::FEEDBACK);
        page = FeedbackPanel::instance;
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->IsOpen());
        page->settingsGiven = true;
        auto& s = page->settings;
        s.coinRequest = {formsBase.empty() ? "" : formsBase + "coin", {"11", "12", "13"}};
        s.featureRequest = {formsBase.empty() ? "" : formsBase + "feature", {"21", "22", "23"}};
        s.bugReport = {formsBase.empty() ? "" : formsBase + "bug",
                       {"31", "32", "33", "34", "35", "36"}};
        s.localization = {formsBase.empty() ? "" : formsBase + "lang", {"41", "42", "43", "44"}};
        s.other = {formsBase.empty() ? "" : formsBase + "other", {"51", "52", "53"}};
        s.feedbackEmail = "hello@tossmere.example";
        page->deviceModel = "Test rig";
    }
    /// Taps submit and waits (in real time, as the post is real) for a result popup.
    void Submit() {
        Tap(page->submitButton);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!popup()->isOpen && std::chrono::steady_clock::now() < until) {
            app.runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(popup()->isOpen) << "no result popup\n" << log.Text();
        Settle();
    }
    widgets::SimplePopup* popup() const { return menu()->simplePopup.Get(); }

    FeedbackPanel* page = nullptr;
    std::vector<std::string> opened;
    std::optional<FormService> service{std::in_place};
};

TEST_F(FeedbackSendTest, ASentBugReportPostsItsFourFieldsAndEmptiesTheMessage) {
    OpenPage(service->Url(""));
    page->subjectDropdown->SetValue(2);
    page->mainField->SetText("The coin fell through the floor & vanished");
    Submit();
    EXPECT_FALSE(page->IsOpen()) << "the popup takes the page's place";
    EXPECT_FALSE(menu()->loadingOverlayOn);
    EXPECT_EQ(popup()->titleKey, "menu.feedback_submitted");
    EXPECT_EQ(popup()->descKey, "menu.feedback_thanks");

    const auto posts = service->Posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_EQ(posts[0].path, "/forms/bug/formResponse");
    EXPECT_NE(posts[0].Header("content-type").find("application/x-www-form-urlencoded"),
              std::string::npos);
    EXPECT_EQ(posts[0].body, "entry.31=The+coin+fell+through+the+floor+%26+vanished"
                             "&entry.32=Test+rig&entry.33=" +
                                 GameData::ver + "&entry.34=en");

    // OK brings the page back, the message gone and submit off again.
    popup()->YesPressed();
    Settle();
    EXPECT_TRUE(page->IsOpen());
    EXPECT_EQ(page->mainField->Text(), "");
    EXPECT_FALSE(page->submitEnabled);
}

TEST_F(FeedbackSendTest, ARefusalOffersTheMessageByEmailAndKeepsIt) {
    service->status = 500;
    OpenPage(service->Url(""));
    page->mainField->SetText("Add the 2 euro coin");
    page->nameField->SetText("Ann");
    page->emailField->SetText("ann@example.org");
    Submit();
    EXPECT_EQ(popup()->titleKey, "menu.submit_failed");
    EXPECT_EQ(popup()->descKey, "menu.feedback_misc_error");
    EXPECT_EQ(popup()->yesKey, "menu.send_email");
    EXPECT_EQ(service->Posts().size(), 1u) << "no retry by itself";
    EXPECT_EQ(service->Posts()[0].body,
              "entry.11=Add+the+2+euro+coin&entry.12=Ann&entry.13=ann%40example.org");
    // Stored although the post failed.
    EXPECT_EQ(GameData::savedName, "Ann");
    EXPECT_EQ(GameData::savedEmail, "ann@example.org");
    EXPECT_TRUE(log.Contains("HTTP 500")) << log.Text();

    popup()->YesPressed();
    Settle();
    EXPECT_TRUE(page->IsOpen());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0],
              "mailto:hello@tossmere.example?subject=Tossmere%20-%20Coin%20request&body="
              "Hello%20Halvane%20Industries%2C%0D%0A%0D%0ARequest%20a%20coin%0D%0AAdd%20the%202%20"
              "euro%20coin%0D%0A%0D%0ABest%2C%0D%0AAnn%0D%0Aann%40example.org");
    EXPECT_EQ(page->mainField->Text(), "") << "the message went to the mail app";
}

TEST_F(FeedbackSendTest, NoAnswerShowsTheNetworkPopupAndKeepsTheMessage) {
    // A form service that was there and went away: its port refuses connections.
    service->server.Stop();
    OpenPage(service->Url(""));
    page->mainField->SetText("Hello");
    Submit();
    EXPECT_EQ(popup()->titleKey, "menu.submit_failed");
    EXPECT_EQ(popup()->descKey, "menu.feedback_network_error");
    EXPECT_TRUE(popup()->noKey.empty()) << "no e-mail offer without an answer";
    EXPECT_EQ(log.Count("Feedback: no answer from the form service"), 1) << log.Text();
    popup()->YesPressed();
    Settle();
    EXPECT_TRUE(page->IsOpen());
    EXPECT_EQ(page->mainField->Text(), "Hello");
    EXPECT_TRUE(page->submitEnabled) << "the user can send it again";
}

TEST_F(FeedbackSendTest, WithNoFormSetUpSubmittingSaysSoOnceAndReportsAFailedSend) {
    OpenPage("");
    page->mainField->SetText("Hello");
    Submit();
    EXPECT_EQ(popup()->descKey, "menu.feedback_network_error");
    EXPECT_EQ(log.Count("was not sent: no form address is set"), 1) << log.Text();
    EXPECT_FALSE(menu()->loadingOverlayOn);
}

}  // namespace
}  // namespace game::ui::menus
