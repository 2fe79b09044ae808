#pragma once
// Chooses the graphics level: on the first run it measures the frame rate while the opening
// scene shows and steps down from the best level until the device is fast enough; on later
// runs it applies the stored level at once. It also plays the opening fade, whose end makes
// the coin ready for its first flip, and measures flips.
//
// Partly a stand-in until graphics detection lands: of what a level holds, only the physics
// step takes effect. The floor quality is stored but no floor reads it, the renderer draws
// every level alike (no post-processing profile, no effect levels), and the opening fade and
// the detection notice keep their timing and flags but are not drawn.

#include <vector>

#include "engine/core/signal.h"
#include "engine/routine/routine.h"
#include "engine/scene/single_instance.h"
#include "game/graphics/graphics_level.h"

namespace game::tuning {
class Tuning;
}
namespace game::flip {
class CoinSceneManager;
}

namespace game::graphics {

/// The single graphics level detector.
class GraphicsDetect : public engine::scene::SingleInstance<GraphicsDetect> {
  public:

    /// The authored levels, lowest first.
    std::vector<GraphicsLevel> graphicsLevels{GraphicsLevel{0, 0, 0, 0, 0},
                                              GraphicsLevel{1, 0, 1, 0, 0}};
    /// The level whose custom effect fields are in force with detection off.
    GraphicsLevel customGraphicsLevel;
    /// Index into graphicsLevels.
    int curGraphicsLevel = 0;
    /// Frame-rate samples (frames per second) of the current window and of flips; read-only
    /// outside the detector, which keeps their sum alongside.
    std::vector<float> fpsSamples;
    /// Seconds measured in the current window, and a window's length.
    float resetTimer = 0.0f;
    float checkLength = 1.0f;
    float avgFPS = 0.0f;
    /// Above this a level is good; taken from initialGoodFPS when the detector starts.
    float goodFPS = 25.0f;
    float initialGoodFPS = 25.0f;
    /// Below this a flip counts as too slow.
    float lowerFPS = 20.0f;
    bool initPass = true;
    bool initLower = true;
    /// A flip is being measured.
    bool detectingFlip = false;
    /// The notice shown while the first detection runs.
    bool autoDetectTextShown = false;
    /// Seconds of the opening fade; the coin becomes ready at its end, the background
    /// loading starts halfway.
    float fadeLength = 1.0f;
    /// The device supports motion vectors (motion blur).
    bool supportsMotionVectors = true;

    void InitializeGraphics();
    void ApplyGraphicsSettings(bool custom);
    void SetGraphicsLevel(int lvl);
    void SetLowerGraphicsLevel();
    void SetPhysicsQuality(int level);
    void SetFloorQuality(int q);
    void DetectFlipFrameRate();
    void FlipFinished() { detectingFlip = false; }
    /// The opening is over: onboarding may begin, and the fade plays.
    void EndGraphicsDetect();
    /// Halfway through the fade: background loading starts.
    void MidFade();
    /// End of the fade: the coin is ready to flip.
    void FadeInFinished();
    /// Hides the detection notice.
    void HideAutoDetectText() { autoDetectTextShown = false; }

    /// Copies the scene's tunables ("graphics.checkLength", ...).
    void ApplyTuning(const game::tuning::Tuning& tuning);

  protected:
    void Awake() override;
    void Start() override;

  private:
    /// The flip scene's controller, resolved when detection starts.
    game::flip::CoinSceneManager* controller = nullptr;
    std::vector<engine::core::Connection> connections;
    engine::routine::Routine DetectionRoutine();
    engine::routine::Routine FadeRoutine();
    engine::routine::Routine MeasureFlip(bool firstFlip);
    void StoreLevel();
    void JudgeWindow();
    void AddSample(float fps);
    void ClearSamples();
    /// The mean of fpsSamples, 0 when there are none.
    float SampleMean() const;

    // The sum of fpsSamples in the order they came, kept as they are added: the samples of
    // flips are never cleared, and summing them all again at the end of every flip made
    // each flip slower than the one before.
    double sampleSum = 0.0;
};

}  // namespace game::graphics
