#pragma once
// A routine is a function returning Routine that runs across frames: it suspends at a
// co_await of a wait (NextFrame, Seconds, ...) and the scheduler resumes it when the
// wait is over. Awaiting another Routine runs it nested and continues when it ends.

#include "engine/core/cxx20_compat.h"
#include <exception>
#include <utility>

namespace engine::routine {

class Scheduler;
namespace detail {
struct Task;
}

/// The coroutine type of a routine. Owns its coroutine frame; a routine does not run until
/// it is started (Scheduler::Start, Component::StartRoutine) or awaited by a running one.
class [[nodiscard]] Routine {
  public:
    struct promise_type {
        /// The started routine this frame runs under; set when started or awaited.
        detail::Task* task = nullptr;
        /// The routine that awaits this one; empty for the outermost.
        std::coroutine_handle<> continuation;
        /// An exception thrown inside a nested routine, rethrown in the one that awaits it.
        std::exception_ptr exception;
        /// True while the awaiting routine's co_await is running this one's first stretch.
        bool startingInline = false;

        /// At its end a nested routine hands control back to the one awaiting it: by simply
        /// returning, when it ended within its first stretch (the co_await then goes on at
        /// once), else by resuming the awaiting routine.
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> finished) noexcept;
            void await_resume() noexcept {}
        };

        // The coroutine protocol: created suspended, started by the scheduler.
        Routine get_return_object() noexcept {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    /// An empty routine; awaiting it continues at once, starting it does nothing.
    Routine() = default;
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    /// Destroys the coroutine frame (and so any nested routine it is awaiting).
    ~Routine();

    /// True while it holds a coroutine that has not finished.
    bool valid() const { return handle && !handle.done(); }

    /// co_await support: runs this routine nested inside the awaiting one; an exception it
    /// ends with is rethrown at the co_await.
    bool await_ready() const noexcept { return !valid(); }
    bool await_suspend(Handle parent) noexcept;
    void await_resume();

  private:
    friend class Scheduler;
    explicit Routine(Handle h) : handle(h) {}
    Handle handle;
};

}  // namespace engine::routine
