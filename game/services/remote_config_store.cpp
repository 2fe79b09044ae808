/*
 * Holds three sets of values: defaults, active and fetched. Fetch posts a request, OnAnswer parses
 * the reply into the fetched set, and Activate copies that set over the active one and writes it
 * to the file. Reads look only in the active set and then in the defaults, so a fetched value
 * stays invisible until Activate is called. Each outcome of a fetch comes back through the
 * main-thread queue.
 */
#include "game/services/remote_config_store.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "game/services/execute_on_main_thread.h"

namespace game::services {

using engine::core::LogInfo;
using engine::core::LogWarning;
using engine::platform::DataFolder;

namespace {

constexpr double fetchTimeoutSeconds = 15.0;

}  // namespace

RemoteConfigStore::RemoteConfigStore(std::string storePath_, std::string host_, std::string key_,
                                     std::string distinctId_, std::unique_ptr<engine::net::HttpClient> http_)
    : storePath(std::move(storePath_)),
      host(std::move(host_)),
      key(std::move(key_)),
      distinctId(std::move(distinctId_)),
      http(std::move(http_)),
      alive(std::make_shared<RemoteConfigStore*>(this)) {
    // A missing file matches neither branch: it leaves the active set empty without a log line, as
    // on a first run.
    const DataFolder::ReadResult read = DataFolder::ReadFile(storePath);
    if (read.status == DataFolder::ReadStatus::OK) {
        std::string error;
        active = ReadRemoteConfigValues(read.bytes, &error);
        if (!error.empty())
            LogWarning("Remote configuration: the stored values in " + storePath + " are " + error +
                       "; starting from none");
    } else if (read.status == DataFolder::ReadStatus::FAILED) {
        LogWarning("Remote configuration: could not read " + storePath + " (" + read.error + "); starting from none");
    }
    // An empty host makes Fetch stop before it reaches the null client, and makes Online() false.
    if (!http)
        host.clear();
}

// A reply can still be queued when the store goes. Its weak token then fails to lock or leads to
// null, and the reply is dropped.
RemoteConfigStore::~RemoteConfigStore() { *alive = nullptr; }

void RemoteConfigStore::Fetch(std::function<void(FetchStatus, const std::string&)> done) {
    // Even an immediate refusal is posted, so the caller sees one order in every case: Fetch
    // returns first, then done runs.
    auto answerLater = [](std::function<void(FetchStatus, const std::string&)> callback, std::string message) {
        ExecuteOnMainThread::Post([callback = std::move(callback), message = std::move(message)] {
            if (callback)
                callback(FetchStatus::FAILED, message);
        });
    };
    if (host.empty())
        return answerLater(std::move(done), "no remote configuration host configured");
    // Going on would overwrite pendingDone, and the first caller would never hear its outcome.
    if (inFlight)
        return answerLater(std::move(done), "a fetch is already running");
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("api_key");
    writer.String(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
    writer.Key("distinct_id");
    writer.String(distinctId.c_str(), static_cast<rapidjson::SizeType>(distinctId.size()));
    writer.EndObject();

    engine::net::HttpRequest request;
    request.method = "POST";
    request.url = host + "/decide/?v=3";
    request.headers = {{"Content-Type", "application/json"}};
    request.body.assign(buffer.GetString(), buffer.GetSize());
    request.timeoutSeconds = fetchTimeoutSeconds;
    inFlight = true;
    pendingDone = std::move(done);
    std::weak_ptr<RemoteConfigStore*> token = alive;
    // This handler only passes the response on. The store is touched in the posted part, on the
    // main thread, after the token has been checked.
    http->Send(std::move(request), [token](engine::net::HttpResponse response) {
        ExecuteOnMainThread::Post([token, response = std::move(response)] {
            if (const auto self = token.lock(); self && *self)
                (*self)->OnAnswer(response);
        });
    });
}

// The in-flight state is cleared and the callback moved out before done runs, so done may start
// the next fetch itself.
void RemoteConfigStore::OnAnswer(const engine::net::HttpResponse& response) {
    inFlight = false;
    auto done = std::move(pendingDone);
    pendingDone = nullptr;
    auto finish = [&](FetchStatus status, const std::string& message) {
        if (done)
            done(status, message);
    };
    if (!response.networkError.empty())
        return finish(FetchStatus::FAILED, response.networkError);
    if (response.status < 200 || response.status >= 300)
        return finish(FetchStatus::FAILED, "HTTP " + std::to_string(response.status));
    RemoteConfigParse parse = ParseRemoteConfigAnswer(response.body);
    if (!parse.ok)
        return finish(FetchStatus::FAILED, "the answer is " + parse.error);
    // Activate replaces the whole set, so a rejected name must be put back here or it would be
    // lost. With "euro_1" active and a list sent for StartingCoin, "euro_1" goes into the new set;
    // with nothing active the name stays absent and the default answers.
    if (!parse.rejected.empty()) {
        std::string names;
        for (const std::string& name : parse.rejected) {
            names += (names.empty() ? "" : ", ") + name;
            // A value of the wrong type keeps what the device had.
            const auto it = active.find(name);
            if (it != active.end())
                parse.values[name] = it->second;
        }
        LogWarning("Remote configuration: wrong type for " + names + "; kept the values in use");
    }
    // Replaced whole, not merged: a name the answer leaves out becomes unset at the next Activate.
    // Failed fetches return earlier and leave the last good set here.
    fetched = std::move(parse.values);
    haveFetched = true;
    finish(FetchStatus::COMPLETED, std::to_string(fetched.size()) + " values fetched");
}

void RemoteConfigStore::Activate() {
    if (!haveFetched)
        return;
    active = fetched;
    const auto written = DataFolder::ReplaceFile(storePath, WriteRemoteConfigValues(active), true);
    // A failed write does not undo the change in memory; the next start reads whatever the file
    // then holds.
    if (!written)
        LogWarning("Remote configuration: could not store the values (" + written.error +
                   "); they apply in this run only");
}

std::string RemoteConfigStore::GetString(const std::string& name) const {
    // Presence decides, not content: an active value of "" is returned and hides the default.
    if (const auto it = active.find(name); it != active.end())
        return it->second;
    if (const auto it = defaults.find(name); it != defaults.end())
        return it->second;
    return "";
}

bool RemoteConfigStore::GetBoolean(const std::string& name) const {
    std::string text = GetString(name);
    // White space goes from the middle as well as the ends, so " TRUE" and "tr ue" both read as
    // true. An unset name gives "" and so false.
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }), text.end());
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text == "true" || text == "1";
}

}  // namespace game::services
