#pragma once
// The coin body. While the coin touches the floor it classifies what the coin is doing
// (airborne, colliding, spinning on its edge, wobbling, sliding, fizzling out, at rest) from
// its tilt and speeds, and drives the coin's sounds, haptics and face shading from that. It
// also holds the coin's side logic (which face counts as heads), the inspection mode in which
// the coin is lifted and spun with a finger, the turn to a chosen side, and the recovery of a
// coin that fell through the floor. The motion itself is the rigid-body simulation's.
//
// The coin's local +z is the normal of its heads face.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/curve.h"
#include "engine/physics/physics_material.h"
#include "engine/routine/routine.h"
#include "engine/routine/routine_handle.h"
#include "engine/scene/ref.h"
#include "engine/scene/single_instance.h"

namespace engine::audio {
class AudioMixerSnapshot;
}
namespace engine::physics {
class Rigidbody;
class Collider;
}  // namespace engine::physics
namespace engine::render {
class Material;
class Texture;
}  // namespace engine::render

namespace game::flip {

/// What the coin body is doing, for sound, haptics and shading.
enum class CoinStatus : std::int32_t {
    IDLE = 0,
    AIRBORNE = 1,
    COLLIDING = 2,
    SPINNING = 3,
    WOBBLING = 4,
    ROLLING = 5,
    FIZZLING = 6,
    SLIDING = 7,
};

/// The status's name ("SPINNING"), for log lines and test output.
const char* CoinStatusName(CoinStatus status);

/// How far a launched coin is raised while it flies without its collider, so that no part of
/// it passes into the table it was launched from. Struck near its rim, the coin turns faster
/// than it rises and its far rim would go down through the table; the collider stays off on
/// the way up (the floor would otherwise catch that rim and turn the flip into a flick off
/// the table), so the coin is lifted instead, by just as much as its rim would go down.
///
/// The flight is predicted from the launch's velocities without the physics: the body falls
/// freely and turns at its angular velocity, which the physics keeps constant in the world
/// apart from the angular damping (it has no gyroscopic term), in steps of the physics' own
/// length. The raise at a time is the deepest the coin's lowest point would have gone below
/// its height at launch by then, plus a margin: it grows only while the rim goes down, so
/// the coin is lifted as its rim reaches the table, never all at once.
class LaunchClearance {
  public:
    /// Clearance kept between the lowest point and the launch height (world units).
    static constexpr float margin = 0.002f;

    struct Launch {
        glm::vec3 velocity{0.0f};
        glm::vec3 angularVelocity{0.0f};
        /// The body's rotation; its local +z is the face normal.
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float radius = 0.0f;
        float halfThickness = 0.0f;
        /// Downward acceleration (positive) and the body's angular damping per second.
        float gravity = 9.81f;
        float angularDamping = 0.0f;
        /// The physics step the prediction steps by (seconds).
        float step = 0.002f;
        /// Seconds after the coin stops rising that the prediction still covers: the
        /// collider comes back once the coin is seen to come down, a little after its apex.
        float afterApex = 0.0f;
    };

    /// The raise over the flight of launch. A launch that rises no part of the coin below
    /// its launch height (or has a step that is not positive) needs no raise.
    static LaunchClearance Predict(const Launch& launch);

    /// The raise seconds after the launch; the full raise after the predicted flight.
    float RaiseAt(float seconds) const;
    /// The largest raise of the flight.
    float FullRaise() const { return raise.empty() ? 0.0f : raise.back(); }
    /// Seconds the prediction covers.
    float Duration() const { return step * static_cast<float>(raise.size()); }
    /// Height of the lowest point of a disc of this size above its centre's, negated: how far
    /// below its centre the coin reaches with its face normal at rotation.
    static float ReachBelowCentre(glm::quat rotation, float radius, float halfThickness);

  private:
    float step = 0.0f;
    // The raise after each step of the prediction: raise[k] after k + 1 steps.
    std::vector<float> raise;
};

/// The component on each coin body.
class Coin : public engine::scene::SingleInstance<Coin> {
  public:
    /// Largest ambient-occlusion strength of the face shading.
    static constexpr float maxAO = 0.65f;

