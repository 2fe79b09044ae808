/*
 * Stands in for a drawing backend by counting. Render walks the frame's items and overlay draws,
 * tallies what would be drawn and remembers the camera, blur flag, clear colour and picture size.
 * ReadPixels builds its image from that remembered state alone, so it needs an earlier Render and
 * reflects the latest one.
 */
#include "engine/render/null_renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "engine/render/gpu_resource.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"

namespace engine::render {

void NullRenderer::Render(const RenderFrame& frame) {
    // Nobody else drains the list of released resources when nothing is drawn for real.
    GpuResource::TakeReleased();
    // Runs on across calls while the other counters restart with each frame; ReadPixels takes zero
    // to mean that nothing was rendered yet.
    ++stats.frames;
    stats.itemsSubmitted = int(frame.items.size());
    stats.itemsSkipped = 0;
    stats.drawCalls = 0;
    stats.triangles = 0;
    for (const RenderItem& item : frame.items) {
        if (item.mesh == nullptr || item.material == nullptr || item.mesh->IsEmpty()) {
            ++stats.itemsSkipped;
            continue;
        }
        ++stats.drawCalls;
        stats.triangles += item.mesh->TriangleCount();
    }
    stats.blurPasses = 0;
    stats.overlayDraws = 0;
    for (const OverlayDraw& draw : frame.overlay) {
        if (draw.mesh == nullptr || draw.material == nullptr || draw.mesh->IsEmpty()) {
            continue;
        }
        const std::size_t total = draw.mesh->Indices().size();
        const std::size_t first = std::min<std::size_t>(draw.firstIndex, total);
        // A zero indexCount means everything from firstIndex on. Of 36 indices, first 30 and count
        // 12 leave 6, so two triangles.
        const std::size_t count = draw.indexCount == 0
                                      ? total - first
                                      : std::min<std::size_t>(draw.indexCount, total - first);
        if (count == 0)
            continue;
        ++stats.overlayDraws;
        ++stats.drawCalls;
        stats.triangles += count / 3;
    }
    lastCamera = frame.camera;
    lastBlur = frame.blur.enabled;
    lastClear = frame.clearColor;
    lastSize = frame.target ? glm::ivec2(frame.target->Width(), frame.target->Height())
                            : frame.viewportSize;
}

std::optional<Image> NullRenderer::ReadPixels() {
    if (stats.frames == 0 || lastSize.x <= 0 || lastSize.y <= 0) {
        return std::nullopt;
    }
    Image image = Image::Filled(lastSize.x, lastSize.y, 4, 0);
    std::uint8_t rgba[4];
    for (int c = 0; c < 4; ++c) {
        // Clamping first keeps HDR clear colours within a byte; 0.5 becomes 127.5 and rounds to
        // 128.
        rgba[c] = std::uint8_t(std::lround(std::clamp(lastClear[c], 0.0f, 1.0f) * 255.0f));
    }
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        std::copy(rgba, rgba + 4, &image.pixels[i]);
    }
    return image;
}

}  // namespace engine::render
