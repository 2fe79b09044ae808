/*
 * Builds the service settings from a JSON file and two environment variables. Load reads the file
 * and hands its text to FromJson, then lets the environment replace the analytics host and key.
 * The small helpers answer a missing or mistyped entry with an empty value, so one bad entry does
 * not spoil the others. A host from either source passes through CleanHost, and an empty host is
 * what marks the game as offline.
 */
#include "game/services/service_settings.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/net/http_client.h"
#include "engine/platform/data_folder.h"

namespace game::services {
namespace {

constexpr const char* fileName = "services.json";

// The type test lets callers pass any value, since FindMember may be used only on an object. The
// pointer leads into the document and is valid only as long as the document lives.
const rapidjson::Value* Member(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject())
        return nullptr;
    const auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// name is the key looked up, where the label written to the log. A missing entry is normal and
// gives "" silently; only a wrong type is logged.
std::string String(const rapidjson::Value& object, const char* name, const char* where) {
    const rapidjson::Value* value = Member(object, name);
    if (!value)
        return "";
    if (!value->IsString()) {
        engine::core::LogWarning(std::string(fileName) + ": \"" + where + "\" is not a string; ignored");
        return "";
    }
    return std::string(value->GetString(), value->GetStringLength());
}

// "http://127.0.0.1:8000" and the like: an origin whose host is this machine.
bool IsLoopback(const std::string& origin) {
    const auto start = origin.find("://");
    const auto colon = origin.rfind(':');
    if (start == std::string::npos || colon == std::string::npos || colon <= start + 3)
        return false;
    const std::string name = origin.substr(start + 3, colon - start - 3);
    if (name == "localhost" || name == "[::1]")
        return true;
    // A dotted IPv4 literal in 127.0.0.0/8, not a name that merely starts with "127.".
    int parts = 0;
    std::size_t at = 0;
    // The bound includes name.size() so that a trailing dot yields one more, empty part and is
    // refused: "127.0.0.1." fails. After a proper last part, at is size + 1 and the loop ends.
    while (at <= name.size()) {
        const auto dot = std::min(name.find('.', at), name.size());
        const std::string part = name.substr(at, dot - at);
        // At most three characters, all digits, reach std::stoi, so it cannot throw.
        // "127.example.com" fails here on its second part.
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(part) > 255)
            return false;
        if (parts == 0 && part != "127")
            return false;
        ++parts;
        at = dot + 1;
    }
    // Short forms such as "127.1" have too few parts and are refused.
    return parts == 4;
}

// A host is kept only when it is an http(s) URL; the trailing "/" goes so paths append cleanly.
std::string CleanHost(std::string host, const char* source) {
    while (!host.empty() && (host.back() == '/' || host.back() == ' '))
        host.pop_back();
    if (host.empty())
        return host;
    if (host.rfind("http://", 0) != 0 && host.rfind("https://", 0) != 0) {
        engine::core::LogWarning(std::string("Analytics host from ") + source +
                                 " is not an http or https URL; running offline");
        return "";
    }
    // The key and the player's events cross the network: in the clear only to this machine.
    if (host.rfind("http://", 0) == 0 && !IsLoopback(engine::net::OriginOf(host))) {
        engine::core::LogWarning(std::string("Analytics host from ") + source +
                                 " uses plain http to another machine; https is needed; running offline");
        return "";
    }
    return host;
}

// Any early return gives a form with an empty url, which stands for an unset form. forms may be
// null when the file has no such section.
FeedbackForm Form(const rapidjson::Value* forms, const char* name) {
    FeedbackForm form;
    if (!forms)
        return form;
    const rapidjson::Value* entry = Member(*forms, name);
    if (!entry)
        return form;
    if (!entry->IsObject()) {
        engine::core::LogWarning(std::string(fileName) + ": feedback form \"" + name + "\" is not an object; ignored");
        return form;
    }
    form.url = String(*entry, "url", name);
    if (const rapidjson::Value* fields = Member(*entry, "fields")) {
        if (!fields->IsArray()) {
            engine::core::LogWarning(std::string(fileName) + ": fields of form \"" + name + "\" are not a list; ignored");
        } else {
            // Ids keep the order of the list, and a number such as 123 becomes "123". A skipped
            // entry leaves no gap, so the ids after it move up by one place.
            for (const auto& field : fields->GetArray()) {
                if (field.IsString())
                    form.fieldIds.emplace_back(field.GetString(), field.GetStringLength());
                else if (field.IsInt64())
                    form.fieldIds.push_back(std::to_string(field.GetInt64()));
                else
                    engine::core::LogWarning(std::string(fileName) + ": a field of form \"" + name +
                                             "\" is neither text nor a number; ignored");
            }
        }
    }
    return form;
}

}  // namespace

