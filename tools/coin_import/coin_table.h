#pragma once
// The authoring-time coin table: comma-separated text, one coin per line after a header
// line. Reading follows the catalogue's import rules (lines split at line feeds only, no
// quoting, columns found by name ignoring white space and letter case, the first line whose
// first cell is empty ends the table) and checks every cell the game relies on, so a bad row
// stops the build with its row and column named instead of reaching the game.

#include <string>
#include <vector>

namespace coin_import {

/// One coin as the table gives it; numbers parsed, shapes and edges split into parts.
struct CoinRow {
    int line = 0;  ///< 1-based line in the table
    std::string uniqueID, country, nameKey, subtitleKey, rulerKey, yearRange, year, compKey;
    float weight = 0, diameter = 0, thickness = 0;
    bool orientation = false;
    bool specialShape = false;
    int introSeq = 0;
    std::string outline;  ///< ROUND, POLYGON, REULEAUX or SCALLOPED
    int sides = 0;
    float hole = 0;
    std::string edge;  ///< PLAIN, REEDED, INTERRUPTED, LETTERED or SCALLOPED
    int reeds = 0, sections = 0;
    std::string edgeText, alloy, ringAlloy;
    float coreDiameter = 0;
    std::string motif;  ///< upper-case motif name
    std::string legend, legendLanguage, denomination, estimated, source;
    std::string nameEN, subtitleEN, rulerEN, compositionEN;
};

/// Which rows the import keeps, by release batch (introSeq): by default the released ones
/// (1 and below); all: every row; futureOnly: 2 and above; newOnly: exactly 1.
struct ImportFilter {
    bool allCoins = false;
    bool futureOnly = false;
    bool newOnly = false;
};

/// The result of reading a table: the kept rows, or the first problem found.
struct ImportResult {
    std::vector<CoinRow> rows;
    /// Empty when the table is good; else "row N (id), column \"X\": what is wrong".
    std::string error;
};

/// Index of the first header cell equal to id once white space is removed from both and
/// letter case ignored; -1 when none.
int GetColumn(const std::vector<std::string>& columns, const std::string& id);

/// Reads and checks the table's text.
ImportResult ReadCoinTable(const std::string& text, const ImportFilter& filter = {});

/// The C++ source of the game's catalogue for rows (see game/content/coin_catalogue.h).
std::string CatalogueSource(const std::vector<CoinRow>& rows, const std::string& tableName);

}  // namespace coin_import
