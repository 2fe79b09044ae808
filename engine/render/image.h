#pragma once
// Pixel buffers on the CPU: 8-bit images (textures, screenshots) and float images (height
// maps, HDR faces).

#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

namespace engine::render {

/// 8 bits per channel, rows top first, 1 to 4 channels.
struct Image {
    int width = 0;
    int height = 0;
    int channels = 4;
    std::vector<std::uint8_t> pixels;

    /// An image of the given size filled with value in every channel.
    static Image Filled(int width, int height, int channels, std::uint8_t value);
    bool IsEmpty() const { return width <= 0 || height <= 0 || pixels.empty(); }
    std::uint8_t* At(int x, int y) { return &pixels[(std::size_t(y) * width + x) * channels]; }
    const std::uint8_t* At(int x, int y) const {
        return &pixels[(std::size_t(y) * width + x) * channels];
    }
};

/// 32-bit float channels, rows top first.
struct FloatImage {
    int width = 0;
    int height = 0;
    int channels = 1;
    std::vector<float> data;

    /// An image of the given size filled with value.
    static FloatImage Filled(int width, int height, int channels, float value);
    bool IsEmpty() const { return width <= 0 || height <= 0 || data.empty(); }
    float& At(int x, int y, int c = 0) { return data[(std::size_t(y) * width + x) * channels + c]; }
    float At(int x, int y, int c = 0) const {
        return data[(std::size_t(y) * width + x) * channels + c];
    }
    /// Bilinear sample at u, v in [0, 1] (clamped at the borders), channel c.
    float Sample(float u, float v, int c = 0) const;
};

}  // namespace engine::render