ServiceSettings ServiceSettings::FromJson(std::string_view text, std::string* error) {
    ServiceSettings settings;
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    // Both checks return before anything is filled in, so a broken document never gives partial
    // settings.
    if (document.HasParseError()) {
        if (error)
            *error = std::string("not JSON (") + rapidjson::GetParseError_En(document.GetParseError()) +
                     " at byte " + std::to_string(document.GetErrorOffset()) + ")";
        return settings;
    }
    if (!document.IsObject()) {
        if (error)
            *error = "not a JSON object";
        return settings;
    }
    if (const rapidjson::Value* analytics = Member(document, "analytics")) {
        settings.analyticsHost = CleanHost(String(*analytics, "host", "analytics.host"), fileName);
        // The key is kept even when the host was dropped; Online() looks at the host alone.
        settings.analyticsKey = String(*analytics, "key", "analytics.key");
    }
    if (const rapidjson::Value* feedback = Member(document, "feedback")) {
        settings.feedbackEmail = String(*feedback, "email", "feedback.email");
        // May be null; Form accepts that and all five forms stay unset.
        const rapidjson::Value* forms = Member(*feedback, "forms");
        settings.coinRequest = Form(forms, "coin_request");
        settings.featureRequest = Form(forms, "feature_request");
        settings.bugReport = Form(forms, "bug_report");
        // The name in the file differs from the member here: "translation_help" fills
        // localization.
        settings.localization = Form(forms, "translation_help");
        settings.other = Form(forms, "other");
    }
    return settings;
}

ServiceSettings ServiceSettings::Load() {
    using engine::platform::DataFolder;
    const std::string path = DataFolder::Path() + "/" + fileName;
    ServiceSettings settings;
    const DataFolder::ReadResult read = DataFolder::ReadFile(path);
    if (read.status == DataFolder::ReadStatus::MISSING) {
        engine::core::LogInfo(std::string("No ") + fileName + " in the data folder: online services not configured");
    } else if (read.status == DataFolder::ReadStatus::FAILED) {
        engine::core::LogWarning("Could not read " + path + " (" + read.error + "); online services not configured");
    } else {
        std::string error;
        // On an error FromJson returns empty settings, so the assignment is right in both cases.
        settings = FromJson(read.bytes, &error);
        if (!error.empty())
            engine::core::LogWarning(path + " is " + error + "; online services not configured");
    }
    // The environment comes after the file whatever became of it, so the game can be online with
    // no file at all. A variable that is set but empty, or refused by CleanHost, also replaces the
    // file's host and forces the game offline.
    if (const char* host = std::getenv("TOSSMERE_ANALYTICS_HOST"))
        settings.analyticsHost = CleanHost(host, "TOSSMERE_ANALYTICS_HOST");
    // Replaced independently of the host: a host from the environment can be paired with the key
    // from the file.
    if (const char* key = std::getenv("TOSSMERE_ANALYTICS_KEY"))
        settings.analyticsKey = key;
    return settings;
}

}  // namespace game::services
