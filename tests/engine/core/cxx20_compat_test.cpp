#include "engine/core/cxx20_compat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/random.h"

// The stand-ins exist for a standard library without floating-point charconv, but they are
// compiled everywhere: here they must give exactly what the desktop's standard library gives,
// because numbers shown to the player and written to saves must read the same on every build.

namespace engine::core {
namespace {

template <class T>
std::string StdShortest(T value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

template <class T>
std::string CompatShortest(T value) {
    char buffer[64];
    const auto result = compat::ToChars(buffer, buffer + sizeof buffer, value);
    EXPECT_EQ(result.ec, std::errc());
    return std::string(buffer, result.ptr);
}

// Floats whose text is easy to get wrong: powers of two (lopsided rounding intervals), the
// ends of the range, values where fixed and scientific notation are the same length.
std::vector<float> HardFloats() {
    std::vector<float> values = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.3f, 1.0f / 3.0f, 2.5f, 100.0f,
                                 1e5f, 1e6f, 1e7f, 123456.0f, 1234567.0f, 16777216.0f, 16777218.0f,
                                 1e-4f, 1e-5f, 0.00012345f, 9.999999e-5f, 3.4028235e38f,
                                 std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min(), 1.17549421e-38f,
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(), 0.002f, 0.006f, 0.02f,
                                 9.81f, 60.0f, 1080.0f, 1920.0f};
    for (int e = -149; e <= 127; ++e)
        values.push_back(std::ldexp(1.0f, e));
    return values;
}

TEST(Cxx20CompatTest, ShortestFloatTextMatchesTheStandardLibrary) {
    for (float v : HardFloats())
        EXPECT_EQ(CompatShortest(v), StdShortest(v)) << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(v);
    Random::Seed(20261225);
    int mismatches = 0;
    for (int i = 0; i < 40000 && mismatches < 10; ++i) {
        const float v = std::bit_cast<float>(Random::NextU32());
        if (std::isnan(v))
            continue;
        const std::string expected = StdShortest(v);
        const std::string actual = CompatShortest(v);
        if (actual != expected) {
            ++mismatches;
            ADD_FAILURE() << "float bits 0x" << std::hex << std::bit_cast<std::uint32_t>(v) << ": "
                          << actual << " instead of " << expected;
        }
    }
}

TEST(Cxx20CompatTest, ShortestDoubleTextMatchesTheStandardLibrary) {
    const double hard[] = {0.0, -0.0, 0.1, 0.2 + 0.1, 1.0 / 3.0, 1e15, 1e16, 1e17, 1e21, 1e22, 1e23,
                           123456789012345680.0, 5e-324, 2.2250738585072014e-308,
                           1.7976931348623157e308, 4.35, 0.5, 12.345, 1e-7};
    for (double v : hard)
        EXPECT_EQ(CompatShortest(v), StdShortest(v)) << v;
    for (int e = -1074; e <= 1023; e += 7)
        EXPECT_EQ(CompatShortest(std::ldexp(1.0, e)), StdShortest(std::ldexp(1.0, e))) << "2^" << e;
    Random::Seed(7);
    int mismatches = 0;
    for (int i = 0; i < 10000 && mismatches < 10; ++i) {
        const std::uint64_t bits = (std::uint64_t{Random::NextU32()} << 32) | Random::NextU32();
        const double v = std::bit_cast<double>(bits);
        if (std::isnan(v))
            continue;
        const std::string expected = StdShortest(v);
        const std::string actual = CompatShortest(v);
        if (actual != expected) {
            ++mismatches;
            ADD_FAILURE() << "double bits 0x" << std::hex << bits << ": " << actual << " instead of "
                          << expected;
        }
    }
}

TEST(Cxx20CompatTest, FixedAndScientificPrecisionMatchTheStandardLibrary) {
    const double values[] = {0.0, 0.5, 1.5, 2.5, 0.125, 1234.5678, -0.004, 1e-10, 99.995, 1e20, -7.0};
    const std::chars_format formats[] = {std::chars_format::fixed, std::chars_format::scientific,
                                         std::chars_format::general};
    for (double v : values) {
        for (std::chars_format format : formats) {
            for (int precision : {0, 1, 2, 3, 6, 12}) {
                char expected[512];
                char actual[512];
                const auto e = std::to_chars(expected, expected + sizeof expected, v, format, precision);
                const auto a = compat::ToChars(actual, actual + sizeof actual, v, format, precision);
                EXPECT_EQ(std::string(actual, a.ptr), std::string(expected, e.ptr))
                    << v << " format " << static_cast<int>(format) << " precision " << precision;
            }
        }
    }
}

TEST(Cxx20CompatTest, TooSmallABufferIsReportedLikeTheStandardLibrary) {
    char buffer[4];
    const auto result = compat::ToChars(buffer, buffer + sizeof buffer, 0.125f);
    EXPECT_EQ(result.ec, std::errc::value_too_large);
    EXPECT_EQ(result.ptr, buffer + sizeof buffer);
}

struct ParseCase {
    const char* text;
    const char* name;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name << " \"" << c.text << "\""; }

class Cxx20CompatParseTest : public testing::TestWithParam<ParseCase> {};

// What is consumed, the error and the value must all agree, for floats and doubles.
TEST_P(Cxx20CompatParseTest, ParsesLikeTheStandardLibrary) {
    const std::string text = GetParam().text;
    const char* first = text.data();
    const char* last = first + text.size();
    {
        float expected = -42.0f;
        float actual = -42.0f;
        const auto e = std::from_chars(first, last, expected);
        const auto a = compat::FromChars(first, last, actual);
        EXPECT_EQ(a.ptr - first, e.ptr - first);
        EXPECT_EQ(a.ec, e.ec);
        if (!std::isnan(expected))
            EXPECT_EQ(std::bit_cast<std::uint32_t>(actual), std::bit_cast<std::uint32_t>(expected))
                << actual << " instead of " << expected;
        else
            EXPECT_TRUE(std::isnan(actual));
    }
    {
        double expected = -42.0;
        double actual = -42.0;
        const auto e = std::from_chars(first, last, expected);
        const auto a = compat::FromChars(first, last, actual);
        EXPECT_EQ(a.ptr - first, e.ptr - first);
        EXPECT_EQ(a.ec, e.ec);
        if (!std::isnan(expected))
            EXPECT_EQ(std::bit_cast<std::uint64_t>(actual), std::bit_cast<std::uint64_t>(expected))
                << actual << " instead of " << expected;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, Cxx20CompatParseTest,
    testing::Values(ParseCase{"1.5", "plain"}, ParseCase{"-0.25", "negative"},
                    ParseCase{".5", "no integer part"}, ParseCase{"5.", "no fraction"},
                    ParseCase{"1e-3", "exponent"}, ParseCase{"2.5E+2", "signed exponent"},
                    ParseCase{"1e", "dangling exponent"}, ParseCase{"1e+", "dangling sign"},
                    ParseCase{"3.25xyz", "trailing text"}, ParseCase{"0.1,0.2", "list"},
                    ParseCase{"+1", "leading plus"}, ParseCase{" 1", "leading blank"},
                    ParseCase{"", "empty"}, ParseCase{"-", "lone minus"}, ParseCase{".", "lone point"},
                    ParseCase{"0x10", "hex prefix"}, ParseCase{"inf", "inf"},
                    ParseCase{"-Infinity", "infinity"}, ParseCase{"infinit", "partial infinity"},
                    ParseCase{"nan", "nan"}, ParseCase{"nan(123)", "nan payload"},
                    ParseCase{"nan(12", "open nan payload"}, ParseCase{"1e39", "float overflow"},
                    ParseCase{"1e400", "double overflow"}, ParseCase{"1e-400", "underflow"},
                    ParseCase{"0e999", "zero with big exponent"},
                    ParseCase{"0.000000000000000000000000000000000000000000001", "float denormal"},
                    ParseCase{"3.4028235677973366e38", "rounds to the largest float"},
                    ParseCase{"0.30000000000000004", "double digits"},
                    ParseCase{"123456789012345678901234567890", "long mantissa"}),
    [](const testing::TestParamInfo<ParseCase>& info) {
        std::string name;
        for (const char* c = info.param.name; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

}  // namespace
}  // namespace engine::core
