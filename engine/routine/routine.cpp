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

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = handle.promise();
    child.task = parent.promise().task;
    child.continuation = parent;
    assert(child.task && "a routine can only be awaited inside a started routine");
    child.task->leaf = handle;
    // Symmetric transfer: the nested routine starts now, without growing the stack.
    return handle;
}

void Routine::await_resume() {
    if (handle && handle.promise().exception) {
        std::rethrow_exception(std::exchange(handle.promise().exception, nullptr));
    }
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> finished) noexcept {
    promise_type& promise = finished.promise();
    if (promise.continuation) {
        if (promise.task)
            promise.task->leaf = promise.continuation;
        return promise.continuation;
    }
    // The outermost routine stays suspended at its end; the scheduler sees done() and frees it.
    return std::noop_coroutine();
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
