#pragma once
// The values of the remote configuration: what the server's answer holds for the game's
// variables, and the set kept on the device between runs.
//
// The server speaks the feature-flag protocol of an open, self-hostable product-analytics
// server: POST <host>/decide/?v=3 with {"api_key","distinct_id"} answers
// {"featureFlags":{...},"featureFlagPayloads":{"StartingCoin":"\"euro_1\"",...}}. Each
// variable is a flag whose payload carries its value; a payload is JSON (in this version of
// the protocol encoded once more as a string), and a string, a boolean or a number is taken
// as the variable's text.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace game::services {

/// Variable name to its value as text; an absent name is unset.
using RemoteConfigValues = std::map<std::string, std::string, std::less<>>;

/// The variables the game reads.
inline const std::vector<std::string>& RemoteConfigKeys() {
    static const std::vector<std::string> keys = {"StartingCoin", "current_version_android",
                                                  "notify_update_android", "decimal_override",
                                                  "use_comma"};
    return keys;
}

/// What ParseRemoteConfigAnswer found.
struct RemoteConfigParse {
    bool ok = false;
    /// Why the whole answer was refused (ok false), one line.
    std::string error;
    /// The variables the answer sets.
    RemoteConfigValues values;
    /// Variables whose payload had the wrong type (an object, a list, null): one line each.
    /// The caller keeps their previous values.
    std::vector<std::string> rejected;
};

/// The largest answer read; a larger one is refused whole.
inline constexpr std::size_t maxRemoteConfigBytes = 256u << 10;

/// Reads the server's answer. Never throws; any bytes give ok false with a reason or a set
/// of values. Only the game's variables are kept.
RemoteConfigParse ParseRemoteConfigAnswer(std::string_view body);

/// The set kept on the device, as a small JSON object of strings ("" on failure to read).
std::string WriteRemoteConfigValues(const RemoteConfigValues& values);
/// Reads what WriteRemoteConfigValues wrote; a broken document gives an empty set and sets
/// error. Values that are not strings are skipped.
RemoteConfigValues ReadRemoteConfigValues(std::string_view text, std::string* error = nullptr);

/// True/false from "true" or "false" in any letter case, white space around ignored;
/// false with *parsed left false for anything else.
bool ParseBooleanWord(std::string_view text, bool* parsed);

}  // namespace game::services
