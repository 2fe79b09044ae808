/*
 * Creates filled 8-bit and float pixel buffers and reads the float ones with bilinear filtering.
 */
#include "engine/render/image.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

Image Image::Filled(int width, int height, int channels, std::uint8_t value) {
    Image image;
    image.width = std::max(0, width);
    image.height = std::max(0, height);
    image.channels = std::clamp(channels, 1, 4);
    // Widening the first factor makes the whole product std::size_t, so large sizes do not
    // overflow int.
    image.pixels.assign(std::size_t(image.width) * image.height * image.channels, value);
    return image;
}

FloatImage FloatImage::Filled(int width, int height, int channels, float value) {
    FloatImage image;
    image.width = std::max(0, width);
    image.height = std::max(0, height);
    image.channels = std::max(1, channels);
    image.data.assign(std::size_t(image.width) * image.height * image.channels, value);
    return image;
}

float FloatImage::Sample(float u, float v, int c) const {
    if (IsEmpty()) {
        return 0.0f;
    }
    // Texel centres sit at half steps, hence the 0.5: with width 4, u = 0.5 gives x = 1.5, an even
    // mix of columns 1 and 2. Clamping makes u = 0 read column 0 alone.
    float x = std::clamp(u * width - 0.5f, 0.0f, float(width - 1));
    float y = std::clamp(v * height - 0.5f, 0.0f, float(height - 1));
    int x0 = int(x);
    int y0 = int(y);
    int x1 = std::min(x0 + 1, width - 1);
    int y1 = std::min(y0 + 1, height - 1);
    float fx = x - x0;
    float fy = y - y0;
    float top = At(x0, y0, c) * (1 - fx) + At(x1, y0, c) * fx;
    float bottom = At(x0, y1, c) * (1 - fx) + At(x1, y1, c) * fx;
    return top * (1 - fy) + bottom * fy;
}

}  // namespace engine::render
