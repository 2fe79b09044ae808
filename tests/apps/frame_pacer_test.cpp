#include "apps/tossmere/frame_pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace apps::tossmere {
namespace {

using Clock = FramePacer::Clock;

constexpr double REFRESH = 1.0 / 60.0;

// Call backs at the display's rate, a little jittery as a browser's are: which of them a
// frame is taken in, and the seconds each taken frame reports.
struct CallBacks {
    int taken = 0;
    std::vector<double> seconds;
};

CallBacks CallBack(FramePacer& pacer, int callbacks, double jitter) {
    CallBacks run;
    const Clock::time_point start{};
    for (int i = 0; i < callbacks; ++i) {
        const double at = i * REFRESH + ((i % 2) ? jitter : -jitter);
        const auto now = start + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(at + 1.0));
        if (const std::optional<double> s = pacer.FrameIfDue(now, REFRESH)) {
            ++run.taken;
            run.seconds.push_back(*s);
        }
    }
    return run;
}

struct RateCase {
    const char* name;
    int target;
    int expectedOf120;
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class FrameIfDueTest : public testing::TestWithParam<RateCase> {};

// Two seconds of 60 Hz call backs with 3 ms of jitter either way.
TEST_P(FrameIfDueTest, TakesTheCallBacksTheTargetRateAsksFor) {
    FramePacer pacer;
    pacer.SetTargetFrameRate(GetParam().target);
    const CallBacks run = CallBack(pacer, 120, 0.003);
    EXPECT_NEAR(run.taken, GetParam().expectedOf120, 1);
    // Each taken frame reports the time since the previous one: its share of the display's
    // frames, give or take the jitter (the first frame reports 0).
    const int target = GetParam().target;
    const double share = target > 0 && target < 60 ? 1.0 / target : REFRESH;
    ASSERT_FALSE(run.seconds.empty());
    EXPECT_EQ(run.seconds.front(), 0.0);
    for (std::size_t i = 1; i < run.seconds.size(); ++i)
        EXPECT_NEAR(run.seconds[i], share, 0.0061) << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P(Rates, FrameIfDueTest,
                         testing::Values(RateCase{"AtTheDisplaysRate", 60, 120},
                                         RateCase{"HalfTheDisplaysRate", 30, 60},
                                         RateCase{"NoLimit", 0, 120},
                                         RateCase{"AboveTheDisplaysRate", 120, 120}),
                         [](const testing::TestParamInfo<RateCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(FrameIfDue, AFrameThatComesLateDoesNotRushTheNextOnes) {
    FramePacer pacer;
    pacer.SetTargetFrameRate(30);
    const Clock::time_point start{};
    const auto at = [&](double s) {
        return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
    };
    ASSERT_TRUE(pacer.FrameIfDue(at(1.0), REFRESH));
    // Half a second without a call back (a hidden page), then 60 Hz again.
    ASSERT_TRUE(pacer.FrameIfDue(at(1.5), REFRESH));
    EXPECT_FALSE(pacer.FrameIfDue(at(1.5 + REFRESH), REFRESH)) << "caught up by taking every call back";
    EXPECT_TRUE(pacer.FrameIfDue(at(1.5 + 2 * REFRESH), REFRESH));
}

}  // namespace
}  // namespace apps::tossmere
