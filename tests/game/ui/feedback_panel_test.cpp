// The feedback page on the interface canvas: submit follows the message, each clear button
// follows its field, the name and address are stored when emptied and otherwise only on
// submit, the title follows the subject and the language, the blocker covers the screen
// while the user types, and a language change keeps what was written.

#include "game/ui/menus/feedback_panel.h"

#include <gtest/gtest.h>

#include "engine/platform/preference_store.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "game/state/game_data.h"
#include "game/ui/widgets/button.h"
#include "tests/game/ui/menu_page_fixture.h"

namespace game::ui::menus {
namespace {

using GameData = state::GameData;

class FeedbackPanelTest : public test::MenuPageTest {
  protected:
    FeedbackPanel* Add() {
        panel = interface->AddComponent<FeedbackPanel>();
        panel->settingsGiven = true;
        Frame();
        EXPECT_NE(panel->mainField, nullptr);
        return panel;
    }
    // Whether a clear button is shown: enabled, and faded in.
    bool Shown(const widgets::StandardButton* button) const {
        return !button->IsDisabled() && button->Parent()->Alpha() > 0.99f;
    }
    bool Hidden(const widgets::StandardButton* button) const {
        return button->IsDisabled() && button->Parent()->Alpha() < 0.01f;
    }
    static std::string StoredEmail() {
        return engine::platform::PreferenceStore::Shared().GetString("savedEmail", "<none>");
    }
    static std::string StoredName() {
        return engine::platform::PreferenceStore::Shared().GetString("savedName", "<none>");
    }
    FeedbackPanel* panel = nullptr;
};

TEST_F(FeedbackPanelTest, SubmitAndTheMessagesClearButtonFollowTheMessage) {
    Add();
    EXPECT_FALSE(panel->submitEnabled);
    EXPECT_TRUE(panel->submitButton->IsDisabled());
    EXPECT_TRUE(Hidden(panel->mainClear));

    panel->mainField->SetText("H");
    Wait(0.4f);
    EXPECT_TRUE(panel->submitEnabled);
    EXPECT_FALSE(panel->submitButton->IsDisabled());
    EXPECT_TRUE(Shown(panel->mainClear));

    // Deleting the last character turns both off again; one character turns them back on.
    panel->mainField->SetText("Hi");
    panel->mainField->SetText("");
    Wait(0.3f);
    EXPECT_FALSE(panel->submitEnabled);
    EXPECT_TRUE(Hidden(panel->mainClear));
    panel->mainField->SetText("x");
    Wait(0.4f);
    EXPECT_TRUE(panel->submitEnabled);
    EXPECT_TRUE(Shown(panel->mainClear));

    panel->ClearMain();
    Wait(0.4f);
    EXPECT_EQ(panel->mainField->Text(), "");
    EXPECT_FALSE(panel->submitEnabled);
    EXPECT_TRUE(Hidden(panel->mainClear));
    EXPECT_FLOAT_EQ(panel->clearRotation[2], 65.0f);
}

TEST_F(FeedbackPanelTest, StartFillsTheStoredNameAndAddressWithTheirClearButtons) {
    GameData::SaveName("Ann");
    Add();
    Wait(0.1f);
    EXPECT_EQ(panel->nameField->Text(), "Ann");
    EXPECT_EQ(panel->emailField->Text(), "");
    EXPECT_FALSE(panel->nameFieldEmpty);
    EXPECT_TRUE(panel->emailFieldEmpty);
    EXPECT_TRUE(Shown(panel->nameClear)) << "shown at once for a stored name";
    EXPECT_TRUE(Hidden(panel->emailClear));
    EXPECT_TRUE(Hidden(panel->mainClear));
}

TEST_F(FeedbackPanelTest, ANameOrAddressIsStoredWhenEmptiedButNotWhileTyped) {
    GameData::SaveName("Ann");
    GameData::SaveEmail("ann@example.org");
    Add();
    // Typed text waits for a submit.
    panel->nameField->SetText("Annie");
    panel->emailField->SetText("annie@example.org");
    EXPECT_EQ(StoredName(), "Ann");
    EXPECT_EQ(StoredEmail(), "ann@example.org");

    // Emptied by hand: stored at once, and the clear button goes.
    panel->emailField->SetText("");
    Wait(0.3f);
    EXPECT_EQ(StoredEmail(), "");
    EXPECT_EQ(GameData::savedEmail, "");
    EXPECT_TRUE(panel->emailFieldEmpty);
    EXPECT_TRUE(Hidden(panel->emailClear));
    EXPECT_EQ(StoredName(), "Ann") << "the other field is left alone";

    // The clear button does the same, with its turn.
    panel->ClearName();
    Wait(0.4f);
    EXPECT_EQ(panel->nameField->Text(), "");
    EXPECT_EQ(StoredName(), "");
    EXPECT_TRUE(Hidden(panel->nameClear));
    EXPECT_FLOAT_EQ(panel->clearRotation[0], 65.0f);

    // Typing again brings the clear button back, upright.
    panel->nameField->SetText("B");
    Wait(0.4f);
    EXPECT_TRUE(Shown(panel->nameClear));
    EXPECT_FLOAT_EQ(panel->clearRotation[0], 0.0f);
}

TEST_F(FeedbackPanelTest, TheTitleFollowsTheSubjectAndTheLanguage) {
    Add();
    EXPECT_EQ(panel->curSubject, 0);
    EXPECT_EQ(panel->mainFormTitleText, "Request a coin");
    panel->subjectDropdown->SetValue(2);
    EXPECT_EQ(panel->curSubject, 2);
    EXPECT_EQ(panel->mainFormTitleText, "Report a bug");
    EXPECT_EQ(panel->CurrentOptionText(), "Bug report");
    panel->SubjectChanged(3);
    EXPECT_EQ(panel->mainFormTitleText, "Help improve the English translation");
    // In Japanese the title names Japanese in its own words.
    SwitchLanguage("ja");
    EXPECT_EQ(panel->curSubject, 3);
    EXPECT_NE(panel->mainFormTitleText.find("日本語"), std::string::npos)
        << panel->mainFormTitleText;
    EXPECT_EQ(panel->mainFormTitle->Text(), panel->mainFormTitleText);
    // A subject outside the five is refused with a log line.
    panel->SubjectChanged(9);
    EXPECT_EQ(panel->curSubject, 0);
    EXPECT_TRUE(log.Contains("Feedback: no subject 9")) << log.Text();
}

TEST_F(FeedbackPanelTest, ALanguageChangeKeepsWhatWasWritten) {
    Add();
    panel->mainField->SetText("Please add the 2 euro coin");
    panel->nameField->SetText("Ann");
    panel->subjectDropdown->SetValue(1);
    SwitchLanguage("ar");
    Wait(0.4f);
    EXPECT_EQ(panel->mainField->Text(), "Please add the 2 euro coin");
    EXPECT_EQ(panel->nameField->Text(), "Ann");
    EXPECT_EQ(panel->subjectDropdown->Value(), 1);
    EXPECT_TRUE(panel->submitEnabled);
    EXPECT_TRUE(Shown(panel->mainClear));
    EXPECT_TRUE(Shown(panel->nameClear));
    EXPECT_TRUE(Hidden(panel->emailClear));
    EXPECT_EQ(StoredName(), "<none>") << "rebuilding the page stores nothing";
}

TEST_F(FeedbackPanelTest, TheBlockerCoversTheScreenWhileTheUserTypes) {
    Add();
    EXPECT_FALSE(panel->touchBlocker->IsVisible());
    panel->nameField->BeginEdit();
    Frame();
    EXPECT_TRUE(panel->touchBlockerOn);
    EXPECT_TRUE(panel->touchBlocker->IsVisible());
    panel->nameField->EndEdit();
    Wait(0.05f);
    EXPECT_FALSE(panel->touchBlocker->IsVisible());
    panel->subjectDropdown->Open();
    Frame();
    EXPECT_TRUE(panel->touchBlocker->IsVisible());
    panel->subjectDropdown->Close();
    Wait(0.05f);
    EXPECT_FALSE(panel->touchBlocker->IsVisible());
}

}  // namespace
}  // namespace game::ui::menus
