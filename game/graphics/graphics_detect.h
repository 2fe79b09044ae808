#pragma once
// Chooses the graphics level: on the first run it measures the frame rate while the opening
// scene shows and steps down from the best level until the device is fast enough; on later
// runs it applies the stored level at once. A level sets the floor's material quality, the
// physics step and the screen effects the flip view draws (effectsInForce); with detection
// off the player's own effect levels drive the effects. It also times the opening fade, whose
// end makes the coin ready for its first flip, and measures flips, lowering the level or
// asking the menus to offer a lower one when they run slowly.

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
    /// Low: coarse physics, the tinted floor, no screen effects. High: fine physics, the
    /// full floor and every effect (bloom, motion blur, the large depth of field).
    std::vector<GraphicsLevel> graphicsLevels = AuthoredLevels();
    /// The authored effect profiles; a level's postProcessingLevel n uses entry n - 1.
    std::vector<PostProcessProfile> postProcessLevels = AuthoredProfiles();
    /// The profile used with detection off, filled from customGraphicsLevel.
    PostProcessProfile customPostProcessProfile;
    /// The level whose custom effect fields are in force with detection off.
    GraphicsLevel customGraphicsLevel;
    /// The camera's post-processing layer is on, and the profile its volume uses.
    bool postProcessingEnabled = false;
    PostProcessProfile activeProfile;
    /// Cleared by ToggleMotionBlur(false): the layer is off whatever the level.
    bool postProcessingLayerAllowed = true;
    /// What the flip view draws now: the active profile while the layer is on, else nothing.
    PostProcessProfile EffectsInForce() const;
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

    static std::vector<GraphicsLevel> AuthoredLevels();
    static std::vector<PostProcessProfile> AuthoredProfiles();
    /// The effects a level's own profile turns on (none for postProcessingLevel 0).
    static PostProcessProfile ProfileOf(const GraphicsLevel& level,
                                        const std::vector<PostProcessProfile>& profiles);

    void InitializeGraphics();
    void ApplyGraphicsSettings(bool custom);
    void SetGraphicsLevel(int lvl);
    void SetLowerGraphicsLevel();
    void SetPhysicsQuality(int level);
    void SetFloorQuality(int q);
    /// Stores the coin quality and has the coin's look made again when it changed.
    void SetCoinQuality(int q);
    /// On: clears the samples and applies the current level. Off: the current level's
    /// effect fields become the custom ones and drive the effects. Stored either way.
    void SetAutoDetectGraphics(bool on);
    /// Custom effect levels (detection off), stored with the settings.
    void SetCustomBloom(int level);
    void SetCustomMotionBlur(int level);
    void SetCustomDOF(int level);
    /// Switches the camera's post-processing layer on or off.
    void ToggleMotionBlur(bool on);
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
    void ApplyCustomProfile();
    void UsePostProcessingLevel(int n);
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
