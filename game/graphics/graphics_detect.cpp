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

float Sample() {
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

void GraphicsDetect::Awake() {
    auto& flip = game::flip::FlipEvents();
    connections.push_back(flip.graphicsStarting.Connect([this] { InitializeGraphics(); }));
    connections.push_back(flip.privacyPolicyNeeded.Connect([this] { HideAutoDetectText(); }));
    connections.push_back(flip.sceneReady.Connect([this] { EndGraphicsDetect(); }));
    connections.push_back(flip.launched.Connect([this] { DetectFlipFrameRate(); }));
    connections.push_back(flip.resultShown.Connect([this](bool) { FlipFinished(); }));
}

void GraphicsDetect::Start() {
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
    if (checkLength <= 0.0f) {
        engine::core::LogWarning("tuning: graphics.checkLength must be positive; using 1");
        checkLength = 1.0f;
    }
    if (fadeLength < 0.0f)
        fadeLength = 0.0f;
}

void GraphicsDetect::InitializeGraphics() {
    if (!supportsMotionVectors && graphicsLevels.size() > 1)
        graphicsLevels.pop_back();
    if (GameData::initialGraphicsDetected != 0) {
        curGraphicsLevel = GameData::lastGraphicsLevel;
        ApplyGraphicsSettings(false);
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
    if (curGraphicsLevel > highest) {
        curGraphicsLevel = highest;
        GameData::SaveGraphicsLevel(curGraphicsLevel);
    }
    if (curGraphicsLevel < 0)
        curGraphicsLevel = 0;
    const GraphicsLevel& level = graphicsLevels[static_cast<std::size_t>(curGraphicsLevel)];
    SetFloorQuality(level.floorQuality);
    SetPhysicsQuality(level.physicsQuality);
    // The screen effects of the level (post-processing profile, motion blur) belong to the
    // renderer's post-processing stack, which reads the level it is given.
    (void)custom;
}

void GraphicsDetect::SetGraphicsLevel(int lvl) {
    curGraphicsLevel = lvl;
    GameData::lastGraphicsLevel = lvl;
    ApplyGraphicsSettings(false);
}

void GraphicsDetect::SetLowerGraphicsLevel() {
    curGraphicsLevel = std::max(GameData::lastGraphicsLevel - 1, 0);
    ApplyGraphicsSettings(false);
    GameData::SaveGraphicsLevel(curGraphicsLevel);
    GameData::SaveGraphicsSettings();
}

void GraphicsDetect::SetFloorQuality(int q) {
    if (q == GameData::floorQuality)
        return;
    GameData::floorQuality = q;
    GameData::SaveGraphicsSettings();
    if (game::content::EnvironmentPicker::instance)
        game::content::EnvironmentPicker::instance->ChangeFloor();
}

void GraphicsDetect::SetPhysicsQuality(int level) {
    const float step = level != 0 ? highQualityStep : lowQualityStep;
    const float warpStep = level != 0 ? highQualityWarpStep : lowQualityStep;
    Time::SetFixedDeltaTime(step);
    if (controller)
        controller->SetPhysicsSteps(step, warpStep);
    GameData::physicsQuality = level;
}

engine::routine::Routine GraphicsDetect::DetectionRoutine() {
    GameData::initialGraphicsDetected = 0;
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
        const float q1 = samples[static_cast<std::size_t>(std::ceil(n * 0.25))];
        const float q3 = samples[static_cast<std::size_t>(std::ceil(n * 0.75))];
        const float d = 2.0f * (q3 - q1);
        std::erase_if(samples, [&](float s) { return s < q1 - d || s > q3 + d; });
    }
    avgFPS = std::min(Mean(samples), fpsCap);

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
    GameData::SaveGraphicsLevel(curGraphicsLevel);
    GameData::SaveGraphicsSettings();
    if (GameData::initialGraphicsDetected != 0)
        return;
    GraphicsEvents().detectionComplete.Emit(avgFPS);
    GameData::GraphicsAutoDetected();
    if (controller)
        controller->GraphicsDetectFinished();
}

void GraphicsDetect::DetectFlipFrameRate() {
    detectingFlip = true;
    const bool firstFlips = GameData::saveData && GameData::saveData->totalFlips <= 1;
    StartRoutine(MeasureFlip(firstFlips));
}

engine::routine::Routine GraphicsDetect::MeasureFlip(bool firstFlip) {
    if (firstFlip)
        checkLength += firstFlipExtraSeconds;
    float measured = 0.0f;
    while (detectingFlip && (!firstFlip || measured < checkLength)) {
        co_await engine::routine::EndOfFrame{};
        measured += Time::unscaledDeltaTime();
        AddSample(engine::core::Mathf::Clamp(Sample(), 0.0f, fpsCap));
    }
    avgFPS = SampleMean();
    if (avgFPS >= lowerFPS)
        co_return;
    if (firstFlip)
        SetLowerGraphicsLevel();
    else
        GraphicsEvents().lowFrameRate.Emit(avgFPS);
}

void GraphicsDetect::AddSample(float fps) {
    fpsSamples.push_back(fps);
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
    GraphicsEvents().fadeInFinished.Emit();
    if (controller)
        controller->isFlipReady = true;
}

}  // namespace game::graphics
