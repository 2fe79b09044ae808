#include "engine/ui/input_field.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/focus.h"
#include "engine/ui_text/shaped_text_layouter.h"
#include "tests/engine/ui/recording_text_input.h"

namespace engine::ui {
namespace {

// A 700 × 100 field centred on the reference screen (scale 1), laid out by the real text
// engine, with a recording platform text input behind the canvas.
class InputFieldTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { layouter = std::make_shared<ui_text::ShapedTextLayouter>(); }
    static void TearDownTestSuite() { layouter.reset(); }

    InputFieldTest() {
        canvas.SetScreen({1080, 1920});
        canvas.SetTextInputHost(&host);
        field = &canvas.Root().Add<InputField>(layouter, "field");
        field->SetSize({700.0f, 100.0f});
        field->valueChanged.Connect([this](const std::string& v) { changes.push_back(v); })
            .Release();
        canvas.Update();
    }

    void Type(std::string_view text) { canvas.TextInput(text); }
    void Press(KeyCode key, bool shift = false, bool control = false) {
        KeyEvent event;
        event.key = key;
        event.shift = shift;
        event.control = control;
        canvas.KeyDown(event);
    }
    void Tap(glm::vec2 at) {
        canvas.PointerDown(at);
        canvas.PointerUp(at);
    }

