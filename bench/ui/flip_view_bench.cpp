// The flip view as a player sees it, built from engine/ui elements with the real text engine:
// the result label, the heads and tails counters, a 200-entry history strip in a scroll view
// (an icon and a number each) and a settings panel open over it (title, several labels, four
// buttons, three toggle rows), 1080 x 1920. Per frame: layout, text and batching on the CPU,
// through to the overlay draws the renderer would get (the counting renderer: no GPU time).
//
// BM_FlipView/<case>/<language>: unchanged frames, a counter changing to a new number every
// frame, the strip scrolling every frame, and the worst case of everything laid out and
// batched again with no text changed. Counters: draws (overlay draw calls of the frame),
// quads, allocs (heap allocations per frame; 0 expected whenever the texts are unchanged).
//
// BM_AllStringsOnce: every string of every language of the game's table shaped and laid out
// once (the glyphs already rasterised, so this is shaping, bidi, line breaking and placing);
// BM_AllStringsFirstTime does it with a fresh text engine: opening the fonts and rasterising
// every glyph into an empty atlas too.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_frame.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui_text/shaped_text_layouter.h"
#include "tests/support/allocation_counter.h"

namespace {

using namespace engine;
using namespace engine::ui;

// The string table: a header row of language codes after the key column, then one row per
// key. Read plainly here; the game's own reader handles the table's bad rows.
struct StringTable {
    std::vector<std::string> languages;
    std::vector<std::string> fonts;              // per language, from languages.tsv
    std::vector<std::vector<std::string>> rows;  // rows[key][language]

    static std::vector<std::string> Cells(const std::string& line) {
        std::vector<std::string> cells;
        std::stringstream stream(line);
        std::string cell;
        while (std::getline(stream, cell, '\t')) cells.push_back(cell);
        return cells;
    }

    StringTable() {
        std::ifstream strings(TOSSMERE_ASSETS_DIR "/localization/strings.tsv");
        std::string line;
        if (std::getline(strings, line)) {
            auto header = Cells(line);
            languages.assign(header.begin() + 1, header.end());
        }
        while (std::getline(strings, line)) {
            auto cells = Cells(line);
            if (cells.size() == languages.size() + 1)
                rows.emplace_back(cells.begin() + 1, cells.end());
        }
        fonts.assign(languages.size(), std::string());
        std::ifstream table(TOSSMERE_ASSETS_DIR "/localization/languages.tsv");
        std::getline(table, line);
        while (std::getline(table, line)) {
            auto cells = Cells(line);
            for (std::size_t i = 0; i < languages.size() && cells.size() > 1; ++i) {
                if (languages[i] == cells[0])
                    fonts[i] = cells[1];
            }
        }
    }

    int Column(const std::string& language) const {
        for (std::size_t i = 0; i < languages.size(); ++i) {
            if (languages[i] == language)
                return int(i);
        }
        return 0;
    }
    const std::string& Text(int row, int column) const {
        return rows[std::size_t(row) % rows.size()][std::size_t(column)];
    }
};

const StringTable& Table() {
    static const StringTable table;
    return table;
}

const char* const SCENE_LANGUAGES[] = {"en", "ja", "ar"};

struct FlipView {
    Canvas canvas;
    std::shared_ptr<ui_text::ShapedTextLayouter> text =
        std::make_shared<ui_text::ShapedTextLayouter>();
    // The history icons (heads, tails, edge) share one small sprite sheet.
    std::shared_ptr<render::Texture> icons = render::Texture::FromImage(
        render::Image::Filled(96, 32, 4, 255), render::TextureFormat::RGBA8);
    Label* headsCount = nullptr;
    ScrollView* strip = nullptr;
    std::uint64_t generation = 0;
    int elements = 0;

    template <class T, class... Args>
    T& Place(Element& parent, glm::vec2 min, glm::vec2 size, Args&&... args) {
        T& e = parent.Add<T>(std::forward<Args>(args)...);
        e.SetAnchor({0, 0});
        e.SetPivot({0, 0});
        e.SetPosition(min);
        e.SetSize(size);
        ++elements;
        return e;
    }
    Label& Text(Element& parent, glm::vec2 min, glm::vec2 size, const std::string& what,
                float fontSize, HorizontalAlign align = HorizontalAlign::CENTER) {
        Label& label = Place<Label>(parent, min, size, text);
        TextStyle style;
        style.size = fontSize;
        style.horizontal = align;
        style.wrap = size.y > fontSize * 2.0f;
        label.SetStyle(style);
        label.SetText(what);
        return label;
    }

