// The flip view drawn for real through Mesa on the headless window: the coin stands out from
// the table and the room, its two faces look different, its shadow darkens the table, and
// the scene's trail, blur and capture reach the picture.

#include "game/graphics/flip_view_renderer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <memory>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/rotation.h"
#include "engine/core/time.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/plane_collider.h"
#include "engine/platform/window.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/png_file.h"
#include "engine/render/procedural/floor_look.h"
#include "game/content/asset_load_manager.h"
#include "game/content/environment_assets.h"
#include "game/content/environment_catalogue.h"
#include "game/content/environment_picker.h"
#include "game/content/floor_assets.h"
#include "game/content/floor_catalogue.h"
#include "game/content/look_cache.h"
#include "game/flip/camera_tracker.h"
#include "game/flip/coin.h"
#include "game/flip/coin_camera.h"
#include "game/flip/coin_template.h"
#include "game/flip/coin_trail.h"
#include "game/state/game_data.h"
#include "game/tuning/tuning.h"
#include "tests/engine/test_fixture.h"
#include "tests/game/graphics/headless_gl.h"

namespace {

using engine::render::Image;
using game::graphics::FlipViewRenderer;

constexpr glm::ivec2 VIEWPORT{270, 480};
// Where the reference coin rests lying flat.
constexpr float REST_HEIGHT = 0.0875f * 0.5f;

glm::quat FaceUp(bool heads) {
    // The coin's +z is its heads normal.
    return glm::angleAxis(glm::radians(heads ? -90.0f : 90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
}

// Mean colour of the pixels in [lo, hi) (origin bottom left, as the game measures).
glm::vec3 MeanColor(const Image& image, glm::ivec2 lo, glm::ivec2 hi) {
    lo = glm::clamp(lo, glm::ivec2(0), glm::ivec2(image.width, image.height));
    hi = glm::clamp(hi, glm::ivec2(0), glm::ivec2(image.width, image.height));
    glm::dvec3 sum(0.0);
    int count = 0;
    for (int y = lo.y; y < hi.y; ++y) {
        for (int x = lo.x; x < hi.x; ++x) {
            const std::uint8_t* p = image.At(x, image.height - 1 - y);
            sum += glm::dvec3(p[0], p[1], p[2]);
            ++count;
        }
    }
    return count ? glm::vec3(sum / double(count)) : glm::vec3(-1000.0f);
}

float Distance(glm::vec3 a, glm::vec3 b) {
    return glm::length(a - b);
}

class FlipViewRendererTest : public engine::test::EngineTest {
  protected:
    static void SetUpTestSuite() {
        game::test::OpenHeadlessFlipView(VIEWPORT, window, renderer, view);
    }
    static void TearDownTestSuite() { game::test::CloseHeadlessFlipView(window, renderer, view); }

    void SetUp() override {
        if (!view)
            GTEST_SKIP() << "no GL context on this machine";
        game::tuning::Tuning tuning;
        tuning.Load(game::flip::CoinCamera::TUNING_FILE);
        // An eye just above the table, so the coin, the table and the room's walls all stand
        // in one picture and each can be told from the others (the shipped, higher view is
        // checked by the end-to-end run).
        tuning.Set("defaultHeight", "0.67");
        camera = game::flip::CreateCameraRig(tuning);
        ASSERT_NE(camera, nullptr);
    }

    // A coin body lying still at the origin with the given face up.
    engine::scene::Object* PlaceCoin(bool heads) {
        engine::scene::Object* coin = game::flip::CreateCoinBody(
            game::flip::CoinBodyTuning::Load(), {0.0f, REST_HEIGHT, 0.0f}, FaceUp(heads));
        camera->coin = coin;
        game::flip::CameraTracker::instance->target = coin;
        return coin;
    }

    // Freezes the camera at from, looking at to.
    void LookFrom(glm::vec3 from, glm::vec3 to) {
        camera->camState = game::flip::CameraState::PAUSED;
        camera->transform().SetPosition(from);
        camera->transform().SetRotation(engine::core::LookRotation(to - from));
    }

    // Freezes the camera straight above the origin, looking down.
    void LookDown(float height) {
        camera->camState = game::flip::CameraState::PAUSED;
        camera->transform().SetPosition({0.0f, height, 0.0f});
        camera->transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    }

    // Draws the view; with FLIP_VIEW_SHOTS set to a folder each picture is also kept there,
    // named after the test, to look at.
    Image Draw() {
        view->Render(*renderer, VIEWPORT);
        std::optional<Image> pixels = renderer->ReadPixels();
        EXPECT_TRUE(pixels.has_value());
        if (const char* folder = std::getenv("FLIP_VIEW_SHOTS"); folder && pixels) {
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            std::string name = test->name();
            std::replace(name.begin(), name.end(), '/', '_');
            engine::render::PngFile::Save(
                std::string(folder) + "/" + name + "_" + std::to_string(++drawn) + ".png", *pixels);
        }
        return pixels ? *pixels : Image{};
    }
    int drawn = 0;

    static inline std::unique_ptr<engine::platform::Window> window;
    static inline std::unique_ptr<engine::render::GlRenderer> renderer;
    static inline std::unique_ptr<FlipViewRenderer> view;
    // The coin bodies' rigid bodies live in this world; nothing steps it, so they stay put.
    engine::physics::PhysicsScene physics;
    game::flip::CoinCamera* camera = nullptr;
};

TEST_F(FlipViewRendererTest, TheRestingCoinStandsOutFromTheTableAndTheRoom) {
    PlaceCoin(true);
    app.runFrames(180);  // the camera settles on its resting view
    const Image image = Draw();
    const game::graphics::CoinOnScreen& coin = view->coinOnScreen();
    ASSERT_TRUE(coin.visible);
    EXPECT_GT(coin.min.x, 0.0f);
    EXPECT_LT(coin.max.x, float(VIEWPORT.x));
    EXPECT_GT(coin.max.x - coin.min.x, 20.0f) << "the coin is a speck";

    const glm::ivec2 lo(coin.min);
    const glm::ivec2 hi(coin.max);
    const glm::vec3 onCoin = MeanColor(image, lo, hi);
    const glm::vec3 table = MeanColor(image, {0, 0}, {VIEWPORT.x, lo.y - 20});
    const glm::vec3 room = MeanColor(image, {0, VIEWPORT.y - 40}, VIEWPORT);
    EXPECT_GT(Distance(onCoin, table), 25.0f) << "coin " << onCoin.x << " table " << table.x;
    EXPECT_GT(Distance(onCoin, room), 25.0f) << "coin " << onCoin.x << " room " << room.x;
    EXPECT_GT(Distance(table, room), 25.0f) << "the table reaches the top of the picture";
}

TEST_F(FlipViewRendererTest, TheTwoFacesLookDifferentFromAbove) {
    LookDown(3.8f);
    engine::scene::Object* coin = PlaceCoin(true);
    app.runFrames(1);
    const Image heads = Draw();
    const game::graphics::CoinOnScreen box = view->coinOnScreen();
    ASSERT_TRUE(box.visible);
    coin->transform().SetRotation(FaceUp(false));
    app.runFrames(1);
    const Image tails = Draw();

    // Pixel by pixel inside the coin: the portrait against the numeral and wreath.
    double difference = 0.0;
    int count = 0;
    for (int y = int(box.min.y) + 4; y < int(box.max.y) - 4; ++y) {
        for (int x = int(box.min.x) + 4; x < int(box.max.x) - 4; ++x) {
            const std::uint8_t* a = heads.At(x, heads.height - 1 - y);
            const std::uint8_t* b = tails.At(x, tails.height - 1 - y);
            for (int c = 0; c < 3; ++c) difference += std::abs(int(a[c]) - int(b[c]));
            count += 3;
        }
    }
    ASSERT_GT(count, 0);
    EXPECT_GT(difference / count, 6.0) << "heads and tails draw alike";
}

// The low-quality floor takes its contrast and tint from the surroundings: a flatter
// contrast narrows the spread of the boards' brightness about the same middle, and the tint
// colours them.
TEST_F(FlipViewRendererTest, ALowQualityFloorTakesTheContrastAndTintItIsGiven) {
    LookDown(6.0f);
    game::graphics::FlipViewLooks looks;
    looks.floor = engine::render::FloorLook::Make(engine::render::SurfaceKind::WOOD,
                                                  FlipViewRenderer::floorSize,
                                                  FlipViewRenderer::floorTileSize, 128, false);
    const std::shared_ptr<engine::render::Material> material = looks.floor.material;
    view->ShowLooks(std::move(looks));
    // Mean and spread of the red channel over the picture (the floor fills it).
    auto Spread = [&](float contrast, glm::vec4 tint) {
        material->SetFloat("_ContrastAmt", contrast);
        material->SetColor("_colormask", tint);
        const Image image = Draw();
        double sum = 0.0, squares = 0.0, blue = 0.0;
        const double count = double(image.width) * image.height;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const double red = image.At(x, y)[0];
                sum += red;
                squares += red * red;
                blue += image.At(x, y)[2];
            }
        }
        const double mean = sum / count;
        return glm::dvec3(mean, std::sqrt(std::max(0.0, squares / count - mean * mean)),
                          blue / count);
    };
    const glm::dvec3 asMade = Spread(1.0f, glm::vec4(1.0f));
    const glm::dvec3 flat = Spread(0.5f, glm::vec4(1.0f));
    const glm::dvec3 strong = Spread(1.5f, glm::vec4(1.0f));
    const glm::dvec3 tinted = Spread(1.0f, {1.0f, 1.0f, 0.25f, 1.0f});
    EXPECT_LT(flat.y, 0.75 * asMade.y) << "as made " << asMade.y << ", at 0.5 " << flat.y;
    EXPECT_GT(strong.y, 1.2 * asMade.y) << "as made " << asMade.y << ", at 1.5 " << strong.y;
    EXPECT_NEAR(flat.x, asMade.x, 0.2 * asMade.x) << "the contrast moved the floor's brightness";
    EXPECT_LT(tinted.z, 0.8 * asMade.z) << "a yellow tint left the blue as it was";
    EXPECT_NEAR(tinted.x, asMade.x, 0.05 * asMade.x + 2.0);
    // The suite's other tests draw the reference table.
    game::graphics::FlipViewLooks reference =
        FlipViewRenderer::ReferenceLooks(game::graphics::FlipViewQuality::Lowest());
    reference.coin = {};
    reference.room = nullptr;
    view->ShowLooks(std::move(reference));
}

TEST_F(FlipViewRendererTest, TheShadowDarkensTheTableAroundTheCoin) {
    LookDown(3.8f);
    engine::scene::Object* coin = PlaceCoin(true);
    app.runFrames(1);
    const Image withCoin = Draw();
    const game::graphics::CoinOnScreen box = view->coinOnScreen();
    ASSERT_TRUE(box.visible);
    // The same boards with the coin far away.
    coin->transform().SetPosition({40.0f, REST_HEIGHT, 0.0f});
    app.runFrames(1);
    const Image bare = Draw();
    // Just past the rim on both sides.
    const int y = int(box.center.y);
    for (int x : {int(box.max.x) + 1, int(box.min.x) - 5}) {
        const glm::vec3 shaded = MeanColor(withCoin, {x, y - 3}, {x + 4, y + 3});
        const glm::vec3 lit = MeanColor(bare, {x, y - 3}, {x + 4, y + 3});
        EXPECT_LT(shaded.x + shaded.y + shaded.z, 0.92f * (lit.x + lit.y + lit.z))
            << "at x " << x << ": shaded " << shaded.x << " lit " << lit.x;
    }
}

TEST_F(FlipViewRendererTest, TheCoinBodyShadesTheMaterialThatIsDrawn) {
    engine::scene::Object* coin = PlaceCoin(true);
    view->BuildFrame(VIEWPORT);
    const game::flip::Coin* body = coin->GetComponent<game::flip::Coin>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->coinMaterial, view->coinLook().material);
    EXPECT_NE(body->AOTop, nullptr);
    EXPECT_NE(body->AOBot, nullptr);
}

