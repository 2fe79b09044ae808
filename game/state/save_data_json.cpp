#include "game/state/save_data_json.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <variant>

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

bool ReadCoinData(const Value& value, CoinData& coin, std::string& error) {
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
        }
        if (!ok)
            return false;
    }
    return true;
}

bool ReadCoinDictionary(const Value& value, CoinDataDictionary& dictionary, std::string& error) {
    dictionary.keys.clear();
    dictionary.values.clear();
    // A record written without the dictionary gets an empty one.
    if (value.IsNull())
        return true;
    if (!value.IsObject()) {
        error = "individualCoinData is not an object";
        return false;
    }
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
                if (!ReadCoinData(item, coin, error))
                    return false;
                dictionary.values.push_back(std::move(coin));
            }
        }
    }
    return true;
}

}  // namespace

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

namespace {

// The record's fields in declaration order, which is also the order the file holds them in:
// one table for writing and reading, so a new field cannot be written and not read.
using FieldPointer = std::variant<std::int32_t SaveData::*, float SaveData::*,
                                  std::vector<bool> SaveData::*,
                                  std::vector<std::string> SaveData::*,
                                  CoinDataDictionary SaveData::*>;

struct RecordField {
    std::string_view name;
    FieldPointer field;
};

constexpr RecordField recordFields[] = {
    {"totalFlips", &SaveData::totalFlips},
    {"totalHeads", &SaveData::totalHeads},
    {"totalTails", &SaveData::totalTails},
    {"mostHeadsInARow", &SaveData::mostHeadsInARow},
    {"mostTailsInARow", &SaveData::mostTailsInARow},
    {"highestFlip", &SaveData::highestFlip},
    {"coinsOwned", &SaveData::coinsOwned},
    {"totalPlaytime", &SaveData::totalPlaytime},
    {"totalIdleTime", &SaveData::totalIdleTime},
    {"latestAckSeq", &SaveData::latestAckSeq},
    {"flipHistory", &SaveData::flipHistory},
    {"individualCoinData", &SaveData::individualCoinData},
    {"seenAfterAckSeq", &SaveData::seenAfterAckSeq},
};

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

bool SaveDataJson::Parse(std::string_view text, SaveData& record, std::string& error) {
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
    for (const auto& member : document.GetObject()) {
        const std::string_view name = NameOf(member.name);
        const Value& value = member.value;
        const auto entry = std::find_if(std::begin(recordFields), std::end(recordFields),
                                        [&](const RecordField& f) { return f.name == name; });
        // Names the record does not know are skipped, as a newer writer may add fields.
        if (entry == std::end(recordFields))
            continue;
        const bool ok = std::visit(
            Overloaded{
                [&](std::int32_t SaveData::*p) { return ReadInt(value, record.*p, name, error); },
                [&](float SaveData::*p) { return ReadFloat(value, record.*p, name, error); },
                [&](std::vector<bool> SaveData::*p) {
                    return ReadBools(value, record.*p, name, error);
                },
                [&](std::vector<std::string> SaveData::*p) {
                    return ReadStrings(value, record.*p, name, error);
                },
                [&](CoinDataDictionary SaveData::*p) {
                    return ReadCoinDictionary(value, record.*p, error);
                },
            },
            entry->field);
        if (!ok)
            return false;
    }
    return record.individualCoinData.OnAfterDeserialize(error);
}

}  // namespace game::state
