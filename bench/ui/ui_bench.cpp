// A screen of about 300 elements (panels with nine-slice frames and shadows, rounded
// buttons, icons on one atlas, a masked list of 200 rows with a label each) laid out and
// batched per frame. Text goes through the toolkit's test stand-in (one quad per byte), so
// this measures the toolkit, not shaping: the real text engine has its own bench.
//
// Counters: draws (overlay draw calls per frame), quads, allocs (heap allocations per frame).

#include <benchmark/benchmark.h>

#include "engine/render/null_renderer.h"
#include "engine/render/render_frame.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_view.h"
#include "tests/engine/ui/fake_text_layouter.h"
#include "tests/support/allocation_counter.h"

namespace {

using namespace engine;
using namespace engine::ui;

struct Screen {
    Canvas canvas;
    std::shared_ptr<engine::ui::test::FakeTextLayouter> text =
        std::make_shared<engine::ui::test::FakeTextLayouter>();
    std::shared_ptr<render::Texture> atlas = render::Texture::FromImage(
        render::Image::Filled(64, 64, 4, 255), render::TextureFormat::RGBA8);
    Element* moving = nullptr;
    int elements = 0;

    Image& Add(Element& parent, glm::vec2 min, glm::vec2 size) {
        Image& image = parent.Add<Image>();
        image.SetAnchor({0, 0});
        image.SetPivot({0, 0});
        image.SetPosition(min);
        image.SetSize(size);
        ++elements;
        return image;
    }