TEST_F(FlipViewRendererTest, TheTrailIsDrawnOnlyWhileItShows) {
    engine::scene::Object* coin = PlaceCoin(true);
    game::flip::CoinTrail* trail = game::flip::CreateCoinTrail();
    trail->coinTransform = coin;
    auto countTrails = [&] {
        int found = 0;
        for (const auto& item : view->BuildFrame(VIEWPORT).items)
            found += item.material && item.material->ShaderName() == "Trail";
        return found;
    };
    app.runFrames(10);
    EXPECT_EQ(countTrails(), 0) << "a resting coin leaves no trail";
    // Thrown across the table at 6 units per second.
    for (int i = 0; i < 20; ++i) {
        coin->transform().Translate({6.0f / 60.0f, 0.0f, 0.0f});
        app.runFrames(1);
    }
    EXPECT_EQ(countTrails(), 1);
}

// A strong flip in mid-flight: a coin rising at 8 units per second past an eye at its
// height, its face turned toward the eye and leaning by `lean` degrees (positive: its top
// toward the eye), the trail behind it from the last fifth of a second of the climb.
class FlipViewTrailTest : public FlipViewRendererTest {
  protected:
    static constexpr glm::vec3 TOP{0.0f, 2.5f, 0.0f};
    static constexpr float SPEED = 8.0f;
    static constexpr int FRAMES = 12;

