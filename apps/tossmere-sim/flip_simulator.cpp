#include "apps/tossmere-sim/flip_simulator.h"

#include "apps/tossmere-sim/flip_observer.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/platform/recording_haptics_backend.h"

namespace sim {
namespace {

// A player looks at the result for a moment before the next swipe; drawn per flip.
constexpr float minPauseSeconds = 0.1f;
constexpr float maxPauseSeconds = 0.6f;
// Frames after a swipe's last event in which the launch may still show.
constexpr float afterSwipeSeconds = 0.25f;

}  // namespace

engine::input::SwipeScript::Ranges FlipSimulator::SwipeRanges(const SimOptions& options) {
    engine::input::SwipeScript::Ranges r;
    r.minStrength = options.minVigour;
    r.maxStrength = options.maxVigour;
    return r;
}

FlipSimulator::FlipSimulator(const SimOptions& opts, const std::string& dataDir)
    : options(opts),
      ranges(SwipeRanges(opts)),
      headless(HeadlessGame::Settings{dataDir, opts.seed, opts.extraStrength, opts.coinID,
                                      opts.floorID, opts.envID}) {}

bool FlipSimulator::Start() {
    if (!headless.StartScene()) {
        failure = headless.error();
        return false;
    }
    return true;
}

bool FlipSimulator::WaitUntilReady() {
    return headless.app().runUntil([&] { return headless.FlipReady(); }, readyLimitSeconds);
}

std::optional<FlipRecord> FlipSimulator::RunFlip() {
    FlipObserver* observer = headless.observer();
    if (!observer) {
        failure = "the scene is not running";
        return std::nullopt;
    }
    engine::app::App& app = headless.app();
    // The haptics device keeps every call it got: keep only this flip's, which a long run
    // would otherwise pile up by the million.
    headless.haptics().ClearEvents();
    const int launchesBefore = observer->launchesSeen();
    int tried = 0;
    engine::input::SwipeScript::Shape shape;
    while (observer->launchesSeen() == launchesBefore) {
        if (tried >= maxSwipesPerFlip) {
            failure = "no swipe launched the coin in " + std::to_string(tried) + " tries";
            return std::nullopt;
        }
        if (!WaitUntilReady()) {
            failure = "the coin was not ready again " + std::to_string(readyLimitSeconds) +
                      " s after the last flip";
            return std::nullopt;
        }
        ++tried;
        const float pause = engine::core::Random::Range(minPauseSeconds, maxPauseSeconds);
        shape = engine::input::SwipeScript::RandomShape(ranges, engine::input::Input::screenSize());
        const engine::input::InputScript swipe = engine::input::SwipeScript::Generate(shape);
        const double start = headless.Now() + pause;
        headless.input().Append(swipe, start);
        const double end = start + swipe.duration() + afterSwipeSeconds;
        app.runUntil(
            [&] {
                return observer->launchesSeen() != launchesBefore ||
                       (headless.input().finished() && headless.Now() >= end);
            },
            static_cast<float>(end - headless.Now()) + 1.0f);
    }

    // The flip is in the air: run it to its reveal.
    if (!app.runUntil([&] { return observer->hasFinished(); }, options.flipLimit))
        observer->GiveUp();
    if (!observer->hasFinished()) {
        failure = "the observer lost the flip it saw launched";
        return std::nullopt;
    }
    FlipRecord record = observer->TakeFinished();
    record.swipesTried = tried;
    record.swipeLength = shape.length;
    record.swipeDuration = shape.duration;
    record.swipeAngle = shape.angle;
    return record;
}

}  // namespace sim
