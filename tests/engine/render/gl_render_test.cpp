/*
 * Draws small scenes with GlRenderer on a headless context and judges them by the pixels read back
 * and the renderer's counters. A test usually takes the frame built by MetalOnFloor or Squares,
 * renders it, changes one thing and renders again. ReadPixels and Stats describe the latest
 * Render, so each picture must be read before the next is drawn. Frames hold bare pointers to
 * meshes and materials, which the fixture or the test has to keep alive until the drawing is done.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <utility>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/platform/window.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/png_file.h"
#include "engine/render/procedural/environment_generator.h"
#include "engine/render/procedural/floor_look.h"
#include "engine/render/render_texture.h"
#include "tests/engine/render/headless_gl.h"

namespace engine::render {
namespace {

// Some limits further down are absolute pixel counts, such as the 2000 changed pixels of the
// motion blur test, and need adjusting if this size changes.
constexpr glm::ivec2 VIEWPORT{270, 480};

class GlRenderTest : public engine::test::HeadlessGlTest {
  protected:
    // Runs once before the tests of each suite that uses it, and so again for ScreenEffectsTest,
    // which inherits it.
    static void SetUpTestSuite() {
        // Where no context can be had, renderer stays null and the shared scene is not built.
        OpenHeadlessGl(VIEWPORT);
        if (!renderer)
            return;
        // A flat slab of grey polished metal.
        puckMesh = MeshPrimitives::Box({1.2f, 0.09f, 1.2f});
        puckMaterial = std::make_shared<Material>("Standard");
        puckMaterial->SetColor("_Color", glm::vec4(0.72f, 0.69f, 0.64f, 1.0f));
        puckMaterial->SetFloat("_Metallic", 1.0f);
        puckMaterial->SetFloat("_Roughness", 0.3f);
        WoodSettings wood;
        wood.size = 128;
        floorLook = std::make_unique<FloorLook>(FloorLook::MakeWood(400.0f, 10.0f, wood));
        room = EnvironmentGenerator::Room(32);
    }
    static void TearDownTestSuite() {
        // Let go before the base class's own teardown; as statics they would otherwise live until
        // the process exits.
        puckMesh.reset();
        puckMaterial.reset();
        floorLook.reset();
        room.reset();
        HeadlessGlTest::TearDownTestSuite();
    }

    // The metal slab lying at the origin, seen from 4 units away and a little above, so
    // the far floor meets the sky in the top of the picture.
    static RenderFrame MetalOnFloor() {
        RenderFrame frame;
        frame.viewportSize = VIEWPORT;
        frame.environment.sky = room;
        frame.environment.exposure = 0.6f;
        frame.camera.position = {0.0f, 1.0f, -4.0f};
        frame.camera.fieldOfView = 40.0f;
        frame.camera.LookAt({0.0f, 0.0f, 0.0f});
        // Half the slab's thickness of 0.09, so that it rests on the floor with its top at y =
        // 0.09, the height where the tests probe it.
        glm::mat4 puck = glm::translate(glm::mat4(1.0f), {0.0f, 0.045f, 0.0f});
        // Tests rely on this order: item 0 is the floor, item 1 the slab.
        frame.items = {{floorLook->mesh.get(), floorLook->material.get(), glm::mat4(1.0f)},
                       {puckMesh.get(), puckMaterial.get(), puck}};
        return frame;
    }

    // Averages the square of 2 * radius + 1 pixels a side around a screen point, in levels from 0
    // to 255. Pixels outside the image are left out of the average.
    static glm::vec3 MeanColor(const Image& image, glm::vec2 screen, int radius) {
        glm::vec3 sum(0.0f);
        int count = 0;
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                int x = int(screen.x) + dx;
                // Image rows run from the top: in a picture 480 high, screen y 0 is row 479.
                int y = image.height - 1 - (int(screen.y) + dy);  // screen origin is bottom left
                if (x < 0 || y < 0 || x >= image.width || y >= image.height)
                    continue;
                const std::uint8_t* p = image.At(x, y);
                sum += glm::vec3(p[0], p[1], p[2]);
                ++count;
            }
        }
        // A square wholly outside the image has no pixels to average and gives black instead of a
        // division by zero.
        return count ? sum / float(count) : sum;
    }

    // The sum over the three channels, so it runs from 0 for equal colours to 765 for black
    // against white.
    static float Difference(glm::vec3 a, glm::vec3 b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }

    // Sum of squared differences between neighbouring pixels: how much fine detail there is.
    static double Detail(const Image& image) {
        double sum = 0.0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 1; x < image.width; ++x) {
                // Green alone is compared, and only with the pixel to the left, so detail that
                // runs from row to row does not count here.
                double d = double(image.At(x, y)[1]) - double(image.At(x - 1, y)[1]);
                sum += d * d;
            }
        return sum;
    }

    // The same, between neighbours one step apart (1, 0: across columns; 0, 1: across rows).
    static double DetailAlong(const Image& image, glm::ivec2 step) {
        double sum = 0.0;
        // Starting at the step keeps the neighbour's coordinates from going below zero.
        for (int y = step.y; y < image.height; ++y)
            for (int x = step.x; x < image.width; ++x) {
                double d = double(image.At(x, y)[1]) - double(image.At(x - step.x, y - step.y)[1]);
                sum += d * d;
            }
        return sum;
    }

    // Shared by all tests of a suite. A test that needs a different material copies it first, so
    // that the change does not reach the tests after it.
    static std::shared_ptr<Mesh> puckMesh;
    static std::shared_ptr<Material> puckMaterial;
    static std::unique_ptr<FloorLook> floorLook;
    static std::shared_ptr<Cubemap> room;
};

std::shared_ptr<Mesh> GlRenderTest::puckMesh;
std::shared_ptr<Material> GlRenderTest::puckMaterial;
std::unique_ptr<FloorLook> GlRenderTest::floorLook;
std::shared_ptr<Cubemap> GlRenderTest::room;

TEST_F(GlRenderTest, MetalStandsOutFromFloorAndSky) {
    RenderFrame frame = MetalOnFloor();
    renderer->Render(frame);
    auto image = renderer->ReadPixels();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, VIEWPORT.x);
    ASSERT_EQ(image->height, VIEWPORT.y);
    EXPECT_EQ(renderer->Stats().drawCalls, 3);  // floor, metal, sky

    const glm::vec2 size(VIEWPORT);
    glm::vec2 metal(frame.camera.WorldToScreenPoint({0.0f, 0.09f, 0.0f}, size));
    // The slab ends at z = -0.6, so this point is bare floor between it and the camera.
    glm::vec2 floor(frame.camera.WorldToScreenPoint({0.0f, 0.0f, -1.2f}, size));
    glm::vec2 sky(size.x * 0.5f, size.y - 6.0f);
    glm::vec3 metalColor = MeanColor(*image, metal, 8);
    glm::vec3 floorColor = MeanColor(*image, floor, 8);
    glm::vec3 skyColor = MeanColor(*image, sky, 4);
    // The colours need only be clearly apart; exact levels are not checked.
    EXPECT_GT(Difference(metalColor, floorColor), 60.0f)
        << "metal " << metalColor.r << "," << metalColor.g << "," << metalColor.b << " floor "
        << floorColor.r << "," << floorColor.g << "," << floorColor.b;
    EXPECT_GT(Difference(metalColor, skyColor), 30.0f)
        << "sky " << skyColor.r << "," << skyColor.g << "," << skyColor.b;
    // Wood is redder than it is blue; the metal is nearly grey.
    EXPECT_GT(floorColor.r - floorColor.b, 30.0f);
    EXPECT_LT(std::abs(metalColor.r - metalColor.b), floorColor.r - floorColor.b);
}

// A cube sent a slice at a time (between frames, as a loader sends it) is the same cube the
// first draw would have sent whole, and that draw then sends nothing.
TEST_F(GlRenderTest, ACubeSentInSlicesDrawsAsOneSentWhole) {
    RenderFrame frame = MetalOnFloor();
    frame.environment.sky = EnvironmentGenerator::Room(32);
    renderer->Render(frame);
    renderer->Render(frame);
    const auto whole = renderer->ReadPixels();
    ASSERT_TRUE(whole);

    // A second cube with the same content but a new object, so nothing of it has been sent yet.
    frame.environment.sky = EnvironmentGenerator::Room(32);
    int slices = 0;
    while (!renderer->Prepare(*frame.environment.sky)) {
        ++slices;
        // Ends the loop with a failure should Prepare never report that it is done.
        ASSERT_LT(slices, 100) << "the cube's upload never ends";
    }
    // Only the calls that returned false are counted; the last one, which returned true, is not.
    EXPECT_GE(slices, Cubemap::FACE_COUNT) << "at least a face a slice";
    EXPECT_TRUE(renderer->Prepare(*frame.environment.sky)) << "a cube sent is not sent again";
    renderer->Render(frame);
    EXPECT_EQ(renderer->Stats().uploads, 0);
    const auto sliced = renderer->ReadPixels();
    ASSERT_TRUE(sliced);
    int differing = 0;
    // Counts the bytes more than 2 levels apart, which lets small rounding differences pass.
    for (std::size_t i = 0; i < whole->pixels.size(); ++i)
        differing += std::abs(int(whole->pixels[i]) - int(sliced->pixels[i])) > 2;
    EXPECT_EQ(differing, 0);
}

TEST_F(GlRenderTest, BlobShadowDarkensTheFloor) {
    RenderFrame frame = MetalOnFloor();
    // Takes the slab away, so that the probe at the origin sees the floor itself.
    frame.items.erase(frame.items.begin() + 1);
    renderer->Render(frame);
    auto before = renderer->ReadPixels();
    // The frame keeps only a bare pointer to the material, so this owner must stay in scope until
    // the second Render.
    auto shadow = BlobShadow::MakeMaterial(0.8f, 0.5f);
    frame.items.push_back({BlobShadow::SharedQuad().get(), shadow.get(),
                           BlobShadow::Transform({0, 0, 0}, {0.7f, 0.7f}, 0)});
    renderer->Render(frame);
    auto after = renderer->ReadPixels();
    glm::vec2 centre(frame.camera.WorldToScreenPoint({0, 0, 0}, glm::vec2(VIEWPORT)));
    glm::vec3 lit = MeanColor(*before, centre, 3);
    glm::vec3 shaded = MeanColor(*after, centre, 3);
    EXPECT_LT(shaded.g, lit.g * 0.4f);
}

TEST_F(GlRenderTest, BlurWithoutIterationsCopiesAndWithThemSoftens) {
    RenderFrame frame = MetalOnFloor();
    renderer->Render(frame);
    auto sharp = renderer->ReadPixels();
    // The last value is the number of iterations. With 0 the blur is a single copying pass, which
    // must return the picture byte for byte.
    frame.blur = {true, 1, 3.0f, 0};
    renderer->Render(frame);
    auto copied = renderer->ReadPixels();
    EXPECT_EQ(copied->pixels, sharp->pixels);
    EXPECT_EQ(renderer->Stats().blurPasses, 1);

    frame.blur = {true, 1, 3.0f, 2};
    renderer->Render(frame);
    auto blurred = renderer->ReadPixels();
    EXPECT_EQ(renderer->Stats().blurPasses, 1 + 2 * 2 + 1);  // reduce, two pairs, copy back
    // Blurring evens out neighbours, so their squared differences must fall to less than half.
    EXPECT_LT(Detail(*blurred), Detail(*sharp) * 0.5);
}

// The blur's two passes are one program turned by its direction: stripes across either axis
// must soften. A blur size of 0 makes the reduction a plain copy and the first pair a no-op,
// so only the second pair (taps one texel apart) can soften them.
TEST_F(GlRenderTest, EachBlurDirectionSoftensStripesAcrossIt) {
    struct Case {
        const char* name;
        glm::ivec2 across;
    };
    for (const Case& c : {Case{"columns", {1, 0}}, Case{"rows", {0, 1}}}) {
        SCOPED_TRACE(c.name);
        Image stripes = Image::Filled(64, 64, 4, 255);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // The coordinate that runs across the stripes. Each stripe is 2 texels wide: 0 and
                // 1 are black, 2 and 3 white, and so on.
                const int along = c.across.x ? x : y;
                const std::uint8_t value = (along / 2) % 2 ? 255 : 0;
                // Only the three colour bytes are written; alpha keeps the 255 of the fill.
                std::fill_n(stripes.At(x, y), 3, value);
            }
        std::shared_ptr<Texture> texture = Texture::FromImage(stripes, TextureFormat::RGBA8);
        // Keeps the stripes' edges hard in the sharp picture, so that the softening measured comes
        // from the blur.
        texture->filter = TextureFilter::NEAREST;
        Material screen("Unlit");
        screen.SetTexture("_MainTex", texture);
        screen.cull = CullMode::NONE;
        auto quad = MeshPrimitives::Quad();
        RenderFrame frame;
        frame.viewportSize = VIEWPORT;
        frame.drawSky = false;
        frame.camera.position = {0, 3, 0};
        // Looking straight down, the view is parallel to the y axis, so +z is given as the up
        // direction to fix how the quad lies on screen.
        frame.camera.LookAt({0, 0, 0}, {0, 0, 1});
        frame.items = {{quad.get(), &screen, glm::scale(glm::mat4(1.0f), {6.0f, 1.0f, 6.0f})}};
        renderer->Render(frame);
        auto sharp = renderer->ReadPixels();
        frame.blur = {true, 0, 0.0f, 2};
        renderer->Render(frame);
        auto blurred = renderer->ReadPixels();
        ASSERT_TRUE(sharp && blurred);
        const double before = DetailAlong(*sharp, c.across);
        // Without visible stripes the comparison below would say nothing about the blur.
        ASSERT_GT(before, 0.0);
        EXPECT_LT(DetailAlong(*blurred, c.across), before * 0.5);
    }
}

TEST_F(GlRenderTest, RenderTextureFeedsAMaterial) {
    // The sides differ, so swapped width and height would be noticed.
    RenderTexture target(64, 32);
    RenderFrame offscreen;
    offscreen.target = &target;
    offscreen.drawSky = false;
    offscreen.clearColor = {1.0f, 0.0f, 0.0f, 1.0f};
    renderer->Render(offscreen);
    // After drawing into a target, ReadPixels gives the target's pixels at the target's size, not
    // the viewport's.
    auto inside = renderer->ReadPixels();
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->width, 64);
    EXPECT_EQ(inside->height, 32);

    // A quad showing the target's colour fills the middle of the next frame.
    Material screen("Unlit");
    screen.SetTexture("_MainTex", target.Color());
    screen.cull = CullMode::NONE;
    auto quad = MeshPrimitives::Quad();
    RenderFrame frame;
    frame.viewportSize = VIEWPORT;
    frame.drawSky = false;
    frame.camera.position = {0, 3, 0};
    frame.camera.LookAt({0, 0, 0}, {0, 0, 1});
    frame.items = {{quad.get(), &screen, glm::mat4(1.0f)}};
    renderer->Render(frame);
    auto image = renderer->ReadPixels();
    const std::uint8_t* middle = image->At(VIEWPORT.x / 2, VIEWPORT.y / 2);
    EXPECT_GT(middle[0], 150);
    EXPECT_LT(middle[1], 60);
}

TEST_F(GlRenderTest, ScreenshotIsAPngOfTheFrame) {
    renderer->Render(MetalOnFloor());
    std::string path =
        (std::filesystem::temp_directory_path() / "tossmere_render_capture.png").string();
    // Both formats write to the same path, so the second capture also has to replace an existing
    // file.
    for (ScreenshotFormat format : {ScreenshotFormat::RGB8, ScreenshotFormat::RGB565}) {
        ASSERT_TRUE(renderer->CaptureScreenshot(path, format));
        auto loaded = PngFile::Load(path);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->width, VIEWPORT.x);
        EXPECT_EQ(loaded->height, VIEWPORT.y);
        if (format == ScreenshotFormat::RGB565) {
            // Every red value is one of the 32 levels widened back to 8 bits.
            for (std::size_t i = 0; i < loaded->pixels.size(); i += 4) {
                // Finds the nearest of the 32 levels, then checks that widening it gives the same
                // byte back. For 132 the level is 16, and (16 * 255 + 15) / 31 is 132 again; 133
                // also has level 16 and would fail.
                int level = (loaded->pixels[i] * 31 + 127) / 255;
                ASSERT_EQ(loaded->pixels[i], (level * 255 + 15) / 31);
            }
        }
    }
    std::remove(path.c_str());
}

TEST_F(GlRenderTest, AnItemHiddenByAStencilMarkIsNotDrawnOverTheMarkedItem) {
    // The slab marks the stencil; a red veil nearer the eye, drawn after it, keeps off it.
    RenderFrame frame = MetalOnFloor();
    // A copy, because the shared material must not keep the stencil mark for later tests.
    Material marked = *puckMaterial;
    marked.stencilMark = 1;
    frame.items[1].material = &marked;
    renderer->Render(frame);
    auto before = renderer->ReadPixels();
    ASSERT_TRUE(before);

    Material veil("Unlit");
    veil.SetColor("_Color", {1.0f, 0.0f, 0.0f, 0.8f});
    veil.blend = BlendMode::ALPHA;
    veil.cull = CullMode::NONE;
    // The higher queue has the veil drawn after the slab, whose mark must already be in the
    // stencil when the veil is tested against it.
    veil.renderQueue = 3000;
    veil.stencilHide = 1;
    auto quad = MeshPrimitives::Quad();
    // The veil lies across the sight lines to both probes: at height 0.3 they pass z of about
    // -0.92 and -2.04, inside its span from -3 to 1. Only the stencil can keep it off the slab.
    const glm::mat4 above =
        glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, 0.3f, -1.0f}), {4.0f, 1.0f, 4.0f});
    frame.items.push_back({quad.get(), &veil, above});
    renderer->Render(frame);
    auto after = renderer->ReadPixels();
    ASSERT_TRUE(after);

    const glm::vec2 size(VIEWPORT);
    const glm::vec2 metal(frame.camera.WorldToScreenPoint({0.0f, 0.09f, 0.0f}, size));
    const glm::vec2 floor(frame.camera.WorldToScreenPoint({0.0f, 0.0f, -1.2f}, size));
    EXPECT_LT(Difference(MeanColor(*before, metal, 4), MeanColor(*after, metal, 4)), 3.0f)
        << "the veil shows over the slab";
    const glm::vec3 veiled = MeanColor(*after, floor, 4);
    const glm::vec3 bare = MeanColor(*before, floor, 4);
    // The red veil widens the gap between red and green. Comparing the gap with the bare floor's
    // allows for the wood being reddish already.
    EXPECT_GT(veiled.r - veiled.g, bare.r - bare.g + 40.0f) << "the veil is not drawn elsewhere";
}

TEST_F(GlRenderTest, BadItemsAreSkippedNotDrawn) {
    RenderFrame frame = MetalOnFloor();
    Mesh empty;
    Material unknown("NoSuchShader");
    auto quad = MeshPrimitives::Quad();
    frame.items.push_back({nullptr, &unknown, glm::mat4(1.0f)});
    frame.items.push_back({&empty, &unknown, glm::mat4(1.0f)});
    frame.items.push_back({quad.get(), &unknown, glm::mat4(1.0f)});
    core::LogCapture log;
    renderer->Render(frame);
    // The null mesh and the empty mesh are skipped. The quad with the unknown shader is still
    // drawn, after a log line, which makes four draws with floor, slab and sky.
    EXPECT_EQ(renderer->Stats().itemsSkipped, 2);
    EXPECT_EQ(renderer->Stats().drawCalls, 4);
    EXPECT_TRUE(log.Contains("no shader \"NoSuchShader\"")) << log.Text();
}


// [SECTION] screen effects

// White squares on black, seen from straight above: what the screen effects do to edges.
class ScreenEffectsTest : public GlRenderTest {
  protected:
    // Takes the place of the base fixture's SetUp, so it has to check for a missing context
    // itself.
    void SetUp() override {
        if (!renderer)
            GTEST_SKIP() << "no GL context on this machine";
        quad = MeshPrimitives::Quad();
        white.SetColor("_Color", glm::vec4(1.0f));
        white.cull = CullMode::NONE;
    }

    // A square of side size at height y, seen from 3 units above the origin.
    RenderFrame Squares(std::initializer_list<std::pair<float, float>> squares) {
        // The items point at this fixture's quad and white, so a later change to white also shows
        // in frames already built.
        RenderFrame frame;
        frame.viewportSize = VIEWPORT;
        frame.drawSky = false;
        frame.environment.exposure = 1.0f;
        frame.camera.position = {0.0f, 3.0f, 0.0f};
        frame.camera.LookAt({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        for (auto [y, size] : squares) {
            frame.items.push_back(
                {quad.get(), &white,
                 glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, y, 0.0f}), {size, 1.0f, size})});
        }
        return frame;
    }

    Image Draw(const RenderFrame& frame) {
        renderer->Render(frame);
        std::optional<Image> pixels = renderer->ReadPixels();
        // An ASSERT cannot be used in a function that returns a value, so a failed read is
        // recorded here and an empty image goes back.
        EXPECT_TRUE(pixels.has_value());
        return pixels ? *pixels : Image{};
    }

    // Pixels neither black nor white: the width of the edges.
    static int Partial(const Image& image) {
        // Counts green levels from 25 to 199, which leaves a margin for nearly black and nearly
        // white.
        int count = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                count += image.At(x, y)[1] > 24 && image.At(x, y)[1] < 200;
        return count;
    }

    // Pixels whose green differs by more than a few levels.
    static int Changed(const Image& a, const Image& b) {
        // Both images must have the same size, since b is read at the coordinates of a.
        int count = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                count += std::abs(int(a.At(x, y)[1]) - int(b.At(x, y)[1])) > 12;
        return count;
    }

    std::shared_ptr<Mesh> quad;
    Material white{"Unlit"};
};

TEST_F(ScreenEffectsTest, EachEffectRunsItsPassesAndNoneRunWhenOff) {
    struct Case {
        const char* name;
        PostProcessSettings post;
        int passes;
    };
    PostProcessSettings bloom, motion, lens, all;
    bloom.bloom.enabled = true;  // 5 copies: the threshold, 4 down, 4 up
    motion.motionBlur.enabled = true;  // the tiles' largest motion, then the smear
    lens.depthOfField.enabled = true;
    // All three together take the sum of their passes: 9 + 2 + 1 = 12.
    all = bloom;
    all.motionBlur.enabled = all.depthOfField.enabled = true;
    const std::uint64_t screen = std::uint64_t(VIEWPORT.x) * VIEWPORT.y;
    for (const Case& c : {Case{"none", {}, 0}, Case{"bloom", bloom, 9},
                          Case{"motion blur", motion, 2}, Case{"depth of field", lens, 1},
                          Case{"all", all, 12}}) {
        SCOPED_TRACE(c.name);
        RenderFrame frame = Squares({{0.0f, 1.0f}});
        frame.post = c.post;
        renderer->Render(frame);
        const RenderStats& stats = renderer->Stats();
        EXPECT_EQ(stats.postPasses, c.passes);
        // Motion and depth are drawn only for the effects that read them: the square and the sky.
        EXPECT_EQ(stats.motionDraws, c.post.NeedsMotionAndDepth() ? 2 : 0);
        // Checked for bloom alone, since the other effects add pixels of their own to the same
        // counter.
        if (c.post.bloom.enabled && !c.post.NeedsMotionAndDepth()) {
            EXPECT_LT(stats.postPixels, screen) << "the glow's chain runs below the screen's size";
        }
    }
}

TEST_F(ScreenEffectsTest, BloomSpreadsOnlyWhatIsBrighterThanItsThreshold) {
    // A point 10 pixels outside the square's edge, on screen.
    const glm::vec3 outside = Squares({}).camera.WorldToScreenPoint(
        {0.0f, 0.0f, 0.0f}, glm::vec2(VIEWPORT));
    // Half the square's width in pixels: 240 / tan(20°) is about 659 pixels for a unit at distance
    // 1, times 0.25 / 3 gives about 55. The 20 degrees are half the vertical field of view, which
    // Squares leaves at the camera's default, so the two must agree.
    const float edge = float(VIEWPORT.y) * 0.5f / std::tan(glm::radians(20.0f)) * (0.25f / 3.0f);
    const glm::vec2 probe(outside.x + edge + 10.0f, outside.y);
    // One brightness well above the bloom's threshold and one below it.
    for (float brightness : {6.0f, 0.4f}) {
        SCOPED_TRACE(brightness);
        white.SetColor("_Color", glm::vec4(brightness, brightness, brightness, 1.0f));
        RenderFrame frame = Squares({{0.0f, 0.5f}});
        const float plain = MeanColor(Draw(frame), probe, 1).g;
        frame.post.bloom.enabled = true;
        const float glowing = MeanColor(Draw(frame), probe, 1).g;
        // Without bloom the probe must be black, which proves that it really lies outside the
        // square.
        EXPECT_LT(plain, 2.0f);
        if (brightness > 1.0f)
            EXPECT_GT(glowing, plain + 10.0f) << "a bright square glows past its edge";
        else
            EXPECT_LT(glowing, plain + 2.0f) << "a dim square keeps its edge";
    }
}

TEST_F(ScreenEffectsTest, MotionBlurSmearsWhatMovedAndKeepsWhatStayed) {
    struct Case {
        const char* name;
        bool itemMoved;
        bool cameraTurned;
    };
    for (const Case& c : {Case{"the square moved", true, false},
                          Case{"the camera turned", false, true},
                          Case{"nothing moved", false, false}}) {
        SCOPED_TRACE(c.name);
        RenderFrame frame = Squares({{0.0f, 1.0f}});
        const Image sharp = Draw(frame);
        frame.post.motionBlur.enabled = true;
        if (c.itemMoved) {
            // The translation stands on the left, so it acts in world units after the scaling: the
            // square was 0.3 to the side one frame ago, about 66 pixels on screen.
            frame.items[0].previousTransform =
                glm::translate(glm::mat4(1.0f), {0.3f, 0.0f, 0.0f}) * frame.items[0].transform;
            // The earlier transform is accompanied by this flag; the row where nothing moved sets
            // neither.
            frame.items[0].hasPrevious = true;
        }
        if (c.cameraTurned) {
            Camera before = frame.camera;
            // The camera looks down the y axis with +z up on screen, so a turn about z pans the
            // picture sideways, by about 46 pixels for 4 degrees.
            before.rotation = glm::angleAxis(glm::radians(4.0f), glm::vec3(0, 0, 1)) *
                              before.rotation;
            frame.previousViewProjection =
                before.ProjectionMatrix(float(VIEWPORT.x) / VIEWPORT.y) * before.ViewMatrix();
            frame.hasPreviousCamera = true;
        }
        // Where nothing moved, the effect is still on and its passes still run, yet the picture
        // must come out byte for byte the same.
        const Image blurred = Draw(frame);
        if (c.itemMoved || c.cameraTurned)
            EXPECT_GT(Changed(sharp, blurred), 2000) << "no smear";
        else
            EXPECT_EQ(blurred.pixels, sharp.pixels);
    }
}

TEST_F(ScreenEffectsTest, DepthOfFieldBlursWhatIsOutOfFocusOnly) {
    // The near square is at the focus, 3 units away; the far one 20 units farther, larger so
    // that it covers as much of the screen.
    struct Case {
        const char* name;
        float y, size;
        bool blurred;
    };
    // The far square is 23 units away, and 7.7 / 23 is about 1 / 3, the same size on screen as the
    // near one. Their edges are therefore equally long and the pixel counts comparable.
    for (const Case& c : {Case{"in focus", 0.0f, 1.0f, false},
                          Case{"far behind", -20.0f, 7.7f, true}}) {
        SCOPED_TRACE(c.name);
        RenderFrame frame = Squares({{c.y, c.size}});
        // The far plane has to lie beyond the 23 units of the far square.
        frame.camera.farClip = 100.0f;
        const Image sharp = Draw(frame);
        frame.post.depthOfField.enabled = true;
        frame.post.depthOfField.focusDistance = 3.0f;
        frame.post.depthOfField.maxRadius = 0.02f;
        const Image lens = Draw(frame);
        // Out of focus, the edge widens into many grey pixels; in focus, the count may rise by
        // fewer than 20.
        if (c.blurred)
            EXPECT_GT(Partial(lens), Partial(sharp) * 3 + 200);
        else
            EXPECT_LT(Partial(lens), Partial(sharp) + 20);
    }
}

// The shaders must stay within GLES 3.0: build them all on an ES context when there is one.
TEST(GlesShaders, AllProgramsBuildOnAnEs3Context) {
    platform::WindowSettings settings;
    settings.headless = true;
    settings.gles = true;
    settings.width = 64;
    settings.height = 64;
    // Declared before the renderer, so it is destroyed after it and the context outlives the
    // renderer's GL objects.
    auto window = platform::Window::Create(settings);
    if (!window)
        GTEST_SKIP() << "no GLES 3.0 context can be created here";
    core::LogCapture log;
    auto renderer = GlRenderer::Create();
    ASSERT_TRUE(renderer) << log.Text();
    RenderFrame frame;
    frame.viewportSize = {64, 64};
    // Turned on so that the blur's passes run on this context too, not just the plain drawing.
    frame.blur.enabled = true;
    renderer->Render(frame);
    EXPECT_FALSE(log.Contains("GL error")) << log.Text();
    EXPECT_TRUE(renderer->ReadPixels());
}

}  // namespace
}  // namespace engine::render