    void ThrowUp(float lean) {
        LookFrom(TOP + glm::vec3(0.0f, 0.0f, -6.0f), TOP);
        coin = PlaceCoin(true);
        // Heads (+z) toward the eye (-z), tipped about the horizontal axis.
        coin->transform().SetRotation(
            glm::angleAxis(glm::radians(180.0f + lean), glm::vec3(1.0f, 0.0f, 0.0f)));
        trail = game::flip::CreateCoinTrail();
        ASSERT_NE(trail, nullptr);
        trail->coinTransform = coin;
        for (int i = FRAMES; i >= 0; --i) {
            coin->transform().SetPosition(TOP - glm::vec3(0.0f, SPEED * float(i) / 60.0f, 0.0f));
            app.runFrames(1);
        }
        ASSERT_GT(trail->trailRenderer.startColor.a, 0.3f) << "the trail has not faded in";
    }
    // Draws without running a frame, so the trail keeps its points and only its head's
    // alpha decides whether it shows.
    Image DrawTrail(bool shown) {
        const float alpha = trail->trailRenderer.startColor.a;
        if (!shown)
            trail->trailRenderer.startColor.a = 0.0f;
        Image image = Draw();
        trail->trailRenderer.startColor.a = alpha;
        return image;
    }
    // The coin out of the picture, its trail left where it was.
    void TakeCoinAway() { coin->transform().SetPosition({40.0f, TOP.y, 0.0f}); }

