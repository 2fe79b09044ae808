// The tuning loader: the file format, the kinds of value, and what a bad line or value does.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "game/tuning/tuning.h"
#include "game/tuning/tuning_schema.h"

namespace {

using game::tuning::Tuning;

// The seven lines leave five entries, since the comment line and the blank one store nothing. Each
// getter below is given a fallback unlike the value in the text, so a key that failed to load
// would show up as a wrong result.
TEST(Tuning, ReadsKeysValuesCommentsAndBlankLines) {
    Tuning tuning;
    // Around a value the loader drops the trailing comment, the spaces and the carriage return,
    // which is why name must compare equal to plain "wind". "on" counts as true, and a leading
    // plus sign is accepted for a whole number.
    tuning.LoadText(
        "# a comment line\n"
        "\n"
        "yDistTest = 0.04   # a comment after a value\n"
        "  name=wind  \r\n"
        "flag = on\n"
        "count = +12\n"
        "curve = 0,0,0,0; 1,1,0,0\n");
    EXPECT_EQ(tuning.size(), 5);
    EXPECT_FLOAT_EQ(tuning.GetFloat("yDistTest", 0.0f), 0.04f);
    EXPECT_EQ(tuning.GetString("name", ""), "wind");
    EXPECT_TRUE(tuning.GetBool("flag", false));
    EXPECT_EQ(tuning.GetInt("count", 0), 12);
    // Curve keys are split at the semicolon and start with time and value, so the second key puts
    // 1 at time 1. The fallback is constantly 0 and would fail the check.
    const engine::core::Curve curve = tuning.GetCurve("curve", engine::core::Curve::Constant(0));
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 1.0f);
    EXPECT_FALSE(tuning.Has("missing"));
    EXPECT_FLOAT_EQ(tuning.GetFloat("missing", 7.0f), 7.0f);
}

// The line has to set the key named "key", because the test applies that name. The kind selects
// which type the value is applied to.
struct BadValue {
    const char* line;
    const char* kind;
};

class TuningBadValue : public ::testing::TestWithParam<BadValue> {};

// A value of the wrong kind keeps the field's default and says which key was wrong.
TEST_P(TuningBadValue, KeepsTheDefaultAndLogsTheKey) {
    engine::core::LogCapture log;
    Tuning tuning;
    // No source name is given, so the text is not held against the schema and the bad value is
    // judged when Apply converts it.
    tuning.LoadText(GetParam().line);
    // None of the four starting values is zero or false, so a failed conversion that cleared its
    // target would be noticed. For "1.5x" a reader that stopped at the x would also leave 1.5
    // here, so in that case the false return carries the check.
    float f = 1.5f;
    int i = 3;
    bool b = true;
    engine::core::Curve c = engine::core::Curve::Constant(0.25f);
    const std::string kind = GetParam().kind;
    // Whatever is not one of the three named kinds falls through to the curve branch, so a further
    // kind needs a branch of its own.
    if (kind == "float")
        EXPECT_FALSE(tuning.Apply("key", f));
    else if (kind == "int")
        EXPECT_FALSE(tuning.Apply("key", i));
    else if (kind == "bool")
        EXPECT_FALSE(tuning.Apply("key", b));
    else
        EXPECT_FALSE(tuning.Apply("key", c));
    EXPECT_FLOAT_EQ(f, 1.5f);
    EXPECT_EQ(i, 3);
    EXPECT_TRUE(b);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.25f);
    EXPECT_TRUE(log.Contains("key")) << log.Text();
}

// A number must use up the whole text and be finite as a float: 1e99 is beyond the float maximum
// of about 3.4e38, and nan is refused although it names a float value. 2.5 is not cut down to 2
// for an int.
INSTANTIATE_TEST_SUITE_P(Values, TuningBadValue,
                         ::testing::Values(BadValue{"key = fast", "float"},
                                           BadValue{"key = 1.5x", "float"},
                                           BadValue{"key = nan", "float"},
                                           BadValue{"key = 1e99", "float"},
                                           BadValue{"key = 2.5", "int"},
                                           BadValue{"key = maybe", "bool"},
                                           BadValue{"key = 0,0; oops", "curve"}));