    static std::shared_ptr<ui_text::ShapedTextLayouter> layouter;
    test::RecordingTextInput host;  // outlives the canvas, which stops it at the end
    Canvas canvas;
    InputField* field = nullptr;
    std::vector<std::string> changes;
};

std::shared_ptr<ui_text::ShapedTextLayouter> InputFieldTest::layouter;

TEST_F(InputFieldTest, TapStartsTheEditAndTheInputMethodTapOutsideEndsIt) {
    std::vector<std::string> ended;
    auto connection = field->endEdit.Connect([&](const std::string& v) { ended.push_back(v); });
    Tap(field->ScreenRect().Center());
    ASSERT_TRUE(field->IsEditing());
    EXPECT_TRUE(host.active);
    ASSERT_FALSE(host.rects.empty());
    // The input method's window is told where the caret is: inside the field.
    EXPECT_TRUE(field->ScreenRect().Contains(host.rects.back().Center()));

    Type("hi");
    EXPECT_EQ(field->Text(), "hi");
    Tap({100.0f, 100.0f});
    EXPECT_FALSE(field->IsEditing());
    EXPECT_FALSE(host.active);
    EXPECT_EQ(ended, std::vector<std::string>{"hi"});
    // Typing now goes nowhere.
    Type("x");
    EXPECT_EQ(field->Text(), "hi");
}

// An input method composes in place: shown underlined at the caret, not committed, the
// window following the caret as it grows; the commit replaces the composition.
TEST_F(InputFieldTest, ImeCompositionIsShownButNotCommittedUntilChosen) {
    field->BeginEdit();
    Type("I said ");
    const float caretBefore = field->CaretRect().min.x;
    canvas.TextEditing("ni", 2);
    EXPECT_EQ(field->Text(), "I said ");
    EXPECT_EQ(field->Composition(), "ni");
    EXPECT_GT(field->CaretRect().min.x, caretBefore);
    EXPECT_GT(host.rects.back().min.x, caretBefore);
    canvas.TextEditing("\xE4\xBD\xA0", 1);  // 你, still composing
    EXPECT_EQ(field->Text(), "I said ");
    // Keys belong to the input method while it composes.
    Press(KeyCode::BACKSPACE);
    EXPECT_EQ(field->Text(), "I said ");

    canvas.BuildDrawList();
    const std::size_t composingQuads = canvas.GetDrawList().QuadCount();
    canvas.TextEditing("", 0);
    Type("\xE4\xBD\xA0\xE5\xA5\xBD");  // 你好 committed
    EXPECT_EQ(field->Text(), "I said \xE4\xBD\xA0\xE5\xA5\xBD");
    EXPECT_EQ(field->Composition(), "");
    EXPECT_EQ(field->Caret(), field->Text().size());
    EXPECT_EQ(changes.back(), field->Text());
    // The underline went with the composition: one glyph more, one underline less.
    canvas.BuildDrawList();
    EXPECT_EQ(canvas.GetDrawList().QuadCount(), composingQuads);
}

// A dead key shows its accent as a composition; the next key commits the accented letter.
TEST_F(InputFieldTest, DeadKeyComposesIntoOneLetter) {
    field->BeginEdit();
    Type("caf");
    canvas.TextEditing("\xC2\xB4", 1);  // ´ waiting for its letter
    EXPECT_EQ(field->Text(), "caf");
    canvas.TextEditing("", 0);
    Type("\xC3\xA9");
    EXPECT_EQ(field->Text(), "caf\xC3\xA9");
    EXPECT_EQ(changes, (std::vector<std::string>{"caf", "caf\xC3\xA9"}));
}

struct DeletionCase {
    const char* name;
    std::string text;
    KeyCode key;
    std::size_t caret;  // where the caret stands before the key
    std::string left;
};

void PrintTo(const DeletionCase& c, std::ostream* os) {
    *os << c.name;
}

class InputFieldDeletionTest : public InputFieldTest,
                               public ::testing::WithParamInterface<DeletionCase> {};

// Backspace and Delete take a whole user-perceived character, never part of one.
TEST_P(InputFieldDeletionTest, RemovesOneWholeCharacter) {
    const DeletionCase& c = GetParam();
    field->SetText(c.text);
    field->BeginEdit();
    field->Select(c.caret, c.caret);
    Press(c.key);
    EXPECT_EQ(field->Text(), c.left);
}

INSTANTIATE_TEST_SUITE_P(
    Clusters, InputFieldDeletionTest,
    ::testing::Values(
        DeletionCase{"composedBackspace", "caf\xC3\xA9", KeyCode::BACKSPACE, 5, "caf"},
        DeletionCase{"decomposedBackspace", "cafe\xCC\x81", KeyCode::BACKSPACE, 6, "caf"},
        DeletionCase{"decomposedDelete", "cafe\xCC\x81!", KeyCode::DELETE, 3, "caf!"},
        // سلام: the last letter (two bytes) goes, the rest stays whole.
        DeletionCase{"arabicBackspace", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", KeyCode::BACKSPACE,
                     8, "\xD8\xB3\xD9\x84\xD8\xA7"},
        DeletionCase{"arabicWithHarakaDelete", "\xD8\xB3\xD9\x8E\xD9\x84", KeyCode::DELETE, 0,
                     "\xD9\x84"},
        DeletionCase{"emojiWithToneBackspace", "ok\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",
                     KeyCode::BACKSPACE, 10, "ok"}),
    [](const ::testing::TestParamInfo<DeletionCase>& info) { return info.param.name; });

TEST_F(InputFieldTest, PasteReplacesTheSelectionAndCutCopiesToTheClipboard) {
    field->SetText("hello world");
    field->BeginEdit();
    field->Select(6, 11);
    EXPECT_EQ(field->SelectedText(), "world");
    Press(KeyCode::C, false, true);
    EXPECT_EQ(host.clipboard, "world");
    host.clipboard = "there\r\nfriend";
    Press(KeyCode::V, false, true);
    // One line: the pasted line break became a space.
    EXPECT_EQ(field->Text(), "hello there friend");
    EXPECT_EQ(field->Caret(), field->Text().size());

    Press(KeyCode::A, false, true);
    Press(KeyCode::X, false, true);
    EXPECT_EQ(host.clipboard, "hello there friend");
    EXPECT_EQ(field->Text(), "");
}

TEST_F(InputFieldTest, CharacterLimitCountsCharactersAndCutsPastesAtOne) {
    field->SetCharacterLimit(5);
    field->BeginEdit();
    Type("cafe\xCC\x81");  // five code points, four characters
    EXPECT_EQ(field->Text(), "cafe\xCC\x81");
    Type("s!");
    EXPECT_EQ(field->Text(), "cafe\xCC\x81s");
    Type("x");
    EXPECT_EQ(field->Text(), "cafe\xCC\x81s");
    // A paste over a selection gets the room the selection frees, cut at a whole character.
    field->Select(0, 2);
    host.clipboard = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";  // 日本語
    Press(KeyCode::V, false, true);
    EXPECT_EQ(field->Text(), "\xE6\x97\xA5\xE6\x9C\xAC" "fe\xCC\x81s");
    // SetText obeys the limit too.
    field->SetText("abcdefgh");
    EXPECT_EQ(field->Text(), "abcde");
}

TEST_F(InputFieldTest, ContentTypeRefusesWhatDoesNotFitAndKeepsTheSelection) {
    field->SetContentType(ContentType::INTEGER);
    field->BeginEdit();
    Type("12");
    field->Select(0, 2);
    Type("x");
    EXPECT_EQ(field->Text(), "12");
    EXPECT_EQ(field->SelectedText(), "12");
    Type("-7");
    EXPECT_EQ(field->Text(), "-7");
    // Switching type filters what is there.
    field->SetContentType(ContentType::EMAIL);
    field->SetText("a b@c");
    EXPECT_EQ(field->Text(), "ab@c");
    Type("@");
    EXPECT_EQ(field->Text(), "ab@c");
}

TEST_F(InputFieldTest, EnterSubmitsOneLineAndBreaksMultiLine) {
    std::vector<std::string> submitted;
    auto connection =
        field->submitted.Connect([&](const std::string& v) { submitted.push_back(v); });
    field->BeginEdit();
    Type("done");
    Press(KeyCode::RETURN);
    EXPECT_EQ(submitted, std::vector<std::string>{"done"});
    EXPECT_FALSE(field->IsEditing());

    field->SetMultiLine(true);
    field->BeginEdit();
    Press(KeyCode::RETURN);
    Type("more");
    EXPECT_EQ(field->Text(), "done\nmore");
    EXPECT_EQ(submitted.size(), 1u);
    EXPECT_TRUE(field->IsEditing());
}

TEST_F(InputFieldTest, ArrowsHomeEndAndShiftSelectInLeftToRightText) {
    field->SetText("one two");
    field->BeginEdit();
    Press(KeyCode::HOME);
    EXPECT_EQ(field->Caret(), 0u);
    Press(KeyCode::RIGHT);
    Press(KeyCode::RIGHT, true);
    EXPECT_EQ(field->SelectedText(), "n");
    Press(KeyCode::RIGHT, true, true);
    EXPECT_EQ(field->SelectedText(), "ne ");
    // An arrow without shift collapses the selection to its edge on that side.
    Press(KeyCode::LEFT);
    EXPECT_EQ(field->Caret(), 1u);
    EXPECT_EQ(field->SelectedText(), "");
    Press(KeyCode::END, true);
    EXPECT_EQ(field->SelectedText(), "ne two");
}

// Right-to-left text: the caret's place on screen moves the way the arrow points.
TEST_F(InputFieldTest, ArrowsMoveTheCaretVisuallyInArabic) {
    const std::string salam = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85";  // سلام
    field->SetText(salam);
    field->BeginEdit();
    const Rect inner = field->ScreenRect();
    // At the end of the text the caret stands at its left, the text sitting at the right.
    const float atEnd = field->CaretRect().min.x;
    Press(KeyCode::HOME);
    const float atStart = field->CaretRect().min.x;
    EXPECT_GT(atStart, atEnd);
    EXPECT_GT(atStart, inner.Center().x);
    // Left from the start walks on through the word, one letter (two bytes) a step.
    std::vector<std::size_t> carets;
    float lastX = atStart;
    for (int i = 0; i < 4; ++i) {
        Press(KeyCode::LEFT);
        carets.push_back(field->Caret());
        EXPECT_LT(field->CaretRect().min.x, lastX) << "step " << i;
        lastX = field->CaretRect().min.x;
    }
    EXPECT_EQ(carets, (std::vector<std::size_t>{2, 4, 6, 8}));
    Press(KeyCode::RIGHT);
    EXPECT_EQ(field->Caret(), 6u);
}

TEST_F(InputFieldTest, TapPlacesTheCaretDragSelectsDoubleTapPicksAWord) {
    field->SetText("pick this word");
    canvas.Update();
    field->BeginEdit();
    // Find where the caret stands before "this" and after it.
    field->Select(5, 5);
    const glm::vec2 beforeThis = field->CaretRect().Center();
    field->Select(9, 9);
    const glm::vec2 afterThis = field->CaretRect().Center();

    Tap(beforeThis);
    EXPECT_EQ(field->Caret(), 5u);
    canvas.Tick(1.0f);
    canvas.PointerDown(beforeThis);
    canvas.PointerMove(beforeThis + glm::vec2(30.0f, 0.0f));
    canvas.PointerMove(afterThis);
    canvas.PointerUp(afterThis);
    EXPECT_EQ(field->SelectedText(), "this");

    canvas.Tick(1.0f);
    const glm::vec2 inWord = (beforeThis + afterThis) * 0.5f + glm::vec2(60.0f, 0.0f);
    Tap(inWord);
    canvas.Tick(0.1f);
    Tap(inWord);
    EXPECT_EQ(field->SelectedText(), "word");
}

TEST_F(InputFieldTest, FocusNavigationReachesTheFieldAndEnterStartsTheEdit) {
    FocusNavigator focus(canvas);
    ASSERT_TRUE(focus.Next());
    EXPECT_EQ(focus.Focused(), field);
    focus.Activate();
    EXPECT_TRUE(field->IsEditing());
    // Tab ends the edit and is left for the focus to use.
    KeyEvent tab;
    tab.key = KeyCode::TAB;
    EXPECT_FALSE(canvas.KeyDown(tab));
    EXPECT_FALSE(field->IsEditing());
}

TEST_F(InputFieldTest, CaretBlinksOnRealTimeAndTypingShowsItAgain) {
    field->BeginEdit();
    EXPECT_TRUE(field->CaretVisible());
    canvas.Tick(0.6f);
    EXPECT_FALSE(field->CaretVisible());
    EXPECT_TRUE(canvas.IsDirty());
    Type("a");
    EXPECT_TRUE(field->CaretVisible());
}

TEST_F(InputFieldTest, MultiLineMovesBetweenLinesAndKeepsTheCaretInView) {
    field->SetMultiLine(true);
    field->SetSize({700.0f, 160.0f});
    field->SetText("first\nsecond\nthird\nfourth\nfifth\nsixth");
    canvas.Update();
    field->BeginEdit();
    // At the end, the caret (on the last line) is inside the field: the text scrolled up.
    EXPECT_TRUE(field->ScreenRect().Contains(field->CaretRect().Center()));
    field->Select(2, 2);
    const float x = field->CaretRect().min.x;
    Press(KeyCode::DOWN);
    // On "second", at the place nearest below the caret (within one letter's width).
    EXPECT_GE(field->Caret(), 6u);
    EXPECT_LE(field->Caret(), 9u);
    EXPECT_NEAR(field->CaretRect().min.x, x, 20.0f);
    EXPECT_LT(field->CaretRect().max.y, field->ScreenRect().max.y - 40.0f);
    const std::size_t onSecond = field->Caret();
    Press(KeyCode::UP, true);
    EXPECT_LE(field->Caret(), 3u);
    EXPECT_EQ(field->SelectionAnchor(), onSecond);
    EXPECT_NE(field->SelectedText().find('\n'), std::string::npos);
    Press(KeyCode::END);
    EXPECT_EQ(field->Caret(), 5u);
    EXPECT_TRUE(field->ScreenRect().Contains(field->CaretRect().Center()));
}

TEST_F(InputFieldTest, PlaceholderShowsOnlyWhileEmptyAndDestroyingTheFieldStopsInput) {
    field->SetPlaceholder("Your message");
    canvas.BuildDrawList();
    const std::size_t withPlaceholder = canvas.GetDrawList().QuadCount();
    EXPECT_GT(withPlaceholder, 10u);
    field->SetText("ok");
    canvas.BuildDrawList();
    EXPECT_LT(canvas.GetDrawList().QuadCount(), withPlaceholder);

    field->BeginEdit();
    ASSERT_TRUE(host.active);
    canvas.Root().Destroy(*field);
    EXPECT_EQ(canvas.KeyboardFocus(), nullptr);
    EXPECT_FALSE(host.active);
}

}  // namespace
}  // namespace engine::ui
