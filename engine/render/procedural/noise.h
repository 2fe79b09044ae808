#pragma once
// Deterministic value noise for generated content. It is a pure function of its inputs and
// a seed, so generated textures are the same on every run and never draw from the game's
// random sequence (which a replay must see untouched).

#include <cstdint>

namespace engine::render {

class Noise {
  public:
    /// A hash of (x, y, seed) in [0, 1).
    static float Hash(std::int32_t x, std::int32_t y, std::uint32_t seed);
    /// Smooth value noise in [0, 1] at (x, y), lattice spacing 1.
    static float Value(float x, float y, std::uint32_t seed);
    /// Sum of octaves of value noise (each twice the frequency, half the amplitude), in [0, 1].
    static float Fractal(float x, float y, int octaves, std::uint32_t seed);
};

}  // namespace engine::render
