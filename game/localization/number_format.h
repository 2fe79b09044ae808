#pragma once
// Numbers as the player's language writes them: decimal and grouping separators and the size
// of the groups, from a small table per language (no locale library, so the desktop and the
// web build write exactly the same text). Digits are Western in every language: the game's
// labels mix numbers with Latin units and counters, and Arabic players meet Western digits in
// games and on their devices' defaults in most of the Arabic-speaking world.

#include <string>
#include <string_view>

namespace game::localization {

/// How one language writes numbers.
struct NumberFormat {
    /// Between the integer part and the fraction.
    std::string_view decimal = ".";
    /// Between groups of the integer part.
    std::string_view group = ",";
    /// Digits in the group next to the decimal separator.
    int groupSize = 3;
    /// Digits in each group further left (2 for the Indian lakh and crore grouping).
    int secondaryGroupSize = 3;
    /// Digits needed left of the first separator before any grouping is done: with 1, 1234
    /// groups ("1,234"); with 2 (Spanish, Polish) it stays whole and 12345 groups.
    int minGroupingDigits = 1;
};

/// The format of a language code ("de", "pt-BR"); English's for a code the table lacks.
NumberFormat NumberFormatOf(std::string_view lang);

/// The number format override of the remote configuration: with override set, a comma
/// (French) or a point (invariant) is the decimal separator whatever the language.
NumberFormat WithDecimalOverride(std::string_view lang, bool decimalOverride, bool useComma);

/// How many fraction digits to write and whether to group.
struct NumberStyle {
    /// The value is rounded to this many fraction digits.
    int maxFractionDigits = 2;
    /// Trailing zeros are dropped down to this many.
    int minFractionDigits = 0;
    bool grouping = true;
};

/// value in format; -0 writes as 0, infinities as "∞" and "-∞", not-a-number as "NaN".
/// Rounding is of the exact binary value, to nearest (ties to even), the same on every
/// platform.
std::string FormatNumber(double value, const NumberFormat& format, NumberStyle style = {});
/// An integer in format; grouping as asked.
std::string FormatInteger(long long value, const NumberFormat& format, bool grouping = true);
/// The shortest text that reads back as value (the general format), without grouping.
std::string FormatGeneral(double value, const NumberFormat& format);
/// The same for a float: shortest as a float, so 5.67f writes "5.67", not its double digits.
std::string FormatGeneral(float value, const NumberFormat& format);

}  // namespace game::localization