    // Thresholds of the contact classification. a is |forward · up|: 1 flat, 0 on the edge.
    // Tunables of the coin file ("coin.tiltedBelow", ...), whose comments say how each was
    // measured in this world; the defaults are those values.
    /// Below this a the coin stands tilted (spins on its edge).
    float tiltedBelow = 0.85f;
    /// Above this a the coin lies flat enough to slide.
    float flatAbove = 0.995f;
    /// Linear (units/s) or angular (rad/s) speeds above which a flat coin slides.
    float slideSpeed = 1.5f;
    float slideAngularSpeed = 18.0f;
    /// Angular speed under which the closing fizzle may start, after this long in contact.
    float fizzleAngularSpeed = 0.5f;
    float fizzleStayTime = 0.04f;
    /// Resistance to rolling along the rim, as a lever arm in world units: while the coin
    /// runs on its rim its roll about its own axis slows as under a torque of this times
    /// its weight. Only the roll: the physics' own rolling friction resists every turn at
    /// the contact, the coin tipping over included, so a value large enough to stop a
    /// rolling coin also props it up on its rim past its balance point.
    float rimRollingResistance = 0.0f;
    /// Speeds at or under which the coin counts as still (the final settle).
    float stillAngularSpeed = 0.01f;
    float stillSpeed = 0.01f;
    /// Impacts closer than this many physics steps make one sound.
    static constexpr std::int32_t impactSoundSteps = 8;
    /// Relative contact speeds above which an impact has level 4, 3, 2, 1.
    static constexpr float veryHighImpactSpeed = 20.0f;
    static constexpr float highImpactSpeed = 6.0f;
    static constexpr float medImpactSpeed = 3.0f;
    static constexpr float lowImpactSpeed = 0.25f;
    /// Flick strengths below which the launch has level 1, 2, 3 (else 4).
    static constexpr float flickLevel1Below = 1.5f;
    static constexpr float flickLevel2Below = 2.65f;
    static constexpr float flickLevel3Below = 4.4f;
    /// A coin below this height fell through the floor; it is put back at recoveryHeight.
    static constexpr float fellThroughHeight = -1.0f;
    static constexpr float recoveryHeight = 1.0f;
    /// The inspected coin is lifted until its bounding sphere clears the floor by this much
    /// (world units), so that no spin of the finger takes any of it into the table; its
    /// movement takes 1 / rate seconds.
    static constexpr float inspectClearance = 0.05f;
    static constexpr float inspectMoveRate = 10.0f;
    /// Angular damping while inspected (the finger's spin slows down) and in play.
    static constexpr float inspectAngularDamping = 1.5f;
    static constexpr float playAngularDamping = 0.05f;
    /// Spin that turns the selected coin over in place, radians per second.
    static constexpr float selectFlickSpin = 10.0f;
    /// The turn to a side lasts this long for a half turn (180 degrees).
    static constexpr float sideTurnSecondsPer180 = 0.8f;
    /// Seconds between the reverb of the final fade-out and the end of the sounds.
    static constexpr float fadeOutSeconds = 0.08f;

    /// The classification of an impact speed: level 1..4, 0 below the softest.
    static int ImpactLevel(float relativeSpeed);
    /// The level 1..4 of a launch of flick strength strengthParam.
    static int FlickLevel(float strengthParam);

