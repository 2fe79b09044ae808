#include "engine/routine/scheduler.h"

#include <cassert>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine::routine {
namespace {

// Frame times add up in floating point; without this slack a one-second wait at 60 frames
// per second could end one frame late because 60 * (1/60) came out a hair under 1.
constexpr double WAIT_SLACK_SECONDS = 1e-6;

Routine DelayedCall(std::function<void()> action, float delaySeconds) {
    co_await Seconds{delaySeconds};
    action();
}

}  // namespace

namespace detail {

void Park(Routine::Handle leaf, WaitKind kind, double seconds, bool (*predicate)(void*),
          void* predicateState) {
    Task* task = leaf.promise().task;
    assert(task && "co_await of a wait outside a started routine: start it with StartRoutine");
    Scheduler& scheduler = *task->scheduler;
    task->leaf = leaf;
    task->wait = kind;
    task->parkedFrame = core::Time::frameCount();
    task->predicate = predicate;
    task->predicateState = predicateState;
    if (!std::isfinite(seconds))
        seconds = 0.0;
    TaskRef ref{task->index, task->generation};
    switch (kind) {
        case WaitKind::SECONDS:
            task->wakeTime = core::TimeDriver::FrameGameTime() + seconds;
            scheduler.frameWaiting.push_back(ref);
            break;
        case WaitKind::REAL_SECONDS:
            task->wakeTime = core::TimeDriver::FrameRealTime() + seconds;
            scheduler.frameWaiting.push_back(ref);
            break;
        case WaitKind::NEXT_FRAME:
        case WaitKind::UNTIL:
            scheduler.frameWaiting.push_back(ref);
            break;
        case WaitKind::FIXED_STEP:
            scheduler.fixedWaiting.push_back(ref);
            break;
        case WaitKind::END_OF_FRAME:
            scheduler.endWaiting.push_back(ref);
            break;
        case WaitKind::NONE:
            break;
    }
}

}  // namespace detail

Scheduler::~Scheduler() {
    StopEverything();
}

RoutineHandle Scheduler::Start(Routine routine, const void* owner) {
    if (!routine.valid())
        return {};
    std::uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(tasks.size());
        tasks.push_back(std::make_unique<detail::Task>());
    }
    detail::Task& task = *tasks[index];
    task.scheduler = this;
    task.index = index;
    task.generation = nextGeneration++;
    if (nextGeneration == 0)
        nextGeneration = 1;
    task.owner = owner;
    task.root = std::move(routine);
    task.root.handle.promise().task = &task;
    task.leaf = task.root.handle;
    task.wait = detail::WaitKind::NONE;
    task.stopRequested = false;
    running++;
    RoutineHandle handle{index, task.generation};
    Run(task);
    return handle;
}

RoutineHandle Scheduler::Invoke(std::function<void()> action, float delaySeconds,
                                const void* owner) {
    if (!action) {
        core::LogWarning("Invoke of an empty action ignored");
        return {};
    }
    if (!std::isfinite(delaySeconds) || delaySeconds < 0.0f) {
        core::LogWarning("Invoke delay " + std::to_string(delaySeconds) + " is invalid; using 0");
        delaySeconds = 0.0f;
    }
    return Start(DelayedCall(std::move(action), delaySeconds), owner);
}

detail::Task* Scheduler::Find(RoutineHandle handle) const {
    if (!handle || handle.index >= tasks.size())
        return nullptr;
    detail::Task* task = tasks[handle.index].get();
    if (task->generation != handle.generation || !task->root.valid())
        return nullptr;
    return task;
}

void Scheduler::Stop(RoutineHandle handle) {
    detail::Task* task = Find(handle);
    if (!task)
        return;
    if (task->running) {
        // Its frame is executing right now; destroying it here would pull the stack out from
        // under it. Run() frees it when it next suspends.
        task->stopRequested = true;
        return;
    }
    Free(*task);
}

