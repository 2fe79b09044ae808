#include "engine/render/renderer.h"

#include "engine/core/log.h"
#include "engine/render/png_file.h"

namespace engine::render {

bool Renderer::CaptureScreenshot(const std::string& path, ScreenshotFormat format) {
    std::optional<Image> pixels = ReadPixels();
    if (!pixels || pixels->IsEmpty()) {
        core::LogError("Renderer: no frame to capture for " + path);
        return false;
    }
    if (format == ScreenshotFormat::RGB565) {
        QuantizeToRgb565(*pixels);
    }
    // The alpha of a frame is meaningless to a viewer, so the file holds RGB only.
    Image rgb = Image::Filled(pixels->width, pixels->height, 3, 0);
    for (std::size_t i = 0, n = std::size_t(pixels->width) * pixels->height; i < n; ++i) {
        for (int c = 0; c < 3; ++c) {
            rgb.pixels[i * 3 + c] =
                pixels->pixels[i * pixels->channels + std::min(c, pixels->channels - 1)];
        }
    }
    if (!PngFile::Save(path, rgb)) {
        return false;
    }
    core::LogInfo("Renderer: screenshot written to " + path);
    return true;
}

void Renderer::QuantizeToRgb565(Image& image) {
    static constexpr int BITS[3] = {5, 6, 5};
    for (std::size_t i = 0, n = std::size_t(image.width) * image.height; i < n; ++i) {
        for (int c = 0; c < std::min(3, image.channels); ++c) {
            std::uint8_t& value = image.pixels[i * image.channels + c];
            int bits = BITS[c];
            int level = (value * ((1 << bits) - 1) + 127) / 255;
            value = std::uint8_t((level * 255 + ((1 << bits) - 1) / 2) / ((1 << bits) - 1));
        }
    }
}

}  // namespace engine::render
