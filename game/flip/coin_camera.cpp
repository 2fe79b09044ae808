#include "game/flip/coin_camera.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "engine/core/cxx20_compat.h"
#include "engine/core/log.h"
#include "engine/core/mathf.h"
#include "engine/core/rotation.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/flip/camera_tracker.h"
#include "game/flip/coin.h"
#include "game/flip/coin_scene_manager.h"
#include "game/flip/intro_camera_tracker.h"
#include "game/flip/swipe_manager.h"
#include "game/tuning/tuning.h"

namespace game::flip {

using engine::core::Mathf;

namespace {

// The camera never reaches the tracked point: at zero distance the look direction (and
// so the view) would be undefined.
constexpr float kMinDistance = 0.01f;
// Rates used while the user holds the camera: firm enough that it stops where it is.
constexpr float kHeldRate = 3.0f;
// The yaw's ordinary easing rate.
constexpr float kYawRate = 1.0f;
// The coin view closes in faster than the ordinary follow.
constexpr float kCoinViewDistanceFactor = 3.0f;
// The resting distance comes back at twice the ordinary rate after a flight.
constexpr float kRestDistanceFactor = 2.0f;
// Environment chooser: fixed orbit distance and speed (degrees per second).
constexpr float kEnvDistance = 4.0f;
constexpr float kEnvOrbitSpeed = 15.0f;
// The swing around the falling coin, degrees per second.
constexpr float kDescentSwingSpeed = 25.0f;
// The close distance the camera heads for while the coin falls.
constexpr float kDescentDistance = 1.0f;
// A fall of more than this between two frames is the top of the flight; smaller changes
// are the tracker settling.
constexpr float kDescentThreshold = -0.001f;
// How the view grows with the coin: per unit of scale above the reference coin.
constexpr float kDistancePerScale = 0.5f;
constexpr float kHeightPerScale = 0.4f;
// The tilt view turns the yaw by this many degrees per g of sideways tilt.
constexpr float kTiltYawPerG = -120.0f;
// Where the tutorial's intro starts the camera: high, far and turned a little.
constexpr float kIntroHeight = 16.0f;
constexpr float kIntroYaw = -20.0f;
constexpr float kIntroDistance = 20.0f;

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(end[-1]))) --end;
    const auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && begin != end;
}

}  // namespace

const char* CameraStateName(CameraState state) {
    switch (state) {
        case CameraState::FINISHIED:
            return "FINISHIED";
        case CameraState::LIFTOFF:
            return "LIFTOFF";
        case CameraState::DESCENT:
            return "DESCENT";
        case CameraState::BEGIN:
            return "BEGIN";
        case CameraState::ENVSELECT:
            return "ENVSELECT";
        case CameraState::COINSELECT:
            return "COINSELECT";
        case CameraState::INTRO:
            return "INTRO";
        case CameraState::PAUSED:
            return "PAUSED";
    }
    return "?";
}

void CoinCamera::ApplyTuning(const Tuning& tuning) {
    tuning.Apply("defaultHeight", defaultHeight);
    tuning.Apply("targetDistance", targetDistance);
    tuning.Apply("defaultDist", defaultDist);
    tuning.Apply("airDistance", airDistance);
    tuning.Apply("distanceDamping", distanceDamping);
    tuning.Apply("heightDamping", heightDamping);
    tuning.Apply("currentDistance", currentDistance);
    tuning.Apply("menuHeight", menuHeight);
    tuning.Apply("swipeDownCamSpeed", swipeDownCamSpeed);
    tuning.Apply("swipeSidewaysCamSpeed", swipeSidewaysCamSpeed);
    tuning.Apply("maxCamHoldDist", maxCamHoldDist);
    tuning.Apply("minAccelView", minAccelView);
    tuning.Apply("maxAccelView", maxAccelView);
    tuning.Apply("minAccelViewTarget", minAccelViewTarget);
    tuning.Apply("maxAccelViewTarget", maxAccelViewTarget);
    tuning.Apply("smoothSpeed", smoothSpeed);
    tuning.Apply("recZoom", recZoom);
    tuning.Apply("revealDistance", revealDistance);
    tuning.Apply("revealHoldSeconds", revealHoldSeconds);
    GetAdjustedDistance();
}

