#pragma once
// Screen effects drawn on the scene's HDR picture before it is tonemapped: depth of field,
// motion blur and bloom. Each is off unless its profile turns it on; the menu blur
// (blur_settings.h) runs after these on the display-ready picture.

namespace engine::render {

/// Light above a threshold spreads into a glow through a chain of ever smaller copies.
struct BloomSettings {
    bool enabled = false;
    /// Exposed brightness (after the frame's exposure, before the tone curve) where the glow
    /// starts, and the width of the soft knee below it.
    float threshold = 0.9f;
    float knee = 0.4f;
    /// How much of the glow is added back.
    float intensity = 0.55f;
    /// Copies in the chain, each half the size of the one before; the first is half the
    /// screen. At least 1.
    int levels = 5;
};

/// Smears each pixel along the way it moved on screen while the shutter was open: the
/// camera's motion and the motion of every item that says where it was the frame before.
struct MotionBlurSettings {
    bool enabled = false;
    /// Samples along the smear per pixel (at least 2).
    int sampleCount = 6;
    /// The part of a frame the shutter is open (0.5: half the frame's motion).
    float shutter = 0.5f;
    /// The longest smear, as a part of the screen's height.
    float maxBlur = 0.08f;
};

/// Blurs what lies nearer or farther than the focus, by how far out of focus it is.
struct DepthOfFieldSettings {
    bool enabled = false;
    /// Distance from the camera that is sharp, and the depth around it that stays sharp.
    float focusDistance = 10.0f;
    float focusRange = 0.5f;
    /// How fast the blur grows away from the focus.
    float strength = 1.0f;
    /// The largest blur radius, as a part of the screen's height.
    float maxRadius = 0.006f;
    /// Taps of the gather (the kernel's quality; at most 48).
    int taps = 16;
};

struct PostProcessSettings {
    BloomSettings bloom;
    MotionBlurSettings motionBlur;
    DepthOfFieldSettings depthOfField;

    bool AnyEnabled() const { return bloom.enabled || motionBlur.enabled || depthOfField.enabled; }
    /// Motion blur and depth of field read the scene's motion and depth, drawn in a pass of
    /// their own.
    bool NeedsMotionAndDepth() const { return motionBlur.enabled || depthOfField.enabled; }
};

}  // namespace engine::render
