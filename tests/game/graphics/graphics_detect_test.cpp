// Graphics level detection in the whole flip scene: the first run's measurement settling a
// level, the flips measured afterwards, and what each level and the custom effect levels
// change (floor, physics step, the effects the flip view draws).

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/platform/preference_store.h"
#include "engine/render/png_file.h"
#include "game/flip/fast_forward.h"
#include "game/graphics/flip_view_renderer.h"
#include "game/graphics/graphics_detect.h"
#include "game/graphics/graphics_events.h"
#include "tests/game/flip/coin_scene_fixture.h"
#include "tests/game/graphics/headless_gl.h"

namespace game::flip::test {
namespace {

using engine::core::Time;
using engine::platform::PreferenceStore;
using game::graphics::GraphicsDetect;
using game::graphics::GraphicsLevel;
using game::graphics::PostProcessProfile;

class GraphicsDetectTest : public CoinSceneTest {
  protected:
    GraphicsDetect& detect() const { return *GraphicsDetect::instance; }
    static int Stored(const char* key) { return PreferenceStore::Shared().GetInt(key, -1); }

    // Starts the first run's detection again from the highest of levels, as the scene does
    // for a player who never played, with every frame lasting frameSeconds.
    void Redetect(std::vector<GraphicsLevel> levels, float frameSeconds) {
        detect().graphicsLevels = std::move(levels);
        GameData::initialGraphicsDetected = 0;
        controller()->graphicsSet = false;
        app.SetFrameTime(frameSeconds);
        app.runFrames(1);
        detect().InitializeGraphics();
    }
};

TEST_F(GraphicsDetectTest, AFastDeviceKeepsTheHighestLevelAfterTwoGoodWindows) {
    Start({.initialGraphicsDetected = 0});
    const float window = detect().checkLength;
    EXPECT_EQ(detect().curGraphicsLevel, 1);
    app.runFrames(int((window * 1.5f) / app.frameTime()));
    EXPECT_EQ(GameData::initialGraphicsDetected, 0) << "stored after one window";
    ASSERT_TRUE(app.runUntil([] { return GameData::initialGraphicsDetected != 0; }, 5.0f));
    EXPECT_EQ(detect().curGraphicsLevel, 1);
    EXPECT_EQ(Stored("initialGraphicsDetected"), 1);
    EXPECT_EQ(Stored("lastGraphicsLevel"), 1);
    EXPECT_TRUE(controller()->graphicsSet);
    EXPECT_FLOAT_EQ(detect().avgFPS, 30.0f) << "frame rates are capped at 30";
}

TEST_F(GraphicsDetectTest, ASlowDeviceStepsDownMeasuresAgainThenStoresTheNextLevelUnmeasured) {
    StartReady();
    const GraphicsLevel level = detect().graphicsLevels.back();
    Redetect({level, level, level}, 0.1f);  // 10 frames a second, below the good 25
    const float window = detect().checkLength;
    EXPECT_EQ(detect().curGraphicsLevel, 2);
    app.runFrames(int((window + 0.25f) / app.frameTime()));
    EXPECT_EQ(detect().curGraphicsLevel, 1) << "one slow window steps down once";
    EXPECT_EQ(GameData::initialGraphicsDetected, 0);
    ASSERT_TRUE(app.runUntil([] { return GameData::initialGraphicsDetected != 0; }, 5.0f));
    EXPECT_EQ(detect().curGraphicsLevel, 0);
    EXPECT_EQ(Stored("lastGraphicsLevel"), 0);
    EXPECT_TRUE(controller()->graphicsSet);
}

TEST_F(GraphicsDetectTest, AWindowsAverageLeavesOutFrameRatesFarFromItsQuartiles) {
    StartReady();
    // 10, 30, 30, 30, 31, 30, 29, 30: both quartiles are 30, so 10, 31 and 29 are dropped
    // (the plain mean would be 27.5).
    const std::vector<float> rates{10, 30, 30, 30, 31, 30, 29, 30};
    float total = 0.0f;
    for (float fps : rates) total += 1.0f / fps;
    detect().checkLength = total - 0.001f;
    Redetect(detect().graphicsLevels, 1.0f / rates[0]);
    for (std::size_t i = 1; i < rates.size(); ++i) {
        app.SetFrameTime(1.0f / rates[i]);
        app.runFrames(1);
    }
    EXPECT_EQ(detect().fpsSamples.size(), rates.size());
    app.runFrames(1);
    EXPECT_NEAR(detect().avgFPS, 30.0f, 1e-3f);
    EXPECT_TRUE(detect().fpsSamples.empty()) << "the window is cleared once judged";
}

TEST_F(GraphicsDetectTest, AStoredLevelAboveTheLevelsIsClampedAndStoredAgain) {
    StartReady({.lastGraphicsLevel = 5});
    EXPECT_EQ(detect().curGraphicsLevel, 1);
    EXPECT_EQ(GameData::lastGraphicsLevel, 1);
    EXPECT_EQ(Stored("lastGraphicsLevel"), 1);
}

// Each level changes the floor, the physics step and the screen effects the flip view draws.
TEST_F(GraphicsDetectTest, EachLevelSetsFloorPhysicsAndTheEffectsDrawn) {
    StartReady();
    game::graphics::FlipViewRenderer view(game::graphics::FlipViewQuality::Lowest());
    struct Case {
        int level;
        int floorQuality;
        float step, warpStep;
        bool effects;
    };
    for (const Case& c : {Case{0, 0, 0.02f, 0.02f, false}, Case{1, 1, 0.002f, 0.006f, true},
                          Case{0, 0, 0.02f, 0.02f, false}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        detect().SetGraphicsLevel(c.level);
        EXPECT_EQ(GameData::floorQuality, c.floorQuality);
        EXPECT_EQ(Stored("floorQuality"), c.floorQuality);
        EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), c.step);
        EXPECT_FLOAT_EQ(controller()->Speed().normalTimeStep, c.step);
        EXPECT_FLOAT_EQ(controller()->Speed().warpingTimeStep, c.warpStep);
        const engine::render::PostProcessSettings& post = view.BuildFrame({270, 480}).post;
        EXPECT_EQ(post.bloom.enabled, c.effects);
        EXPECT_EQ(post.motionBlur.enabled, c.effects);
        EXPECT_EQ(post.depthOfField.enabled, c.effects);
    }
}

TEST_F(GraphicsDetectTest, CustomEffectLevelsDriveTheEffectsAndAreKeptAcrossARestart) {
    StartReady();
    detect().SetAutoDetectGraphics(false);
    EXPECT_EQ(Stored("autoDetectGraphics"), 0);
    // The highest level's own custom fields: bloom, motion blur 3, the large lens.
    EXPECT_EQ(detect().EffectsInForce(), (PostProcessProfile{true, true, 6, true, 2}));
    struct Case {
        int level;
        bool on;
        int samples;
    };
    for (const Case& c : {Case{1, true, 2}, Case{2, true, 4}, Case{3, true, 6}, Case{0, false, 6}}) {
        SCOPED_TRACE("motion blur " + std::to_string(c.level));
        detect().SetCustomMotionBlur(c.level);
        EXPECT_EQ(detect().EffectsInForce().motionBlur, c.on);
        EXPECT_EQ(detect().EffectsInForce().motionBlurSamples, c.samples);
        EXPECT_EQ(Stored("motionBlurLvl"), c.level);
    }
    {
        engine::core::LogCapture capture;
        detect().SetCustomDOF(7);
        EXPECT_TRUE(capture.Contains("depth of field level 7 out of range")) << capture.Text();
        EXPECT_EQ(detect().EffectsInForce().depthOfFieldKernel, 2);
    }
    detect().SetCustomBloom(0);
    detect().SetCustomDOF(0);
    EXPECT_FALSE(detect().postProcessingEnabled) << "all three off turns the layer off";
    EXPECT_FALSE(detect().EffectsInForce().AnyOn());

    // A restart keeps the player's choice: bloom and the small lens only.
    detect().SetCustomBloom(1);
    detect().SetCustomDOF(1);
    PreferenceStore::CloseShared();
    GameData::ResetFields();
    StartReady();
    EXPECT_EQ(detect().EffectsInForce(), (PostProcessProfile{true, false, 6, true, 1}));
    // Detection on again: the level's own profile.
    detect().SetAutoDetectGraphics(true);
    EXPECT_EQ(detect().EffectsInForce(), (PostProcessProfile{true, true, 6, true, 2}));
}

TEST_F(GraphicsDetectTest, SlowFirstFlipsLowerTheLevelAndASlowLaterFlipAsksToLowerIt) {
    StartReady();
    std::vector<float> offered;
    const engine::core::Connection heard = game::graphics::GraphicsEvents().lowFrameRate.Connect(
        [&](float fps) { offered.push_back(fps); });
    app.SetFrameTime(0.1f);  // 10 frames a second, below the lower 20
    Flip();
    ASSERT_TRUE(RunUntilRevealed());
    app.runFrames(int(2.0f / app.frameTime()));
    EXPECT_EQ(detect().curGraphicsLevel, 0) << "a slow first flip lowers the level at once";
    EXPECT_EQ(Stored("lastGraphicsLevel"), 0);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_TRUE(offered.empty());
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(app.runUntil([&] { return controller()->isFlipReady; }, 20.0f));
        Flip();
        ASSERT_TRUE(RunUntilRevealed());
    }
    app.runFrames(int(2.0f / app.frameTime()));  // until the result shows
    ASSERT_FALSE(offered.empty()) << "a slow later flip offers a lower level";
    EXPECT_LT(offered.back(), 20.0f);
}