TEST(Tuning, SkipsLinesWithoutAKeyAndNamesWhereTheyAre) {
    engine::core::LogCapture log;
    Tuning tuning;
    tuning.LoadText("good = 1\njust words\n= 3\nlater = 2\n", "scene.txt");
    EXPECT_EQ(tuning.size(), 2);
    EXPECT_TRUE(log.Contains("scene.txt:2")) << log.Text();
    EXPECT_TRUE(log.Contains("scene.txt:3")) << log.Text();
}

TEST(Tuning, LaterFilesOverrideEarlierKeysAndAMissingFileChangesNothing) {
    const auto dir = std::filesystem::temp_directory_path() / "tossmere_tuning_test";
    std::filesystem::create_directories(dir);
    // The unnamed stream is destroyed at the end of the statement, which closes and flushes the
    // file before LoadFile opens it.
    std::ofstream(dir / "a.txt") << "x = 1\ny = 2\n";
    std::ofstream(dir / "b.txt") << "y = 3\n";
    engine::core::LogCapture log;
    Tuning tuning;
    EXPECT_TRUE(tuning.LoadFile(dir / "a.txt"));
    EXPECT_TRUE(tuning.LoadFile(dir / "b.txt"));
    // The missing file is tried last, so the two values read below also show that a failed load
    // leaves earlier entries alone: x stays 1 from the first file and y stays 3 from the second.
    EXPECT_FALSE(tuning.LoadFile(dir / "none.txt"));
    EXPECT_EQ(tuning.GetInt("x", 0), 1);
    EXPECT_EQ(tuning.GetInt("y", 0), 3);
    EXPECT_TRUE(log.Contains("none.txt")) << log.Text();
    // The checks above are EXPECT and not ASSERT, so a failed one does not return early and the
    // folder is still removed.
    std::filesystem::remove_all(dir);
}

// Every tuning file the game ships must read without a single complaint.
TEST(Tuning, ShippedFilesAreClean) {
    const auto folder = Tuning::Folder();
    // This has to be an ASSERT: directory_iterator throws when the folder cannot be opened.
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".txt")
            continue;
        // A new capture and a new Tuning for each file tie a message to the file being read and
        // keep one file's keys from affecting the next.
        engine::core::LogCapture log;
        Tuning tuning;
        EXPECT_TRUE(tuning.LoadFile(entry.path()));
        // Levels below WARNING are allowed, so a purely informative line does not fail the test.
        for (const auto& line : log.Lines())
            EXPECT_LT(line.level, engine::core::LogLevel::WARNING) << entry.path() << ": " << line.text;
        ++files;
    }
    // Without this, a folder holding no .txt file would pass with nothing checked.
    EXPECT_GT(files, 0);
}

// The schema and the shipped files describe the same files, and the schema is sound: one
// row a key, bounds in order.
TEST(TuningSchema, DescribesEveryShippedFileAndNothingElse) {
    // Comparing two sets catches both directions: a shipped file without rows, and rows for a file
    // that is not shipped.
    std::set<std::string> shipped;
    for (const auto& entry : std::filesystem::directory_iterator(Tuning::Folder())) {
        if (entry.path().extension() == ".txt")
            shipped.insert(entry.path().filename().string());
    }
    std::set<std::string> described;
    std::set<std::pair<std::string, std::string>> rows;
    for (const game::tuning::KeySpec& spec : game::tuning::Schema()) {
        described.insert(std::string(spec.file));
        // emplace reports false in second when the pair is already present. The pair includes the
        // file, so the same key may appear under two files but not twice under one.
        EXPECT_TRUE(rows.emplace(std::string(spec.file), std::string(spec.key)).second)
            << spec.file << ": " << spec.key << " has two rows";
        EXPECT_LE(spec.min, spec.max) << spec.file << ": " << spec.key;
    }
    EXPECT_EQ(shipped, described);
}

