// The coin camera's views as the flip view's renderer sees and draws them, in the whole
// headless flip scene: in the coin view the whole coin, at every spin the finger can give it
// and at every size of the catalogue, stays in front of the near plane, inside the far plane
// and the sides of the view, and above the table; drawn, no part of its rim or face is cut.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/rotation.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/window.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/png_file.h"
#include "game/flip/camera_tracker.h"
#include "game/flip/coin.h"
#include "game/flip/coin_camera.h"
#include "game/graphics/flip_view_renderer.h"
#include "tests/game/flip/coin_scene_fixture.h"
#include "tests/game/graphics/headless_gl.h"

namespace game::flip::test {
namespace {

using engine::render::Image;
using game::graphics::FlipViewRenderer;

constexpr glm::ivec2 VIEWPORT{270, 480};
// The reference coin is 24.26 mm across; the largest coin of the catalogue (38.1 mm, a
// silver dollar) is this many times its size.
constexpr float LARGEST_SCALE = 38.1f / 24.26f;
// The table's surface.
constexpr float FLOOR_Y = 0.0f;

struct Sphere {
    glm::vec3 centre;
    float radius;
};

// How far inside each side of camera's view (near, far, left, right, bottom, top) the
// sphere lies: negative when it reaches past that side.
struct Clearance {
    float near, far, sides;
};

Clearance ClearanceOf(const engine::render::Camera& camera, float aspect, const Sphere& s) {
    const glm::vec3 d = s.centre - camera.position;
    const float x = glm::dot(d, camera.Right());
    const float y = glm::dot(d, camera.Up());
    const float z = glm::dot(d, camera.Forward());
    const float tv = std::tan(glm::radians(0.5f * camera.fieldOfView));
    const float th = tv * aspect;
    // Signed distance to the side plane through the eye at half-tangent t.
    auto side = [&](float lateral, float t) {
        return (t * z - std::fabs(lateral)) / std::sqrt(1.0f + t * t) - s.radius;
    };
    return {z - s.radius - camera.nearClip, camera.farClip - (z + s.radius),
            std::min(side(x, th), side(y, tv))};
}

class CoinCameraViewTest : public CoinSceneTest {
  protected:
    static void SetUpTestSuite() {
        game::test::OpenHeadlessGl(VIEWPORT, window, renderer);
        // The look is plain CPU data until drawn: the view's camera is there without GL.
        view = std::make_unique<FlipViewRenderer>(game::graphics::FlipViewQuality::Lowest());
        view->ShowLooks(
            FlipViewRenderer::ReferenceLooks(game::graphics::FlipViewQuality::Lowest()));
    }
    static void TearDownTestSuite() {
        view.reset();
        renderer.reset();
        window.reset();
    }

    void SetUp() override {
        input->SetScreenSize(VIEWPORT.x * 4, VIEWPORT.y * 4);
        StartReady();
    }

    // Taps the coin of that scale into the coin view and waits for the camera to settle
    // above it; then stops the coin's own spin.
    void Inspect(float scale) {
        engine::scene::Object* body = controller()->flipObject.Get();
        ASSERT_NE(body, nullptr);
        body->transform().SetLocalScale(glm::vec3(scale));
        CoinCamera::instance->GetAdjustedDistance();
        controller()->CoinTapped();
        ASSERT_TRUE(coin()->inspectMode);
        app.runFrames(300);
        inspected = coin()->Rotation();
        coin()->rb->SetAngularVelocity(glm::vec3(0.0f));
    }

    // The coin turned from its inspected pose by degrees about the axis the finger turns it
    // about (the camera's right for an up-down drag, its forward-on-the-table for sideways).
    void Spin(float degrees, bool sideways) {
        const float yaw = CoinCamera::instance->currentRotationAngle;
        const glm::vec3 axis = engine::core::TurnAboutVertical(
            sideways ? engine::core::FORWARD : glm::vec3(1.0f, 0.0f, 0.0f), yaw);
        const glm::quat r = glm::angleAxis(glm::radians(degrees), axis) * inspected;
        Coin* c = coin();
        c->rb->SetPositionAndRotation(c->rb->position(), r);
        c->transform().SetPositionAndRotation(c->rb->position(), r);
    }

