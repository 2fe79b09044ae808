/*
 * Turns analytics events into JSON text as they happen and delivers that text in batches over
 * HTTP. Record appends to the outbox; Update during the run, and FlushBeforeExit at its end, peek
 * at a batch, post it and leave the records stored. Both paths end in OnAnswer, the one place here
 * that removes records and sets the next attempt time, so a batch whose answer never comes is
 * still there to send again. The in-flight flag, clock and backoff state have no lock and belong
 * to the main thread, which is why answers to Update are posted there first.
 */
#include "game/services/analytics_uploader.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <future>

#include "engine/core/log.h"
#include "game/services/analytics_manager.h"
#include "game/services/execute_on_main_thread.h"

namespace game::services {
namespace {

using engine::core::LogInfo;
using engine::core::LogWarning;

// The outbox keeps the install's id under this name; renaming it would make every existing install
// report as a new one.
constexpr const char* distinctIdKey = "distinct_id";

// Mixes bits into a well-spread 64-bit value (the SplitMix64 finaliser). Ids are made from
// clocks and counters, not drawn: they must be unique, not unpredictable, and drawing them
// from the game's seeded source would shift every later draw of a recorded flip.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The wall clock can be set back and the steady clock can start over after a reboot, so both go
// in, together with the process id. Each is mixed before the XOR so that similar readings do not
// cancel out.
std::uint64_t ClockSalt() {
    const auto wall = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const auto steady = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return Mix(wall) ^ Mix(steady + 0x51ED) ^ Mix(static_cast<std::uint64_t>(::getpid()) << 17);
}

// An RFC 9562 version 8 (application-defined) UUID of 128 bits.
std::string FormatUuid(std::uint64_t high, std::uint64_t low) {
    // Bits 12 to 15 become the version, 8, and the top two bits of low become the variant, binary
    // 10. With both halves zero the text is 00000000-0000-8000-8000-000000000000.
    high = (high & ~0xF000ull) | 0x8000ull;
    low = (low & ~(0xC000000000000000ull)) | 0x8000000000000000ull;
    // 32 hex digits, four dashes and the terminating null.
    char text[37];
    std::snprintf(text, sizeof(text), "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
    return text;
}

std::uint64_t HashText(const std::string& text) {
    std::uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a
    // The unsigned char matters: a signed one would extend bytes above 127 and flip the upper bits
    // of the hash.
    for (unsigned char c : text) hash = (hash ^ c) * 0x100000001B3ull;
    return hash;
}

std::string UtcTimestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // gmtime_r fills this local struct, so no buffer is shared with other threads. It counts years
    // from 1900 and months from 0, hence the additions below; the result looks like
    // 2031-03-05T07:08:09.042Z.
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

enum class Kind { TEXT, INTEGER, NUMBER };

// The catalogue's parameters and user properties that are numbers; every other one is text.
Kind KindOf(const std::string& name) {
    // The match is by exact name. A numeric parameter missing from this table still goes out, but
    // as a JSON string.
    static const std::map<std::string, Kind> kinds = {
        {"numFlips", Kind::INTEGER},      {"GraphicsLevel", Kind::INTEGER}, {"totalFlips", Kind::INTEGER},
        {"strength", Kind::NUMBER},       {"angle", Kind::NUMBER},          {"FrameRate", Kind::NUMBER},
        {"screenTime", Kind::NUMBER},     {"TimeSinceLaunch", Kind::NUMBER}, {"totalPlayTime", Kind::NUMBER},
        {"totalIdleTime", Kind::NUMBER}};
    const auto it = kinds.find(name);
    return it == kinds.end() ? Kind::TEXT : it->second;
}

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void WriteString(Writer& writer, const std::string& text) {
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

// Values arrive as text and become JSON numbers only if the name is listed and the whole text
// parses. For numFlips, "12" is written as 12 and "12.5" as the double 12.5, while "12x" or an
// empty value falls through to a string, so nothing is lost.
void WriteValue(Writer& writer, const std::string& name, const std::string& value) {
    const Kind kind = KindOf(name);
    if (kind != Kind::TEXT) {
        char* end = nullptr;
        const double number = std::strtod(value.c_str(), &end);
        // The end pointer must reach the terminator, which rejects trailing characters. Infinity
        // and NaN are turned away because JSON has no number for them.
        if (!value.empty() && end && *end == '\0' && std::isfinite(number)) {
            // The limit lies just under 2^53, up to which a double holds every whole number
            // exactly, so the cast neither rounds nor overflows.
            if (kind == Kind::INTEGER && number == std::floor(number) && std::fabs(number) < 9.0e15)
                writer.Int64(static_cast<std::int64_t>(number));
            else
                writer.Double(number);
            return;
        }
    }
    WriteString(writer, value);
}

// Seconds from a Retry-After header: a count of seconds, else (a date, or nothing usable) fallback.
double RetryAfterSeconds(const std::string& header, double fallback) {
    if (header.empty() || !std::all_of(header.begin(), header.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return fallback;
    // More than six digits counts as an hour without being converted, so an absurdly long number
    // cannot get through; "120" gives 120.
    return header.size() > 6 ? 3600.0 : std::atof(header.c_str());
}

}  // namespace

// The outbox is declared before the options and so is initialised first: maxRecords is read from
// options_ before the next initialiser moves it away.
AnalyticsUploader::AnalyticsUploader(std::string outboxPath, Options options_,
                                     std::unique_ptr<engine::net::HttpClient> http_)
    : outbox(std::move(outboxPath), options_.maxRecords),
      options(std::move(options_)),
      http(std::move(http_)),
      alive(std::make_shared<AnalyticsUploader*>(this)) {
    distinctId = outbox.GetValue(distinctIdKey);
    const std::uint64_t salt = ClockSalt();
    if (distinctId.empty()) {
        distinctId = FormatUuid(Mix(salt), Mix(salt ^ 0xD15C7));
        outbox.SetValue(distinctIdKey, distinctId);
    }
    // The salt differs from run to run, so although uuidCounter starts at zero each time, the
    // event ids of one run do not repeat those of an earlier one.
    uuidBase = Mix(HashText(distinctId) ^ Mix(salt));
    // Without a client the uploader behaves as offline. Clearing the host here lets the sending
    // methods test the host alone before they use http.
    if (!options.host.empty() && !http)
        options.host.clear();
    if (outbox.Count() > 0)
        LogInfo("Analytics: " + std::to_string(outbox.Count()) + " events wait in the outbox");
}

AnalyticsUploader::~AnalyticsUploader() {
    // An answer still on its way finds the token empty and does nothing.
    *alive = nullptr;
}

// The counter feeds both halves, so successive ids differ throughout and not just in their last
// digits.
std::string AnalyticsUploader::NextUuid() {
    ++uuidCounter;
    return FormatUuid(Mix(uuidBase + uuidCounter), Mix(uuidBase ^ (uuidCounter * 0x2545F4914F6CDD1Dull)));
}

// Builds the complete event now, with its id and time, so that a later resend carries identical
// text. The user properties go under "$set" inside "properties", and the key is left out when
// there are none.
void AnalyticsUploader::Record(const AnalyticsEvent& event, const std::map<std::string, std::string>& userProperties) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    // The collector's own screen-view event carries the screen's name under its own key; the
    // game's parameters go along as they are.
    const bool screenView = event.name == "screen_view";
    writer.Key("event");
    WriteString(writer, screenView ? std::string("$screen") : event.name);
    writer.Key("uuid");
    WriteString(writer, NextUuid());
    writer.Key("distinct_id");
    WriteString(writer, distinctId);
    writer.Key("timestamp");
    WriteString(writer, UtcTimestamp());
    writer.Key("properties");
    writer.StartObject();
    for (const auto& [name, value] : event.parameters) {
        writer.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
        WriteValue(writer, name, value);
    }
    // Added beside the game's own screen_name parameter, which the loop above has already written;
    // Get yields an empty string if the event has none.
    if (screenView) {
        writer.Key("$screen_name");
        WriteString(writer, event.Get("screen_name"));
    }
    writer.Key("$lib");
    writer.String("tossmere");
    if (!userProperties.empty()) {
        writer.Key("$set");
        writer.StartObject();
        for (const auto& [name, value] : userProperties) {
            writer.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
            WriteValue(writer, name, value);
        }
        writer.EndObject();
    }
    writer.EndObject();
    writer.EndObject();
    outbox.Append(std::string_view(buffer.GetString(), buffer.GetSize()));
}

engine::net::HttpRequest AnalyticsUploader::BatchRequest(const std::vector<engine::net::Outbox::Record>& records) const {
    // The stored events are JSON objects already; the batch only strings them together.
    rapidjson::StringBuffer head;
    Writer writer(head);
    writer.StartObject();
    writer.Key("api_key");
    WriteString(writer, options.key);
    writer.Key("sent_at");
    WriteString(writer, UtcTimestamp());
    writer.Key("batch");
    writer.StartArray();
    writer.EndArray();
    writer.EndObject();
    std::string body(head.GetString(), head.GetSize());
    // Writing an empty array lets the writer do all the escaping and punctuation. Cutting the last
    // two characters leaves the text open at "[", so records A and B give "batch":[A,B]} once the
    // closing pair is put back.
    body.erase(body.size() - 2);  // the empty list's "]}"
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i > 0)
            body += ',';
        body += records[i].text;
    }
    body += "]}";

    engine::net::HttpRequest request;
    request.method = "POST";
    request.url = options.host + "/batch/";
    request.headers = {{"Content-Type", "application/json"}};
    request.body = std::move(body);
    request.timeoutSeconds = options.requestTimeoutSeconds;
    return request;
}

void AnalyticsUploader::Update(double now_, bool allowed) {
    // Stored even when nothing may be sent, because OnAnswer has no clock of its own and counts
    // the backoff from this value.
    now = now_;
    if (!allowed || options.host.empty() || inFlight || now < nextAttemptAt)
        return;
    const std::vector<engine::net::Outbox::Record> records = outbox.Peek(options.batchSize);
    if (records.empty())
        return;
    inFlight = true;
    const std::int64_t lastSequence = records.back().sequence;
    const std::size_t count = records.size();
    std::weak_ptr<AnalyticsUploader*> token = alive;
    // Runs on the HTTP client's thread, so it touches no member and only queues the answer. The
    // sequence and count are copied because the records are gone by then; the token is checked in
    // the queued action, on the thread that uses the uploader.
    http->Send(BatchRequest(records), [token, lastSequence, count](engine::net::HttpResponse response) {
        ExecuteOnMainThread::Post([token, lastSequence, count, response = std::move(response)] {
            if (const auto self = token.lock(); self && *self)
                (*self)->OnAnswer(lastSequence, count, response);
        });
    });
}

void AnalyticsUploader::FlushBeforeExit(double seconds, bool allowed) {
    // A batch in flight also ends the flush: its records are still in the outbox and would be sent
    // a second time.
    if (!allowed || options.host.empty() || inFlight || now < nextAttemptAt)
        return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The member now stands still in this loop. A success sets nextAttemptAt to now and the loop
    // goes on; a failure moves it past now and the loop ends instead of retrying.
    while (outbox.Count() > 0 && now >= nextAttemptAt) {
        const std::vector<engine::net::Outbox::Record> records = outbox.Peek(options.batchSize);
        // Shared with the callback, which may still fire after a timeout has made this method
        // return.
        auto answer = std::make_shared<std::promise<engine::net::HttpResponse>>();
        std::future<engine::net::HttpResponse> future = answer->get_future();
        engine::net::HttpRequest request = BatchRequest(records);
        const double left = std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count();
        if (left <= 0.05)
            return;
        request.timeoutSeconds = std::min(request.timeoutSeconds, left);
        // The answer comes through a future and not the main-thread queue, since this thread is
        // blocked and would not drain it.
        http->Send(std::move(request), [answer](engine::net::HttpResponse response) { answer->set_value(std::move(response)); });
        if (future.wait_until(until) != std::future_status::ready)
            return;  // what is left waits in the outbox for the next start
        OnAnswer(records.back().sequence, records.size(), future.get());
    }
}

void AnalyticsUploader::OnAnswer(std::int64_t lastSequence, std::size_t count, const engine::net::HttpResponse& response) {
    inFlight = false;
    const int status = response.status;
    if (response.networkError.empty() && status >= 200 && status < 300) {
        // Removal goes by sequence, not by count, so events recorded while the batch was out are
        // kept.
        outbox.RemoveThrough(lastSequence);
        failures = 0;
        nextAttemptAt = now;
        engine::core::LogDebug("Analytics: delivered " + std::to_string(count) + " events");
        return;
    }
    // 408 and 429 are left out because the same batch may succeed later.
    if (response.networkError.empty() && status >= 400 && status < 500 && status != 429 && status != 408) {
        // The collector will never take this batch: keeping it would stop every later one.
        outbox.RemoveThrough(lastSequence);
        failures = 0;
        LogWarning("Analytics: the collector refused " + std::to_string(count) + " events (HTTP " +
                   std::to_string(status) + "); they are dropped");
        return;
    }
    double wait = 0.0;
    if (response.networkError.empty() && status == 429) {
        // The clamp turns a Retry-After of 0 into one second. This branch leaves failures alone,
        // so being throttled does not lengthen the doubling delay.
        wait = std::clamp(RetryAfterSeconds(response.Header("retry-after"), 60.0), 1.0, 3600.0);
    } else {
        // failures is still the count before this one: with the default options the waits run 5,
        // 10, 20 and so on up to 320, then 640 is cut to 600. Capping the exponent at 20 keeps the
        // power small however long the outage lasts.
        wait = std::min(options.maxBackoffSeconds, options.firstBackoffSeconds * std::pow(2.0, std::min(failures, 20)));
        ++failures;
    }
    nextAttemptAt = now + wait;
    const std::string why = !response.networkError.empty() ? response.networkError : "HTTP " + std::to_string(status);
    LogWarning("Analytics: sending " + std::to_string(count) + " events failed (" + why + "); next try in " +
               std::to_string(static_cast<int>(std::lround(wait))) + " s");
}

}  // namespace game::services
