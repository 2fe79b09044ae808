#pragma once
// The things a routine can co_await. Each one parks the routine in the scheduler's list
// for one phase of the frame; they keep all their state in the coroutine frame, so a
// resume allocates nothing.

#include "engine/core/cxx20_compat.h"
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/routine/routine.h"

namespace engine::routine {
namespace detail {

enum class WaitKind {
    NONE,
    NEXT_FRAME,
    END_OF_FRAME,
    FIXED_STEP,
    SECONDS,
    REAL_SECONDS,
    UNTIL,
};

/// Parks the routine suspended at leaf; the scheduler resumes it when the wait is over.
void Park(Routine::Handle leaf, WaitKind kind, double seconds = 0.0,
          bool (*predicate)(void*) = nullptr, void* predicateState = nullptr);

}  // namespace detail

/// Resumes on the next frame, after Update.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::Park(h, detail::WaitKind::NEXT_FRAME); }
    void await_resume() const noexcept {}
};

/// Resumes at the end of this frame, after render (the next frame's end if awaited there).
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::Park(h, detail::WaitKind::END_OF_FRAME); }
    void await_resume() const noexcept {}
};

/// Resumes after the next fixed step's physics (after the current one, inside a step).
struct FixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::Park(h, detail::WaitKind::FIXED_STEP); }
    void await_resume() const noexcept {}
};

/// Resumes after Update of the first later frame at which `seconds` of game time (which
/// follows the time scale) have passed.
struct Seconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::Park(h, detail::WaitKind::SECONDS, seconds);
    }
    void await_resume() const noexcept {}
};

/// As Seconds, in real (unscaled) seconds: ignores the time scale, also a scale of 0.
struct RealSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::Park(h, detail::WaitKind::REAL_SECONDS, seconds);
    }
    void await_resume() const noexcept {}
};

/// Continues at once if the predicate holds; otherwise tests it every frame after Update
/// and resumes on the first frame it holds. `co_await Until{[&] { return done; }};`
template <class Predicate>
struct Until {
    Predicate predicate;

    bool await_ready() { return static_cast<bool>(predicate()); }
    void await_suspend(Routine::Handle h) {
        detail::Park(h, detail::WaitKind::UNTIL, 0.0, &Test, &predicate);
    }
    void await_resume() const noexcept {}

  private:
    static bool Test(void* state) { return static_cast<bool>((*static_cast<Predicate*>(state))()); }
};

template <class Predicate>
Until(Predicate) -> Until<Predicate>;

}  // namespace engine::routine
