#pragma once
// A real HTTP server on 127.0.0.1, on a free port, serving on its own threads, for tests of
// code that talks to the online services. Every request is recorded, and a handler (set by
// the test) decides each reply. It stands in for the outside world (the collector the
// game reports to), never for our own code.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace test {

/// One request as the server received it.
struct RecordedRequest {
    std::string method;
    std::string path;   // without the query
    std::string query;  // "a=1&b=2", "" when none
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // names lower-case
    /// The first header with that lower-case name, "" when absent.
    std::string Header(const std::string& lowerName) const;
};

/// What the server answers.
struct Reply {
    int status = 200;
    std::string body = "{}";
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    /// Waits this long before answering (a slow server).
    double delaySeconds = 0.0;
};

class LocalHttpServer {
  public:
    using Handler = std::function<Reply(const RecordedRequest&)>;

    /// Listens at once; by default every request gets a 200 with "{}".
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int Port() const { return port; }
    /// "http://127.0.0.1:<port>"
    std::string Url() const;
    /// Replaces the handler; callable while serving.
    void SetHandler(Handler handler);
    /// Copies of the requests received so far, oldest first.
    std::vector<RecordedRequest> Requests() const;
    /// Waits up to seconds for at least count requests; true when they came.
    bool WaitForRequests(size_t count, double seconds) const;
    /// Stops listening (the port then refuses connections); the destructor does it too.
    void Stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    int port = 0;
};

}  // namespace test