TEST(TuningSchema, AnUnknownKeyIsAnErrorNamingTheLineAndTheClosestKey) {
    struct Case {
        const char* text;
        const char* expected;  // in the error line
        const char* hint;      // the suggested key, or "" for none
    };
    // Keys are matched with their case, so a capital S alone makes one unknown, yet it is close
    // enough for a suggestion. maxSwipeMagnitude gets none, being six letters longer than
    // maxSwipeMag.
    const Case cases[] = {
        {"minSwipeMag = 280\nswipeFrameLifetme = 0.4\n", "swipe_manager.txt:2: unknown key 'swipeFrameLifetme'",
         "swipeFrameLifetime"},
        {"SwipeFrameLifetime = 0.4\n", "swipe_manager.txt:1: unknown key 'SwipeFrameLifetime'",
         "swipeFrameLifetime"},
        {"maxSwipeMagnitude = 900\n", "swipe_manager.txt:1: unknown key 'maxSwipeMagnitude'", ""},
        // A key of another file is as unknown here as a made-up one.
        {"coin.mass = 2\n", "swipe_manager.txt:1: unknown key 'coin.mass'", ""},
        {"colour = red\n", "swipe_manager.txt:1: unknown key 'colour'", ""},
    };
    for (const Case& c : cases) {
        engine::core::LogCapture log;
        Tuning tuning;
        tuning.LoadText(c.text, "swipe_manager.txt");
        // Passing the file name as the source is what turns on the schema check. The count must be
        // exactly 1, so one bad line may not be reported twice.
        EXPECT_EQ(log.Count(c.expected), 1) << c.text << log.Text();
        for (const auto& line : log.Lines()) {
            if (line.text.find("unknown key") != std::string::npos) {
                EXPECT_EQ(line.level, engine::core::LogLevel::ERROR) << line.text;
            }
        }
        const std::string hint = std::string("did you mean '") + c.hint + "'";
        // Checked both ways: a suggestion must appear when the row has one, and must be absent
        // when the hint is empty.
        EXPECT_EQ(log.Contains("did you mean"), *c.hint != '\0') << log.Text();
        if (*c.hint) {
            EXPECT_TRUE(log.Contains(hint)) << log.Text();
        }
        EXPECT_FALSE(tuning.Has("swipeFrameLifetme"));
    }
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// The line needs a space straight after its key, because the test cuts the key there.
struct RejectedValue {
    const char* name;
    const char* file;
    const char* line;
    const char* reason;  // in the warning
};

// GoogleTest finds this by argument lookup and prints the row with it; otherwise a failure would
// show the struct as raw bytes.
void PrintTo(const RejectedValue& v, std::ostream* os) { *os << v.file << ": " << v.line; }

class TuningRejectedValue : public ::testing::TestWithParam<RejectedValue> {};

// A value of the wrong kind or outside its key's range is named with its line and dropped,
// so Apply leaves the component's own default; the good line after it still loads.
TEST_P(TuningRejectedValue, IsReportedAndDropped) {
    const RejectedValue& v = GetParam();
    engine::core::LogCapture log;
    Tuning tuning;
    const std::string line = v.line;
    const std::string key = line.substr(0, line.find(' '));
    tuning.LoadText("# first line\n" + line + "\n", v.file);
    EXPECT_FALSE(tuning.Has(key)) << "the value was kept: " << tuning.Text(key).value_or("");
    // For the first row this is "swipe_manager.txt:2: swipeFrameLifetime = '". It stops at the
    // opening quote, leaving the quoted value out of the comparison.
    const std::string where = std::string(v.file) + ":2: " + key + " = '";
    EXPECT_TRUE(log.Contains(where)) << log.Text();
    EXPECT_TRUE(log.Contains(v.reason)) << log.Text();
    EXPECT_TRUE(log.Contains("the component keeps its default")) << log.Text();
}

// The kind is checked as well as the range: inf and 1e99 are "not a number" rather than out of
// range. One bad part rejects the whole value, as with the 500 in a vector limited to 100 or the
// second curve key's value of 2. The lambda at the end supplies the test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, TuningRejectedValue,
    ::testing::Values(
        RejectedValue{"NegativeLifetime", "swipe_manager.txt", "swipeFrameLifetime = -1",
                      "is outside 0.01 to 5"},
        RejectedValue{"ZeroLifetime", "swipe_manager.txt", "swipeFrameLifetime = 0",
                      "is outside 0.01 to 5"},
        RejectedValue{"NotANumber", "swipe_manager.txt", "swipeFrameLifetime = nan",
                      "is not a number"},
        RejectedValue{"Infinite", "swipe_manager.txt", "swipeFrameLifetime = inf",
                      "is not a number"},
        RejectedValue{"TooLargeForAFloat", "swipe_manager.txt", "swipeFrameLifetime = 1e99",
                      "is not a number"},
        RejectedValue{"Text", "swipe_manager.txt", "swipeFrameLifetime = long", "is not a number"},
        RejectedValue{"NumberWithAUnit", "swipe_manager.txt", "minSwipeMag = 280px",
                      "is not a number"},
        RejectedValue{"FractionForAWholeNumber", "accelerometer_manager.txt",
                      "idleFrameLimit = 2.5", "is not a whole number"},
        RejectedValue{"WholeNumberTooSmall", "accelerometer_manager.txt", "idleFrameLimit = 0",
                      "is outside 1 to 600"},
        RejectedValue{"NotAFlag", "coin.txt", "coin.isVerbose = maybe", "is not a flag"},
        RejectedValue{"BounceThatAddsEnergy", "coin.txt", "coin.bounciness = 1.5",
                      "is outside 0 to 1"},
        RejectedValue{"CurveOutOfRange", "coin_scene.txt", "timeWarpIn = 0,0,0,0; 1,2,0,0",
                      "has a key value (2) outside 0 to 1"},
        RejectedValue{"NotACurve", "coin_scene.txt", "timeWarpIn = 0,0; oops", "is not a curve"},
        RejectedValue{"VectorOfTwo", "coin_scene.txt", "startPosition = 0, 0.044",
                      "is not a vector x, y, z"},
        RejectedValue{"VectorFarAway", "coin_scene.txt", "startPosition = 0, 500, 0",
                      "has a part outside -100 to 100"},
        RejectedValue{"EmptyText", "coin_scene.txt", "windSound =", "is empty"}),
    [](const ::testing::TestParamInfo<RejectedValue>& info) { return info.param.name; });

