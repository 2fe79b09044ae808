// [SECTION] Writing              numbers, histories, strings as the file holds them
// [SECTION] Reading              numbers, lists and strings, each checked for its kind
// [SECTION] Notes on what loaded the remarks a parse gives back, and the helpers that make them
// [SECTION] Reading the coin table
// [SECTION] Counts that disagree
// [SECTION] Floats and strings   the public writers of the two forms that must read back exactly
// [SECTION] The record           its field table, then Append and Parse built on it

#include "game/state/save_data_json.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <type_traits>
#include <unordered_set>
#include <variant>

#include "engine/core/cxx20_compat.h"

namespace game::state {
namespace {

// [SECTION] Writing

void AppendInt(std::string& out, std::int32_t value) {
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
}

// Writes a result history, the bulk of a long player's file, without a branch per value:
// each value copies an 8-byte word and advances by its text's length.
void AppendBools(std::string& out, const std::vector<bool>& list) {
    if (list.empty()) {
        out += "[]";
        return;
    }
    static constexpr char words[2][8] = {{'f', 'a', 'l', 's', 'e', ',', 0, 0},
                                         {'t', 'r', 'u', 'e', ',', 0, 0, 0}};
    static constexpr std::size_t lengths[2] = {6, 5};
    const std::size_t start = out.size();
    // '[' plus at most six bytes a value, and room for the last 8-byte copy.
    out.resize(start + 1 + list.size() * 6 + 8);
    char* p = out.data() + start;
    *p++ = '[';
    for (const bool value : list) {
        std::memcpy(p, words[value], 8);
        p += lengths[value];
    }
    p[-1] = ']';
    out.resize(static_cast<std::size_t>(p - out.data()));
}

void AppendStrings(std::string& out, const std::vector<std::string>& list) {
    out += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            out += ',';
        SaveDataJson::AppendString(out, list[i]);
    }
    out += ']';
}

void AppendCoinData(std::string& out, const CoinData& coin) {
    out += "{\"timesHeads\":";
    AppendInt(out, coin.timesHeads);
    out += ",\"timesTails\":";
    AppendInt(out, coin.timesTails);
    out += ",\"flipHistory\":";
    AppendBools(out, coin.flipHistory);
    out += '}';
}

// The length of the valid UTF-8 sequence at text[at], 0 when the bytes there are not one
// (overlong forms, surrogates and code points past U+10FFFF included, as RFC 3629 says).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const auto continuation = [&](std::size_t i) {
        return at + i < text.size() && (byte(i) & 0xC0) == 0x80;
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continuation(1) || !continuation(2))
            return 0;
        if (lead == 0xE0 && byte(1) < 0xA0)
            return 0;
        if (lead == 0xED && byte(1) > 0x9F)
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3))
            return 0;
        if (lead == 0xF0 && byte(1) < 0x90)
            return 0;
        if (lead == 0xF4 && byte(1) > 0x8F)
            return 0;
        return 4;
    }
    return 0;
}

// Appends text with every byte that does not start a valid UTF-8 sequence replaced by U+FFFD.
void AppendValidUtf8(std::string& out, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
}

// [SECTION] Reading

using Value = rapidjson::Value;

std::string_view NameOf(const Value& name) {
    return {name.GetString(), name.GetStringLength()};
}

// A string's text as the writer will write it. The reader lets an escaped lone low surrogate
// (\udc00) through as bytes that are not UTF-8; the writer would turn them into U+FFFD,
// so they become that here, and two keys that the writer would make equal are found
// equal at once rather than in the next load.
std::string TextOf(const Value& value) {
    const std::string_view text(value.GetString(), value.GetStringLength());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            std::string valid;
            AppendValidUtf8(valid, text);
            return valid;
        }
        i += length;
    }
    return std::string(text);
}

bool ReadInt(const Value& value, std::int32_t& field, std::string_view name, std::string& error) {
    if (!value.IsInt()) {
        error = std::string(name) + " is not a 32-bit integer";
        return false;
    }
    field = value.GetInt();
    return true;
}

