/*
 * Runs a real HTTP server on a loopback port for tests, recording each GET or POST and answering
 * with what the current handler returns. The constructor binds the port and starts the listening
 * thread, and Stop or the destructor ends it. Server threads and the test share the request list
 * and the handler under one mutex, and a condition variable wakes a test that waits for requests.
 */
#include "tests/support/local_http_server.h"

#include <httplib.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <stdexcept>
#include <thread>

namespace test {

// The mutex guards requests and handler. The stopping flag is atomic because serving threads poll
// it without the lock.
struct LocalHttpServer::Impl {
    httplib::Server server;
    std::thread thread;
    mutable std::mutex mutex;
    mutable std::condition_variable arrived;
    std::vector<RecordedRequest> requests;
    Handler handler = [](const RecordedRequest&) { return Reply{}; };
    std::atomic<bool> stopping{false};
};

// Names are stored in lower case, so the argument must be too. The first match wins, and a missing
// header gives the same empty string as an empty one.
std::string RecordedRequest::Header(const std::string& lowerName) const {
    for (const auto& [name, value] : headers)
        if (name == lowerName)
            return value;
    return "";
}

LocalHttpServer::LocalHttpServer() : impl(std::make_unique<Impl>()) {
    auto serve = [this](const httplib::Request& request, httplib::Response& response) {
        RecordedRequest recorded;
        recorded.method = request.method;
        recorded.path = request.path;
        recorded.body = request.body;
        // Rebuilt from the parsed parameters, so the text may differ from the query as it was
        // sent.
        for (const auto& [name, value] : request.params)
            recorded.query += (recorded.query.empty() ? "" : "&") + name + "=" + value;
        for (const auto& [name, value] : request.headers) {
            std::string lower = name;
            // The cast to unsigned char matters: tolower is undefined for negative values other
            // than EOF.
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            recorded.headers.emplace_back(lower, value);
        }
        Handler handler;
        {
            // The handler is copied under the lock and called after it is released, so it may be
            // slow or call Requests or SetHandler without a deadlock. The request is recorded
            // first, so WaitForRequests reports arrival, not a finished reply.
            std::lock_guard lock(impl->mutex);
            impl->requests.push_back(recorded);
            handler = impl->handler;
        }
        impl->arrived.notify_all();
        const Reply reply = handler(recorded);
        // Sleep in slices so that Stop is not held up by a slow reply.
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::duration<double>(reply.delaySeconds);
        while (std::chrono::steady_clock::now() < until && !impl->stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        response.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            response.set_header(name, value);
        response.set_content(reply.body, reply.contentType.c_str());
    };
    impl->server.Get(".*", serve);
    impl->server.Post(".*", serve);
    impl->server.set_payload_max_length(64u << 20);
    // Stop waits for open keep-alive connections to time out; a client that outlives the
    // server must not hold a test up for long.
    impl->server.set_keep_alive_timeout(1);
    impl->server.set_read_timeout(1, 0);
    // Binding happens here and not on the thread, so the port is known, and a failure can throw,
    // before the constructor returns.
    port = impl->server.bind_to_any_port("127.0.0.1");
    if (port <= 0)
        throw std::runtime_error("the test HTTP server could not bind a port on 127.0.0.1");
    impl->thread = std::thread([this] { impl->server.listen_after_bind(); });
}

LocalHttpServer::~LocalHttpServer() { Stop(); }

std::string LocalHttpServer::Url() const { return "http://127.0.0.1:" + std::to_string(port); }

void LocalHttpServer::SetHandler(Handler handler) {
    std::lock_guard lock(impl->mutex);
    impl->handler = std::move(handler);
}

std::vector<RecordedRequest> LocalHttpServer::Requests() const {
    std::lock_guard lock(impl->mutex);
    return impl->requests;
}

bool LocalHttpServer::WaitForRequests(size_t count, double seconds) const {
    std::unique_lock lock(impl->mutex);
    // The condition is checked before waiting, so requests that came earlier count. The result is
    // false if the time runs out first.
    return impl->arrived.wait_for(lock, std::chrono::duration<double>(seconds),
                                  [&] { return impl->requests.size() >= count; });
}

void LocalHttpServer::Stop() {
    // Makes a second call harmless, such as the destructor's after an explicit Stop.
    if (!impl->thread.joinable())
        return;
    // Set first, so that a reply still sleeping out its delay gives up within about 10 ms and the
    // join below is not held back by it.
    impl->stopping = true;
    // stop() only closes the socket of a server that has started its accept loop.
    for (int i = 0; i < 2000 && !impl->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    impl->server.stop();
    impl->thread.join();
}

}  // namespace test
