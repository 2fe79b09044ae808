#include "engine/ui/draw_list.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "engine/render/null_renderer.h"
#include "engine/render/render_frame.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "tests/engine/ui/fake_text_layouter.h"
#include "tests/support/allocation_counter.h"

namespace engine::ui {
namespace {

using render::Texture;

std::shared_ptr<Texture> Checker(int size) {
    render::Image image = render::Image::Filled(size, size, 4, 255);
    return Texture::FromImage(image, render::TextureFormat::RGBA8);
}

Image& AddImage(Element& parent, glm::vec2 min, glm::vec2 size,
                std::shared_ptr<Texture> texture = nullptr) {
    Image& image = parent.Add<Image>();
    image.SetAnchor({0, 0});
    image.SetPivot({0, 0});
    image.SetPosition(min);
    image.SetSize(size);
    image.SetTexture(std::move(texture));
    return image;
}

// Draws the canvas through the counting renderer: the draw calls the overlay costs.
int DrawCalls(Canvas& canvas) {
    render::RenderFrame frame;
    canvas.Draw(frame);
    render::NullRenderer renderer;
    renderer.Render(frame);
    EXPECT_EQ(renderer.Stats().overlayDraws, renderer.Stats().drawCalls);
    return renderer.Stats().drawCalls;
}

TEST(DrawListBatching, AWholeScreenOfImagesOnOneTextureIsOneDraw) {
    Canvas canvas;
    auto atlas = Checker(8);
    for (int i = 0; i < 300; ++i) {
        Image& image = AddImage(canvas.Root(), {float(i % 20) * 50, float(i / 20) * 120}, {40, 100},
                                i % 3 == 0 ? nullptr : atlas);  // solid ones join any batch
        image.SetCornerRadius(float(i % 4) * 4);
    }
    EXPECT_EQ(DrawCalls(canvas), 1);
    EXPECT_EQ(canvas.GetDrawList().QuadCount(), 300u);
    EXPECT_EQ(canvas.GetDrawList().GetMesh().Indices().size(), 300u * 6);
}

TEST(DrawListBatching, AFifthImageTextureSplitsBatchesInDrawOrder) {
    Canvas canvas;
    std::vector<std::shared_ptr<Texture>> t;
    for (int i = 0; i < 6; ++i) t.push_back(Checker(4));
    AddImage(canvas.Root(), {0, 0}, {10, 10}, t[0]);
    AddImage(canvas.Root(), {20, 0}, {10, 10});  // solid: joins any batch
    AddImage(canvas.Root(), {40, 0}, {10, 10}, t[1]);
    AddImage(canvas.Root(), {60, 0}, {10, 10}, t[0]);  // back to the first: its slot again
    AddImage(canvas.Root(), {80, 0}, {10, 10}, t[2]);
    AddImage(canvas.Root(), {100, 0}, {10, 10}, t[3]);  // four slots taken
    AddImage(canvas.Root(), {120, 0}, {10, 10}, t[4]);  // a fifth: splits
    Image& mask = AddImage(canvas.Root(), {0, 100}, {100, 100}, t[4]);
    mask.SetMask(true);
    AddImage(mask, {10, 10}, {10, 10}, t[0]);           // clipped, and still the same batch
    AddImage(mask, {500, 500}, {10, 10}, t[0]);         // entirely outside the mask: dropped
    AddImage(canvas.Root(), {200, 0}, {10, 10}, t[5]);  // unclipped again, same batch
    canvas.BuildDrawList();
    const DrawList& list = canvas.GetDrawList();
    const auto& batches = list.Batches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].indexCount, 6u * 6);
    EXPECT_EQ(batches[1].firstIndex, batches[0].indexCount) << "batches follow in the mesh";
    EXPECT_EQ(batches[1].indexCount, 4u * 6);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(batches[0].images[std::size_t(i)], t[std::size_t(i)]) << "slot " << i;
    EXPECT_EQ(batches[1].images[0], t[4]);
    EXPECT_EQ(batches[1].images[1], t[0]);
    EXPECT_EQ(batches[1].images[2], t[5]);
    EXPECT_EQ(list.QuadCount(), 10u);
    // Each quad names its slot in the position's z (-1 - slot).
    const auto& v = list.GetMesh().Vertices();
    const float slots[] = {-1, -1, -2, -1, -3, -4, -1, -1, -2, -3};
    for (std::size_t q = 0; q < 10; ++q) EXPECT_EQ(v[q * 4].position.z, slots[q]) << "quad " << q;

