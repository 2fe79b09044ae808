#pragma once
// The platform's in-app review: a phone shows its own rating sheet over the game, a desktop
// opens the game's store page in the browser. The game asks for a review flow and then
// launches it with what the request gave back, so a phone build can plug in a service whose
// request and launch are separate asynchronous steps. Tests install a recording service.

#include <functional>
#include <memory>
#include <string>

namespace engine::platform {

/// What a review-flow request gave back: an error, or the token to launch the flow with.
struct ReviewRequest {
    bool ok = false;
    /// The service's own handle for the flow (the desktop's: the store page address).
    std::string info;
    /// Why the request failed, for the log.
    std::string error;
};

/// A platform's review service. Calls come from the main thread; a service answers through
/// the callback, at once or on a later frame (on the main thread).
class ReviewService {
  public:
    virtual ~ReviewService() = default;
    /// Asks for a review flow; done receives the result exactly once.
    virtual void RequestReviewFlow(std::function<void(const ReviewRequest&)> done) = 0;
    /// Shows the flow request gave; done runs when it has been shown (its result says
    /// nothing about whether the player rated).
    virtual void LaunchReviewFlow(const ReviewRequest& request, std::function<void()> done) = 0;
    /// Opens the game's own store page (the rate and update buttons); false when it could not.
    virtual bool OpenStorePage() = 0;
};

/// The desktop's service: the flow is the store page at storeUrl, opened in the browser
/// (OpenURL). An empty address fails the request with a log line.
class BrowserReviewService : public ReviewService {
  public:
    explicit BrowserReviewService(std::string storeUrl);
    void RequestReviewFlow(std::function<void(const ReviewRequest&)> done) override;
    void LaunchReviewFlow(const ReviewRequest& request, std::function<void()> done) override;
    bool OpenStorePage() override;
    const std::string& StoreUrl() const { return storeUrl; }

  private:
    std::string storeUrl;
};

/// The service in use: the one installed, else a browser service with no address (its
/// requests fail quietly). Never null.
ReviewService& Reviews();
/// Replaces the service (a phone build, tests); null goes back to the default.
void SetReviewService(std::unique_ptr<ReviewService> service);
/// Whether a service was installed (a game that finds none installs the desktop's).
bool ReviewServiceInstalled();

}  // namespace engine::platform