bool ReadFloat(const Value& value, float& field, std::string_view name, std::string& error) {
    if (value.IsNumber()) {
        const double number = value.GetDouble();
        // A double outside the float range has no float to become (the cast is undefined).
        if (number >= -std::numeric_limits<float>::max() &&
            number <= std::numeric_limits<float>::max()) {
            field = static_cast<float>(number);
            return true;
        }
    }
    error = std::string(name) + " is not a 32-bit float";
    return false;
}

bool ReadBools(const Value& value, std::vector<bool>& field, std::string_view name,
               std::string& error) {
    if (!value.IsArray()) {
        error = std::string(name) + " is not a list";
        return false;
    }
    field.clear();
    field.reserve(value.Size());
    for (const Value& item : value.GetArray()) {
        if (!item.IsBool()) {
            error = std::string(name) + " holds something other than true or false";
            return false;
        }
        field.push_back(item.GetBool());
    }
    return true;
}

bool ReadStrings(const Value& value, std::vector<std::string>& field, std::string_view name,
                 std::string& error) {
    if (!value.IsArray()) {
        error = std::string(name) + " is not a list";
        return false;
    }
    field.clear();
    field.reserve(value.Size());
    for (const Value& item : value.GetArray()) {
        if (!item.IsString()) {
            error = std::string(name) + " holds something other than strings";
            return false;
        }
        field.push_back(TextOf(item));
    }
    return true;
}

// [SECTION] Notes on what loaded

using engine::core::LogLevel;
using Note = SaveDataJson::Note;