    // Fields: the body and its pose, its sounds, the thresholds of its statuses.
    /// The coin model is turned round: every yaw derived from the coin for the camera is
    /// offset by 180 degrees, and the turn-over at launch keeps the yaw.
    bool orientation = false;
    /// Result of the last reveal.
    bool headsUp = false;
    CoinStatus status = CoinStatus::IDLE;
    /// The coin's collider; off during the first part of a flight and during inspection.
    engine::physics::Collider* basicCollider = nullptr;
    /// Rotation when inspection began.
    glm::quat savedRot{1.0f, 0.0f, 0.0f, 0.0f};
    engine::physics::Rigidbody* rb = nullptr;
    /// Goal pose of the inspection movement and of the turn to a side.
    glm::quat targetRot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 targetPos{0.0f};
    /// Shape of the turn to a side (may overshoot 1).
    engine::core::Curve goToSideCurve = engine::core::Curve::EaseInOut();
    /// Impacts and one-shots; the looping spin, roll and ice-slide sounds; the air whir.
    engine::audio::AudioSource collisionSource;
    engine::audio::AudioSource spinSource;
    engine::audio::AudioSource whirSource;
    /// Normal and ice mixing of the impact sounds.
    engine::audio::AudioMixerSnapshot* collisionSnap = nullptr;
    engine::audio::AudioMixerSnapshot* iceCollisionSnap = nullptr;
    /// The closing fizzle of this flip has been played; cleared by each launch.
    bool finalFizzlePlayed = true;
    /// Seconds in continuous contact; reset when contact ends.
    float stayTime = 0.0f;
    /// Angular speeds (rad/s) at which the whir, spin and roll sounds are at full volume.
    float maxWhirAngularVel = 350.0f;
    float maxSpinAngularVel = 44.0f;
    float maxRollAngularVel = 9.0f;
    /// Linear speed (units/s) at which the slide sound is at full volume.
    float maxSlideVel = 3.0f;
    /// Diameter and thickness of the body at scale 1 (world units): the coin template's.
    float referenceDiameter = 1.213f;
    float referenceThickness = 0.0875f;
    /// Physics steps since the last impact sound.
    std::int32_t framesSinceLastCollision = 0;
    /// The coin is in (or entering) inspection.
    bool inspectMode = false;
    /// Position when inspection began.
    glm::vec3 savedPosition{0.0f};
    /// The running turn to a side.
    engine::routine::RoutineHandle moveToSideRoutine;
    /// Ambient-occlusion maps for the two faces.
    std::shared_ptr<engine::render::Texture> AOTop;
    std::shared_ptr<engine::render::Texture> AOBot;
    /// Holder of the coin's blob shadow.
    engine::scene::Ref<engine::scene::Object> shadowHolder;
    /// The collider's material (friction, bounce).
    engine::physics::PhysicsMaterial physicsMat;
    /// The current floor is ice.
    bool isOnIce = false;
    /// Write the coin's sound log lines.
    bool isVerbose = false;
    /// The wobble sound is playing on collisionSource.
    bool wobblePlaying = false;
    /// Heads and tails are swapped for this coin (localized sides).
    bool isSideOverriden = false;

    /// Volume last given to the spin sound (also what the spin haptic follows).
    float spinVolume = 0.0f;
    /// The coin's surface material, whose occlusion the shading sets (none until the
    /// renderer gives the body one).
    std::shared_ptr<engine::render::Material> coinMaterial;

    /// Radius of the sphere round the coin body (rim and faces) at its current scale.
    float BoundingRadius() const;
    /// How far inspection lifts the coin from where it lies: its bounding sphere then
    /// clears the floor by inspectClearance at any spin.
    float InspectLift() const;
    /// The horizontal direction (unit, y = 0) toward the top of the face that is up, as it
    /// reads to someone looking down at the coin lying flat. A camera whose yaw looks along
    /// it reads the face upright.
    glm::vec3 ReadingUp() const { return ReadingUp(Rotation()); }
    /// The same for the coin at rotation.
    glm::vec3 ReadingUp(glm::quat rotation) const;
    /// The yaw (degrees, in [0, 360)) of ReadingUp: the camera angle that reads the face up.
    float ReadingYaw() const { return ReadingYaw(Rotation()); }
    float ReadingYaw(glm::quat rotation) const;