    engine::scene::Object* coin = nullptr;
    game::flip::CoinTrail* trail = nullptr;
};

// Sum over the colour channels of the difference of one pixel (origin bottom left).
int PixelDifference(const Image& a, const Image& b, int x, int y) {
    const std::uint8_t* p = a.At(x, a.height - 1 - y);
    const std::uint8_t* q = b.At(x, b.height - 1 - y);
    return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
}

struct TrailLean {
    const char* name;
    float degrees;
};
void PrintTo(const TrailLean& lean, std::ostream* out) { *out << lean.name; }

class FlipViewTrailCoverTest : public FlipViewTrailTest,
                               public ::testing::WithParamInterface<TrailLean> {};

TEST_P(FlipViewTrailCoverTest, TheTrailNeverCoversTheCoin) {
    ThrowUp(GetParam().degrees);
    const Image withTrail = DrawTrail(true);
    const Image withoutTrail = DrawTrail(false);
    const game::graphics::CoinOnScreen box = view->coinOnScreen();
    ASSERT_TRUE(box.visible);
    TakeCoinAway();
    const Image noCoin = DrawTrail(false);

    // The coin's pixels: those it changes, inside the box around its rim.
    int coinPixels = 0;
    int covered = 0;
    int worst = 0;
    for (int y = int(box.min.y) + 1; y < int(box.max.y) - 1; ++y) {
        for (int x = int(box.min.x) + 1; x < int(box.max.x) - 1; ++x) {
            if (PixelDifference(withoutTrail, noCoin, x, y) <= 24)
                continue;
            ++coinPixels;
            const int d = PixelDifference(withTrail, withoutTrail, x, y);
            worst = std::max(worst, d);
            covered += d > 6;
        }
    }
    ASSERT_GT(coinPixels, 500) << "the coin is hardly in the picture";
    EXPECT_EQ(covered, 0) << "the trail changes " << covered << " of the coin's " << coinPixels
                          << " pixels, by up to " << worst;

    // And the trail does show beside the coin.
    int trailPixels = 0;
    for (int y = 0; y < VIEWPORT.y; ++y) {
        for (int x = 0; x < VIEWPORT.x; ++x)
            trailPixels += PixelDifference(withTrail, withoutTrail, x, y) > 12;
    }
    EXPECT_GT(trailPixels, 300) << "no trail in the picture";
}