// A name or key from the file as a log line shows it: quoted, control characters replaced,
// and cut short, since a damaged file can hold a name of any length.
std::string Quoted(std::string_view text) {
    constexpr std::size_t maxBytes = 40;
    std::string out = "'";
    std::size_t i = 0;
    while (i < text.size() && i < maxBytes) {
        const std::size_t length = Utf8SequenceLength(text, i);
        const auto c = static_cast<unsigned char>(text[i]);
        if (length == 0 || c < 0x20 || c == 0x7F) {
            out += '?';
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    if (i < text.size())
        out += "...";
    return out + "'";
}

// The notes of one parse. Every note is gathered; Finish keeps at most maxNotes, warnings
// before information, so that a file full of unknown members cannot hide a bad count.
class NoteList {
  public:
    void Info(std::string text) { notes.push_back({LogLevel::INFO, std::move(text)}); }
    void Warning(std::string text) { notes.push_back({LogLevel::WARNING, std::move(text)}); }

    std::vector<Note> Finish() && {
        const std::size_t cap = SaveDataJson::maxNotes;
        if (notes.size() <= cap)
            return std::move(notes);
        const std::size_t warnings =
            static_cast<std::size_t>(std::count_if(notes.begin(), notes.end(), [](const Note& n) {
                return n.level == LogLevel::WARNING;
            }));
        const std::size_t keepWarnings = std::min(warnings, cap - 1);
        const std::size_t keepInfos = cap - 1 - keepWarnings;
        std::vector<Note> kept;
        std::size_t warningsKept = 0;
        std::size_t infosKept = 0;
        for (Note& note : notes) {
            std::size_t& taken = note.level == LogLevel::WARNING ? warningsKept : infosKept;
            if (taken < (note.level == LogLevel::WARNING ? keepWarnings : keepInfos)) {
                ++taken;
                kept.push_back(std::move(note));
            }
        }
        const std::size_t leftOut = notes.size() - kept.size();
        const std::size_t warningsLeftOut = warnings - keepWarnings;
        kept.push_back({warningsLeftOut > 0 ? LogLevel::WARNING : LogLevel::INFO,
                        std::to_string(leftOut) + " more remarks on the save file are left out (" +
                            std::to_string(warningsLeftOut) + " of them warnings)"});
        return kept;
    }

  private:
    std::vector<Note> notes;
};

void UnknownMember(NoteList& notes, std::string_view where, std::string_view name,
                   std::string_view guess = {}) {
    std::string text =
        std::string(where) + " member " + Quoted(name) + " is not one this version knows";
    if (!guess.empty())
        text += " (is it " + std::string(guess) + ", which the file lacks?)";
    notes.Info(text + "; its value is ignored and not written back");
}

// A count or a time below zero is no statistic the game can have made; it reads as 0 so
// that counting goes on from nothing rather than from below it.
template <class T>
void NotNegative(T& field, NoteList& notes, const std::string& what) {
    if (field >= T{0})
        return;
    std::string text;
    if constexpr (std::is_same_v<T, float>) {
        SaveDataJson::AppendFloat(text, field);
    } else {
        text = std::to_string(field);
    }
    notes.Warning(what + " is " + text +
                  " in the save file; it cannot be negative, so it reads as 0");
    field = T{0};
}

// True when a and b are at most limit single-character edits apart, letter case aside; for
// spotting a renamed member.
bool WithinEdits(std::string_view a, std::string_view b, std::size_t limit) {
    if (a.size() > b.size() + limit || b.size() > a.size() + limit)
        return false;
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()] <= limit;
}

// Names in the order first seen, each once: a damaged file can repeat one any number of times.
class NameList {
  public:
    void Add(std::string_view name) {
        if (seen.emplace(name).second)
            names.emplace_back(name);
    }
    const std::vector<std::string>& Names() const { return names; }

  private:
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
};

// [SECTION] Reading the coin table

bool ReadCoinData(const Value& value, CoinData& coin, NameList& unknownNames, std::string& error) {
    if (!value.IsObject()) {
        error = "individualCoinData.values holds something other than coin records";
        return false;
    }
    for (const auto& member : value.GetObject()) {
        const std::string_view name = NameOf(member.name);
        bool ok = true;
        if (name == "timesHeads") {
            ok = ReadInt(member.value, coin.timesHeads, "timesHeads", error);
        } else if (name == "timesTails") {
            ok = ReadInt(member.value, coin.timesTails, "timesTails", error);
        } else if (name == "flipHistory") {
            ok = ReadBools(member.value, coin.flipHistory, "a coin's flipHistory", error);
        } else {
            unknownNames.Add(name);
        }
        if (!ok)
            return false;
    }
    return true;
}

bool ReadCoinDictionary(const Value& value, CoinDataDictionary& dictionary, NoteList& notes,
                        std::string& error) {
    dictionary.keys.clear();
    dictionary.values.clear();
    // A record written without the dictionary gets an empty one.
    if (value.IsNull())
        return true;
    if (!value.IsObject()) {
        error = "individualCoinData is not an object";
        return false;
    }
    // Each unknown member of the coin records is named once, not once per coin.
    NameList unknownCoinMembers;
    for (const auto& member : value.GetObject()) {
        const std::string_view name = NameOf(member.name);
        if (name == "keys") {
            if (!ReadStrings(member.value, dictionary.keys, "individualCoinData.keys", error)) {
                return false;
            }
        } else if (name == "values") {
            if (!member.value.IsArray()) {
                error = "individualCoinData.values is not a list";
                return false;
            }
            dictionary.values.clear();
            dictionary.values.reserve(member.value.Size());
            for (const Value& item : member.value.GetArray()) {
                CoinData coin;
                if (!ReadCoinData(item, coin, unknownCoinMembers, error))
                    return false;
                dictionary.values.push_back(std::move(coin));
            }
        } else {
            UnknownMember(notes, "individualCoinData's", name);
        }
    }
    for (const std::string& name : unknownCoinMembers.Names())
        UnknownMember(notes, "a coin record's", name);
    return true;
}

// [SECTION] Counts that disagree
//
// Every file the game writes has totalHeads + totalTails = totalFlips, one history entry
// per flip, and the coins' counts adding up to the totals (only a count stopped at the
// largest int breaks that). A file that disagrees has been damaged or edited; which number
// is right cannot be told, so each disagreement is reported and the numbers are kept.

constexpr std::int64_t saturated = std::numeric_limits<std::int32_t>::max();

std::int64_t HeadsIn(const std::vector<bool>& history) {
    return static_cast<std::int64_t>(std::count(history.begin(), history.end(), true));
}

void CheckCounts(const SaveData& record, NoteList& notes) {
    const std::int64_t flips = record.totalFlips;
    const std::int64_t heads = record.totalHeads;
    const std::int64_t tails = record.totalTails;
    const bool totalsStopped = flips == saturated || heads == saturated || tails == saturated;
    if (totalsStopped)
        return;
    if (heads + tails != flips) {
        notes.Warning("totalHeads " + std::to_string(heads) + " + totalTails " +
                      std::to_string(tails) + " = " + std::to_string(heads + tails) +
                      " but totalFlips is " + std::to_string(flips) +
                      "; the counts are kept as they are");
    }
    const auto results = static_cast<std::int64_t>(record.flipHistory.size());
    const std::int64_t historyHeads = HeadsIn(record.flipHistory);
    if (results != flips || historyHeads != heads) {
        notes.Warning("flipHistory holds " + std::to_string(results) + " results, " +
                      std::to_string(historyHeads) + " of them heads, but totalFlips is " +
                      std::to_string(flips) + " and totalHeads " + std::to_string(heads) +
                      "; both are kept as they are");
    }
    std::int64_t coinHeads = 0;
    std::int64_t coinTails = 0;
    for (const auto& [id, coin] : record.individualCoinData.Entries()) {
        coinHeads += coin.timesHeads;
        coinTails += coin.timesTails;
        if (coin.timesHeads == saturated || coin.timesTails == saturated)
            continue;
        const auto coinResults = static_cast<std::int64_t>(coin.flipHistory.size());
        const std::int64_t coinHistoryHeads = HeadsIn(coin.flipHistory);
        if (coinResults != std::int64_t{coin.timesHeads} + coin.timesTails ||
            coinHistoryHeads != coin.timesHeads) {
            notes.Warning(
                "coin " + Quoted(id) + " has timesHeads " + std::to_string(coin.timesHeads) +
                " and timesTails " + std::to_string(coin.timesTails) +
                " but its flipHistory holds " + std::to_string(coinResults) + " results, " +
                std::to_string(coinHistoryHeads) + " of them heads; all are kept as they are");
        }
    }
    if (coinHeads != heads || coinTails != tails) {
        notes.Warning("the coins' counts add up to " + std::to_string(coinHeads) + " heads and " +
                      std::to_string(coinTails) + " tails but totalHeads is " +
                      std::to_string(heads) + " and totalTails " + std::to_string(tails) +
                      "; all are kept as they are");
    }
}

}  // namespace

