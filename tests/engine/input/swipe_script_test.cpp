/*
 * Checks generated swipes, from the exact timing and path of one shape to random shapes within
 * ranges, and finally their playback through Input. Generate turns a shape into a script of one
 * down, evenly timed moves and one up. Random swipes draw from the engine's shared generator, so
 * those tests seed it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/input/script_source.h"
#include "engine/input/swipe_script.h"
#include "tests/engine/input/input_fixture.h"

namespace engine::test {
namespace {

using input::InputEventType;
using input::InputScript;
using input::SwipeScript;

// At 60 samples a second the hold of 0.1 s is 6 samples, the swipe of 0.2 s is 12 and the final
// hold of 0.05 s is 3. Move i is therefore due at (6 + i) / 60, and the lift at 21/60 = 0.35 s.
TEST(SwipeScript, FollowsTheShapeOnTheSampleGrid) {
    SwipeScript::Shape shape;
    shape.start = {500.0f, 400.0f};
    shape.length = 800.0f;
    shape.angle = 60.0f;
    shape.duration = 0.2f;
    shape.holdBefore = 0.1f;
    shape.holdAfter = 0.05f;
    InputScript s = SwipeScript::Generate(shape);

    ASSERT_EQ(s.events.size(), 14u);  // down, 12 moves, up
    EXPECT_EQ(s.events.front().type, InputEventType::TOUCH_DOWN);
    EXPECT_EQ(s.events.front().time, 0.0);
    EXPECT_EQ(s.events.front().position, shape.start);
    for (std::size_t i = 1; i + 1 < s.events.size(); ++i) {
        EXPECT_EQ(s.events[i].type, InputEventType::TOUCH_MOVE);
        EXPECT_NEAR(s.events[i].time, (6 + i) / 60.0, 1e-9) << i;
    }
    const input::InputEvent& up = s.events.back();
    EXPECT_EQ(up.type, InputEventType::TOUCH_UP);
    EXPECT_NEAR(up.time, 21 / 60.0, 1e-9);
    // 60 degrees counts from the x axis towards positive y, so 800 pixels lead from (500, 400) to
    // about (900, 1092.8).
    glm::vec2 end = shape.start + 800.0f * glm::vec2(0.5f, std::sqrt(3.0f) / 2.0f);
    EXPECT_NEAR(up.position.x, end.x, 1e-3);
    EXPECT_NEAR(up.position.y, end.y, 1e-3);

    // The speed rises then falls, like a reaching hand.
    std::vector<float> steps;
    // Starts at 2 so that each step lies between two moves, which gives 11 steps with the fastest
    // expected near index 5.
    for (std::size_t i = 2; i + 1 < s.events.size(); ++i) {
        steps.push_back(glm::length(s.events[i].position - s.events[i - 1].position));
    }
    EXPECT_LT(steps.front(), steps[steps.size() / 2]);
    EXPECT_LT(steps.back(), steps[steps.size() / 2]);
}

TEST(SwipeScript, CurvatureBowsToTheRight) {
    SwipeScript::Shape shape;
    shape.angle = 90.0f;
    shape.curvature = 0.1f;
    shape.length = 600.0f;
    InputScript s = SwipeScript::Generate(shape);
    float maxX = shape.start.x;
    for (const auto& e : s.events) maxX = std::max(maxX, e.position.x);
    // The bow is the curvature times the length, 0.1 * 600 = 60 pixels at its widest. The
    // tolerance is there because the samples need not hit the widest point exactly.
    EXPECT_NEAR(maxX - shape.start.x, 60.0f, 3.0f);
    EXPECT_NEAR(s.events.back().position.x, shape.start.x, 1e-3);
}

TEST(SwipeScript, SameSeedSameSwipe) {
    SwipeScript::Ranges ranges;
    core::Random::Seed(42);
    std::string first = SwipeScript::Random(ranges, {1080, 1920}).Format();
    std::string second = SwipeScript::Random(ranges, {1080, 1920}).Format();
    // Seeding again rewinds the generator. The second swipe differed because the first had already
    // advanced it.
    core::Random::Seed(42);
    EXPECT_EQ(SwipeScript::Random(ranges, {1080, 1920}).Format(), first);
    EXPECT_NE(first, second);
}

TEST(SwipeScript, RandomSwipesStayInTheirRanges) {
    SwipeScript::Ranges ranges;
    core::Random::Seed(7);
    for (int i = 0; i < 200; ++i) {
        SwipeScript::Shape s = SwipeScript::RandomShape(ranges, {1080, 1920});
        // The limits are written out from the default ranges and their spread, so a length runs
        // from 270 to 990 pixels. Changing those defaults means changing these numbers too.
        EXPECT_GE(s.length, 300.0f * 0.9f - 1e-3f);
        EXPECT_LE(s.length, 900.0f * 1.1f + 1e-3f);
        EXPECT_GE(s.duration, 0.13f * 0.85f - 1e-4f);
        EXPECT_LE(s.duration, 0.35f * 1.15f + 1e-4f);
        EXPECT_LE(std::abs(s.angle - 90.0f), 20.0f);
        EXPECT_GE(s.start.y, 0.12f * 1920 - 1e-3f);
        EXPECT_LE(s.start.y, 0.35f * 1920 + 1e-3f);
    }
    // Lengths are in reference pixels: half the screen height, half the length.
    core::Random::Seed(7);
    // The same seed gives the same draws, so the two lengths differ by the screen's scale alone,
    // 960 / 1920.
    float full = SwipeScript::RandomShape(ranges, {1080, 1920}).length;
    core::Random::Seed(7);
    EXPECT_NEAR(SwipeScript::RandomShape(ranges, {540, 960}).length, full / 2.0f, 1e-3f);
}

TEST(SwipeScript, InvalidShapeFallsBackToTheDefault) {
    core::LogCapture log;
    SwipeScript::Shape bad;
    bad.duration = std::nanf("");
    // Both arguments are bad: each is logged separately and replaced by its default, so the result
    // equals a plain default swipe.
    InputScript s = SwipeScript::Generate(bad, -5.0f);
    EXPECT_EQ(s.Format(), SwipeScript::Generate(SwipeScript::Shape{}).Format());
    EXPECT_TRUE(log.Contains("invalid shape")) << log.Text();
    EXPECT_TRUE(log.Contains("sample rate -5")) << log.Text();
}

class SwipePlayback : public InputTest {};

TEST_F(SwipePlayback, EverySampleIsOneMovedFrameAt60Hz) {
    SwipeScript::Shape shape;
    shape.holdBefore = 0.05f;
    InputScript s = SwipeScript::Generate(shape);
    input::Input::SetSource(
        std::make_shared<input::ScriptSource>(s, core::TimeDriver::FrameRealTime()));
    // One letter per frame, the first of the phase's name, or a dash without a touch.
    std::string phases;
    for (int i = 0; i < 25; ++i) {
        Frame();
        phases += input::Input::touchCount() == 0
                      ? '-'
                      : input::TouchPhaseName(input::Input::GetTouch(0).phase)[0];
    }
    // Down, still for the rest of the 3-sample hold, 12 moves, lifted a sample later.
    EXPECT_EQ(phases, "BSSMMMMMMMMMMMME---------");
}

}  // namespace
}  // namespace engine::test