    /// Launch: the flick sound and haptic by strength, the air whir, status AIRBORNE.
    void Flick(float strengthParam);
    /// The face up counts as heads: (forward · up > 0) equals (not isSideOverriden).
    bool IsHeadsUp() const;
    /// Enters (lift the coin and turn it over in place toward the camera) or leaves
    /// inspection (lay it back down with the face that is up, where inspection began).
    void SetInspectMode(bool active);
    /// Turns the coin to face up at the camera with the face endOnHeads asks for, its image
    /// upright toward the camera's target direction, and spins it over in place.
    void SelectFlick(bool endOnHeads);
    /// The finger dragged by diff pixels (previous point minus new one): spins the coin.
    void CoinSpun(glm::vec2 diff);
    /// The finger rests: brakes the coin (half its spin per call).
    void FingerStop();
    /// A finger contact in inspection ended. The spin simply goes on under its damping.
    void FingerUp();
    /// Turns the inspected coin smoothly to show the asked face.
    void RotateToSide(bool heads);
    /// The coin was just launched (its impulses given): it is raised over the next physics
    /// steps by as much as its rim would otherwise go into the table on the way up
    /// (LaunchClearance), and takes its collider back at the predicted apex (or earlier,
    /// when StartDescent is called first).
    void ClearLaunch();
    /// The raise of the current launch (world units): predicted in full, and applied so far.
    float LaunchRaise() const { return launchClearance.FullRaise(); }
    float LaunchRaiseApplied() const { return launchRaiseApplied; }
    /// The coin started to fall: its collider comes back on, and the launch raise ends.
    void StartDescent();
    /// The current floor is (or is not) ice; off blends to the normal impact mix at once.
    void SetOnIce(bool onIce);
    /// Re-reads whether heads and tails are swapped for the coin coinID.
    void UpdateSideOverride(const std::string& coinID);

    /// The coin's world position and rotation (the body's when it has one).
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    /// Its linear and angular velocity (zero without a body).
    glm::vec3 Velocity() const;
    glm::vec3 AngularVelocity() const;

  protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::scene::Collision& collision) override;
    void OnCollisionStay(const engine::scene::Collision& collision) override;
    void OnCollisionExit(const engine::scene::Collision& collision) override;

  private:
    engine::routine::Routine FinalFadeOut();
    // At rest on the floor: status IDLE, the settle haptic and the final fade-out with its
    // reverb. The one way every flip ends.
    void Settle();
    engine::routine::Routine InspectMovement(bool active);
    engine::routine::Routine MoveToSide(bool physicalHeads);

    void StartAirWhir();
    // The coin lies flat and moves fast: it slides (ice loop or slide clip, haptics).
    void StartSlide();
    void SetShading(float d, float a);
    // The rim's rolling resistance for one physics step (status SPINNING: on the rim).
    void ResistRimRoll();
    void BlendTo(engine::audio::AudioMixerSnapshot* snapshot);
    void SetStatus(CoinStatus next);
    void SetColliderEnabled(bool enabled);
    void SetPosition(glm::vec3 position);
    void SetRotation(glm::quat rotation);
    void SetPose(glm::vec3 position, glm::quat rotation);
    void PlayOnce(engine::audio::AudioSource& source, const engine::audio::AudioClipRef& clip);
    void PlayLoop(engine::audio::AudioSource& source, const engine::audio::AudioClipRef& clip);
    void StopSpinSource();
    void SoundLog(const char* what) const;

    // A loop was started on spinSource and not stopped since. The spin source only ever
    // plays loops, so this is "spinSource is playing", also without an audio device.
    bool spinLoopPlaying = false;
    engine::routine::RoutineHandle inspectRoutine;
    engine::routine::RoutineHandle fadeOutRoutine;
    // The launch raise: its prediction, whether it still runs, the game seconds since the
    // launch and how much of it has been applied.
    LaunchClearance launchClearance;
    bool launchRaiseRunning = false;
    float launchRaiseTime = 0.0f;
    float launchRaiseApplied = 0.0f;
    // Seconds from the launch to its predicted apex, where the collider comes back.
    float launchApexSeconds = 0.0f;
    void StepLaunchRaise();
    void EndLaunchRaise();
};

}  // namespace game::flip
