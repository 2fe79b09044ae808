#include "engine/ui/scroll_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "tests/engine/test_fixture.h"

namespace engine::ui {
namespace {

constexpr float DT = 1.0f / 60.0f;

// A 400 × 600 view in the middle of the reference screen (x 340..740, y 660..1260) over a
// column of 20 rows of 100: 1400 to scroll. Each row is an image, so it draws one quad.
struct ListFixture {
    Canvas canvas;
    ScrollView* view = nullptr;
    VerticalLayoutGroup* list = nullptr;
    std::vector<Image*> rows;

    explicit ListFixture(ScrollSettings settings = {}, glm::ivec2 screen = {1080, 1920}) {
        canvas.SetScreen(screen);
        view = &canvas.Root().Add<ScrollView>("view", settings);
        view->SetSize({400, 600});
        list = &view->SetContent<VerticalLayoutGroup>("list");
        list->SetControlChildSize(true, false);
        list->SetFitContent(false, true);
        for (int i = 0; i < 20; ++i) {
            Image& row = list->Add<Image>("row " + std::to_string(i));
            row.SetSize({0, 100});
            rows.push_back(&row);
        }
        canvas.Update();
    }
    float S() const { return canvas.ScaleFactor(); }
    // A point in canvas units from the screen's bottom left, in pixels.
    glm::vec2 At(float x, float y) const { return glm::vec2(x, y) * S(); }

    // Drags the finger from `from` by `by` (canvas units) over `frames` frames, ticking.
    void Drag(glm::vec2 from, glm::vec2 by, int frames, bool release = true) {
        canvas.PointerDown(At(from.x, from.y));
        view->Tick(DT);
        for (int i = 1; i <= frames; ++i) {
            const glm::vec2 p = from + by * (float(i) / float(frames));
            canvas.PointerMove(At(p.x, p.y));
            view->Tick(DT);
        }
        if (release)
            canvas.PointerUp(At(from.x + by.x, from.y + by.y));
    }
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += DT) view->Tick(DT);
    }
};

TEST(ScrollView, ContentFollowsTheFingerOneForOne) {
    for (glm::ivec2 screen : {glm::ivec2(1080, 1920), glm::ivec2(2160, 3840)}) {
        ListFixture f({}, screen);
        EXPECT_FLOAT_EQ(f.view->MaxScroll().y, 1400.0f) << screen.x;
        EXPECT_FLOAT_EQ(f.view->NormalizedPosition().y, 1.0f);
        f.Drag({540, 800}, {30, 320}, 16, false);  // up and a little sideways
        EXPECT_TRUE(f.view->IsDragging());
        EXPECT_NEAR(f.view->ScrollOffset().y, 320.0f, 0.01f) << screen.x;
        EXPECT_EQ(f.view->ScrollOffset().x, 0.0f) << "a vertical view ignores sideways travel";
        f.canvas.Update();
        // The first row's top moved up with the finger.
        EXPECT_NEAR(f.rows[0]->ScreenRect().max.y, (1260.0f + 320.0f) * f.S(), 0.05f);
        // Back down part of the way: the content comes back with it.
        f.canvas.PointerMove(f.At(570, 1000));
        EXPECT_NEAR(f.view->ScrollOffset().y, 200.0f, 0.01f);
        f.canvas.PointerUp(f.At(570, 1000));
    }
}

TEST(ScrollView, HorizontalViewScrollsSidewaysAndReportsItsNormalizedPosition) {
    Canvas canvas;
    ScrollSettings settings;
    settings.horizontal = true;
    settings.vertical = false;
    auto& view = canvas.Root().Add<ScrollView>("strip", settings);
    view.SetSize({500, 100});  // x 290..790
    auto& row = view.SetContent<HorizontalLayoutGroup>("row");
    row.SetFitContent(true, false);
    row.SetControlChildSize(false, true);
    for (int i = 0; i < 10; ++i) row.Add<Element>().SetSize({100, 0});
    canvas.Update();
    EXPECT_FLOAT_EQ(view.MaxScroll().x, 500.0f);
    EXPECT_EQ(view.NormalizedPosition().x, 0.0f);
    canvas.PointerDown({700, 960});
    canvas.PointerMove({450, 980});
    canvas.PointerUp({450, 980});
    EXPECT_NEAR(view.ScrollOffset().x, 250.0f, 0.01f);
    EXPECT_NEAR(view.NormalizedPosition().x, 0.5f, 1e-4f);
    EXPECT_EQ(view.ScrollOffset().y, 0.0f);
    view.SetNormalizedPosition({1, 0});
    EXPECT_NEAR(view.ScrollOffset().x, 500.0f, 0.01f);
}

