/*
 * Wraps libpng's simplified API, which moves a whole image between a file and a packed pixel
 * buffer in one or two calls. Load widens what it reads to RGBA, Save picks the file format from
 * the channel count, and SaveOpaque builds a three-channel copy and hands it to Save. Failures are
 * logged and returned, not thrown.
 */
#include "engine/render/png_file.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/core/log.h"

namespace engine::render {

std::optional<Image> PngFile::Load(const std::string& path) {
    png_image png;
    std::memset(&png, 0, sizeof(png));
    // libpng requires the zeroed struct and this version before the first call.
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        core::LogError("PngFile: cannot read " + path + ": " + png.message);
        return std::nullopt;
    }
    // Set between the two read calls: it asks libpng to convert to this layout, and PNG_IMAGE_SIZE
    // below depends on it.
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = int(png.width);
    image.height = int(png.height);
    image.channels = 4;
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) == 0) {
        core::LogError("PngFile: cannot decode " + path + ": " + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

bool PngFile::Save(const std::string& path, const Image& image) {
    if (image.IsEmpty() || image.channels < 1 || image.channels > 4 ||
        image.pixels.size() < std::size_t(image.width) * image.height * image.channels) {
        core::LogError("PngFile: nothing to write to " + path);
        return false;
    }
    static constexpr png_uint_32 FORMATS[] = {PNG_FORMAT_GRAY, PNG_FORMAT_GA, PNG_FORMAT_RGB,
                                              PNG_FORMAT_RGBA};
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    // The channel check above keeps this index within the table; three channels pick
    // PNG_FORMAT_RGB.
    png.format = FORMATS[image.channels - 1];
    if (png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr) == 0) {
        core::LogError("PngFile: cannot write " + path + ": " + png.message);
        return false;
    }
    return true;
}

bool PngFile::SaveOpaque(const std::string& path, const Image& picture) {
    Image rgb;
    rgb.width = picture.width;
    rgb.height = picture.height;
    rgb.channels = 3;
    rgb.pixels.resize(std::size_t(rgb.width) * rgb.height * 3);
    // Limits the copy to channels the source pixel has.
    const int copied = std::min(picture.channels, 3);
    for (int y = 0; y < rgb.height; ++y) {
        for (int x = 0; x < rgb.width; ++x) std::copy_n(picture.At(x, y), copied, rgb.At(x, y));
    }
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has no folder to create. If creation fails, the error surfaces when Save
    // cannot write.
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
    return Save(path, rgb);
}

}  // namespace engine::render
