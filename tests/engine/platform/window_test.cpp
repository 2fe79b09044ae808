// The window's size rules: an asked size fitted to the desktop or to the largest offscreen
// surface, keeping its shape, and the log line that says so.

#include "engine/platform/window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/core/log.h"

namespace engine::platform {
namespace {

struct FitCase {
    const char* name;
    glm::ivec2 asked;
    glm::ivec2 desktop;
    glm::ivec2 window;
};

void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.name << ": " << c.asked.x << "x" << c.asked.y << " on " << c.desktop.x << "x"
         << c.desktop.y;
}

class FitAskedTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitAskedTest, GivesTheWindowSize) {
    const FitCase& c = GetParam();
    const glm::ivec2 window = Window::FitAsked(c.asked, c.desktop);
    EXPECT_EQ(window.x, c.window.x);
    EXPECT_EQ(window.y, c.window.y);
}

// A size that fits is kept to the pixel; one that does not gets the largest size of its
// shape within 90% of each side of the usable desktop, the room the default size leaves.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitAskedTest,
    ::testing::Values(
        FitCase{"SquareTooLargeForAPortraitScreen", {8192, 8192}, {1080, 1920}, {972, 972}},
        FitCase{"SquareUnderAPanel", {8192, 8192}, {1080, 1860}, {972, 972}},
        FitCase{"FitsExactly", {1080, 1920}, {1080, 1920}, {1080, 1920}},
        FitCase{"FullScreenSizeUnderAPanel", {1080, 1920}, {1080, 1860}, {941, 1674}},
        FitCase{"HalfTheReferenceScreen", {540, 960}, {1080, 1920}, {540, 960}},
        FitCase{"OnePixelTooWide", {1081, 1000}, {1080, 1920}, {972, 899}},
        FitCase{"TooTallOnly", {1200, 800}, {1280, 720}, {972, 648}},
        FitCase{"LandscapeOfTheSameShape", {3840, 2160}, {1920, 1080}, {1728, 972}},
        FitCase{"AStrip", {4000, 100}, {1080, 1920}, {972, 24}},
        FitCase{"AThinColumnKeepsAPixel", {16, 8192}, {1080, 1920}, {3, 1728}},
        FitCase{"UnknownDesktop", {8192, 8192}, {0, 0}, {8192, 8192}}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return info.param.name; });

class FitOffscreenTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitOffscreenTest, GivesTheSurfaceSize) {
    const FitCase& c = GetParam();
    const glm::ivec2 surface = Window::FitOffscreen(c.asked);
    EXPECT_EQ(surface.x, c.window.x);
    EXPECT_EQ(surface.y, c.window.y);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitOffscreenTest,
    ::testing::Values(FitCase{"ReferenceScreen", {1080, 1920}, {}, {1080, 1920}},
                      FitCase{"AtTheBound", {4096, 4096}, {}, {4096, 4096}},
                      FitCase{"PhoneAt4K", {2160, 3840}, {}, {2160, 3840}},
                      FitCase{"LargestAsked", {8192, 8192}, {}, {4096, 4096}},
                      FitCase{"WideOnly", {5000, 3000}, {}, {4096, 2457}},
                      FitCase{"TallStrip", {16, 8192}, {}, {8, 4096}}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return info.param.name; });

// Over a spread of asked sizes and desktops, a fitted window always fits the room and has
// the asked shape to within the rounding of one side to whole pixels.
TEST(FitAskedTest, FittedWindowsFitAndKeepTheirShape) {
    const int sides[] = {16, 333, 720, 1080, 1081, 1920, 2560, 4321, 8192};
    const glm::ivec2 desktops[] = {{1080, 1920}, {1920, 1050}, {800, 600}, {3840, 2160}};
    for (const glm::ivec2 desktop : desktops) {
        for (const int w : sides) {
            for (const int h : sides) {
                const glm::ivec2 asked{w, h};
                const glm::ivec2 window = Window::FitAsked(asked, desktop);
                if (w <= desktop.x && h <= desktop.y) {
                    EXPECT_EQ(window, asked);
                    continue;
                }
                const glm::ivec2 room = desktop * 9 / 10;
                EXPECT_LE(window.x, room.x) << w << "x" << h;
                EXPECT_LE(window.y, room.y) << w << "x" << h;
                EXPECT_TRUE(window.x == room.x || window.y == room.y) << w << "x" << h;
                // The side that was not the limit is the other times the shape, rounded down.
                const double wantX = double(window.y) * w / h;
                const double wantY = double(window.x) * h / w;
                EXPECT_TRUE(std::abs(window.x - wantX) < 1.0 || std::abs(window.y - wantY) < 1.0)
                    << w << "x" << h << " became " << window.x << "x" << window.y;
            }
        }
    }
}

// The surface a headless window really gets, and the line saying it was shrunk. A strip
// keeps the surface small.
TEST(WindowTest, AHeadlessSurfaceTooLargeIsShrunkAndSaysSo) {
    core::LogCapture log;
    WindowSettings settings;
    settings.headless = true;
    settings.width = 8192;
    settings.height = 32;
    auto window = Window::Create(settings);
    ASSERT_NE(window, nullptr) << log.Text();
    EXPECT_EQ(window->Size(), glm::ivec2(4096, 16));
    EXPECT_TRUE(
        log.Contains("offscreen surface 8192x32 is larger than 4096 pixels a side; "
                     "using 4096x16"))
        << log.Text();
}

}  // namespace
}  // namespace engine::platform