// Drawn for real: the same moments (the coin spinning in flight, then held up in the
// inspection view) at each level. FLIP_VIEW_SHOTS=DIR writes them to DIR at twice the size.
class GraphicsLevelsDrawnTest : public GraphicsDetectTest {
  protected:
    static void SetUpTestSuite() {
        const char* folder = std::getenv("FLIP_VIEW_SHOTS");
        shots = folder ? folder : "";
        viewport = shots.empty() ? glm::ivec2(270, 480) : glm::ivec2(540, 960);
        game::test::OpenHeadlessFlipView(viewport, window, renderer, view);
    }
    static void TearDownTestSuite() { game::test::CloseHeadlessFlipView(window, renderer, view); }

    // Runs frames frames and draws the last, the view having seen the one before it (its
    // camera and the coin's motion are measured from there).
    engine::render::Image DrawAfter(int frames, const std::string& name) {
        app.runFrames(frames - 1);
        view->BuildFrame(viewport);
        app.runFrames(1);
        view->Render(*renderer, viewport);
        std::optional<engine::render::Image> pixels = renderer->ReadPixels();
        EXPECT_TRUE(pixels.has_value());
        if (pixels && !shots.empty())
            engine::render::PngFile::Save(shots + "/" + name + ".png", *pixels);
        return pixels ? *pixels : engine::render::Image{};
    }