// ---------------------------------------------------------------------------------------
// Lifecycle

void CoinCamera::Awake() {
    GetAdjustedDistance();
}

void CoinCamera::LateUpdate() {
    if (camState == CameraState::PAUSED)
        return;
    const float dt = engine::core::Time::deltaTime();
    const glm::vec3 tracked = TrackedPosition();
    // The reveal's close view belongs to the reveal; any other view (a new flip, the coin
    // view) ends it.
    if (camState != CameraState::FINISHIED)
        revealHoldLeft = 0.0f;
    switch (camState) {
        case CameraState::COINSELECT:
            CoinSelectView(dt, tracked);
            break;
        case CameraState::ENVSELECT:
            EnvSelectView(dt, tracked);
            break;
        default:
            FollowRule(dt, tracked);
            StateSwitch(tracked);
            break;
    }
}

glm::vec3 CoinCamera::TrackedPosition() const {
    // The tutorial's intro animates its own tracked point; the coin's tracker stays put.
    if (camState == CameraState::INTRO) {
        if (engine::scene::Object* intro = introTarget.Get())
            return intro->transform().position();
    }
    if (engine::scene::Object* tracker = target.Get())
        return tracker->transform().position();
    return transform().position();
}

float CoinCamera::CoinScale() const {
    if (engine::scene::Object* body = coin.Get())
        return body->transform().localScale().x;
    return 1.0f;
}

// ---------------------------------------------------------------------------------------
// The views

void CoinCamera::Place(glm::vec3 tracked, float y) {
    const glm::vec3 back =
        engine::core::TurnAboutVertical(engine::core::FORWARD, currentRotationAngle) *
        currentDistance;
    glm::vec3 position = tracked - back;
    position.y = y;
    transform().SetPosition(position);
    transform().SetRotation(engine::core::LookRotation(tracked - position));
}

void CoinCamera::FollowRule(float dt, glm::vec3 tracked) {
    currentDistance = Mathf::Ease(currentDistance, targetDistance - accelYVal,
                                  camHeldStill ? kHeldRate : distanceDamping, dt);
    currentDistance = std::max(currentDistance, kMinDistance);
    currentRotationAngle = Mathf::EaseAngle(currentRotationAngle, targetRotationAngle + accelXVal,
                                            camHeldStill ? kHeldRate : kYawRate, dt);
    const float previousY = transform().position().y;
    Place(tracked,
          Mathf::Ease(previousY, tracked.y + adjustedHeight + accelYVal, heightDamping, dt));

    switch (camState) {
        case CameraState::FINISHIED:
        case CameraState::BEGIN:
            // A held camera stays where the user froze it; the reveal holds its close view.
            if (revealHoldLeft > 0.0f) {
                revealHoldLeft = std::max(0.0f, revealHoldLeft - dt);
            } else if (!camHeldStill) {
                targetDistance = Mathf::Ease(targetDistance, adjustedDistance,
                                             kRestDistanceFactor * distanceDamping, dt);
            }
            break;
        case CameraState::DESCENT:
            targetRotationAngle -= kDescentSwingSpeed * dt;
            break;
        default:
            break;
    }
}

void CoinCamera::StateSwitch(glm::vec3 tracked) {
    const float rise = tracked.y - lastTargetY;
    if (camState == CameraState::LIFTOFF && rise < kDescentThreshold) {
        camState = CameraState::DESCENT;
        targetDistance = kDescentDistance;
        // The coin flies through nothing on the way up; it needs its collider to land.
        if (engine::scene::Object* body = coin.Get()) {
            if (Coin* c = body->GetComponent<Coin>())
                c->StartDescent();
        }
    } else if (camState == CameraState::DESCENT && rise >= 0.0f) {
        camState = CameraState::FINISHIED;
        targetDistance = defaultDist;
    }
    lastTargetY = tracked.y;
}