    Screen() {
        canvas.SetScreen({1170, 2532}, Rect{{0, 102}, {1170, 2391}});
        Shadow shadow;
        shadow.enabled = true;
        // A panel with a frame, a title, eight buttons.
        Image& panel = Add(canvas.Root(), {90, 500}, {900, 1100});
        panel.SetTexture(atlas);
        panel.SetBorder(glm::vec4(16));
        panel.SetShadow(shadow);
        Label& title = panel.Add<Label>(text);
        title.Stretch(20);
        title.SetText("Settings");
        ++elements;
        for (int i = 0; i < 8; ++i) {
            Image& button = Add(panel, {50, 100 + float(i) * 110}, {800, 90});
            button.SetColor({0.2f, 0.4f, 0.9f, 1});
            button.SetCornerRadius(24);
            button.SetRaycastTarget(true);
            Label& label = button.Add<Label>(text);
            label.Stretch();
            label.SetText("Option " + std::to_string(i));
            ++elements;
        }
        // Result label, counters.
        for (int i = 0; i < 3; ++i) {
            Label& label = canvas.Root().Add<Label>(text);
            label.SetAnchor({0.5f, 1});
            label.SetPosition({0, -200 - float(i) * 80});
            label.SetSize({600, 70});
            label.SetText(i == 0 ? "HEADS" : "1234");
            ++elements;
        }
        // A masked strip of 200 history entries: an icon on the atlas each, 80 with a number
        // (only some are on screen; the rest are culled by the mask).
        Image& strip = Add(canvas.Root(), {0, 150}, {1080, 300});
        strip.SetColor({0, 0, 0, 0.4f});
        strip.SetMask(true);
        for (int i = 0; i < 200; ++i) {
            Image& icon = Add(strip, {20 + float(i) * 110, 40}, {100, 100});
            icon.SetTexture(atlas);
            icon.SetRegion(Rect{{float(i % 2) * 32, 0}, {float(i % 2) * 32 + 32, 32}});
            if (i == 0)
                moving = &icon;
        }
        for (int i = 0; i < 80; ++i) {
            Label& number = strip.Add<Label>(text);
            number.SetAnchor({0, 0});
            number.SetPivot({0, 0});
            number.SetPosition({20 + float(i) * 110, 150});
            number.SetSize({100, 60});
            number.SetText(std::to_string(i + 1));
            ++elements;
        }
    }
};

void Report(benchmark::State& state, Screen& screen, long allocations,
            const render::RenderFrame& frame) {
    state.counters["allocs"] =
        benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
    state.counters["draws"] = double(frame.overlay.size());
    state.counters["quads"] = double(screen.canvas.GetDrawList().QuadCount());
    state.counters["elements"] = double(screen.elements);
}

template <class Change>
void RunFrames(benchmark::State& state, Change change) {
    Screen screen;
    render::RenderFrame frame;
    for (int i = 0; i < 3; ++i) {  // buffers and label glyphs grow to their size
        screen.canvas.MarkDirty();
        frame.overlay.clear();
        screen.canvas.Draw(frame);
    }
    int frameIndex = 0;
    ::test::StartCountingAllocations();
    for (auto _ : state) {
        change(screen, frameIndex++);
        frame.overlay.clear();
        screen.canvas.Draw(frame);
        benchmark::DoNotOptimize(frame.overlay.data());
    }
    const long allocations = ::test::StopCountingAllocations();
    Report(state, screen, allocations, frame);
}

// Nothing changed: the layout and the draw list are kept.
void BM_UnchangedFrame(benchmark::State& state) {
    RunFrames(state, [](Screen&, int) {});
}
BENCHMARK(BM_UnchangedFrame);

// One element animates: the whole screen is laid out and batched again.
void BM_OneElementMoves(benchmark::State& state) {
    RunFrames(state, [](Screen& screen, int frame) {
        screen.moving->SetPosition({20 + float(frame % 50), 40});
    });
}
BENCHMARK(BM_OneElementMoves);

// The worst case, every frame: a new layout and draw list for everything.
void BM_FullRebuild(benchmark::State& state) {
    RunFrames(state, [](Screen& screen, int) { screen.canvas.MarkDirty(); });
}
BENCHMARK(BM_FullRebuild);

// A horizontal scroll view over a row group of 200 history icons with a number each,
// dragged by the finger every frame: the content moves, the group is not laid out again,
// the draw list is rebuilt.
void BM_ScrollStripDragged(benchmark::State& state) {
    Canvas canvas;
    auto text = std::make_shared<engine::ui::test::FakeTextLayouter>();
    auto atlas = render::Texture::FromImage(render::Image::Filled(64, 64, 4, 255),
                                            render::TextureFormat::RGBA8);
    ScrollSettings settings;
    settings.horizontal = true;
    settings.vertical = false;
    auto& view = canvas.Root().Add<ScrollView>("strip", settings);
    view.SetSize({1080, 200});
    auto& row = view.SetContent<HorizontalLayoutGroup>("row");
    row.SetFitContent(true, false);
    row.SetSpacing(10);
    row.SetPadding({20, 20, 0, 0});
    for (int i = 0; i < 200; ++i) {
        Image& icon = row.Add<Image>();
        icon.SetSize({100, 100});
        icon.SetTexture(atlas);
        Label& number = icon.Add<Label>(text);
        number.Stretch();
        number.SetText(std::to_string(i + 1));
    }
    render::RenderFrame frame;
    canvas.Draw(frame);
    canvas.PointerDown({1000, 960});
    float x = 1000.0f;
    int frameIndex = 0;
    ::test::StartCountingAllocations();
    for (auto _ : state) {
        // Back and forth over 600 pixels, 12 a frame.
        x += ((frameIndex++ / 50) % 2 == 0) ? -12.0f : 12.0f;
        canvas.PointerMove({x, 960});
        view.Tick(1.0f / 60.0f);
        frame.overlay.clear();
        canvas.Draw(frame);
        benchmark::DoNotOptimize(frame.overlay.data());
    }
    const long allocations = ::test::StopCountingAllocations();
    state.counters["allocs"] =
        benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
    state.counters["draws"] = double(frame.overlay.size());
    state.counters["quads"] = double(canvas.GetDrawList().QuadCount());
}
BENCHMARK(BM_ScrollStripDragged);

}  // namespace

BENCHMARK_MAIN();
