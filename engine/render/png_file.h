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
    /// Writes the colour of a picture read back from the screen (its alpha dropped) to path,
    /// creating path's folder when missing: what a screenshot is.
    static bool SaveOpaque(const std::string& path, const Image& picture);
};

}  // namespace engine::render
