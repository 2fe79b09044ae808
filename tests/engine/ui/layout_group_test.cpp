#include "engine/ui/layout_group.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ui/canvas.h"

namespace engine::ui {
namespace {

// Rects relative to the group's top-left corner, y down, in canvas units (the canvas is
// the reference screen, so a unit is a pixel).
struct Box {
    float x, y, w, h;
};

void PrintBoxes(const std::vector<Box>& boxes, std::ostream& out) {
    for (const Box& b : boxes) out << "[" << b.x << "," << b.y << " " << b.w << "x" << b.h << "]";
}

std::vector<Box> BoxesOf(const Element& group) {
    std::vector<Box> boxes;
    const Rect& g = group.ScreenRect();
    for (std::size_t i = 0; i < group.ChildCount(); ++i) {
        const Rect& r = group.Child(i).ScreenRect();
        boxes.push_back({r.min.x - g.min.x, g.max.y - r.max.y, r.Width(), r.Height()});
    }
    return boxes;
}

void ExpectBoxes(const std::vector<Box>& actual, const std::vector<Box>& expected,
                 const std::string& what) {
    std::ostringstream got, want;
    PrintBoxes(actual, got);
    PrintBoxes(expected, want);
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const bool near = std::abs(actual[i].x - expected[i].x) < 0.01f &&
                          std::abs(actual[i].y - expected[i].y) < 0.01f &&
                          std::abs(actual[i].w - expected[i].w) < 0.01f &&
                          std::abs(actual[i].h - expected[i].h) < 0.01f;
        EXPECT_TRUE(near) << what << ": child " << i << "\n got  " << got.str() << "\n want "
                          << want.str();
    }
}

struct LinearCase {
    const char* name;
    bool vertical;
    std::vector<glm::vec2> children;
    Padding padding;
    float spacing;
    glm::vec2 alignment;
    bool controlW, controlH, expandW, expandH, reverse;
    std::vector<Box> expected;
};

void PrintTo(const LinearCase& c, std::ostream* out) {
    *out << c.name;
}

class LinearLayout : public ::testing::TestWithParam<LinearCase> {};

TEST_P(LinearLayout, PlacesChildren) {
    const LinearCase& c = GetParam();
    Canvas canvas;
    LinearLayoutGroup* group;
    if (c.vertical)
        group = &canvas.Root().Add<VerticalLayoutGroup>("group");
    else
        group = &canvas.Root().Add<HorizontalLayoutGroup>("group");
    group->SetSize({400, 300});
    group->SetPadding(c.padding);
    group->SetSpacing(c.spacing);
    group->SetChildAlignment(c.alignment);
    group->SetControlChildSize(c.controlW, c.controlH);
    group->SetChildForceExpand(c.expandW, c.expandH);
    group->SetReverseArrangement(c.reverse);
    for (glm::vec2 size : c.children) {
        Element& child = group->Add<Element>();
        child.SetPivot({0.3f, 0.8f});  // the group keeps any pivot
        child.SetSize(size);
    }
    canvas.Update();
    EXPECT_FALSE(canvas.IsDirty());
    ExpectBoxes(BoxesOf(*group), c.expected, c.name);
}

const Padding PAD{10, 20, 30, 40};  // left, right, top, bottom: inner 370 x 230

INSTANTIATE_TEST_SUITE_P(
    Table, LinearLayout,
    ::testing::Values(LinearCase{"column from the top left, padding and spacing",
                                 true,
                                 {{100, 50}, {200, 60}},
                                 PAD,
                                 5,
                                 align::UPPER_LEFT,
                                 false,
                                 false,
                                 false,
                                 false,
                                 false,
                                 {{10, 30, 100, 50}, {10, 85, 200, 60}}},
                      LinearCase{
                          "column centred both ways",
                          true,
                          {{100, 50}, {200, 60}},
                          PAD,
                          5,
                          align::MIDDLE_CENTER,
                          false,
                          false,
                          false,
                          false,
                          false,
                          // free height 230 - 115 = 115, half of it above
                          {{10 + 135, 30 + 57.5f, 100, 50}, {10 + 85, 30 + 57.5f + 55, 200, 60}}},
                      LinearCase{"column at the lower right",
                                 true,
                                 {{100, 50}, {200, 60}},
                                 PAD,
                                 5,
                                 align::LOWER_RIGHT,
                                 false,
                                 false,
                                 false,
                                 false,
                                 false,
                                 {{280, 145, 100, 50}, {180, 200, 200, 60}}},
                      LinearCase{"column controlling width fills it",
                                 true,
                                 {{100, 50}, {200, 60}},
                                 PAD,
                                 5,
                                 align::UPPER_RIGHT,
                                 true,
                                 false,
                                 false,
                                 false,
                                 false,
                                 {{10, 30, 370, 50}, {10, 85, 370, 60}}},
                      LinearCase{"column controlling and expanding height shares it",
                                 true,
                                 {{100, 50}, {200, 60}},
                                 PAD,
                                 10,
                                 align::UPPER_LEFT,
                                 false,
                                 true,
                                 false,
                                 true,
                                 false,
                                 {{10, 30, 100, 110}, {10, 150, 200, 110}}},
                      LinearCase{"column expanding slots without control centres children in them",
                                 true,
                                 {{100, 50}, {200, 60}},
                                 Padding{},
                                 0,
                                 align::MIDDLE_LEFT,
                                 false,
                                 false,
                                 false,
                                 true,
                                 false,
                                 // slots of 50 + 95 and 60 + 95
                                 {{0, 47.5f, 100, 50}, {0, 145 + 47.5f, 200, 60}}},
                      LinearCase{"row from the left",
                                 false,
                                 {{100, 50}, {80, 60}, {40, 20}},
                                 PAD,
                                 5,
                                 align::UPPER_LEFT,
                                 false,
                                 false,
                                 false,
                                 false,
                                 false,
                                 {{10, 30, 100, 50}, {115, 30, 80, 60}, {200, 30, 40, 20}}},
                      LinearCase{"row centred vertically",
                                 false,
                                 {{100, 50}, {80, 60}},
                                 Padding{},
                                 0,
                                 align::MIDDLE_LEFT,
                                 false,
                                 false,
                                 false,
                                 false,
                                 false,
                                 {{0, 125, 100, 50}, {100, 120, 80, 60}}},
                      LinearCase{"row right to left starts at the right edge",
                                 false,
                                 {{100, 50}, {80, 60}},
                                 PAD,
                                 5,
                                 align::UPPER_RIGHT,
                                 false,
                                 false,
                                 false,
                                 false,
                                 true,
                                 {{280, 30, 100, 50}, {195, 30, 80, 60}}},
                      LinearCase{"row right to left aligned left keeps the order",
                                 false,
                                 {{100, 50}, {80, 60}},
                                 PAD,
                                 5,
                                 align::UPPER_LEFT,
                                 false,
                                 false,
                                 false,
                                 false,
                                 true,
                                 {{95, 30, 100, 50}, {10, 30, 80, 60}}},
                      LinearCase{"row controlling both sizes",
                                 false,
                                 {{100, 50}, {80, 60}},
                                 Padding{},
                                 20,
                                 align::UPPER_LEFT,
                                 true,
                                 true,
                                 true,
                                 true,
                                 false,
                                 {{0, 0, 190, 300}, {210, 0, 190, 300}}},
                      LinearCase{"overflowing row runs past the end, not before the start",
                                 false,
                                 {{300, 50}, {300, 50}},
                                 Padding{},
                                 0,
                                 align::UPPER_CENTER,
                                 false,
                                 false,
                                 false,
                                 false,
                                 false,
                                 {{0, 0, 300, 50}, {300, 0, 300, 50}}}));

struct GridCase {
    const char* name;
    int children;
    GridLayoutGroup::Constraint constraint;
    int count;
    bool rightToLeft;
    glm::vec2 alignment;
    glm::ivec2 gridSize;
    std::vector<Box> expected;
};

void PrintTo(const GridCase& c, std::ostream* out) {
    *out << c.name;
}

class GridLayout : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridLayout, WrapsIntoCells) {
    const GridCase& c = GetParam();
    Canvas canvas;
    auto& grid = canvas.Root().Add<GridLayoutGroup>("grid");
    grid.SetSize({350, 400});
    grid.SetPadding({10, 10, 10, 10});  // inner 330 wide
    grid.SetCellSize({100, 50});
    grid.SetSpacing({10, 5});
    grid.SetConstraint(c.constraint, c.count);
    grid.SetRightToLeft(c.rightToLeft);
    grid.SetChildAlignment(c.alignment);
    for (int i = 0; i < c.children; ++i) grid.Add<Element>().SetSize({7, 7});
    canvas.Update();
    EXPECT_EQ(grid.GridSize(), c.gridSize) << c.name;
    ExpectBoxes(BoxesOf(grid), c.expected, c.name);
}

