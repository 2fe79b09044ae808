#include "game/flip/flip_touch_dispatch.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/flip/coin.h"
#include "game/flip/coin_camera.h"
#include "game/flip/coin_scene_manager.h"
#include "game/flip/fast_forward.h"
#include "game/flip/flip_events.h"
#include "game/flip/swipe_manager.h"
#include "game/tuning/tuning.h"

namespace game::flip {

using engine::core::Time;

void FlipTouchDispatch::Awake() {
    controller = GetComponent<CoinSceneManager>();
    fastForward = GetComponent<FastForward>();
    swipe = SwipeManager::instance;
    camera = CoinCamera::instance;
    TOSSMERE_ASSERT(controller && fastForward,
                    "FlipTouchDispatch lives beside the flip scene's CoinSceneManager and "
                    "FastForward: add those to its object first");
    TOSSMERE_ASSERT(swipe && camera, "FlipTouchDispatch needs the SwipeManager and the camera "
                                     "rig: make both before the controller wakes");
}

void FlipTouchDispatch::ApplyTuning(const tuning::Tuning& tuning) {
    tuning.Apply("tapTimeThreshold", tapTimeThreshold);
    tuning.Apply("fingerSlipThreshold", fingerSlipThreshold);
    tuning.Apply("keyFlipMinStrength", keyFlipMinStrength);
    tuning.Apply("keyFlipMaxStrength", keyFlipMaxStrength);
    tuning.Apply("keyFlipAim", keyFlipAim);
}

bool FlipTouchDispatch::HandleFlipKey() {
    using engine::input::Input;
    using engine::input::Key;
    const bool space = Input::hasKeyboard() && Input::GetKeyDown(Key::SPACE);
    const bool pad = Input::GetKeyDown(Key::PAD_A);
    if (!space && !pad)
        return false;
    if (controller->curState != GameState::FLIP || !controller->isFlipReady ||
        controller->isFlipping || touchIsDown)
        return false;
    if (FlipHooks().interfaceKeepsFlipKey.Ask(false, pad && !space))
        return false;
    // Drawn in this order from the one seeded source, so a replay with key flips repeats.
    const float strength = engine::core::Random::Range(
        keyFlipMinStrength, std::max(keyFlipMinStrength, keyFlipMaxStrength));
    const float aim = engine::core::Random::Range(-keyFlipAim, keyFlipAim);
    const float span = swipe->maxStrength - swipe->minStrength;
    const float strMulti =
        span > 0.0f ? 1.0f + 4.0f *
                                 (std::clamp(strength, swipe->minStrength, swipe->maxStrength) -
                                  swipe->minStrength) /
                                 span
                    : 1.0f;
    const float scaleX =
        controller->flipObject ? controller->flipObject->transform().localScale().x : 1.0f;
    const float torque =
        swipe->baseTorque * engine::core::Random::Range(swipe->minTorque, 1.0f) * scaleX * strMulti;
    const int before = controller->flipsLaunched;
    controller->FlipCoin(strength, torque, aim);
    if (controller->flipsLaunched == before)
        return false;
    FlipEvents().flipBegan.Emit(FlipGesture{LaunchKind::SWIPE, strength, aim});
    return true;
}

bool FlipTouchDispatch::IsPointerOverUIObject() const {
    if (!uiRaycast)
        return false;
    const glm::vec2 point = engine::input::Input::touchCount() > 0
                                ? engine::input::Input::GetTouch(0).position
                                : glm::vec2(0.0f, 0.0f);
    return uiRaycast(point);
}

void FlipTouchDispatch::HandleTouchInput() {
    using engine::input::Input;
    using engine::input::TouchPhase;
    HandleFlipKey();
    if (Input::touchCount() > 0) {
        const engine::input::Touch touch = Input::GetTouch(0);
        const std::vector<engine::input::TouchSample>& samples = Input::touchSamples();
        // The time of this frame's sample in phase; the frame's own when there is none.
        auto timeOf = [&](TouchPhase phase) {
            for (const engine::input::TouchSample& s : samples) {
                if (s.phase == phase)
                    return s.time;
            }
            return engine::core::TimeDriver::FrameRealTime();
        };
        switch (touch.phase) {
            case TouchPhase::BEGAN:
                OnTouchDown(touch.position, timeOf(TouchPhase::BEGAN));
                break;
            case TouchPhase::MOVED:
                MovedThrough(samples, touch.position);
                break;
            case TouchPhase::ENDED:
                // The moves of the frame the finger lifted in are part of the swipe too.
                if (controller->curState == GameState::FLIP)
                    MovedThrough(samples, touch.position);
                OnTouchUp(touch.position, timeOf(TouchPhase::ENDED));
                break;
            case TouchPhase::CANCELED:
                // A touch held on the interface belongs to it, and so does this frame's
                // back key.
                if (IsPointerOverUIObject())
                    return;
                OnTouchCanceled(touch.position);
                break;
            case TouchPhase::STATIONARY:
                if (IsPointerOverUIObject())
                    return;
                OnTouchStationary(touch.position);
                break;
        }
    }

    // The gamepad's B is the back key too.
    const bool back = (Input::hasKeyboard() && Input::GetKeyUp(engine::input::Key::ESCAPE)) ||
                      Input::GetKeyUp(engine::input::Key::PAD_B);
    if (!back)
        return;
    // An open popup or menu page takes the back key; otherwise the view steps back.
    if (!FlipHooks().interfaceTakesBackKey.Ask(false))
        controller->BackButtonPressed();
}

void FlipTouchDispatch::MovedThrough(const std::vector<engine::input::TouchSample>& samples,
                                     glm::vec2 framePos) {
    if (controller->curState != GameState::FLIP) {
        // The finger spin turns the coin by the frame's whole movement at once.
        if (!samples.empty() && samples.back().phase == engine::input::TouchPhase::MOVED)
            OnTouchMoved(framePos, static_cast<float>(samples.back().time));
        return;
    }
    for (const engine::input::TouchSample& s : samples) {
        if (s.phase == engine::input::TouchPhase::MOVED)
            OnTouchMoved(s.position, s.time);
    }
}

void FlipTouchDispatch::OnTouchDown(glm::vec2 touchPos, double time) {
    FlipEvents().touched.Emit();
    if (IsPointerOverUIObject())
        return;
    if (controller->curState == GameState::COIN) {
        touchStartPos = touchPos;
        touchDowntime = static_cast<float>(time);
    } else if (controller->curState == GameState::FLIP) {
        if (controller->isFlipping && fastForward->fastForwardEnabled)
            fastForward->StartTimeWarp();
        touchStartPos = touchPos;
        touchDowntime = static_cast<float>(time);
        swipe->StartSwipe(touchPos, time);
        if (controller->isFlipReady && !controller->camHoldDisabled) {
            // Freeze the view where it is now, tilt included.
            camera->camHeldStill = true;
            camera->targetRotationAngle = camera->currentRotationAngle - camera->accelXVal;
            camera->targetDistance = camera->currentDistance + camera->accelYVal;
        }
    }
    lastTouchPos = touchPos;
    touchIsDown = true;
}

void FlipTouchDispatch::OnTouchStationary(glm::vec2 touchPos) {
    if (controller->curState != GameState::COIN)
        return;
    if (Coin* coin = controller->CurrentCoin())
        coin->FingerStop();
    lastTouchPos = touchPos;
}

void FlipTouchDispatch::OnTouchMoved(glm::vec2 touchPos, double time) {
    if (!touchIsDown)
        return;
    if (controller->curState == GameState::FLIP) {
        lastTouchPos = touchPos;
        swipe->SwipeMoved(touchPos, time);
    } else if (controller->curState == GameState::COIN) {
        if (Coin* coin = controller->CurrentCoin())
            coin->CoinSpun(lastTouchPos - touchPos);
        lastTouchPos = touchPos;
    }
}

void FlipTouchDispatch::OnTouchCanceled(glm::vec2 touchPos) {
    swipe->ResetSwipe();
}

void FlipTouchDispatch::OnTouchUp(glm::vec2 touchPos, double time) {
    if (fastForward->fastForwardEnabled)
        fastForward->EndTimeWarp();
    const bool isTap = time - double(touchDowntime) < double(tapTimeThreshold) &&
                       glm::distance(touchStartPos, touchPos) < fingerSlipThreshold && touchIsDown;
    switch (controller->curState) {
        case GameState::COIN:
            if (isTap)
                controller->BackButtonPressed();
            if (Coin* coin = controller->CurrentCoin())
                coin->FingerUp();
            touchIsDown = false;
            break;
        case GameState::FLIP:
            if ((controller->isFlipReady || controller->tapOnlyEnabled) && isTap)
                controller->CoinTapped();
            else
                swipe->TouchUp(touchPos, time);
            touchIsDown = false;
            camera->camHeldStill = false;
            break;
        case GameState::ENV:
        case GameState::MENU:
            camera->camHeldStill = false;
            break;
    }
}

}  // namespace game::flip
