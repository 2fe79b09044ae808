#include "game/localization/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

#include "engine/core/cxx20_compat.h"

namespace game::localization {

namespace {

// U+00A0 no-break space and U+202F narrow no-break space, as the languages' own typography
// puts them between groups (a breaking space would let a number wrap).
constexpr std::string_view noBreakSpace = "\xC2\xA0";
constexpr std::string_view narrowNoBreakSpace = "\xE2\x80\xAF";

struct LanguageFormat {
    std::string_view lang;
    NumberFormat format;
};

const std::array<LanguageFormat, 15> formats = {{
    {"en", {".", ",", 3, 3, 1}},
    {"es", {",", ".", 3, 3, 2}},
    {"fr", {",", narrowNoBreakSpace, 3, 3, 1}},
    {"de", {",", ".", 3, 3, 1}},
    {"it", {",", ".", 3, 3, 1}},
    {"pt-BR", {",", ".", 3, 3, 1}},
    {"ru", {",", noBreakSpace, 3, 3, 1}},
    {"tr", {",", ".", 3, 3, 1}},
    {"pl", {",", noBreakSpace, 3, 3, 2}},
    {"ja", {".", ",", 3, 3, 1}},
    {"ko", {".", ",", 3, 3, 1}},
    {"zh-CN", {".", ",", 3, 3, 1}},
    {"zh-TW", {".", ",", 3, 3, 1}},
    {"ar", {".", ",", 3, 3, 1}},
    {"hi", {".", ",", 3, 2, 1}},
}};

// digits (only '0'-'9') with the format's group separators.
std::string Grouped(std::string_view digits, const NumberFormat& format, bool grouping) {
    const int count = static_cast<int>(digits.size());
    if (!grouping || format.groupSize <= 0 ||
        count < format.groupSize + format.minGroupingDigits)
        return std::string(digits);
    // Group boundaries, counted from the right.
    std::string out;
    int boundary = format.groupSize;
    std::vector<int> cuts;
    while (boundary < count) {
        cuts.push_back(count - boundary);
        boundary += format.secondaryGroupSize > 0 ? format.secondaryGroupSize : format.groupSize;
    }
    int from = 0;
    for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) {
        out.append(digits.substr(from, *it - from));
        out.append(format.group);
        from = *it;
    }
    out.append(digits.substr(from));
    return out;
}

std::string NonFinite(double value) {
    if (std::isnan(value))
        return "NaN";
    return value < 0 ? "-\xE2\x88\x9E" : "\xE2\x88\x9E";
}

}  // namespace

NumberFormat NumberFormatOf(std::string_view lang) {
    for (const LanguageFormat& entry : formats) {
        if (entry.lang == lang)
            return entry.format;
    }
    return formats[0].format;
}

NumberFormat WithDecimalOverride(std::string_view lang, bool decimalOverride, bool useComma) {
    if (!decimalOverride)
        return NumberFormatOf(lang);
    return useComma ? NumberFormatOf("fr") : NumberFormat{};
}

std::string FormatInteger(long long value, const NumberFormat& format, bool grouping) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    return (negative ? "-" : "") + Grouped(text, format, grouping);
}

std::string FormatNumber(double value, const NumberFormat& format, NumberStyle style) {
    if (!std::isfinite(value))
        return NonFinite(value);
    const int maxDigits = std::clamp(style.maxFractionDigits, 0, 17);
    const int minDigits = std::clamp(style.minFractionDigits, 0, maxDigits);
    // Fixed notation of a double is at most 309 integer digits plus the fraction.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, maxDigits);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    std::string_view integer = text.substr(0, text.find('.'));
    std::string_view fraction =
        text.find('.') == std::string_view::npos ? std::string_view() : text.substr(text.find('.') + 1);
    while (static_cast<int>(fraction.size()) > minDigits && fraction.back() == '0')
        fraction.remove_suffix(1);
    // A value that rounds to zero has no sign: "-0" reads as an error to a player.
    if (negative && integer.find_first_not_of('0') == std::string_view::npos &&
        fraction.find_first_not_of('0') == std::string_view::npos)
        negative = false;
    std::string out = negative ? "-" : "";
    out += Grouped(integer, format, style.grouping);
    if (!fraction.empty()) {
        out += format.decimal;
        out += fraction;
    }
    return out;
}

namespace {

template <class Real>
std::string General(Real value, const NumberFormat& format) {
    if (!std::isfinite(value))
        return NonFinite(value);
    if (value == 0)
        return "0";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    if (const std::size_t dot = text.find('.'); dot != std::string::npos)
        text.replace(dot, 1, format.decimal);
    return text;
}

}  // namespace

std::string FormatGeneral(double value, const NumberFormat& format) {
    return General(value, format);
}

std::string FormatGeneral(float value, const NumberFormat& format) {
    return General(value, format);
}

}  // namespace game::localization