    // Points of the rim's two edges in world space, as the coin stands now.
    std::vector<glm::vec3> RimPoints() const {
        const Coin* c = coin();
        const glm::mat4 m = c->transform().localToWorldMatrix();
        std::vector<glm::vec3> points;
        for (int i = 0; i < 64; ++i) {
            const float a = 2.0f * glm::pi<float>() * float(i) / 64.0f;
            for (float z : {-0.5f, 0.5f}) {
                points.emplace_back(m * glm::vec4(0.5f * c->referenceDiameter * std::cos(a),
                                                  0.5f * c->referenceDiameter * std::sin(a),
                                                  z * c->referenceThickness, 1.0f));
            }
        }
        return points;
    }

    Image Draw(const char* what) {
        view->Render(*renderer, VIEWPORT);
        std::optional<Image> pixels = renderer->ReadPixels();
        EXPECT_TRUE(pixels.has_value());
        if (const char* folder = std::getenv("FLIP_VIEW_SHOTS"); folder && pixels) {
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            engine::render::PngFile::Save(
                std::string(folder) + "/" + test->name() + "_" + what + ".png", *pixels);
        }
        return pixels ? *pixels : Image{};
    }

    // Moves the coin, the camera and its tracked point together by offset.
    void MoveAll(glm::vec3 offset) {
        Coin* c = coin();
        const glm::vec3 p = c->rb->position() + offset;
        c->rb->SetPositionAndRotation(p, c->rb->rotation());
        c->transform().SetPosition(p);
        CoinCamera& camera = *CoinCamera::instance;
        camera.transform().SetPosition(camera.transform().position() + offset);
        CameraTracker& tracker = *CameraTracker::instance;
        tracker.transform().SetPosition(tracker.transform().position() + offset);
    }

    glm::quat inspected{1.0f, 0.0f, 0.0f, 0.0f};

