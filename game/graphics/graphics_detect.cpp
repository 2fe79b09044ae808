/*
 * Measures frame rates and turns the result into a graphics level, applied as floor quality,
 * physics step and screen effects. Flip events connected in Awake drive it: graphicsStarting
 * applies the stored level or starts DetectionRoutine, which fills windows of samples for
 * JudgeWindow until a level is stored; launched and resultShown bracket the measuring of a flip;
 * sceneReady starts the opening fade. Both kinds of measuring share fpsSamples and its running
 * sum. Start looks up the controller, so it has to run before graphicsStarting for a stored level
 * to be reported to it.
 */
#include "game/graphics/graphics_detect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/mathf.h"
#include "engine/core/time.h"
#include "engine/routine/waits.h"
#include "engine/core/assert.h"
#include "game/content/environment_picker.h"
#include "game/flip/coin_camera.h"
#include "game/flip/coin_scene_manager.h"
#include "game/flip/flip_events.h"
#include "game/graphics/graphics_events.h"
#include "game/state/game_data.h"
#include "game/tuning/tuning.h"

namespace game::graphics {

using engine::core::Time;
using game::flip::CoinSceneManager;
using game::state::GameData;

namespace {

// Frame rates above this count as fast: the game never draws faster than it.
constexpr float fpsCap = 30.0f;
// Physics steps of the two physics qualities, outside and during fast forward.
constexpr float highQualityStep = 0.002f;
constexpr float highQualityWarpStep = 0.006f;
constexpr float lowQualityStep = 0.02f;
// The first flips lengthen the measuring window by this much.
constexpr float firstFlipExtraSeconds = 0.5f;
// The custom effect levels: bloom 0-1, motion blur 0-3 (2 samples per step), depth of
// field 0-2 (the kernel).
constexpr int maxBloomLevel = 1;
constexpr int maxMotionBlurLevel = 3;
constexpr int maxDOFLevel = 2;

// An out-of-range level is logged and clamped rather than rejected: bloom 5 becomes 1, and -2
// becomes 0.
int CheckedLevel(const char* what, int level, int highest) {
    if (level >= 0 && level <= highest)
        return level;
    engine::core::LogWarning("GraphicsDetect: " + std::string(what) + " level " +
                             std::to_string(level) + " out of range 0-" + std::to_string(highest) +
                             "; using " + std::to_string(std::clamp(level, 0, highest)));
    return std::clamp(level, 0, highest);
}

float Sample() {
    // Unscaled time keeps fast forward from distorting the rate; a zero-length frame counts as
    // fpsCap, which avoids dividing by zero.
    const float dt = Time::unscaledDeltaTime();
    return dt > 0.0f ? 1.0f / dt : fpsCap;
}

float Mean(const std::vector<float>& samples) {
    if (samples.empty())
        return 0.0f;
    double sum = 0.0;
    for (float s : samples) sum += s;
    return static_cast<float>(sum / static_cast<double>(samples.size()));
}

}  // namespace

std::vector<GraphicsLevel> GraphicsDetect::AuthoredLevels() {
    // Order matters: stepping down subtracts one from the index, and a device without motion
    // vectors loses the last entry.
    return {GraphicsLevel{0, 0, 0, 0, 0, false, 0, 0, 0},
            GraphicsLevel{1, 1, 1, 1, 1, true, 1, 3, 2}};
}

std::vector<PostProcessProfile> GraphicsDetect::AuthoredProfiles() {
    return {PostProcessProfile{true, true, 6, true, 2}};
}

PostProcessProfile GraphicsDetect::ProfileOf(const GraphicsLevel& level,
                                             const std::vector<PostProcessProfile>& profiles) {
    // Profile numbers start at 1, so 0 means no effects; a number past the list also gives the
    // default profile.
    const int n = level.postProcessingLevel;
    return n > 0 && n <= int(profiles.size()) ? profiles[std::size_t(n - 1)] : PostProcessProfile{};
}

void GraphicsDetect::Awake() {
    auto& flip = game::flip::FlipEvents();
    connections.push_back(flip.graphicsStarting.Connect([this] { InitializeGraphics(); }));
    connections.push_back(flip.privacyPolicyNeeded.Connect([this] { HideAutoDetectText(); }));
    connections.push_back(flip.sceneReady.Connect([this] { EndGraphicsDetect(); }));
    connections.push_back(flip.launched.Connect([this] { DetectFlipFrameRate(); }));
    // The bool is ignored: either value clears detectingFlip, which ends the loop in MeasureFlip.
    connections.push_back(flip.resultShown.Connect([this](bool) { FlipFinished(); }));
}

void GraphicsDetect::Start() {
    // Copied once here, so tuning that changes initialGoodFPS has to be applied before Start to
    // count.
    goodFPS = initialGoodFPS;
    controller = CoinSceneManager::instance;
    TOSSMERE_ASSERT(controller,
                    "GraphicsDetect needs the flip scene's CoinSceneManager: create it before "
                    "graphics detection starts");
}

void GraphicsDetect::ApplyTuning(const game::tuning::Tuning& tuning) {
    tuning.Apply("graphics.checkLength", checkLength);
    tuning.Apply("graphics.initialGoodFPS", initialGoodFPS);
    tuning.Apply("graphics.lowerFPS", lowerFPS);
    tuning.Apply("graphics.fadeLength", fadeLength);
    // A negative length would send DetectionRoutine straight to JudgeWindow with no samples, and
    // their mean of 0 would fail the 25 fps test.
    if (checkLength <= 0.0f) {
        engine::core::LogWarning("tuning: graphics.checkLength must be positive; using 1");
        checkLength = 1.0f;
    }
    if (fadeLength < 0.0f)
        fadeLength = 0.0f;
}

void GraphicsDetect::InitializeGraphics() {
    // Of the two authored levels only the low one remains; the size check keeps the list from
    // becoming empty.
    if (!supportsMotionVectors && graphicsLevels.size() > 1)
        graphicsLevels.pop_back();
    if (GameData::initialGraphicsDetected != 0) {
        curGraphicsLevel = GameData::lastGraphicsLevel;
        // A player who turned detection off keeps the effects they chose.
        const bool custom = GameData::autoDetectGraphics == 0 && !graphicsLevels.empty();
        if (custom) {
            const int index = std::clamp(curGraphicsLevel, 0, int(graphicsLevels.size()) - 1);
            // Floor and physics still follow the stored level; only the three effect levels are
            // replaced by the player's.
            customGraphicsLevel = graphicsLevels[std::size_t(index)];
            customGraphicsLevel.customBloomLvl = GameData::bloomLvl;
            customGraphicsLevel.customMotionBlurLvl = GameData::motionBlurLvl;
            customGraphicsLevel.customDOFLvl = GameData::DOFLvl;
        }
        ApplyGraphicsSettings(custom);
        if (controller)
            controller->GraphicsDetectFinished();
        return;
    }
    if (GameData::termsAccepted != 0)
        autoDetectTextShown = true;
    curGraphicsLevel = static_cast<int>(graphicsLevels.size()) - 1;
    ApplyGraphicsSettings(false);
    StartRoutine(DetectionRoutine());
}

void GraphicsDetect::ApplyGraphicsSettings(bool custom) {
    if (graphicsLevels.empty()) {
        engine::core::LogError("GraphicsDetect: no graphics levels; settings unchanged");
        return;
    }
    const int highest = static_cast<int>(graphicsLevels.size()) - 1;
    // A stored index can exceed the list once InitializeGraphics has dropped a level: a saved 1
    // with only level 0 left becomes 0 and is saved again.
    if (curGraphicsLevel > highest) {
        curGraphicsLevel = highest;
        GameData::SaveGraphicsLevel(curGraphicsLevel);
    }
    if (curGraphicsLevel < 0)
        curGraphicsLevel = 0;
    const GraphicsLevel& level = graphicsLevels[static_cast<std::size_t>(curGraphicsLevel)];
    SetFloorQuality(level.floorQuality);
    SetPhysicsQuality(level.physicsQuality);
    if (custom)
        ApplyCustomProfile();
    else
        UsePostProcessingLevel(level.postProcessingLevel);
}

void GraphicsDetect::UsePostProcessingLevel(int n) {
    if (n <= 0) {
        postProcessingEnabled = false;
        return;
    }
    if (n > int(postProcessLevels.size())) {
        engine::core::LogWarning("GraphicsDetect: no effect profile " + std::to_string(n) +
                                 "; screen effects off");
        postProcessingEnabled = false;
        return;
    }
    postProcessingEnabled = true;
    // This is a copy, so motion blur can be switched off below without changing the entry in
    // postProcessLevels.
    activeProfile = postProcessLevels[std::size_t(n - 1)];
    // A level chosen while a menu is open keeps the menu's blur.
    if (flip::CoinCamera* camera = flip::CoinCamera::instance;
        camera && !(controller && controller->curState == flip::GameState::MENU))
        camera->EndBlur();
    if (n < int(graphicsLevels.size()) && graphicsLevels[std::size_t(n)].motionVectorsRequired &&
        !supportsMotionVectors)
        activeProfile.motionBlur = false;
}

void GraphicsDetect::ApplyCustomProfile() {
    GraphicsLevel& c = customGraphicsLevel;
    c.customBloomLvl = CheckedLevel("bloom", c.customBloomLvl, maxBloomLevel);
    c.customMotionBlurLvl = CheckedLevel("motion blur", c.customMotionBlurLvl, maxMotionBlurLevel);
    c.customDOFLvl = CheckedLevel("depth of field", c.customDOFLvl, maxDOFLevel);
    PostProcessProfile& p = customPostProcessProfile;
    p.bloom = c.customBloomLvl == 1;
    p.motionBlur = supportsMotionVectors && c.customMotionBlurLvl > 0;
    // Levels 1 to 3 give 2, 4 and 6 samples; at 0 the previous count stays and only the flag goes
    // off.
    if (c.customMotionBlurLvl > 0)
        p.motionBlurSamples = 2 * c.customMotionBlurLvl;
    p.depthOfField = c.customDOFLvl > 0;
    if (c.customDOFLvl > 0)
        p.depthOfFieldKernel = c.customDOFLvl;
    // With all three at zero the whole layer goes off while activeProfile keeps its last contents,
    // so read the result through EffectsInForce.
    if (c.customBloomLvl == 0 && c.customMotionBlurLvl == 0 && c.customDOFLvl == 0) {
        postProcessingEnabled = false;
        return;
    }
    postProcessingEnabled = true;
    activeProfile = p;
}

PostProcessProfile GraphicsDetect::EffectsInForce() const {
    if (!postProcessingEnabled || !postProcessingLayerAllowed)
        return PostProcessProfile{};
    return activeProfile;
}

void GraphicsDetect::SetAutoDetectGraphics(bool on) {
    if (on) {
        ClearSamples();
        resetTimer = 0.0f;
        ApplyGraphicsSettings(false);
    } else {
        // The custom fields are refilled from the current level, so turning detection off starts
        // from that level's effects, not from the player's earlier choices.
        if (!graphicsLevels.empty()) {
            const int index = std::clamp(curGraphicsLevel, 0, int(graphicsLevels.size()) - 1);
            customGraphicsLevel = graphicsLevels[std::size_t(index)];
        }
        GameData::bloomLvl = customGraphicsLevel.customBloomLvl;
        GameData::motionBlurLvl = customGraphicsLevel.customMotionBlurLvl;
        GameData::DOFLvl = customGraphicsLevel.customDOFLvl;
        GameData::SaveGraphicsSettings();
        ApplyGraphicsSettings(true);
    }
    if (flip::CoinCamera* camera = flip::CoinCamera::instance)
        camera->UpdateDOF();
    GameData::SetAutoDetectGraphics(on);
}

void GraphicsDetect::SetCustomBloom(int level) {
    customGraphicsLevel.customBloomLvl = CheckedLevel("bloom", level, maxBloomLevel);
    GameData::bloomLvl = customGraphicsLevel.customBloomLvl;
    GameData::SaveGraphicsSettings();
    ApplyCustomProfile();
}

void GraphicsDetect::SetCustomMotionBlur(int level) {
    customGraphicsLevel.customMotionBlurLvl =
        CheckedLevel("motion blur", level, maxMotionBlurLevel);
    GameData::motionBlurLvl = customGraphicsLevel.customMotionBlurLvl;
    GameData::SaveGraphicsSettings();
    ApplyCustomProfile();
}

void GraphicsDetect::SetCustomDOF(int level) {
    customGraphicsLevel.customDOFLvl = CheckedLevel("depth of field", level, maxDOFLevel);
    GameData::DOFLvl = customGraphicsLevel.customDOFLvl;
    GameData::SaveGraphicsSettings();
    ApplyCustomProfile();
}

void GraphicsDetect::ToggleMotionBlur(bool on) {
    postProcessingLayerAllowed = on;
}

void GraphicsDetect::SetCoinQuality(int q) {
    if (q == GameData::coinQuality)
        return;
    // The flip view makes the coin's look again when it sees the quality change.
    GameData::coinQuality = q;
}

void GraphicsDetect::SetGraphicsLevel(int lvl) {
    curGraphicsLevel = lvl;
    GameData::lastGraphicsLevel = lvl;
    ApplyGraphicsSettings(false);
}

void GraphicsDetect::SetLowerGraphicsLevel() {
    // Steps down from the stored level, not from curGraphicsLevel: a stored 1 gives 0, and a
    // stored 0 stays 0.
    curGraphicsLevel = std::max(GameData::lastGraphicsLevel - 1, 0);
    ApplyGraphicsSettings(false);
    GameData::SaveGraphicsLevel(curGraphicsLevel);
    GameData::SaveGraphicsSettings();
}

void GraphicsDetect::SetFloorQuality(int q) {
    // ApplyGraphicsSettings calls this each time it applies a level; returning early spares a save
    // and a floor change when nothing differs.
    if (q == GameData::floorQuality)
        return;
    GameData::floorQuality = q;
    GameData::SaveGraphicsSettings();
    if (game::content::EnvironmentPicker::instance)
        game::content::EnvironmentPicker::instance->ChangeFloor();
}

void GraphicsDetect::SetPhysicsQuality(int level) {
    // Quality 0 uses 0.02 s, or 50 steps a second, in both modes; any other value uses 0.002 s
    // (500 steps), and 0.006 s in fast forward.
    const float step = level != 0 ? highQualityStep : lowQualityStep;
    const float warpStep = level != 0 ? highQualityWarpStep : lowQualityStep;
    Time::SetFixedDeltaTime(step);
    if (controller)
        controller->SetPhysicsSteps(step, warpStep);
    GameData::physicsQuality = level;
}

engine::routine::Routine GraphicsDetect::DetectionRoutine() {
    GameData::initialGraphicsDetected = 0;
    // Runs until initialGraphicsDetected turns nonzero, so a window that stores no level is
    // followed by another at the level then in force.
    while (GameData::initialGraphicsDetected == 0) {
        if (resetTimer <= checkLength) {
            resetTimer += Time::unscaledDeltaTime();
            AddSample(Sample());
        } else {
            JudgeWindow();
        }
        co_await engine::routine::EndOfFrame{};
    }
}

void GraphicsDetect::JudgeWindow() {
    std::vector<float> samples = fpsSamples;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    // Fewer than four samples leave no quartiles to trim by; the plain mean stands.
    if (n >= 4) {
        // Drops outliers such as a loading hitch. For 10, 28, 29 and 30 fps, q1 is entry 1 (28),
        // q3 is entry 3 (30) and d is 4, so values outside 24 to 34 go: the 10 is removed and the
        // mean is 29, where the untrimmed 24.25 would miss a goodFPS of 25.
        const float q1 = samples[static_cast<std::size_t>(std::ceil(n * 0.25))];
        const float q3 = samples[static_cast<std::size_t>(std::ceil(n * 0.75))];
        const float d = 2.0f * (q3 - q1);
        std::erase_if(samples, [&](float s) { return s < q1 - d || s > q3 + d; });
    }
    // The mean is capped at 30, so goodFPS must stay below 30 for a level to pass.
    avgFPS = std::min(Mean(samples), fpsCap);
    engine::core::LogInfo("GraphicsDetect: level " + std::to_string(curGraphicsLevel) + " ran " +
                          std::to_string(avgFPS) + " fps over " + std::to_string(n) +
                          " frames (" + std::to_string(samples.size()) + " kept); good above " +
                          std::to_string(goodFPS));

    // The first pass and the first failure store nothing; they only use up initPass and initLower.
    // Two good windows at level 1 therefore store 1. If the first window at level 1 fails, the
    // level drops to 0 and is measured; a good second window stores 0 at once, because the failure
    // also cleared initPass. Exactly 25 fps against a goodFPS of 25 counts as a failure.
    if (avgFPS > goodFPS) {
        if (initPass)
            initPass = false;
        else
            StoreLevel();
    } else {
        initPass = false;
        curGraphicsLevel = std::max(curGraphicsLevel - 1, 0);
        if (initLower)
            initLower = false;
        else
            StoreLevel();
        ApplyGraphicsSettings(false);
    }
    ClearSamples();
    resetTimer = 0.0f;
}

void GraphicsDetect::StoreLevel() {
    engine::core::LogInfo("GraphicsDetect: level " + std::to_string(curGraphicsLevel) +
                          " stored at " + std::to_string(avgFPS) + " fps");
    GameData::SaveGraphicsLevel(curGraphicsLevel);
    GameData::SaveGraphicsSettings();
    // Once a first detection is on record, storing a level only saves it and completion is not
    // announced again.
    if (GameData::initialGraphicsDetected != 0)
        return;
    GraphicsEvents().detectionComplete.Emit(avgFPS);
    GameData::GraphicsAutoDetected();
    if (controller)
        controller->GraphicsDetectFinished();
}

void GraphicsDetect::DetectFlipFrameRate() {
    // Set before the routine starts, because the loop in MeasureFlip ends as soon as it reads
    // false.
    detectingFlip = true;
    // Without save data the flip is not treated as a first one, so a slow result raises
    // lowFrameRate instead of lowering the level.
    const bool firstFlips = GameData::saveData && GameData::saveData->totalFlips <= 1;
    StartRoutine(MeasureFlip(firstFlips));
}

engine::routine::Routine GraphicsDetect::MeasureFlip(bool firstFlip) {
    if (firstFlip)
        checkLength += firstFlipExtraSeconds;
    float measured = 0.0f;
    // A first flip is measured until its result or until checkLength has passed, whichever comes
    // first; a later one is measured until its result.
    while (detectingFlip && (!firstFlip || measured < checkLength)) {
        co_await engine::routine::EndOfFrame{};
        measured += Time::unscaledDeltaTime();
        // Each sample is capped before averaging, so fast frames cannot hide slow ones: 120 and 10
        // fps average to 20 rather than 65.
        AddSample(engine::core::Mathf::Clamp(Sample(), 0.0f, fpsCap));
    }
    avgFPS = SampleMean();
    engine::core::LogInfo("GraphicsDetect: a flip ran " + std::to_string(avgFPS) +
                          " fps; lower below " + std::to_string(lowerFPS));
    // Exactly lowerFPS is still fast enough. Below it, a first flip lowers the level directly,
    // while a later one only emits the event.
    if (avgFPS >= lowerFPS)
        co_return;
    if (firstFlip)
        SetLowerGraphicsLevel();
    else
        GraphicsEvents().lowFrameRate.Emit(avgFPS);
}

void GraphicsDetect::AddSample(float fps) {
    fpsSamples.push_back(fps);
    // The list and its sum must change together, here and in ClearSamples; a sample pushed
    // elsewhere would make SampleMean wrong.
    sampleSum += static_cast<double>(fps);
}

void GraphicsDetect::ClearSamples() {
    fpsSamples.clear();
    sampleSum = 0.0;
}

float GraphicsDetect::SampleMean() const {
    // The same sum in the same order as Mean, so the same value to the last bit.
    if (fpsSamples.empty())
        return 0.0f;
    return static_cast<float>(sampleSum / static_cast<double>(fpsSamples.size()));
}

void GraphicsDetect::EndGraphicsDetect() {
    GraphicsEvents().openingEnded.Emit();
    autoDetectTextShown = false;
    StartRoutine(FadeRoutine());
}

engine::routine::Routine GraphicsDetect::FadeRoutine() {
    // Two equal waits put MidFade at 0.5 s and FadeInFinished at 1 s for the default fadeLength of
    // 1.
    co_await engine::routine::Seconds{fadeLength * 0.5f};
    MidFade();
    co_await engine::routine::Seconds{fadeLength * 0.5f};
    FadeInFinished();
}

void GraphicsDetect::MidFade() {
    if (controller)
        controller->StartBackgroundLoading();
}

void GraphicsDetect::FadeInFinished() {
    engine::core::LogInfo("fade in finished time: " +
                          std::to_string(Time::realtimeSinceStartup()));
    // Emitted before isFlipReady is set, so a listener should not count on the flag being true
    // yet.
    GraphicsEvents().fadeInFinished.Emit();
    if (controller)
        controller->isFlipReady = true;
}

}  // namespace game::graphics