INSTANTIATE_TEST_SUITE_P(Leaning, FlipViewTrailCoverTest,
                         ::testing::Values(TrailLean{"TopTowardTheEye", 30.0f},
                                           TrailLean{"TopAwayFromTheEye", -30.0f},
                                           TrailLean{"FacingTheEye", 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlipViewTrailTest, TheTrailFadesToNothingAtItsEndsAndSoftlyAcrossItsWidth) {
    ThrowUp(0.0f);
    TakeCoinAway();
    const Image withTrail = DrawTrail(true);
    const Image withoutTrail = DrawTrail(false);
    // How far each pixel went from the picture behind it toward white, in thousandths: the
    // trail's opacity there, near enough, whatever the boards behind it.
    auto brightness = [&](int x, int y) {
        const std::uint8_t* behind = withoutTrail.At(x, withoutTrail.height - 1 - y);
        const int room = 765 - behind[0] - behind[1] - behind[2];
        return 1000 * PixelDifference(withTrail, withoutTrail, x, y) / std::max(room, 30);
    };

    // The brightest pixel of the trail, and the column through it (the trail rises
    // straight up the picture).
    glm::ivec2 peakAt{0};
    int peak = 0;
    for (int y = 0; y < VIEWPORT.y; ++y) {
        for (int x = 0; x < VIEWPORT.x; ++x) {
            if (brightness(x, y) > peak) {
                peak = brightness(x, y);
                peakAt = {x, y};
            }
        }
    }
    ASSERT_GT(peak, 100) << "no trail in the picture";

    // Along its length, through the boards' grain (a mean over 5 x 5 pixels): from the
    // brightest row toward each end, the trail takes many rows to fade from most of its
    // brightness to almost nothing, where a hard edge takes the mean's own three or four.
    auto smooth = [&](int x, int y) {
        int sum = 0;
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx)
                sum += brightness(std::clamp(x + dx, 0, VIEWPORT.x - 1),
                                  std::clamp(y + dy, 0, VIEWPORT.y - 1));
        }
        return sum / 25;
    };
    const int top = smooth(peakAt.x, peakAt.y);
    for (int direction : {+1, -1}) {
        int y = peakAt.y;
        while (y > 0 && y < VIEWPORT.y - 1 && smooth(peakAt.x, y) > top * 7 / 10) y += direction;
        const int fading = y;
        while (y > 0 && y < VIEWPORT.y - 1 && smooth(peakAt.x, y) > top / 10) y += direction;
        EXPECT_GE(std::abs(y - fading), 8)
            << (direction > 0 ? "the head" : "the tail") << " ends within "
            << std::abs(y - fading) << " rows (rows " << fading << " to " << y << ")";
    }

    // Across its width at the brightest row: most of the width is fading, not a flat band.
    int lit = 0;
    int full = 0;
    for (int x = 0; x < VIEWPORT.x; ++x) {
        const int b = brightness(x, peakAt.y);
        lit += b > peak / 20;
        full += b >= peak * 9 / 10;
    }
    ASSERT_GT(lit, 8) << "the trail is a hairline";
    EXPECT_LT(full * 100, lit * 35) << full << " of the " << lit
                                    << " lit pixels across are at full brightness";
}

TEST_F(FlipViewRendererTest, TheMenuBlurFollowsTheCamera) {
    PlaceCoin(true);
    EXPECT_FALSE(view->BuildFrame(VIEWPORT).blur.enabled);
    camera->StartBlur();
    const engine::render::BlurSettings blur = view->BuildFrame(VIEWPORT).blur;
    EXPECT_TRUE(blur.enabled);
    EXPECT_EQ(blur.downsample, camera->blurSettings.downsample);
    EXPECT_EQ(blur.blurIterations, camera->blurSettings.blurIterations);
    Draw();
    EXPECT_GT(renderer->Stats().blurPasses, 0);
    camera->EndBlur();
    EXPECT_FALSE(view->BuildFrame(VIEWPORT).blur.enabled);
}

TEST_F(FlipViewRendererTest, NothingIsSentToTheGpuAgainOnceTheViewIsResident) {
    engine::scene::Object* coin = PlaceCoin(true);
    app.runFrames(2);
    Draw();
    Draw();
    EXPECT_EQ(renderer->Stats().uploads, 0) << "a still frame drawn again";

    // A new coin body in place of the old one (the catalogue's hand-over) and a window
    // resized and back: the coin, the table and the room stay as they were sent.
    engine::scene::Destroy(coin);
    app.runFrames(1);
    PlaceCoin(false);
    app.runFrames(1);
    Draw();
    EXPECT_EQ(renderer->Stats().uploads, 0) << "after a coin hand-over";
    view->Render(*renderer, VIEWPORT / 2);
    EXPECT_EQ(renderer->Stats().uploads, 0) << "after a resize";
    Draw();
    EXPECT_EQ(renderer->Stats().uploads, 0) << "after a resize back";
}

TEST_F(FlipViewRendererTest, ACaptureDrawsTheFrameOnce) {
    PlaceCoin(true);
    app.runFrames(2);
    Draw();
    const std::string path =
        (std::filesystem::temp_directory_path() / "tossmere_flip_view_capture_once.png").string();
    view->CaptureScreenshot(path);
    const std::uint64_t framesBefore = renderer->Stats().frames;
    const Image drawn = Draw();
    EXPECT_EQ(renderer->Stats().frames, framesBefore + 1);
    // The capture is the picture on screen, in 5-6-5 colour.
    std::optional<Image> saved = engine::render::PngFile::Load(path);
    ASSERT_TRUE(saved.has_value());
    int worst = 0;
    for (int y = 0; y < saved->height; ++y) {
        for (int x = 0; x < saved->width; ++x) {
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(saved->At(x, y)[c]) - int(drawn.At(x, y)[c])));
        }
    }
    EXPECT_LE(worst, 8) << "the capture is not the frame drawn";
    std::filesystem::remove(path);
}

