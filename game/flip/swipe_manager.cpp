#include "game/flip/swipe_manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/cxx20_compat.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/flip/coin_camera.h"
#include "game/flip/coin_scene_manager.h"
#include "game/tuning/tuning.h"
#include "game/flip/flip_events.h"

namespace game::flip {
namespace {

using engine::core::Time;

// Swipe lengths are measured on a screen of this many pixels in height.
constexpr float REFERENCE_SCREEN_HEIGHT = 1920.0f;
// The strongest launch without and with the extra-strength option.
constexpr float NORMAL_MAX_STRENGTH = 3.1f;
constexpr float EXTRA_MAX_STRENGTH = 6.2f;
// Sideways aim at the edges of the upward cone.
constexpr float MAX_AIM = 2.2f;
// The upward cone narrows by this many degrees right after a sideways drag, so a drag that
// turns upward does not flip the coin by accident.
constexpr float CONE_NARROWING = 20.0f;
constexpr float MAX_CAM_MOVE_AMT = 250.0f;
constexpr float CAM_MOVE_DECAY_PER_SECOND = 400.0f;
// Segments shorter than this fraction of the longest are jitter, not the swipe.
constexpr float OUTLIER_FRACTION = 0.5f;
// Half-width of the cone of downward directions around straight down.
constexpr float DOWN_CONE_MIN = 30.0f;
constexpr float DOWN_CONE_MAX = 150.0f;
constexpr float SAME_POINT_EPSILON = 1e-5f;
#if defined(__ANDROID__)
// The dead zone keeps the phone's gesture bar from starting swipes.
constexpr float DEAD_ZONE_MIN_PIXELS = 50.0f;
constexpr float DEAD_ZONE_SCREEN_FRACTION = 0.04f;
#endif
// A touch that travels less than this (reference pixels) was a press, not a swipe: its lift
// is not reported as a refused swipe.
constexpr float PRESS_TRAVEL = 12.0f;

// The input clock's time of the current frame (Input::Poll reads the same), for callers
// that hand no time of their own.
double FrameInputTime() {
    return engine::core::TimeDriver::FrameRealTime();
}

float AngleDegrees(glm::vec2 v) {
    return glm::degrees(std::atan2(v.y, v.x));
}

std::string Short(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

float CoinScaleX() {
    CoinSceneManager* manager = CoinSceneManager::instance;
    if (!manager || !manager->flipObject)
        return 1.0f;
    return manager->flipObject->transform().localScale().x;
}

// Upward movements below this height restart the swipe: a seventh of the screen.
float LowestY() {
    return static_cast<float>(engine::input::Input::screenHeight() / 7);
}

bool FlipReady() {
    return CoinSceneManager::instance && CoinSceneManager::instance->isFlipReady;
}

}  // namespace

float SwipeManager::FindNewStrength(float strength, float origMin, float origMax, float targetMin,
                                    float targetMax) {
    // An empty source range has no slope; its low end is the safe answer. NaN reads as the
    // low end too, so bad input never launches a coin at an undefined strength.
    if (origMax == origMin || std::isnan(strength))
        return targetMin;
    float clamped = std::clamp(strength, std::min(origMin, origMax), std::max(origMin, origMax));
    return targetMin + (clamped - origMin) * (targetMax - targetMin) / (origMax - origMin);
}

void SwipeManager::ApplyTuning(const Tuning& tuning) {
    tuning.Apply("isVerbose", isVerbose);
    tuning.Apply("minSwipeTime", minSwipeTime);
    tuning.Apply("minSwipeMag", minSwipeMag);
    tuning.Apply("maxSwipeMag", maxSwipeMag);
    tuning.Apply("minStrength", minStrength);
    tuning.Apply("maxStrength", maxStrength);
    tuning.Apply("touchUpForgiveness", touchUpForgiveness);
    tuning.Apply("swipeFrameLifetime", swipeFrameLifetime);
    tuning.Apply("swipeUpAngleDiff", swipeUpAngleDiff);
    tuning.Apply("baseTorque", baseTorque);
    tuning.Apply("minTorque", minTorque);
    tuning.Apply("downSwipeMag", downSwipeMag);
}

void SwipeManager::Awake() {
    screenLowestY = LowestY();
    verbose = isVerbose;
    defaultSwipeUpAngleDiff = swipeUpAngleDiff;
    camMoveEnabled = swipeUpEnabled = swipeDownEnabled = true;
    // The swipe state is static; a new scene starts without a half-finished swipe.
    swipeFrames.clear();
    timeFrames.clear();
    magFrames.clear();
    swipeTime = 0.0;
    swipePath = touchTravel = 0.0f;
    lastTouchPos = glm::vec2(0.0f);
    swipingUp = swipeCompleted = invalidSwipe = false;
    touchWentSideways = touchRefusalLogged = false;
    bottomDeadZone = 0.0f;
    if (!(minSwipeMag < maxSwipeMag)) {
        engine::core::LogWarning("SwipeManager: minSwipeMag " + Short(minSwipeMag) +
                                 " is not below maxSwipeMag " + Short(maxSwipeMag) +
                                 "; every swipe launches at minStrength");
    }
}

void SwipeManager::Start() {
#if defined(__ANDROID__)
    bottomDeadZone = std::max(
        DEAD_ZONE_MIN_PIXELS,
        DEAD_ZONE_SCREEN_FRACTION * static_cast<float>(engine::input::Input::screenHeight()));
#else
    bottomDeadZone = 0.0f;
#endif
}

void SwipeManager::Update() {
    camMoveAmt -= CAM_MOVE_DECAY_PER_SECOND * Time::deltaTime();
    if (camMoveAmt < 0.0f) {
        camMoveAmt = 0.0f;
        swipeUpAngleDiff = defaultSwipeUpAngleDiff;
    } else {
        swipeUpAngleDiff = defaultSwipeUpAngleDiff - CONE_NARROWING;
    }
}

void SwipeManager::ResetSwipe() {
    swipeFrames.clear();
    swipeTime = FrameInputTime();
    swipePath = 0.0f;
    swipeCompleted = false;
    swipingUp = false;
}

void SwipeManager::StartSwipe(glm::vec2 touchPos) {
    StartSwipe(touchPos, FrameInputTime());
}

void SwipeManager::StartSwipe(glm::vec2 touchPos, double time) {
    touchTravel = 0.0f;
    touchWentSideways = touchRefusalLogged = false;
    Restart(touchPos, time);
}

void SwipeManager::Restart(glm::vec2 touchPos, double time) {
    ResetSwipe();
    swipeTime = time;
    if (touchPos.y < bottomDeadZone) {
        invalidSwipe = true;
        return;
    }
    lastTouchPos = touchPos;
    AddFrame(touchPos, time);
}

void SwipeManager::SwipeMoved(glm::vec2 touchPos) {
    SwipeMoved(touchPos, FrameInputTime());
}

void SwipeManager::SwipeMoved(glm::vec2 touchPos, double time) {
    if (invalidSwipe)
        return;
    DropOldFrames(time);
    if (!swipeFrames.empty())
        swipePath += glm::distance(swipeFrames.back().position, touchPos) * unit;
    touchTravel += glm::distance(lastTouchPos, touchPos) * unit;
    AddFrame(touchPos, time);

    const glm::vec2 back = lastTouchPos - touchPos;
    const float a = AngleDegrees(back);
    if (glm::length(back) < SAME_POINT_EPSILON)
        return;

    if (-90.0f - swipeUpAngleDiff < a && a < swipeUpAngleDiff - 90.0f) {
        if (!swipeUpEnabled) {
            ResetSwipe();
            return;
        }
        if (!swipingUp) {
            // The swipe is measured from its first upward movement.
            Restart(touchPos, time);
            swipingUp = true;
        } else if (touchPos.y < screenLowestY) {
            ResetSwipe();
        } else {
            DropOldFrames(time);
            const float length = FrameLength();
            if (length > minSwipeMag && (FrameDuration() > double(minSwipeTime) ||
                                         length > maxSwipeMag)) {
                SwipeUpComplete();
                return;
            }
        }
    } else if (DOWN_CONE_MIN < a && a < DOWN_CONE_MAX) {
        if (!swipeDownEnabled) {
            swipingUp = false;
            ResetSwipe();
            return;
        }
        if (swipingUp) {
            Restart(touchPos, time);
            swipingUp = false;
        } else {
            DropOldFrames(time);
            if (FrameLength() > downSwipeMag) {
                SwipeDownComplete();
                return;
            }
        }
        if (CoinCamera::instance)
            CoinCamera::instance->SwipeMoveTest(touchPos - lastTouchPos);
    } else {
        if (!camMoveEnabled) {
            swipingUp = false;
            ResetSwipe();
            return;
        }
        swipingUp = false;
        const glm::vec2 diff = touchPos - lastTouchPos;
        if (CoinCamera::instance)
            CoinCamera::instance->SwipeMoveTest(diff);
        lastSideswipeXDiff = diff.x;
        touchWentSideways = true;
        ResetSwipe();
        camMoveAmt = std::min(MAX_CAM_MOVE_AMT, camMoveAmt + glm::length(diff));
    }
    lastTouchPos = touchPos;
}

void SwipeManager::TouchUp(glm::vec2 touchPos) {
    TouchUp(touchPos, FrameInputTime());
}

void SwipeManager::TouchUp(glm::vec2 touchPos, double time) {
    if (invalidSwipe) {
        invalidSwipe = false;
        return;
    }
    if (!swipeFrames.empty())
        swipePath += glm::distance(swipeFrames.back().position, touchPos) * unit;
    touchTravel += glm::distance(lastTouchPos, touchPos) * unit;
    AddFrame(touchPos, time);
    DropOldFrames(time);
    // A frame lifetime below zero drops even the point just added; nothing is left to measure.
    if (swipeFrames.empty()) {
        Refuse("no point of it is younger than swipeFrameLifetime " + Short(swipeFrameLifetime) +
               " s");
        ResetSwipe();
        return;
    }

    bool completed = false;
    const float dy = swipeFrames.back().position.y - swipeFrames.front().position.y;
    const float length = FrameLength();
    if (dy > 0.0f) {
        if (length > minSwipeMag - touchUpForgiveness && swipeUpEnabled) {
            SwipeUpComplete();
            completed = true;
        }
    } else if (length > downSwipeMag - touchUpForgiveness && swipeDownEnabled) {
        SwipeDownComplete();
        completed = true;
    }
    if (!completed) {
        if (swipeCompleted) {
            // Already launched or opened the chooser during the move: nothing to report.
        } else if (touchTravel >= PRESS_TRAVEL) {
            Refuse(Refusal(dy, length));
        }
        ResetSwipe();
    }
}

std::string SwipeManager::Refusal(float dy, float length) const {
    const float upNeeds = minSwipeMag - touchUpForgiveness;
    if (dy > 0.0f) {
        if (!swipeUpEnabled)
            return "swipes up are switched off for now";
        // Points older than swipeFrameLifetime no longer count: a long path of which little
        // is left was too slow, not too short.
        if (swipePath > upNeeds) {
            return "too slow: " + Short(length) + " px within the last " +
                   Short(swipeFrameLifetime) + " s of " + Short(swipePath) + " px up (needs " +
                   Short(upNeeds) + ")";
        }
        if (touchWentSideways && swipePath < upNeeds / 2.0f)
            return "sideways: the drag turned the camera, then went only " + Short(swipePath) +
                   " px up";
        return "too short: " + Short(length) + " px up (needs " + Short(upNeeds) + ")";
    }
    if (touchWentSideways)
        return "sideways: the drag turned the camera and did not go up";
    if (!swipeDownEnabled)
        return "swipes down are switched off for now";
    return "too short for a swipe down: " + Short(length) + " px (needs " +
           Short(downSwipeMag - touchUpForgiveness) + ")";
}

void SwipeManager::Refuse(const std::string& why) {
    if (touchRefusalLogged)
        return;
    touchRefusalLogged = true;
    engine::core::LogInfo("SwipeManager: swipe not taken, " + why);
}

SwipeManager::Launch SwipeManager::ComputeLaunch(float coinScaleX) {
    timeFrames.clear();
    magFrames.clear();
    for (std::size_t i = 1; i < swipeFrames.size(); ++i) {
        timeFrames.push_back(static_cast<float>(swipeFrames[i].time - swipeFrames[i - 1].time));
        magFrames.push_back(glm::distance(swipeFrames[i].position, swipeFrames[i - 1].position));
    }
    // A finger that pauses or jitters leaves short segments that would dilute the speed of
    // the real flick; only segments at least half as long as the longest count.
    float top = 0.0f;
    for (float mag : magFrames) top = std::max(top, mag);
    float m = 0.0f;
    float t = 0.0f;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < magFrames.size(); ++i) {
        if (magFrames[i] < top * OUTLIER_FRACTION)
            continue;
        magFrames[kept] = magFrames[i];
        timeFrames[kept] = timeFrames[i];
        m += magFrames[i];
        t += timeFrames[i];
        ++kept;
    }
    magFrames.resize(kept);
    timeFrames.resize(kept);
    if (t < minSwipeTime && m > 0.0f) {
        // A quicker swipe counts as longer; one that took no time at all as the strongest.
        m = t > 0.0f ? m * (minSwipeTime / t) : std::numeric_limits<float>::infinity();
    }

