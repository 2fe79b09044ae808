/*
 * Builds and runs the feedback page: a subject dropdown, three text fields, a send button and a
 * rate button. Start and each language change lay the page out through Build, which takes the
 * texts to restore in a Kept. The fields' change handlers keep the send button and the clear
 * buttons in step with the texts. SubmitForm posts through the HTTP client, whose answer comes
 * back over the main-thread queue to Finished, while a failure before the post goes to Fail.
 * EmailFallback hands the same message to the mail app, and Update refreshes the touch blocker and
 * the loading overlay every frame.
 */
#include "game/ui/menus/feedback_panel.h"

#include <utility>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/net/http_client.h"
#include "engine/platform/open_url.h"
#include "engine/scene/ref.h"
#include "engine/tween/tweens.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "game/localization/localization_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/execute_on_main_thread.h"
#include "game/services/services_initializer.h"
#include "game/state/game_data.h"
#include "game/ui/menus/menu_controller.h"
#include "game/ui/menus/spinner.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/ui_panel.h"

namespace game::ui::menus {

namespace {

using engine::ui::Label;
using GameData = game::state::GameData;

// The width the title is fitted to, and the base for the captions: 1080 units less four margins.
constexpr float INNER = 1080.0f - 4.0f * page::MARGIN;
constexpr float TITLE_SIZE = 64.0f;
constexpr float TEXT_SIZE = 42.0f;
constexpr float CAPTION_SIZE = 34.0f;
constexpr float ROW_HEIGHT = 112.0f;
constexpr float MESSAGE_HEIGHT = 440.0f;
constexpr float CLEAR_SIZE = 80.0f;
constexpr glm::vec2 SUBMIT_SIZE{640.0f, 120.0f};
constexpr glm::vec3 SUBMIT_COLOR{0.13f, 0.45f, 0.85f};
constexpr glm::vec3 RATE_COLOR{0.86f, 0.87f, 0.89f};
constexpr glm::vec2 RATE_SIZE{560.0f, 100.0f};
constexpr int ARROW_STEPS = 6;
constexpr float ARROW_STEP = 4.0f;
constexpr glm::vec4 FIELD_COLOR{0.91f, 0.91f, 0.90f, 1.0f};
constexpr glm::vec4 OVERLAY_COLOR{0.10f, 0.10f, 0.11f, 0.55f};
// The longest message and name the page takes: a form service keeps far more, but a page
// of text is already more than anyone types on a phone.
constexpr int MESSAGE_LIMIT = 4000;
// Shared by the name and the e-mail field.
constexpr int LINE_LIMIT = 200;
// The clear buttons' motion.
constexpr float CLEAR_SHOW_SECONDS = 0.3f;
constexpr float CLEAR_HIDE_SECONDS = 0.2f;
constexpr float CLEAR_TURN_DEGREES = 65.0f;
constexpr float CLEAR_TURN_SECONDS = 0.3f;
// The blocker stays a moment after typing stops, so the tap that ended the edit is still
// kept from the flip scene.
constexpr float BLOCKER_LINGER = 0.01f;
// Slots in clearFades, clearTurns and clearRotation, one for each field's clear button.
constexpr int NAME = 0;
constexpr int EMAIL = 1;
constexpr int MESSAGE = 2;

// Each clear button sits in a holder of its own, and the fades act on the holder's alpha. That
// keeps them apart from the alpha SetDisabled gives the button itself. The button must not be null
// and must have its parent.
engine::ui::Element& Holder(widgets::StandardButton* button) { return *button->Parent(); }

}  // namespace

FeedbackPanel::FeedbackPanel() = default;
FeedbackPanel::~FeedbackPanel() = default;

// [SECTION] building

void FeedbackPanel::Start() {
    // A client or device model set before Start is kept, so both can be supplied from outside.
    if (!http)
        http = engine::net::MakeHttpClient();
    if (deviceModel.empty())
        deviceModel = services::AnalyticsManager::instance
                          ? services::AnalyticsManager::instance->deviceModel
                          : std::string("desktop");
    // Name and e-mail come from the saved data. The message is not saved between runs, so it
    // starts empty, with the first subject chosen.
    Build(Kept{"", GameData::savedName, GameData::savedEmail, 0});
    page::ShowInMenus(MenuState::FEEDBACK, frame, [this] { PanelOpened(); });
    if (auto* localization = localization::LocalizationManager::instance)
        languageChanged = localization->UpdateLanguage.Connect([this] {
            // The page is laid out again for the new language (its reading direction may
            // have turned); what the user wrote stays.
            const bool wasOpen = IsOpen();
            // Everything is read before Build, whose Clear destroys the fields. The saved name and
            // e-mail stand in when no page had been built.
            Kept kept{"", GameData::savedName, GameData::savedEmail, curSubject};
            if (mainField)
                kept = Kept{mainField->Text(), nameField->Text(), emailField->Text(), curSubject};
            Build(kept);
            // Build made a new frame, so the menus must be given the page again, and a page the
            // user had open is opened again below.
            page::ShowInMenus(MenuState::FEEDBACK, frame, [this] { PanelOpened(); });
            if (wasOpen && frame.page)
                frame.page->OpenInstant();
        });
}

// The language signal goes first, so that it cannot rebuild a page that is being taken down.
void FeedbackPanel::OnDestroy() {
    languageChanged.Disconnect();
    Clear();
    // A post still in flight answers into the main-thread queue, where it finds this page
    // gone; the client is let go here so its worker ends with the page.
    http.reset();
}

// The fades hold plain pointers to the holders, so they are killed before the frame is destroyed,
// or the next step would write to a dead element. Build calls this first each time, including the
// first time, when there is nothing to take down.
void FeedbackPanel::Clear() {
    for (auto& tween : clearFades) tween.Kill();
    for (auto& tween : clearTurns) tween.Kill();
    controls.clear();
    // The menus host the page in their own layer, so it goes through its parent.
    page::DestroyFrame(frame);
    frame = {};
    // The pointers are cleared because other methods test them to learn whether there is a page:
    // SubmitForm and EmailFallback look at mainField, UpdateTitle at mainFormTitle.
    mainFormTitle = nullptr;
    subjectDropdown = nullptr;
    mainField = nameField = emailField = nullptr;
    submitButton = rateButton = nameClear = emailClear = mainClear = nullptr;
    touchBlocker = loadingOverlay = nullptr;
    spinner = nullptr;
}

// The order inside matters: controls first, then the starting state, then the signal handlers, and
// only then the kept texts, so that restoring them runs the same handlers as typing does.
void FeedbackPanel::Build(const Kept& kept) {
    Clear();
    frame = page::BuildFrame("FeedbackPanel");
    // Without a card nothing is built, and the control pointers stay null from Clear.
    if (!frame.card)
        return;
    auto* canvas = widgets::InterfaceCanvas::instance;
    const bool rtl = page::RightToLeft();

    // Behind the page, over the whole screen: shown while the user types.
    engine::ui::Image& blocker = frame.root->Add<engine::ui::Image>("FeedbackTouchBlocker");
    blocker.Stretch();
    blocker.SetColor(glm::vec4(0.0f));
    // Fully transparent but still a raycast target: it draws nothing, yet takes the taps that land
    // on it.
    blocker.SetRaycastTarget(true);
    blocker.SetVisible(false);
    // First among the root's children, so the page stays in front of it and the fields can still
    // be used.
    blocker.SetSiblingIndex(0);
    touchBlocker = &blocker;

    engine::ui::Image& card = *frame.card;
    Label& title = page::AddLabel(card, "FeedbackTitle", TITLE_SIZE, page::TEXT_COLOR);
    page::PlaceTop(title, 48.0f, 100.0f);
    mainFormTitle = &title;

    auto caption = [&](const std::string& name, const std::string& key, float top) {
        Label& label = page::AddLabel(card, name, CAPTION_SIZE, page::DIM_TEXT_COLOR, page::Start());
        page::PlaceTop(label, top, 48.0f, page::MARGIN + 8.0f, page::MARGIN + 8.0f);
        // The label is inset by 8 units more than the margin on each side, hence 16 less than
        // INNER.
        page::FitText(label, page::Localized(key), CAPTION_SIZE, INNER - 16.0f);
    };

    caption("SubjectCaption", "feedback.subject", 176.0f);
    engine::ui::DropdownStyle style;
    style.itemHeight = ROW_HEIGHT;
    style.listColor = glm::vec4(0.99f, 0.99f, 0.98f, 1.0f);
    style.highlightColor = glm::vec4(0.13f, 0.45f, 0.85f, 0.16f);
    style.chosenColor = glm::vec4(0.13f, 0.45f, 0.85f, 0.08f);
    style.cornerRadius = 28.0f;
    style.text = engine::ui::TextStyle{TEXT_SIZE, page::TEXT_COLOR, page::Start(),
                                       engine::ui::VerticalAlign::MIDDLE, false};
    auto& dropdown = card.Add<engine::ui::Dropdown>(canvas->Text(), "SubjectDropdown", style);
    page::PlaceTop(dropdown, 228.0f, ROW_HEIGHT);
    dropdown.SetColor(FIELD_COLOR);
    dropdown.SetCornerRadius(28.0f);
    // The arrow: a small downward triangle in steps (the interface's fonts have no arrow
    // glyph), on the side the caption ends.
    engine::ui::Image& arrow = dropdown.Arrow();
    // The arrow's own image is made invisible, and only the bars added to it show.
    arrow.SetColor(glm::vec4(0.0f));
    // Bars run from top to bottom, their top edges at 12, 8, 4, 0, -4 and -8 around the centre.
    // Their widths shrink from 36 to 6 in steps of 6, which gives a centred triangle 24 units
    // high.
    for (int step = 0; step < ARROW_STEPS; ++step) {
        auto& bar = arrow.Add<engine::ui::Image>("ArrowStep" + std::to_string(step));
        bar.SetAnchor({0.5f, 0.5f});
        bar.SetPivot({0.5f, 1.0f});
        bar.SetPosition({0.0f, ARROW_STEP * (float(ARROW_STEPS) * 0.5f - float(step))});
        bar.SetSize({ARROW_STEP * 1.5f * float(ARROW_STEPS - step), ARROW_STEP});
        bar.SetColor(glm::vec4(SUBMIT_COLOR, 1.0f));
    }
    // In a right-to-left language the arrow moves to the left edge, and the caption gives up the
    // arrow's width plus an inset on either side of it.
    if (rtl) {
        const float inset = style.textInset;
        arrow.SetAnchor({0.0f, 0.5f});
        arrow.SetPivot({0.0f, 0.5f});
        arrow.SetPosition({inset, 0.0f});
        dropdown.Caption().SetOffsets({inset * 2.0f + arrow.Size().x, 0.0f}, {-inset, 0.0f});
    }
    std::vector<std::string> options;
    // Added in the enum's order, so the dropdown's index is the subject's value and needs no
    // mapping.
    for (int i = 0; i < FEEDBACK_SUBJECT_COUNT; ++i)
        options.push_back(page::Localized(FeedbackOptionKey(static_cast<FeedbackSubject>(i))));
    dropdown.SetOptions(std::move(options));
    // Set without a notification, since SubjectChanged is called once at the end of Build anyway.
    dropdown.SetValueWithoutNotify(kept.subject);
    controls.push_back(dropdown.valueChanged.Connect([this](int index) { SubjectChanged(index); }));
    subjectDropdown = &dropdown;

    auto field = [&](const std::string& name, float top, float height, bool multiLine,
                     const std::string& placeholderKey, engine::ui::ContentType type, int limit) {
        auto& input = card.Add<engine::ui::InputField>(canvas->Text(), name);
        page::PlaceTop(input, top, height);
        input.SetColor(FIELD_COLOR);
        input.SetCornerRadius(28.0f);
        input.SetMultiLine(multiLine);
        input.SetContentType(type);
        input.SetCharacterLimit(limit);
        engine::ui::TextStyle text{TEXT_SIZE, page::TEXT_COLOR, engine::ui::HorizontalAlign::LEFT,
                                   multiLine ? engine::ui::VerticalAlign::TOP
                                             : engine::ui::VerticalAlign::MIDDLE,
                                   multiLine};
        input.SetTextStyle(text);
        input.SetPlaceholder(page::Localized(placeholderKey));
        input.SetPlaceholderColor(glm::vec4(glm::vec3(page::DIM_TEXT_COLOR), 0.7f));
        input.SetCaretColor(page::TEXT_COLOR);
        // Room for the clear button on the side the text ends.
        const float side = CLEAR_SIZE + 24.0f;
        // The 104 units on the button's side are its 80, the 16 it stands from the edge and 8 to
        // spare. The other side needs only 28.
        input.SetPadding(rtl ? glm::vec4(side, 20.0f, 28.0f, 20.0f)
                             : glm::vec4(28.0f, 20.0f, side, 20.0f));
        return &input;
    };
    // Adds a clear button at the end side of a field, in the top corner of the tall message field
    // and at mid-height in the others. It starts with its holder invisible and the button
    // disabled, the same state HideClear leads to, so ShowClear can bring it in from either.
    auto clear = [&](engine::ui::InputField& input, const std::string& name, bool top) {
        auto& holder = input.Add<engine::ui::Element>(name + "Holder");
        const float x = rtl ? 0.0f : 1.0f;
        const float y = top ? 1.0f : 0.5f;
        holder.SetAnchor({x, y});
        holder.SetPivot({x, y});
        holder.SetPosition({rtl ? 16.0f : -16.0f, top ? -16.0f : 0.0f});
        holder.SetSize(glm::vec2(CLEAR_SIZE));
        holder.SetAlpha(0.0f);
        auto& button = holder.Add<widgets::StandardButton>(
            name, widgets::StandardButton::Kind::X, widgets::StandardButton::Preset::MORE_OPAQUE);
        button.Stretch();
        button.SetBackgroundColor(glm::vec3(0.45f, 0.46f, 0.50f));
        button.Background().SetCornerRadius(CLEAR_SIZE * 0.5f);
        Label& cross = page::AddLabel(button, "Cross", 52.0f, glm::vec4(1.0f));
        cross.Stretch();
        cross.SetText("\xC3\x97");  // U+00D7, the multiplication sign
        button.SetDisabled(true);
        return &button;
    };

    caption("MessageCaption", "feedback.message", 372.0f);
    mainField = field("MainField", 424.0f, MESSAGE_HEIGHT, true, "feedback.message_placeholder",
                      engine::ui::ContentType::STANDARD, MESSAGE_LIMIT);
    mainClear = clear(*mainField, "MainClear", true);
    caption("NameCaption", "feedback.name", 896.0f);
    nameField = field("NameField", 948.0f, ROW_HEIGHT, false, "feedback.name_placeholder",
                      engine::ui::ContentType::STANDARD, LINE_LIMIT);
    nameClear = clear(*nameField, "NameClear", false);
    caption("EmailCaption", "feedback.email", 1092.0f);
    emailField = field("EmailField", 1144.0f, ROW_HEIGHT, false, "feedback.email_placeholder",
                       engine::ui::ContentType::EMAIL, LINE_LIMIT);
    emailClear = clear(*emailField, "EmailClear", false);

    auto& submit = card.Add<widgets::StandardButton>("SubmitButton",
                                                     widgets::StandardButton::Kind::STANDARD,
                                                     widgets::StandardButton::Preset::MAKER);
    submit.SetAnchor({0.5f, 1.0f});
    submit.SetPivot({0.5f, 1.0f});
    // Measured down from the card's top. The e-mail field ends at 1256, so the button starts 64
    // units below it and ends at 1440, 40 units above the rate button.
    submit.SetPosition({0.0f, -1320.0f});
    submit.SetSize(SUBMIT_SIZE);
    submit.SetBackgroundColor(SUBMIT_COLOR);
    submit.Background().SetCornerRadius(SUBMIT_SIZE.y * 0.5f);
    submit.AddClickListener([this] { SubmitForm(); });
    Label& submitText = page::AddLabel(submit, "Text", 46.0f, glm::vec4(1.0f));
    submitText.Stretch(16.0f);
    page::FitText(submitText, page::Localized("feedback.submit"), 46.0f, SUBMIT_SIZE.x - 48.0f);
    submitButton = &submit;

    auto& rate = card.Add<widgets::StandardButton>("RateButton",
                                                   widgets::StandardButton::Kind::STANDARD,
                                                   widgets::StandardButton::Preset::MAKER);
    rate.SetAnchor({0.5f, 1.0f});
    rate.SetPivot({0.5f, 1.0f});
    rate.SetPosition({0.0f, -1480.0f});
    rate.SetSize(RATE_SIZE);
    rate.SetBackgroundColor(RATE_COLOR);
    rate.Background().SetCornerRadius(RATE_SIZE.y * 0.5f);
    // The controller is looked up at the click and not captured, so a page without one just
    // ignores the tap.
    rate.AddClickListener([] {
        if (MenuController* menus = MenuController::instance)
            menus->RateAppFromFeedback();
    });
    Label& rateText = page::AddLabel(rate, "Text", 40.0f, page::TEXT_COLOR);
    rateText.Stretch(16.0f);
    page::FitText(rateText, page::Localized("menu.rate"), 40.0f, RATE_SIZE.x - 48.0f);
    rateButton = &rate;

    // The controller's loading overlay, over the card while a post runs.
    engine::ui::Image& overlay = frame.page->Add<engine::ui::Image>("FeedbackLoadingOverlay");
    overlay.Stretch();
    overlay.SetColor(OVERLAY_COLOR);
    overlay.SetCornerRadius(page::CARD_RADIUS);
    overlay.SetRaycastTarget(true);
    overlay.On(engine::ui::PointerEventType::CLICK, [](const auto&) {});
    overlay.SetVisible(false);
    spinner = &overlay.Add<Spinner>("FeedbackLoadingSpinner", 120.0f);
    spinner->SetAnchor({0.5f, 0.5f});
    spinner->SetPivot({0.5f, 0.5f});
    loadingOverlay = &overlay;

    // Remembered for PanelOpened, which puts the page back here.
    restingPosition = frame.page->Position();

    // Start of the page: submit off until there is a message, the fields' own texts, and
    // each clear button shown only for a field that holds something.
    submitEnabled = true;
    // The flag has to be false before the texts are restored: MainValueChanged shows the clear
    // button only when it switches sending on.
    SetSubmitEnabled(false);
    // Matches the hidden clear buttons. Restoring a non-empty text below flips the flag and shows
    // the button.
    nameFieldEmpty = emailFieldEmpty = true;
    controls.push_back(
        mainField->valueChanged.Connect([this](const std::string& text) { MainValueChanged(text); }));
    controls.push_back(
        nameField->valueChanged.Connect([this](const std::string& text) { NameValueChanged(text); }));
    controls.push_back(
        emailField->valueChanged.Connect([this](const std::string& text) { EmailValueChanged(text); }));
    nameClear->AddClickListener([this] { ClearName(); });
    emailClear->AddClickListener([this] { ClearEmail(); });
    mainClear->AddClickListener([this] { ClearMain(); });
    // The handlers are connected by now, so a kept message switches sending on and shows its clear
    // button without extra code here.
    mainField->SetText(kept.message);
    nameField->SetText(kept.name);
    emailField->SetText(kept.email);
    // Restored texts are shown at once, without the fade.
    for (auto* button : {nameClear, emailClear, mainClear})
        if (!button->IsDisabled())
            Holder(button).SetAlpha(1.0f);
    // Stops the fades that ShowClear started for the restored texts, whose holders already have
    // their final alpha.
    for (auto& tween : clearFades) tween.Kill();
    // Sets curSubject and writes the title, which needs the title label made above.
    SubjectChanged(kept.subject);
}

// [SECTION] the controls

void FeedbackPanel::SubjectChanged(int index) {
    // An index with no subject is replaced by 0, so the value stored here is always one that
    // FeedbackSubjectAt accepts.
    if (!FeedbackSubjectAt(index)) {
        engine::core::LogWarning("Feedback: no subject " + std::to_string(index) +
                                 "; the coin request is shown");
        index = 0;
    }
    curSubject = index;
    UpdateTitle();
}

void FeedbackPanel::UpdateTitle() {
    const FeedbackSubject subject = FeedbackSubjectAt(curSubject).value_or(FeedbackSubject::COIN_REQUEST);
    std::string text = page::Localized(FeedbackTitleKey(subject));
    if (subject == FeedbackSubject::TRANSLATION_HELP) {
        const std::string language = page::Localized("lang." + GameData::curLanguage);
        // Only the translation help title names the language. A translation without {0} is shown
        // as it stands.
        if (const std::size_t at = text.find("{0}"); at != std::string::npos)
            text.replace(at, 3, language);
    }
    // Kept even when there is no label, because EmailFallback puts the title into the mail's body.
    mainFormTitleText = text;
    if (mainFormTitle)
        page::FitText(*mainFormTitle, text, TITLE_SIZE, INNER);
}

// The flag is kept beside the button's own state because SubmitForm and MainValueChanged both
// decide by it.
void FeedbackPanel::SetSubmitEnabled(bool on) {
    submitEnabled = on;
    // The button's disabled look is the half alpha of a canvas group.
    if (submitButton)
        submitButton->SetDisabled(!on);
}

// submitEnabled also serves as "the message is not empty". The clear button is therefore shown on
// the first character only, and further typing does not restart its fade.
void FeedbackPanel::MainValueChanged(const std::string& text) {
    if (text.empty()) {
        HideClear(mainClear);
        SetSubmitEnabled(false);
    } else if (!submitEnabled) {
        SetSubmitEnabled(true);
        ShowClear(mainClear, MESSAGE);
    }
}

// Acts only when the field changes between empty and filled. An emptied name is stored at once, so
// it does not return on the next start, while a typed one is stored by SubmitForm and not at each
// key.
void FeedbackPanel::NameValueChanged(const std::string& text) {
    if (text.empty() && !nameFieldEmpty) {
        nameFieldEmpty = true;
        HideClear(nameClear);
        GameData::SaveName("");
    } else if (!text.empty() && nameFieldEmpty) {
        nameFieldEmpty = false;
        ShowClear(nameClear, NAME);
    }
}

// Works like NameValueChanged, with its own flag and the stored address.
void FeedbackPanel::EmailValueChanged(const std::string& text) {
    if (text.empty() && !emailFieldEmpty) {
        emailFieldEmpty = true;
        HideClear(emailClear);
        GameData::SaveEmail("");
    } else if (!text.empty() && emailFieldEmpty) {
        emailFieldEmpty = false;
        ShowClear(emailClear, EMAIL);
    }
}

// Emptying the field can already run NameValueChanged. The lines after it set the same state
// again, which does no harm: HideClear kills the running fade and starts a new one from the alpha
// reached.
void FeedbackPanel::ClearName() {
    TurnClear(NAME);
    nameField->SetText("");
    nameFieldEmpty = true;
    HideClear(nameClear);
    GameData::SaveName("");
}

void FeedbackPanel::ClearEmail() {
    TurnClear(EMAIL);
    emailField->SetText("");
    emailFieldEmpty = true;
    HideClear(emailClear);
    GameData::SaveEmail("");
}

// Switching off the send button is left to MainValueChanged, which sees the emptied text.
void FeedbackPanel::ClearMain() {
    HideClear(mainClear);
    TurnClear(MESSAGE);
    mainField->SetText("");
}

void FeedbackPanel::ShowClear(widgets::StandardButton* button, int index) {
    if (!button)
        return;
    button->SetDisabled(false);
    // A turn still running from the last clear is stopped before the angle is reset, or its next
    // step would overwrite the 0.
    clearTurns[std::size_t(index)].Kill();
    clearRotation[std::size_t(index)] = 0.0f;
    engine::ui::Element* holder = &Holder(button);
    auto& fade = clearFades[std::size_t(index)];
    fade.Kill();
    // The fade starts from the holder's present alpha, so showing a button that is still fading
    // out continues from there without a jump. It runs on real time, apart from the game's clock.
    fade = engine::tween::To<float>([holder] { return holder->Alpha(); },
                                    [holder](const float& a) { holder->SetAlpha(a); }, 1.0f,
                                    CLEAR_SHOW_SECONDS)
               .SetTimeMode(engine::tween::TimeMode::REAL)
               .SetTarget(this);
}

void FeedbackPanel::HideClear(widgets::StandardButton* button) {
    if (!button)
        return;
    // A button that is neither the name's nor the e-mail's is taken for the message's.
    const int index = button == nameClear ? NAME : button == emailClear ? EMAIL : MESSAGE;
    // Disabled at the start of the fade and not at its end, so the button takes no second click
    // while it disappears.
    button->SetDisabled(true);
    engine::ui::Element* holder = &Holder(button);
    auto& fade = clearFades[std::size_t(index)];
    fade.Kill();
    fade = engine::tween::To<float>([holder] { return holder->Alpha(); },
                                    [holder](const float& a) { holder->SetAlpha(a); }, 0.0f,
                                    CLEAR_HIDE_SECONDS)
               .SetTimeMode(engine::tween::TimeMode::REAL)
               .SetTarget(this);
}

// The previous turn is killed first, so two tweens never write the same angle. The new one starts
// from the current angle, which ShowClear has put back to 0. It holds a pointer into
// clearRotation, a member, so Clear kills it before the panel goes.
void FeedbackPanel::TurnClear(int index) {
    auto& turn = clearTurns[std::size_t(index)];
    turn.Kill();
    float* angle = &clearRotation[std::size_t(index)];
    turn = engine::tween::To<float>([angle] { return *angle; },
                                    [angle](const float& a) { *angle = a; }, CLEAR_TURN_DEGREES,
                                    CLEAR_TURN_SECONDS)
               .SetTimeMode(engine::tween::TimeMode::REAL)
               .SetTarget(this);
}

bool FeedbackPanel::IsOpen() const { return frame.page && frame.page->IsOpen(); }

// Called when the menus open the page: returns it to the place recorded in Build, wherever it was
// moved since.
void FeedbackPanel::PanelOpened() {
    if (frame.page)
        frame.page->SetPosition(restingPosition);
}

std::string FeedbackPanel::CurrentOptionText() const {
    // A negative value means no choice. The empty text then leaves the mail's subject with just
    // its fixed beginning.
    if (!subjectDropdown || subjectDropdown->Value() < 0)
        return {};
    return subjectDropdown->Options()[std::size_t(subjectDropdown->Value())];
}

void FeedbackPanel::Update() {
    page::Dim(frame);
    if (!frame.page)
        return;
    // The typing guard.
    const bool typing = mainField->IsEditing() || nameField->IsEditing() ||
                        emailField->IsEditing() || subjectDropdown->IsOpen();
    if (typing) {
        sinceTyping = 0.0f;
        touchBlockerOn = true;
    } else if (touchBlockerOn) {
        // Unscaled time, so a slowed or stopped game clock does not keep the blocker up.
        sinceTyping += engine::core::Time::unscaledDeltaTime();
        if (sinceTyping >= BLOCKER_LINGER)
            touchBlockerOn = false;
    }
    touchBlocker->SetVisible(touchBlockerOn);

    const MenuController* menus = MenuController::instance;
    const bool overlay = menus ? menus->loadingOverlayOn : submitting;
    loadingOverlay->SetVisible(overlay);
}

// [SECTION] sending

const services::ServiceSettings& FeedbackPanel::Settings() {
    // Settings given from outside come before both the running services' and the file's. The
    // returned reference points to an object that outlives the call, so callers can keep
    // references into it while they work.
    if (settingsGiven)
        return settings;
    // The services' start-up read them once for the run; a scene without it (a tool) reads
    // them here, once.
    if (const services::OnlineServicesKit* kit = services::OnlineServices())
        return kit->settings;
    // The flag keeps the file from being read again at each call, even when what it held was
    // empty.
    if (!settingsLoaded) {
        settings = services::ServiceSettings::Load();
        settingsLoaded = true;
    }
    return settings;
}

// Translation help uses the form stored as localization. OTHER leaves the switch, so the last
// return also serves a value outside the enum and there is always a form to return.
const services::FeedbackForm& FeedbackPanel::Form(FeedbackSubject subject) {
    const services::ServiceSettings& settings = Settings();
    switch (subject) {
        case FeedbackSubject::COIN_REQUEST: return settings.coinRequest;
        case FeedbackSubject::FEATURE_REQUEST: return settings.featureRequest;
        case FeedbackSubject::BUG_REPORT: return settings.bugReport;
        case FeedbackSubject::TRANSLATION_HELP: return settings.localization;
        case FeedbackSubject::OTHER: break;
    }
    return settings.other;
}

void FeedbackPanel::SubmitForm() {
    // One post at a time, and none without a message, since submitEnabled is true only while the
    // message field holds text.
    if (submitting || !submitEnabled || !mainField)
        return;
    MenuController* menus = MenuController::instance;
    TOSSMERE_ASSERT(menus, "FeedbackPanel shows its results through the MenuController: add one "
                           "to the Interface object");
    if (!menus)
        return;
    // Opened before the checks, so each way out from here on has to close it again: Fail does so
    // before a post, Finished after one.
    menus->OpenLoadingOverlay();
    const FeedbackSubject subject = FeedbackSubjectAt(curSubject).value_or(FeedbackSubject::OTHER);
    // Filled by position, so the order must match FeedbackMessage: message, name, e-mail, device,
    // version, language.
    const FeedbackMessage entry{mainField->Text(), nameField->Text(), emailField->Text(),
                                deviceModel,       GameData::ver,     GameData::curLanguage};
    std::string why;
    const std::optional<FormFields> fields =
        BuildFeedbackForm(subject, entry, Form(subject).fieldIds, &why);
    // Kept whatever becomes of the post.
    GameData::SaveName(entry.name);
    GameData::SaveEmail(entry.email);
    // The address is asked for only when the fields were built, so why keeps the reason of the
    // step that failed first.
    const std::string url = fields ? FeedbackPostUrl(Form(subject).url, &why) : std::string();
    if (!fields || url.empty()) {
        Fail(std::string("Feedback: the ") + FeedbackSubjectName(subject) +
             " was not sent: " + why);
        return;
    }
    // Nothing would drain the answer without the queue's component: the page would wait
    // behind its overlay for ever.
    TOSSMERE_ASSERT(services::ExecuteOnMainThread::RunOnMainThread,
                    "FeedbackPanel hands the form service's answer to the main thread: create "
                    "the ExecuteOnMainThread object before the flip scene");
    // The same condition as the assertion, tested again so that a program that continues past it
    // still closes the overlay and tells the user.
    if (!services::ExecuteOnMainThread::RunOnMainThread) {
        Fail("Feedback: no main-thread queue to take the answer; nothing was sent");
        return;
    }
    engine::net::HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded; charset=UTF-8"}};
    request.body = engine::net::FormEncode(*fields);
    request.timeoutSeconds = requestTimeout;
    // Set only after the last check and before Send, so it stands for a post that is really under
    // way. Finished clears it.
    submitting = true;
    // The page may be destroyed while the post runs. The reference then gives null on the main
    // thread, where a captured this would dangle.
    engine::scene::Ref<FeedbackPanel> self(this);
    http->Send(std::move(request), [self](engine::net::HttpResponse response) {
        // On the client's worker: only the (static) queue is touched here.
        services::ExecuteOnMainThread::Post([self, response = std::move(response)] {
            if (FeedbackPanel* panel = self.Get())
                panel->Finished(response);
            else
                engine::core::LogInfo("Feedback: the page was gone when the form service answered");
        });
    });
}

// For failures before anything was sent. The reason goes to the log only, and the user gets the
// same popup as for a missing answer, since the service never received the message.
void FeedbackPanel::Fail(const std::string& why) {
    engine::core::LogWarning(why);
    submitting = false;
    if (MenuController* menus = MenuController::instance) {
        menus->CloseLoadingOverlay();
        menus->OpenFeedbackFailedNetworkErrorPopup();
    }
}

void FeedbackPanel::Finished(const engine::net::HttpResponse& response) {
    // Cleared before the controller is tested, so a page left without one can still send again
    // later.
    submitting = false;
    MenuController* menus = MenuController::instance;
    if (!menus)
        return;
    menus->CloseLoadingOverlay();
    // The message is emptied only on success. After a refusal or a missing answer it stays in the
    // field, for another try or for EmailFallback.
    switch (ClassifyFeedbackAnswer(response.status, response.networkError)) {
        case FeedbackResult::HTTP_ERROR:
            engine::core::LogWarning("Feedback: the form service refused the message (HTTP " +
                                     std::to_string(response.status) + ")");
            menus->OpenFeedbackFailedHTTPErrorPopup();
            break;
        case FeedbackResult::NETWORK_ERROR:
            // A status of 0 can come without an error text, so the log line gets a fixed one.
            engine::core::LogWarning("Feedback: no answer from the form service: " +
                                     (response.networkError.empty() ? std::string("no response")
                                                                    : response.networkError));
            menus->OpenFeedbackFailedNetworkErrorPopup();
            break;
        case FeedbackResult::SENT:
            engine::core::LogInfo("Feedback: message sent");
            // Emptying the field also switches off sending through MainValueChanged, so the same
            // message is not sent twice by a second tap. Name and e-mail stay for the next one.
            mainField->SetText("");
            menus->OpenFeedbackSuccessPopup();
            break;
    }
}

// Reads the fields as they are now, not as they were when the post failed, so later edits go into
// the mail. Subject, body and link are built before the message field is emptied, since the body
// is made from it.
void FeedbackPanel::EmailFallback() {
    if (!mainField)
        return;
    emailSubject = FeedbackEmailSubject(CurrentOptionText());
    emailBody =
        FeedbackEmailBody(mainFormTitleText, mainField->Text(), nameField->Text(), emailField->Text());
    const std::string& address = Settings().feedbackEmail;
    // FeedbackMailto logs an address it refuses but not an empty one, so that case is reported
    // here.
    if (address.empty())
        engine::core::LogWarning("Feedback: no feedback e-mail address is set; the mail opens "
                                 "without one");
    lastMailto = FeedbackMailto(address, emailSubject, emailBody);
    engine::platform::OpenURL(lastMailto);
    // The message is on its way in the mail app. The clear button follows the emptied
    // field (hidden), rather than standing beside nothing to clear.
    mainField->SetText("");
}

}  // namespace game::ui::menus
