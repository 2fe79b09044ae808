// The packaged tables against the game: every key the game's code and data name has a text
// in every language, every column is complete, and the tables load without a complaint.
//
// Keys are gathered from the sources under game/ (string literals of the key families
// below, less the tuning keys the tuning schema knows, such as "coin.mass", and file names)
// and from the starter catalogue (each coin's name key and its country's key), plus each
// offered language's own name.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/localization/localization_manager.h"
#include "game/localization/localization_table.h"
#include "game/scenes/coin_scene.h"
#include "game/tuning/tuning_schema.h"

namespace game::localization {
namespace {

namespace fs = std::filesystem;

// Holds the shipped tables, the game's source text and the starter catalogue against each other.
// KeysTheGameNames scans the sources with a regex and adds the catalogue and language keys; one
// test then looks each of them up in the offered languages. The other tests read the same tables
// through LoadTable and compare the columns with the language list, the English text or the
// catalogue's coins. Because the scan sees source text and not a running game, a key pieced
// together at run time is found only if it is added by hand, as the country keys are.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Key -> where it was found, for the failure message.
std::map<std::string, std::string> KeysTheGameNames(const std::vector<FontEntry>& bindings) {
    // emplace leaves an existing entry alone, so a key named in several places is reported with
    // the first place found.
    std::map<std::string, std::string> keys;
    std::set<std::string> tuningKeys;
    for (const game::tuning::KeySpec& spec : game::tuning::Schema())
        tuningKeys.insert(std::string(spec.key));
    // The sources are read while the test runs, so the tree must still be at the path the macro
    // names; a missing directory makes the iterator below throw.
    const fs::path game = fs::path(TOSSMERE_SOURCE_DIR) / "game";
    // The closing quote must follow the key directly, so a whole literal such as "menu.accept"
    // matches, but "menu." or a sentence that contains a key does not. Capitals and a second dot
    // also prevent a match. The re delimiter is needed because the pattern itself contains a
    // parenthesis followed by a quote, which would end a plain raw string. A new key family must
    // be added here, or its keys go unchecked.
    const std::regex literal(
        R"re("((?:menu|game|tut|stats|specs|country|lang|floor|env|coin)\.[a-z0-9_]+)")re");
    // A name such as "game.json" has the shape of a key. The price is that a text key ending in
    // one of these words would be left out too.
    const std::regex fileName(R"(\.(txt|json|csv|tsv|wav|png)$)");
    for (const auto& entry : fs::recursive_directory_iterator(game)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h"))
            continue;
        // Must be a named variable: the regex iterators point into this string while the loop
        // runs.
        const std::string text = Read(path);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), literal);
             it != std::sregex_iterator(); ++it) {
            // Group 1 is the key without its quotes; group 0 would include them.
            const std::string key = (*it)[1];
            if (!std::regex_search(key, fileName) && tuningKeys.count(key) == 0)
                keys.emplace(key, fs::relative(path, TOSSMERE_SOURCE_DIR).string());
        }
    }
    // A coin's name is already a full key, while its country is a bare code that needs the prefix.
    for (const game::content::CoinInfo& coin : game::scenes::StarterCatalogue()) {
        keys.emplace(coin.name, "the starter catalogue");
        keys.emplace("country." + coin.country, "the starter catalogue");
    }
    for (const FontEntry& entry : bindings) keys.emplace("lang." + entry.lang, "languages.tsv");
    return keys;
}

// Each test gets a new fixture and with it its own copy of the packaged sources.
class LocalizationAssetsTest : public ::testing::Test {
  protected:
    LocalizationSources sources = LocalizationSources::Packaged();
};

TEST_F(LocalizationAssetsTest, EveryKeyTheGameNamesHasATextInEveryLanguage) {
    const std::map<std::string, std::string> keys = KeysTheGameNames(sources.bindings);
    // The scan itself must work: these are named by code that exists today.
    for (const char* known : {"game.heads", "menu.accept", "tut.welcome", "floor.ice"})
        ASSERT_EQ(keys.count(known), 1u) << known << " was not found in the sources";
    for (const FontEntry& language : sources.bindings) {
        engine::core::LogCapture log;
        const TableColumn column = LoadTable(sources.strings, language.lang, TableKind::STRINGS);
        for (const auto& [key, where] : keys) {
            // An empty cell counts as missing, just like an absent row.
            const auto it = column.find(key);
            EXPECT_TRUE(it != column.end() && !it->second.empty())
                << "\"" << key << "\" (named in " << where << ") has no " << language.lang
                << " text";
        }
    }
}

