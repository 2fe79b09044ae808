#include "tools/coin_import/coin_table.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <type_traits>

namespace coin_import {

namespace {

// Columns the game's catalogue reads, and the body columns the coin's generator reads.
const char* const requiredColumns[] = {
    "country",       "NameKey",  "Subtext Key", "Ruker Key",    "Years Minted",
    "year",          "Comp Key", "weight",      "diameter",     "thickness",
    "Orientation",   "Shape",    "uniqueID",    "introSeq",     "Body",
    "Hole",          "Edge",     "Edge Text",   "Alloy",        "Ring Alloy",
    "Core Diameter", "Motif",    "Legend",      "Denomination", "Estimated"};
// Text columns that may be missing from an older table: they are only shown in English.
const char* const optionalColumns[] = {"Name EN", "Subtitle EN", "Ruler EN", "Composition EN",
                                       "Source"};
// The metals the coin art has colours for (game/coin_art/metal_palette.cpp).
const std::set<std::string> knownAlloys = {"cupronickel",
                                           "copper",
                                           "brass",
                                           "nickel brass",
                                           "nordic gold",
                                           "bronze",
                                           "silver",
                                           "gold",
                                           "nickel",
                                           "steel",
                                           "zinc",
                                           "aluminium",
                                           "manganese brass",
                                           "aluminium bronze",
                                           "nickel silver"};
const std::set<std::string> knownMotifs = {"portrait", "star",  "wreath", "leaf",    "crown",
                                           "building", "waves", "sun",    "mountain"};
// The face's legend is in the country's own script: the language that picks its font.
struct Script {
    const char* country;
    const char* language;
};
const Script scripts[] = {{"jpn", "ja"}, {"chn", "zh"}, {"kor", "ko"},
                          {"ind", "hi"}, {"rus", "ru"}, {"grc", "el"}};

std::string Strip(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::vector<std::string> Split(const std::string& line, char sep) {
    std::vector<std::string> cells;
    std::string cell;
    for (char c : line) {
        if (c == sep) {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell += c;
        }
    }
    cells.push_back(cell);
    return cells;
}

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// The cell is the number, nothing more (a trailing carriage return aside); a float must also
// be finite.
template <class Number>
bool ParseNumber(const std::string& cell, Number& out) {
    std::string text = cell;
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    if (text.empty())
        return false;
    Number value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return false;
    if constexpr (std::is_floating_point_v<Number>) {
        if (!std::isfinite(value))
            return false;
    }
    out = value;
    return true;
}

bool IdOk(const std::string& id) {
    if (id.empty() || id.front() == '_' || id.back() == '_')
        return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        char c = id[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok || (c == '_' && i > 0 && id[i - 1] == '_'))
            return false;
    }
    return true;
}

}  // namespace

int GetColumn(const std::vector<std::string>& columns, const std::string& id) {
    const std::string wanted = Strip(id);
    if (wanted.empty())
        return -1;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (Strip(columns[i]) == wanted)
            return int(i);
    }
    return -1;
}