    // Sum of squared differences between neighbouring pixels: how much fine detail there is,
    // in the rows from top to bottom (parts of the height).
    static double Detail(const engine::render::Image& image, float top = 0.0f, float bottom = 1.0f) {
        double sum = 0.0;
        for (int y = int(top * image.height); y < int(bottom * image.height); ++y)
            for (int x = 1; x < image.width; ++x) {
                const double d = double(image.At(x, y)[1]) - double(image.At(x - 1, y)[1]);
                sum += d * d;
            }
        return sum;
    }

    static int Differing(const engine::render::Image& a, const engine::render::Image& b) {
        int count = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                count += std::abs(int(a.At(x, y)[1]) - int(b.At(x, y)[1])) > 10;
        return count;
    }

    static inline std::unique_ptr<engine::platform::Window> window;
    static inline std::unique_ptr<engine::render::GlRenderer> renderer;
    static inline std::unique_ptr<game::graphics::FlipViewRenderer> view;
    static inline std::string shots;
    static inline glm::ivec2 viewport{270, 480};
};

TEST_F(GraphicsLevelsDrawnTest, EachLevelDrawsTheFlightAndTheInspectionDifferently) {
    if (!renderer)
        GTEST_SKIP() << "no GL context on this machine";
    std::vector<engine::render::Image> flight, inspection;
    for (int level = 0; level < 2; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        StartReady({.lastGraphicsLevel = level});
        ASSERT_EQ(detect().curGraphicsLevel, level);
        Flip(3.1f, 1.0f);
        flight.push_back(DrawAfter(20, "level" + std::to_string(level) + "_flight"));
        ASSERT_TRUE(RunUntilRevealed());
        ASSERT_TRUE(app.runUntil([&] { return controller()->isFlipReady; }, 20.0f));
        ASSERT_TRUE(SettleCoin());
        controller()->CoinTapped();
        inspection.push_back(DrawAfter(300, "level" + std::to_string(level) + "_inspection"));
    }
    const int pixels = viewport.x * viewport.y;
    EXPECT_GT(Differing(flight[0], flight[1]), pixels / 10);
    EXPECT_GT(Differing(inspection[0], inspection[1]), pixels / 10);
    // The lens of the highest level blurs the table behind the held-up coin: the same view
    // with the effects switched off has much more fine detail.
    detect().ToggleMotionBlur(false);
    const engine::render::Image plain = DrawAfter(2, "level1_inspection_no_effects");
    // The table between the corner buttons and the coin.
    EXPECT_LT(Detail(inspection[1], 0.15f, 0.3f), Detail(plain, 0.15f, 0.3f) * 0.8);
}

}  // namespace
}  // namespace game::flip::test
