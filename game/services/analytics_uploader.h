#pragma once
// Takes the analytics events to the collector: each event is written to the durable outbox
// as it happens, and the outbox is sent in batches when the player has accepted the privacy
// policy and a collector is configured. Until then (and while offline) events wait in the
// outbox, bounded to maxRecords (the oldest go first).
//
// The collector speaks the capture protocol of an open, self-hostable product-analytics
// server: POST <host>/batch/ with {"api_key", "batch":[{"event","uuid","distinct_id",
// "timestamp","properties":{...,"$set":{...}}}]}. Each event's uuid is fixed when it is
// recorded, so a batch sent again after a crash or a lost answer is recognised by the
// collector and counted once.
//
// Answers: 2xx delivers the batch; 429 waits as long as Retry-After says; 5xx, a network
// failure or a redirect waits with a doubling delay; any other 4xx drops the batch with a
// log line (the collector will never take it). The network runs on the HTTP client's
// thread; its answer comes back through ExecuteOnMainThread, so the main thread only hands
// the request over.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/http_client.h"
#include "engine/net/outbox.h"

namespace game::services {

struct AnalyticsEvent;

class AnalyticsUploader {
  public:
    struct Options {
        std::string host;  // "" = offline: nothing is sent
        std::string key;   // never logged
        // About 22 MB at ~735 bytes a stored event: twelve days of a heavy player offline.
        std::size_t maxRecords = 30000;
        std::size_t batchSize = 50;
        double firstBackoffSeconds = 5.0;
        double maxBackoffSeconds = 600.0;
        double requestTimeoutSeconds = 15.0;
    };

    /// The outbox at outboxPath; http may be null when offline. Main thread.
    AnalyticsUploader(std::string outboxPath, Options options, std::unique_ptr<engine::net::HttpClient> http);
    ~AnalyticsUploader();
    AnalyticsUploader(const AnalyticsUploader&) = delete;
    AnalyticsUploader& operator=(const AnalyticsUploader&) = delete;

    /// Writes event to the outbox, with the user properties to set (empty: none), stamped
    /// now (UTC) and given its fixed id.
    void Record(const AnalyticsEvent& event, const std::map<std::string, std::string>& userProperties);
    /// Starts a batch when one may go: allowed (the privacy policy is accepted), a host is
    /// set, none is in flight, the backoff has passed (now in seconds of real time) and
    /// events wait. Call once per frame.
    void Update(double now, bool allowed);

    /// At the app's end: sends what waits, batch after batch, for at most seconds of wall
    /// time, waiting on this thread (the frames are over). What is left stays in the outbox.
    void FlushBeforeExit(double seconds, bool allowed);

    /// The id this install reports as (made once, kept in the outbox's file).
    const std::string& DistinctId() const { return distinctId; }
    std::size_t Pending() const { return outbox.Count(); }
    bool InFlight() const { return inFlight; }
    /// When the next batch may go (seconds of real time, as given to Update).
    double NextAttemptAt() const { return nextAttemptAt; }
    engine::net::Outbox& Box() { return outbox; }

  private:
    void OnAnswer(std::int64_t lastSequence, std::size_t count, const engine::net::HttpResponse& response);
    std::string NextUuid();
    engine::net::HttpRequest BatchRequest(const std::vector<engine::net::Outbox::Record>& records) const;

    engine::net::Outbox outbox;
    Options options;
    std::unique_ptr<engine::net::HttpClient> http;
    std::string distinctId;
    std::uint64_t uuidCounter = 0;
    std::uint64_t uuidBase = 0;
    bool inFlight = false;
    double now = 0.0;
    double nextAttemptAt = 0.0;
    int failures = 0;
    // Answers that arrive after this object is gone find the token expired.
    std::shared_ptr<AnalyticsUploader*> alive;
};

}  // namespace game::services
