#pragma once
// Settings of the full-screen blur that menus put over the 3D scene.

namespace engine::render {

struct BlurSettings {
    /// Off: the frame is shown as rendered.
    bool enabled = false;
    /// The blur works at the source size divided by 2 to this power.
    int downsample = 1;
    /// Spread of the blur, in texels of the reduced texture.
    float blurSize = 3.0f;
    /// Number of blur iterations; 0 passes the image through unchanged.
    int blurIterations = 2;
};

}  // namespace engine::render
