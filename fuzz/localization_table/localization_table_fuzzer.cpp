// Feeds arbitrary text to the localization table loader, as the strings or the coin-override
// table and for one of a few language codes (the first byte picks both), and to the language
// list reader. Whatever the text, what the loader keeps must be usable: no empty key, valid
// UTF-8 throughout, no tab or line feed in a cell, override cells trimmed; and writing the
// kept column back as a two-column table loads again to the very same map.

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "game/localization/font_entry.h"
#include "game/localization/localization_table.h"

namespace {

using game::localization::LoadTable;
using game::localization::TableColumn;
using game::localization::TableKind;

const char* const codes[] = {"en", "pt", "pt-BR", "zh", "zh-TW", "ar", "", "xx"};

[[noreturn]] void Fail(const std::string& what, const engine::core::LogCapture& log) {
    std::fprintf(stderr, "fuzz_localization_table: %s\nlog:\n%s\n", what.c_str(),
                 log.Text().c_str());
    std::abort();
}

bool ValidUtf8(const std::string& text) {
    std::string copy = text;
    return !game::localization::RepairUtf8(copy);
}

bool Trimmed(const std::string& text) {
    return text.empty() || (!std::isspace(static_cast<unsigned char>(text.front())) &&
                            !std::isspace(static_cast<unsigned char>(text.back())));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Above every level: the loader's lines go to the capture only.
    engine::core::SetLogLevel(static_cast<engine::core::LogLevel>(4));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const TableKind kind = (data[0] & 1) ? TableKind::COIN_OVERRIDES : TableKind::STRINGS;
    const char* code = codes[(data[0] >> 1) % (sizeof codes / sizeof codes[0])];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    engine::core::LogCapture log;
    const TableColumn column = LoadTable(text, code, kind, true);
    std::string written = "k\tv";
    for (const auto& [key, value] : column) {
        if (key.empty())
            Fail("kept an empty key", log);
        if (!ValidUtf8(key) || !ValidUtf8(value))
            Fail("kept invalid UTF-8 under '" + key + "'", log);
        if ((key + value).find_first_of("\t\n") != std::string::npos)
            Fail("kept a tab or line feed under '" + key + "'", log);
        if (kind == TableKind::COIN_OVERRIDES && (!Trimmed(key) || !Trimmed(value)))
            Fail("kept an untrimmed override under '" + key + "'", log);
        written += "\n" + key + "\t" + value;
    }
    log.Clear();
    const TableColumn again = LoadTable(written, "v", kind);
    if (again != column)
        Fail("the kept column loads to another map:\n" + written, log);

    const auto entries = game::localization::ParseLanguageTable(text);
    if (entries.empty())
        Fail("the language list is empty", log);
    for (const auto& entry : entries) {
        if (entry.lang.empty() || entry.font.empty() || entry.regularFont.empty())
            Fail("kept a language without a code or fonts", log);
    }
    (void)game::localization::DetectLanguage({"zh-Hant-TW", "pt", std::string(code)}, entries);
    return 0;
}