TEST(ScrollView, ReleaseGlidesSlowingDownAndStops) {
    ListFixture f;
    f.Drag({540, 700}, {0, 200}, 20);  // 10 units a frame: 600 units a second
    const float releasedAt = f.view->ScrollOffset().y;
    EXPECT_GT(f.view->Velocity().y, 400.0f);
    float lastSpeed = f.view->Velocity().y;
    float lastOffset = releasedAt;
    float stoppedAfter = -1.0f;
    for (int frame = 1; frame <= 60 * 10; ++frame) {
        f.view->Tick(DT);
        const float speed = f.view->Velocity().y;
        const float at = f.view->ScrollOffset().y;
        ASSERT_LE(speed, lastSpeed) << "frame " << frame;
        ASSERT_GE(at, lastOffset) << "frame " << frame;
        lastSpeed = speed;
        lastOffset = at;
        if (speed == 0.0f) {
            stoppedAfter = float(frame) * DT;
            break;
        }
    }
    ASSERT_GT(stoppedAfter, 0.0f) << "the glide never stopped";
    EXPECT_LT(stoppedAfter, 5.0f);
    // Gliding from v loses speed as r^t: it covers about v / ln(1/r).
    const float glide = lastOffset - releasedAt;
    EXPECT_GT(glide, 150.0f);
    EXPECT_LT(glide, 400.0f);
    f.Run(1.0f);
    EXPECT_EQ(f.view->ScrollOffset().y, lastOffset) << "moved after stopping";

    // Without inertia a release stops at once.
    ScrollSettings still;
    still.inertia = false;
    ListFixture g(still);
    g.Drag({540, 700}, {0, 200}, 20);
    g.Run(0.5f);
    EXPECT_NEAR(g.view->ScrollOffset().y, 200.0f, 0.01f);
}

TEST(ScrollView, PullingPastAnEndStretchesAndSpringsBackWithinItsTime) {
    ListFixture f;
    // Down by 300 at the top: the band gives less than the finger moved.
    f.Drag({540, 1200}, {0, -300}, 10, false);
    const float pulled = f.view->ScrollOffset().y;
    EXPECT_LT(pulled, -50.0f);
    EXPECT_GT(pulled, -200.0f);
    // Pulling further stretches further, but ever less.
    f.canvas.PointerMove(f.At(540, 600));
    EXPECT_LT(f.view->ScrollOffset().y, pulled);
    EXPECT_GT(f.view->ScrollOffset().y, -300.0f);
    f.canvas.PointerUp(f.At(540, 600));

    const float time = f.view->Settings().elasticTime;
    float t = 0.0f;
    for (; t < time; t += DT) {
        f.view->Tick(DT);
        ASSERT_LE(f.view->ScrollOffset().y, 0.0f) << "sprang past the end at " << t;
    }
    EXPECT_NEAR(f.view->ScrollOffset().y, 0.0f, 0.5f);
    f.Run(0.5f);
    EXPECT_EQ(f.view->ScrollOffset().y, 0.0f);
    EXPECT_EQ(f.view->Velocity().y, 0.0f);

    // A fling into the far end runs past it and comes back to rest exactly on it.
    f.view->SetScrollOffset({0, 1300});
    f.Drag({540, 700}, {0, 200}, 10);
    f.Run(3.0f);
    EXPECT_FLOAT_EQ(f.view->ScrollOffset().y, 1400.0f);
    EXPECT_NEAR(f.view->NormalizedPosition().y, 0.0f, 1e-5f);
    EXPECT_EQ(f.view->Velocity().y, 0.0f);

    // Not elastic: the ends are walls.
    ScrollSettings hard;
    hard.elastic = false;
    ListFixture g(hard);
    g.Drag({540, 1200}, {0, -300}, 10);
    EXPECT_EQ(g.view->ScrollOffset().y, 0.0f);
}

