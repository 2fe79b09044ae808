// Shaped labels drawn by the real renderer on a headless GL context: every glyph's pixels
// show the coverage its atlas page holds, on whichever page it landed, and glyphs added to
// the atlas later are copied to the GPU as the rows they touched without disturbing the
// glyphs already there.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui_text/shaped_text_layouter.h"
#include "tests/engine/render/headless_gl.h"

namespace engine::ui_text {
namespace {

constexpr glm::ivec2 VIEWPORT{320, 480};

class ShapedTextGlTest : public engine::test::HeadlessGlTest {
  protected:
    static void SetUpTestSuite() { OpenHeadlessGl(VIEWPORT); }

    // One unit, one pixel, so the glyphs sit on whole pixels and sample texel centres.
    static std::unique_ptr<ui::Canvas> MakeCanvas() {
        ui::CanvasSettings settings;
        settings.referenceResolution = glm::vec2(VIEWPORT);
        auto canvas = std::make_unique<ui::Canvas>(settings);
        canvas->SetScreen(VIEWPORT);
        return canvas;
    }

    static ui::Label& AddLabel(ui::Canvas& canvas, const std::shared_ptr<ShapedTextLayouter>& text,
                               glm::vec2 min, const std::string& what) {
        ui::Label& label = canvas.Root().Add<ui::Label>(text);
        label.SetAnchor({0, 0});
        label.SetPivot({0, 0});
        label.SetPosition(min);
        label.SetSize({300, 60});
        ui::TextStyle style;
        style.size = 40.0f;
        style.color = {1, 1, 1, 1};
        style.horizontal = ui::HorizontalAlign::LEFT;
        style.wrap = false;
        label.SetStyle(style);
        label.SetText(what);
        return label;
    }

    // Draws a frame; like the game's canvas owner, marks the canvas dirty first when the
    // text's generation moved.
    static std::optional<render::Image> Render(ui::Canvas& canvas, const ShapedTextLayouter& text) {
        static std::uint64_t generation = 0;
        if (text.Generation() != generation) {
            generation = text.Generation();
            canvas.MarkDirty();
        }
        render::RenderFrame frame = BlackFrame(VIEWPORT);
        canvas.Draw(frame);
        RenderWithoutGlError(frame);
        return renderer->ReadPixels();
    }

    // The red value at a screen pixel (origin bottom left).
    static int Red(const render::Image& image, int x, int y) {
        return image.At(x, image.height - 1 - y)[0];
    }

    // How many glyph quads of the label cover the pixel (kerned neighbours overlap).
    static int QuadsOver(const ui::Label& label, int x, int y) {
        int count = 0;
        for (const ui::GlyphQuad& glyph : label.Glyphs())
            count += glyph.rect.Contains(glm::vec2(float(x), float(y)) + 0.5f);
        return count;
    }

