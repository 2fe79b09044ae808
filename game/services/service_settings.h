#pragma once
// Where the online services are: the analytics/remote-configuration host and its project
// key, the feedback forms and the mail fallback. Read once at start from "services.json" in
// the data folder; TOSSMERE_ANALYTICS_HOST and TOSSMERE_ANALYTICS_KEY override the analytics
// pair. With nothing configured the game runs offline.
//
// services.json:
//   {"analytics":{"host":"https://collector.example","key":"..."},
//    "feedback":{"email":"...","forms":{"coin_request":{"url":"...","fields":["123","456"]},
//                "feature_request":{...},"bug_report":{...},"translation_help":{...},"other":{...}}}}

#include <string>
#include <string_view>
#include <vector>

namespace game::services {

/// One form of the feedback service: where it is posted and the ids of its fields.
struct FeedbackForm {
    std::string url;
    std::vector<std::string> fieldIds;
};

/// The services' addresses and keys.
struct ServiceSettings {
    std::string analyticsHost;   // e.g. "http://127.0.0.1:8000", no trailing "/"; env TOSSMERE_ANALYTICS_HOST; "" = offline
    std::string analyticsKey;    // project key; env TOSSMERE_ANALYTICS_KEY; never logged
    FeedbackForm coinRequest, featureRequest, bugReport, localization, other;  // "" url = that form unset
    std::string feedbackEmail;   // the mailto fallback's address

    /// Reads services.json from the data folder, then the environment. Missing file: all
    /// empty, one log line; broken file: all empty, one log line naming it. Main thread.
    static ServiceSettings Load();
    /// The settings a services.json with text holds (no environment). On a broken document
    /// returns all empty and sets error (when given) to a one-line reason. Fields of the
    /// wrong type are left empty, each with a log line; a host that is not an https URL (or
    /// an http one on this machine) is dropped with a log line (the game then runs offline).
    static ServiceSettings FromJson(std::string_view text, std::string* error = nullptr);
    /// True when analytics and remote configuration have somewhere to go.
    bool Online() const { return !analyticsHost.empty(); }
};

}  // namespace game::services