float CoinCamera::CoinViewFitHeight(float aspect) const {
    float radius = 0.5f * 1.213f * CoinScale();
    if (engine::scene::Object* body = coin.Get()) {
        if (const Coin* c = body->GetComponent<Coin>())
            radius = c->BoundingRadius();
    }
    // The narrower half-angle: across the screen in portrait, up and down in landscape.
    float halfTan = std::tan(glm::radians(0.5f * lensFieldOfView));
    if (aspect > 0.0f && aspect < 1.0f)
        halfTan *= aspect;
    const float sine = halfTan / std::sqrt(1.0f + halfTan * halfTan);
    const float fit = coinViewMargin * radius / sine;
    // Also at least the sphere's radius past the near plane.
    return std::max(fit, radius + coinViewMargin * lensNearClip);
}

void CoinCamera::CoinSelectView(float dt, glm::vec3 tracked) {
    // Above the coin by its scale (plus the recording zoom), but never so low that a big
    // coin spun by the finger reaches past the edge of the view or the near plane.
    float above = CoinScale();
    if (CoinSceneManager::instance && CoinSceneManager::instance->recMode)
        above += recZoom;
    const glm::ivec2 screen = engine::input::Input::screenSize();
    const float aspect =
        screen.y > 0 ? static_cast<float>(screen.x) / static_cast<float>(screen.y) : 1.0f;
    above = std::max(above, CoinViewFitHeight(aspect));
    const float height = tracked.y + above + menuHeight * static_cast<float>(menuLevel);
    currentDistance =
        Mathf::Ease(currentDistance, kMinDistance, kCoinViewDistanceFactor * distanceDamping, dt);
    currentDistance = std::max(currentDistance, kMinDistance);
    currentRotationAngle =
        Mathf::EaseAngle(currentRotationAngle, targetRotationAngle, kYawRate, dt);
    Place(tracked, Mathf::Ease(transform().position().y, height, heightDamping, dt));
}

void CoinCamera::EnvSelectView(float dt, glm::vec3 tracked) {
    currentDistance = Mathf::Ease(currentDistance, kEnvDistance, distanceDamping, dt);
    currentDistance = std::max(currentDistance, kMinDistance);
    currentRotationAngle =
        Mathf::EaseAngle(currentRotationAngle, targetRotationAngle, kYawRate, dt);
    Place(tracked,
          Mathf::Ease(transform().position().y, tracked.y + defaultHeight, heightDamping, dt));
    targetRotationAngle += kEnvOrbitSpeed * dt;
}

// ---------------------------------------------------------------------------------------
// Operations

void CoinCamera::CoinLiftOff() {
    camHeldStill = false;
    camState = CameraState::LIFTOFF;
    targetDistance = airDistance;
}

void CoinCamera::CoinFinished(float finishedAngle) {
    // The descent ends when the tracked point rises again; a coin that settles without a
    // bounce never lifts it, and the descent's swing would go on turning the view away
    // from the face.
    if (camState == CameraState::LIFTOFF || camState == CameraState::DESCENT)
        camState = CameraState::FINISHIED;
    targetRotationAngle = finishedAngle;
    if (camState == CameraState::FINISHIED && !camHeldStill) {
        targetDistance = revealDistance + (CoinScale() - 1.0f) * kDistancePerScale;
        revealHoldLeft = revealHoldSeconds;
    }
}

void CoinCamera::StartCamHold() {
    camHeldStill = true;
    // The tilt offsets are added back while following, so taking them out here keeps the
    // view exactly where it is now.
    targetRotationAngle = currentRotationAngle - accelXVal;
    targetDistance = currentDistance + accelYVal;
}

void CoinCamera::SwipeMoveTest(glm::vec2 diff) {
    if (!CoinSceneManager::instance || !CoinSceneManager::instance->isFlipReady)
        return;
    targetRotationAngle += diff.x * swipeSidewaysCamSpeed;
    if (diff.y < 0.0f)
        targetDistance -= diff.y * swipeDownCamSpeed;
    if (targetDistance > maxCamHoldDist)
        targetDistance = maxCamHoldDist;
}

void CoinCamera::SetEnvMode() {
    camState = CameraState::ENVSELECT;
}

void CoinCamera::SetCoinMode() {
    camState = CameraState::COINSELECT;
    SetDOFEnabled(false);
}

