#pragma once
// Counters of the last rendered frame, for tests, benchmarks and the debug overlay.

#include <cstdint>

namespace engine::render {

struct RenderStats {
    std::uint64_t frames = 0;
    int itemsSubmitted = 0;
    int drawCalls = 0;
    std::uint64_t triangles = 0;
    /// Items skipped because their mesh or material was missing or empty.
    int itemsSkipped = 0;
    /// Blur draws of the last frame (0 when the effect is off).
    int blurPasses = 0;
    /// Full-screen passes of the screen effects (depth of field, motion blur, bloom) and
    /// the pixels they wrote; the tonemap and the menu blur are not among them.
    int postPasses = 0;
    std::uint64_t postPixels = 0;
    /// Items drawn again into the motion and depth pass the effects read.
    int motionDraws = 0;
    /// Overlay (UI) draws of the last frame; they are counted in drawCalls too.
    int overlayDraws = 0;
    /// Meshes, textures and cubemaps sent to the GPU for the last frame: 0 once a still
    /// scene is resident; a streamed mesh (a trail) counts each frame it changes.
    int uploads = 0;
    /// Texture bytes sent for the last frame: a glyph added to an atlas costs its rows.
    std::uint64_t textureBytesUploaded = 0;
};

}  // namespace engine::render
