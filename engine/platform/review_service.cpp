#include "engine/platform/review_service.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/platform/open_url.h"

namespace engine::platform {

BrowserReviewService::BrowserReviewService(std::string url) : storeUrl(std::move(url)) {}

void BrowserReviewService::RequestReviewFlow(std::function<void(const ReviewRequest&)> done) {
    ReviewRequest request;
    if (storeUrl.empty()) {
        request.error = "no store page address";
    } else {
        request.ok = true;
        request.info = storeUrl;
    }
    if (done)
        done(request);
}

void BrowserReviewService::LaunchReviewFlow(const ReviewRequest& request,
                                            std::function<void()> done) {
    if (!request.info.empty())
        OpenURL(request.info);
    if (done)
        done();
}

bool BrowserReviewService::OpenStorePage() {
    if (storeUrl.empty()) {
        engine::core::LogWarning("review: no store page address; nothing to open");
        return false;
    }
    return OpenURL(storeUrl);
}

namespace {
std::unique_ptr<ReviewService>& Installed() {
    static std::unique_ptr<ReviewService> service;
    return service;
}
}  // namespace

ReviewService& Reviews() {
    std::unique_ptr<ReviewService>& service = Installed();
    if (service)
        return *service;
    static BrowserReviewService none{std::string{}};
    return none;
}

void SetReviewService(std::unique_ptr<ReviewService> service) {
    Installed() = std::move(service);
}

bool ReviewServiceInstalled() { return Installed() != nullptr; }

}  // namespace engine::platform