using C = GridLayoutGroup::Constraint;
INSTANTIATE_TEST_SUITE_P(
    Table, GridLayout,
    ::testing::Values(
        // 330 inner: three cells of 100 with two gaps of 10 fit, a fourth does not.
        GridCase{"flexible wraps after three",
                 5,
                 C::FLEXIBLE,
                 0,
                 false,
                 align::UPPER_LEFT,
                 {3, 2},
                 {{10, 10, 100, 50},
                  {120, 10, 100, 50},
                  {230, 10, 100, 50},
                  {10, 65, 100, 50},
                  {120, 65, 100, 50}}},
        GridCase{"two fixed columns",
                 3,
                 C::FIXED_COLUMNS,
                 2,
                 false,
                 align::UPPER_LEFT,
                 {2, 2},
                 {{10, 10, 100, 50}, {120, 10, 100, 50}, {10, 65, 100, 50}}},
        GridCase{"two fixed rows spread five over three columns",
                 5,
                 C::FIXED_ROWS,
                 2,
                 false,
                 align::UPPER_LEFT,
                 {3, 2},
                 {{10, 10, 100, 50},
                  {120, 10, 100, 50},
                  {230, 10, 100, 50},
                  {10, 65, 100, 50},
                  {120, 65, 100, 50}}},
        GridCase{"right to left fills from the right",
                 4,
                 C::FIXED_COLUMNS,
                 2,
                 true,
                 align::UPPER_RIGHT,
                 {2, 2},
                 {{240, 10, 100, 50}, {130, 10, 100, 50}, {240, 65, 100, 50}, {130, 65, 100, 50}}},
        GridCase{"centred block",
                 2,
                 C::FIXED_COLUMNS,
                 2,
                 false,
                 align::MIDDLE_CENTER,
                 {2, 1},
                 // block 210 x 50 in 330 x 380
                 {{70, 175, 100, 50}, {180, 175, 100, 50}}},
        GridCase{"a single short row is as wide as its cells",
                 2,
                 C::FLEXIBLE,
                 0,
                 false,
                 align::UPPER_CENTER,
                 {2, 1},
                 {{70, 10, 100, 50}, {180, 10, 100, 50}}}));

