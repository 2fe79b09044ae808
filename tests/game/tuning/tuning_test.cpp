// The tuning loader: the file format, the kinds of value, and what a bad line or value does.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "game/tuning/tuning.h"

namespace {

using game::tuning::Tuning;

TEST(Tuning, ReadsKeysValuesCommentsAndBlankLines) {
    Tuning tuning;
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
    const engine::core::Curve curve = tuning.GetCurve("curve", engine::core::Curve::Constant(0));
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 1.0f);
    EXPECT_FALSE(tuning.Has("missing"));
    EXPECT_FLOAT_EQ(tuning.GetFloat("missing", 7.0f), 7.0f);
}

struct BadValue {
    const char* line;
    const char* kind;
};

class TuningBadValue : public ::testing::TestWithParam<BadValue> {};

// A value of the wrong kind keeps the field's default and says which key was wrong.
TEST_P(TuningBadValue, KeepsTheDefaultAndLogsTheKey) {
    engine::core::LogCapture log;
    Tuning tuning;
    tuning.LoadText(GetParam().line);
    float f = 1.5f;
    int i = 3;
    bool b = true;
    engine::core::Curve c = engine::core::Curve::Constant(0.25f);
    const std::string kind = GetParam().kind;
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
    std::ofstream(dir / "a.txt") << "x = 1\ny = 2\n";
    std::ofstream(dir / "b.txt") << "y = 3\n";
    engine::core::LogCapture log;
    Tuning tuning;
    EXPECT_TRUE(tuning.LoadFile(dir / "a.txt"));
    EXPECT_TRUE(tuning.LoadFile(dir / "b.txt"));
    EXPECT_FALSE(tuning.LoadFile(dir / "none.txt"));
    EXPECT_EQ(tuning.GetInt("x", 0), 1);
    EXPECT_EQ(tuning.GetInt("y", 0), 3);
    EXPECT_TRUE(log.Contains("none.txt")) << log.Text();
    std::filesystem::remove_all(dir);
}

// Every tuning file the game ships must read without a single complaint.
TEST(Tuning, ShippedFilesAreClean) {
    const auto folder = Tuning::Folder();
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".txt")
            continue;
        engine::core::LogCapture log;
        Tuning tuning;
        EXPECT_TRUE(tuning.LoadFile(entry.path()));
        for (const auto& line : log.Lines())
            EXPECT_LT(line.level, engine::core::LogLevel::WARNING) << entry.path() << ": " << line.text;
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
