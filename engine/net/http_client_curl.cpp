// The desktop's HTTP client: libcurl's easy interface on one worker thread per client.
#if !defined(__EMSCRIPTEN__)

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/log.h"
#include "engine/net/http_client.h"

namespace engine::net {
namespace {

// How many same-origin redirects one request follows before giving up.
constexpr int maxRedirects = 5;

struct Transfer {
    HttpResponse* response = nullptr;
    const std::atomic<bool>* stopping = nullptr;
    bool tooLarge = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer->response->body.size() + bytes > maxResponseBytes) {
        transfer->tooLarge = true;
        return 0;  // aborts the transfer
    }
    transfer->response->body.append(data, bytes);
    return bytes;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    std::string_view line(data, bytes);
    // A new status line (after a 100 Continue) starts a new header block.
    if (line.rfind("HTTP/", 0) == 0) {
        transfer->response->headers.clear();
        return bytes;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return bytes;
    std::string name(line.substr(0, colon));
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
        value.remove_suffix(1);
    transfer->response->headers.emplace_back(std::move(name), std::string(value));
    return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    return transfer->stopping->load() ? 1 : 0;  // non-zero aborts
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

class CurlHttpClient final : public HttpClient {
  public:
    CurlHttpClient() {
        InitCurlOnce();
        worker = std::thread([this] { Run(); });
    }

    ~CurlHttpClient() override {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            pending.clear();
        }
        wake.notify_all();
        worker.join();
    }

    void Send(HttpRequest request, std::function<void(HttpResponse)> done) override {
        {
            std::lock_guard lock(mutex);
            if (stopping)
                return;
            pending.push_back({std::move(request), std::move(done)});
        }
        wake.notify_one();
    }

  private:
    struct Job {
        HttpRequest request;
        std::function<void(HttpResponse)> done;
    };

    void Run() {
        CURL* curl = curl_easy_init();
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !pending.empty(); });
                if (stopping)
                    break;
                job = std::move(pending.front());
                pending.pop_front();
            }
            HttpResponse response = curl ? Perform(curl, std::move(job.request))
                                         : Failed("could not start libcurl");
            if (stopping)
                break;
            if (job.done)
                job.done(std::move(response));
        }
        if (curl)
            curl_easy_cleanup(curl);
    }

    static HttpResponse Failed(std::string reason) {
        HttpResponse response;
        response.networkError = std::move(reason);
        return response;
    }

    HttpResponse Perform(CURL* curl, HttpRequest request) {
        const std::string origin = OriginOf(request.url);
        if (origin.empty() || (origin.rfind("http://", 0) != 0 && origin.rfind("https://", 0) != 0))
            return Failed("not an http or https URL");
        for (int hop = 0;; ++hop) {
            HttpResponse response = PerformOnce(curl, request);
            if (!response.networkError.empty() || response.status < 300 || response.status >= 400)
                return response;
            char* target = nullptr;
            curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &target);
            if (!target)
                return response;  // a 3xx without a Location is just an answer
            const std::string next = target;
            if (OriginOf(next) != origin) {
                // The answer stands but is not followed: the service's data must not go
                // to a host nobody configured.
                response.networkError = "redirect to another host not followed (" + OriginOf(next) + ")";
                return response;
            }
            if (hop + 1 >= maxRedirects) {
                response.networkError = "too many redirects";
                return response;
            }
            // 307 and 308 repeat the request as it was; the others turn it into a GET.
            if (response.status != 307 && response.status != 308) {
                request.method = "GET";
                request.body.clear();
            }
            request.url = next;
        }
    }

    HttpResponse PerformOnce(CURL* curl, const HttpRequest& request) {
        curl_easy_reset(curl);
        HttpResponse response;
        Transfer transfer{&response, &stopping, false};
        char errorText[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        const long timeoutMs = static_cast<long>(std::max(0.001, request.timeoutSeconds) * 1000.0);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "Tossmere");
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");  // any encoding libcurl can decode
        if (request.method == "POST") {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        } else if (request.method != "GET") {
            return Failed("unsupported method " + request.method);
        }
        curl_slist* headers = nullptr;
        // libcurl would otherwise send "Expect: 100-continue" for large bodies and wait.
        headers = curl_slist_append(headers, "Expect:");
        for (const auto& [name, value] : request.headers)
            headers = curl_slist_append(headers, (name + ": " + value).c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

        const CURLcode code = curl_easy_perform(curl);
        curl_slist_free_all(headers);
        if (code != CURLE_OK) {
            HttpResponse failed;
            if (transfer.tooLarge)
                failed.networkError = "response too large";
            else if (code == CURLE_OPERATION_TIMEDOUT)
                failed.networkError = "timeout";
            else if (code == CURLE_ABORTED_BY_CALLBACK)
                failed.networkError = "cancelled";
            else
                failed.networkError = errorText[0] ? errorText : curl_easy_strerror(code);
            // One line, whatever libcurl wrote.
            for (char& c : failed.networkError)
                if (c == '\n' || c == '\r')
                    c = ' ';
            return failed;
        }
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        response.status = static_cast<int>(status);
        return response;
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> pending;
    std::atomic<bool> stopping{false};
    std::thread worker;
};

}  // namespace

std::unique_ptr<HttpClient> MakeHttpClient() { return std::make_unique<CurlHttpClient>(); }

}  // namespace engine::net

#endif