TEST(LayoutGroup, FitsItsHeightToItsChildrenAndFollowsTheirChanges) {
    Canvas canvas;
    auto& list = canvas.Root().Add<VerticalLayoutGroup>("list");
    list.SetAnchors({0, 1}, {1, 1});
    list.SetPivot({0.5f, 1});
    list.SetOffsets({0, -10}, {0, 0});
    list.SetPadding({0, 0, 10, 10});
    list.SetSpacing(5);
    list.SetControlChildSize(true, false);
    list.SetFitContent(false, true);
    Element& a = list.Add<Element>("a");
    a.SetSize({1, 100});
    Element& b = list.Add<Element>("b");
    b.SetSize({1, 40});
    canvas.Update();
    EXPECT_FALSE(canvas.IsDirty());
    EXPECT_FLOAT_EQ(list.Size().y, 165.0f);
    EXPECT_FLOAT_EQ(list.ScreenRect().Height(), 165.0f);
    EXPECT_FLOAT_EQ(b.ScreenRect().Width(), 1080.0f);

    b.SetSize({1, 200});
    canvas.Update();
    EXPECT_FLOAT_EQ(list.Size().y, 325.0f);
    ExpectBoxes(BoxesOf(list), {{0, 10, 1080, 100}, {0, 115, 1080, 200}}, "after b grew");

    a.SetVisible(false);  // hidden children take no place
    canvas.Update();
    EXPECT_FLOAT_EQ(list.Size().y, 220.0f);
    EXPECT_NEAR(b.ScreenRect().max.y, 1920.0f - 10.0f, 0.01f);
}

// A nested group that fits itself changes what the outer one placed: both settle in one
// Update.
TEST(LayoutGroup, NestedFittingGroupsSettleInOneUpdate) {
    Canvas canvas;
    auto& outer = canvas.Root().Add<VerticalLayoutGroup>("outer");
    outer.SetAnchor({0, 1});
    outer.SetPivot({0, 1});
    outer.SetFitContent(true, true);
    auto& inner = outer.Add<HorizontalLayoutGroup>("inner");
    inner.SetFitContent(true, true);
    inner.SetSpacing(10);
    for (int i = 0; i < 3; ++i) inner.Add<Element>().SetSize({50, 30});
    outer.Add<Element>("below").SetSize({20, 20});
    canvas.Update();
    EXPECT_FALSE(canvas.IsDirty());
    EXPECT_EQ(inner.Size(), glm::vec2(170, 30));
    EXPECT_EQ(outer.Size(), glm::vec2(170, 50));
    ExpectBoxes(BoxesOf(outer), {{0, 0, 170, 30}, {0, 30, 20, 20}}, "outer");
}

// Once laid out, an unchanged group touches nothing: moving it (as a scroll view moves its
// content) does not lay it out again.
TEST(LayoutGroup, MovingAGroupDoesNotLayItOutAgain) {
    Canvas canvas;
    auto& list = canvas.Root().Add<VerticalLayoutGroup>("list");
    Element& a = list.Add<Element>("a");
    a.SetSize({10, 10});
    canvas.Update();
    a.SetPosition({999, 999});  // a layout would put it back
    list.SetPosition({0, 50});
    // The child's own size did not change, so the group does not notice the stray position.
    canvas.Update();
    EXPECT_EQ(a.Position(), glm::vec2(999, 999));
}

}  // namespace
}  // namespace engine::ui
