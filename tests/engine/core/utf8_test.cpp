#include "engine/core/utf8.h"

#include <gtest/gtest.h>

#include <ostream>

namespace engine::core {
namespace {

struct EncodeCase {
    const char* name;
    char32_t cp;
    std::string bytes;
};

void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

class AppendUtf8Test : public ::testing::TestWithParam<EncodeCase> {};

// The edges of each sequence length are where an encoder picks the wrong length or drops a
// bit; surrogates and code points past U+10FFFF must never reach a string.
TEST_P(AppendUtf8Test, EncodesAtEachLengthsEdges) {
    const EncodeCase& c = GetParam();
    std::string out = "x";
    AppendUtf8(c.cp, out);
    EXPECT_EQ(out, "x" + c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppendUtf8Test,
    ::testing::Values(EncodeCase{"nul", 0x0, std::string(1, '\0')},
                      EncodeCase{"last_one_byte", 0x7F, "\x7F"},
                      EncodeCase{"first_two_bytes", 0x80, "\xC2\x80"},
                      EncodeCase{"last_two_bytes", 0x7FF, "\xDF\xBF"},
                      EncodeCase{"first_three_bytes", 0x800, "\xE0\xA0\x80"},
                      EncodeCase{"last_three_bytes", 0xFFFF, "\xEF\xBF\xBF"},
                      EncodeCase{"first_four_bytes", 0x10000, "\xF0\x90\x80\x80"},
                      EncodeCase{"last_code_point", 0x10FFFF, "\xF4\x8F\xBF\xBF"},
                      EncodeCase{"low_surrogate", 0xDC00, "\xEF\xBF\xBD"},
                      EncodeCase{"high_surrogate", 0xD800, "\xEF\xBF\xBD"},
                      EncodeCase{"above_last", 0x110000, "\xEF\xBF\xBD"},
                      EncodeCase{"far_above_last", 0xFFFFFFFF, "\xEF\xBF\xBD"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::core
