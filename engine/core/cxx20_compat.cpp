#include "engine/core/cxx20_compat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine::core::compat {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// True when [p, last) starts with word, ignoring case (for "inf", "infinity", "nan").
bool StartsWithWord(const char* p, const char* last, const char* word) {
    const std::size_t n = std::strlen(word);
    if (static_cast<std::size_t>(last - p) < n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (Lower(p[i]) != word[i])
            return false;
    return true;
}

// The end of the longest prefix in from_chars's general form, or first when there is none;
// nonzeroDigit tells whether the mantissa has a digit other than 0 (to tell underflow from 0).
const char* MatchNumber(const char* first, const char* last, bool& special, bool& nonzeroDigit) {
    const char* p = first;
    special = false;
    nonzeroDigit = false;
    if (p < last && *p == '-')
        ++p;
    if (StartsWithWord(p, last, "infinity")) {
        special = true;
        return p + 8;
    }
    if (StartsWithWord(p, last, "inf")) {
        special = true;
        return p + 3;
    }
    if (StartsWithWord(p, last, "nan")) {
        special = true;
        p += 3;
        // An optional "(n-char-sequence)" belongs to the match only when it is closed.
        if (p < last && *p == '(') {
            const char* q = p + 1;
            while (q < last && (IsDigit(*q) || (Lower(*q) >= 'a' && Lower(*q) <= 'z') || *q == '_'))
                ++q;
            if (q < last && *q == ')')
                return q + 1;
        }
        return p;
    }
    int digits = 0;
    while (p < last && IsDigit(*p)) {
        nonzeroDigit |= *p != '0';
        ++p;
        ++digits;
    }
    if (p < last && *p == '.') {
        ++p;
        while (p < last && IsDigit(*p)) {
            nonzeroDigit |= *p != '0';
            ++p;
            ++digits;
        }
    }
    if (digits == 0)
        return first;
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < last && (*q == '+' || *q == '-'))
            ++q;
        if (q < last && IsDigit(*q)) {
            while (q < last && IsDigit(*q))
                ++q;
            p = q;
        }
    }
    return p;
}

template <class T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
    bool special = false;
    bool nonzeroDigit = false;
    const char* end = MatchNumber(first, last, special, nonzeroDigit);
    if (end == first)
        return {first, std::errc::invalid_argument};
    // strto* needs a terminated string and would read past the match (hex, leading blanks).
    const std::string text(first, end);
    T parsed;
    if constexpr (sizeof(T) == sizeof(float))
        parsed = std::strtof(text.c_str(), nullptr);
    else
        parsed = std::strtod(text.c_str(), nullptr);
    if (!special && (std::isinf(parsed) || (parsed == 0 && nonzeroDigit)))
        return {end, std::errc::result_out_of_range};
    value = parsed;
    return {end, std::errc()};
}

std::to_chars_result Copy(char* first, char* last, const char* text, std::size_t length) {
    if (static_cast<std::size_t>(last - first) < length)
        return {last, std::errc::value_too_large};
    std::memcpy(first, text, length);
    return {first + length, std::errc()};
}

template <class T>
bool RoundTrips(const char* text, T value) {
    if constexpr (sizeof(T) == sizeof(float))
        return std::strtof(text, nullptr) == value;
    else
        return std::strtod(text, nullptr) == value;
}

// Shortest decimal digits (no leading or trailing zeros) and exponent of a finite, positive
// value: value ~ 0.d1d2...dn * 10^(exponent + 1). Among the shortest, the closest to value.
template <class T>
void ShortestDigits(T value, std::string& digits, int& exponent) {
    constexpr int MAX_DIGITS = sizeof(T) == sizeof(float) ? 9 : 17;
    char text[64];
    for (int precision = 1; precision <= MAX_DIGITS; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(value));
        // text is "d.ddde±xx"; the correctly rounded candidate is the closest of its length.
        std::string mantissa;
        const char* e = std::strchr(text, 'e');
        for (const char* c = text; c < e; ++c)
            if (IsDigit(*c))
                mantissa += *c;
        int exp = std::atoi(e + 1);
        bool found = RoundTrips(text, value);
        if (!found && precision < MAX_DIGITS) {
            // Next to a power of two the interval that reads back to value is lopsided: the
            // closest candidate can miss it while its neighbour one unit up still lands.
            std::string up = mantissa;
            int i = static_cast<int>(up.size()) - 1;
            while (i >= 0 && up[static_cast<std::size_t>(i)] == '9')
                up[static_cast<std::size_t>(i--)] = '0';
            int upExp = exp;
            if (i < 0) {
                up.insert(up.begin(), '1');
                up.pop_back();
                ++upExp;
            } else {
                ++up[static_cast<std::size_t>(i)];
            }
            std::string candidate = up.substr(0, 1) + "." + up.substr(1) + "e" + std::to_string(upExp);
            if (RoundTrips(candidate.c_str(), value)) {
                mantissa = up;
                exp = upExp;
                found = true;
            }
        }
        if (found || precision == MAX_DIGITS) {
            while (mantissa.size() > 1 && mantissa.back() == '0')
                mantissa.pop_back();
            digits = mantissa;
            exponent = exp;
            return;
        }
    }
}

template <class T>
std::to_chars_result Shortest(char* first, char* last, T value) {
    if (std::isnan(value))
        return Copy(first, last, std::signbit(value) ? "-nan" : "nan", std::signbit(value) ? 4 : 3);
    if (std::isinf(value))
        return Copy(first, last, value < 0 ? "-inf" : "inf", value < 0 ? 4 : 3);
    const bool negative = std::signbit(value);
    if (value == 0)
        return Copy(first, last, negative ? "-0" : "0", negative ? 2 : 1);
    std::string digits;
    int exponent = 0;
    ShortestDigits(negative ? -value : value, digits, exponent);
    const int n = static_cast<int>(digits.size());

    std::string scientific = digits.substr(0, 1);
    if (n > 1)
        scientific += "." + digits.substr(1);
    char expText[16];
    std::snprintf(expText, sizeof expText, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += expText;

    std::string fixed;
    if (exponent >= n - 1) {
        // A whole number: the exact integer is as short as the digits padded with zeros and
        // closer to the value, which is what the standard asks for.
        char text[400];
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(negative ? -value : value));
        fixed = text;
    } else if (exponent >= 0) {
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    std::string text = fixed.size() <= scientific.size() ? fixed : scientific;
    if (negative)
        text.insert(text.begin(), '-');
    return Copy(first, last, text.data(), text.size());
}

}  // namespace

std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return Parse(first, last, value);
}

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return Parse(first, last, value);
}

std::to_chars_result ToChars(char* first, char* last, float value) {
    return Shortest(first, last, value);
}

std::to_chars_result ToChars(char* first, char* last, double value) {
    return Shortest(first, last, value);
}

std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format,
                             int precision) {
    const char* conversion = format == std::chars_format::fixed        ? "%.*f"
                             : format == std::chars_format::scientific ? "%.*e"
                                                                       : "%.*g";
    if (precision < 0)
        precision = 6;
    // Fixed notation of a double is at most 309 integer digits plus the fraction.
    std::string text(static_cast<std::size_t>(precision) + 400, '\0');
    const int length = std::snprintf(text.data(), text.size(), conversion, precision, value);
    if (length < 0)
        return {last, std::errc::value_too_large};
    return Copy(first, last, text.data(), static_cast<std::size_t>(length));
}

}  // namespace engine::core::compat
