#pragma once
// The remote configuration service: defaults, fetch, activate, read. The values last
// activated are kept on the device (a small JSON file in the data folder, replaced whole so
// a crash leaves the old set or the new one) and are what reads return from the start of
// the next run, before any fetch.
//
// The server is asked with the feature-flag call of the open analytics server the game
// reports to (see remote_config_values.h for the answer's shape). A broken or huge answer
// fails the fetch; a variable of the wrong type keeps its value; each with one log line.

#include <functional>
#include <memory>
#include <string>

#include "engine/net/http_client.h"
#include "game/services/remote_config_values.h"

namespace game::services {

class RemoteConfigStore {
  public:
    enum class FetchStatus { COMPLETED, FAILED, CANCELLED };

    /// storePath: the file of activated values. host "" = offline: every fetch fails.
    RemoteConfigStore(std::string storePath, std::string host, std::string key, std::string distinctId,
                      std::unique_ptr<engine::net::HttpClient> http);
    ~RemoteConfigStore();
    RemoteConfigStore(const RemoteConfigStore&) = delete;
    RemoteConfigStore& operator=(const RemoteConfigStore&) = delete;

    void SetDefaults(RemoteConfigValues values) { defaults = std::move(values); }
    /// Asks the server now (no cache: every fetch asks). done runs on the main thread, through
    /// ExecuteOnMainThread, with the outcome and a one-line message; never inside Fetch. A
    /// fetch while one is in flight is refused at once as failed.
    void Fetch(std::function<void(FetchStatus, const std::string&)> done);
    /// The values of the last completed fetch become the active ones, stored on the device.
    void Activate();
    /// The active value, else the default, else "".
    std::string GetString(const std::string& key) const;
    /// GetString read as a boolean: "true" (any case) or "1" is true, anything else false.
    bool GetBoolean(const std::string& key) const;
    const RemoteConfigValues& Active() const { return active; }
    /// False when no host is configured: every fetch would fail.
    bool Online() const { return !host.empty(); }

  private:
    void OnAnswer(const engine::net::HttpResponse& response);

    std::string storePath;
    std::string host;
    std::string key;
    std::string distinctId;
    std::unique_ptr<engine::net::HttpClient> http;
    RemoteConfigValues defaults;
    RemoteConfigValues active;
    RemoteConfigValues fetched;
    bool haveFetched = false;
    bool inFlight = false;
    std::function<void(FetchStatus, const std::string&)> pendingDone;
    std::shared_ptr<RemoteConfigStore*> alive;
};

}  // namespace game::services
