#pragma once
// Hands work from other threads (platform service callbacks arrive on worker threads) to
// the main thread, where game objects may be touched.

#include <deque>
#include <functional>
#include <mutex>

#include "engine/scene/component.h"

namespace game::services {

/// The single main-thread queue; lives for the whole run. Reach it through RunOnMainThread.
class ExecuteOnMainThread : public engine::scene::Component {
  public:
    /// The live instance, nullptr before it wakes and after it is destroyed.
    static ExecuteOnMainThread* RunOnMainThread;

    /// Queues action to run on the main thread in the next drain; callable from any thread.
    /// An empty action is ignored.
    void Enqueue(std::function<void()> action);
    /// As Enqueue, without an instance at hand: for worker threads whose work may finish
    /// while the instance is being replaced or destroyed (the queue is static).
    static void Post(std::function<void()> action);

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    // Static, like the instance: work queued before the instance woke still runs.
    static std::deque<std::function<void()>> _queue;
    static std::mutex _lock;
};

}  // namespace game::services