    explicit FlipView(const std::string& language) {
        const StringTable& table = Table();
        const int column = table.Column(language);
        std::vector<std::string> families;
        if (!table.fonts[std::size_t(column)].empty())
            families.push_back(table.fonts[std::size_t(column)]);
        text->SetLanguage(language, std::move(families));
        canvas.SetScreen({1080, 1920});

        // Result and counters at the top.
        Text(canvas.Root(), {140, 1500}, {800, 160}, table.Text(0, column), 120);
        headsCount =
            &Text(canvas.Root(), {80, 1380}, {440, 80}, table.Text(0, column) + " 1 234", 48);
        Text(canvas.Root(), {560, 1380}, {440, 80}, table.Text(1, column) + " 1 198", 48);

        // The history strip: newest first, 200 entries, each an icon with its number.
        ScrollSettings settings;
        settings.horizontal = true;
        settings.vertical = false;
        strip = &Place<ScrollView>(canvas.Root(), {0, 120}, {1080, 200}, "strip", settings);
        auto& row = strip->SetContent<HorizontalLayoutGroup>("row");
        row.SetFitContent(true, false);
        row.SetSpacing(12);
        row.SetPadding({24, 24, 0, 0});
        for (int i = 0; i < 200; ++i) {
            Image& icon = row.Add<Image>();
            icon.SetSize({120, 160});
            icon.SetTexture(icons);
            icon.SetRegion(Rect{{float(i % 3) * 32, 0}, {float(i % 3) * 32 + 32, 32}});
            icon.SetCornerRadius(16);
            Label& number = icon.Add<Label>(text);
            number.Stretch(8);
            TextStyle style;
            style.size = 40;
            style.wrap = false;
            number.SetStyle(style);
            number.SetText(std::to_string(200 - i));
            elements += 2;
        }

        // A settings panel open over the view: dimmed backdrop, framed panel with a shadow.
        Image& underlay = Place<Image>(canvas.Root(), {0, 0}, {1080, 1920});
        underlay.SetColor({0, 0, 0, 0.5f});
        Image& panel = Place<Image>(canvas.Root(), {60, 360}, {960, 1200});
        panel.SetColor({0.97f, 0.96f, 0.93f, 1});
        panel.SetCornerRadius(36);
        Shadow shadow;
        shadow.enabled = true;
        panel.SetShadow(shadow);
        Text(panel, {40, 1060}, {880, 110}, table.Text(2, column), 64);
        for (int i = 0; i < 4; ++i)
            Text(panel, {60, 900 - float(i) * 90}, {840, 80}, table.Text(3 + i, column), 36,
                 HorizontalAlign::LEFT);
        for (int i = 0; i < 3; ++i) {  // toggle rows: label, track, knob
            const float y = 520 - float(i) * 100;
            Text(panel, {60, y}, {620, 80}, table.Text(7 + i, column), 36, HorizontalAlign::LEFT);
            Image& track = Place<Image>(panel, {740, y + 10}, {140, 60});
            track.SetColor({0.2f, 0.7f, 0.4f, 1});
            track.SetCornerRadius(30);
            Image& knob = Place<Image>(track, {i % 2 ? 84.0f : 4.0f, 4}, {52, 52});
            knob.SetCornerRadius(26);
        }
        for (int i = 0; i < 4; ++i) {  // buttons in two rows of two
            Image& button =
                Place<Image>(panel, {40 + float(i % 2) * 450, 40 + float(i / 2) * 110}, {430, 96});
            button.SetColor({0.15f, 0.35f, 0.85f, 1});
            button.SetCornerRadius(48);
            Label& label = button.Add<Label>(text);
            label.Stretch(12);
            TextStyle style;
            style.size = 40;
            style.wrap = false;
            label.SetStyle(style);
            label.SetText(table.Text(10 + i, column));
            ++elements;
        }
    }

