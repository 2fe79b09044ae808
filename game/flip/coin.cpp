#include "game/flip/coin.h"

// [SECTION] classification helpers
// [SECTION] creation and lifetime
// [SECTION] launch and the physics step
// [SECTION] contacts
// [SECTION] final fade-out
// [SECTION] inspection, finger spin and the turn to a side
// [SECTION] sides, floor and body access

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_mixer_snapshot.h"
#include "engine/core/log.h"
#include "engine/core/mathf.h"
#include "engine/core/rotation.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/force_mode.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/routine/waits.h"
#include "engine/scene/collision.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "game/flip/accelerometer_manager.h"
#include "game/flip/coin_audio.h"
#include "game/flip/coin_camera.h"
#include "game/flip/coin_scene_manager.h"
#include "game/flip/flip_events.h"
#include "game/flip/haptics_manager.h"
#include "game/state/game_data.h"

namespace game::flip {

using engine::audio::AudioClipRef;
using engine::core::Mathf;
using engine::core::QuatFromEuler;
using engine::core::UP;

namespace {

// Name of the floor whose coin sounds and slides are the ice ones.
constexpr const char* kIceFloorName = "floor.ice";
// Material properties of the face shading.
constexpr const char* kOcclusionStrength = "_OcclusionStrength";
constexpr const char* kOcclusionMap = "_OcclusionMap";
// A rolling coin turns back into a spinning one when it is this slow and turns this fast
// about the vertical.
constexpr float kRollToSpinSpeed = 0.5f;
constexpr float kRollToSpinYawRate = 2.3f;
// The physics step the finger spin was tuned at: the drag's effect per step scales with it
// so the same drag spins the coin alike at any step.
constexpr float kFingerSpinReferenceStep = 0.002f;
constexpr float kFingerSpinGain = 32.0f;
// The finger brake keeps this share of the spin per frame.
constexpr float kFingerBrakeFactor = 0.5f;
// The world's gravity (units per second squared), which the rim's rolling resistance is
// the weight of.
constexpr float kGravity = 9.81f;
// Quaternions this aligned are the same rotation for the turn to a side.
constexpr float kSameRotationDot = 0.999999f;
// The faces' pitch when the coin turns to a side: just short of flat, so the eased turn
// always goes the same way round past the vertical.
constexpr float kHeadsSidePitch = -89.9f;
constexpr float kTailsSidePitch = 90.1f;

HapticsManager* Haptics() {
    return HapticsManager::instance;
}

// The launch raise lasts until the predicted apex, and there the coin takes its collider back
// itself: from then on the real floor holds it up. A raise that went on past the apex (the
// camera sees the coin fall only 0.07 s to 0.24 s later) kept lifting a gentle hop as it
// pivoted on its rim, height its launch never paid for, and stood every one of them up on
// the rim until it fell over.
constexpr float kLaunchRaiseAfterApex = 0.0f;
// The longest flight the launch raise predicts (seconds); an extra-strength launch rises
// for about two.
constexpr float kLaunchRaiseLongestFlight = 10.0f;

}  // namespace

// [SECTION] the launch raise

float LaunchClearance::ReachBelowCentre(glm::quat rotation, float radius, float halfThickness) {
    const float a = std::min(1.0f, std::fabs((rotation * engine::core::FORWARD).y));
    return radius * std::sqrt(std::max(0.0f, 1.0f - a * a)) + halfThickness * a;
}

LaunchClearance LaunchClearance::Predict(const Launch& launch) {
    LaunchClearance clearance;
    if (!(launch.step > 0.0f) || !(launch.gravity >= 0.0f) || !std::isfinite(launch.step))
        return clearance;
    clearance.step = launch.step;
    const float rising = launch.gravity > 0.0f ? std::max(0.0f, launch.velocity.y) / launch.gravity
                                               : kLaunchRaiseLongestFlight;
    const float flight =
        std::min(kLaunchRaiseLongestFlight, rising + std::max(0.0f, launch.afterApex));
    if (!std::isfinite(flight))
        return clearance;
    const int steps = static_cast<int>(std::ceil(flight / launch.step));

    // The steps as the physics takes them: damping, then gravity into the velocity, then
    // the velocity into the pose.
    const float launchLowest =
        -ReachBelowCentre(launch.rotation, launch.radius, launch.halfThickness);
    const float damping = std::max(0.0f, 1.0f - launch.angularDamping * launch.step);
    glm::vec3 spin = launch.angularVelocity;
    glm::quat rotation = launch.rotation;
    float upSpeed = launch.velocity.y;
    float height = 0.0f;
    float deepest = 0.0f;
    clearance.raise.reserve(static_cast<std::size_t>(steps));
    for (int k = 0; k < steps; ++k) {
        spin *= damping;
        upSpeed -= launch.gravity * launch.step;
        height += upSpeed * launch.step;
        const float turn = glm::length(spin) * launch.step;
        if (turn > 0.0f)
            rotation = glm::normalize(glm::angleAxis(turn, spin / glm::length(spin)) * rotation);
        const float lowest =
            height - ReachBelowCentre(rotation, launch.radius, launch.halfThickness);
        deepest = std::max(deepest, launchLowest - lowest + margin);
        clearance.raise.push_back(deepest);
    }
    if (deepest <= 0.0f)
        clearance.raise.clear();
    return clearance;
}

float LaunchClearance::RaiseAt(float seconds) const {
    if (raise.empty() || !(seconds > 0.0f))
        return 0.0f;
    // raise[k] is the raise after k + 1 steps; before the first step it grows from zero.
    const float f = seconds / step - 1.0f;
    if (f < 0.0f)
        return raise.front() * (f + 1.0f);
    const std::size_t k = static_cast<std::size_t>(f);
    if (k + 1 >= raise.size())
        return raise.back();
    const float t = f - static_cast<float>(k);
    return raise[k] + (raise[k + 1] - raise[k]) * t;
}

// [SECTION] classification helpers

const char* CoinStatusName(CoinStatus status) {
    switch (status) {
        case CoinStatus::IDLE:
            return "IDLE";
        case CoinStatus::AIRBORNE:
            return "AIRBORNE";
        case CoinStatus::COLLIDING:
            return "COLLIDING";
        case CoinStatus::SPINNING:
            return "SPINNING";
        case CoinStatus::WOBBLING:
            return "WOBBLING";
        case CoinStatus::ROLLING:
            return "ROLLING";
        case CoinStatus::FIZZLING:
            return "FIZZLING";
        case CoinStatus::SLIDING:
            return "SLIDING";
    }
    return "UNKNOWN";
}

int Coin::ImpactLevel(float relativeSpeed) {
    if (relativeSpeed > veryHighImpactSpeed)
        return 4;
    if (relativeSpeed > highImpactSpeed)
        return 3;
    if (relativeSpeed > medImpactSpeed)
        return 2;
    if (relativeSpeed > lowImpactSpeed)
        return 1;
    return 0;
}

int Coin::FlickLevel(float strengthParam) {
    if (strengthParam < flickLevel1Below)
        return 1;
    if (strengthParam < flickLevel2Below)
        return 2;
    if (strengthParam < flickLevel3Below)
        return 3;
    return 4;
}

// [SECTION] creation and lifetime

void Coin::Awake() {
    status = CoinStatus::IDLE;
    if (!rb)
        rb = GetComponent<engine::physics::Rigidbody>();
    if (!basicCollider)
        basicCollider = GetComponent<engine::physics::Collider>();
}

void Coin::Start() {
    if (!rb)
        rb = GetComponent<engine::physics::Rigidbody>();
    if (!basicCollider)
        basicCollider = GetComponent<engine::physics::Collider>();
    if (engine::scene::Object* holder = shadowHolder.Get()) {
        engine::scene::Transform& holderTransform = holder->transform();
        const glm::vec3 coinScale = transform().localScale();
        // The shadow is drawn in the holder's plane; a coin scaled thinner than wide would
        // squash it, so the holder undoes the coin's flattening once.
        if (holderTransform.localScale().z == 1.0f && coinScale.z != 0.0f)
            holderTransform.SetLocalScale(glm::vec3(1.0f, 1.0f, coinScale.x / coinScale.z));
    }
    if (basicCollider)
        physicsMat = basicCollider->material();
    if (FlipHooks().floorName.Ask("") == kIceFloorName)
        isOnIce = true;
    else
        SetOnIce(false);
}

// [SECTION] launch and the physics step

void Coin::Flick(float strengthParam) {
    // A fade-out still waiting from the last rest would take the launch for a slide.
    StopRoutine(fadeOutRoutine);
    BlendTo(collisionSnap);
    const int level = FlickLevel(strengthParam);
    if (const CoinAudio* audio = CoinAudio::instance) {
        const CoinAudio::ClipList* lists[] = {&audio->flicksLow, &audio->flicksMed,
                                              &audio->flicksHigh, &audio->flicksSuperHigh};
        PlayOnce(collisionSource, CoinAudio::RandomClip(*lists[level - 1], "flicks"));
    }
    finalFizzlePlayed = false;
    wobblePlaying = false;
    if (coinMaterial)
        coinMaterial->SetFloat(kOcclusionStrength, 0.0f);
    StartAirWhir();
    if (HapticsManager* haptics = Haptics())
        haptics->CoinFlick(level);
    SoundLog("flick");
}

void Coin::FixedUpdate() {
    ++framesSinceLastCollision;

    const glm::vec3 position = Position();
    if (position.y < fellThroughHeight) {
        FlipEvents().fellThroughFloor.Emit();
        engine::core::LogInfo("Coin fell through the floor: put back at height 1");
        SetPosition(glm::vec3(position.x, recoveryHeight, position.z));
        EndLaunchRaise();
    }
    StepLaunchRaise();

    const float w = glm::length(AngularVelocity());
    const float v = glm::length(Velocity());
    switch (status) {
        case CoinStatus::AIRBORNE:
            whirSource.SetVolume(w / maxWhirAngularVel);
            break;
        case CoinStatus::SPINNING:
            spinVolume = w / maxSpinAngularVel;
            spinSource.SetVolume(spinVolume);
            if (HapticsManager* haptics = Haptics())
                haptics->CoinSpinning(spinVolume);
            ResistRimRoll();
            break;
        case CoinStatus::ROLLING:
            spinVolume = w / maxRollAngularVel;
            spinSource.SetVolume(spinVolume);
            if (HapticsManager* haptics = Haptics())
                haptics->CoinSpinning(spinVolume);
            break;
        case CoinStatus::SLIDING:
            spinVolume = std::max(w / maxSpinAngularVel, v / maxSlideVel);
            spinSource.SetVolume(spinVolume);
            if (v <= stillSpeed) {
                // A slide that stops ends the flip like any other ending: the settle haptic
                // and the closing reverb, with no fizzle over the slide's own sound.
                collisionSource.Stop();
                StopSpinSource();
                finalFizzlePlayed = true;
                Settle();
            } else if (isOnIce) {
                if (HapticsManager* haptics = Haptics())
                    haptics->UpdateIceSlide(spinVolume);
            }
            break;
        default:
            break;
    }
}

void Coin::ResistRimRoll() {
    if (!rb || !(rimRollingResistance > 0.0f))
        return;
    // The resistance is a couple at the contact: a torque k m g against the roll. Given to
    // the body about its axis it turns the coin on the spot (the axis's inertia m r^2 / 2),
    // and the floor's friction then shares that change with the coin's run along the floor,
    // so a coin rolling without slipping slows by k g / (1.5 r^2), as a disc resisted at
    // its contact does. The mass cancels.
    const float radius = 0.5f * referenceDiameter * transform().localScale().x;
    if (!(radius > 0.0f))
        return;
    const glm::vec3 axis = Rotation() * engine::core::FORWARD;
    const float roll = glm::dot(AngularVelocity(), axis);
    const float slowing = rimRollingResistance * kGravity / (0.5f * radius * radius) *
                          engine::core::Time::fixedDeltaTime();
    // Resistance stops a roll; it never turns it the other way.
    const float change = std::min(std::fabs(roll), slowing);
    rb->AddTorque(axis * (roll > 0.0f ? -change : change),
                  engine::physics::ForceMode::VELOCITY_CHANGE);
}

void Coin::StartAirWhir() {
    SetStatus(CoinStatus::AIRBORNE);
    if (const CoinAudio* audio = CoinAudio::instance; audio && audio->airWhir)
        whirSource.Play(audio->airWhir, true);
}

// [SECTION] contacts

void Coin::OnCollisionEnter(const engine::scene::Collision& collision) {
    // A resting coin touched by something stays silent.
    if (status == CoinStatus::IDLE)
        return;
    if (status == CoinStatus::AIRBORNE) {
        whirSource.Stop();
        SetStatus(CoinStatus::COLLIDING);
        if (HapticsManager* haptics = Haptics())
            haptics->CoinGrounded();
        if (isOnIce)
            BlendTo(iceCollisionSnap);
    }
    // Contacts closer together than a few steps are one impact to the ear.
    if (framesSinceLastCollision < impactSoundSteps)
        return;
    framesSinceLastCollision = 0;
    const int level = ImpactLevel(glm::length(collision.relativeVelocity));
    if (level == 0)
        return;
    if (const CoinAudio* audio = CoinAudio::instance) {
        const CoinAudio::ClipList* lists[] = {&audio->lowImpacts, &audio->medImpacts,
                                              &audio->highImpacts, &audio->veryHighImpacts};
        PlayOnce(collisionSource, CoinAudio::RandomClip(*lists[level - 1], "impacts"));
    }
    if (HapticsManager* haptics = Haptics())
        haptics->CoinImpact(level);
}

void Coin::OnCollisionStay(const engine::scene::Collision& collision) {
    const glm::vec3 forward = Rotation() * engine::core::FORWARD;
    const float d = glm::dot(forward, UP);
    const float a = std::fabs(d);
    const glm::vec3 angular = AngularVelocity();
    const float w = glm::length(angular);
    const float v = glm::length(Velocity());
    const CoinAudio* audio = CoinAudio::instance;

    stayTime += engine::core::Time::fixedDeltaTime();

    if (a < tiltedBelow) {
        if (!spinLoopPlaying) {
            // Rocked back up onto its edge after the fizzle: this is not the end yet, so the
            // fizzle plays again when it comes down.
            if (status == CoinStatus::FIZZLING)
                finalFizzlePlayed = false;
            if (wobblePlaying)
                collisionSource.Stop();
            PlayLoop(spinSource, audio ? CoinAudio::RandomClip(audio->spins, "spins") : nullptr);
            SetStatus(CoinStatus::SPINNING);
            spinVolume = w / maxSpinAngularVel;
            spinSource.SetVolume(spinVolume);
            // A spin that starts now counts its frames from here, without a level yet.
            if (HapticsManager* haptics = Haptics())
                haptics->CoinSpinning(-1.0f);
        }
        switch (status) {
            case CoinStatus::SPINNING:
                if (HapticsManager* haptics = Haptics())
                    haptics->CoinSpinning(spinVolume);
                break;
            case CoinStatus::ROLLING:
                if (v < kRollToSpinSpeed && std::fabs(angular.y) > kRollToSpinYawRate) {
                    PlayLoop(spinSource,
                             audio ? CoinAudio::RandomClip(audio->spins, "spins") : nullptr);
                    SetStatus(CoinStatus::SPINNING);
                }
                break;
            case CoinStatus::SLIDING:
                // The ice slide loop was playing and the coin tipped up: it wobbles.
                StopSpinSource();
                SetStatus(CoinStatus::WOBBLING);
                break;
            default:
                break;
        }
    } else {
        switch (status) {
            case CoinStatus::COLLIDING:
            case CoinStatus::WOBBLING:
            case CoinStatus::FIZZLING:
                if (a > flatAbove && (v > slideSpeed || w > slideAngularSpeed))
                    StartSlide();
                break;
            case CoinStatus::SPINNING:
            case CoinStatus::ROLLING:
                // Dropped from its edge: the wobble down to the floor.
                SetStatus(CoinStatus::WOBBLING);
                wobblePlaying = true;
                whirSource.Stop();
                StopSpinSource();
                if (HapticsManager* haptics = Haptics())
                    haptics->CoinWobble();
                PlayOnce(collisionSource,
                         audio ? CoinAudio::RandomClip(audio->wobbles, "wobbles") : nullptr);
                break;
            default:
                break;
        }
    }

    // Still means what the flip watch's rest check means, so the coin settles in the step
    // the flip is revealed. A flat coin that comes to rest before the fizzle's conditions
    // held (a contact shorter than fizzleStayTime) fizzles then.
    const bool still = w <= stillAngularSpeed && v <= stillSpeed;
    if (!finalFizzlePlayed && a > tiltedBelow &&
        ((w < fizzleAngularSpeed && stayTime > fizzleStayTime) || still)) {
        if (status != CoinStatus::SLIDING) {
            // The wobble's clip runs on into the fizzle (its last strikes are the coin's
            // last rattle); anything else on the source ends here.
            if (!wobblePlaying)
                collisionSource.Stop();
            PlayOnce(collisionSource,
                     audio ? CoinAudio::RandomClip(audio->fizzles, "fizzles") : nullptr);
            if (HapticsManager* haptics = Haptics())
                haptics->CoinFizzleStart();
        }
        finalFizzlePlayed = true;
        SetStatus(CoinStatus::FIZZLING);
    }
    if (finalFizzlePlayed && status != CoinStatus::IDLE && status != CoinStatus::AIRBORNE &&
        a > tiltedBelow && still)
        Settle();

    SetShading(d, a);
}

void Coin::OnCollisionExit(const engine::scene::Collision& collision) {
    if (status == CoinStatus::WOBBLING)
        collisionSource.Stop();
    whirSource.Stop();
    StopSpinSource();
    if (HapticsManager* haptics = Haptics())
        haptics->CoinBounced();
    if (status != CoinStatus::IDLE)
        StartAirWhir();
    stayTime = 0.0f;
}

void Coin::StartSlide() {
    collisionSource.Stop();
    SetStatus(CoinStatus::SLIDING);
    const CoinAudio* audio = CoinAudio::instance;
    if (isOnIce) {
        PlayLoop(spinSource, audio ? audio->slideLoop : nullptr);
        if (HapticsManager* haptics = Haptics())
            haptics->CoinIceSliding();
    } else {
        PlayOnce(collisionSource, audio ? CoinAudio::RandomClip(audio->slides, "slides") : nullptr);
        if (HapticsManager* haptics = Haptics())
            haptics->RegularSlide();
    }
}

void Coin::SetShading(float d, float a) {
    if (!coinMaterial)
        return;
    // The face against the floor darkens the other face's occlusion map: the one facing up
    // shows the contact shadow of the coin's own rim.
    coinMaterial->SetTexture(kOcclusionMap, d > 0.0f ? AOBot : AOTop);
    coinMaterial->SetFloat(kOcclusionStrength, a * maxAO);
}

// [SECTION] final fade-out

void Coin::Settle() {
    SetStatus(CoinStatus::IDLE);
    if (HapticsManager* haptics = Haptics()) {
        haptics->IceSlideStopped();
        haptics->CoinSettled();
    }
    StopRoutine(fadeOutRoutine);
    fadeOutRoutine = StartRoutine(FinalFadeOut());
}

engine::routine::Routine Coin::FinalFadeOut() {
    wobblePlaying = false;
    whirSource.SetVolume(1.0f);
    if (const CoinAudio* audio = CoinAudio::instance)
        PlayOnce(whirSource, audio->epicReverb);
    co_await engine::routine::Seconds{fadeOutSeconds};
    collisionSource.Stop();
    StopSpinSource();
    // A coin that was only momentarily still (a slow slide that picked up again) slides on.
    if (glm::length(Velocity()) > slideSpeed || glm::length(AngularVelocity()) > slideAngularSpeed)
        StartSlide();
}

// [SECTION] inspection, finger spin and the turn to a side

void Coin::SetInspectMode(bool active) {
    const glm::vec3 euler = engine::core::EulerFromQuat(Rotation());
    CoinCamera* camera = CoinCamera::instance;
    EndLaunchRaise();
    if (active) {
        SetColliderEnabled(false);
        if (rb) {
            rb->SetVelocity(glm::vec3(0.0f));
            rb->SetAngularVelocity(glm::vec3(0.0f));
            rb->SetUseGravity(false);
        }
        const bool h = IsHeadsUp();
        targetRot = QuatFromEuler(glm::vec3(h ? -90.0f : 90.0f, euler.y, euler.z));
        if (camera) {
            camera->targetRotationAngle =
                engine::core::Yaw(targetRot) + ((orientation || !h) ? 180.0f : 0.0f);
        }
        SelectFlick(IsHeadsUp());
        if (rb)
            rb->SetAngularDrag(inspectAngularDamping);
        savedRot = Rotation();
        savedPosition = Position();
        targetPos = savedPosition + glm::vec3(0.0f, InspectLift(), 0.0f);
        if (CoinSceneManager* manager = CoinSceneManager::instance)
            manager->isFlipReady = false;
        inspectMode = true;
    } else {
        targetPos = savedPosition;
        targetRot = savedRot;
        // Lay the coin down with the face that is up now, whichever way the finger left it.
        const float d = glm::dot(Rotation() * engine::core::FORWARD, UP);
        targetRot = QuatFromEuler(glm::vec3(d <= 0.0f ? 90.0f : -90.0f, euler.y, euler.z));
        // The camera reads the face that will be up upright (its roll included).
        if (camera)
            camera->targetRotationAngle = ReadingYaw(targetRot);
        inspectMode = false;
    }
    StopRoutine(inspectRoutine);
    inspectRoutine = StartRoutine(InspectMovement(active));
}

engine::routine::Routine Coin::InspectMovement(bool active) {
    StopRoutine(moveToSideRoutine);
    if (!active) {
        if (auto* accelerometer = AccelerometerManager::instance)
            accelerometer->isEnabled = false;
    }
    const glm::vec3 startPos = Position();
    const glm::quat startRot = Rotation();
    float t = 0.0f;
    while (t < 1.0f) {
        co_await engine::routine::FixedStep{};
        t += engine::core::Time::fixedDeltaTime() * inspectMoveRate;
        const float k = Mathf::Clamp01(t);
        const glm::vec3 position = glm::mix(startPos, targetPos, k);
        if (active)
            SetPosition(position);
        else
            SetPose(position, engine::core::Nlerp(startRot, targetRot, k));
    }
    SetPosition(targetPos);
    if (active)
        co_return;

    SetRotation(targetRot);
    SetColliderEnabled(true);
    if (rb) {
        rb->SetUseGravity(true);
        rb->SetAngularDrag(playAngularDamping);
        rb->SetAngularVelocity(glm::vec3(0.0f));
    }
    if (isOnIce)
        BlendTo(iceCollisionSnap);
    if (const CoinAudio* audio = CoinAudio::instance)
        PlayOnce(collisionSource, CoinAudio::RandomClip(audio->plops, "plops"));
    co_await engine::routine::EndOfFrame{};
    if (CoinSceneManager* manager = CoinSceneManager::instance)
        manager->ReadyForNextFlip();
    if (auto* accelerometer = AccelerometerManager::instance)
        accelerometer->isEnabled = true;
}

void Coin::SelectFlick(bool endOnHeads) {
    const float cameraAngle =
        CoinCamera::instance ? CoinCamera::instance->targetRotationAngle : 0.0f;
    const float theta = Mathf::Repeat(cameraAngle, 360.0f);
    const bool x = isSideOverriden != endOnHeads;
    const float pitch = x ? 270.0f : 90.0f;
    const float yaw = orientation ? theta + 180.0f : theta + (x ? 0.0f : 180.0f);
    SetRotation(QuatFromEuler(glm::vec3(pitch, yaw, 0.0f)));
    const glm::vec3 spin = orientation ? glm::vec3(selectFlickSpin, 0.0f, 0.0f)
                                       : glm::vec3(0.0f, 0.0f, selectFlickSpin);
    if (rb)
        rb->AddTorque(engine::core::TurnAboutVertical(spin, cameraAngle),
                      engine::physics::ForceMode::VELOCITY_CHANGE);
    inspectMode = true;
    if (coinMaterial)
        coinMaterial->SetFloat(kOcclusionStrength, 0.0f);
}

void Coin::CoinSpun(glm::vec2 diff) {
    StopRoutine(moveToSideRoutine);
    // The drag acts over one physics step; scaling by the step keeps a drag's spin the same
    // at the fast-forward and low-quality steps.
    const float k =
        kFingerSpinReferenceStep / engine::core::Time::fixedDeltaTime() * kFingerSpinGain;
    diff *= k;
    const float cameraAngle =
        CoinCamera::instance ? CoinCamera::instance->currentRotationAngle : 0.0f;
    if (rb) {
        rb->AddTorque(
            engine::core::TurnAboutVertical(glm::vec3(-diff.y, 0.0f, diff.x), cameraAngle),
            engine::physics::ForceMode::ACCELERATION);
    }
}

void Coin::FingerStop() {
    StopRoutine(moveToSideRoutine);
    if (rb)
        rb->SetAngularVelocity(rb->angularVelocity() * kFingerBrakeFactor);
}

void Coin::FingerUp() {}

void Coin::RotateToSide(bool heads) {
    StopRoutine(moveToSideRoutine);
    moveToSideRoutine = StartRoutine(MoveToSide(heads != isSideOverriden));
}

engine::routine::Routine Coin::MoveToSide(bool physicalHeads) {
    const glm::quat start = Rotation();
    const float theta = Mathf::Repeat(
        CoinCamera::instance ? CoinCamera::instance->targetRotationAngle : 0.0f, 360.0f);
    const glm::quat target =
        physicalHeads
            ? QuatFromEuler(glm::vec3(kHeadsSidePitch, orientation ? theta + 180.0f : theta, 0.0f))
            : QuatFromEuler(glm::vec3(kTailsSidePitch, theta + 180.0f, 0.0f));
    if (rb)
        rb->SetAngularVelocity(glm::vec3(0.0f));
    const float dot = std::fabs(glm::dot(start, target));
    const float angle = dot > kSameRotationDot ? 0.0f : engine::core::Angle(start, target);
    const float duration = angle / 180.0f * sideTurnSecondsPer180;
    float t = 0.0f;
    while (t < duration) {
        t += engine::core::Time::deltaTime();
        SetRotation(engine::core::NlerpUnclamped(start, target, goToSideCurve(t / duration)));
        co_await engine::routine::NextFrame{};
    }
    SetRotation(engine::core::NlerpUnclamped(start, target, goToSideCurve(1.0f)));
}

// [SECTION] sides, floor and body access

float Coin::BoundingRadius() const {
    const glm::vec3 scale = transform().lossyScale();
    const float r = 0.5f * referenceDiameter * std::max(scale.x, scale.y);
    const float halfThickness = 0.5f * referenceThickness * scale.z;
    return std::sqrt(r * r + halfThickness * halfThickness);
}

float Coin::InspectLift() const {
    // Lying flat, the centre is half a thickness above the floor.
    const float halfThickness = 0.5f * referenceThickness * transform().lossyScale().z;
    return std::max(0.0f, BoundingRadius() - halfThickness) + inspectClearance;
}

glm::vec3 Coin::ReadingUp(glm::quat rotation) const {
    // The faces' images read upright toward local -y, seen from outside either face; the
    // heads face of a model turned round runs the other way.
    const bool physicalHeads = glm::dot(rotation * engine::core::FORWARD, UP) > 0.0f;
    const float sign = (orientation && physicalHeads) ? 1.0f : -1.0f;
    glm::vec3 up = rotation * glm::vec3(0.0f, sign, 0.0f);
    up.y = 0.0f;
    const float length = glm::length(up);
    // On its edge the image's up is vertical and there is no reading direction: the
    // coin's facing is the best guess.
    if (length < 1e-4f)
        return engine::core::TurnAboutVertical(engine::core::FORWARD, engine::core::Yaw(rotation));
    return up / length;
}

float Coin::ReadingYaw(glm::quat rotation) const {
    const glm::vec3 up = ReadingUp(rotation);
    return Mathf::Repeat(glm::degrees(std::atan2(up.x, up.z)), 360.0f);
}

bool Coin::IsHeadsUp() const {
    const bool faceUp = glm::dot(Rotation() * engine::core::FORWARD, UP) > 0.0f;
    return faceUp == !isSideOverriden;
}

void Coin::StartDescent() {
    SetColliderEnabled(true);
    EndLaunchRaise();
}

void Coin::ClearLaunch() {
    EndLaunchRaise();
    if (!rb)
        return;
    const glm::vec3 scale = transform().lossyScale();
    LaunchClearance::Launch launch;
    launch.velocity = Velocity();
    launch.angularVelocity = AngularVelocity();
    launch.rotation = Rotation();
    launch.radius = 0.5f * referenceDiameter * std::max(scale.x, scale.y);
    launch.halfThickness = 0.5f * referenceThickness * scale.z;
    launch.gravity = 0.0f;
    if (rb->useGravity()) {
        engine::physics::PhysicsScene* scene = engine::physics::PhysicsScene::Current();
        launch.gravity = scene ? -scene->world().Gravity().y : kGravity;
    }
    launch.angularDamping = rb->angularDrag();
    launch.step = engine::core::Time::fixedDeltaTime();
    launch.afterApex = kLaunchRaiseAfterApex;
    launchClearance = LaunchClearance::Predict(launch);
    launchRaiseApplied = 0.0f;
    // The collider comes back at the apex even when the flight needs no raise.
    launchApexSeconds = launch.gravity > 0.0f ? std::max(0.0f, launch.velocity.y) / launch.gravity
                                              : launchClearance.Duration();
    launchRaiseRunning = true;
}

// Runs before each physics step: the coin is lifted to the raise the step ends at.
void Coin::StepLaunchRaise() {
    if (!launchRaiseRunning)
        return;
    launchRaiseTime += engine::core::Time::fixedDeltaTime();
    const float target = launchClearance.RaiseAt(launchRaiseTime);
    if (target > launchRaiseApplied) {
        SetPosition(Position() + UP * (target - launchRaiseApplied));
        launchRaiseApplied = target;
    }
    if (launchRaiseTime >= launchApexSeconds)
        StartDescent();
}

void Coin::EndLaunchRaise() {
    launchRaiseRunning = false;
    launchRaiseTime = 0.0f;
}

void Coin::SetOnIce(bool onIce) {
    isOnIce = onIce;
    if (!onIce)
        BlendTo(collisionSnap);
}

void Coin::UpdateSideOverride(const std::string& coinID) {
    isSideOverriden =
        FlipHooks().coinSidesSwapped.Ask(false, coinID) && state::GameData::localizedCoinSides != 0;
}

glm::vec3 Coin::Position() const {
    return rb ? rb->position() : transform().position();
}

glm::quat Coin::Rotation() const {
    return rb ? rb->rotation() : transform().rotation();
}

glm::vec3 Coin::Velocity() const {
    return rb ? rb->velocity() : glm::vec3(0.0f);
}

glm::vec3 Coin::AngularVelocity() const {
    return rb ? rb->angularVelocity() : glm::vec3(0.0f);
}

void Coin::SetPosition(glm::vec3 position) {
    SetPose(position, Rotation());
}

void Coin::SetRotation(glm::quat rotation) {
    SetPose(Position(), rotation);
}

void Coin::SetPose(glm::vec3 position, glm::quat rotation) {
    if (rb)
        rb->SetPositionAndRotation(position, rotation);
    else
        transform().SetPositionAndRotation(position, rotation);
}

void Coin::SetColliderEnabled(bool enabled) {
    if (basicCollider)
        basicCollider->SetEnabled(enabled);
}

void Coin::BlendTo(engine::audio::AudioMixerSnapshot* snapshot) {
    if (snapshot)
        snapshot->TransitionTo(0.0f);
}

void Coin::SetStatus(CoinStatus next) {
    if (next == status)
        return;
    if (isVerbose)
        engine::core::LogInfo(std::string("COIN - ") + CoinStatusName(status) + " -> " +
                              CoinStatusName(next));
    status = next;
}

void Coin::PlayOnce(engine::audio::AudioSource& source, const AudioClipRef& clip) {
    if (clip)
        source.PlayOneShot(clip);
}

void Coin::PlayLoop(engine::audio::AudioSource& source, const AudioClipRef& clip) {
    if (&source == &spinSource)
        spinLoopPlaying = true;
    if (clip)
        source.Play(clip, true);
}

void Coin::StopSpinSource() {
    spinSource.Stop();
    spinLoopPlaying = false;
}

void Coin::SoundLog(const char* what) const {
    if (isVerbose)
        engine::core::LogInfo(std::string("COIN - ") + what + " - " + CoinStatusName(status));
}

}  // namespace game::flip
