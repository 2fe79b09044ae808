#pragma once
// Reads and writes PNG files through libpng.

#include <optional>
#include <string>

#include "engine/render/image.h"

namespace engine::render {

class PngFile {
  public:
    /// Loads path as 8-bit RGBA (channels = 4); nullopt with a log line when it cannot.
    static std::optional<Image> Load(const std::string& path);
    /// Writes image (1 to 4 channels) to path; false with a log line when it cannot.
    static bool Save(const std::string& path, const Image& image);
};

}  // namespace engine::render
