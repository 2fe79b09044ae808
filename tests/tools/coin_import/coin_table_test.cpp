#include "tools/coin_import/coin_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace coin_import {
namespace {

const std::string header =
    "uniqueID,country,NameKey,Subtext Key,Ruker Key,Years Minted,year,Comp Key,weight,diameter,"
    "thickness,Orientation,Shape,introSeq,Body,Hole,Edge,Edge Text,Alloy,Ring Alloy,"
    "Core Diameter,Motif,Legend,Denomination,Estimated";

// One good row, cell by cell in the header's order, so a case can spoil one cell.
std::vector<std::string> GoodCells(const std::string& id = "good_coin") {
    return {id,
            "usa",
            "coin." + id,
            "",
            "",
            "1990-present",
            "1990",
            "comp.cn",
            "5.67",
            "24.26",
            "1.75",
            "↑↓",
            "",
            "0",
            "round",
            "",
            "reeded 119",
            "",
            "cupronickel",
            "",
            "",
            "star",
            "UNITED STATES",
            "25 CENTS",
            ""};
}

std::string Join(const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) line += (i ? "," : "") + cells[i];
    return line;
}

int ColumnOf(const std::string& name) {
    std::vector<std::string> names;
    std::stringstream in(header);
    std::string cell;
    while (std::getline(in, cell, ',')) names.push_back(cell);
    return GetColumn(names, name);
}

struct BadCell {
    const char* name;
    const char* column;
    const char* value;
    const char* message;  // what the error must say after the row and column
    // The column the error names when it is not the spoiled one (a cell that needs another).
    const char* reported = nullptr;
};

void PrintTo(const BadCell& c, std::ostream* os) {
    *os << c.name;
}

class CoinTableBadCell : public ::testing::TestWithParam<BadCell> {};

// A spoiled cell stops the import, naming the row (its line and id) and the column.
TEST_P(CoinTableBadCell, FailsNamingTheRowAndTheColumn) {
    const BadCell& c = GetParam();
    std::vector<std::string> bad = GoodCells("bad_coin");
    bad[std::size_t(ColumnOf(c.column))] = c.value;
    const std::string text = header + "\n" + Join(GoodCells()) + "\n" + Join(bad) + "\n";
    const ImportResult result = ReadCoinTable(text);
    const std::string row = std::string(c.column) == "uniqueID"
                                ? "row 3 (" + std::string(c.value) + ")"
                                : "row 3 (bad_coin)";
    const std::string column = c.reported ? c.reported : c.column;
    EXPECT_EQ(result.error.rfind(row + ", column \"" + column + "\": ", 0), 0u) << result.error;
    EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
    EXPECT_TRUE(result.rows.empty()) << "a bad table gives no coins at all";
}

