/*
 * Checks a UI canvas from screen size to pointer events. Elements are added under the root, placed
 * by anchors, pivots and offsets in canvas units, and turned into pixel rects when the canvas
 * updates; the expected rects are worked out separately from the screen, scale and safe area. The
 * draw list is then checked for opacity, and ray casts for order, visibility and masks. The
 * pointer fixture builds on the ray-cast one: handlers write element and event names to a log,
 * which is compared as one string and emptied after every reading.
 */
#include "engine/ui/canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/image.h"

namespace engine::ui {

// Placed in the namespace of Rect and not in the anonymous one below, so that argument-dependent
// lookup finds it wherever a Rect is printed.
std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.min.x << ", " << r.min.y << ")-(" << r.max.x << ", " << r.max.y << ")";
}

namespace {

// In pixels: wide enough for float rounding at these screen sizes, far too small to hide a
// misplaced edge.
constexpr float EPS = 0.01f;

// Compares the four edges separately, so a failure names the wrong edge and still prints both
// whole rects.
void ExpectRectNear(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.min.x, expected.min.x, EPS)
        << what << ": got " << actual << ", want " << expected;
    EXPECT_NEAR(actual.min.y, expected.min.y, EPS)
        << what << ": got " << actual << ", want " << expected;
    EXPECT_NEAR(actual.max.x, expected.max.x, EPS)
        << what << ": got " << actual << ", want " << expected;
    EXPECT_NEAR(actual.max.y, expected.max.y, EPS)
        << what << ": got " << actual << ", want " << expected;
}

// [SECTION] scale and anchoring

TEST(CanvasScale, BlendsWidthAndHeightInLogSpace) {
    struct Case {
        const char* name;
        glm::vec2 screen;
        float match;
        float scale;
    };
    // The scale is (width / 1080)^(1 - match) times (height / 1920)^match. For 2160×960 at 0.5 the
    // ratios 2 and 0.5 cancel to 1, where a plain average would give 1.25. With equal ratios the
    // match makes no difference, hence 2 at match 0.3.
    const Case cases[] = {
        {"reference screen", {1080, 1920}, 0.5f, 1.0f},
        {"twice the reference", {2160, 3840}, 0.3f, 2.0f},
        {"match width", {1536, 2048}, 0.0f, 1536.0f / 1080.0f},
        {"match height", {1536, 2048}, 1.0f, 2048.0f / 1920.0f},
        // The geometric mean of the two ratios: sqrt(1.4222 × 1.0667).
        {"half way on 3:4", {1536, 2048}, 0.5f, 1.231683f},
        {"half way on a tall phone", {1170, 2532}, 0.5f, 1.195261f},
        {"twice as wide, half as high keeps 1", {2160, 960}, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        CanvasSettings settings;
        settings.matchWidthOrHeight = c.match;
        // The static function and a canvas given the same settings must agree, so both are held to
        // the same number.
        EXPECT_NEAR(Canvas::ScaleFor(settings, c.screen), c.scale, 1e-4f) << c.name;
        Canvas canvas(settings);
        canvas.SetScreen(glm::ivec2(c.screen));
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4f) << c.name;
    }
}

struct Screen {
    const char* name;
    glm::ivec2 size;
    Rect safe;
};

// What each case means on any screen: W, H the screen, s the scale, safe the safe area.
struct AnchorCase {
    const char* name;
    std::function<void(Element&)> place;
    std::function<Rect(glm::vec2 screen, float s, const Rect& safe)> expected;
};

