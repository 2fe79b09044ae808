// Numbers written for each language: separators, group sizes, rounding and the remote
// decimal override, byte for byte (the spaces are no-break ones).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/localization/number_format.h"

namespace game::localization {
namespace {

// Pins the exact text that FormatNumber, FormatInteger and FormatGeneral produce for a given
// NumberFormat. The format comes from NumberFormatOf by language, or from WithDecimalOverride when
// the decimal mark is forced. The first two group the digits unless told not to, while
// FormatGeneral writes the number without grouping. The tests share no state. The special spaces
// are spelled as bytes because they look like ordinary ones in an editor.
constexpr const char* nbsp = "\xC2\xA0";
// French groups with this one, Russian and Polish with the wider one above; on screen a mix-up
// would be hard to see.
constexpr const char* narrowNbsp = "\xE2\x80\xAF";

struct FormatCase {
    const char* lang;
    double value;
    // A std::string, so that a row can be joined from digits and one of the space constants.
    std::string expected;
};

TEST(NumberFormatTest, EachLanguageWritesItsOwnSeparators) {
    // In the Hindi row 1234567.5 the last three digits, 567, split off first, then the pairs 34
    // and 12. With four digits the result looks the same as in English.
    const FormatCase cases[] = {
        {"en", 1234.5, "1,234.5"},
        {"de", 1234.5, "1.234,5"},
        {"fr", 1234.5, std::string("1") + narrowNbsp + "234,5"},
        {"ru", 1234.5, std::string("1") + nbsp + "234,5"},
        {"it", 1234567.25, "1.234.567,25"},
        {"pt-BR", 1234.5, "1.234,5"},
        {"tr", 1234.5, "1.234,5"},
        // Spanish and Polish leave a four-digit number whole and group from five digits.
        {"es", 1234.5, "1234,5"},
        {"es", 12345.5, "12.345,5"},
        {"pl", 1234.5, "1234,5"},
        {"pl", 12345.5, std::string("12") + nbsp + "345,5"},
        {"ja", 1234.5, "1,234.5"},
        {"ko", 1234.5, "1,234.5"},
        {"zh-CN", 1234.5, "1,234.5"},
        {"zh-TW", 1234.5, "1,234.5"},
        {"ar", 1234.5, "1,234.5"},
        // Hindi groups by lakh and crore: 3 digits, then 2s.
        {"hi", 1234567.5, "12,34,567.5"},
        {"hi", 1234.5, "1,234.5"},
        {"en", 1234567.5, "1,234,567.5"},
        {"en", 999, "999"},
        {"en", -1234.5, "-1,234.5"},
        {"xx", 1234.5, "1,234.5"},  // a code without a row writes as English
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(FormatNumber(c.value, NumberFormatOf(c.lang)), c.expected)
            << c.lang << " " << c.value;
}

TEST(NumberFormatTest, RoundsAndTrimsTheFraction) {
    const NumberFormat en = NumberFormatOf("en");
    EXPECT_EQ(FormatNumber(24.26, en), "24.26");
    // The braces give the most fraction digits, the fewest, and whether to group.
    EXPECT_EQ(FormatNumber(1.75, en, {1, 0, true}), "1.8");  // 1.75 is exact: ties to even
    // 2.5 lies exactly between 2 and 3 and goes to the even one; rounding halves up would give 3.
    EXPECT_EQ(FormatNumber(2.5, en, {0, 0, true}), "2");
    EXPECT_EQ(FormatNumber(5.0, en), "5");
    EXPECT_EQ(FormatNumber(5.0, en, {2, 2, true}), "5.00");
    // Rounds to zero at the default precision, and a zero must not keep its minus sign.
    EXPECT_EQ(FormatNumber(-0.001, en), "0");
    EXPECT_EQ(FormatNumber(-0.0, en), "0");
    EXPECT_EQ(FormatNumber(1234.5, en, {2, 0, false}), "1234.5");
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::infinity(), en), "\xE2\x88\x9E");
    EXPECT_EQ(FormatNumber(-std::numeric_limits<double>::infinity(), en), "-\xE2\x88\x9E");
    EXPECT_EQ(FormatNumber(std::nan(""), en), "NaN");
    // 1e20 is beyond the range of long long, so the digits cannot come from a conversion to an
    // integer.
    EXPECT_EQ(FormatNumber(1e20, en, {0, 0, true}), "100,000,000,000,000,000,000");
}

TEST(NumberFormatTest, IntegersAndTheGeneralFormat) {
    EXPECT_EQ(FormatInteger(1234567, NumberFormatOf("de")), "1.234.567");
    EXPECT_EQ(FormatInteger(-1000, NumberFormatOf("en")), "-1,000");
    EXPECT_EQ(FormatInteger(1234567, NumberFormatOf("de"), false), "1234567");
    // The positive counterpart of this value does not fit in long long, so negating it before
    // writing the digits would overflow.
    EXPECT_EQ(FormatInteger(std::numeric_limits<long long>::min(), NumberFormatOf("en")),
              "-9,223,372,036,854,775,808");
    EXPECT_EQ(FormatGeneral(24.26, NumberFormatOf("fr")), "24,26");
    // As a double this float is about 5.67000008, so the digits have to be cut to what a float can
    // hold.
    EXPECT_EQ(FormatGeneral(5.67f, NumberFormatOf("en")), "5.67");
    EXPECT_EQ(FormatGeneral(5.67, NumberFormatOf("en")), "5.67");
    EXPECT_EQ(FormatGeneral(1234.5, NumberFormatOf("de")), "1234,5");
    EXPECT_EQ(FormatGeneral(0.0, NumberFormatOf("de")), "0");
    EXPECT_EQ(FormatGeneral(-0.0, NumberFormatOf("de")), "0");
}

TEST(NumberFormatTest, TheDecimalOverrideIgnoresTheLanguage) {
    // The first flag turns the override on and the second picks the comma. With the first one off,
    // the second is ignored: ja with false and true still writes a point.
    EXPECT_EQ(FormatGeneral(24.26, WithDecimalOverride("de", true, false)), "24.26");
    EXPECT_EQ(FormatGeneral(24.26, WithDecimalOverride("en", true, true)), "24,26");
    EXPECT_EQ(FormatGeneral(24.26, WithDecimalOverride("de", false, false)), "24,26");
    EXPECT_EQ(FormatGeneral(24.26, WithDecimalOverride("ja", false, true)), "24.26");
}

}  // namespace
}  // namespace game::localization
