// The browser's HTTP client: the web build has no threads and no libcurl, so it runs
// offline; what the services would send stays where they keep it (the analytics outbox).
#if defined(__EMSCRIPTEN__)

#include "engine/net/http_client.h"

namespace engine::net {
namespace {

class OfflineHttpClient final : public HttpClient {
  public:
    void Send(HttpRequest, std::function<void(HttpResponse)> done) override {
        HttpResponse response;
        response.networkError = "offline in the browser";
        if (done)
            done(std::move(response));
    }
};

}  // namespace

std::unique_ptr<HttpClient> MakeHttpClient() { return std::make_unique<OfflineHttpClient>(); }

}  // namespace engine::net

#endif