// Every placement is tried on every screen. The expected rects take just the scale from the
// canvas; the rest is computed from the screen and safe area, so a layout mistake is not copied
// into the expectation.
TEST(CanvasLayout, AnchorsPivotsAndOffsetsResolveToScreenRects) {
    const Screen screens[] = {
        {"1080x1920", {1080, 1920}, Rect{{0, 0}, {1080, 1920}}},
        // A notch and a home bar: 141 px lost at the top, 102 at the bottom.
        {"1170x2532 with a safe area", {1170, 2532}, Rect{{0, 102}, {1170, 2532 - 141}}},
        {"1536x2048", {1536, 2048}, Rect{{0, 0}, {1536, 2048}}},
    };
    const AnchorCase cases[] = {
        {"fixed size at the centre",
         [](Element& e) {
             e.SetSize({200, 100});
         },
         [](glm::vec2 w, float s, const Rect&) {
             return Rect{w * 0.5f - glm::vec2(100, 50) * s, w * 0.5f + glm::vec2(100, 50) * s};
         }},
        {"pinned in the top-right corner, 20 units in",
         [](Element& e) {
             e.SetAnchor({1, 1});
             e.SetPivot({1, 1});
             e.SetSize({300, 120});
             // y grows upwards, so both signs are negative to move inwards from the top right. On
             // 1080×1920 the rect is (760, 1780)-(1060, 1900).
             e.SetPosition({-20, -20});
         },
         [](glm::vec2 w, float s, const Rect&) {
             glm::vec2 max = w - glm::vec2(20) * s;
             return Rect{max - glm::vec2(300, 120) * s, max};
         }},
        {"bottom strip across the width, 40 margins, 150 high",
         [](Element& e) {
             e.SetAnchors({0, 0}, {1, 0});
             e.SetPivot({0.5f, 0});
             // With the anchors apart, the first offset is measured from the lower-left anchor and
             // the second from the upper-right one. At 1080 wide this gives x from 40 to 1040, so
             // the right margin needs the minus sign.
             e.SetOffsets({40, 0}, {-40, 150});
         },
         [](glm::vec2 w, float s, const Rect&) {
             return Rect{{40 * s, 0}, {w.x - 40 * s, 150 * s}};
         }},
        {"stretched, inset by 10", [](Element& e) { e.Stretch(10); },
         [](glm::vec2 w, float s, const Rect&) {
             return Rect{glm::vec2(10 * s), w - 10 * s};
         }},
        {"off-centre pivot and anchor with a position",
         [](Element& e) {
             e.SetAnchor({0.25f, 0.75f});
             e.SetPivot({0, 1});
             e.SetSize({100, 60});
             // The pivot is the top-left corner, so position places that corner: on 1080×1920 at x
             // = 270 + 30 and y = 1440 - 40. The rect extends right and down from (300, 1400).
             e.SetPosition({30, -40});
         },
         [](glm::vec2 w, float s, const Rect&) {
             glm::vec2 topLeft(0.25f * w.x + 30 * s, 0.75f * w.y - 40 * s);
             return Rect{{topLeft.x, topLeft.y - 60 * s}, {topLeft.x + 100 * s, topLeft.y}};
         }},
        {"top bar under the safe area's top edge, 200 high",
         [](Element& e) {
             // The anchors now refer to the safe area instead of the full screen, so on the
             // notched phone the bar's top is at 2391 and not at 2532.
             e.SetAnchorToSafeArea(true);
             e.SetAnchors({0, 1}, {1, 1});
             e.SetPivot({0.5f, 1});
             e.SetOffsets({0, -200}, {0, 0});
         },
         [](glm::vec2, float s, const Rect& safe) {
             return Rect{{safe.min.x, safe.max.y - 200 * s}, safe.max};
         }},
        {"bottom button above the safe area's bottom edge",
         [](Element& e) {
             e.SetAnchorToSafeArea(true);
             e.SetAnchor({0.5f, 0});
             e.SetPivot({0.5f, 0});
             e.SetSize({400, 100});
             e.SetPosition({0, 30});
         },
         [](glm::vec2, float s, const Rect& safe) {
             // Horizontal centring uses the safe area too, which would matter on a screen with
             // insets at the sides.
             float cx = safe.Center().x;
             float y = safe.min.y + 30 * s;
             return Rect{{cx - 200 * s, y}, {cx + 200 * s, y + 100 * s}};
         }},
    };
    for (const Screen& screen : screens) {
        Canvas canvas;
        canvas.SetScreen(screen.size, screen.safe);
        const float s = canvas.ScaleFactor();
        // Kept in the order of cases, since the checks below pair the two by index. The pointers
        // must stay valid while further siblings are added.
        std::vector<Element*> elements;
        for (const AnchorCase& c : cases) {
            Element& e = canvas.Root().Add<Element>(c.name);
            c.place(e);
            elements.push_back(&e);
        }
        // One update lays out all the elements, and siblings must not affect one another's rects.
        canvas.Update();
        for (std::size_t i = 0; i < elements.size(); ++i) {
            ExpectRectNear(elements[i]->ScreenRect(),
                           cases[i].expected(glm::vec2(screen.size), s, screen.safe),
                           std::string(screen.name) + ", " + cases[i].name);
        }
    }
}

