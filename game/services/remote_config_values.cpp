/*
 * Turns the server's answer into a map of variable names to text, and writes and reads that map as
 * the JSON kept on the device. Payloads of different types are reduced to text while the answer is
 * parsed, so the stored form needs only strings. Both readers drop names outside RemoteConfigKeys,
 * and both report a broken document through an error text beside an empty set.
 */
#include "game/services/remote_config_values.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>

namespace game::services {
namespace {

// The match is exact, letter case included.
bool IsKey(std::string_view name) {
    const auto& keys = RemoteConfigKeys();
    return std::find(keys.begin(), keys.end(), name) != keys.end();
}

// The text of a scalar payload; false for objects, lists and null.
bool ScalarText(const rapidjson::Value& value, std::string* text) {
    if (value.IsString()) {
        *text = std::string(value.GetString(), value.GetStringLength());
        return true;
    }
    if (value.IsBool()) {
        *text = value.GetBool() ? "true" : "false";
        return true;
    }
    // Whole numbers are tested before doubles so that 5 becomes "5" and not "5.0".
    if (value.IsInt64()) {
        *text = std::to_string(value.GetInt64());
        return true;
    }
    // Reached only by numbers above the signed 64-bit maximum, such as 9223372036854775808.
    if (value.IsUint64()) {
        *text = std::to_string(value.GetUint64());
        return true;
    }
    if (value.IsDouble()) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        // The JSON writer gives the short form, "0.5", where std::to_string would give "0.500000".
        writer.Double(value.GetDouble());
        *text = buffer.GetString();
        return true;
    }
    return false;
}

// Erasing the value keeps a name from being both set and rejected, even when an earlier entry of
// the same name was good. The list holds each name once.
void Reject(RemoteConfigParse& parse, std::string_view name) {
    parse.values.erase(std::string(name));
    if (std::find(parse.rejected.begin(), parse.rejected.end(), name) == parse.rejected.end())
        parse.rejected.emplace_back(name);
}

}  // namespace

RemoteConfigParse ParseRemoteConfigAnswer(std::string_view body) {
    RemoteConfigParse parse;
    // Checked before parsing, so an oversized body costs no parsing work. The limit is 262144
    // bytes, and a body of exactly that size is still read.
    if (body.size() > maxRemoteConfigBytes) {
        parse.error = "answer too large (" + std::to_string(body.size()) + " bytes)";
        return parse;
    }
    rapidjson::Document document;
    // Iterative parsing keeps a deeply nested answer off the call stack.
    document.Parse<rapidjson::kParseIterativeFlag>(body.data(), body.size());
    if (document.HasParseError()) {
        parse.error = std::string("not JSON (") + rapidjson::GetParseError_En(document.GetParseError()) +
                      " at byte " + std::to_string(document.GetErrorOffset()) + ")";
        return parse;
    }
    // FindMember may be called only on an object, so this test has to come first.
    if (!document.IsObject()) {
        parse.error = "not a JSON object";
        return parse;
    }
    const auto payloads = document.FindMember("featureFlagPayloads");
    if (payloads == document.MemberEnd()) {
        // A server with no payloads at all sets nothing: every variable unset.
        parse.ok = true;
        return parse;
    }
    if (!payloads->value.IsObject()) {
        parse.error = "\"featureFlagPayloads\" is not an object";
        return parse;
    }
    for (const auto& member : payloads->value.GetObject()) {
        const std::string_view name(member.name.GetString(), member.name.GetStringLength());
        // Other flags on the server are no error: they are skipped and do not appear in rejected.
        if (!IsKey(name))
            continue;
        std::string text;
        // The payload "\"euro_1\"" leaves the outer parse as "euro_1" with its quotes, and the
        // inner parse takes them off. A payload of true in a string gives the text "true". Bare
        // euro_1 does not parse and is kept as it stands, and so is an empty string, which sets
        // the variable to "".
        if (member.value.IsString()) {
            // The payload is JSON text; a string that is not JSON is taken as it is.
            rapidjson::Document inner;
            inner.Parse<rapidjson::kParseIterativeFlag>(member.value.GetString(), member.value.GetStringLength());
            if (inner.HasParseError()) {
                text = std::string(member.value.GetString(), member.value.GetStringLength());
            } else if (!ScalarText(inner, &text)) {
                Reject(parse, name);
                continue;
            }
        } else if (!ScalarText(member.value, &text)) {
            Reject(parse, name);
            continue;
        }
        // A name given twice takes its last value, as most JSON readers do.
        parse.rejected.erase(std::remove(parse.rejected.begin(), parse.rejected.end(), name), parse.rejected.end());
        parse.values[std::string(name)] = std::move(text);
    }
    // ok speaks for the document as a whole; it is true even when some variables were rejected.
    parse.ok = true;
    return parse;
}

std::string WriteRemoteConfigValues(const RemoteConfigValues& values) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [name, value] : values) {
        writer.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
        writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    }
    writer.EndObject();
    return buffer.GetString();
}

RemoteConfigValues ReadRemoteConfigValues(std::string_view text, std::string* error) {
    RemoteConfigValues values;
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    // error is written only on this path. A caller that tests it afterwards, as RemoteConfigStore
    // does, must pass in an empty string.
    if (document.HasParseError() || !document.IsObject()) {
        if (error)
            *error = document.HasParseError() ? std::string("not JSON (") +
                                                    rapidjson::GetParseError_En(document.GetParseError()) + ")"
                                              : "not a JSON object";
        return values;
    }
    for (const auto& member : document.GetObject()) {
        const std::string_view name(member.name.GetString(), member.name.GetStringLength());
        // The name filter applies here too, so a stored variable that is no longer in
        // RemoteConfigKeys disappears on reading and from the next write.
        if (IsKey(name) && member.value.IsString())
            values[std::string(name)] = std::string(member.value.GetString(), member.value.GetStringLength());
    }
    return values;
}

// The result alone cannot tell "false" from an unreadable text; *parsed does. " True " gives true
// with *parsed true, while "1" gives false with *parsed false, unlike
// RemoteConfigStore::GetBoolean, which accepts "1".
bool ParseBooleanWord(std::string_view text, bool* parsed) {
    *parsed = false;
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "true" || lower == "false") {
        *parsed = true;
        return lower == "true";
    }
    return false;
}

}  // namespace game::services