    Launch launch;
    launch.strength = FindNewStrength(m, minSwipeMag, maxSwipeMag, minStrength, maxStrength);

    float a = 0.0f;
    if (!swipeFrames.empty()) {
        a = AngleDegrees(swipeFrames.back().position - swipeFrames.front().position);
    }
    const float b = 90.0f - defaultSwipeUpAngleDiff;
    const float c = 90.0f + defaultSwipeUpAngleDiff;
    launch.x = c > b ? MAX_AIM - 2.0f * MAX_AIM * (std::clamp(a, b, c) - b) / (c - b) : 0.0f;

    launch.strMulti =
        maxStrength > minStrength
            ? 1.0f + 4.0f * (std::clamp(launch.strength, minStrength, maxStrength) - minStrength) /
                         (maxStrength - minStrength)
            : 1.0f;
    const float r = engine::core::Random::Range(minTorque, 1.0f);
    launch.torque = baseTorque * r * coinScaleX * launch.strMulti;
    lastLaunch = launch;
    return launch;
}

void SwipeManager::SwipeUpComplete() {
    if (swipeCompleted)
        return;
    const Launch launch = ComputeLaunch(CoinScaleX());
    if (!FlipReady()) {
        Refuse("the coin is not ready (strength " + Short(launch.strength) + ")");
        return;
    }
    CoinSceneManager::instance->FlipCoin(launch.strength, launch.torque, launch.x);
    FlipEvents().flipBegan.Emit(FlipGesture{LaunchKind::SWIPE, launch.strength, launch.x});
    swipeCompleted = true;
}

void SwipeManager::SwipeDownComplete() {
    if (swipeCompleted)
        return;
    if (verbose) {
        for (const SwipeFrame& frame : swipeFrames) {
            engine::core::LogInfo("t: " + Short(frame.time) + " x: " + Short(frame.position.x) +
                                  " y: " + Short(frame.position.y));
        }
    }
    if (!FlipReady()) {
        Refuse("the coin is not ready for a swipe down");
        return;
    }
    CoinSceneManager::instance->EnvSwiped();
    swipeCompleted = true;
}

void SwipeManager::SetExtraStrengthEnabled(bool on) {
    maxStrength = on ? EXTRA_MAX_STRENGTH : NORMAL_MAX_STRENGTH;
}

void SwipeManager::GetUnit() {
    unit = REFERENCE_SCREEN_HEIGHT / static_cast<float>(engine::input::Input::screenHeight());
    // The device's size may come after this component woke (a window reports its size at
    // the first poll): the low band must follow it, or on a short screen it would cover
    // the bottom of the screen where swipes start.
    screenLowestY = LowestY();
}

void SwipeManager::AddFrame(glm::vec2 pos, double time) {
    swipeFrames.push_back({time, pos});
}

void SwipeManager::DropOldFrames(double now) {
    std::erase_if(swipeFrames,
                  [&](const SwipeFrame& f) { return now - f.time > swipeFrameLifetime; });
}

float SwipeManager::FrameLength() const {
    float length = 0.0f;
    for (std::size_t i = 1; i < swipeFrames.size(); ++i) {
        length += glm::distance(swipeFrames[i].position, swipeFrames[i - 1].position);
    }
    return length * unit;
}

double SwipeManager::FrameDuration() const {
    if (swipeFrames.size() < 2)
        return 0.0;
    return swipeFrames.back().time - swipeFrames.front().time;
}

}  // namespace game::flip