ImportResult ReadCoinTable(const std::string& text, const ImportFilter& filter) {
    ImportResult result;
    std::vector<std::string> lines = Split(text, '\n');
    if (lines.empty() || (lines.size() == 1 && lines[0].empty())) {
        return result;
    }
    const std::vector<std::string> header = Split(lines[0], ',');
    std::vector<std::string> names;
    std::vector<int> index;
    for (const char* column : requiredColumns) {
        int at = GetColumn(header, column);
        if (at < 0) {
            result.error = std::string("header, column \"") + column + "\": missing";
            return result;
        }
        names.push_back(column);
        index.push_back(at);
    }
    for (const char* column : optionalColumns) {
        names.push_back(column);
        index.push_back(GetColumn(header, column));
    }
    auto col = [&](const char* name) {
        return int(std::find(names.begin(), names.end(), std::string(name)) - names.begin());
    };
    std::set<std::string> seen;
    for (std::size_t l = 1; l < lines.size(); ++l) {
        const int lineNumber = int(l) + 1;
        std::vector<std::string> cells = Split(lines[l], ',');
        if (cells.empty() || cells[0].empty() || cells[0] == "\r")
            break;  // the end of the table
        auto cell = [&](const char* name) -> std::string {
            int at = index[std::size_t(col(name))];
            return at >= 0 && std::size_t(at) < cells.size() ? cells[std::size_t(at)] : "";
        };
        const std::string id = GetColumn(header, "uniqueID") < int(cells.size())
                                   ? cells[std::size_t(GetColumn(header, "uniqueID"))]
                                   : std::string();
        auto fail = [&](const std::string& column, const std::string& what) {
            result.error = "row " + std::to_string(lineNumber) +
                           (id.empty() ? std::string() : " (" + id + ")") + ", column \"" + column +
                           "\": " + what;
            result.rows.clear();
            return result;
        };
        if (cells.size() < header.size()) {
            // Name the first column the row does not reach.
            return fail(header[cells.size()], "missing (the row has " +
                                                  std::to_string(cells.size()) + " of " +
                                                  std::to_string(header.size()) + " cells)");
        }
        if (cells.size() > header.size()) {
            return fail(header.back(), "the row has " + std::to_string(cells.size()) +
                                           " cells, the header " + std::to_string(header.size()) +
                                           " (a comma inside a cell?)");
        }
        CoinRow row;
        row.line = lineNumber;
        row.uniqueID = cell("uniqueID");
        if (!IdOk(row.uniqueID))
            return fail("uniqueID", "\"" + row.uniqueID +
                                        "\" is not lower-case words and numbers joined by "
                                        "underscores");
        if (!seen.insert(row.uniqueID).second)
            return fail("uniqueID", "\"" + row.uniqueID + "\" appears twice");
        row.country = cell("country");
        row.nameKey = cell("NameKey");
        row.subtitleKey = cell("Subtext Key");
        row.rulerKey = cell("Ruker Key");
        row.yearRange = cell("Years Minted");
        row.year = cell("year");
        row.compKey = cell("Comp Key");
        if (row.country.empty())
            return fail("country", "empty");
        if (row.nameKey.empty())
            return fail("NameKey", "empty");
        for (const char* name : {"weight", "diameter", "thickness"}) {
            float value = 0;
            if (!ParseNumber(cell(name), value))
                return fail(name, "\"" + cell(name) + "\" is not a number");
            if (!(value > 0))
                return fail(name, cell(name) + " is not positive");
            (std::string(name) == "weight"     ? row.weight
             : std::string(name) == "diameter" ? row.diameter
                                               : row.thickness) = value;
        }
        if (row.thickness >= row.diameter * 0.5f)
            return fail("thickness", "thicker than half the diameter");
        const std::string orientation = cell("Orientation");
        if (!orientation.empty() && orientation != "↑↓" && orientation != "↑↑")
            return fail("Orientation", "\"" + orientation + "\" is neither ↑↓, ↑↑ nor empty");
        row.orientation = orientation == "↑↓";
        row.specialShape = !cell("Shape").empty();
        if (!ParseNumber(cell("introSeq"), row.introSeq))
            return fail("introSeq", "\"" + cell("introSeq") + "\" is not a whole number");

        // The body.
        const std::vector<std::string> body = Words(cell("Body"));
        if (body.empty())
            return fail("Body", "empty (round, polygon N, reuleaux N or scalloped N)");
        if (body[0] == "round" && body.size() == 1) {
            row.outline = "ROUND";
        } else if ((body[0] == "polygon" || body[0] == "reuleaux" || body[0] == "scalloped") &&
                   body.size() == 2 && ParseNumber(body[1], row.sides) && row.sides >= 3 &&
                   row.sides <= 64) {
            if (body[0] == "reuleaux" && row.sides % 2 == 0)
                return fail("Body", "a curved-sided outline needs an odd count of sides");
            std::string kind = body[0];
            std::transform(kind.begin(), kind.end(), kind.begin(), ::toupper);
            row.outline = kind;
        } else {
            return fail("Body", "unknown shape \"" + cell("Body") +
                                    "\" (round, polygon N, reuleaux N or scalloped N)");
        }
        if (!cell("Hole").empty()) {
            if (!ParseNumber(cell("Hole"), row.hole))
                return fail("Hole", "\"" + cell("Hole") + "\" is not a number");
            if (!(row.hole > 0 && row.hole < row.diameter * 0.5f))
                return fail("Hole", cell("Hole") + " is not between 0 and half the diameter");
        }
        const std::vector<std::string> edge = Words(cell("Edge"));
        auto count = [&](std::size_t at, int& out, int least) {
            return at < edge.size() && ParseNumber(edge[at], out) && out >= least && out <= 1000;
        };
        if (edge.size() == 1 && edge[0] == "plain") {
            row.edge = "PLAIN";
        } else if (edge.size() == 2 && edge[0] == "reeded" && count(1, row.reeds, 8)) {
            row.edge = "REEDED";
        } else if (edge.size() == 3 && edge[0] == "interrupted" && count(1, row.reeds, 8) &&
                   count(2, row.sections, 1)) {
            row.edge = "INTERRUPTED";
        } else if (edge.size() <= 2 && !edge.empty() && edge[0] == "lettered" &&
                   (edge.size() == 1 || count(1, row.reeds, 8))) {
            row.edge = "LETTERED";
        } else if (edge.size() == 2 && edge[0] == "scalloped" && count(1, row.reeds, 8)) {
            row.edge = "SCALLOPED";
        } else {
            return fail("Edge", "unknown edge \"" + cell("Edge") +
                                    "\" (plain, reeded N, interrupted N S, lettered [N] or "
                                    "scalloped N)");
        }
        row.edgeText = cell("Edge Text");
        row.alloy = cell("Alloy");
        if (!knownAlloys.count(row.alloy))
            return fail("Alloy", "unknown metal \"" + row.alloy + "\"");
        row.ringAlloy = cell("Ring Alloy");
        if (!row.ringAlloy.empty() && !knownAlloys.count(row.ringAlloy))
            return fail("Ring Alloy", "unknown metal \"" + row.ringAlloy + "\"");
        if (!row.ringAlloy.empty()) {
            if (!ParseNumber(cell("Core Diameter"), row.coreDiameter))
                return fail("Core Diameter", "\"" + cell("Core Diameter") +
                                                 "\" is not a number (a ring needs its core)");
            if (!(row.coreDiameter > row.hole && row.coreDiameter < row.diameter))
                return fail("Core Diameter",
                            cell("Core Diameter") + " is not between the hole and the diameter");
        } else if (!cell("Core Diameter").empty()) {
            return fail("Core Diameter", "given without a Ring Alloy");
        }
        std::string motif = cell("Motif");
        if (!knownMotifs.count(motif))
            return fail("Motif", "unknown motif \"" + motif + "\"");
        std::transform(motif.begin(), motif.end(), motif.begin(), ::toupper);
        row.motif = motif;
        row.legend = cell("Legend");
        row.legendLanguage = "en";
        for (const Script& script : scripts) {
            if (row.country == script.country)
                row.legendLanguage = script.language;
        }
        row.denomination = cell("Denomination");
        row.estimated = cell("Estimated");
        row.nameEN = cell("Name EN");
        row.subtitleEN = cell("Subtitle EN");
        row.rulerEN = cell("Ruler EN");
        row.compositionEN = cell("Composition EN");
        row.source = cell("Source");
        if (!row.source.empty() && row.source.back() == '\r')
            row.source.pop_back();

        const int s = row.introSeq;
        bool keep;
        if (filter.futureOnly)
            keep = s >= 2;
        else if (filter.newOnly)
            keep = s == 1;
        else
            keep = s <= 1 || filter.allCoins;
        if (keep)
            result.rows.push_back(std::move(row));
    }
    return result;
}