    // Every pixel of every glyph of the label shows the coverage its page holds under the
    // pixel's centre (white text on black: the red value is the coverage), where no other
    // glyph's quad overlaps it. Returns how many glyph pixels were covered, so a test can
    // tell the glyphs were not blank.
    static int ExpectGlyphsShowTheirCoverage(const render::Image& image, const ui::Label& label,
                                             ShapedTextLayouter& text) {
        const auto& pages = text.Engine().Atlas().Pages();
        const auto& atlas = text.Atlas();
        int covered = 0;
        for (const ui::GlyphQuad& glyph : label.Glyphs()) {
            const auto& page = pages.at(std::size_t(glyph.layer));
            int wrong = 0;
            for (int y = int(glyph.rect.min.y); y < int(glyph.rect.max.y); ++y) {
                for (int x = int(glyph.rect.min.x); x < int(glyph.rect.max.x); ++x) {
                    if (QuadsOver(label, x, y) > 1)
                        continue;
                    const glm::vec2 t =
                        (glm::vec2(float(x), float(y)) + 0.5f - glyph.rect.min) / glyph.rect.Size();
                    const float u = glyph.uv.x + (glyph.uv.z - glyph.uv.x) * t.x;
                    const float v = glyph.uv.y + (glyph.uv.w - glyph.uv.y) * t.y;
                    const int column = int(u * float(atlas->Width()));
                    const int row = int(v * float(atlas->Height()));
                    if (column >= page.width || row >= page.height) {
                        ADD_FAILURE() << "a glyph samples outside its page";
                        return covered;
                    }
                    const int want = page.pixels[std::size_t(row) * std::size_t(page.width) +
                                                 std::size_t(column)];
                    covered += want > 128;
                    wrong += std::abs(Red(image, x, y) - want) > 3;
                }
            }
            EXPECT_EQ(wrong, 0) << "glyph " << glyph.rect.min.x << "," << glyph.rect.min.y
                                << " on page " << glyph.layer << " of \"" << label.Text() << "\"";
        }
        return covered;
    }
};

TEST_F(ShapedTextGlTest, GlyphsOnEveryAtlasPageAreDrawnInOneCall) {
    // Pages of 64 pixels hold a few 40-pixel glyphs each: the lines below fill several.
    auto text = std::make_shared<ShapedTextLayouter>(text::AtlasSettings{64, 64, 8});
    auto canvas = MakeCanvas();
    std::vector<ui::Label*> labels;
    const char* lines[] = {"ABCDEF", "GHIJKL", "MNOPQR", "STUVWX"};
    for (int i = 0; i < 4; ++i)
        labels.push_back(&AddLabel(*canvas, text, {10, 400 - float(i) * 100}, lines[i]));
    // The frame that opens pages may split where the texture grew a layer; the glyphs laid
    // out before keep the texture they were laid out on, so they are right all the same.
    auto first = Render(*canvas, *text);
    ASSERT_TRUE(first);
    auto image = Render(*canvas, *text);
    ASSERT_TRUE(image);
    EXPECT_EQ(renderer->Stats().overlayDraws, 1) << "every page is a layer of one texture";
    ASSERT_GE(text->Engine().Atlas().Pages().size(), 3u);
    int onLaterPages = 0;
    for (const ui::Label* label : labels) {
        ASSERT_EQ(label->Glyphs().size(), 6u) << label->Text() << ": no glyph left out";
        for (const ui::GlyphQuad& glyph : label->Glyphs()) onLaterPages += glyph.layer > 0;
        EXPECT_GT(ExpectGlyphsShowTheirCoverage(*first, *label, *text), 100) << label->Text();
        EXPECT_GT(ExpectGlyphsShowTheirCoverage(*image, *label, *text), 100) << label->Text();
    }
    EXPECT_GT(onLaterPages, 6);
}

TEST_F(ShapedTextGlTest, AGlyphAddedLaterIsSentAsItsRowsAndTheOthersStayRight) {
    auto text = std::make_shared<ShapedTextLayouter>(text::AtlasSettings{256, 256, 2});
    auto canvas = MakeCanvas();
    // Enough capitals to fill the page's first rows, so the letters added later land lower
    // down and their rows must be sent to the right place.
    ui::Label& first = AddLabel(*canvas, text, {10, 300}, "HEADSUP");
    ui::Label& more = AddLabel(*canvas, text, {10, 380}, "WONBYMX");
    auto before = Render(*canvas, *text);
    ASSERT_TRUE(before);
    ExpectGlyphsShowTheirCoverage(*before, first, *text);
    const std::uint64_t rebuilds = text->AtlasRebuilds();

    // New, wide letters on the same page (too wide for what is left of its first rows): the
    // texture object stays, only their rows are sent.
    ui::Label& second = AddLabel(*canvas, text, {10, 200}, "mow");
    Render(*canvas, *text);  // the new label's first frame uploads its rows
    const std::uint64_t sent = renderer->Stats().textureBytesUploaded;
    auto after = Render(*canvas, *text);
    ASSERT_TRUE(after);
    EXPECT_EQ(text->AtlasRebuilds(), rebuilds) << "the page kept its size: no new texture";
    EXPECT_GT(sent, 0u);
    EXPECT_LT(sent, std::uint64_t(256 * 256) / 2) << "a band of rows, not the whole page";
    EXPECT_EQ(renderer->Stats().textureBytesUploaded, 0u) << "nothing new, nothing sent";
    for (const ui::GlyphQuad& glyph : second.Glyphs())
        ASSERT_GT(glyph.uv.w * 256.0f, 20.0f) << "a new glyph below the page's first rows "
                                              << glyph.uv.x * 256 << " " << glyph.uv.z * 256;
    EXPECT_GT(ExpectGlyphsShowTheirCoverage(*after, first, *text), 50);
    EXPECT_GT(ExpectGlyphsShowTheirCoverage(*after, more, *text), 50);
    EXPECT_GT(ExpectGlyphsShowTheirCoverage(*after, second, *text), 50);
    // The first label's pixels are those of the first frame, untouched by the new rows.
    int changed = 0;
    for (const ui::GlyphQuad& glyph : first.Glyphs()) {
        for (int y = int(glyph.rect.min.y); y < int(glyph.rect.max.y); ++y)
            for (int x = int(glyph.rect.min.x); x < int(glyph.rect.max.x); ++x)
                changed += Red(*before, x, y) != Red(*after, x, y);
    }
    EXPECT_EQ(changed, 0);
}

}  // namespace
}  // namespace engine::ui_text
