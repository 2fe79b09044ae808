#pragma once
// HTTP requests for the online services (analytics, remote configuration, feedback forms).
// A request never runs on the main thread: Send queues it and returns at once; the answer
// comes back on the client's own worker thread, and callers hand it to the main thread
// (game::services::ExecuteOnMainThread) before touching game objects.
//
// Safety: TLS peers and host names are verified against the system's certificates; only
// http and https are spoken; a redirect is followed only to the same scheme, host and port
// (a redirect elsewhere comes back as the 3xx with networkError set, never followed);
// responses larger than maxResponseBytes are cut off and reported as an error. Request
// bodies and headers are never logged (they may hold keys).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::net {

/// One request.
struct HttpRequest {
    std::string method = "GET";            // "GET" or "POST"
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;  // e.g. {"Content-Type", "application/json"}
    std::string body;
    double timeoutSeconds = 10.0;           // whole request
};

/// What came back.
struct HttpResponse {
    int status = 0;                         // HTTP status; 0 when no response came
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // names lower-case
    std::string networkError;               // "" when a response came; else a one-line reason (timeout, refused, TLS...)
    /// The value of the first header with that lower-case name, "" when absent.
    std::string Header(std::string_view lowerName) const;
};

/// The largest response body a client keeps; a larger one is an error ("response too large").
inline constexpr std::size_t maxResponseBytes = 4u << 20;

/// Sends requests off the main thread; `done` runs on the client's worker thread (callers
/// hand results to the main thread with game::services::ExecuteOnMainThread). Requests run
/// one at a time in the order sent. Destroying the client aborts the request in flight and
/// drops the ones not yet started, without calling their `done`.
class HttpClient {
  public:
    virtual ~HttpClient() = default;
    /// Queues request; callable from any thread. done is called exactly once unless the
    /// client is destroyed first.
    virtual void Send(HttpRequest request, std::function<void(HttpResponse)> done) = 0;
};

/// libcurl on the desktop. In the browser: a client that answers every request at once
/// (inside Send) with networkError "offline in the browser", so the game runs offline there.
std::unique_ptr<HttpClient> MakeHttpClient();

/// Form encoding shared by analytics and feedback: application/x-www-form-urlencoded,
/// UTF-8, space as "+", fields joined with "&" in the order given.
std::string FormEncode(const std::vector<std::pair<std::string, std::string>>& fields);
/// One value encoded as form data: letters, digits and "*-._" kept, space as "+", every
/// other byte as %XX.
std::string PercentEncode(std::string_view text);

/// "scheme://host[:port]" of url, lower-case, with the scheme's default port made explicit
/// ("http://a" and "http://A:80/x" give the same); "" when url has no scheme or host. Two
/// URLs with the same origin may redirect to each other.
std::string OriginOf(std::string_view url);

}  // namespace engine::net
