#pragma once
// The feedback page: a subject (five, in a dropdown), the message, an optional name and
// e-mail address (each field with a clear button), and submit, enabled while there is a
// message. Submitting posts the message to the subject's web form (feedback_collector.h)
// through the platform's HTTP client, off the main thread; the answer comes back through
// the main-thread queue, and the menu controller shows the result: sent (the message is
// emptied), no answer, or refused, which offers the same message by e-mail (EmailFallback
// opens a prepared mailto address). Nothing is retried by itself: after a failure the
// message stays, so the user can send it again. The name and the address are stored when a
// message is submitted, and at once when the user empties either field.
//
// A rate button under submit runs the menu controller's rating flow.
//
// While the user types (a field being edited or the dropdown open) a screen-wide blocker
// keeps touches from the flip scene; the controller's loading overlay, drawn here, covers
// the page while the post runs.
//
// The clear buttons fade in and out; their turn when pressed is kept as an angle
// (clearRotation) that nothing draws yet, as interface elements have no rotation.
//
// The forms and the e-mail address come from the services' settings (the data folder's
// services.json) unless a test set them. With no form set up for a subject, submitting logs one line
// and reports a failed send, and the page otherwise works.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/signal.h"
#include "engine/scene/single_instance.h"
#include "engine/tween/tween.h"
#include "game/services/service_settings.h"
#include "game/ui/menus/feedback_collector.h"
#include "game/ui/menus/menu_page.h"

namespace engine::net {
class HttpClient;
struct HttpResponse;
}
namespace engine::ui {
class Dropdown;
class Element;
class Image;
class InputField;
class Label;
}
namespace game::ui::widgets {
class StandardButton;
}

namespace game::ui::menus {

class Spinner;

class FeedbackPanel : public engine::scene::SingleInstance<FeedbackPanel> {
  public:
    FeedbackPanel();
    ~FeedbackPanel() override;

    /// The forms and the feedback e-mail address when settingsGiven (tests, tools); else
    /// the services' own, read once at start (or from the data folder when the scene has no
    /// services).
    services::ServiceSettings settings;
    bool settingsGiven = false;
    /// The client the form is posted through; made at Start when none was given.
    std::unique_ptr<engine::net::HttpClient> http;
    /// Sent with bug reports; the analytics' device model when there is one.
    std::string deviceModel;
    /// Seconds a post may take before it counts as no answer.
    float requestTimeout = 20.0f;

    // State.
    int curSubject = 0;
    bool submitEnabled = false;
    bool nameFieldEmpty = true;
    bool emailFieldEmpty = true;
    /// A post is in flight (submit does nothing meanwhile).
    bool submitting = false;
    /// The touch blocker is shown (the user is typing, or stopped less than 0.01 s ago).
    bool touchBlockerOn = false;
    std::string mainFormTitleText;
    std::string emailSubject;
    std::string emailBody;
    /// The last mailto address opened by EmailFallback.
    std::string lastMailto;
    /// The clear buttons' turn, degrees (name, e-mail, message).
    std::array<float, 3> clearRotation{0.0f, 0.0f, 0.0f};

    // The page's controls (null before Start).
    engine::ui::Label* mainFormTitle = nullptr;
    engine::ui::Dropdown* subjectDropdown = nullptr;
    engine::ui::InputField* mainField = nullptr;
    engine::ui::InputField* nameField = nullptr;
    engine::ui::InputField* emailField = nullptr;
    widgets::StandardButton* submitButton = nullptr;
    /// Rates the game (the menu controller's rating flow).
    widgets::StandardButton* rateButton = nullptr;
    widgets::StandardButton* nameClear = nullptr;
    widgets::StandardButton* emailClear = nullptr;
    widgets::StandardButton* mainClear = nullptr;
    engine::ui::Element* touchBlocker = nullptr;
    engine::ui::Element* loadingOverlay = nullptr;

    // Bound to the controls.
    void SubjectChanged(int index);
    void MainValueChanged(const std::string& text);
    void NameValueChanged(const std::string& text);
    void EmailValueChanged(const std::string& text);
    void ClearName();
    void ClearEmail();
    void ClearMain();
    /// Builds the subject's form, stores the name and address, and posts it.
    void SubmitForm();
    // Called by the menu controller.
    /// The page opened: it goes back to its resting place.
    void PanelOpened();
    /// The title again in the current language.
    void UpdateTitle();
    /// Opens the prepared e-mail of the current message in the mail app, then empties the
    /// message.
    void EmailFallback();

    void SetSubmitEnabled(bool on);
    bool IsOpen() const;
    const page::Frame& PageFrame() const { return frame; }
    /// The text of the subject dropdown's current option.
    std::string CurrentOptionText() const;

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    struct Kept {
        std::string message, name, email;
        int subject = 0;
    };
    void Build(const Kept& kept);
    void Clear();
    void ShowClear(widgets::StandardButton* button, int index);
    void HideClear(widgets::StandardButton* button);
    void TurnClear(int index);
    void Finished(const engine::net::HttpResponse& response);
    void Fail(const std::string& why);
    const services::ServiceSettings& Settings();
    const services::FeedbackForm& Form(FeedbackSubject subject);

    page::Frame frame;
    bool settingsLoaded = false;
    Spinner* spinner = nullptr;
    glm::vec2 restingPosition{0.0f};
    // Real seconds since the user stopped typing (the blocker goes 0.01 s later).
    float sinceTyping = 0.0f;
    std::array<engine::tween::Tween, 3> clearFades;
    std::array<engine::tween::Tween, 3> clearTurns;
    engine::core::Connection languageChanged;
    // The controls' signals, dropped with the controls.
    std::vector<engine::core::Connection> controls;
};

}  // namespace game::ui::menus
