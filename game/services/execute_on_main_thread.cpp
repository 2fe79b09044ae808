#include "game/services/execute_on_main_thread.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace game::services {

ExecuteOnMainThread* ExecuteOnMainThread::RunOnMainThread = nullptr;
std::deque<std::function<void()>> ExecuteOnMainThread::_queue;
std::mutex ExecuteOnMainThread::_lock;

void ExecuteOnMainThread::Awake() {
    if (RunOnMainThread && RunOnMainThread != this) {
        // Loading its scene again makes a second one; the first keeps the queue.
        engine::scene::Destroy(&gameObject());
        return;
    }
    RunOnMainThread = this;
    engine::scene::DontDestroyOnLoad(&gameObject());
}

void ExecuteOnMainThread::Enqueue(std::function<void()> action) { Post(std::move(action)); }

void ExecuteOnMainThread::Post(std::function<void()> action) {
    if (!action)
        return;
    std::lock_guard lock(_lock);
    _queue.push_back(std::move(action));
}

void ExecuteOnMainThread::Update() {
    for (;;) {
        std::function<void()> action;
        {
            std::lock_guard lock(_lock);
            if (_queue.empty())
                return;
            action = std::move(_queue.front());
            _queue.pop_front();
        }
        // Outside the lock, so an action may queue more; those run in this same drain.
        try {
            action();
        } catch (const std::exception& e) {
            engine::core::LogError(std::string("ExecuteOnMainThread action threw: ") + e.what());
        } catch (...) {
            engine::core::LogError("ExecuteOnMainThread action threw: unknown exception");
        }
    }
}

void ExecuteOnMainThread::OnDestroy() {
    if (RunOnMainThread != this)
        return;
    RunOnMainThread = nullptr;
    // The run is over (the app is going away): nothing is left to run the queue, and a
    // later app must not inherit this one's work.
    std::lock_guard lock(_lock);
    _queue.clear();
}

}  // namespace game::services