void CoinCamera::SetMainMode() {
    camState = CameraState::FINISHIED;
    SetDOFEnabled(true);
}

void CoinCamera::BeginOnboarding() {
    camState = CameraState::BEGIN;
}

void CoinCamera::PauseForGraphicsDetect() {
    camState = CameraState::PAUSED;
}

void CoinCamera::BeginIntro() {
    camState = CameraState::INTRO;
    glm::vec3 position = transform().position();
    position.y = kIntroHeight;
    transform().SetPosition(position);
    currentRotationAngle = kIntroYaw;
    currentDistance = kIntroDistance;
}

void CoinCamera::GetAdjustedDistance() {
    const float s = CoinScale();
    adjustedDistance = defaultDist + (s - 1.0f) * kDistancePerScale;
    adjustedHeight = defaultHeight + (s - 1.0f) * kHeightPerScale;
}

void CoinCamera::GetAccelInput(float x, float y, float z) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
        engine::core::LogWarning("CoinCamera: accelerometer reading (" + std::to_string(x) + ", " +
                                 std::to_string(y) + ", " + std::to_string(z) +
                                 ") is not finite; ignored");
        return;
    }
    rawAccel = glm::vec3(x, y, z);
    const float k = Mathf::Clamp01(engine::core::Time::deltaTime() * smoothSpeed);
    smoothAccel += (rawAccel - smoothAccel) * k;
    accelXVal = kTiltYawPerG * smoothAccel.x;
    accelYVal = SwipeManager::FindNewStrength(smoothAccel.y, minAccelView, maxAccelView,
                                              minAccelViewTarget, maxAccelViewTarget);
}

void CoinCamera::ResetAccelInput() {
    accelXVal = 0.0f;
    accelYVal = 0.0f;
}

// ---------------------------------------------------------------------------------------
// Screen effects

void CoinCamera::SetDOFEnabled(bool enabled) {
    dofEnabled = enabled;
}

void CoinCamera::StartBlur() {
    blurSettings.enabled = true;
    blurActive = true;
    blurScreen = true;
}

void CoinCamera::EndBlur() {
    blurSettings.enabled = false;
    blurActive = false;
    blurScreen = false;
}

void CoinCamera::UpdateDOF() {
    // The renderer takes the level's effect profile from graphics detection each frame;
    // nothing here caches it, so there is nothing to re-read.
}

void CoinCamera::TestAdjustBlurDownsample(const std::string& text) {
    int value = 0;
    if (!ParseNumber(text, value)) {
        engine::core::LogWarning("CoinCamera: blur downsample \"" + text + "\" is not an integer");
        return;
    }
    blurSettings.downsample = value;
}

void CoinCamera::TestAdjustBlurSize(const std::string& text) {
    float value = 0.0f;
    if (!ParseNumber(text, value) || !std::isfinite(value)) {
        engine::core::LogWarning("CoinCamera: blur size \"" + text + "\" is not a number");
        return;
    }
    blurSettings.blurSize = value;
}

void CoinCamera::TestAdjustBlurIterations(const std::string& text) {
    int value = 0;
    if (!ParseNumber(text, value)) {
        engine::core::LogWarning("CoinCamera: blur iterations \"" + text + "\" is not an integer");
        return;
    }
    blurSettings.blurIterations = value;
}

CoinCamera* AddCoinCamera(engine::scene::Object& object, const Tuning& tuning) {
    return object.AddComponent<CoinCamera>(tuning);
}

CoinCamera* CreateCameraRig(const Tuning& tuning) {
    engine::scene::Object* cameraObject = engine::scene::CreateObject("Main Camera");
    engine::scene::Object* trackerObject = engine::scene::CreateObject("CameraTracker");
    engine::scene::Object* introObject = engine::scene::CreateObject("IntroCameraTracker");
    if (!cameraObject || !trackerObject || !introObject)
        return nullptr;
    AddCameraTracker(*trackerObject, tuning);
    AddIntroCameraTracker(*introObject, tuning);
    CoinCamera* camera = AddCoinCamera(*cameraObject, tuning);
    camera->target = trackerObject;
    camera->introTarget = introObject;
    return camera;
}

}  // namespace game::flip
