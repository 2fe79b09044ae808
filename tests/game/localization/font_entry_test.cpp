// Which of the game's languages a desktop's preferred locales choose at first start, against
// the packaged language list, and how a damaged language list is read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/localization/font_entry.h"
#include "game/localization/localization_manager.h"

namespace game::localization {
namespace {

// Feeds DetectLanguage lists of preferred locales, and feeds ParseLanguageTable intact and damaged
// text. The detection cases share the packaged bindings, loaded once before the first of them
// runs, so a change to the shipped language list can change their results. The parser tests bring
// their own literal text and count the captured log lines, so an extra or reworded report fails
// them as surely as a wrong entry does.
struct DetectionCase {
    const char* name;
    std::vector<std::string> locales;
    const char* language;  // "" when no language of the game fits
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DetectionCase. Without it a failure would dump the struct's raw bytes.
void PrintTo(const DetectionCase& c, std::ostream* os) {
    *os << c.name;
}

class DetectionTest : public ::testing::TestWithParam<DetectionCase> {
  protected:
    // Static because GoogleTest builds a new fixture object for each case, while the suite set-up
    // fills the list once.
    static inline std::vector<FontEntry> bindings;
    static void SetUpTestSuite() { bindings = LocalizationSources::Packaged().bindings; }
};

TEST_P(DetectionTest, ChoosesTheLanguageAPlayerReadsBest) {
    EXPECT_EQ(DetectLanguage(GetParam().locales, bindings), GetParam().language);
}

// The script outranks the region: zh-HK alone gives zh-TW, but zh-Hans-HK gives zh-CN. The list is
// walked in order of preference, so eu-ES, which fits nothing, passes the choice on to es-ES.
const DetectionCase detectionCases[] = {
    {"English", {"en-US"}, "en"},
    {"BritishEnglish", {"en-GB"}, "en"},
    {"JapaneseFromSdl", {"ja-JP"}, "ja"},
    {"Japanese", {"ja"}, "ja"},
    {"GermanAustria", {"de-AT"}, "de"},
    {"SwissFrench", {"fr-CH"}, "fr"},
    {"LatinAmericanSpanish", {"es-419"}, "es"},
    {"BrazilianPortuguese", {"pt-BR"}, "pt-BR"},
    {"EuropeanPortugueseGetsTheOnlyPortuguese", {"pt-PT"}, "pt-BR"},
    {"BarePortuguese", {"pt"}, "pt-BR"},
    {"ChineseTaiwan", {"zh-TW"}, "zh-TW"},
    {"ChineseHongKong", {"zh-HK"}, "zh-TW"},
    {"ChineseMacau", {"zh-MO"}, "zh-TW"},
    {"TraditionalScript", {"zh-Hant"}, "zh-TW"},
    {"TraditionalScriptHongKong", {"zh-Hant-HK"}, "zh-TW"},
    {"SimplifiedScriptInHongKongIsSimplified", {"zh-Hans-HK"}, "zh-CN"},
    {"ChineseMainland", {"zh-CN"}, "zh-CN"},
    {"ChineseSingapore", {"zh-SG"}, "zh-CN"},
    {"BareChinese", {"zh"}, "zh-CN"},
    {"UnderscoreForm", {"zh_TW"}, "zh-TW"},
    {"CaseIsIgnored", {"ZH-hant"}, "zh-TW"},
    {"EgyptianArabic", {"ar-EG"}, "ar"},
    {"Hindi", {"hi-IN"}, "hi"},
    {"Korean", {"ko-KR"}, "ko"},
    {"Turkish", {"tr-TR"}, "tr"},
    {"Polish", {"pl-PL"}, "pl"},
    {"Russian", {"ru-RU"}, "ru"},
    {"Italian", {"it-IT"}, "it"},
    {"UnofferedFirstChoiceFallsToTheSecond", {"eu-ES", "es-ES"}, "es"},
    {"FirstChoiceWinsOverALaterOne", {"it-IT", "en-US"}, "it"},
    {"NothingOffered", {"sv-SE", "fi"}, ""},
    {"NothingKnown", {}, ""},
};

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, DetectionTest, ::testing::ValuesIn(detectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LanguageTableTest, ReadsEntriesAndSkipsBrokenLinesWithAReport) {
    engine::core::LogCapture log;
    const std::vector<FontEntry> entries = ParseLanguageTable(
        "lang\tfont\tregularFont\tsysLang\r\n"
        "en\tNoto Sans\tNoto Sans\ten\r\n"
        "ja\tNoto Sans CJK JP\n"
        "\tNoto Sans\tNoto Sans\tfr\n"
        "\n"
        "zh-TW\tNoto Sans CJK TC\tNoto Sans CJK TC\t zh-Hant  zh-TW ");
    // Fatal, because the checks below index both entries.
    ASSERT_EQ(entries.size(), 2u) << log.Text();
    EXPECT_EQ(entries[0].lang, "en");
    EXPECT_EQ(entries[0].sysLang, std::vector<std::string>{"en"});
    EXPECT_EQ(entries[1].font, "Noto Sans CJK TC");
    // Runs of spaces, and those at either end of the cell, produce no empty codes.
    EXPECT_EQ(entries[1].sysLang, (std::vector<std::string>{"zh-Hant", "zh-TW"}));
    EXPECT_EQ(log.Count("languages table line 3"), 1) << log.Text();
    EXPECT_EQ(log.Count("languages table line 4"), 1) << log.Text();
    // Two reports in total, so the blank line was skipped without one.
    EXPECT_EQ(log.Lines().size(), 2u) << log.Text();
}

TEST(LanguageTableTest, AnUnusableListStillOffersEnglish) {
    // Empty text, a header without rows, and garbage each end in the same single built-in entry.
    for (const char* text : {"", "lang\tfont\tregularFont\tsysLang", "garbage\n\x01\x02"}) {
        engine::core::LogCapture log;
        const std::vector<FontEntry> entries = ParseLanguageTable(text);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].lang, "en");
        EXPECT_FALSE(entries[0].font.empty());
        EXPECT_TRUE(log.Contains("only English is offered")) << log.Text();
    }
}

}  // namespace
}  // namespace game::localization