TEST_F(FlipViewRendererTest, ACaptureIsWrittenInFiveSixFiveColour) {
    PlaceCoin(true);
    app.runFrames(30);
    const std::string path =
        (std::filesystem::temp_directory_path() / "tossmere_flip_view_capture.png").string();
    std::filesystem::remove(path);
    view->CaptureScreenshot(path);
    EXPECT_TRUE(view->capturePending());
    Draw();
    EXPECT_FALSE(view->capturePending());
    EXPECT_EQ(view->lastCapture(), path);
    std::optional<Image> saved = engine::render::PngFile::Load(path);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->width, VIEWPORT.x);
    EXPECT_EQ(saved->height, VIEWPORT.y);
    // Every channel holds one of the 32 (green: 64) levels of a 5-6-5 pixel.
    std::set<int> levels[3];
    for (int i = 0; i < saved->width * saved->height; ++i) {
        for (int c = 0; c < 3; ++c) levels[c].insert(saved->pixels[std::size_t(i) * 4 + c]);
    }
    const int steps[3] = {31, 63, 31};
    for (int c = 0; c < 3; ++c) {
        for (int value : levels[c]) {
            const int level = (value * steps[c] + 127) / 255;
            EXPECT_EQ(value, (level * 255 + steps[c] / 2) / steps[c]) << "channel " << c;
        }
        EXPECT_GT(levels[c].size(), 4u) << "channel " << c << " is nearly flat";
    }
    std::filesystem::remove(path);
}

// A coin at rest on the game's floor, stepped by the physics at each step length the game
// uses, and the frame the view builds of it: the coin's mesh, placed by the transform the
// frame draws it with, reaches no lower than the floor's surface.
struct RestCase {
    const char* name;
    float step;
    bool onEdge;
    // Fast forward also runs the game 3.6 times as fast.
    float timeScale = 1.0f;
};
void PrintTo(const RestCase& rest, std::ostream* out) { *out << rest.name; }

class FlipViewRestTest : public engine::test::EngineTest,
                         public ::testing::WithParamInterface<RestCase> {
  protected:
    static void SetUpTestSuite() {
        // Plain CPU data until a frame is drawn: no GL needed to read where it draws.
        view = std::make_unique<FlipViewRenderer>(game::graphics::FlipViewQuality::Lowest());
    }
    static void TearDownTestSuite() { view.reset(); }

    void SetUp() override {
        app.SetPhysics(&physics);
        engine::scene::Object* floor = Make("Floor");
        auto* plane = floor->AddComponent<engine::physics::PlaneCollider>();
        const game::flip::FloorTuning floorTuning = game::flip::FloorTuning::Load();
        plane->SetMaterial(floorTuning.material);
        plane->SetRollingFriction(floorTuning.rollingFriction);
    }

    // The lowest point of the coin's mesh as the frame places it, and the floor's height.
    std::pair<float, float> LowestPointAndFloor() {
        const engine::render::RenderFrame& frame = view->BuildFrame(VIEWPORT);
        const engine::render::Mesh& coinMesh = *view->coinLook().mesh;
        float lowest = std::numeric_limits<float>::max();
        float floorY = std::numeric_limits<float>::lowest();
        int coins = 0;
        for (const engine::render::RenderItem& item : frame.items) {
            if (item.mesh == &coinMesh) {
                ++coins;
                for (const engine::render::Vertex& v : coinMesh.Vertices())
                    lowest = std::min(lowest, (item.transform * glm::vec4(v.position, 1.0f)).y);
            } else if (item.material && item.material->ShaderName() == "Standard") {
                // The floor: a plane at its transform's height.
                floorY = item.transform[3].y;
            }
        }
        EXPECT_EQ(coins, 1);
        return {lowest, floorY};
    }

    engine::physics::PhysicsScene physics;
    static inline std::unique_ptr<FlipViewRenderer> view;
};

