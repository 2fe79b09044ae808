// Labels in scripts that need more than a font: drawn by the flip view's real renderer on the
// interface canvas (engine/ui over engine/ui_text), then read back. An Arabic label must be
// shaped (letters of a word joined into one stroke) and run right to left; a long Japanese or
// Chinese line in a narrow label must break between characters, with no line wider than the
// label.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/window.h"
#include "engine/render/gl_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/graphics/flip_view_renderer.h"
#include "game/ui/widgets/interface_canvas.h"
#include "tests/engine/test_fixture.h"
#include "tests/game/graphics/headless_gl.h"
#include "tests/game/state/isolated_settings.h"

namespace game::ui::widgets {
namespace {

using engine::render::Image;

constexpr glm::ivec2 VIEWPORT{540, 960};
// White glyphs on a black sheet: a pixel this bright is ink.
constexpr int INK = 110;

// Which pixels of rect (pixels, origin bottom left) are ink; row 0 is the rect's top row.
struct InkMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> ink;
    bool At(int x, int y) const { return ink[std::size_t(y) * width + x] != 0; }
};

InkMask ReadInk(const Image& image, const engine::ui::Rect& rect) {
    InkMask mask;
    const int x0 = std::max(0, int(rect.min.x)), x1 = std::min(image.width, int(rect.max.x));
    const int y0 = std::max(0, int(rect.min.y)), y1 = std::min(image.height, int(rect.max.y));
    mask.width = std::max(0, x1 - x0);
    mask.height = std::max(0, y1 - y0);
    mask.ink.resize(std::size_t(mask.width) * mask.height);
    for (int row = 0; row < mask.height; ++row) {
        const int y = y1 - 1 - row;  // from the top down
        for (int x = 0; x < mask.width; ++x) {
            const std::uint8_t* p = image.At(x0 + x, image.height - 1 - y);
            mask.ink[std::size_t(row) * mask.width + x] = (p[0] + p[1] + p[2]) / 3 > INK;
        }
    }
    return mask;
}

// A connected piece of ink (8-neighbours) and its horizontal extent.
struct Piece {
    int pixels = 0;
    int minX = 0;
    int maxX = 0;
};

std::vector<Piece> Pieces(const InkMask& mask) {
    std::vector<Piece> pieces;
    std::vector<std::uint8_t> seen(mask.ink.size(), 0);
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            if (!mask.At(x, y) || seen[std::size_t(y) * mask.width + x])
                continue;
            Piece piece{0, x, x};
            stack.assign(1, {x, y});
            seen[std::size_t(y) * mask.width + x] = 1;
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                ++piece.pixels;
                piece.minX = std::min(piece.minX, px);
                piece.maxX = std::max(piece.maxX, px);
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = px + dx, ny = py + dy;
                        if (nx < 0 || ny < 0 || nx >= mask.width || ny >= mask.height ||
                            !mask.At(nx, ny) || seen[std::size_t(ny) * mask.width + nx])
                            continue;
                        seen[std::size_t(ny) * mask.width + nx] = 1;
                        stack.push_back({nx, ny});
                    }
                }
            }
            pieces.push_back(piece);
        }
    }
    return pieces;
}