INSTANTIATE_TEST_SUITE_P(
    Cells, CoinTableBadCell,
    ::testing::Values(
        BadCell{"WeightNotANumber", "weight", "5.6x", "\"5.6x\" is not a number"},
        BadCell{"DiameterEmpty", "diameter", "", "\"\" is not a number"},
        BadCell{"ThicknessNegative", "thickness", "-1.75", "is not positive"},
        BadCell{"ThicknessOverHalfTheDiameter", "thickness", "13", "thicker than half"},
        BadCell{"IntroSeqNotWhole", "introSeq", "1.5", "is not a whole number"},
        BadCell{"UnknownShape", "Body", "hexagram 6", "unknown shape \"hexagram 6\""},
        BadCell{"CurvedOutlineWithEvenSides", "Body", "reuleaux 6", "odd count"},
        BadCell{"PolygonWithoutSides", "Body", "polygon", "unknown shape"},
        BadCell{"UnknownEdge", "Edge", "knurled", "unknown edge"},
        BadCell{"ReedsWithoutCount", "Edge", "reeded", "unknown edge"},
        BadCell{"UnknownMetal", "Alloy", "unobtainium", "unknown metal"},
        BadCell{"RingWithoutCore", "Ring Alloy", "nickel brass", "a ring needs its core",
                "Core Diameter"},
        BadCell{"CoreWithoutRing", "Core Diameter", "16", "without a Ring Alloy"},
        BadCell{"HoleBeyondTheRim", "Hole", "13", "not between 0 and half the diameter"},
        BadCell{"UnknownMotif", "Motif", "dragon", "unknown motif"},
        BadCell{"IdWithCapitals", "uniqueID", "Bad_Coin", "is not lower-case words"},
        BadCell{"IdRepeated", "uniqueID", "good_coin", "appears twice"},
        BadCell{"OrientationNeitherWay", "Orientation", "up", "is neither"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoinTable, AShortRowNamesTheFirstColumnItLacksAndALongOneItsExtraCell) {
    std::vector<std::string> cells = GoodCells("short_coin");
    cells.resize(15);  // up to "Body"
    ImportResult result = ReadCoinTable(header + "\n" + Join(cells) + "\n");
    EXPECT_EQ(result.error,
              "row 2 (short_coin), column \"Hole\": missing (the row has 15 of 25 "
              "cells)");
    cells = GoodCells("long_coin");
    cells.push_back("stray");
    result = ReadCoinTable(header + "\n" + Join(cells) + "\n");
    EXPECT_NE(result.error.find("row 2 (long_coin)"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("26 cells, the header 25"), std::string::npos) << result.error;
}

TEST(CoinTable, AHeaderWithoutAColumnTheGameNeedsIsRefused) {
    std::string broken = header;
    broken.replace(broken.find("Motif"), 5, "Theme");
    const ImportResult result = ReadCoinTable(broken + "\n" + Join(GoodCells()) + "\n");
    EXPECT_EQ(result.error, "header, column \"Motif\": missing");
}

// The catalogue's reading rules: a header alone is an empty catalogue; the first line whose
// first cell is empty ends the table; header cells match ignoring spaces and letter case.
TEST(CoinTable, FollowsTheCatalogueImportRules) {
    ImportResult result = ReadCoinTable(header + "\n");
    EXPECT_TRUE(result.error.empty()) << result.error;
    EXPECT_TRUE(result.rows.empty());

    std::vector<std::string> afterEnd = GoodCells("after_end");
    result = ReadCoinTable(header + "\n" + Join(GoodCells()) + "\n,,,\n" + Join(afterEnd) + "\n");
    ASSERT_EQ(result.rows.size(), 1u) << result.error;
    EXPECT_EQ(result.rows[0].uniqueID, "good_coin");

    std::string loose = header;
    loose.replace(loose.find("Years Minted"), 12, "years  MINTED ");
    result = ReadCoinTable(loose + "\n" + Join(GoodCells()) + "\n");
    ASSERT_EQ(result.rows.size(), 1u) << result.error;
    EXPECT_EQ(result.rows[0].yearRange, "1990-present");
    EXPECT_TRUE(result.rows[0].orientation);
    EXPECT_FALSE(result.rows[0].specialShape);
    EXPECT_EQ(GetColumn({"a", "b"}, ""), -1);
    EXPECT_EQ(GetColumn({"a", "b"}, "c"), -1);
}

TEST(CoinTable, FiltersByReleaseBatch) {
    std::string text = header + "\n";
    for (const char* seq : {"1", "0", "-1", "2"}) {
        std::vector<std::string> cells =
            GoodCells(std::string("seq_") + (seq[0] == '-' ? "m1" : seq));
        cells[std::size_t(ColumnOf("introSeq"))] = seq;
        text += Join(cells) + "\n";
    }
    auto ids = [&](const ImportFilter& filter) {
        std::string out;
        for (const CoinRow& row : ReadCoinTable(text, filter).rows) out += row.uniqueID + " ";
        return out;
    };
    EXPECT_EQ(ids({}), "seq_1 seq_0 seq_m1 ");
    EXPECT_EQ(ids({true, false, false}), "seq_1 seq_0 seq_m1 seq_2 ");
    EXPECT_EQ(ids({false, true, false}), "seq_2 ");
    EXPECT_EQ(ids({false, false, true}), "seq_1 ");
}

TEST(CoinTable, TheShippedTableReadsCleanlyAndSaysWhatItEstimated) {
    std::ifstream in(TOSSMERE_COIN_TABLE, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const ImportResult result = ReadCoinTable(text.str());
    ASSERT_TRUE(result.error.empty()) << result.error;
    ASSERT_EQ(result.rows.size(), 60u);
    // The reference coin leads, with its published figures.
    const CoinRow& reference = result.rows[0];
    EXPECT_EQ(reference.uniqueID, "usa_washington_quarter");
    EXPECT_FLOAT_EQ(reference.diameter, 24.26f);
    EXPECT_FLOAT_EQ(reference.thickness, 1.75f);
    EXPECT_FLOAT_EQ(reference.weight, 5.67f);
    EXPECT_TRUE(reference.estimated.empty());
    int holed = 0, polygonal = 0, curved = 0, scalloped = 0, bimetallic = 0, native = 0;
    for (const CoinRow& row : result.rows) {
        holed += row.hole > 0;
        polygonal += row.outline == "POLYGON";
        curved += row.outline == "REULEAUX";
        scalloped += row.outline == "SCALLOPED";
        bimetallic += !row.ringAlloy.empty();
        native += row.legendLanguage != "en";
        EXPECT_FALSE(row.source.empty()) << row.uniqueID << " has no source";
    }
    EXPECT_EQ(holed, 2);
    EXPECT_EQ(polygonal, 5);
    EXPECT_EQ(curved, 1);
    EXPECT_EQ(scalloped, 2);
    EXPECT_GE(bimetallic, 20);
    EXPECT_GE(native, 10);
    // A coin the facts gave no thickness for says so.
    for (const CoinRow& row : result.rows) {
        if (row.uniqueID == "jpn_1_yen") {
            EXPECT_NE(row.estimated.find("thickness"), std::string::npos) << row.estimated;
        }
    }
}

TEST(CoinTable, TheCatalogueSourceKeepsAnyTextIntact) {
    std::vector<std::string> cells = GoodCells("quoted_coin");
    cells[std::size_t(ColumnOf("Legend"))] = "РОССИЯ \"1\" \\ 9";
    const ImportResult result = ReadCoinTable(header + "\n" + Join(cells) + "\n");
    ASSERT_EQ(result.rows.size(), 1u) << result.error;
    const std::string source = CatalogueSource(result.rows, "table.csv");
    // Bytes outside ASCII as three-digit octal escapes; quotes and backslashes escaped.
    EXPECT_NE(source.find("\"\\320\\240\\320\\236"), std::string::npos);
    EXPECT_NE(source.find("\\\"1\\\" \\\\ 9\""), std::string::npos);
    EXPECT_NE(source.find("b.outline = CoinOutline::ROUND;"), std::string::npos);
    EXPECT_NE(source.find("c.coinAsset = \"coin/quoted_coin\";"), std::string::npos);
}

// The English texts the game falls back on: a single metal keeps its semicolons, a
// bimetallic coin's two keys take a part each.
TEST(CoinTable, CompositionTextsSplitOnlyForTwoMetals) {
    const std::string withTexts = header + ",Name EN,Subtitle EN,Ruler EN,Composition EN";
    std::vector<std::string> one = GoodCells("one_metal");
    one.insert(one.end(), {"One", "", "", "clad on copper (Ni 8.33%; Cu balance)"});
    std::vector<std::string> two = GoodCells("two_metals");
    two[std::size_t(ColumnOf("Comp Key"))] = "comp.inner;comp.outer";
    two.insert(two.end(), {"Two", "", "", "nickel brass;cupronickel"});
    const ImportResult result =
        ReadCoinTable(withTexts + "\n" + Join(one) + "\n" + Join(two) + "\n");
    ASSERT_EQ(result.rows.size(), 2u) << result.error;
    const std::string source = CatalogueSource(result.rows, "table.csv");
    EXPECT_NE(source.find("{\"comp.cn\", \"clad on copper (Ni 8.33%; Cu balance)\"}"),
              std::string::npos);
    EXPECT_NE(source.find("{\"comp.inner\", \"nickel brass\"}"), std::string::npos);
    EXPECT_NE(source.find("{\"comp.outer\", \"cupronickel\"}"), std::string::npos);
}

}  // namespace
}  // namespace coin_import
