/*
 * Tests changing tuning values in a running game. A tweakable ties a name to a key of a tuning
 * file and to a live component's value; Set parses and checks a text before it changes that value,
 * the console's tweak command leads to the same result, and WriteBack puts the live value into the
 * file. The scene is started for each test because the live values are those of its components.
 */
#include "game/devtools/param_tweaker.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/flip/accelerometer_manager.h"
#include "game/flip/swipe_manager.h"
#include "game/tuning/tuning.h"
#include "game/tuning/tuning_schema.h"
#include "tests/game/devtools/devtools_fixture.h"

namespace game::devtools {
namespace {

class ParamTweakerTest : public test::DevToolsTest {
  protected:
    void SetUp() override { StartScene(); }
};

TEST_F(ParamTweakerTest, EveryTweakableHasASchemaRowAndALiveValue) {
    // A fixed count, so adding or removing a tweakable means changing this number too.
    EXPECT_EQ(ParamTweaker::Table().size(), 15u);
    for (const Tweakable& t : ParamTweaker::Table()) {
        const tuning::KeySpec* row = tuning::FindKey(t.file, t.key);
        ASSERT_NE(row, nullptr) << t.name << ": no schema row for " << t.file << " " << t.key;
        EXPECT_EQ(row->kind == tuning::ValueKind::INT, t.whole) << t.name;
        EXPECT_TRUE(ParamTweaker::Current(t).has_value()) << t.name;
    }
}

TEST_F(ParamTweakerTest, AGoodValueChangesTheLiveComponent) {
    auto* swipe = flip::SwipeManager::instance;
    auto* accel = flip::AccelerometerManager::instance;
    // The spaces around the number are allowed, and the name is the tweakable's, which need not be
    // the field's: accelIdleFrameLimit below sets idleFrameLimit.
    EXPECT_TRUE(ParamTweaker::Set("maxStrength", " 2.25 ").ok);
    EXPECT_FLOAT_EQ(swipe->maxStrength, 2.25f);
    EXPECT_TRUE(ParamTweaker::Set("accelIdleFrameLimit", "7").ok);
    EXPECT_EQ(accel->idleFrameLimit, 7);
    EXPECT_EQ(ParamTweaker::CurrentText(*ParamTweaker::Find("maxStrength")), "2.25");
    EXPECT_TRUE(log.Contains("ParamTweaker: maxStrength (swipe_manager.txt maxStrength) = 2.25"));
}

struct BadValue {
    const char* name;
    const char* tweakable;
    const char* text;
    const char* why;  // part of the logged reason
};

// GoogleTest finds this by its name and prints a failing case as its short label instead of the
// struct's raw bytes.
void PrintTo(const BadValue& c, std::ostream* os) {
    *os << c.name;
}

class BadValues : public ParamTweakerTest, public ::testing::WithParamInterface<BadValue> {};

TEST_P(BadValues, AreRefusedWithAReasonAndChangeNothing) {
    const BadValue& c = GetParam();
    const Tweakable* t = ParamTweaker::Find(c.tweakable);
    ASSERT_NE(t, nullptr);
    // Read before Set, so the comparison afterwards shows that the refused text left the live
    // value alone.
    const std::optional<double> before = ParamTweaker::Current(*t);
    const TweakResult result = ParamTweaker::Set(*t, c.text);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find(c.why), std::string::npos) << result.message;
    EXPECT_EQ(ParamTweaker::Current(*t), before);
    EXPECT_TRUE(log.Contains(std::string("ParamTweaker: ") + c.tweakable + ": ")) << log.Text();
}

// Each row fails at a different check: the whole text must be a number, so 900px is refused; nan
// and inf parse but are not finite; 25 is over the top of 0 to 20; 2.5 is in no whole-number key's
// reach. The last row names only the lower bound, so the upper one can change freely.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadValues,
    ::testing::Values(BadValue{"Text", "minMag", "abc", "is not a number"},
                      BadValue{"TrailingText", "maxMag", "900px", "is not a number"},
                      BadValue{"Empty", "minStrength", "", "is not a number"},
                      BadValue{"NaN", "maxStrength", "nan", "not a finite number"},
                      BadValue{"Infinity", "swipeLifetime", "inf", "not a finite number"},
                      BadValue{"AboveTheRange", "maxStrength", "25", "outside 0 to 20"},
                      BadValue{"BelowTheRange", "accelIdleTime", "-0.01", "outside 0 to 1"},
                      BadValue{"DecimalForAWholeNumber", "accelIdleFrameLimit", "2.5",
                               "is not a whole number"},
                      BadValue{"WholeNumberOutOfRange", "accelIdleFrameLimit", "0", "outside 1"}));

TEST_F(ParamTweakerTest, AnUnknownNameIsRefused) {
    EXPECT_FALSE(ParamTweaker::Set("maxStrenght", "2").ok);
    EXPECT_TRUE(log.Contains("no tweakable is called 'maxStrenght'"));
}

TEST_F(ParamTweakerTest, TheConsoleCommandsSetAndRefuseTheSameWay) {
    ParamTweaker::RegisterConsoleCommands();
    console->Submit("tweak minMag 250");
    EXPECT_FLOAT_EQ(flip::SwipeManager::instance->minSwipeMag, 250.0f);
    // The refused command must keep the 250 set just before, not go back to the shipped value.
    console->Submit("tweak minMag abc");
    EXPECT_FLOAT_EQ(flip::SwipeManager::instance->minSwipeMag, 250.0f);
    EXPECT_TRUE(log.Contains("'abc' is not a number; it stays 250"));
    ParamTweaker::UnregisterConsoleCommands();
}

TEST_F(ParamTweakerTest, WriteBackPutsTheLiveValueAndItsNoteIntoTheTuningFile) {
    // A copy of the shipped tuning folder, so the test writes nothing of the source tree.
    const std::filesystem::path copy = std::filesystem::path(folder.path()) / "tuning";
    // Copied before the variable is set, while Folder() does not yet point at the copy.
    std::filesystem::copy(tuning::Tuning::Folder(), copy);
    setenv("TOSSMERE_TUNING_DIR", copy.c_str(), 1);
    std::ifstream original(copy / "swipe_manager.txt");
    std::stringstream before;
    // The old text is read before WriteBack changes the file, since the expected text is built
    // from it.
    before << original.rdbuf();

    ASSERT_TRUE(ParamTweaker::Set("maxStrength", "2.8").ok);
    const TweakResult result =
        ParamTweaker::WriteBack(*ParamTweaker::Find("maxStrength"), "softer top end");
    // Unset before the result is checked, because a failed ASSERT returns at once and would leave
    // the variable set for later tests in the process.
    unsetenv("TOSSMERE_TUNING_DIR");
    ASSERT_TRUE(result.ok) << result.message;

    std::ifstream written(copy / "swipe_manager.txt");
    std::stringstream after;
    after << written.rdbuf();
    // The same file but for the key's line and its note above it.
    std::string expected = before.str();
    // The leading newline ties the match to a whole line, so a longer key ending in maxStrength
    // cannot match. It holds the shipped value, so a new one in the tuning file must be entered
    // here too.
    const std::string shipped = "\nmaxStrength = 3.1\n";
    const std::size_t line = expected.find(shipped);
    ASSERT_NE(line, std::string::npos);
    expected.replace(line, shipped.size(), "\n# softer top end\nmaxStrength = 2.8\n");
    EXPECT_EQ(after.str(), expected);
}

}  // namespace
}  // namespace game::devtools
