#pragma once
// Runs started routines: keeps one list per frame phase that a routine can wait for, and
// resumes each list when the frame loop reaches that phase. Owners (components) are
// opaque keys, so routines can be stopped together when their owner goes away.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/routine/routine_handle.h"
#include "engine/routine/waits.h"

namespace engine::routine {
namespace detail {

/// One started routine: the outermost coroutine and the one to resume next.
struct Task {
    Scheduler* scheduler = nullptr;
    Routine root;
    std::coroutine_handle<> leaf;
    const void* owner = nullptr;
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    WaitKind wait = WaitKind::NONE;
    std::int64_t parkedFrame = 0;
    double wakeTime = 0.0;
    bool (*predicate)(void*) = nullptr;
    void* predicateState = nullptr;
    bool running = false;
    bool stopRequested = false;
};

struct TaskRef {
    std::uint32_t index;
    std::uint32_t generation;
};

}  // namespace detail

/// Owns every started routine of one world. Main thread only.
class Scheduler {
  public:
    Scheduler() = default;
    /// Destroys every routine still running (their frames and locals).
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Starts the routine at once: it runs until its first wait before this returns.
    /// owner is any key to stop it by later (StopAll); nullptr for none.
    RoutineHandle Start(Routine routine, const void* owner = nullptr);
    /// Calls action once after delaySeconds of game time (checked after Update); the handle
    /// cancels it through Stop. An empty action is refused with a log line.
    RoutineHandle Invoke(std::function<void()> action, float delaySeconds,
                         const void* owner = nullptr);
    /// Stops the routine (destroying its frames); a routine may stop itself, in which case
    /// it ends at its next wait. Stale or null handles are ignored.
    void Stop(RoutineHandle handle);
    /// Stops every routine started with this owner.
    void StopAll(const void* owner);
    /// Stops every routine.
    void StopEverything();
    /// True while the routine has neither finished nor been stopped.
    bool IsRunning(RoutineHandle handle) const;
    /// The owner the routine was started with, nullptr if it no longer runs.
    const void* OwnerOf(RoutineHandle handle) const;
    /// How many routines are running.
    int runningCount() const { return running; }

    /// Frame loop phase: routines waiting on FixedStep.
    void ResumeFixedStep();
    /// Frame loop phase after Update: NextFrame, Seconds, RealSeconds, Until.
    void ResumeFrame();
    /// Frame loop phase after render: EndOfFrame.
    void ResumeEndOfFrame();

  private:
    friend void detail::Park(Routine::Handle, detail::WaitKind, double, bool (*)(void*), void*);

    detail::Task* Find(RoutineHandle handle) const;
    void Run(detail::Task& task);
    void Free(detail::Task& task);
    bool Ready(const detail::Task& task);
    void ResumeList(std::vector<detail::TaskRef>& waiting, std::vector<detail::TaskRef>& scratch,
                    detail::WaitKind kind);

    // Tasks keep their address for their whole life (promises point at them); slots are
    // reused through the free list with a new generation.
    std::vector<std::unique_ptr<detail::Task>> tasks;
    std::vector<std::uint32_t> freeSlots;
    std::uint32_t nextGeneration = 1;
    int running = 0;
    // One list per phase, plus a scratch list each that the phase swaps with, so routines
    // that wait again while the phase runs land in the next round. Capacity is kept.
    std::vector<detail::TaskRef> fixedWaiting, fixedScratch;
    std::vector<detail::TaskRef> frameWaiting, frameScratch;
    std::vector<detail::TaskRef> endWaiting, endScratch;
};

}  // namespace engine::routine
