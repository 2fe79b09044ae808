// The UI drawn by the real renderer on a headless GL context: shapes and slices land on the
// pixels the layout gives them.

#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "tests/engine/render/headless_gl.h"

namespace engine::ui {
namespace {

constexpr glm::ivec2 VIEWPORT{270, 480};

class GlUiTest : public engine::test::HeadlessGlTest {
  protected:
    static void SetUpTestSuite() { OpenHeadlessGl(VIEWPORT); }

    // The pixel at a screen point (origin bottom left) of the last frame.
    static glm::ivec3 Pixel(const render::Image& image, int x, int y) {
        const std::uint8_t* p = image.At(x, image.height - 1 - y);
        return {p[0], p[1], p[2]};
    }
    static bool Near(glm::ivec3 a, glm::ivec3 b) {
        return std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.z - b.z) <= 12;
    }

    static Image& Place(Element& parent, glm::vec2 min, glm::vec2 size) {
        Image& image = parent.Add<Image>();
        image.SetAnchor({0, 0});
        image.SetPivot({0, 0});
        image.SetPosition(min);
        image.SetSize(size);
        return image;
    }
};

// A 6×6 texture in nine 2×2 blocks: red, green, blue and white corners (top left, top
// right, bottom left, bottom right), grey edges and a yellow centre.
std::shared_ptr<render::Texture> NineBlocks() {
    render::Image image = render::Image::Filled(6, 6, 4, 255);
    const glm::ivec3 colors[3][3] = {{{255, 0, 0}, {128, 128, 128}, {0, 255, 0}},
                                     {{128, 128, 128}, {255, 255, 0}, {128, 128, 128}},
                                     {{0, 0, 255}, {128, 128, 128}, {255, 255, 255}}};
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 6; ++column) {
            std::uint8_t* p = image.At(column, row);  // row 0 is the top
            const glm::ivec3 c = colors[row / 2][column / 2];
            p[0] = std::uint8_t(c.x);
            p[1] = std::uint8_t(c.y);
            p[2] = std::uint8_t(c.z);
        }
    }
    auto texture = render::Texture::FromImage(image, render::TextureFormat::RGBA8);
    texture->filter = render::TextureFilter::NEAREST;
    texture->wrap = render::TextureWrap::CLAMP;
    return texture;
}

TEST_F(GlUiTest, RoundedRectNineSliceAndMaskLandOnTheirPixels) {
    CanvasSettings settings;
    settings.referenceResolution = glm::vec2(VIEWPORT);  // one unit, one pixel
    Canvas canvas(settings);
    canvas.SetScreen(VIEWPORT);

    Image& rounded = Place(canvas.Root(), {40, 40}, {120, 80});
    rounded.SetColor({1, 0, 0, 1});
    rounded.SetCornerRadius(30);

    Image& panel = Place(canvas.Root(), {150, 250}, {100, 120});
    panel.SetTexture(NineBlocks());
    panel.SetBorder(glm::vec4(2));
    panel.SetBorderScale(5);  // 10-pixel corners

    Element& window = canvas.Root().Add<Element>("mask");
    window.SetAnchor({0, 0});
    window.SetPivot({0, 0});
    window.SetPosition({20, 300});
    window.SetSize({60, 60});
    window.SetMask(true);
    Place(window, {0, 0}, {200, 200}).SetColor({0, 1, 0, 1});

    render::RenderFrame frame = BlackFrame(VIEWPORT);
    canvas.Draw(frame);
    RenderWithoutGlError(frame);
    EXPECT_EQ(renderer->Stats().overlayDraws, 1)
        << "the solid and textured images share a batch, and the mask cuts its quads";
    auto image = renderer->ReadPixels();
    ASSERT_TRUE(image);

    const glm::ivec3 red{255, 0, 0}, black{0, 0, 0};
    struct Probe {
        const char* what;
        glm::ivec2 at;
        glm::ivec3 color;
    };
    const Probe probes[] = {
        {"rounded rect centre", {100, 80}, red},
        {"rounded rect straight left edge", {41, 80}, red},
        {"left of the rounded rect", {37, 80}, black},
        {"cut-off bottom-left corner", {42, 42}, black},
        {"cut-off top-right corner", {157, 117}, black},
        {"inside the corner's arc", {52, 52}, red},
        {"nine-slice top left", {155, 365}, red},
        {"nine-slice top right", {245, 365}, {0, 255, 0}},
        {"nine-slice bottom left", {155, 255}, {0, 0, 255}},
        {"nine-slice bottom right", {245, 255}, {255, 255, 255}},
        {"nine-slice left edge, stretched", {155, 310}, {128, 128, 128}},
        {"nine-slice top edge, stretched", {200, 365}, {128, 128, 128}},
        {"nine-slice centre", {200, 310}, {255, 255, 0}},
        {"inside the mask", {50, 330}, {0, 255, 0}},
        {"masked off to the right", {100, 330}, black},
        {"masked off above", {50, 380}, black},
    };
    for (const Probe& probe : probes) {
        const glm::ivec3 got = Pixel(*image, probe.at.x, probe.at.y);
        EXPECT_TRUE(Near(got, probe.color))
            << probe.what << " at (" << probe.at.x << ", " << probe.at.y << "): got (" << got.x
            << ", " << got.y << ", " << got.z << "), want (" << probe.color.x << ", "
            << probe.color.y << ", " << probe.color.z << ")";
    }
}

