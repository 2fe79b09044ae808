#pragma once
// Counts heap allocations made while a count is running, so tests can show that a
// per-step or per-frame path allocates nothing. Link allocation_counter.cpp into the test
// program: it replaces the global operator new and delete.

namespace test {

/// Starts counting from zero.
void StartCountingAllocations();
/// Stops counting and returns the allocations made since the start.
long StopCountingAllocations();

}  // namespace test