namespace {

// A C++ string literal of any UTF-8 text: bytes outside printable ASCII as octal escapes
// (always three digits, so a following digit cannot join them).
std::string Literal(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char buffer[5];
            std::snprintf(buffer, sizeof buffer, "\\%03o", c);
            out += buffer;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

std::string Float(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9gf", double(value));
    std::string s = buffer;
    if (s.find('.') == std::string::npos && s.find('e') == std::string::npos)
        s.insert(s.size() - 1, ".0");
    return s;
}

}  // namespace

std::string CatalogueSource(const std::vector<CoinRow>& rows, const std::string& tableName) {
    std::ostringstream out;
    out << "// Made by tools/coin_import from " << tableName << " at build time; edit the table,\n"
        << "// not this file.\n"
        << "#include \"game/content/coin_catalogue.h\"\n\n"
        << "namespace game::content {\n\n"
        << "namespace {\n\n"
        << "using game::coin_art::CoinEdge;\n"
        << "using game::coin_art::CoinMotif;\n"
        << "using game::coin_art::CoinOutline;\n\n"
        << "std::vector<CoinInfo> Make() {\n"
        << "    std::vector<CoinInfo> coins;\n"
        << "    coins.reserve(" << rows.size() << ");\n";
    for (const CoinRow& r : rows) {
        out << "    {\n"
            << "        CoinInfo c;\n"
            << "        c.name = " << Literal(r.nameKey) << ";\n"
            << "        c.subtitle = " << Literal(r.subtitleKey) << ";\n"
            << "        c.coinAsset = " << Literal("coin/" + r.uniqueID) << ";\n"
            << "        c.year = " << Literal(r.year) << ";\n"
            << "        c.country = " << Literal(r.country) << ";\n"
            << "        c.composition = " << Literal(r.compKey) << ";\n"
            << "        c.weight = " << Float(r.weight) << ";\n"
            << "        c.diameter = " << Float(r.diameter) << ";\n"
            << "        c.thickness = " << Float(r.thickness) << ";\n"
            << "        c.yearRange = " << Literal(r.yearRange) << ";\n"
            << "        c.ruler = " << Literal(r.rulerKey) << ";\n"
            << "        c.orientation = " << (r.orientation ? "true" : "false") << ";\n"
            << "        c.uniqueID = " << Literal(r.uniqueID) << ";\n"
            << "        c.specialShape = " << (r.specialShape ? "true" : "false") << ";\n"
            << "        c.introSeq = " << r.introSeq << ";\n"
            << "        c.estimated = " << Literal(r.estimated) << ";\n"
            << "        c.source = " << Literal(r.source) << ";\n"
            << "        auto& b = c.body;\n"
            << "        b.uniqueID = c.uniqueID;\n"
            << "        b.diameter = c.diameter;\n"
            << "        b.thickness = c.thickness;\n"
            << "        b.weight = c.weight;\n"
            << "        b.outline = CoinOutline::" << r.outline << ";\n"
            << "        b.sides = " << r.sides << ";\n"
            << "        b.holeDiameter = " << Float(r.hole) << ";\n"
            << "        b.edge = CoinEdge::" << r.edge << ";\n"
            << "        b.reeds = " << r.reeds << ";\n"
            << "        b.sections = " << r.sections << ";\n"
            << "        b.edgeText = " << Literal(r.edgeText) << ";\n"
            << "        b.alloy = " << Literal(r.alloy) << ";\n"
            << "        b.ringAlloy = " << Literal(r.ringAlloy) << ";\n"
            << "        b.coreDiameter = " << Float(r.coreDiameter) << ";\n"
            << "        b.motif = CoinMotif::" << r.motif << ";\n"
            << "        b.legend = " << Literal(r.legend) << ";\n"
            << "        b.legendLanguage = " << Literal(r.legendLanguage) << ";\n"
            << "        b.denomination = " << Literal(r.denomination) << ";\n"
            << "        b.year = c.year;\n"
            << "        b.turned = c.orientation;\n"
            << "        coins.push_back(std::move(c));\n"
            << "    }\n";
    }
    out << "    return coins;\n"
        << "}\n\n"
        << "}  // namespace\n\n"
        << "const std::vector<CoinInfo>& CoinCatalogue::Imported() {\n"
        << "    static const std::vector<CoinInfo> coins = Make();\n"
        << "    return coins;\n"
        << "}\n\n"
        << "const std::vector<std::pair<std::string, std::string>>& CoinCatalogue::EnglishTexts() "
           "{\n"
        << "    static const std::vector<std::pair<std::string, std::string>> texts = {\n";
    for (const CoinRow& r : rows) {
        auto add = [&](const std::string& key, const std::string& text) {
            if (!key.empty() && !text.empty())
                out << "        {" << Literal(key) << ", " << Literal(text) << "},\n";
        };
        add(r.nameKey, r.nameEN);
        add(r.subtitleKey, r.subtitleEN);
        add(r.rulerKey, r.rulerEN);
        const std::vector<std::string> keys = Split(r.compKey, ';');
        // One key per metal of a bimetallic coin; a single metal's text keeps its own
        // semicolons ("Ni 8.33%; Cu balance").
        const std::vector<std::string> texts =
            keys.size() == 1 ? std::vector<std::string>{r.compositionEN}
                             : Split(r.compositionEN, ';');
        for (std::size_t i = 0; i < keys.size() && i < texts.size(); ++i) add(keys[i], texts[i]);
    }
    out << "    };\n"
        << "    return texts;\n"
        << "}\n\n"
        << "}  // namespace game::content\n";
    return out.str();
}

}  // namespace coin_import