TEST_P(FlipViewRestTest, TheRestingCoinIsDrawnWhollyAboveTheFloor) {
    const RestCase rest = GetParam();
    engine::core::Time::SetFixedDeltaTime(rest.step);
    engine::core::Time::SetTimeScale(rest.timeScale);
    const game::flip::CoinBodyTuning tuning = game::flip::CoinBodyTuning::Load();
    // Dropped from a millimetre above where it would rest: on its edge (its face upright,
    // looking along +z) or flat.
    const float restHeight = rest.onEdge ? 0.5f * tuning.diameter : 0.5f * tuning.thickness;
    const glm::quat pose = rest.onEdge ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f) : FaceUp(true);
    engine::scene::Object* coin =
        game::flip::CreateCoinBody(tuning, {0.0f, restHeight + 0.05f, 0.0f}, pose);
    ASSERT_NE(coin, nullptr);

    float worst = std::numeric_limits<float>::max();
    for (int frame = 0; frame < 120; ++frame) {
        app.runFrames(1);
        const auto [lowest, floorY] = LowestPointAndFloor();
        worst = std::min(worst, lowest - floorY);
    }
    // Within a fiftieth of a millimetre, and still standing as it was put down.
    EXPECT_GT(worst, -0.001f) << "the coin's centre is at " << coin->transform().position().y
                              << ", its lowest point " << worst << " from the floor";
    const glm::vec3 normal = coin->transform().rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(std::abs(normal.y), rest.onEdge ? 0.0f : 1.0f, 0.01f) << "the coin fell over";
}