// [SECTION] Floats and strings

void SaveDataJson::AppendFloat(std::string& out, float value) {
    if (std::isnan(value))
        value = 0.0f;
    if (std::isinf(value)) {
        value = value > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    }
    char text[32];
    char* end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
    if (std::memchr(text, '.', static_cast<std::size_t>(end - text)) == nullptr &&
        std::memchr(text, 'e', static_cast<std::size_t>(end - text)) == nullptr) {
        out += ".0";
    }
}

void SaveDataJson::AppendString(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                ++i;
                continue;
            case '\\':
                out += "\\\\";
                ++i;
                continue;
            case '\b':
                out += "\\b";
                ++i;
                continue;
            case '\f':
                out += "\\f";
                ++i;
                continue;
            case '\n':
                out += "\\n";
                ++i;
                continue;
            case '\r':
                out += "\\r";
                ++i;
                continue;
            case '\t':
                out += "\\t";
                ++i;
                continue;
            default:
                break;
        }
        if (c < 0x20) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
            ++i;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    out += '"';
}

// [SECTION] The record

namespace {

// The record's fields in declaration order, which is also the order the file holds them in:
// one table for writing and reading, so a new field cannot be written and not read.
using FieldPointer = std::variant<std::int32_t SaveData::*, float SaveData::*,
                                  std::vector<bool> SaveData::*,
                                  std::vector<std::string> SaveData::*,
                                  CoinDataDictionary SaveData::*>;

// What a number read may be: a count or a time is never negative; the unused numbers and
// latestAckSeq (-1 for none) may be anything.
enum class Sign { ANY, NOT_NEGATIVE };

struct RecordField {
    std::string_view name;
    FieldPointer field;
    Sign sign = Sign::ANY;
};

constexpr RecordField recordFields[] = {
    {"totalFlips", &SaveData::totalFlips, Sign::NOT_NEGATIVE},
    {"totalHeads", &SaveData::totalHeads, Sign::NOT_NEGATIVE},
    {"totalTails", &SaveData::totalTails, Sign::NOT_NEGATIVE},
    {"mostHeadsInARow", &SaveData::mostHeadsInARow, Sign::NOT_NEGATIVE},
    {"mostTailsInARow", &SaveData::mostTailsInARow, Sign::NOT_NEGATIVE},
    {"highestFlip", &SaveData::highestFlip},
    {"coinsOwned", &SaveData::coinsOwned, Sign::NOT_NEGATIVE},
    {"totalPlaytime", &SaveData::totalPlaytime, Sign::NOT_NEGATIVE},
    {"totalIdleTime", &SaveData::totalIdleTime, Sign::NOT_NEGATIVE},
    {"latestAckSeq", &SaveData::latestAckSeq},
    {"flipHistory", &SaveData::flipHistory},
    {"individualCoinData", &SaveData::individualCoinData},
    {"seenAfterAckSeq", &SaveData::seenAfterAckSeq},
};
constexpr std::size_t recordFieldCount = std::size(recordFields);

template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

void AppendCoinDictionary(std::string& out, const CoinDataDictionary& coins) {
    out += "{\"keys\":";
    AppendStrings(out, coins.keys);
    out += ",\"values\":[";
    for (std::size_t i = 0; i < coins.values.size(); ++i) {
        if (i > 0)
            out += ',';
        AppendCoinData(out, coins.values[i]);
    }
    out += "]}";
}

}  // namespace