    render::RenderFrame frame;
    canvas.Draw(frame);
    ASSERT_EQ(frame.overlay.size(), 2u);
    for (const render::OverlayDraw& draw : frame.overlay)
        EXPECT_FALSE(draw.clip) << "masks are cut into the quads, no scissor";
    EXPECT_EQ(frame.overlay[1].material->GetTexture("_MainTex"), t[4]);
    EXPECT_EQ(frame.overlay[1].material->GetTexture("_MainTex2"), t[5]);
    EXPECT_EQ(DrawCalls(canvas), 2);
}

struct InterleavingCase {
    const char* name;
    // Builds the screen; the fake layouter's atlas is the glyph texture.
    void (*build)(Canvas&, const std::shared_ptr<test::FakeTextLayouter>&,
                  const std::shared_ptr<Texture>& icons, const std::shared_ptr<Texture>& other);
    int draws;
};

void PrintTo(const InterleavingCase& c, std::ostream* os) {
    *os << c.name;
}

Label& AddLabel(Element& parent, const std::shared_ptr<test::FakeTextLayouter>& text, glm::vec2 min,
                const char* what) {
    Label& label = parent.Add<Label>(text);
    label.SetAnchor({0, 0});
    label.SetPivot({0, 0});
    label.SetPosition(min);
    label.SetSize({80, 30});
    label.SetText(what);
    return label;
}

// An icon with its number, 200 times, in a strip under a mask: what the history shows.
void IconsAndNumbersUnderMasks(Canvas& canvas, const std::shared_ptr<test::FakeTextLayouter>& text,
                               const std::shared_ptr<Texture>& icons,
                               const std::shared_ptr<Texture>&) {
    AddLabel(canvas.Root(), text, {0, 1500}, "HEADS");
    Image& strip = AddImage(canvas.Root(), {0, 100}, {1080, 300});
    strip.SetColor({0, 0, 0, 0.5f});
    strip.SetMask(true);
    for (int i = 0; i < 200; ++i) {
        Image& icon = AddImage(strip, {float(i) * 90 - 45, 20}, {80, 80}, icons);
        icon.SetCornerRadius(8);
        Element& cell = icon.Add<Element>();
        cell.Stretch();
        cell.SetMask(true);  // a mask inside a mask
        AddLabel(cell, text, {0, 10}, "12");
    }
    AddLabel(canvas.Root(), text, {0, 1400}, "7");
}

void GlyphsOnSeveralPages(Canvas& canvas, const std::shared_ptr<test::FakeTextLayouter>& text,
                          const std::shared_ptr<Texture>& icons, const std::shared_ptr<Texture>&) {
    for (int i = 0; i < 20; ++i) {
        text->layer = i % 2;  // laid out now, on that page
        AddLabel(canvas.Root(), text, {0, float(i) * 40}, "page").SetText(i % 2 ? "odd" : "even");
        canvas.BuildDrawList();
        AddImage(canvas.Root(), {100, float(i) * 40}, {30, 30}, icons);
    }
}

void ASecondIconTextureInTheMiddle(Canvas& canvas,
                                   const std::shared_ptr<test::FakeTextLayouter>& text,
                                   const std::shared_ptr<Texture>& icons,
                                   const std::shared_ptr<Texture>& other) {
    for (int i = 0; i < 30; ++i) {
        AddImage(canvas.Root(), {float(i) * 30, 0}, {20, 20}, i == 15 ? other : icons);
        AddLabel(canvas.Root(), text, {float(i) * 30, 40}, "x");
    }
}

// Icons from four textures taking turns with labels, under a mask: every texture has a
// slot in the one batch.
void FourIconTexturesTakingTurns(Canvas& canvas,
                                 const std::shared_ptr<test::FakeTextLayouter>& text,
                                 const std::shared_ptr<Texture>& icons,
                                 const std::shared_ptr<Texture>& other) {
    static const std::shared_ptr<Texture> third = Checker(4), fourth = Checker(4);
    const std::shared_ptr<Texture> textures[] = {icons, other, third, fourth};
    Image& panel = AddImage(canvas.Root(), {0, 0}, {1080, 400});
    panel.SetMask(true);
    for (int i = 0; i < 60; ++i) {
        const glm::vec2 at(float(i % 30) * 36, float(i / 30) * 100);
        AddImage(panel, at, {20, 20}, textures[i % 4]);
        AddLabel(panel, text, at + glm::vec2(0, 40), "x");
    }
}