TEST(ScrollView, ContentOutsideTheViewIsNeitherHitNorDrawn) {
    ListFixture f;
    for (Image* row : f.rows) row->SetRaycastTarget(true);
    f.canvas.Update();
    // Row 7 lies at y 460..560 on screen, below the view: a tap there finds nothing.
    EXPECT_NEAR(f.rows[7]->ScreenRect().max.y, 560.0f, 0.01f);
    EXPECT_EQ(f.canvas.Raycast({540, 500}), nullptr);
    EXPECT_EQ(f.canvas.Raycast({540, 1200}), f.rows[0]);
    f.canvas.BuildDrawList();
    EXPECT_EQ(f.canvas.GetDrawList().QuadCount(), 6u) << "six rows fit the view";

    f.view->SetScrollOffset({0, 750});  // rows 7 (half) to 13 (half)
    f.canvas.Update();
    // Row 7 spans 1210..1310, its upper half above the view's top edge at 1260.
    EXPECT_EQ(f.canvas.Raycast({540, 1240}), f.rows[7]);
    EXPECT_EQ(f.canvas.Raycast({540, 1290}), nullptr) << "the masked half of row 7 was hit";
    f.canvas.BuildDrawList();
    EXPECT_EQ(f.canvas.GetDrawList().QuadCount(), 7u);
}

TEST(ScrollView, ATapOnAButtonInsideClicksItAndADragScrollsInstead) {
    ListFixture f;
    Image& button = *f.rows[1];  // y 1060..1160
    button.SetRaycastTarget(true);
    int clicks = 0;
    button.On(PointerEventType::CLICK, [&](const PointerEvent&) { ++clicks; });
    f.canvas.Update();

    f.canvas.PointerDown({540, 1100});
    f.canvas.PointerMove({543, 1104});  // a wobble under the threshold
    f.canvas.PointerUp({543, 1104});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(f.view->ScrollOffset().y, 0.0f);

    f.Drag({540, 1100}, {0, 150}, 10);
    EXPECT_EQ(clicks, 1) << "a drag that began on the button must not click it";
    EXPECT_NEAR(f.view->ScrollOffset().y, 150.0f, 0.01f);

    // A finger on the gliding list catches it.
    ASSERT_GT(f.view->Velocity().y, 0.0f);
    f.canvas.PointerDown({540, 900});
    EXPECT_EQ(f.view->Velocity().y, 0.0f);
    f.canvas.PointerUp({540, 900});
}

TEST(ScrollView, TheWheelStepsAndStopsAtTheEnds) {
    ListFixture f;
    f.canvas.Scroll({540, 900}, {0, -2});  // two steps down
    EXPECT_NEAR(f.view->ScrollOffset().y, 120.0f, 0.01f);
    f.canvas.Scroll({540, 900}, {0, 5});
    EXPECT_EQ(f.view->ScrollOffset().y, 0.0f);
    f.canvas.Scroll({540, 900}, {0, -100});
    EXPECT_FLOAT_EQ(f.view->ScrollOffset().y, 1400.0f);
    f.canvas.Scroll({540, 300}, {0, 5});  // outside the view: not its wheel
    EXPECT_FLOAT_EQ(f.view->ScrollOffset().y, 1400.0f);
    f.view->SetNormalizedPosition({0, 0.5f});
    EXPECT_NEAR(f.view->ScrollOffset().y, 700.0f, 0.01f);

    // The content grows: the range follows it.
    for (int i = 0; i < 5; ++i) f.list->Add<Element>().SetSize({0, 100});
    f.canvas.Update();
    EXPECT_FLOAT_EQ(f.view->MaxScroll().y, 1900.0f);
}

// The way a game drives a view: a component ticks it every frame on real time, so a menu
// still glides and springs back while the game is paused.
struct ViewTicker : scene::Component {
    ScrollView* view = nullptr;
    void Update() override { view->Tick(core::Time::unscaledDeltaTime()); }
};

class ScrollViewInTheApp : public engine::test::EngineTest {};

TEST_F(ScrollViewInTheApp, GlidesAndSpringsBackOnRealTimeWhileTheGameIsPaused) {
    ListFixture f;
    f.view->SetScrollOffset({0, 1300});
    Make("list")->AddComponent<ViewTicker>()->view = f.view;
    core::Time::SetTimeScale(0.0f);
    // A fling towards the far end, one 1/60 s app frame per finger move.
    f.canvas.PointerDown(f.At(540, 700));
    for (int i = 1; i <= 10; ++i) {
        f.canvas.PointerMove(f.At(540, 700 + 20.0f * float(i)));
        app.runFrames(1);
    }
    f.canvas.PointerUp(f.At(540, 900));
    EXPECT_GT(f.view->Velocity().y, 600.0f);
    app.runFrames(6);
    EXPECT_GT(f.view->ScrollOffset().y, 1400.0f) << "the glide runs past the end";
    app.runFrames(120);
    EXPECT_FLOAT_EQ(f.view->ScrollOffset().y, 1400.0f);
    EXPECT_EQ(f.view->Velocity().y, 0.0f);
    core::Time::SetTimeScale(1.0f);
}

}  // namespace
}  // namespace engine::ui
