#pragma once
// The languages the game offers, with each one's fonts and the system locales that choose
// it at first start. Read from a tab-separated table (assets/localization/languages.tsv):
//
//   lang  font  regularFont  sysLang
//   zh-TW Noto Sans CJK TC  Noto Sans CJK TC  zh-Hant zh-TW zh-HK zh-MO
//
// font is the rich-text renderer's font family, regularFont the basic text's; both are family
// names the text module resolves. sysLang lists, space-separated, the locale tags that pick
// this language.

#include <string>
#include <string_view>
#include <vector>

namespace game::localization {

/// One language of the game.
struct FontEntry {
    /// The language code: the column of the tables and the value of GameData::curLanguage.
    std::string lang;
    /// The rich-text font family.
    std::string font;
    /// The basic text font family.
    std::string regularFont;
    /// The locale tags ("zh-Hant", "zh-TW", "pt") that choose this language.
    std::vector<std::string> sysLang;
};

/// The entries of a languages table, in its order. A line with a missing cell or an empty
/// code is reported and skipped; an empty result (no usable line) is reported and gives the
/// single fallback entry "en".
std::vector<FontEntry> ParseLanguageTable(std::string_view text);

/// The language bindings' code that a user preferring locales (most preferred first, BCP 47
/// tags as engine::platform::PreferredLocales gives them) reads best, or "" when none fits.
/// For each locale in turn, its most specific form is tried first: language-script-region,
/// language-script, language-region, language; the first entry (in bindings order) listing
/// that form wins. So "zh-Hans-HK" finds the zh-Hans entry before the one listing zh-HK, and
/// "pt-PT" falls back to the entry listing "pt". Matching ignores case.
std::string DetectLanguage(const std::vector<std::string>& preferredLocales,
                           const std::vector<FontEntry>& bindings);

}  // namespace game::localization
