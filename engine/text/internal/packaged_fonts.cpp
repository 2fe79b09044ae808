#include "engine/text/internal/packaged_fonts.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>

#include "engine/core/log.h"

namespace engine::text::internal {

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::vector<std::string_view> Cells(std::string_view line) {
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t tab = line.find('\t', start);
        const std::size_t end = tab == std::string_view::npos ? line.size() : tab;
        cells.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return cells;
}

}  // namespace

std::vector<PackagedFont> ReadFontList(const std::string& listPath) {
    std::vector<PackagedFont> fonts;
    std::ifstream in(listPath);
    if (!in) {
        core::LogError("Font list could not be read: " + listPath + "; no text can be drawn");
        return fonts;
    }
    const std::size_t slash = listPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : listPath.substr(0, slash + 1);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        const std::vector<std::string_view> cells = Cells(line);
        const bool styleOk = cells.size() >= 2 && (cells[1] == "regular" || cells[1] == "bold");
        int index = 0;
        bool indexOk = true;
        if (cells.size() >= 4) {
            const auto [ptr, ec] = std::from_chars(cells[3].data(), cells[3].data() + cells[3].size(), index);
            indexOk = ec == std::errc() && ptr == cells[3].data() + cells[3].size() && index >= 0;
        }
        if (cells.size() < 3 || cells[0].empty() || !styleOk || cells[2].empty() || !indexOk) {
            core::LogError(listPath + " line " + std::to_string(lineNumber) +
                           " needs family, regular|bold, file and an optional index; skipped");
            continue;
        }
        PackagedFont font;
        font.family = std::string(cells[0]);
        font.bold = cells[1] == "bold";
        font.path = cells[2].front() == '/' ? std::string(cells[2]) : folder + std::string(cells[2]);
        font.index = index;
        fonts.push_back(std::move(font));
    }
    return fonts;
}

const PackagedFont* MatchPackagedFont(const std::vector<PackagedFont>& fonts, std::string_view family,
                                      bool bold, bool& familyMatches) {
    const PackagedFont* otherStyle = nullptr;
    for (const PackagedFont& font : fonts) {
        if (!EqualsIgnoreCase(font.family, family))
            continue;
        if (font.bold == bold) {
            familyMatches = true;
            return &font;
        }
        // A bold face stands in for a missing regular one only when there is nothing else.
        if (!otherStyle || (otherStyle->bold && !font.bold))
            otherStyle = &font;
    }
    familyMatches = otherStyle != nullptr;
    if (otherStyle)
        return otherStyle;
    return fonts.empty() ? nullptr : &fonts.front();
}

}  // namespace engine::text::internal