    // What the game's canvas owner does each frame before drawing.
    void Draw(render::RenderFrame& frame) {
        if (text->Generation() != generation) {
            generation = text->Generation();
            canvas.MarkDirty();
        }
        frame.overlay.clear();
        canvas.Draw(frame);
    }
};

template <class Change>
void RunFrames(benchmark::State& state, Change change) {
    core::SetLogLevel(core::LogLevel::WARNING);
    const std::string language = SCENE_LANGUAGES[state.range(0)];
    FlipView view(language);
    render::RenderFrame frame;
    render::NullRenderer renderer;
    for (int i = 0; i < 4; ++i) {  // glyphs rasterised, buffers grown, pages settled
        view.canvas.MarkDirty();
        view.Draw(frame);
    }
    int frameIndex = 0;
    ::test::StartCountingAllocations();
    for (auto _ : state) {
        change(view, frameIndex++);
        view.Draw(frame);
        benchmark::DoNotOptimize(frame.overlay.data());
    }
    const long allocations = ::test::StopCountingAllocations();
    renderer.Render(frame);
    state.counters["allocs"] =
        benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
    state.counters["draws"] = double(renderer.Stats().overlayDraws);
    state.counters["quads"] = double(view.canvas.GetDrawList().QuadCount());
    state.counters["elements"] = double(view.elements);
    state.SetLabel(language);
}

// Nothing changed: the layout and the draw list are kept and handed over again.
void BM_FlipView_Unchanged(benchmark::State& state) {
    RunFrames(state, [](FlipView&, int) {});
}
BENCHMARK(BM_FlipView_Unchanged)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The heads counter shows a number it never showed before, every frame (a flip lands each
// frame: far more often than play does): that label is shaped again, the rest kept.
void BM_FlipView_CounterChanges(benchmark::State& state) {
    std::string counter;
    RunFrames(state, [&counter](FlipView& view, int frame) {
        counter = std::to_string(1235 + frame);
        view.headsCount->SetText(counter);
    });
}
BENCHMARK(BM_FlipView_CounterChanges)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The strip scrolls by 12 pixels a frame, back and forth over 600: the content moves, every
// element under it is placed again and the draw list rebuilt; no text changes.
void BM_FlipView_StripScrolls(benchmark::State& state) {
    RunFrames(state, [](FlipView& view, int frame) {
        const int step = frame % 100;
        const float x = float(step < 50 ? step : 100 - step) * 12.0f;
        view.strip->SetScrollOffset({x, 0});
    });
}
BENCHMARK(BM_FlipView_StripScrolls)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The worst case without a text change: the whole view laid out and batched again.
void BM_FlipView_EverythingAgain(benchmark::State& state) {
    RunFrames(state, [](FlipView& view, int) { view.canvas.MarkDirty(); });
}
BENCHMARK(BM_FlipView_EverythingAgain)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Lays out every string of every language as a label would: a 900 x 200 box, wrapping.
void LayOutEverything(ui_text::ShapedTextLayouter& text, std::vector<GlyphQuad>& glyphs) {
    const StringTable& table = Table();
    TextStyle style;
    style.size = 40;
    const Rect box{{90, 800}, {990, 1000}};
    for (std::size_t column = 0; column < table.languages.size(); ++column) {
        std::vector<std::string> families;
        if (!table.fonts[column].empty())
            families.push_back(table.fonts[column]);
        text.SetLanguage(table.languages[column], std::move(families));
        for (const auto& row : table.rows) {
            text.Layout(row[column], style, 40.0f, box, glyphs);
            benchmark::DoNotOptimize(glyphs.data());
        }
    }
}

void BM_AllStringsOnce(benchmark::State& state) {
    core::SetLogLevel(core::LogLevel::WARNING);
    ui_text::ShapedTextLayouter text;
    std::vector<GlyphQuad> glyphs;
    LayOutEverything(text, glyphs);                       // fonts open, glyphs rasterised
    for (auto _ : state) LayOutEverything(text, glyphs);  // a language change empties the caches
    state.counters["strings"] = double(Table().rows.size() * Table().languages.size());
    state.counters["languages"] = double(Table().languages.size());
}
BENCHMARK(BM_AllStringsOnce)->Unit(benchmark::kMillisecond);

void BM_AllStringsFirstTime(benchmark::State& state) {
    core::SetLogLevel(core::LogLevel::WARNING);
    std::vector<GlyphQuad> glyphs;
    for (auto _ : state) {
        state.PauseTiming();
        auto text = std::make_unique<ui_text::ShapedTextLayouter>();
        state.ResumeTiming();
        LayOutEverything(*text, glyphs);
        state.PauseTiming();
        text.reset();
        state.ResumeTiming();
    }
    state.counters["strings"] = double(Table().rows.size() * Table().languages.size());
}
BENCHMARK(BM_AllStringsFirstTime)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