    static inline std::unique_ptr<engine::platform::Window> window;
    static inline std::unique_ptr<engine::render::GlRenderer> renderer;
    static inline std::unique_ptr<FlipViewRenderer> view;
};

TEST_F(CoinCameraViewTest, TheWholeCoinStaysInViewAndAboveTheTableAtEverySpinAndSize) {
    const float aspect = float(VIEWPORT.x) / float(VIEWPORT.y);
    bool first = true;
    for (float scale : {0.75f, 1.0f, 1.2f, 1.4f, LARGEST_SCALE}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        if (!first) {
            controller()->BackButtonPressed();
            ASSERT_TRUE(app.runUntil([&] { return controller()->isFlipReady; }, 5.0f));
        }
        first = false;
        Inspect(scale);
        if (HasFatalFailure())
            return;
        const engine::render::Camera camera = view->BuildFrame(VIEWPORT).camera;
        EXPECT_EQ(camera.nearClip, CoinCamera::lensNearClip) << "the camera's lens is not drawn";
        EXPECT_EQ(camera.fieldOfView, CoinCamera::lensFieldOfView);
        const Sphere sphere{coin()->Position(), coin()->BoundingRadius()};
        const Clearance c = ClearanceOf(camera, aspect, sphere);
        EXPECT_GT(c.near, 0.0f) << "the coin reaches through the near plane";
        EXPECT_GT(c.far, 0.0f) << "the coin reaches past the far plane";
        EXPECT_GT(c.sides, 0.0f) << "the coin reaches past the edge of the view";
        EXPECT_GT(sphere.centre.y - sphere.radius, FLOOR_Y)
            << "a spin takes the coin into the table: centre " << sphere.centre.y << ", radius "
            << sphere.radius;

        // The coin itself at every tenth of a turn of both drags.
        float lowest = 1e9f, nearest = 1e9f;
        for (bool sideways : {false, true}) {
            for (int step = 0; step < 36; ++step) {
                Spin(10.0f * float(step), sideways);
                const engine::render::Camera now = view->BuildFrame(VIEWPORT).camera;
                for (const glm::vec3& p : RimPoints()) {
                    const glm::vec3 screen = now.WorldToScreenPoint(p, glm::vec2(VIEWPORT));
                    nearest = std::min(nearest, screen.z);
                    lowest = std::min(lowest, p.y);
                    EXPECT_TRUE(screen.x >= 0.0f && screen.x <= VIEWPORT.x && screen.y >= 0.0f &&
                                screen.y <= VIEWPORT.y)
                        << "rim off screen at " << 10 * step << " degrees"
                        << (sideways ? " sideways" : "") << ": " << screen.x << ", " << screen.y;
                    if (HasFailure())
                        return;
                }
            }
        }
        EXPECT_GT(nearest, camera.nearClip) << "nearest rim point";
        EXPECT_GT(lowest, FLOOR_Y) << "lowest rim point";
    }
}

TEST_F(CoinCameraViewTest, TheCameraNeverCutsTheCoinWhileItMovesIntoTheCoinView) {
    engine::scene::Object* body = controller()->flipObject.Get();
    body->transform().SetLocalScale(glm::vec3(LARGEST_SCALE));
    CoinCamera::instance->GetAdjustedDistance();
    controller()->CoinTapped();
    // The coin spins over on its own as it rises, while the camera comes down over it.
    for (int frame = 0; frame < 240; ++frame) {
        app.runFrames(1);
        const engine::render::Camera camera = view->BuildFrame(VIEWPORT).camera;
        float nearest = 1e9f;
        for (const glm::vec3& p : RimPoints())
            nearest = std::min(nearest, camera.WorldToScreenPoint(p, glm::vec2(VIEWPORT)).z);
        ASSERT_GT(nearest, camera.nearClip) << "frame " << frame;
    }
}

// Drawn for real, the largest coin turned by the finger so that, lifted too little, part of
// it would be inside the table: every pixel of the coin is the same as when the coin and the
// camera are far above the table together, where nothing can cut it (the light and the
// room's reflections come from infinitely far, so the coin looks the same there).
TEST_F(CoinCameraViewTest, DrawnTheSpunCoinIsNeverCutByTheTable) {
    if (!renderer)
        GTEST_SKIP() << "no GL context on this machine";
    Inspect(LARGEST_SCALE);
    if (HasFatalFailure())
        return;
    CoinCamera::instance->PauseForGraphicsDetect();  // hold the camera where it settled
    const glm::vec3 high(0.0f, 50.0f, 0.0f);
    const glm::vec3 away(60.0f, 0.0f, 0.0f);
    for (float degrees : {40.0f, 65.0f, 90.0f}) {
        SCOPED_TRACE(std::to_string(degrees) + " degrees");
        Spin(degrees, false);
        const Image inPlace = Draw(("in_place_" + std::to_string(int(degrees))).c_str());
        MoveAll(high);
        const Image lifted = Draw(("lifted_" + std::to_string(int(degrees))).c_str());
        const game::graphics::CoinOnScreen box = view->coinOnScreen();
        ASSERT_TRUE(box.visible);
        // The same lifted view without the coin: the pixels that change are the coin's.
        Coin* c = coin();
        const glm::vec3 at = c->rb->position();
        c->rb->SetPositionAndRotation(at + away, c->rb->rotation());
        c->transform().SetPosition(at + away);
        const Image empty = Draw(("empty_" + std::to_string(int(degrees))).c_str());
        c->rb->SetPositionAndRotation(at, c->rb->rotation());
        c->transform().SetPosition(at);
        MoveAll(-high);

        int coinPixels = 0, cut = 0;
        glm::ivec2 lo(VIEWPORT), hi(-1);
        for (int y = 0; y < VIEWPORT.y; ++y) {
            for (int x = 0; x < VIEWPORT.x; ++x) {
                const std::uint8_t* l = lifted.At(x, y);
                const std::uint8_t* e = empty.At(x, y);
                const std::uint8_t* p = inPlace.At(x, y);
                int changed = 0, differs = 0;
                for (int k = 0; k < 3; ++k) {
                    changed = std::max(changed, std::abs(int(l[k]) - int(e[k])));
                    differs = std::max(differs, std::abs(int(l[k]) - int(p[k])));
                }
                if (changed < 24)
                    continue;
                ++coinPixels;
                cut += differs > 40 ? 1 : 0;
                const int up = VIEWPORT.y - 1 - y;  // rows of the image run top first
                lo = glm::min(lo, glm::ivec2(x, up));
                hi = glm::max(hi, glm::ivec2(x, up));
            }
        }
        ASSERT_GT(coinPixels, 500) << "the coin is hardly drawn";
        EXPECT_LT(cut, coinPixels / 100)
            << cut << " of " << coinPixels << " coin pixels show something else in place";
        // Nothing cut at the view's near side either: the drawn coin reaches the projected rim.
        EXPECT_LE(float(lo.y), box.min.y + 6.0f);
        EXPECT_GE(float(hi.y), box.max.y - 6.0f);
        EXPECT_LE(float(lo.x), box.min.x + 6.0f);
        EXPECT_GE(float(hi.x), box.max.x - 6.0f);
    }
}

// Seeded flips of every strength, each watched from its launch to its reveal and on until
// the camera has settled: the face that landed up reads upright, its image's top (the
// mesh's +y, as the renderer draws the coin) pointing up the screen, and every flip closes
// in on the coin at its reveal.
TEST_F(CoinCameraViewTest, EveryRevealZoomsInAndReadsTheFaceUpright) {
    const int flips = 40;
    int upright = 0, zoomed = 0;
    std::string failures;
    for (int n = 0; n < flips; ++n) {
        const float strength = n % 8 == 7 ? 6.2f : engine::core::Random::Range(0.3f, 3.1f);
        const float torque = engine::core::Random::Range(0.1f, 1.0f);
        const glm::vec3 restEye = CoinCamera::instance->transform().position() - coin()->Position();
        Flip(strength, torque);
        ASSERT_TRUE(controller()->isFlipping) << "flip " << n << " did not launch";
        ASSERT_TRUE(RunUntilRevealed(90.0f)) << "flip " << n << " never revealed";
        // The reveal's view: nearest the coin in the seconds after it, and where the camera
        // has settled when the coin is ready again and left alone.
        float nearest = 1e9f;
        for (int frame = 0; frame < 60 * 3; ++frame) {
            app.runFrames(1);
            nearest = std::min(nearest, glm::length(CoinCamera::instance->transform().position() -
                                                    coin()->Position()));
        }
        // Long enough for the widest swing: a coin whose faces are turned against each other
        // takes the camera half a turn further round to show its heads.
        app.runFrames(60 * 8);
        const engine::render::RenderFrame& frame = view->BuildFrame(VIEWPORT);
        const engine::render::RenderItem* drawn = nullptr;
        for (const engine::render::RenderItem& item : frame.items) {
            if (item.material == view->coinLook().material.get())
                drawn = &item;
        }
        ASSERT_NE(drawn, nullptr);
        const glm::vec3 centre(drawn->transform[3]);
        // A coin whose faces are turned against each other has its heads image drawn half a
        // turn round: its top toward the mesh's -y.
        const bool headsUp = (coin()->Rotation() * glm::vec3(0.0f, 0.0f, 1.0f)).y > 0.0f;
        const float imageTop = coin()->orientation && headsUp ? -0.5f : 0.5f;
        const glm::vec3 top(drawn->transform * glm::vec4(0.0f, imageTop, 0.0f, 1.0f));
        const glm::vec2 a(frame.camera.WorldToScreenPoint(centre, glm::vec2(VIEWPORT)));
        const glm::vec2 b(frame.camera.WorldToScreenPoint(top, glm::vec2(VIEWPORT)));
        const glm::vec2 up = glm::normalize(b - a);
        // Within 15 degrees of straight up the screen.
        const bool reads = up.y > std::cos(glm::radians(15.0f));
        // Closer than 60 % of the resting view's distance from the eye to the coin.
        const bool closes = nearest < 0.6f * glm::length(restEye);
        upright += reads;
        zoomed += closes;
        if (!reads || !closes) {
            failures += "flip " + std::to_string(n) + " (strength " + std::to_string(strength) +
                        "): image up on screen (" + std::to_string(up.x) + ", " +
                        std::to_string(up.y) + ") " + (headsUp ? "heads" : "tails") + " up, tilt " +
                        std::to_string((coin()->Rotation() * glm::vec3(0.0f, 0.0f, 1.0f)).y) +
                        ", spin " + std::to_string(glm::length(coin()->rb->angularVelocity())) +
                        ", nearest " + std::to_string(nearest) + " of a resting " +
                        std::to_string(glm::length(restEye)) + "\n";
        }
        ASSERT_TRUE(controller()->isFlipReady);
    }
    EXPECT_EQ(upright, flips) << failures;
    EXPECT_EQ(zoomed, flips) << failures;
}

}  // namespace
}  // namespace game::flip::test
