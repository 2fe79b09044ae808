// coin_import TABLE OUTPUT [--all | --future | --new]: reads the coin table, checks it and
// writes the C++ source of the catalogue the game is built with. A bad table prints
// "TABLE: row N (id), column "X": what is wrong" and fails, so the build stops at the row.

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/coin_import/coin_table.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: coin_import TABLE OUTPUT [--all | --future | --new]\n";
        return 2;
    }
    const std::string tablePath = argv[1];
    const std::string outputPath = argv[2];
    coin_import::ImportFilter filter;
    for (int i = 3; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--all") {
            filter.allCoins = true;
        } else if (flag == "--future") {
            filter.futureOnly = true;
        } else if (flag == "--new") {
            filter.newOnly = true;
        } else {
            std::cerr << "coin_import: unknown option " << flag << "\n";
            return 2;
        }
    }
    std::ifstream in(tablePath, std::ios::binary);
    if (!in) {
        std::cerr << tablePath << ": cannot be read\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const coin_import::ImportResult result = coin_import::ReadCoinTable(text.str(), filter);
    if (!result.error.empty()) {
        std::cerr << tablePath << ": " << result.error << "\n";
        return 1;
    }
    if (result.rows.empty()) {
        std::cerr << tablePath << ": no coins\n";
        return 1;
    }
    const std::string name = tablePath.substr(tablePath.find_last_of("/\\") + 1);
    const std::string source = coin_import::CatalogueSource(result.rows, name);
    std::ofstream out(outputPath, std::ios::binary);
    out << source;
    if (!out) {
        std::cerr << outputPath << ": cannot be written\n";
        return 1;
    }
    std::cout << "coin_import: " << result.rows.size() << " coins from " << name << "\n";
    return 0;
}
