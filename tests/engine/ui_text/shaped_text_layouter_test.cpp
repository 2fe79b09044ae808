#include "engine/ui_text/shaped_text_layouter.h"

#include <gtest/gtest.h>

#include "engine/render/render_frame.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_view.h"
#include "tests/support/allocation_counter.h"

namespace engine::ui_text {
namespace {

// The glyphs land inside the box the label gives, in the UI's bottom-left pixel space, with
// UVs inside the uploaded atlas that actually hold coverage.
TEST(ShapedTextLayouterTest, GlyphsSitInTheBoxAndSampleCoveredAtlasPixels) {
    ShapedTextLayouter layouter;
    ui::TextStyle style;
    style.size = 40.0f;
    const ui::Rect box{{100.0f, 200.0f}, {600.0f, 400.0f}};
    std::vector<ui::GlyphQuad> glyphs;
    layouter.Layout("Welcome", style, 40.0f, box, glyphs);
    ASSERT_EQ(glyphs.size(), 7u);
    const auto& atlas = layouter.Atlas();
    ASSERT_NE(atlas, nullptr);
    for (const ui::GlyphQuad& glyph : glyphs) {
        EXPECT_GE(glyph.rect.min.x, box.min.x);
        EXPECT_LE(glyph.rect.max.x, box.max.x);
        EXPECT_GE(glyph.rect.min.y, box.min.y);
        EXPECT_LE(glyph.rect.max.y, box.max.y);
        EXPECT_LT(glyph.rect.min.y, glyph.rect.max.y);
        // v0 (the quad's bottom) lies below v1 in the image, rows counted from the top.
        EXPECT_GT(glyph.uv.y, glyph.uv.w);
        // Some coverage under the glyph's UV rect.
        const int x0 = int(glyph.uv.x * atlas->Width()), x1 = int(glyph.uv.z * atlas->Width());
        const int y0 = int(glyph.uv.w * atlas->Height()), y1 = int(glyph.uv.y * atlas->Height());
        int covered = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                covered += atlas->Pixels()[std::size_t(glyph.layer) * std::size_t(atlas->Width()) *
                                               std::size_t(atlas->Height()) +
                                           std::size_t(y) * atlas->Width() + x] > 128;
        EXPECT_GT(covered, 0);
    }
    // Centred in the box, both ways.
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& glyph : glyphs) {
        minX = std::min(minX, glyph.rect.min.x);
        maxX = std::max(maxX, glyph.rect.max.x);
    }
    EXPECT_NEAR((minX + maxX) * 0.5f, box.Center().x, 6.0f);
}

TEST(ShapedTextLayouterTest, MeasureWrapsAtTheWidthAndLanguageChangeMovesTheGeneration) {
    ShapedTextLayouter layouter;
    ui::TextStyle style;
    const glm::vec2 oneLine = layouter.Measure("please read the policy", style, 40.0f, 0.0f);
    const glm::vec2 wrapped =
        layouter.Measure("please read the policy", style, 40.0f, oneLine.x * 0.6f);
    EXPECT_GT(oneLine.x, 0.0f);
    EXPECT_GT(wrapped.y, oneLine.y * 1.5f);
    EXPECT_LE(wrapped.x, oneLine.x * 0.6f + 0.5f);

    const auto before = layouter.Generation();
    layouter.SetLanguage("ja");
    EXPECT_NE(layouter.Generation(), before);
    EXPECT_EQ(layouter.Language(), "ja");
    const auto after = layouter.Generation();
    layouter.SetLanguage("ja");
    EXPECT_EQ(layouter.Generation(), after);
}

// A button's one-line label longer than its box shrinks into it rather than spilling out.
TEST(ShapedTextLayouterTest, UnwrappedLabelShrinksIntoItsBox) {
    ShapedTextLayouter layouter;
    layouter.SetLanguage("ja");
    ui::TextStyle style;
    style.wrap = false;
    const std::string label = "プライバシーポリシー";
    const float natural = layouter.Measure(label, style, 44.0f, 0.0f).x;
    const ui::Rect box{{0.0f, 0.0f}, {natural * 0.7f, 100.0f}};
    std::vector<ui::GlyphQuad> glyphs;
    layouter.Layout(label, style, 44.0f, box, glyphs);
    ASSERT_FALSE(glyphs.empty());
    for (const ui::GlyphQuad& glyph : glyphs) {
        EXPECT_GE(glyph.rect.min.x, box.min.x - 0.5f);
        EXPECT_LE(glyph.rect.max.x, box.max.x + 0.5f);
    }
}

// Shaped labels in a masked, scrolling strip: once their texts are unchanged, frames cost no
// heap allocation whether nothing moved, the strip scrolled or everything is batched again,
// and glyphs on every page and the image icons still share one batch.
TEST(ShapedTextLayouterTest, UnchangedTextsAllocateNothingPerFrame) {
    auto text = std::make_shared<ShapedTextLayouter>(text::AtlasSettings{128, 128, 4});
    ui::Canvas canvas;
    canvas.SetScreen({1080, 1920});
    auto icons = render::Texture::FromImage(render::Image::Filled(8, 8, 4, 255),
                                            render::TextureFormat::RGBA8);
    ui::ScrollSettings settings;
    settings.horizontal = true;
    settings.vertical = false;
    auto& strip = canvas.Root().Add<ui::ScrollView>("strip", settings);
    strip.SetSize({1080, 200});
    auto& row = strip.SetContent<ui::HorizontalLayoutGroup>("row");
    row.SetFitContent(true, false);
    row.SetSpacing(10);
    for (int i = 0; i < 60; ++i) {
        ui::Image& icon = row.Add<ui::Image>();
        icon.SetSize({100, 100});
        icon.SetTexture(icons);
        ui::Label& number = icon.Add<ui::Label>(text);
        number.Stretch();
        number.SetText(std::to_string(i * 7919));  // enough digits to open a second page
    }
    ui::Label& title = canvas.Root().Add<ui::Label>(text);
    title.SetSize({800, 200});
    title.SetText("Heads or tails? مرحبا 表と裏");
    std::uint64_t generation = 0;
    render::RenderFrame frame;
    frame.overlay.reserve(8);
    const auto drawFrame = [&] {
        if (text->Generation() != generation) {  // as the canvas's owner does
            generation = text->Generation();
            canvas.MarkDirty();
        }
        frame.overlay.clear();
        canvas.Draw(frame);
    };
    for (int i = 0; i < 4; ++i) {
        canvas.MarkDirty();
        drawFrame();
    }
    ASSERT_GT(text->Engine().Atlas().Pages().size(), 1u);
    ::test::StartCountingAllocations();
    drawFrame();  // nothing changed
    strip.SetScrollOffset({130, 0});
    drawFrame();  // scrolled
    canvas.MarkDirty();
    drawFrame();  // everything batched again
    EXPECT_EQ(::test::StopCountingAllocations(), 0);
    EXPECT_EQ(frame.overlay.size(), 1u);
}

}  // namespace
}  // namespace engine::ui_text