class DrawListInterleaving : public ::testing::TestWithParam<InterleavingCase> {};

TEST_P(DrawListInterleaving, DrawsInAsFewCallsAsItsImageTexturesAllow) {
    Canvas canvas;
    auto text = std::make_shared<test::FakeTextLayouter>();
    auto icons = Checker(8);
    auto other = Checker(8);
    GetParam().build(canvas, text, icons, other);
    EXPECT_EQ(DrawCalls(canvas), GetParam().draws);
    for (const Batch& batch : canvas.GetDrawList().Batches()) {
        if (batch.glyphs) {
            EXPECT_EQ(batch.glyphs, text->atlas);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, DrawListInterleaving,
    ::testing::Values(
        InterleavingCase{"icons and numbers alternate under nested masks",
                         IconsAndNumbersUnderMasks, 1},
        InterleavingCase{"glyphs on two pages of the atlas", GlyphsOnSeveralPages, 1},
        InterleavingCase{"one icon on a second texture", ASecondIconTextureInTheMiddle, 1},
        InterleavingCase{"four icon textures taking turns", FourIconTexturesTakingTurns, 1}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

struct CutCase {
    const char* name;
    Rect quad;
    bool drawn;
    Rect expect;  // the quad after the cut
};

// A quad partly outside its mask is cut to it; its texture coordinates and its shape's
// local coordinates follow the cut, so the pixels left show what they showed before.
TEST(DrawListClipping, QuadsAreCutToTheMaskWithTheirTextureAndShape) {
    const Rect mask{{100, 100}, {200, 200}};
    const CutCase cases[] = {
        {"inside", {{120, 120}, {180, 180}}, true, {{120, 120}, {180, 180}}},
        {"over the right edge", {{150, 120}, {250, 180}}, true, {{150, 120}, {200, 180}}},
        {"over the bottom-left corner", {{50, 50}, {150, 150}}, true, {{100, 100}, {150, 150}}},
        {"larger than the mask", {{0, 0}, {400, 400}}, true, {{100, 100}, {200, 200}}},
        {"outside", {{300, 120}, {350, 180}}, false, {}},
        {"touching the edge only", {{200, 120}, {250, 180}}, false, {}},
    };
    for (const CutCase& c : cases) {
        DrawList list;
        list.Begin({1000, 1000});
        list.SetClip(mask);
        // uv runs 0..1 across and 1..0 up (image rows from the top), like a whole image.
        const glm::vec4 uv(0.0f, 1.0f, 1.0f, 0.0f);
        auto texture = Checker(4);
        list.AddQuad(c.quad, uv, glm::vec4(1.0f), Fill::TEXTURE, texture, Shape{c.quad, 10, 1});
        list.End();
        const auto& v = list.GetMesh().Vertices();
        ASSERT_EQ(v.size(), c.drawn ? 4u : 0u) << c.name;
        if (!c.drawn)
            continue;
        EXPECT_EQ(glm::vec2(v[0].position), c.expect.min) << c.name;
        EXPECT_EQ(glm::vec2(v[2].position), c.expect.max) << c.name;
        for (const auto& vertex : v) {
            const glm::vec2 p(vertex.position);
            const glm::vec2 t = (p - c.quad.min) / c.quad.Size();
            EXPECT_NEAR(vertex.uv.x, t.x, 1e-5f) << c.name;
            EXPECT_NEAR(vertex.uv.y, 1.0f - t.y, 1e-5f) << c.name;
            EXPECT_EQ(glm::vec2(vertex.normal), p - c.quad.Center())
                << c.name << ": the rounded box stays where the whole quad had it";
            EXPECT_EQ(vertex.tangent.x, c.quad.Width() * 0.5f) << c.name;
        }
    }
}

TEST(DrawListBatching, HiddenElementsAndTheirChildrenAreNotDrawn) {
    Canvas canvas;
    Image& parent = AddImage(canvas.Root(), {0, 0}, {100, 100});
    AddImage(parent, {0, 0}, {10, 10});
    canvas.BuildDrawList();
    EXPECT_EQ(canvas.GetDrawList().QuadCount(), 2u);
    parent.SetVisible(false);
    canvas.BuildDrawList();
    EXPECT_EQ(canvas.GetDrawList().QuadCount(), 0u);
    EXPECT_EQ(DrawCalls(canvas), 0);
}

TEST(ImageGeometry, NineSliceKeepsTheCornersAndShrinksBordersThatDoNotFit) {
    Canvas canvas;
    canvas.SetScreen({2160, 3840});  // scale 2
    auto texture = Checker(16);      // borders: left 2, bottom 3, right 4, top 5 texels
    Image& panel = AddImage(canvas.Root(), {10, 10}, {100, 50}, texture);
    panel.SetBorder({2, 3, 4, 5});
    panel.SetBorderScale(2.0f);  // one texel is two units, four pixels
    canvas.BuildDrawList();
    const auto& v = canvas.GetDrawList().GetMesh().Vertices();
    ASSERT_EQ(v.size(), 9u * 4);
    // Quads run left to right, bottom to top; vertex 0 is a quad's bottom left, 2 its top right.
    const float x[4] = {20, 20 + 8, 220 - 16, 220};
    const float y[4] = {20, 20 + 12, 120 - 20, 120};
    const float u[4] = {0, 2 / 16.f, 12 / 16.f, 1};
    const float vv[4] = {1, 1 - 3 / 16.f, 5 / 16.f, 0};  // v counts rows from the top
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const auto& q0 = v[std::size_t(row * 3 + col) * 4];
            const auto& q2 = v[std::size_t(row * 3 + col) * 4 + 2];
            EXPECT_FLOAT_EQ(q0.position.x, x[col]) << row << "," << col;
            EXPECT_FLOAT_EQ(q0.position.y, y[row]) << row << "," << col;
            EXPECT_FLOAT_EQ(q2.position.x, x[col + 1]) << row << "," << col;
            EXPECT_FLOAT_EQ(q2.position.y, y[row + 1]) << row << "," << col;
            EXPECT_FLOAT_EQ(q0.uv.x, u[col]) << row << "," << col;
            EXPECT_FLOAT_EQ(q0.uv.y, vv[row]) << row << "," << col;
            EXPECT_FLOAT_EQ(q2.uv.x, u[col + 1]) << row << "," << col;
            EXPECT_FLOAT_EQ(q2.uv.y, vv[row + 1]) << row << "," << col;
            // Every slice measures the rounded box of the whole panel: no seams.
            EXPECT_FLOAT_EQ(q0.tangent.x, 100.0f);
            EXPECT_FLOAT_EQ(q0.tangent.y, 50.0f);
        }
    }
    // Only 12 pixels wide: the 8 + 16 pixel borders shrink to 4 + 8.
    panel.SetSize({6, 50});
    canvas.BuildDrawList();
    const auto& w = canvas.GetDrawList().GetMesh().Vertices();
    ASSERT_EQ(w.size(), 6u * 4) << "no centre column left: its three quads are empty";
    EXPECT_FLOAT_EQ(w[0].position.x, 20.0f);
    EXPECT_FLOAT_EQ(w[2].position.x, 24.0f);
    EXPECT_FLOAT_EQ(w[4].position.x, 24.0f);
    EXPECT_FLOAT_EQ(w[4 + 2].position.x, 32.0f);
}

TEST(ImageGeometry, ShadowIsASoftBoxUnderTheImage) {
    Canvas canvas;
    Image& card = AddImage(canvas.Root(), {100, 100}, {200, 100});
    card.SetCornerRadius(12);
    Shadow shadow;
    shadow.enabled = true;
    shadow.offset = {0, -10};
    shadow.blur = 20;
    shadow.spread = 4;
    card.SetShadow(shadow);
    canvas.BuildDrawList();
    const auto& v = canvas.GetDrawList().GetMesh().Vertices();
    ASSERT_EQ(v.size(), 8u);
    // The shadow first (under), its box 4 larger on each side and 10 lower, its quad past
    // the box by half the blur and a pixel.
    EXPECT_FLOAT_EQ(v[0].position.x, 100 - 4 - 11);
    EXPECT_FLOAT_EQ(v[0].position.y, 100 - 4 - 10 - 11);
    EXPECT_FLOAT_EQ(v[0].tangent.x, 104.0f);
    EXPECT_FLOAT_EQ(v[0].tangent.z, 20.0f) << "softness: the blur";
    EXPECT_FLOAT_EQ(v[0].normal.z, 16.0f) << "radius grows with the spread";
    EXPECT_FLOAT_EQ(v[4].position.x, 100.0f);
    EXPECT_FLOAT_EQ(v[4].tangent.z, 1.0f) << "a rounded image is antialiased";
    EXPECT_FLOAT_EQ(v[4].tangent.w, float(Fill::SOLID));
}

TEST(LabelDrawing, LaysOutOnlyWhenSomethingChanged) {
    Canvas canvas;
    auto layouter = std::make_shared<test::FakeTextLayouter>();
    Label& label = canvas.Root().Add<Label>(layouter, "score");
    label.SetSize({400, 80});
    label.SetText("12");
    canvas.BuildDrawList();
    EXPECT_EQ(layouter->layouts, 1);
    ASSERT_EQ(label.Glyphs().size(), 2u);
    EXPECT_EQ(canvas.GetDrawList().Batches().front().glyphs, layouter->atlas);
    EXPECT_FLOAT_EQ(canvas.GetDrawList().GetMesh().Vertices()[0].tangent.w, float(Fill::COVERAGE));

    canvas.MarkDirty();  // something else changed: the label keeps its glyphs
    canvas.BuildDrawList();
    EXPECT_EQ(layouter->layouts, 1);
    label.SetText("12");
    canvas.BuildDrawList();
    EXPECT_EQ(layouter->layouts, 1) << "the same text";
    label.SetText("13");
    canvas.BuildDrawList();
    EXPECT_EQ(layouter->layouts, 2);
    const Rect before = label.Glyphs()[1].rect;
    label.SetPosition({10.5f, -3});
    canvas.BuildDrawList();
    EXPECT_EQ(layouter->layouts, 2) << "moved only: the same glyphs, shifted";
    EXPECT_EQ(label.Glyphs()[1].rect.min, before.min + glm::vec2(10.5f, -3));
    EXPECT_EQ(label.Glyphs()[1].rect.max, before.max + glm::vec2(10.5f, -3));
    label.SetSize({300, 80});
    canvas.BuildDrawList();
    EXPECT_EQ(layouter->layouts, 3) << "resized";
    layouter->generation = 2;
    canvas.MarkDirty();
    canvas.BuildDrawList();
    EXPECT_EQ(layouter->layouts, 4) << "the atlas was repacked";
    EXPECT_NEAR(label.PreferredSize().x, 2 * 40 * 0.6f, 1e-4f);
}

TEST(DrawListBatching, RebuildingAnUnchangedSizeOfUiAllocatesNothing) {
    Canvas canvas;
    auto atlas = Checker(8);
    auto layouter = std::make_shared<test::FakeTextLayouter>();
    for (int i = 0; i < 100; ++i) {
        Image& image = AddImage(canvas.Root(), {float(i % 10) * 100, float(i / 10) * 150},
                                {90, 140}, i % 2 ? atlas : nullptr);
        image.SetBorder(i % 2 ? glm::vec4(2) : glm::vec4(0));
        image.SetMask(i % 3 == 0);  // the labels below are cut to it
        Label& label = image.Add<Label>(layouter);
        label.Stretch();
        label.SetText("x" + std::to_string(i));
    }
    render::RenderFrame frame;
    frame.overlay.reserve(16);
    for (int i = 0; i < 3; ++i) {  // the buffers grow to the frame's size
        canvas.MarkDirty();
        canvas.Draw(frame);
        frame.overlay.clear();
    }
    ::test::StartCountingAllocations();
    canvas.MarkDirty();  // a full new layout and draw list
    canvas.Draw(frame);
    frame.overlay.clear();
    canvas.Draw(frame);  // and an unchanged frame
    EXPECT_EQ(::test::StopCountingAllocations(), 0);
}

}  // namespace
}  // namespace engine::ui