// Runs of rows with ink, separated by rows without: the drawn lines, each with its ink's
// horizontal extent.
std::vector<Piece> InkLines(const InkMask& mask) {
    std::vector<Piece> lines;
    bool inLine = false;
    for (int y = 0; y < mask.height; ++y) {
        int minX = mask.width, maxX = -1;
        for (int x = 0; x < mask.width; ++x) {
            if (mask.At(x, y)) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
        if (maxX < 0) {
            inLine = false;
            continue;
        }
        if (!inLine)
            lines.push_back({0, minX, maxX});
        inLine = true;
        lines.back().pixels += maxX - minX + 1;
        lines.back().minX = std::min(lines.back().minX, minX);
        lines.back().maxX = std::max(lines.back().maxX, maxX);
    }
    return lines;
}

// Lines of the layout: glyph quads whose vertical centres are within half a font size of
// the previous line's belong to it.
int LaidOutLines(const std::vector<engine::ui::GlyphQuad>& glyphs, float pixelSize) {
    std::vector<float> centres;
    for (const auto& glyph : glyphs) centres.push_back(glyph.rect.Center().y);
    std::sort(centres.begin(), centres.end());
    int lines = 0;
    float last = -1e9f;
    for (const float centre : centres) {
        if (centre - last > pixelSize * 0.5f)
            ++lines;
        last = centre;
    }
    return lines;
}

class ShapedLabelDrawnTest : public game::state::test::IsolatedSettings,
                             public engine::test::EngineTest {
  protected:
    static void SetUpTestSuite() {
        game::test::OpenHeadlessFlipView(VIEWPORT, window, renderer, view);
    }
    static void TearDownTestSuite() { game::test::CloseHeadlessFlipView(window, renderer, view); }

    // A white label of size (canvas units) on a black sheet, centred, in language.
    engine::ui::Label& MakeLabel(const std::string& language, const std::string& text,
                                 glm::vec2 size, float fontSize) {
        canvas = Make("Interface")->AddComponent<InterfaceCanvas>();
        app.StepFrame(1.0 / 60.0);
        canvas->Text()->SetLanguage(language);
        canvas->Canvas().MarkDirty();
        auto& sheet = canvas->Canvas().Root().Add<engine::ui::Image>("Sheet");
        sheet.SetSize(size + glm::vec2(80.0f));
        sheet.SetColor({0.0f, 0.0f, 0.0f, 1.0f});
        auto& label = sheet.Add<engine::ui::Label>(canvas->Text(), "Label");
        label.SetSize(size);
        engine::ui::TextStyle style;
        style.size = fontSize;
        style.color = {1.0f, 1.0f, 1.0f, 1.0f};
        style.horizontal = engine::ui::HorizontalAlign::CENTER;
        style.vertical = engine::ui::VerticalAlign::TOP;
        style.wrap = true;
        label.SetStyle(style);
        label.SetText(text);
        return label;
    }

    std::optional<Image> Draw() {
        canvas->Canvas().Update();
        view->Render(*renderer, VIEWPORT);
        return renderer->ReadPixels();
    }

    // Font size in pixels at the canvas's scale.
    float Pixels(float canvasUnits) const {
        const glm::vec2 screen(VIEWPORT);
        return canvasUnits * screen.x / 1080.0f;
    }

    static inline std::unique_ptr<engine::platform::Window> window;
    static inline std::unique_ptr<engine::render::GlRenderer> renderer;
    static inline std::unique_ptr<graphics::FlipViewRenderer> view;
    InterfaceCanvas* canvas = nullptr;
};

TEST_F(ShapedLabelDrawnTest, ArabicJoinsTheLettersOfAWordAndRunsRightToLeft) {
    if (!view)
        GTEST_SKIP() << "no GL context on this machine";
    // "و" (and, which never joins the letter after it) then "مسلم", four letters that join
    // on both sides; none has dots, so every piece of ink is a letter or a joined word.
    engine::ui::Label& label =
        MakeLabel("ar", "\u0648 \u0645\u0633\u0644\u0645", {900.0f, 300.0f}, 160.0f);
    const std::optional<Image> image = Draw();
    ASSERT_TRUE(image);
    ASSERT_FALSE(label.Glyphs().empty()) << "the label laid out no glyphs";

    const std::vector<Piece> all = Pieces(ReadInk(*image, label.ScreenRect()));
    int ink = 0;
    for (const Piece& piece : all) ink += piece.pixels;
    ASSERT_GT(ink, 200) << "the label drew no ink";
    // Specks of anti-aliasing are not letters.
    std::vector<Piece> letters;
    for (const Piece& piece : all) {
        if (piece.pixels * 25 >= ink)
            letters.push_back(piece);
    }
    std::sort(letters.begin(), letters.end(),
              [](const Piece& a, const Piece& b) { return a.minX < b.minX; });
    ASSERT_EQ(letters.size(), 2u)
        << "the joined word and the lone letter; five pieces mean the letters were drawn in "
           "their unjoined forms";
    const Piece& left = letters[0];
    const Piece& right = letters[1];
    EXPECT_GT(left.maxX - left.minX, 2 * (right.maxX - right.minX))
        << "the first word (one letter) is drawn rightmost, the four-letter word left of it";
    EXPECT_LT(left.maxX, right.minX) << "the words do not overlap";
}

struct BreakCase {
    const char* name;
    const char* language;
    const char* text;
};

void PrintTo(const BreakCase& c, std::ostream* out) {
    *out << c.name;
}

class CjkBreakDrawnTest : public ShapedLabelDrawnTest,
                          public ::testing::WithParamInterface<BreakCase> {};

TEST_P(CjkBreakDrawnTest, ALongLineBreaksBetweenCharactersWithinTheLabel) {
    if (!view)
        GTEST_SKIP() << "no GL context on this machine";
    constexpr float WIDTH = 420.0f;  // about seven characters of 60 units
    constexpr float FONT = 60.0f;
    engine::ui::Label& label =
        MakeLabel(GetParam().language, GetParam().text, {WIDTH, 1200.0f}, FONT);
    const std::optional<Image> image = Draw();
    ASSERT_TRUE(image);

    const std::vector<Piece> lines = InkLines(ReadInk(*image, label.ScreenRect()));
    const int laidOut = LaidOutLines(label.Glyphs(), Pixels(FONT));
    // Thirty-odd characters, about seven a line: a breaker that only breaks at spaces or at
    // the full stops would give one or three lines, each wider than the label.
    EXPECT_GE(laidOut, 4);
    EXPECT_EQ(int(lines.size()), laidOut) << "every laid-out line is drawn, apart from the others";
    const float width = label.ScreenRect().Size().x;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int drawn = lines[i].maxX - lines[i].minX + 1;
        EXPECT_LE(drawn, width + 1.0f) << "line " << i << " is wider than the label";
        if (i + 1 < lines.size()) {
            EXPECT_GE(drawn, width - 2.0f * Pixels(FONT))
                << "line " << i << " breaks early, as if only at punctuation";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, CjkBreakDrawnTest,
    ::testing::Values(
        BreakCase{"Japanese", "ja",
                  "\u543e\u8f29\u306f\u732b\u3067\u3042\u308b\u3002\u540d\u524d\u306f\u307e"
                  "\u3060\u7121\u3044\u3002\u3069\u3053\u3067\u751f\u308c\u305f\u304b\u3068"
                  "\u3093\u3068\u898b\u5f53\u304c\u3064\u304b\u306c\u3002"},
        BreakCase{"TraditionalChinese", "zh-TW",
                  "\u81fa\u7063\u7684\u591c\u5e02\u5c0f\u5403\u7a2e\u985e\u7e41\u591a\uff0c"
                  "\u6bcf\u4e00\u6524\u90fd\u6709\u81ea\u5df1\u7684\u62db\u724c\uff0c\u4f86"
                  "\u904e\u7684\u4eba\u90fd\u9858\u610f\u518d\u4f86\u3002"}),
    [](const ::testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::ui::widgets
