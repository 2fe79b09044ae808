#pragma once
// The renderer interface: draws a list of (mesh, material, transform) items with a camera,
// a light and surroundings. A GL backend draws for real; the null renderer only counts.

#include <optional>
#include <string>

#include "engine/render/image.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_stats.h"

namespace engine::render {

/// How a screenshot's colours are stored.
enum class ScreenshotFormat {
    RGB8,    ///< 8 bits per channel
    RGB565,  ///< quantised to 5-6-5 bits (the developer capture's format), stored as 8-bit PNG
};

class Cubemap;
class Mesh;
class Texture;

class Renderer {
  public:
    virtual ~Renderer() = default;

    /// Draws frame into its target (the window when the target is null). Never throws; bad
    /// items are skipped and counted in Stats().
    virtual void Render(const RenderFrame& frame) = 0;
    /// The last rendered frame's final picture as RGBA, rows top first; nullopt before the
    /// first frame.
    virtual std::optional<Image> ReadPixels() = 0;
    /// Counters of the last frame.
    virtual const RenderStats& Stats() const = 0;
    /// A short name for logs ("GL", "null").
    virtual std::string Name() const = 0;
    /// Sends mesh (or texture) to the GPU now, between frames, so the first frame that draws it
    /// does not pay for it: an asset loader calls it one resource per slice. Main thread; a
    /// renderer without a GPU does nothing.
    virtual void Prepare(const Mesh& mesh) { (void)mesh; }
    virtual void Prepare(const Texture& texture) { (void)texture; }
    /// Moves a cube's upload (with its prefiltered levels) on by one slice, so none of its
    /// frames sends it whole; true once it is on the GPU (the call sent nothing). A renderer
    /// without a GPU has nothing to send: true.
    virtual bool Prepare(const Cubemap& cube) {
        (void)cube;
        return true;
    }

    /// Reads the last frame back and writes it to path as a PNG (RGB); false with a log line
    /// when there is no frame or the file cannot be written.
    bool CaptureScreenshot(const std::string& path,
                           ScreenshotFormat format = ScreenshotFormat::RGB8);
    /// Quantises RGBA pixels to 5-6-5 bits in place, each channel widened back to 8 bits.
    static void QuantizeToRgb565(Image& image);
};

}  // namespace engine::render