void SaveDataJson::Append(SaveData& record, std::string& out) {
    record.individualCoinData.OnBeforeSerialize();
    char separator = '{';
    for (const RecordField& entry : recordFields) {
        out += separator;
        separator = ',';
        out += '"';
        out += entry.name;
        out += "\":";
        std::visit(Overloaded{
                       [&](std::int32_t SaveData::*p) { AppendInt(out, record.*p); },
                       [&](float SaveData::*p) { AppendFloat(out, record.*p); },
                       [&](std::vector<bool> SaveData::*p) { AppendBools(out, record.*p); },
                       [&](std::vector<std::string> SaveData::*p) { AppendStrings(out, record.*p); },
                       [&](CoinDataDictionary SaveData::*p) { AppendCoinDictionary(out, record.*p); },
                   },
                   entry.field);
    }
    out += '}';
}

std::string SaveDataJson::ToJson(SaveData& record) {
    std::string out;
    Append(record, out);
    return out;
}

bool SaveDataJson::Parse(std::string_view text, SaveData& record, std::string& error,
                         std::vector<Note>* notesOut) {
    // The reader stops at a NUL byte as if the text ended there, which would let anything
    // after it through; JSON never needs a raw NUL.
    if (std::memchr(text.data(), '\0', text.size()) != nullptr) {
        error = "the text holds a NUL byte";
        return false;
    }
    // Iterative parsing keeps deeply nested input from exhausting the stack. Full-precision
    // number parsing is left off: RapidJSON 1.1's exact path hands zero to clz() for inputs
    // such as "0e-244" (undefined behaviour, found by fuzzing), and the normal path reads
    // every float the writer produces back to the same 32-bit value.
    constexpr unsigned flags =
        rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;
    rapidjson::Document document;
    document.Parse<flags>(text.data(), text.size());
    if (document.HasParseError()) {
        error = std::string("not JSON: ") + rapidjson::GetParseError_En(document.GetParseError()) +
                " (at byte " + std::to_string(document.GetErrorOffset()) + ")";
        return false;
    }
    if (!document.IsObject()) {
        error = "the text is not a JSON object";
        return false;
    }
    NoteList notes;
    std::array<int, recordFieldCount> timesSeen{};
    NameList unknownNames;
    for (const auto& member : document.GetObject()) {
        const std::string_view name = NameOf(member.name);
        const Value& value = member.value;
        const auto entry = std::find_if(std::begin(recordFields), std::end(recordFields),
                                        [&](const RecordField& f) { return f.name == name; });
        // Names the record does not know are skipped, as a newer writer may add fields; they
        // are named once the missing fields are known, since one may be a renamed field.
        if (entry == std::end(recordFields)) {
            unknownNames.Add(name);
            continue;
        }
        if (++timesSeen[static_cast<std::size_t>(entry - std::begin(recordFields))] == 2) {
            notes.Warning("the save file holds " + std::string(name) +
                          " more than once; the last value counts");
        }
        const bool notNegative = entry->sign == Sign::NOT_NEGATIVE;
        const bool ok =
            std::visit(Overloaded{
                           [&](std::int32_t SaveData::*p) {
                               if (!ReadInt(value, record.*p, name, error))
                                   return false;
                               if (notNegative)
                                   NotNegative(record.*p, notes, std::string(name));
                               return true;
                           },
                           [&](float SaveData::*p) {
                               if (!ReadFloat(value, record.*p, name, error))
                                   return false;
                               if (notNegative)
                                   NotNegative(record.*p, notes, std::string(name));
                               return true;
                           },
                           [&](std::vector<bool> SaveData::*p) {
                               return ReadBools(value, record.*p, name, error);
                           },
                           [&](std::vector<std::string> SaveData::*p) {
                               return ReadStrings(value, record.*p, name, error);
                           },
                           [&](CoinDataDictionary SaveData::*p) {
                               return ReadCoinDictionary(value, record.*p, notes, error);
                           },
                       },
                       entry->field);
        if (!ok)
            return false;
    }

    std::vector<std::string_view> missing;
    for (std::size_t i = 0; i < recordFieldCount; ++i) {
        if (timesSeen[i] == 0)
            missing.push_back(recordFields[i].name);
    }
    for (const std::string& name : unknownNames.Names()) {
        const auto guess = std::find_if(missing.begin(), missing.end(), [&](std::string_view m) {
            return WithinEdits(name, m, 2);
        });
        UnknownMember(notes, "the save file's", name,
                      guess == missing.end() ? std::string_view() : *guess);
    }
    if (!missing.empty()) {
        std::string list;
        for (const std::string_view name : missing)
            list += (list.empty() ? "" : ", ") + std::string(name);
        notes.Info("the save file has no " + list + "; " +
                   (missing.size() == 1 ? "it starts" : "they start") + " at the initial value");
    }

    CoinDataDictionary& coins = record.individualCoinData;
    if (coins.keys.size() == coins.values.size()) {
        for (std::size_t i = 0; i < coins.keys.size(); ++i) {
            const std::string ofCoin = " of coin " + Quoted(coins.keys[i]);
            NotNegative(coins.values[i].timesHeads, notes, "timesHeads" + ofCoin);
            NotNegative(coins.values[i].timesTails, notes, "timesTails" + ofCoin);
        }
    }
    if (!coins.OnAfterDeserialize(error))
        return false;
    CheckCounts(record, notes);
    if (notesOut)
        *notesOut = std::move(notes).Finish();
    return true;
}

}  // namespace game::state
