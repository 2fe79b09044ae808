#include "engine/text/internal/packaged_fonts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"

namespace engine::text::internal {
namespace {

class PackagedFontsTest : public testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("tossmere_fonts_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string Write(const std::string& text) {
        const std::string path = (folder / "fonts.txt").string();
        std::ofstream(path) << text;
        return path;
    }

    std::filesystem::path folder;
};

TEST_F(PackagedFontsTest, ReadsFacesRelativeToTheListAndSkipsBadLinesWithOneLineEach) {
    core::LogCapture log;
    const std::string list = Write(
        "# the faces of the first screen\n"
        "Noto Sans\tregular\tNotoSans-Regular.ttf\n"
        "Noto Sans\tbold\tNotoSans-Bold.ttf\r\n"
        "Noto Sans CJK JP\tregular\t/fonts/cjk.ttc\t2\n"
        "\n"
        "Noto Sans\titalic\tNotoSans-Italic.ttf\n"
        "Missing file column\tregular\n"
        "Noto Sans Thai\tregular\tthai.ttf\tx\n");
    const std::vector<PackagedFont> fonts = ReadFontList(list);
    ASSERT_EQ(fonts.size(), 3u) << log.Text();
    EXPECT_EQ(fonts[0].path, (folder / "NotoSans-Regular.ttf").string());
    EXPECT_FALSE(fonts[0].bold);
    EXPECT_TRUE(fonts[1].bold);
    EXPECT_EQ(fonts[1].path, (folder / "NotoSans-Bold.ttf").string()) << "a Windows line end stays out";
    EXPECT_EQ(fonts[2].path, "/fonts/cjk.ttc");
    EXPECT_EQ(fonts[2].index, 2);
    EXPECT_EQ(log.Count("skipped"), 3) << log.Text();
}

TEST_F(PackagedFontsTest, AMissingListIsOneErrorAndNoFaces) {
    core::LogCapture log;
    EXPECT_TRUE(ReadFontList((folder / "absent.txt").string()).empty());
    EXPECT_EQ(log.Count("Font list could not be read"), 1) << log.Text();
}

struct MatchCase {
    const char* name;
    const char* family;
    bool bold;
    const char* expectedPath;
    bool familyMatches;
};

void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class PackagedFontMatchTest : public testing::TestWithParam<MatchCase> {};

TEST_P(PackagedFontMatchTest, PicksTheFamilysStyleThenItsOtherStyleThenTheFirstFace) {
    const std::vector<PackagedFont> fonts = {
        {"Noto Sans", false, "sans.ttf", 0},
        {"Noto Sans", true, "sans-bold.ttf", 0},
        {"Noto Sans Arabic", true, "arabic-bold.ttf", 0},
        {"Noto Sans Hebrew", false, "hebrew.ttf", 0},
    };
    const MatchCase& c = GetParam();
    bool familyMatches = !c.familyMatches;
    const PackagedFont* font = MatchPackagedFont(fonts, c.family, c.bold, familyMatches);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->path, c.expectedPath);
    EXPECT_EQ(familyMatches, c.familyMatches);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackagedFontMatchTest,
    testing::Values(MatchCase{"regular", "Noto Sans", false, "sans.ttf", true},
                    MatchCase{"bold", "Noto Sans", true, "sans-bold.ttf", true},
                    MatchCase{"family_ignores_case", "noto sans hebrew", false, "hebrew.ttf", true},
                    MatchCase{"regular_stands_in_for_bold", "Noto Sans Hebrew", true, "hebrew.ttf", true},
                    MatchCase{"bold_stands_in_for_regular", "Noto Sans Arabic", false, "arabic-bold.ttf",
                              true},
                    MatchCase{"unknown_family_takes_the_first", "Noto Sans Thai", false, "sans.ttf", false}),
    [](const testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

TEST(PackagedFontMatch, AnEmptyListHasNoFace) {
    bool familyMatches = true;
    EXPECT_EQ(MatchPackagedFont({}, "Noto Sans", false, familyMatches), nullptr);
    EXPECT_FALSE(familyMatches);
}

}  // namespace
}  // namespace engine::text::internal