TEST(CanvasLayout, ChildrenAnchorToTheirParentAndFollowItsChanges) {
    Canvas canvas;  // the reference screen: one unit is one pixel
    Element& panel = canvas.Root().Add<Element>("panel");
    panel.SetSize({400, 400});
    Element& corner = panel.Add<Element>("corner");
    corner.SetAnchor({0, 0});
    corner.SetPivot({0, 0});
    corner.SetSize({50, 50});
    corner.SetPosition({10, 10});
    canvas.Update();
    // The panel is centred, so its lower-left corner is (540 - 200, 960 - 200) = (340, 760), and
    // the child sits 10 further in each direction.
    ExpectRectNear(corner.ScreenRect(), Rect{{350, 770}, {400, 820}}, "in the centred panel");

    panel.SetPosition({-100, 0});
    // Moving the parent marks the canvas dirty; the child, not touched itself, gets its new rect
    // from the next update.
    EXPECT_TRUE(canvas.IsDirty());
    canvas.Update();
    ExpectRectNear(corner.ScreenRect(), Rect{{250, 770}, {300, 820}}, "after the panel moved");

    canvas.SetScreen({540, 960});  // half the reference: everything at half size
    canvas.Update();
    ExpectRectNear(corner.ScreenRect(), Rect{{125, 385}, {150, 410}}, "on a half-size screen");
}

TEST(CanvasLayout, SafeAreaOutsideTheScreenIsClampedAndAnEmptyOneMeansAllOfIt) {
    Canvas canvas;
    // Edges beyond the screen are pulled back to it, -50 to 0 and 1100 to 1000, while the vertical
    // limits lie inside and stay.
    canvas.SetScreen({1000, 2000}, Rect{{-50, 100}, {1100, 1900}});
    ExpectRectNear(canvas.SafeArea(), Rect{{0, 100}, {1000, 1900}}, "clamped");
    // The default rect has no area. Taken literally it would squeeze safe-area elements to
    // nothing, so it stands for the whole screen.
    canvas.SetScreen({1000, 2000}, Rect{});
    ExpectRectNear(canvas.SafeArea(), Rect{{0, 0}, {1000, 2000}}, "empty");
}

// [SECTION] opacity, visibility and order

