#pragma once
// The one seeded random source of the whole game. Every draw goes through it so a
// seed and a recorded input script replay a flip exactly. The generator is our own
// (xoshiro128**) and so are the range conversions, because the standard
// distributions differ between library implementations.

#include <cstdint>

namespace engine::core {

class Random {
public:
    /// Restarts the sequence from seed.
    static void Seed(std::uint64_t seed);
    /// The seed of the current sequence.
    static std::uint64_t CurrentSeed();
    /// A float in [min, max], both ends included.
    static float Range(float min, float max);
    /// An int in [min, max), the upper end excluded; returns min when max <= min.
    static int Range(int min, int max);
    /// A float in [0, 1], both ends included.
    static float Value();
    /// The next raw 32 bits.
    static std::uint32_t NextU32();
};

}  // namespace engine::core