// Four textures taking turns share one draw: each quad samples the slot it was given.
TEST_F(GlUiTest, ImagesOfFourTexturesTakingTurnsDrawInOneCall) {
    CanvasSettings settings;
    settings.referenceResolution = glm::vec2(VIEWPORT);
    Canvas canvas(settings);
    canvas.SetScreen(VIEWPORT);
    const glm::vec4 colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    std::shared_ptr<render::Texture> textures[4];
    for (int i = 0; i < 4; ++i) {
        textures[i] = render::Texture::Solid(colors[i]);
    }
    for (int i = 0; i < 12; ++i) {
        Image& image =
            Place(canvas.Root(), {10 + float(i % 6) * 40, 100 + float(i / 6) * 60}, {30, 30});
        image.SetTexture(textures[i % 4]);
    }
    render::RenderFrame frame = BlackFrame(VIEWPORT);
    canvas.Draw(frame);
    RenderWithoutGlError(frame);
    EXPECT_EQ(renderer->Stats().overlayDraws, 1);
    auto image = renderer->ReadPixels();
    ASSERT_TRUE(image);
    for (int i = 0; i < 12; ++i) {
        const glm::ivec3 want = glm::ivec3(colors[i % 4] * 255.0f);
        const glm::ivec3 got = Pixel(*image, 25 + (i % 6) * 40, 115 + (i / 6) * 60);
        EXPECT_TRUE(Near(got, want))
            << "image " << i << ": got (" << got.x << ", " << got.y << ", " << got.z << ")";
    }
}

TEST_F(GlUiTest, SoftShadowFadesOutwardAndHalfAlphaBlends) {
    CanvasSettings settings;
    settings.referenceResolution = glm::vec2(VIEWPORT);
    Canvas canvas(settings);
    canvas.SetScreen(VIEWPORT);
    Image& back = Place(canvas.Root(), {0, 0}, {270, 480});
    back.SetColor({1, 1, 1, 1});
    Image& card = Place(canvas.Root(), {85, 190}, {100, 100});
    card.SetColor({0, 0, 1, 0.5f});
    Shadow shadow;
    shadow.enabled = true;
    shadow.color = {0, 0, 0, 1};
    shadow.offset = {0, 0};
    shadow.blur = 40;
    card.SetShadow(shadow);

    render::RenderFrame frame;
    frame.viewportSize = VIEWPORT;
    frame.drawSky = false;
    canvas.Draw(frame);
    renderer->Render(frame);
    auto image = renderer->ReadPixels();
    ASSERT_TRUE(image);
    // Left of the card, going outward: darker near the box's edge, white past the blur.
    const int near = Pixel(*image, 80, 240).x;
    const int mid = Pixel(*image, 70, 240).x;
    const int far = Pixel(*image, 40, 240).x;
    EXPECT_LT(near, mid);
    EXPECT_LT(mid, far);
    EXPECT_GT(far, 245);
    EXPECT_GT(near, 40) << "a soft edge, not a hard one";
    EXPECT_LT(near, 200);
    // Half-transparent blue over the shadow's black core: (0, 0, ~128).
    const glm::ivec3 centre = Pixel(*image, 135, 240);
    EXPECT_TRUE(Near(centre, {0, 0, 128})) << centre.x << ", " << centre.y << ", " << centre.z;
}

}  // namespace
}  // namespace engine::ui