TEST(CanvasLayout, AlphaMultipliesDownTheTree) {
    Canvas canvas;
    Element& group = canvas.Root().Add<Element>("group");
    group.SetAlpha(0.5f);
    Element& inner = group.Add<Element>("inner");
    inner.SetAlpha(0.5f);
    Image& leaf = inner.Add<Image>("leaf");
    leaf.SetColor({1, 0, 0, 0.8f});
    Image& sibling = canvas.Root().Add<Image>("sibling");
    canvas.Update();
    EXPECT_FLOAT_EQ(group.EffectiveAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(inner.EffectiveAlpha(), 0.25f);
    // The effective alpha is 0.5 × 0.5 from the groups. The 0.8 of the leaf's colour is not part
    // of it and comes in when vertices are written.
    EXPECT_FLOAT_EQ(leaf.EffectiveAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(sibling.EffectiveAlpha(), 1.0f);

    canvas.BuildDrawList();
    const auto& vertices = canvas.GetDrawList().GetMesh().Vertices();
    // Two images with four vertices each; the plain elements draw nothing. Tree order puts the
    // leaf at 0 to 3 and the sibling at 4 to 7.
    ASSERT_EQ(vertices.size(), 8u);
    EXPECT_FLOAT_EQ(vertices[0].color.a, 0.8f * 0.25f) << "the leaf's own alpha times its groups'";
    EXPECT_FLOAT_EQ(vertices[4].color.a, 1.0f);

    group.SetAlpha(0.0f);  // a faded-out group draws nothing
    canvas.BuildDrawList();
    // The one quad left is the sibling's. The alpha change takes effect without a separate Update
    // call.
    EXPECT_EQ(canvas.GetDrawList().QuadCount(), 1u);
}

// [SECTION] ray casts

// Three overlapping buttons and decorations on a 1080×1920 canvas (one unit, one pixel).
class RaycastTest : public ::testing::Test {
  protected:
    // The order of creation matters: later siblings lie on top, so upper covers lower between 300
    // and 500 and the cover lies over both.
    void SetUp() override {
        lower = &Button("lower", {100, 100}, {500, 500});
        upper = &Button("upper", {300, 300}, {700, 700});
        // Decoration over both: it must not block them.
        Element& cover = canvas.Root().Add<Image>("cover");
        Place(cover, {0, 0}, {1080, 1920});
    }
    // Anchor and pivot both go to the lower-left corner, so position is simply the minimum corner
    // within the parent.
    static void Place(Element& e, glm::vec2 min, glm::vec2 max) {
        e.SetAnchor({0, 0});
        e.SetPivot({0, 0});
        e.SetPosition(min);
        e.SetSize(max - min);
    }
    // Without a parent the corners are in root units; with one they count from the parent's
    // lower-left corner.
    Element& Button(const char* name, glm::vec2 min, glm::vec2 max, Element* parent = nullptr) {
        Element& e = (parent ? *parent : canvas.Root()).Add<Image>(name);
        if (parent) {
            e.SetAnchor({0, 0});
            e.SetPivot({0, 0});
            e.SetPosition(min);
            e.SetSize(max - min);
        } else {
            Place(e, min, max);
        }
        // Needed for a ray to stop here; the cover image goes without it and lets rays through.
        e.SetRaycastTarget(true);
        return e;
    }
    // Updates first, so changes made just before are in the layout, and checks on the way that Hit
    // and Raycast agree.
    std::string HitName(glm::vec2 p) {
        canvas.Update();
        Element* hit = canvas.Raycast(p);
        EXPECT_EQ(canvas.Hit(p), hit != nullptr);
        return hit ? hit->Name() : "nothing";
    }
    Canvas canvas;
    // The canvas tree owns the elements and these only point into it, so they must not be used
    // once a test has destroyed their element.
    Element* lower = nullptr;
    Element* upper = nullptr;
};

TEST_F(RaycastTest, TopmostInteractiveElementWinsAndDecorationLetsItThrough) {
    EXPECT_EQ(HitName({400, 400}), "upper") << "the later sibling is on top";
    EXPECT_EQ(HitName({150, 150}), "lower");
    EXPECT_EQ(HitName({650, 650}), "upper");
    EXPECT_EQ(HitName({900, 900}), "nothing") << "only decoration there";
    // The maximum edge does not belong to a rect: x = 500 misses lower while 499.5 hits it, so
    // neighbours sharing an edge never both claim a point.
    EXPECT_EQ(HitName({500, 200}), "nothing") << "the right edge is outside";
    EXPECT_EQ(HitName({499.5f, 200}), "lower");

    upper->SetSiblingIndex(0);  // now drawn first, under lower
    EXPECT_EQ(HitName({400, 400}), "lower");
}

TEST_F(RaycastTest, ChildrenAreOverTheirParentAndGroupsCanStopRays) {
    Element& child = Button("child", {10, 10}, {60, 60}, lower);
    // The child covers 110 to 160 on the canvas, 10 to 60 counted from lower's corner at 100. So
    // 120 hits it and 180 hits just the parent.
    EXPECT_EQ(HitName({120, 120}), "child");
    EXPECT_EQ(HitName({180, 180}), "lower");

    lower->SetBlocksRaycasts(false);  // the whole group, child included, lets rays through
    EXPECT_EQ(HitName({120, 120}), "nothing");
    lower->SetBlocksRaycasts(true);

    child.SetRaycastTarget(false);
    // Unlike blocking on the group, this takes out one element, and the ray goes on to the parent
    // beneath.
    EXPECT_EQ(HitName({120, 120}), "lower");

    lower->SetVisible(false);
    EXPECT_EQ(HitName({120, 120}), "nothing") << "hidden elements are not hit";
    // Hiding lower takes its child with it but leaves its sibling alone.
    EXPECT_EQ(HitName({400, 400}), "upper");
}

TEST_F(RaycastTest, MasksClipHitsAndNestedMasksIntersect) {
    Element& outer = canvas.Root().Add<Element>("outer");
    Place(outer, {600, 1000}, {800, 1200});
    outer.SetMask(true);
    Button("spill", {-100, -100}, {300, 300}, &outer);  // reaches far outside the mask
    EXPECT_EQ(HitName({700, 1100}), "spill");
    // The button spans 500 to 900 across and does contain this point; the mask, starting at 600,
    // is what cuts it off.
    EXPECT_EQ(HitName({550, 1100}), "nothing") << "outside the mask";

    Element& inner = outer.Add<Element>("inner");
    inner.SetAnchor({0, 0});
    inner.SetPivot({0, 0});
    inner.SetPosition({150, 150});  // 750..1050 × 1150..1350: half outside outer
    inner.SetSize({300, 200});
    inner.SetMask(true);
    // Larger than both masks, so the place where it can be hit is their overlap: 750 to 800 across
    // and 1150 to 1200 up.
    Button("deep", {-500, -500}, {500, 500}, &inner);
    EXPECT_EQ(HitName({775, 1175}), "deep") << "inside both masks";
    EXPECT_EQ(HitName({775, 1250}), "nothing") << "inside the inner mask, outside the outer";
    EXPECT_EQ(HitName({700, 1100}), "spill") << "outside the inner mask, inside the outer";
}

TEST_F(RaycastTest, ScreenPointsHaveTheirOriginAtTheBottomLeft) {
    Button("top", {0, 1800}, {1080, 1920});
    EXPECT_EQ(HitName({540, 1850}), "top");
    // 70 is 1850 counted from the other end of the 1920 height, so a flipped y axis would swap the
    // two results.
    EXPECT_EQ(HitName({540, 70}), "nothing");
}

// [SECTION] pointer events

class PointerTest : public RaycastTest {
  protected:
    // The handlers hold the fixture and the element by reference, so they rely on not being called
    // after the element is gone. Event types left out here are not merely unlogged: the element
    // does not take them, and they may go to an ancestor.
    void Record(Element& e, std::initializer_list<PointerEventType> types) {
        for (PointerEventType type : types) {
            e.On(type, [this, &e](const PointerEvent& event) {
                log.push_back(e.Name() + ":" + PointerEventTypeName(event.type));
            });
        }
    }
    void RecordAll(Element& e) {
        Record(e, {PointerEventType::DOWN, PointerEventType::UP, PointerEventType::CLICK,
                   PointerEventType::DRAG_BEGIN, PointerEventType::DRAG, PointerEventType::DRAG_END,
                   PointerEventType::SCROLL});
    }
    void Tap(glm::vec2 p) {
        canvas.PointerDown(p);
        canvas.PointerUp(p);
    }
    // Empties the log as it reads it, so an expectation covers just the events since the previous
    // one.
    std::string Log() {
        std::string text;
        for (const std::string& entry : log) text += (text.empty() ? "" : " ") + entry;
        log.clear();
        return text;
    }
    std::vector<std::string> log;
};

TEST_F(PointerTest, TapClicksTheTopmostElement) {
    Record(*lower, {PointerEventType::DOWN, PointerEventType::UP, PointerEventType::CLICK});
    Record(*upper, {PointerEventType::DOWN, PointerEventType::UP, PointerEventType::CLICK});
    // No Update is called before the first tap: the pointer calls must work with the placement
    // made just before.
    Tap({400, 400});
    EXPECT_EQ(Log(), "upper:DOWN upper:UP upper:CLICK");
    Tap({150, 150});
    EXPECT_EQ(Log(), "lower:DOWN lower:UP lower:CLICK");
    // Only the cover lies here, and it is not a ray-cast target, so nothing hears the tap.
    Tap({900, 900});
    EXPECT_EQ(Log(), "");
}

TEST_F(PointerTest, ClickNeedsTheUpOnTheSameElementWithoutASlip) {
    Record(*lower, {PointerEventType::DOWN, PointerEventType::UP, PointerEventType::CLICK});
    Record(*upper, {PointerEventType::DOWN, PointerEventType::UP, PointerEventType::CLICK});
    // A small move across the edge onto upper: no slip, but lifted on another element.
    canvas.PointerDown({295, 200});
    // The move is (8, 5), about 9.4 units and so under the drag threshold of 10. What prevents the
    // click is the release over upper.
    canvas.PointerUp({303, 305});
    EXPECT_EQ(Log(), "lower:DOWN lower:UP") << "the up goes to the pressed element, no click";

    // Slipping away and coming back is no click either.
    canvas.PointerDown({200, 200});
    canvas.PointerMove({240, 200});
    // Once the threshold has been passed, returning to the starting point does not make the press
    // a click again.
    canvas.PointerMove({200, 200});
    canvas.PointerUp({200, 200});
    EXPECT_EQ(Log(), "lower:DOWN lower:UP");

    // A wobble within the threshold still clicks.
    canvas.PointerDown({200, 200});
    canvas.PointerMove({206, 205});
    // The farthest point was (6, 5) from the press, about 7.8 units.
    canvas.PointerUp({204, 203});
    EXPECT_EQ(Log(), "lower:DOWN lower:UP lower:CLICK");
}

TEST_F(PointerTest, DragIsCapturedByThePressedElement) {
    RecordAll(*lower);
    RecordAll(*upper);
    canvas.PointerDown({200, 200});
    canvas.PointerMove({205, 200});  // within the threshold: nothing yet
    // The move that crosses the threshold gives DRAG_BEGIN alone; DRAG follows with the next move.
    canvas.PointerMove({250, 200});
    canvas.PointerMove({650, 650});  // over upper now
    canvas.PointerUp({650, 650});
    // Although the finger ends over upper, the pressed element gets everything. The up comes
    // before the end of the drag, and a drag gives no click.
    EXPECT_EQ(Log(), "lower:DOWN lower:DRAG_BEGIN lower:DRAG lower:UP lower:DRAG_END");
    EXPECT_FALSE(canvas.IsDragging());
    EXPECT_EQ(canvas.Pressed(), nullptr);
}

TEST_F(PointerTest, DragThresholdIsInCanvasUnits) {
    RecordAll(*lower);
    canvas.SetScreen({2160, 3840});  // twice the reference: the threshold is 20 pixels
    canvas.PointerDown({400, 400});
    // 15 pixels are 7.5 units at scale 2, still below the threshold of 10; the 25 pixels of the
    // next move are 12.5 units.
    canvas.PointerMove({415, 400});
    EXPECT_FALSE(canvas.IsDragging());
    canvas.PointerMove({425, 400});
    EXPECT_TRUE(canvas.IsDragging());
    canvas.PointerCancel();
    // Cancelling during a drag closes both halves, the press and the drag, so handlers can put
    // their state back.
    EXPECT_EQ(Log(), "lower:DOWN lower:DRAG_BEGIN lower:UP lower:DRAG_END");
}

TEST_F(PointerTest, EventsGoToTheNearestAncestorThatTakesThem) {
    // A button inside a draggable, scrollable list: taps click the button, drags and
    // scrolls move the list.
    Element& list = canvas.Root().Add<Element>("list");
    Place(list, {0, 1000}, {1080, 1600});
    Record(list, {PointerEventType::DRAG_BEGIN, PointerEventType::DRAG, PointerEventType::DRAG_END,
                  PointerEventType::SCROLL});
    // Lies at (100, 1100)-(500, 1200) on the canvas. It takes no drag or scroll events, so these
    // climb to the list, which is not a ray-cast target and hears them through its child.
    Element& item = Button("item", {100, 100}, {500, 200}, &list);
    Record(item, {PointerEventType::DOWN, PointerEventType::UP, PointerEventType::CLICK});
    Tap({300, 1150});
    EXPECT_EQ(Log(), "item:DOWN item:UP item:CLICK");
    canvas.PointerDown({300, 1150});
    canvas.PointerMove({300, 1250});
    canvas.PointerUp({300, 1250});
    // One gesture is split between two elements: press and release stay with the item, while the
    // beginning and end of the drag go to the list. The single move gives no DRAG.
    EXPECT_EQ(Log(), "item:DOWN list:DRAG_BEGIN item:UP list:DRAG_END");
    canvas.Scroll({300, 1150}, {0, -1});
    EXPECT_EQ(Log(), "list:SCROLL");
}

TEST_F(PointerTest, CancelEndsThePressWithoutAClick) {
    RecordAll(*lower);
    canvas.PointerDown({200, 200});
    canvas.PointerCancel();
    EXPECT_EQ(Log(), "lower:DOWN lower:UP");
    // The cancel has already sent the up, so a late release must not send a second one.
    canvas.PointerUp({200, 200});  // no press any more
    EXPECT_EQ(Log(), "");
}

TEST_F(PointerTest, ElementsRemovedWhileAFingerIsOnThemHearNoMore) {
    RecordAll(*lower);
    Element* self = lower;
    // Added after the recording handler for the same event. The logged click shows that both
    // handlers are kept, and the canvas must cope with the element vanishing while it is being
    // notified.
    lower->On(PointerEventType::CLICK, [this, self](const PointerEvent&) {
        canvas.Root().Destroy(*self);  // a button that closes itself
    });
    Tap({200, 200});
    EXPECT_EQ(Log(), "lower:DOWN lower:UP lower:CLICK");
    EXPECT_EQ(HitName({200, 200}), "nothing");

    RecordAll(*upper);
    canvas.PointerDown({650, 650});
    // 50 units up, enough to begin the drag before the element is taken away.
    canvas.PointerMove({650, 700});
    // Remove hands over ownership instead of destroying, so upper is still alive, but outside the
    // tree.
    std::unique_ptr<Element> taken = canvas.Root().Remove(*upper);
    canvas.PointerMove({650, 750});
    canvas.PointerUp({650, 750});
    EXPECT_EQ(Log(), "upper:DOWN upper:DRAG_BEGIN");
    // Freed after the check, so the silence above comes from leaving the tree and not from the
    // element's death.
    taken.reset();

    // Destroyed from its own drag handler, in the middle of a drag.
    Element& third = Button("third", {100, 1000}, {300, 1200});
    RecordAll(third);
    third.On(PointerEventType::DRAG,
             [this, &third](const PointerEvent&) { canvas.Root().Destroy(third); });
    canvas.PointerDown({150, 1050});
    canvas.PointerMove({150, 1100});
    // The first move began the drag, so this one sends DRAG, and the handler destroys the element
    // while the canvas still has it captured.
    canvas.PointerMove({150, 1150});
    canvas.PointerMove({150, 1160});
    canvas.PointerUp({150, 1160});
    // The later move and the release find no element to notify: no second DRAG, no UP and no
    // DRAG_END.
    EXPECT_EQ(Log(), "third:DOWN third:DRAG_BEGIN third:DRAG");
}

}  // namespace
}  // namespace engine::ui
