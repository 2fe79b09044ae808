#pragma once
// One authored graphics level: what it switches (floor material quality, physics step,
// screen effects) and the effect levels used when automatic detection is off; and the
// screen effects a level's profile turns on.

namespace game::graphics {

/// A graphics level record, ordered from the lowest level to the highest.
struct GraphicsLevel {
    /// 0: physics step 0.02 s; any other value: 0.002 s (0.006 s in fast forward).
    int physicsQuality = 1;
    int coinQuality = 0;
    /// 0 low-quality floor material, 1 high.
    int floorQuality = 1;
    int shadowLevel = 0;
    /// 0 no screen effects; n > 0 the n-th effect profile.
    int postProcessingLevel = 0;
    bool motionVectorsRequired = false;
    /// With detection off: bloom 0 off, 1 on; motion blur 0 off, 1-3 on with 2, 4 or 6
    /// samples; depth of field 0 off, 1 small kernel, 2 large kernel.
    int customBloomLvl = 0;
    int customMotionBlurLvl = 0;
    int customDOFLvl = 0;
};

/// The screen effects of one profile. Each effect has the value it takes when on and a flag
/// saying whether it is on, so switching one off keeps its value for when it comes back.
struct PostProcessProfile {
    bool bloom = false;
    bool motionBlur = false;
    /// Samples along the smear when motion blur is on.
    int motionBlurSamples = 6;
    bool depthOfField = false;
    /// 1: the small kernel, 2: the large one.
    int depthOfFieldKernel = 1;

    bool AnyOn() const { return bloom || motionBlur || depthOfField; }
    bool operator==(const PostProcessProfile&) const = default;
};

}  // namespace game::graphics
