#pragma once
// One authored graphics level: what it switches (floor material quality, physics step,
// screen effects) and the effect levels used when automatic detection is off.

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
    int customBloomLvl = 0;
    int customMotionBlurLvl = 0;
    int customDOFLvl = 0;
};

}  // namespace game::graphics