TEST_F(LocalizationAssetsTest, TheTablesAreCompleteAndLoadCleanly) {
    // Both pairs deduce to the same type, a C string and a pointer, which the braced list
    // requires. The pointers also save copying the tables.
    for (const auto& [name, text] : {std::pair{"strings", &sources.strings},
                                     std::pair{"coin overrides", &sources.coinOverrides}}) {
        // Fatal, because back() further down is undefined on an empty string.
        ASSERT_FALSE(text->empty()) << name;
        std::vector<std::string> codes;
        for (const FontEntry& entry : sources.bindings) codes.push_back(entry.lang);
        std::vector<std::string> header = HeaderCodes(*text);
        // Sorted on both sides, so the columns may stand in any order, but a missing, extra or
        // repeated code still fails.
        std::sort(header.begin(), header.end());
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ(header, codes) << name << ": the columns are the offered languages";
        // A carriage return would stay in the last column's texts, since LoadTable does not trim
        // strings.
        EXPECT_EQ(text->find('\r'), std::string::npos) << name;
        EXPECT_NE(text->back(), '\n') << name << " ends in an empty line";
        for (const FontEntry& entry : sources.bindings) {
            const std::string headerLine = text->substr(0, text->find('\n'));
            const int column = ChooseColumn(headerLine, entry.lang);
            // ChooseColumn takes the leftmost header cell that contains the code, so a pt column
            // to the right of pt-BR would never be read. It counts the key cell as 0 while
            // HeaderCodes leaves that cell out, hence the minus one: column 1 is code 0. The
            // result is at least 1 here, as only the empty code gives 0.
            EXPECT_EQ(HeaderCodes(*text)[column - 1], entry.lang)
                << name << ": " << entry.lang << " reads another language's column";
            engine::core::LogCapture log;
            // The name is a C string; wrapping one side in std::string compares the characters and
            // not the addresses.
            LoadTable(*text, entry.lang, name == std::string("strings")
                                             ? TableKind::STRINGS
                                             : TableKind::COIN_OVERRIDES);
            EXPECT_TRUE(log.Lines().empty()) << name << " in " << entry.lang << ":\n"
                                             << log.Text();
        }
    }
}

TEST_F(LocalizationAssetsTest, EveryStringHasATextInEveryLanguage) {
    // The empty code reads the key column, so this yields the key of each row that loads.
    const TableColumn keys = LoadTable(sources.strings, "", TableKind::STRINGS);
    for (const FontEntry& language : sources.bindings) {
        const TableColumn column = LoadTable(sources.strings, language.lang, TableKind::STRINGS);
        // at() throws if a row was dropped for this language because it was too short, which fails
        // the test as well.
        for (const auto& [key, unused] : keys)
            EXPECT_FALSE(column.at(key).empty()) << key << " is empty in " << language.lang;
    }
}

// Languages not written in Latin letters: a text of plain ASCII letters there is English
// left behind. Units and "OK" are written the same in them; language names are endonyms.
TEST_F(LocalizationAssetsTest, NoEnglishIsLeftInLanguagesOfOtherScripts) {
    const std::set<std::string> sameEverywhere = {"OK", "g", "mm"};
    const TableColumn english = LoadTable(sources.strings, "en", TableKind::STRINGS);
    for (const char* lang : {"ru", "ja", "ko", "zh-CN", "zh-TW", "ar", "hi"}) {
        const TableColumn column = LoadTable(sources.strings, lang, TableKind::STRINGS);
        for (const auto& [key, text] : column) {
            // rfind with position 0 is a prefix test: it looks at the start of the key and nowhere
            // else.
            if (key.rfind("lang.", 0) == 0 || sameEverywhere.count(text) > 0)
                continue;
            // A text is flagged when it is ASCII throughout and has a letter. "{0}" passes for
            // lack of letters, and a Latin name inside a Japanese sentence passes because the rest
            // is not ASCII.
            const bool ascii = std::all_of(text.begin(), text.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x80;
            });
            const bool letters = std::any_of(text.begin(), text.end(), [](char c) {
                // The cast matters: isalpha is undefined for the negative values that UTF-8 bytes
                // have where char is signed.
                return std::isalpha(static_cast<unsigned char>(c)) != 0;
            });
            EXPECT_FALSE(ascii && letters) << key << " in " << lang << " is \"" << text
                                           << "\" (English: \"" << english.at(key) << "\")";
        }
    }
}

TEST_F(LocalizationAssetsTest, PlaceholdersSurviveTranslation) {
    const std::regex placeholder(R"(\{\d+\})");
    const TableColumn english = LoadTable(sources.strings, "en", TableKind::STRINGS);
    for (const FontEntry& language : sources.bindings) {
        const TableColumn column = LoadTable(sources.strings, language.lang, TableKind::STRINGS);
        for (const auto& [key, source] : english) {
            // Multisets ignore order but keep counts. A translation may put {1} before {0}, but it
            // must use {0} twice if the English does.
            std::multiset<std::string> wanted, found;
            for (auto it = std::sregex_iterator(source.begin(), source.end(), placeholder);
                 it != std::sregex_iterator(); ++it)
                wanted.insert(it->str());
            // A reference into the map, so the string outlives the iterators below.
            const std::string& text = column.at(key);
            for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder);
                 it != std::sregex_iterator(); ++it)
                found.insert(it->str());
            EXPECT_EQ(found, wanted) << key << " in " << language.lang << ": \"" << text << "\"";
        }
    }
}

TEST_F(LocalizationAssetsTest, OverridesNameCatalogueCoins) {
    std::set<std::string> catalogue;
    for (const game::content::CoinInfo& coin : game::scenes::StarterCatalogue())
        catalogue.insert(coin.uniqueID);
    const TableColumn overrides = LoadTable(sources.coinOverrides, "", TableKind::COIN_OVERRIDES);
    // Without this, an empty table would pass the loop below unnoticed.
    EXPECT_FALSE(overrides.empty());
    for (const auto& [coinID, unused] : overrides)
        EXPECT_EQ(catalogue.count(coinID), 1u) << coinID << " is no coin of the catalogue";
    // The Japanese name their coins' sides the other way round.
    EXPECT_FALSE(LoadTable(sources.coinOverrides, "ja", TableKind::COIN_OVERRIDES)
                     .at("jpn_100_yen_b")
                     .empty());
}

}  // namespace
}  // namespace game::localization
