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

// The flags: control width, control height, expand width, expand height, reverse.
constexpr bool Y = true;
constexpr bool N = false;
const std::vector<glm::vec2> TWO{{100, 50}, {200, 60}};
const std::vector<glm::vec2> TWO_NARROW{{100, 50}, {80, 60}};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, LinearLayout,
    ::testing::Values(
        //         name                                         vertical children  padding  gap alignment         cW cH eW eH rev
        LinearCase{"column from the top left, padding and spacing", Y, TWO,        PAD,       5, align::UPPER_LEFT,   N, N, N, N, N,
                   {{10, 30, 100, 50}, {10, 85, 200, 60}}},
        // Free height 230 - 115 = 115, half of it above.
        LinearCase{"column centred both ways",                  Y, TWO,        PAD,       5, align::MIDDLE_CENTER, N, N, N, N, N,
                   {{10 + 135, 30 + 57.5f, 100, 50}, {10 + 85, 30 + 57.5f + 55, 200, 60}}},
        LinearCase{"column at the lower right",                 Y, TWO,        PAD,       5, align::LOWER_RIGHT,  N, N, N, N, N,
                   {{280, 145, 100, 50}, {180, 200, 200, 60}}},
        LinearCase{"column controlling width fills it",         Y, TWO,        PAD,       5, align::UPPER_RIGHT,  Y, N, N, N, N,
                   {{10, 30, 370, 50}, {10, 85, 370, 60}}},
        LinearCase{"column controlling and expanding height shares it", Y, TWO, PAD,     10, align::UPPER_LEFT,   N, Y, N, Y, N,
                   {{10, 30, 100, 110}, {10, 150, 200, 110}}},
        // Slots of 50 + 95 and 60 + 95.
        LinearCase{"column expanding slots without control centres children in them", Y, TWO, Padding{}, 0, align::MIDDLE_LEFT, N, N, N, Y, N,
                   {{0, 47.5f, 100, 50}, {0, 145 + 47.5f, 200, 60}}},
        LinearCase{"row from the left",                         N, {{100, 50}, {80, 60}, {40, 20}}, PAD, 5, align::UPPER_LEFT, N, N, N, N, N,
                   {{10, 30, 100, 50}, {115, 30, 80, 60}, {200, 30, 40, 20}}},
        LinearCase{"row centred vertically",                    N, TWO_NARROW, Padding{},  0, align::MIDDLE_LEFT,  N, N, N, N, N,
                   {{0, 125, 100, 50}, {100, 120, 80, 60}}},
        LinearCase{"row right to left starts at the right edge", N, TWO_NARROW, PAD,      5, align::UPPER_RIGHT,  N, N, N, N, Y,
                   {{280, 30, 100, 50}, {195, 30, 80, 60}}},
        LinearCase{"row right to left aligned left keeps the order", N, TWO_NARROW, PAD,  5, align::UPPER_LEFT,   N, N, N, N, Y,
                   {{95, 30, 100, 50}, {10, 30, 80, 60}}},
        LinearCase{"row controlling both sizes",                N, TWO_NARROW, Padding{}, 20, align::UPPER_LEFT,   Y, Y, Y, Y, N,
                   {{0, 0, 190, 300}, {210, 0, 190, 300}}},
        LinearCase{"overflowing row runs past the end, not before the start", N, {{300, 50}, {300, 50}}, Padding{}, 0, align::UPPER_CENTER, N, N, N, N, N,
                   {{0, 0, 300, 50}, {300, 0, 300, 50}}}));
// clang-format on

// Every grid case has cells of 100 x 50 with gaps of 10 x 5: a child's box follows from the
// cell (column, row) it lands in and where the block of cells starts.
constexpr glm::vec2 GRID_CELL{100, 50};
constexpr glm::vec2 GRID_STEP{110, 55};

struct GridCase {
    const char* name;
    int children;
    GridLayoutGroup::Constraint constraint;
    int count;
    bool rightToLeft;
    glm::vec2 alignment;
    glm::ivec2 gridSize;
    // The top-left corner of cell (0, 0), from the group's top-left corner.
    glm::vec2 origin;
    // The cell of each child, in child order.
    std::vector<glm::ivec2> cells;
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
    grid.SetPadding({10, 10, 10, 10});  // inner 330 x 380
    grid.SetCellSize(GRID_CELL);
    grid.SetSpacing(GRID_STEP - GRID_CELL);
    grid.SetConstraint(c.constraint, c.count);
    grid.SetRightToLeft(c.rightToLeft);
    grid.SetChildAlignment(c.alignment);
    for (int i = 0; i < c.children; ++i) grid.Add<Element>().SetSize({7, 7});
    canvas.Update();
    EXPECT_EQ(grid.GridSize(), c.gridSize) << c.name;
    std::vector<Box> expected;
    for (glm::ivec2 cell : c.cells) {
        const glm::vec2 at = c.origin + glm::vec2(cell) * GRID_STEP;
        expected.push_back({at.x, at.y, GRID_CELL.x, GRID_CELL.y});
    }
    ExpectBoxes(BoxesOf(grid), expected, c.name);
}

using C = GridLayoutGroup::Constraint;
// Five children in reading order over rows of three, and two side by side.
const std::vector<glm::ivec2> THREE_THEN_TWO{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}};
const std::vector<glm::ivec2> SIDE_BY_SIDE{{0, 0}, {1, 0}};

// 330 inner: three cells of 100 with two gaps of 10 fit, a fourth does not.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, GridLayout,
    ::testing::Values(
        //       name                                   n  constraint       k  rtl    alignment          grid    origin      cells
        GridCase{"flexible wraps after three",             5, C::FLEXIBLE,      0, false, align::UPPER_LEFT,   {3, 2}, {10, 10},   THREE_THEN_TWO},
        GridCase{"two fixed columns",                      3, C::FIXED_COLUMNS, 2, false, align::UPPER_LEFT,   {2, 2}, {10, 10},   {{0, 0}, {1, 0}, {0, 1}}},
        GridCase{"two fixed rows spread five over three",  5, C::FIXED_ROWS,    2, false, align::UPPER_LEFT,   {3, 2}, {10, 10},   THREE_THEN_TWO},
        // Right to left: the first cell of each row is the rightmost.
        GridCase{"right to left fills from the right",     4, C::FIXED_COLUMNS, 2, true,  align::UPPER_RIGHT,  {2, 2}, {130, 10},  {{1, 0}, {0, 0}, {1, 1}, {0, 1}}},
        // A block of 210 x 50 in 330 x 380.
        GridCase{"centred block",                          2, C::FIXED_COLUMNS, 2, false, align::MIDDLE_CENTER, {2, 1}, {70, 175}, SIDE_BY_SIDE},
        GridCase{"a single short row is as wide as its cells", 2, C::FLEXIBLE,  0, false, align::UPPER_CENTER, {2, 1}, {70, 10},   SIDE_BY_SIDE}));
// clang-format on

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