INSTANTIATE_TEST_SUITE_P(
    StepLengths, FlipViewRestTest,
    ::testing::Values(RestCase{"OnItsEdgeAtTheNormalStep", 0.002f, true},
                      RestCase{"OnItsEdgeInFastForward", 0.006f, true, 3.6f},
                      RestCase{"OnItsEdgeAtLowPhysicsQuality", 0.02f, true},
                      RestCase{"FlatAtTheNormalStep", 0.002f, false},
                      RestCase{"FlatInFastForward", 0.006f, false, 3.6f},
                      RestCase{"FlatAtLowPhysicsQuality", 0.02f, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FlipViewCapturePath, NamesTheDateAndTheTwelveHourTime) {
    setenv("TZ", "UTC", 1);
    tzset();
    setenv("XDG_DESKTOP_DIR", "/nonexistent-desktop", 1);
    // 2026-12-23 15:04:05 UTC: an afternoon, so the hour reads 03.
    const std::string path = FlipViewRenderer::DeveloperCapturePath(std::time_t(1798038245));
    unsetenv("XDG_DESKTOP_DIR");
    EXPECT_TRUE(std::regex_search(path, std::regex("/tossmere_ 12-23-2026_03-04-05\\.png$")))
        << path;
    EXPECT_EQ(path.find("/nonexistent-desktop"), std::string::npos)
        << "a missing desktop falls back to the data folder";
}

}  // namespace

// [SECTION] Looks that arrive through the loader

namespace {

// The flip view with the catalogue's floors and surroundings coming through the real loader
// (the worker makes them small), drawn without GL: only which material is drawn matters.
class FlipViewLoadingTest : public engine::test::EngineTest {
  protected:
    void SetUp() override {
        cacheFolder = std::filesystem::temp_directory_path() /
                      ("flip_view_loading_" + std::to_string(::getpid()));
        std::filesystem::remove_all(cacheFolder);
        game::content::LookCache::folder = cacheFolder.string();
        game::content::FloorAssets::made = true;
        game::content::FloorAssets::textureSize = 32;
        game::content::FloorAssets::lowTextureSize = 16;
        game::content::EnvironmentAssets::made = true;
        game::content::EnvironmentAssets::size = 4;
        savedFloorQuality = game::state::GameData::floorQuality;
        game::state::GameData::floorQuality = 1;
        using game::content::AssetLoadManager;
        AssetLoadManager::ClearLoaders();
        AssetLoadManager::RegisterLoader("floor/", &game::content::FloorAssets::Job);
        AssetLoadManager::RegisterLoader("sky/", &game::content::EnvironmentAssets::Job);
        AssetLoadManager::RegisterLoader("reflection/", &game::content::EnvironmentAssets::Job);
        loader = Make("AssetLoader")->AddComponent<AssetLoadManager>();
        engine::scene::Object* holder = Make("EnvironmentPicker");
        holder->SetActive(false);
        picker = holder->AddComponent<game::content::EnvironmentPicker>();
        using game::content::FloorCatalogue;
        picker->floors = {FloorCatalogue::DefaultFloor("wood"),
                          FloorCatalogue::DefaultFloor("marble"),
                          FloorCatalogue::DefaultFloor("lava")};
        for (game::content::Floor& floor : picker->floors) floor.coinAudio.clear();
        picker->environments = {game::content::EnvironmentCatalogue::DefaultEnvironment("room")};
        holder->SetActive(true);
        view = std::make_unique<FlipViewRenderer>(game::graphics::FlipViewQuality::Lowest());
    }
    void TearDown() override {
        view.reset();
        game::content::AssetLoadManager::ClearLoaders();
        game::content::FloorAssets::ForgetLoaded();
        game::content::EnvironmentAssets::ForgetLoaded();
        game::content::FloorAssets::made = false;
        game::content::FloorAssets::textureSize = 1024;
        game::content::FloorAssets::lowTextureSize = 256;
        game::content::EnvironmentAssets::made = false;
        game::content::EnvironmentAssets::size = 128;
        game::content::LookCache::folder.clear();
        game::state::GameData::floorQuality = savedFloorQuality;
        std::filesystem::remove_all(cacheFolder);
    }

    // The material the floor is drawn with in a frame built now.
    const engine::render::Material* FloorDrawn() {
        const engine::render::RenderFrame& frame = view->BuildFrame({64, 64});
        EXPECT_FALSE(frame.items.empty());
        return frame.items.empty() ? nullptr : frame.items.front().material;
    }
    const engine::render::Material* Loaded(const std::string& reference) {
        const auto floor = game::content::FloorAssets::Find(reference);
        return floor ? floor->material.get() : nullptr;
    }
    // Whether material is one of reference's looks: its small copy or its full maps.
    bool IsLookOf(const engine::render::Material* material, const std::string& reference) {
        using game::content::FloorAssets;
        const auto full =
            FloorAssets::HasDetail(reference) ? FloorAssets::FindDetailed(reference) : nullptr;
        return material &&
               (material == Loaded(reference) || (full && material == full->material.get()));
    }
    // Frames (each drawn) until the loader has nothing left, stepping real time so the
    // worker gets on.
    void RunUntilLoaded() {
        for (int frame = 0; frame < 4000 && !loader->Streamer().IsIdle(); ++frame) {
            app.runFrames(1);
            FloorDrawn();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        ASSERT_TRUE(loader->Streamer().IsIdle()) << "the loads never finished";
        app.runFrames(1);
    }

    std::filesystem::path cacheFolder;
    int savedFloorQuality = 0;
    game::content::AssetLoadManager* loader = nullptr;
    game::content::EnvironmentPicker* picker = nullptr;
    std::unique_ptr<FlipViewRenderer> view;
};

TEST_F(FlipViewLoadingTest, AFloorIsDrawnOnceLoadedAndTheOneBeforeStaysOnScreenMeanwhile) {
    const engine::render::Material* standIn = FloorDrawn();
    ASSERT_NE(standIn, nullptr);
    const engine::render::RenderFrame& before = view->BuildFrame({64, 64});
    const engine::render::Cubemap* standInSky = before.environment.sky.get();
    picker->ChangeFloor();
    picker->ChangeEnvironment();
    EXPECT_EQ(FloorDrawn(), standIn) << "drawn before it was loaded";
    RunUntilLoaded();
    const engine::render::Material* wood = FloorDrawn();
    ASSERT_TRUE(IsLookOf(wood, "floor/wood/hq"));
    const engine::render::RenderFrame& after = view->BuildFrame({64, 64});
    EXPECT_NE(after.environment.sky.get(), standInSky);
    EXPECT_EQ(after.environment.sky, game::content::EnvironmentAssets::Find("sky/room"));

    picker->NextFloor();
    EXPECT_EQ(Loaded("floor/marble/hq"), nullptr);
    // The wood stays, in its small copy or its full maps, whichever has come in by now.
    EXPECT_TRUE(IsLookOf(FloorDrawn(), "floor/wood/hq"))
        << "the old floor left the screen before the new one was in";
    RunUntilLoaded();
    ASSERT_NE(Loaded("floor/marble/hq"), nullptr);
    // Its small copy first, then its full maps once they are read back.
    for (int frame = 0; frame < 4000 && !game::content::FloorAssets::HasDetail("floor/marble/hq");
         ++frame) {
        FloorDrawn();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    ASSERT_TRUE(game::content::FloorAssets::HasDetail("floor/marble/hq"));
    EXPECT_EQ(FloorDrawn(),
              game::content::FloorAssets::FindDetailed("floor/marble/hq")->material.get());
}

TEST_F(FlipViewLoadingTest, AFloorWhoseLookCannotBeMadeIsSkippedWithTheLoadersLogLine) {
    picker->ChangeFloor();
    RunUntilLoaded();
    const engine::render::Material* wood = FloorDrawn();
    ASSERT_TRUE(IsLookOf(wood, "floor/wood/hq"));
    engine::core::LogCapture log;
    picker->floorIndex = 2;
    picker->ChangeFloor();
    RunUntilLoaded();
    EXPECT_TRUE(log.Contains("coin load (floor/lava/hq) status: Failed")) << log.Text();
    EXPECT_EQ(FloorDrawn(), wood) << "the floor that could not be made replaced the one shown";
    EXPECT_FALSE(loader->priorityAssetIsloading) << "the failed load kept the queue paused";
}

}  // namespace