void Scheduler::StopAll(const void* owner) {
    if (!owner)
        return;
    // Index loop: freeing runs destructors of coroutine locals, which may start routines.
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        detail::Task& task = *tasks[i];
        if (task.owner == owner && task.root.valid())
            Stop({task.index, task.generation});
    }
}

void Scheduler::StopEverything() {
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        detail::Task& task = *tasks[i];
        if (task.root.valid())
            Stop({task.index, task.generation});
    }
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
    detail::Task* task = Find(handle);
    return task && !task->stopRequested;
}

const void* Scheduler::OwnerOf(RoutineHandle handle) const {
    detail::Task* task = Find(handle);
    return task && !task->stopRequested ? task->owner : nullptr;
}

void Scheduler::Run(detail::Task& task) {
    task.running = true;
    task.wait = detail::WaitKind::NONE;
    task.leaf.resume();
    task.running = false;
    if (task.stopRequested || task.root.handle.done())
        Free(task);
}

void Scheduler::Free(detail::Task& task) {
    // Clear the slot before the frame dies: destructors of the routine's locals may call
    // back into the scheduler and must find a consistent state.
    Routine dead = std::move(task.root);
    task.generation = 0;
    task.owner = nullptr;
    task.leaf = {};
    task.wait = detail::WaitKind::NONE;
    task.predicate = nullptr;
    task.predicateState = nullptr;
    task.stopRequested = false;
    freeSlots.push_back(task.index);
    running--;
}

bool Scheduler::Ready(const detail::Task& task) {
    using detail::WaitKind;
    // Whatever waits on the frame phase waited for at least one frame boundary.
    if (core::Time::frameCount() <= task.parkedFrame)
        return false;
    switch (task.wait) {
        case WaitKind::NEXT_FRAME:
            return true;
        case WaitKind::SECONDS:
            return core::TimeDriver::FrameGameTime() + WAIT_SLACK_SECONDS >= task.wakeTime;
        case WaitKind::REAL_SECONDS:
            return core::TimeDriver::FrameRealTime() + WAIT_SLACK_SECONDS >= task.wakeTime;
        case WaitKind::UNTIL:
            return task.predicate(task.predicateState);
        default:
            return false;
    }
}

void Scheduler::ResumeList(std::vector<detail::TaskRef>& waiting,
                           std::vector<detail::TaskRef>& scratch, detail::WaitKind kind) {
    scratch.swap(waiting);
    for (const detail::TaskRef& ref : scratch) {
        if (ref.index >= tasks.size())
            continue;
        detail::Task& task = *tasks[ref.index];
        // A stopped task leaves a stale entry behind; its slot may already hold another.
        if (task.generation != ref.generation || !task.root.valid() || task.running)
            continue;
        bool frameWait = kind == detail::WaitKind::NONE;
        bool inFrameList =
            task.wait == detail::WaitKind::NEXT_FRAME || task.wait == detail::WaitKind::SECONDS ||
            task.wait == detail::WaitKind::REAL_SECONDS || task.wait == detail::WaitKind::UNTIL;
        if (frameWait ? !inFrameList : task.wait != kind)
            continue;
        if (frameWait) {
            bool ready = false;
            try {
                ready = Ready(task);
            } catch (const std::exception& e) {
                core::LogError(std::string("Until predicate threw: ") + e.what() +
                               "; routine stopped");
                Free(task);
                continue;
            } catch (...) {
                core::LogError("Until predicate threw; routine stopped");
                Free(task);
                continue;
            }
            if (!ready) {
                waiting.push_back(ref);
                continue;
            }
        }
        Run(task);
    }
    scratch.clear();
}

void Scheduler::ResumeFixedStep() {
    ResumeList(fixedWaiting, fixedScratch, detail::WaitKind::FIXED_STEP);
}

void Scheduler::ResumeFrame() {
    // NONE marks the mixed frame list, whose entries each test their own condition.
    ResumeList(frameWaiting, frameScratch, detail::WaitKind::NONE);
}

void Scheduler::ResumeEndOfFrame() {
    ResumeList(endWaiting, endScratch, detail::WaitKind::END_OF_FRAME);
}

}  // namespace engine::routine
