/*
 * Checks the arithmetic that turns blur settings and a source size into a work size and a list of
 * passes, without drawing anything. The table compares whole plans; the other tests cover the
 * copy-only plan and settings out of range.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/render/blur_plan.h"

namespace engine::render {
namespace {

struct PlanCase {
    const char* name;
    BlurSettings settings;
    glm::ivec2 source;
    glm::ivec2 workSize;
    std::vector<BlurPass> passes;
};

TEST(BlurPlan, PassesAndOffsetsFollowTheSettings) {
    // Pass 0 comes once, then passes 1 and 2 as a pair for each iteration. The offset is the blur
    // size divided by two for each downsample step, and grows by 1 with each further iteration:
    // 3.0 at one step gives 1.5 then 2.5, and 2.0 at two steps gives 0.5, 1.5, 2.5.
    const std::vector<PlanCase> cases = {
        {"default: half size, offsets 1.5 then 2.5",
         {true, 1, 3.0f, 2},
         {1080, 1920},
         {540, 960},
         {{0, 1.5f}, {1, 1.5f}, {2, 1.5f}, {1, 2.5f}, {2, 2.5f}}},
        {"no downsample keeps the full size and offset",
         {true, 0, 3.0f, 1},
         {100, 60},
         {100, 60},
         {{0, 3.0f}, {1, 3.0f}, {2, 3.0f}}},
        {"quarter size divides the offset by four",
         {true, 2, 2.0f, 3},
         {64, 32},
         {16, 8},
         {{0, 0.5f}, {1, 0.5f}, {2, 0.5f}, {1, 1.5f}, {2, 1.5f}, {1, 2.5f}, {2, 2.5f}}},
        {"odd sizes round down",
         {true, 1, 3.0f, 1},
         {1081, 1921},
         {540, 960},
         {{0, 1.5f}, {1, 1.5f}, {2, 1.5f}}},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        BlurPlan plan = BlurPlan::Make(c.settings, c.source);
        EXPECT_FALSE(plan.copyOnly);
        EXPECT_EQ(plan.workSize, c.workSize);
        ASSERT_EQ(plan.passes.size(), c.passes.size());
        for (std::size_t i = 0; i < c.passes.size(); ++i) {
            EXPECT_EQ(plan.passes[i].pass, c.passes[i].pass) << "draw " << i;
            EXPECT_FLOAT_EQ(plan.passes[i].parameter, c.passes[i].parameter) << "draw " << i;
        }
    }
}

TEST(BlurPlan, ZeroIterationsOnlyCopies) {
    BlurPlan plan = BlurPlan::Make({true, 1, 3.0f, 0}, {1080, 1920});
    EXPECT_TRUE(plan.copyOnly);
    EXPECT_TRUE(plan.passes.empty());
}

TEST(BlurPlan, BadSettingsAreClampedWithALogLine) {
    core::LogCapture log;
    // Both -3 and -1 act as 0: full size and no iterations. Each is logged, hence at least two
    // lines.
    BlurPlan negative = BlurPlan::Make({true, -3, 3.0f, -1}, {200, 100});
    EXPECT_TRUE(negative.copyOnly);
    EXPECT_EQ(negative.workSize, glm::ivec2(200, 100));
    EXPECT_GE(log.Count("Blur:"), 2) << log.Text();

    // A downsample far past the screen's size still leaves a one-pixel work texture.
    BlurPlan tiny = BlurPlan::Make({true, 40, 3.0f, 1}, {8, 8});
    EXPECT_EQ(tiny.workSize, glm::ivec2(1, 1));
    ASSERT_FALSE(tiny.passes.empty());
    // The offset must not shrink to zero either, however large the downsample.
    EXPECT_GT(tiny.passes[0].parameter, 0.0f);
}

}  // namespace
}  // namespace engine::render