// Bounds are inclusive: 0.01 is the lower end for swipeFrameLifetime and 600 the upper end for
// idleFrameLimit. The two loads add up in one Tuning, and the log must stay empty at all levels.
TEST(TuningSchema, ValuesAtTheEndsOfTheirRangeLoad) {
    engine::core::LogCapture log;
    Tuning tuning;
    tuning.LoadText("swipeFrameLifetime = 0.01\nmaxSwipeMag = 4000\nminTorque = 0\n",
                    "swipe_manager.txt");
    tuning.LoadText("idleFrameLimit = 600\n", "accelerometer_manager.txt");
    EXPECT_EQ(log.Lines().size(), 0u) << log.Text();
    EXPECT_FLOAT_EQ(tuning.GetFloat("swipeFrameLifetime", 0.4f), 0.01f);
    EXPECT_FLOAT_EQ(tuning.GetFloat("maxSwipeMag", 0.0f), 4000.0f);
    EXPECT_EQ(tuning.GetInt("idleFrameLimit", 3), 600);
}

TEST(TuningSchema, AKeySetTwiceInOneFileIsReported) {
    engine::core::LogCapture log;
    Tuning tuning;
    tuning.LoadText("minSwipeMag = 280\nmaxSwipeMag = 900\nminSwipeMag = 300\n",
                    "swipe_manager.txt");
    EXPECT_TRUE(log.Contains("swipe_manager.txt:3: minSwipeMag is set again; this replaces line 1"))
        << log.Text();
    EXPECT_FLOAT_EQ(tuning.GetFloat("minSwipeMag", 0.0f), 300.0f);
}

// A component that reads a key the schema lacks would never be tuned from its file.
TEST(TuningSchemaDeathTest, ReadingAKeyTheSchemaLacksIsAProgrammerError) {
    Tuning tuning;
    tuning.LoadText("minSwipeMag = 280\n", "swipe_manager.txt");
    float field = 1.0f;
    // In a debug build the statement runs in a child process that must die with this file name in
    // its output. With NDEBUG defined it simply runs and no death is expected.
    EXPECT_DEBUG_DEATH(tuning.Apply("swipeLengthMin", field), "tuning_schema.cpp");
    // Text of an unchecked source is free-form.
    Tuning free;
    // Loaded without a source name, this Tuning accepts any key, so the same call that dies above
    // succeeds here.
    free.LoadText("anything = 2\n");
    EXPECT_TRUE(free.Apply("anything", field));
}

}  // namespace
