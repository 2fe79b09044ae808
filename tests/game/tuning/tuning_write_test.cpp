/*
 * Checks that one value in a tuning text can be changed while the rest stays as it was. The
 * parameterised cases pass whole texts through ReplaceValue and compare the whole result. The
 * fixture then runs WriteValue on a real file in a temporary folder, reading it back both as raw
 * text and through the Tuning loader. Refused writes must give a message or leave the disk as it
 * was.
 */
#include "game/tuning/tuning_write.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/tuning/tuning.h"
#include "tests/engine/platform/temp_folder.h"

namespace game::tuning {
namespace {

// text and expected are complete file contents, so a stray change anywhere fails the case. An
// empty note means that no comment line is added.
struct ReplaceCase {
    const char* name;
    const char* text;
    const char* key;
    const char* value;
    const char* note;
    const char* expected;
};

void PrintTo(const ReplaceCase& c, std::ostream* os) {
    *os << c.name;
}

class Replace : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(Replace, ChangesOnlyTheKeysLine) {
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(ReplaceValue(c.text, c.key, c.value, c.note), c.expected);
}

// The key must match as a whole and outside comments: minStrength skips minStrengthX, and "#
// maxStrength = 9" is passed over. Only the value's characters are swapped, so the three spaces
// before "# why one", the \r\n ends and a missing last newline survive. A note goes on its own
// line above the key unless it already stands there.
INSTANTIATE_TEST_SUITE_P(
    Cases, Replace,
    ::testing::Values(
        ReplaceCase{"CommentsAndOtherKeysStay", "# swipes\nminSwipeMag = 200\nmaxSwipeMag = 1000\n",
                    "maxSwipeMag", "900", "",
                    "# swipes\nminSwipeMag = 200\nmaxSwipeMag = 900\n"},
        ReplaceCase{"TrailingCommentStays", "a = 1   # why one\nb = 2\n", "a", "1.5", "",
                    "a = 1.5   # why one\nb = 2\n"},
        ReplaceCase{"KeyThatIsAPrefixOfAnotherIsNotTouched", "minStrengthX = 1\nminStrength = 2\n",
                    "minStrength", "3", "", "minStrengthX = 1\nminStrength = 3\n"},
        ReplaceCase{"CommentedOutKeyIsNotTheKey", "# maxStrength = 9\nmaxStrength = 3.1\n",
                    "maxStrength", "2", "", "# maxStrength = 9\nmaxStrength = 2\n"},
        ReplaceCase{"NoteGoesAboveTheKey", "x = 1\ny = 2\n", "y", "3", "felt floaty",
                    "x = 1\n# felt floaty\ny = 3\n"},
        ReplaceCase{"SameNoteIsNotAddedTwice", "# felt floaty\ny = 3\n", "y", "4", "felt floaty",
                    "# felt floaty\ny = 4\n"},
        ReplaceCase{"MissingKeyIsAppended", "x = 1\n", "y", "2", "new", "x = 1\n# new\ny = 2\n"},
        ReplaceCase{"NoLastNewlineStaysSo", "x = 1\ny = 2", "y", "5", "", "x = 1\ny = 5"},
        ReplaceCase{"WindowsLineEndsStay", "x = 1\r\ny = 2\r\n", "x", "7", "",
                    "x = 7\r\ny = 2\r\n"},
        ReplaceCase{"NoSpacesStaysWithout", "x=1\n", "x", "2", "", "x=2\n"}));

class WriteValueTest : public ::testing::Test {
  protected:
    // The file is opened afresh on each call, so the result is what is on disk at that moment. A
    // file that cannot be opened reads as empty text.
    std::string Read() const {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Write(const std::string& text) { std::ofstream(path) << text; }

    engine::test::TempFolder folder;
    // Must stay below folder: members are initialised in the order they are declared, and this one
    // uses folder's path.
    std::filesystem::path path = std::filesystem::path(folder.path()) / "swipe_manager.txt";
};

TEST_F(WriteValueTest, WritesTheFileSoTheLoaderReadsTheNewValue) {
    Write("# strengths\nmaxStrength = 3.1\nminStrength = 0.3\n");
    const WriteBackResult result = WriteValue(path, "maxStrength", "2.5", "tuned by hand");
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(Read(), "# strengths\n# tuned by hand\nmaxStrength = 2.5\nminStrength = 0.3\n");
    Tuning tuning;
    ASSERT_TRUE(tuning.LoadFile(path));
    EXPECT_FLOAT_EQ(tuning.GetFloat("maxStrength", 0.0f), 2.5f);
    // After a successful write, no file with the .writing ending may remain beside the target.
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".writing"));
}

TEST_F(WriteValueTest, TextThatWouldBreakTheFileIsRefusedAndTheFileIsUntouched) {
    const std::string before = "maxStrength = 3.1\n";
    Write(before);
    // Each row would change the file's meaning: a line break in the value or note starts a new
    // setting, a # cuts the value short, and an = in the key moves the split. The first row spells
    // out std::tuple to fix the element type that the braces after it convert to.
    for (const auto& [key, value, note] :
         {std::tuple{"maxStrength", "2\nminStrength = 9", ""}, {"maxStrength", "2 # x", ""},
          {"maxStrength", "", ""}, {"max=Strength", "2", ""}, {"maxStrength", "2", "a\nb = 1"}}) {
        const WriteBackResult result = WriteValue(path, key, value, note);
        EXPECT_FALSE(result.ok) << key << " = " << value;
        EXPECT_FALSE(result.message.empty());
    }
    // Read once after all five refusals, so a write by any of them would show here.
    EXPECT_EQ(Read(), before);
}

// A missing key is appended, but a missing file is an error and must not be created.
TEST_F(WriteValueTest, AMissingFileIsReportedNotMade) {
    const WriteBackResult result = WriteValue(path, "maxStrength", "2");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace game::tuning
