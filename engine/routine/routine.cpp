#include "engine/routine/routine.h"

#include <cassert>
#include <string>

#include "engine/core/log.h"
#include "engine/routine/scheduler.h"

namespace engine::routine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle)
            handle.destroy();
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle)
        handle.destroy();
}

// Control moves between nested routines by plain resumes rather than by returning the next
// handle from await_suspend (symmetric transfer): the web's compiler cannot make those
// transfers tail calls, so a routine awaiting many nested ones that end at once would grow
// the stack by two calls for each. Here a nested routine that ends within its first
// stretch returns to this co_await, which goes on without suspending.
bool Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = handle.promise();
    child.task = parent.promise().task;
    child.continuation = parent;
    assert(child.task && "a routine can only be awaited inside a started routine");
    child.task->leaf = handle;
    child.startingInline = true;
    handle.resume();
    child.startingInline = false;
    if (!handle.done())
        return true;  // parked on a wait: its end resumes the parent
    child.task->leaf = parent;
    return false;
}

void Routine::await_resume() {
    if (handle && handle.promise().exception) {
        std::rethrow_exception(std::exchange(handle.promise().exception, nullptr));
    }
}

void Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> finished) noexcept {
    promise_type& promise = finished.promise();
    // Ended within the awaiting co_await's call, or the outermost routine (the scheduler sees
    // done() and frees it): stay suspended at the end and let the caller go on.
    if (!promise.continuation || promise.startingInline)
        return;
    if (promise.task)
        promise.task->leaf = promise.continuation;
    // The awaiting routine may destroy this frame as its co_await ends; nothing here touches
    // the frame after this call.
    promise.continuation.resume();
}

void Routine::promise_type::unhandled_exception() noexcept {
    if (continuation) {
        // The awaiting routine gets it at its co_await and may catch it.
        exception = std::current_exception();
        return;
    }
    // The outermost routine: nothing above it can catch, so it ends with a log line and the
    // frame loop goes on.
    try {
        throw;
    } catch (const std::exception& e) {
        core::LogError(std::string("Routine threw: ") + e.what());
    } catch (...) {
        core::LogError("Routine threw an unknown exception");
    }
}

}  // namespace engine::routine
