#pragma once
// A handle to a started routine or delayed call. It stays valid to pass around after the
// routine ends: it then simply refers to nothing, because each start gets a new generation.

#include <cstdint>

namespace engine::routine {

/// Names one started routine; a default handle names none.
struct RoutineHandle {
    std::uint32_t index = 0;
    /// 0 for the null handle; never reused for another start.
    std::uint32_t generation = 0;

    /// False for the null handle (whether the routine still runs is the scheduler's answer).
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

}  // namespace engine::routine
