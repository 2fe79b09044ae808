/*
 * Turns the tab-separated languages table into the list of languages on offer, and picks one of
 * them from a user's preferred locales. Parsing splits the text into lines, each line into cells
 * and the fourth cell into locale tags; the entries hold copies, so the text need not outlive
 * them. Detection expands a locale into ever shorter tags and compares them with those lists,
 * ignoring case. Both functions work only on their arguments, apart from logging.
 */
#include "game/localization/font_entry.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "game/localization/localization_table.h"

namespace game::localization {

namespace {

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        std::size_t end = i;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        if (end > i)
            words.emplace_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

// Keeps empty cells, so n delimiters give n + 1 cells and positions stay aligned with the columns;
// the views point into line.
std::vector<std::string_view> Cells(std::string_view line) {
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = line.find(delimiter, start);
        cells.push_back(line.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos)
            return cells;
        start = at + 1;
    }
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsScript(std::string_view part) {
    return part.size() == 4 &&
           std::all_of(part.begin(), part.end(),
                       [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
}

// The forms of a tag to try, most specific first.
std::vector<std::string> Forms(std::string_view tag) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Runs one step past the end so the last part is closed too; empty parts, as in "zh--TW", are
    // dropped.
    for (std::size_t i = 0; i <= tag.size(); ++i) {
        if (i == tag.size() || tag[i] == '-' || tag[i] == '_') {
            if (i > start)
                parts.push_back(tag.substr(start, i - start));
            start = i + 1;
        }
    }
    if (parts.empty())
        return {};
    const std::string language(parts[0]);
    std::string script;
    std::string region;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        // A script counts only before a region is found, as tags put it first; parts that fit
        // neither are ignored. "zh_Hant_TW" gives zh-Hant-TW, zh-Hant, zh-TW, zh, while "es-419"
        // gives es-419, es.
        if (script.empty() && region.empty() && IsScript(parts[i]))
            script = parts[i];
        else if (region.empty() && (parts[i].size() == 2 || parts[i].size() == 3))
            region = parts[i];
    }
    // Joined with hyphens whatever the locale used, so the table's tags need hyphens to match.
    std::vector<std::string> forms;
    if (!script.empty() && !region.empty())
        forms.push_back(language + "-" + script + "-" + region);
    if (!script.empty())
        forms.push_back(language + "-" + script);
    if (!region.empty())
        forms.push_back(language + "-" + region);
    forms.push_back(language);
    return forms;
}

}  // namespace

std::vector<FontEntry> ParseLanguageTable(std::string_view text) {
    std::vector<FontEntry> entries;
    // Starts at the first line feed, which skips the header; text without one yields no lines and
    // ends at the fallback entry.
    std::size_t start = text.find('\n');
    int lineNumber = 1;
    while (start != std::string_view::npos) {
        ++lineNumber;
        const std::size_t end = text.find('\n', start + 1);
        std::string_view line = text.substr(start + 1, end == std::string_view::npos
                                                            ? std::string_view::npos
                                                            : end - start - 1);
        start = end;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        const std::vector<std::string_view> cells = Cells(line);
        const std::string where = "languages table line " + std::to_string(lineNumber);
        // The fourth cell must exist but may be empty: that language is offered yet never
        // detected. Cells after it are ignored.
        if (cells.size() < 4 || cells[0].empty() || cells[1].empty() || cells[2].empty()) {
            engine::core::LogError(where + " needs a code, two fonts and the system locales; "
                                           "skipped: " +
                                   std::string(line));
            continue;
        }
        entries.push_back(
            FontEntry{std::string(cells[0]), std::string(cells[1]), std::string(cells[2]),
                      Words(cells[3])});
    }
    if (entries.empty()) {
        engine::core::LogError("languages table has no usable line; only English is offered");
        entries.push_back(FontEntry{"en", "Noto Sans", "Noto Sans", {"en"}});
    }
    return entries;
}

std::string DetectLanguage(const std::vector<std::string>& preferredLocales,
                           const std::vector<FontEntry>& bindings) {
    for (const std::string& locale : preferredLocales) {
        for (const std::string& form : Forms(locale)) {
            // With preferences fr-CA then de, an entry listing fr wins over one listing de,
            // because every form of a locale is tried before the next locale.
            const std::string wanted = Lower(form);
            for (const FontEntry& entry : bindings) {
                for (const std::string& sys : entry.sysLang) {
                    if (Lower(sys) == wanted)
                        return entry.lang;
                }
            }
        }
    }
    return "";
}

}  // namespace game::localization
